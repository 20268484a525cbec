/*
 * Checks that the command registry filled by RegisterAllCommands, the static command table and the
 * code-name lookup agree with each other and with the code sets written out below. Registry keys
 * are a direction letter, S for requests and R for replies, followed by the code in hexadecimal.
 * GetCmdClass finds a class by letter and code, and Create makes a fresh instance of it.
 * initTestCase must run first, because every other slot reads the shared CmdManager() registry and
 * expects it to be filled. A class added to or dropped from the table fails here until the sets
 * below are updated as well.
 */
#include "cmd_test_util.h"
#include "protocol/access_commands.h"
#include "protocol/command_table.h"
#include "protocol/garv_commands.h"
#include "protocol/lift_commands.h"
#include "protocol/pirn_commands.h"
#include "protocol/switch_commands.h"
#include "protocol/vexa_commands.h"
#include "util/errors.h"

#include <QSet>
#include <QtTest>
#include <typeindex>

namespace {

// Builds a set from a brace list so the expected codes can be written as literals; duplicates
// collapse, so the set's size is the number of distinct codes.
QSet<int> Codes(std::initializer_list<int> codes) {
    return QSet<int>(codes.begin(), codes.end());
}

// The registered codes of each direction.
const QSet<int> kSendCodes =
    Codes({0x30, 0x31, 0x32, 0x33, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40,
           0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x60, 0x61, 0x62, 0x63, 0x64, 0x66, 0x67,
           0x68, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86,
           0x87, 0x88, 0x89, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9});
// Codes with an R class. 0x65 appears only here, while 0x30, 0x32, 0x33, 0x40, 0x50, 0x52, 0x64,
// 0x66, 0x67 and 0x76 appear only in kSendCodes.
const QSet<int> kReplyCodes = Codes(
    {0x31, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x51, 0x53, 0x54, 0x55, 0x56, 0x57,
     0x60, 0x61, 0x62, 0x63, 0x65, 0x68, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x77, 0x81, 0x82, 0x83, 0x84,
     0x85, 0x86, 0x87, 0x88, 0x89, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9});
// The replies that carry only a success code.
const QSet<int> kSuccessCodeReplies =
    Codes({0x38, 0x3A, 0x3C, 0x3E, 0x54, 0x56, 0x60, 0x62, 0x70, 0x72, 0x74,
           0x82, 0x85, 0x86, 0x88, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC9});

} // namespace

class TstCommandRegistry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterAllCommands(); }

    // Walks every byte value under both letters, so a class under an unexpected code fails just as
    // a missing one does. The count check at the end then rules out any key outside these 512
    // lookups.
    void exactlyTheRegisteredCodesHaveClasses() {
        for (int code = 0; code < 256; ++code) {
            const auto c = static_cast<uint8_t>(code);
            // CmdKey builds the key text for the failure message, so a failure names the letter
            // and the code.
            QVERIFY2((CmdManager().GetCmdClass(QStringLiteral("S"), c) != nullptr) ==
                         kSendCodes.contains(code),
                     qPrintable(CmdKey(QStringLiteral("S"), c)));
            QVERIFY2((CmdManager().GetCmdClass(QStringLiteral("R"), c) != nullptr) ==
                         kReplyCodes.contains(code),
                     qPrintable(CmdKey(QStringLiteral("R"), c)));
        }
        QCOMPARE(CmdManager().Count(), kSendCodes.size() + kReplyCodes.size());
    }

    // initTestCase has already registered everything, so this second pass over the same classes
    // must add no duplicate keys.
    void registeringTwiceAddsNothing() {
        const qsizetype before = CmdManager().Count();
        RegisterAllCommands();
        QCOMPARE(CmdManager().Count(), before);
    }

    // Each class learns its code from the registry: an instance made under a key carries that key's
    // code, so no class is registered under another class's code.
    void everyClassKnowsItsOwnCode() {
        for (const QString& key : CmdManager().Keys()) {
            // Dropping the letter and parsing the rest in base 16 gives the code back. A tail that
            // is not hex parses as 0, which has no class, so the QVERIFY below catches it.
            const auto code = static_cast<uint8_t>(key.mid(1).toUInt(nullptr, 16));
            const TDeviceCmdClass* cls = CmdManager().GetCmdClass(key.left(1), code);
            QVERIFY(cls);
            std::unique_ptr<TBaseDeviceCmd> cmd = cls->Create();
            QVERIFY2(cmd->CmdCode() == code, qPrintable(key));
            // Every registered class starts with version '0', a 2000 timeout and no return data
            // wanted; a constructor that changes any default breaks this loop.
            QCOMPARE(cmd->ParamVer(), '0');
            QCOMPARE(cmd->TimeOutLen(), 2000);
            QVERIFY(!cmd->WantReturnData());
            // Among replies, a class derives from TDeviceCmd_Ret exactly when its code is in
            // kSuccessCodeReplies. A richer reply that derives from it fails, and so does a
            // success-only reply that does not.
            if (key.startsWith(QLatin1Char('R')))
                QVERIFY2((dynamic_cast<TDeviceCmd_Ret*>(cmd.get()) != nullptr) ==
                             kSuccessCodeReplies.contains(code),
                         qPrintable(key));
        }
    }

    // Every request packs a payload that starts with the parameter version.
    void everyRequestStartsWithTheVersion() {
        for (const QString& key : CmdManager().Keys()) {
            if (!key.startsWith(QLatin1Char('S')))
                continue;
            const auto code = static_cast<uint8_t>(key.mid(1).toUInt(nullptr, 16));
            std::unique_ptr<TBaseDeviceCmd> cmd =
                CmdManager().GetCmdClass(QStringLiteral("S"), code)->Create();
            try {
                // The request is freshly created, so it is packed with every field at its default.
                cmd->DoPacking();
            } catch (const EConvertError&) {
                // Skipping these requests means they go unchecked here rather than failing.
                continue; // a request whose empty fields cannot be sent (a password, a card)
            }
            // CmdData holds the packed payload, and its first byte is the default parameter
            // version.
            QVERIFY2(cmd->CmdData().startsWith('0'), qPrintable(key));
        }
    }

    void freshRequest() {
        // The send and reply classes of one code share a compile-time kCode, so a mismatch stops
        // the build before any test runs.
        static_assert(TDeviceCmd_3A_S::kCode == 0x3A && TDeviceCmd_3A_R::kCode == 0x3A);
        TDeviceCmd_3A_S cmd;
        QCOMPARE(cmd.CmdCode(), uint8_t(0x3A));
        QCOMPARE(cmd.ParamVer(), '0');
        QCOMPARE(cmd.TimeOutLen(), 2000);
        QVERIFY(!cmd.WantReturnData());
    }

    // The code is the class's own, not looked up: a class under no key still carries it.
    void unregisteredClassKnowsItsCode() {
        // A local class that is never registered; 0xEF is in neither expected set, so the lookup
        // below fails while the instance still reports 0xEF.
        class TUnregistered : public TDeviceCmdT<0xEF> {};
        QVERIFY(!CmdManager().GetCmdClass(QStringLiteral("S"), 0xEF));
        QCOMPARE(int(TUnregistered().CmdCode()), 0xEF);
    }

    // Lookups by code rely on one row per code, in ascending order.
    void tableListsEachCodeOnceInOrder() {
        // auto keeps whatever CommandTable returns. The address check below passes only if these
        // rows are the same objects FindCommand searches, so CommandTable must give a view of the
        // table, not a copy.
        const auto table = CommandTable();
        QVERIFY(!table.empty());
        // Strict ordering also rules out duplicates: two rows for 0x3A would fail, because 0x3A <
        // 0x3A is false.
        for (size_t i = 1; i < table.size(); ++i)
            QVERIFY2(table[i - 1].Code < table[i].Code, qPrintable(QString::number(table[i].Code, 16)));
        for (const TCommandInfo& row : table)
            QCOMPARE(FindCommand(row.Code), &row);
        // 0x45 has no row, so FindCommand returns null for it.
        QVERIFY(!FindCommand(0x45));
    }

    // The registry holds the table's classes and nothing else.
    void registryIsTheTable() {
        qsizetype classes = 0;
        for (const TCommandInfo& row : CommandTable()) {
            const QString code = QString::number(row.Code, 16);
            // Each row is checked once per direction. Send and Reply hold an optional class entry,
            // and a direction with no entry must have nothing registered under its letter.
            for (const auto& [letter, cls] :
                 {std::pair{QStringLiteral("S"), row.Send}, std::pair{QStringLiteral("R"), row.Reply}}) {
                const TDeviceCmdClass* registered = CmdManager().GetCmdClass(letter, row.Code);
                QVERIFY2(bool(registered) == cls.has_value(), qPrintable(letter + code));
                if (!cls)
                    continue;
                ++classes;
                // Comparing type_index values means the registry must hold the class the table
                // names, not just any class carrying the same code.
                QVERIFY2(registered->Type == cls->Type, qPrintable(letter + code));
                QCOMPARE(int(cls->Create()->CmdCode()), int(row.Code));
            }
            // Name is a C string, so a non-zero first character means the row's name is not empty.
            QVERIFY2(*row.Name, qPrintable(code));
        }
        // Every class in the table was found registered, so an equal count means the registry
        // holds nothing outside the table.
        QCOMPARE(CmdManager().Count(), classes);
    }

    void lookUpIgnoresLetterCase() {
        // 0x3a and 0x3A are the same integer, so only the letter tests case here: a lower-case r
        // must find the same entry as R.
        const TDeviceCmdClass* cls = CmdManager().GetCmdClass(QStringLiteral("R"), 0x3a);
        QVERIFY(cls);
        QCOMPARE(cls->Type, std::type_index(typeid(TDeviceCmd_3A_R)));
        QVERIFY(CmdManager().GetCmdClass(QStringLiteral("r"), 0x3A));
    }

    void traceEventIsOnlyAReply() {
        // 0x65 is the one code that has an R key but no S key.
        QVERIFY(!CmdManager().GetCmdClass(QStringLiteral("S"), 0x65));
        const TDeviceCmdClass* cls = CmdManager().GetCmdClass(QStringLiteral("R"), 0x65);
        QVERIFY(cls);
        QCOMPARE(cls->Type, std::type_index(typeid(TDeviceCmd_65_R)));
    }

    // Codes that may reach ParseReturnCmd without an R class: three with no class at all, and two
    // that exist only as requests.
    void framesWithoutReplyClassGiveNoReply_data() {
        QTest::addColumn<int>("code");
        QTest::newRow("trace report 0x91") << 0x91;
        QTest::newRow("device acknowledgement 0xB0") << 0xB0;
        QTest::newRow("host acknowledgement 0xB1") << 0xB1;
        QTest::newRow("write-only 0x30") << 0x30;
        QTest::newRow("switch floor map write 0x76") << 0x76;
    }
    void framesWithoutReplyClassGiveNoReply() {
        QFETCH(int, code);
        // Even with a version byte present, a code with no R class must give no command rather
        // than an error.
        QVERIFY(!ParseReturnCmd(BuildFrame(static_cast<uint8_t>(code), QByteArray("0"))));
    }

    void codeNames_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("0x30") << 0x30 << "Pirn basic parameters, write";
        QTest::newRow("0x65") << 0x65 << "lift trace event";
        QTest::newRow("0x76") << 0x76 << "switch floor map, write one frame";
        QTest::newRow("0xC8") << 0xC8 << "last presented card, read";
        // 0x91, 0xB0 and 0xB1 have names but no class, so names cover more codes than the registry
        // does.
        QTest::newRow("0x91") << 0x91 << "trace report";
        QTest::newRow("0xB0") << 0xB0 << "device acknowledgement";
        QTest::newRow("0xB1") << 0xB1 << "host acknowledgement";
        // A code with neither a class nor a row gives an empty name.
        QTest::newRow("unknown 0x45") << 0x45 << "";
        QTest::newRow("unknown 0x00") << 0x00 << "";
    }
    void codeNames() {
        QFETCH(int, code);
        QTEST(CommandCodeName(static_cast<uint8_t>(code)), "name");
    }

    void everyRegisteredCodeHasAName() {
        // The union covers every code with a class in either direction.
        for (int code : kSendCodes + kReplyCodes)
            QVERIFY2(!CommandCodeName(static_cast<uint8_t>(code)).isEmpty(),
                     qPrintable(QString::number(code, 16)));
    }
};

QTEST_GUILESS_MAIN(TstCommandRegistry)
#include "tst_command_registry.moc"
