// vuzura-cli export and import as a script meets them: a list goes out and back into a new file
// unchanged; a file with one bad row, or an import answered No, leaves the project file byte for
// byte as it was; a wrong list name is a usage error naming the type's lists.
#include "cli_process.h"
#include "devices/access_card_file.h"
#include "devices/device_types.h"
#include "devices/garv_device.h"
#include "devices/switch_device.h"
#include "operations/switch_operations.h"
#include "project_text.h"
#include "protocol/switch_commands.h"

#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace {
using TFill = std::function<void(TBaseDevice&)>;

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one in the byte-for-byte checks below.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only if the file opened and every byte went out; WriteOnly truncates a file already at the
// path.
bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A project file of a type, filled or as new.
QString Project(const QTemporaryDir& dir, const QString& name, const QString& type, const TFill& fill) {
    // The name is given without extension and the type's own project extension is added, so the
    // "original" Garv project gets the Garv suffix.
    const QString path = dir.filePath(name + ProjectFileExtension(type));
    auto model = CreateDeviceModel(type);
    // An empty TFill, as passed for "fresh" and in wrongListIsUsageError, leaves the model as
    // CreateDeviceModel made it.
    if (fill)
        fill(*model);
    model->SaveToFile(path);
    return path;
}

// Fills both Garv lists; "Lee, Ann" holds a comma, so a CSV round trip has to carry a field
// containing the separator.
void GarvNames(TBaseDevice& d) {
    auto& garv = static_cast<TDevice_Garv&>(d);
    garv.AddNameListItem(TGarvNameListItem("0101", "Lee, Ann"));
    garv.AddNameListItem(TGarvNameListItem("0102", "Bob"));
    garv.AddMapItem(TGarvMapItem("GATE", "0101", "12"));
}

void IPTable(TBaseDevice& d) {
    // Sets every row from 1 to kIPTableRows: each fifth row gets kIPNoEntry and the others a %
    // 200, so row 7 holds 7, row 201 holds 1 and row 200 holds kIPNoEntry.
    for (int a = 1; a <= kIPTableRows; ++a)
        static_cast<TDevice_KLA&>(d).SetIPMap(a, a % 5 == 0 ? kIPNoEntry : a % 200);
}

void FloorMap(TBaseDevice& d) {
    // The reference dynamic_cast throws std::bad_cast for a model that is not a TFDMapList; only
    // the Pirn row uses this fill.
    auto& map = dynamic_cast<TFDMapList&>(d);
    // One entry is given two addresses and one three, so entries of both lengths go through export
    // and import.
    map.AddMap(TFDMapItem("0101", "0102"));
    map.AddMap(TFDMapItem("0201", "0202", "0203"));
}

// QVERIFY2 returns from the test function on failure, so each test that runs the binary begins
// with this check.
#define NEED_CLI() QVERIFY2(QFile::exists(BinPath(QStringLiteral("vuzura-cli"))), "vuzura-cli not built")
} // namespace

// Registers the std::function type with Qt's meta-type system so a data table column can hold it.
Q_DECLARE_METATYPE(TFill)

class TstCliLists : public QObject {
    Q_OBJECT
private slots:
    void exportThenImportIntoNewFile_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("list");
        QTest::addColumn<TFill>("fill");
        QTest::newRow("Garv names") << "Garv"
                                    << "names" << TFill(GarvNames);
        // Same fill as the names row; the wrapper in the test clears whichever Garv list is not
        // under test.
        QTest::newRow("Garv map") << "Garv"
                                  << "map" << TFill(GarvNames);
        QTest::newRow("QV-KLA iptable") << "QV-KLA"
                                        << "iptable" << TFill(IPTable);
        QTest::newRow("Pirn mapping") << "Pirn"
                                      << "mapping" << TFill(FloorMap);
    }
    // Each file holds only the one list, so the new file after the import is the original.
    void exportThenImportIntoNewFile() {
        NEED_CLI();
        QFETCH(QString, type);
        QFETCH(QString, list);
        QFETCH(TFill, fill);
        QTemporaryDir dir;
        // Captures type and list by reference; it is only called inside Project below, while both
        // are alive.
        const TFill only = [&](TBaseDevice& d) {
            fill(d);
            if (type == QLatin1String("Garv")) { // keep the one list under test
                auto& garv = static_cast<TDevice_Garv&>(d);
                // "names" clears the map list; any other Garv list name ("map") clears the name
                // list.
                list == QLatin1String("names") ? garv.ClearMapList() : garv.ClearNameList();
            }
        };
        const QString original = Project(dir, "original", type, only);
        const QString fresh = Project(dir, "fresh", type, {});
        const QString csv = dir.filePath("list.csv");
        TCliResult r = RunCli({"export", original, list, csv});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        // --yes answers the replace-the-list confirmation that refusedImportLeavesFileAsItWas
        // shows being asked.
        r = RunCli({"--yes", "import", fresh, list, csv});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        // Each file carries the second it was saved in: compared without it.
        const QString expected = ProjectTextWithoutSaveTime(FileBytes(original));
        // Keeps the comparison from passing with two empty texts, e.g. when FileBytes could not
        // read the original.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(ProjectTextWithoutSaveTime(FileBytes(fresh)), expected);
    }

    void cardsOfAnAccessFile() {
        NEED_CLI();
        QTemporaryDir dir;
        const QString acd = dir.filePath("cards.acd");
        // The file starts with two other cards that the import must replace, while the third
        // argument must survive as MCard_Add.
        WriteAccessFile({{"12345678", "0101"}, {"00000042", "0203"}}, "11112222", acd, "");
        const QString csv = dir.filePath("delivery.csv");
        // The input carries a UTF-8 byte order mark, ';' separators and CRLF line ends, so the
        // import has to accept all three.
        QVERIFY(WriteBytes(csv, "\xEF\xBB\xBF"
                                "Card No.;User Code\r\n00000007;1234\r\n00000008;0000\r\n"));
        const TCliResult r = RunCli({"--yes", "import", acd, "cards", csv});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        const TAccessFileData data = ReadAccessFile(acd);
        QCOMPARE(data.Cards, TCardList({{"00000007", "1234"}, {"00000008", "0000"}}));
        QCOMPARE(data.MCard_Add, QStringLiteral("11112222"));
        QVERIFY(RunCli({"export", acd, "cards", dir.filePath("out.csv")}).ExitCode == 0);
        // The export keeps the byte order mark and CRLF but writes ',' separators, whatever
        // separator the imported file used.
        QCOMPARE(FileBytes(dir.filePath("out.csv")),
                 QByteArray("\xEF\xBB\xBF"
                            "Card No.,User Code\r\n00000007,1234\r\n00000008,0000\r\n"));
    }

    void refusedImportLeavesFileAsItWas_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad room on line 3")
            << QByteArray("Room No.,Name\n0201,A\n02x2,B\n0203,C\n") << true << "Line 3, column 1 (Room No.)";
        QTest::newRow("bad room on the last line")
            << QByteArray("Name;Room No.\r\nA;0201\r\nB;0202\r\nC;203\r\n") << true
            << "Line 4, column 2 (Room No.)";
        QTest::newRow("room twice") << QByteArray("Room No.,Name\n0201,A\n0201,B\n") << true
                                    << "Line 3, column 1 (Room No.)";
        QTest::newRow("unknown column") << QByteArray("Room No.,Name,Floor\n0201,A,1\n") << true << "Floor";
        QTest::newRow("a good file answered No") << QByteArray("Room No.,Name\n0201,A\n") << false
                                                 << "Replace the whole list with the 1 row of in.csv? [no]";
    }
    void refusedImportLeavesFileAsItWas() {
        NEED_CLI();
        QFETCH(QByteArray, csv);
        QFETCH(bool, yes);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString project = Project(dir, "site", "Garv", GarvNames);
        const QByteArray before = FileBytes(project);
        const QString in = dir.filePath("in.csv");
        QVERIFY(WriteBytes(in, csv));
        QStringList args{"import", project, "names", in};
        // Without --yes the confirmation is answered No, as the expected "[no]" prompt text shows,
        // and the import still exits 1.
        if (yes)
            args.prepend("--yes");
        const TCliResult r = RunCli(args);
        QCOMPARE(r.ExitCode, 1);
        QVERIFY2(r.Err.contains(message), qPrintable(r.Err));
        QCOMPARE(FileBytes(project), before);
        // Exactly the project and in.csv remain.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary file left behind
    }

    void wrongListIsUsageError_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("list");
        // The text the usage error must contain: the type's list names in the order the tool
        // prints them.
        QTest::addColumn<QString>("lists");
        QTest::newRow("Garv mapping") << "Garv"
                                      << "mapping"
                                      << "(lists: map,names)";
        QTest::newRow("QV-KLA map") << "QV-KLA"
                                    << "map"
                                    << "(lists: mapping,iptable)";
        QTest::newRow("lift names") << "DA-LIFT"
                                    << "names"
                                    << "(lists: map)";
        QTest::newRow("cards of a project") << "Pirn"
                                            << "cards"
                                            << "(lists: mapping)";
        // An empty type stands for an access card file instead of a project.
        QTest::newRow("mapping of a card file") << ""
                                                << "mapping"
                                                << "(lists: cards)";
    }
    void wrongListIsUsageError() {
        NEED_CLI();
        QFETCH(QString, type);
        QFETCH(QString, list);
        QFETCH(QString, lists);
        QTemporaryDir dir;
        // The .acd file is never created; the list name alone must already give the usage error.
        const QString file = type.isEmpty() ? dir.filePath("c.acd") : Project(dir, "p", type, {});
        // Both commands must reject the list name the same way; --yes keeps import from asking
        // first.
        for (const char* command : {"export", "import"}) {
            const TCliResult r = RunCli({"--yes", command, file, list, dir.filePath("x.csv")});
            QCOMPARE(r.ExitCode, 2);
            QVERIFY2(r.Err.contains(lists), qPrintable(r.Err));
        }
    }
};

QTEST_GUILESS_MAIN(TstCliLists)
#include "tst_cli_lists.moc"
