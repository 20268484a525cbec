// vuzura-cli cards against vuzura-devsim on a pty: list, backup, restore, add, delete, clear and
// master, with their questions and refusals.
#include "cli_process.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Thin wrapper so the tests name their programs the same way; BinPath resolves the name against
// the build's program folder.
QString Bin(const QString& name) {
    return BinPath(name);
}

// vuzura-devsim of a type, started from a state file, and the tool run against it.
class TDevSim : public TDevSimProcess {
public:
    // The JSON state is handed to the simulator, so each test starts from known cards and master
    // cards.
    bool Start(const QString& type, const QByteArray& stateJson, QString* error) {
        return TDevSimProcess::Start(type, error, stateJson);
    }
    // The arguments come by value and get "--port LINK" put in front (the link first, then
    // "--port" before it), so every call reaches this simulator.
    TCliResult Cli(QStringList args) const {
        args.prepend(Link());
        args.prepend(QStringLiteral("--port"));
        return RunCli(args);
    }
};

// Two cards and a master card for adding, but none for deleting, so the delete line of a list
// stays empty.
const QByteArray kTwoCards = R"({"Access": {"Cards": [{"CardNo": "12345678", "RoomNo": "0101"},
    {"CardNo": "00000042", "RoomNo": "0203"}], "MCardAdd": "11112222"}})";

// The same start check as the other test files, with a state file for the simulator.
#define START_DEVSIM(sim, type, state)                                                                       \
    QString simError;                                                                                        \
    QVERIFY2(QFile::exists(Bin(QStringLiteral("vuzura-cli"))), "vuzura-cli not built (VUZURA_BIN_DIR)");     \
    QVERIFY2((sim).Start(type, state, &simError), qPrintable(simError))

// Builds the exact output of "cards list": one "card\troom" line per card, then the two
// master-card lines, with nothing after the tab when a master card is unset. List("", "", "")
// gives "Master Card (for Add):\t\nMaster Card (for Delete):\t\n".
QString List(const QString& cards, const QString& add, const QString& del) {
    return cards +
           QStringLiteral("Master Card (for Add):\t%1\nMaster Card (for Delete):\t%2\n").arg(add, del);
}
} // namespace

class TstCliCards : public QObject {
    Q_OBJECT
private slots:
    void malformedRequestsAreUsageErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("nothing") << QStringList{"cards"};
        QTest::newRow("unknown") << QStringList{"cards", "shuffle"};
        QTest::newRow("add without code") << QStringList{"cards", "add", "12345678"};
        QTest::newRow("--add outside master") << QStringList{"cards", "list", "--add", "12345678"};
    }
    void malformedRequestsAreUsageErrors() {
        QFETCH(QStringList, args);
        QProcess p;
        // The port does not exist, yet exit code 2 is expected, so these requests must be refused
        // as usage errors, not as a missing device (3).
        p.start(Bin(QStringLiteral("vuzura-cli")), QStringList{"--port", "/nonexistent"} + args);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 2);
    }

    void backupListAddDeleteMasterRestore() {
        TDevSim sim;
        START_DEVSIM(sim, QStringLiteral("Pirn"), kTwoCards);
        TCliResult r = sim.Cli({"cards", "list"});
        QCOMPARE(r.ExitCode, 0);
        // The cards come in the order of the state file, with the add master card and no delete
        // master card.
        QCOMPARE(r.Out, List("12345678\t0101\n00000042\t0203\n", "11112222", QString()));

        const QString backup = sim.Path(QStringLiteral("b.acd"));
        r = sim.Cli({"cards", "backup", backup});
        QCOMPARE(r.ExitCode, 0);
        QVERIFY(r.Out.contains(QStringLiteral("Backup access data completed")));

        // The new card is appended after the remaining one, as the list below shows.
        QCOMPARE(sim.Cli({"cards", "add", "00000777", "0999"}).ExitCode, 0);
        QCOMPARE(sim.Cli({"cards", "delete", "12345678"}).ExitCode, 0);
        // 16777215 is one above the highest allowed card number, 16777214.
        r = sim.Cli({"cards", "add", "16777215", "0999"});
        QCOMPARE(r.ExitCode, 1);
        QVERIFY2(r.Err.contains(QStringLiteral("Card No. outside the normal range! (Card No.: from 00000000 "
                                               "to 16777214)")),
                 qPrintable(r.Err));
        r = sim.Cli({"cards", "master", "--add", "99999999"});
        QCOMPARE(r.ExitCode, 1);
        QVERIFY2(r.Err.contains(QStringLiteral("(Card For Add: from 00000000 to 16777214)")),
                 qPrintable(r.Err));
        // An empty value clears the add master card while --del sets the delete master card in the
        // same call.
        QCOMPARE(sim.Cli({"cards", "master", "--add", "", "--del", "00000005"}).ExitCode, 0);
        r = sim.Cli({"cards", "list"});
        QCOMPARE(r.Out, List("00000042\t0203\n00000777\t0999\n", QString(), "00000005"));

        // Restore asks, naming the file's master cards; without --yes it sends nothing.
        r = sim.Cli({"cards", "restore", backup});
        // Restore without --yes must stop with exit code 1 after asking, leaving the device as it
        // was.
        QCOMPARE(r.ExitCode, 1);
        QVERIFY2((r.Out + r.Err)
                     .contains(QStringLiteral("and its master cards set to those of the file (for adding: "
                                              "11112222, for deleting: none)")),
                 qPrintable(r.Out + r.Err));
        QCOMPARE(sim.Cli({"cards", "list"}).Out,
                 List("00000042\t0203\n00000777\t0999\n", QString(), "00000005"));
        // The backup's master cards come back with its cards.
        QCOMPARE(sim.Cli({"--yes", "cards", "restore", backup}).ExitCode, 0);
        QCOMPARE(sim.Cli({"cards", "list"}).Out,
                 List("12345678\t0101\n00000042\t0203\n", "11112222", QString()));

        // Clearing erases all access data, the master cards too.
        QCOMPARE(sim.Cli({"cards", "clear"}).ExitCode, 1);
        QCOMPARE(sim.Cli({"--yes", "cards", "clear"}).ExitCode, 0);
        QCOMPARE(sim.Cli({"cards", "list"}).Out, List(QString(), QString(), QString()));
    }

    void stationWithoutModuleIsRefused_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("state");
        // A Pirn whose state says it has no access module, and a Garv with default state; both
        // must refuse every card command.
        QTest::newRow("Pirn without module") << "Pirn" << QByteArray(R"({"Access": {"HavAccess": false}})");
        QTest::newRow("Garv") << "Garv" << QByteArray("{}");
    }
    void stationWithoutModuleIsRefused() {
        QFETCH(QString, type);
        QFETCH(QByteArray, state);
        TDevSim sim;
        START_DEVSIM(sim, type, state);
        // Every request is refused with exit code 1 and the same message, even clear with --yes.
        for (const QStringList& args : {QStringList{"cards", "list"}, QStringList{"cards", "master"},
                                        QStringList{"--yes", "cards", "clear"}}) {
            const TCliResult r = sim.Cli(args);
            QCOMPARE(r.ExitCode, 1);
            QVERIFY2(r.Err.contains(QStringLiteral("This device not support access")), qPrintable(r.Err));
        }
    }
};

QTEST_GUILESS_MAIN(TstCliCards)
#include "tst_cli_cards.moc"
