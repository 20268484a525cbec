// vuzura-cli diff and provision, and Ctrl+C in a running sequence: the built binary against
// vuzura-devsim on a pty.
#include "cli_process.h"
#include "devices/access_card_file.h"
#include "devices/door_devices.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

namespace {
#define START_DEVSIM(sim, type, ...)                                                                         \
    QString simError;                                                                                        \
    QVERIFY2(QFile::exists(BinPath(QStringLiteral("vuzura-cli"))), "vuzura-cli not built (VUZURA_BIN_DIR)"); \
    QVERIFY2((sim).Start(type, &simError, ##__VA_ARGS__), qPrintable(simError))

// A project file's text with pieces replaced, written back as UTF-8 (readers take both).
bool EditProject(const QString& path, const QStringList& replacements) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    f.close();
    QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    for (int i = 0; i + 1 < replacements.size(); i += 2)
        text.replace(replacements.at(i), replacements.at(i + 1));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(text.toUtf8()) > 0;
}
} // namespace

class TstCliDiffProvision : public QObject {
    Q_OBJECT
private slots:
    void diffExitCodes_data();
    void diffExitCodes();
    void diffOfNoDeviceUsageAndASilentDevice();
    void ctrlCStopsAReadBetweenTwoExchanges();
    void provisionEndsOnCtrlCAfterTheCurrentStation();
    void vexaWithNamesIsTheSameRightAfterItsWrite();
    void cardRestoreEndedPartWaySaysWhatTheStationHolds_data();
    void cardRestoreEndedPartWaySaysWhatTheStationHolds();
};

void TstCliDiffProvision::diffExitCodes_data() {
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::newRow("same") << QStringList() << 0 << "The project and the device are the same.\n";
    QTest::newRow("parameter and map entry")
        << QStringList{"MonTime=\"30\"", "MonTime=\"45\"", "<FDMaps />",
                       "<FDMaps><FDMap FDAddr=\"0101\" EFDAddr1=\"\" EFDAddr2=\"\" /></FDMaps>"}
        << 1
        << "params (Download Parameter): 1 difference\n  MonTime: file 45, device 30\n"
           "mapping (Download Mapping): 1 difference\n  FDMaps FDAddr=0101: only in the file\n";
}

void TstCliDiffProvision::diffExitCodes() {
    QFETCH(QStringList, edits);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    TDevSimProcess sim;
    START_DEVSIM(sim, QStringLiteral("Pirn"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("station.pirn"));
    TCliResult r = RunCli({"--port", sim.Link(), "--quiet", "read", file});
    QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
    QVERIFY(EditProject(file, edits));
    const QString log = dir.filePath(QStringLiteral("bus.log"));
    r = RunCli({"--port", sim.Link(), "--log", log, "diff", file});
    QCOMPARE(r.ExitCode, exitCode);
    QCOMPARE(r.Out, out);
    // Nothing was written: only reads went out (parameters, passwords, advanced, tags, map...).
    const QStringList writes{"30", "32", "38", "3A", "3C", "3E"};
    for (const QString& code : SentFrameCodes(log))
        QVERIFY2(!writes.contains(code), qPrintable(code));
}

// The exits without a comparison: no device (3), a usage error (2), and a device that stops
// answering half-way through the comparison's read (4, with the step's message and the project
// file as it was).
void TstCliDiffProvision::diffOfNoDeviceUsageAndASilentDevice() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("station.pirn"));
    {
        TDevSimProcess sim;
        START_DEVSIM(sim, QStringLiteral("Pirn"));
        QCOMPARE(RunCli({"--port", sim.Link(), "--quiet", "read", file}).ExitCode, 0);
    }
    QCOMPARE(RunCli({"--port", "/dev/no-such-vuzura-port", "--wait", "1", "diff", file}).ExitCode, 3);
    QCOMPARE(RunCli({"diff"}).ExitCode, 2);
    QCOMPARE(RunCli({"provision", file, "--count", "x"}).ExitCode, 2);

    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    TDevSimProcess sim;
    START_DEVSIM(sim, QStringLiteral("Pirn"), QByteArray(),
                 QStringList{"--fault", "silent", "--fault-after", "2"});
    const TCliResult r = RunCli({"--port", sim.Link(), "diff", file});
    QCOMPARE(r.ExitCode, 4);
    QVERIFY2(r.Err.contains(QStringLiteral("Upload password failed,Please try again!")), qPrintable(r.Err));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

// Ctrl+C during a slow read (the line paced at 2400 bit/s, so the IP table takes seconds): the
// tool stops before the next exchange, says how far it got, saves nothing and exits 130.
void TstCliDiffProvision::ctrlCStopsAReadBetweenTwoExchanges() {
    TDevSimProcess sim;
    START_DEVSIM(sim, QStringLiteral("QV-KLA"), QByteArray(), QStringList{"--baud-pace", "2400"});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("switch.kla"));
    const QString log = dir.filePath(QStringLiteral("bus.log"));
    QProcess p;
    p.start(BinPath(QStringLiteral("vuzura-cli")), {"--port", sim.Link(), "--log", log, "read", file});
    QVERIFY(p.waitForStarted(5000));
    // Once the IP table is being read (0x75), the read is half-way.
    QVERIFY(QTest::qWaitFor([&] { return SentFrameCodes(log).contains(QStringLiteral("75")); }, 30000));
    QVERIFY(SignalRunning(p, SIGINT));
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 130);
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    QVERIFY2(out.contains(QStringLiteral("Cancelled after ")) &&
                 out.contains(QStringLiteral("the project holds what was read so far.")),
             qPrintable(out));
    QVERIFY(!QFile::exists(file));
}

// A provisioning run of a station, ended by Ctrl+C while it waits for the next one: the station's
// line is in the log and the run exits 130.
void TstCliDiffProvision::provisionEndsOnCtrlCAfterTheCurrentStation() {
    TDevSimProcess sim;
    START_DEVSIM(sim, QStringLiteral("Pirn"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("station.pirn"));
    QCOMPARE(RunCli({"--port", sim.Link(), "--quiet", "read", file}).ExitCode, 0);
    QVERIFY(EditProject(file, {"MonTime=\"30\"", "MonTime=\"45\""}));
    const QString csv = dir.filePath(QStringLiteral("provision.csv"));
    QProcess p;
    p.start(BinPath(QStringLiteral("vuzura-cli")),
            {"--port", sim.Link(), "--quiet", "provision", file, "--log", csv});
    QVERIFY(p.waitForStarted(5000));
    QString out;
    QVERIFY(QTest::qWaitFor(
        [&] {
            out += QString::fromUtf8(p.readAllStandardOutput());
            return out.contains(
                QStringLiteral("Station 1 done (serial 2301150042) \u2014 connect the next one"));
        },
        60000));
    QVERIFY(SignalRunning(p, SIGINT));
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 130);
    out += QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(out.contains(QStringLiteral("1 station(s) done, 0 failed.")), qPrintable(out));
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList rows = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).section(',', 1, 4), QStringLiteral("2301150042,Pirn,V1.20.06,ok"));
    // The project went to the station.
    QCOMPARE(RunCli({"--port", sim.Link(), "diff", file}).ExitCode, 0);
}

// A Vexa whose name list carries names (kept by the project alone) and a reserved room with
// extension rooms (which never travel): right after its write, diff finds it the same and says
// what it did not compare, and a provisioning run of it passes.
void TstCliDiffProvision::vexaWithNamesIsTheSameRightAfterItsWrite() {
    TDevSimProcess sim;
    START_DEVSIM(sim, QStringLiteral("Vexa"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("door.vexa"));
    TCliResult r = RunCli({"--port", sim.Link(), "--quiet", "read", file});
    QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
    TDevice_Vexa project;
    project.LoadFromFile(file);
    project.SetPanelType(QStringLiteral("2S04S12---------"));
    project.ClearNameList();
    const auto entry = [](int button, int position, const QString& room, const QString& name,
                          const QString& ext1 = {}, const QString& ext2 = {}) {
        TVexaNameListItem item;
        item.SetBtnNo(button);
        item.SetBtnIndex(button);
        item.SetBtnPos(position);
        item.SetRoomNo(room);
        item.SetOwnerName(name);
        item.SetExtRoom1(ext1);
        item.SetExtRoom2(ext2);
        return item;
    };
    project.AddNameList(entry(1, 4, "0101", "Ann Lee", "0111"));
    project.AddNameList(entry(2, 5, "FEFE", "Lobby", "0121", "0122"));
    project.AddNameList(entry(3, 6, "0203", "Bob"));
    project.SaveToFile(file);

    r = RunCli({"--port", sim.Link(), "--quiet", "write", file});
    QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
    r = RunCli({"--port", sim.Link(), "diff", file});
    QVERIFY2(r.ExitCode == 0, qPrintable(r.Out + r.Err));
    QVERIFY2(r.Out.startsWith(QStringLiteral("The project and the device are the same.\n")),
             qPrintable(r.Out));
    QVERIFY2(r.Out.contains(QStringLiteral("NameList OwnerName")), qPrintable(r.Out));

    const QString csv = dir.filePath(QStringLiteral("provision.csv"));
    r = RunCli({"--port", sim.Link(), "--quiet", "provision", file, "--count", "1", "--log", csv});
    QVERIFY2(r.ExitCode == 0, qPrintable(r.Out + r.Err));
    QVERIFY2(r.Out.contains(QStringLiteral("1 station(s) done, 0 failed.")), qPrintable(r.Out));
}

// A card restore whose station falls away part-way (hangs up, or falls silent, after some pages)
// ends with exit 1, and says how many of the file's cards the station now holds: the page whose
// answer never came may be there or not.
void TstCliDiffProvision::cardRestoreEndedPartWaySaysWhatTheStationHolds_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("pagesTaken");
    QTest::newRow("hang-up after 9 pages") << "hang-up" << 9;
    QTest::newRow("silent after 2 pages") << "silent" << 2;
    QTest::newRow("hang-up after the 10th page was carried out") << "hang-up-after-work" << 9;
}
void TstCliDiffProvision::cardRestoreEndedPartWaySaysWhatTheStationHolds() {
    QFETCH(QString, fault);
    QFETCH(int, pagesTaken);
    QTemporaryDir dir;
    const QString acd = dir.filePath(QStringLiteral("cards.acd"));
    TCardList cards;
    for (int i = 0; i < 300; ++i)
        cards.emplace_back(QStringLiteral("%1").arg(10000 + i, 8, 10, QLatin1Char('0')),
                           QStringLiteral("0101"));
    WriteAccessFile(cards, QStringLiteral("00000000"), acd, QStringLiteral("00000000"));

    // The frames before the pages: the state twice (the support check and the question) and the
    // clear; the link watch's model query is not counted.
    TDevSimProcess sim;
    START_DEVSIM(sim, QStringLiteral("Pirn"), QByteArray(),
                 QStringList{"--fault", fault, "--fault-after", QString::number(3 + pagesTaken)});
    const TCliResult r = RunCli({"--port", sim.Link(), "--yes", "cards", "restore", acd});
    QCOMPARE(r.ExitCode, 1);
    QVERIFY2(r.Err.contains(QStringLiteral("The station now holds %1 or %2 of the 300 cards; its earlier "
                                           "cards were cleared.")
                                .arg(15 * pagesTaken)
                                .arg(15 * pagesTaken + 15)),
             qPrintable(r.Err));
}

QTEST_GUILESS_MAIN(TstCliDiffProvision)
#include "tst_cli_diff_provision.moc"
