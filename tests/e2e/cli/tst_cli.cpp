// vuzura-cli as scripts use it: the built binary against vuzura-devsim on a pty.
#include "cli_process.h"
#include "devices/door_devices.h"
#include "devices/garv_device.h"
#include "protocol/encodings.h"
#include "util/errors.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>

namespace {
// Thin wrapper so each test names its programs the same way; BinPath resolves the name against the
// build's program folder.
QString Bin(const QString& name) {
    return BinPath(name);
}

// One simulated device served by vuzura-devsim under a link in a temporary folder.
class TDevSim : public TDevSimProcess {
public:
    // Starts the simulator with no state file, so the device comes up in its default state for the
    // given type.
    bool Start(const QString& type, QString* error) { return TDevSimProcess::Start(type, error); }
};

// The project file's device part, without the file information (computer, time).
QString DevicePart(const QString& path) {
    // A file that cannot be opened gives an empty string, so two missing projects would compare
    // equal; the tests check the tool's exit code first for that reason.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Skips the first two bytes and reads the rest as UTF-16 in the machine's byte order; an odd
    // trailing byte is dropped by the division.
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(f.readAll().constData() + 2),
                                      (f.size() - 2) / 2);
    // Only the FileInfo tag and its attributes are removed, so two reads of the same device taken
    // at different times compare equal.
    text.remove(QRegularExpression(QStringLiteral("<FileInfo[^>]*>")));
    return text;
}

// Declares a local simError, so it can be used once per scope, and QVERIFY2 returns from the test
// on failure, so it belongs only in a void test function. The binary check comes first so a
// missing build reports itself instead of a failed simulator start.
#define START_DEVSIM(sim, type)                                                                              \
    QString simError;                                                                                        \
    QVERIFY2(QFile::exists(Bin(QStringLiteral("vuzura-cli"))), "vuzura-cli not built (VUZURA_BIN_DIR)");     \
    QVERIFY2((sim).Start(type, &simError), qPrintable(simError))
} // namespace

class TstCli : public QObject {
    Q_OBJECT
private slots:
    void liftReadThenWriteParams() {
        TDevSim sim;
        START_DEVSIM(sim, QStringLiteral("DA-LIFT"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("lift.dal"));
        const QString log = dir.filePath(QStringLiteral("bus.log"));
        TCliResult r = RunCli({"--port", sim.Link(), "read", file});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        // The read must put 36 Item elements in the project; the write below must send frame 62
        // the same number of times.
        QCOMPARE(DevicePart(file).count(QStringLiteral("<Item ")), 36);
        // Only the parameter area is written, with the bus traffic logged so the frames sent can
        // be counted.
        r = RunCli({"--port", sim.Link(), "--log", log, "write", file, "--only", "params"});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        QCOMPARE(r.Out.trimmed(), QStringLiteral("Download success!"));
        const QStringList codes = SentFrameCodes(log);
        QVERIFY(codes.contains(QStringLiteral("60")));
        QCOMPARE(codes.count(QStringLiteral("62")), 36);
        // Frame 60 must be sent before the first 62; indexOf gives the first occurrence of each.
        QVERIFY(codes.indexOf(QStringLiteral("60")) < codes.indexOf(QStringLiteral("62")));
#ifndef Q_OS_WIN
        // The project and the traffic log (the values as sent) are their owner's only.
        for (const QString& path : {file, log})
            QCOMPARE(QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
    }

    void traceForSomeSecondsPrintsNumberedReports() {
        TDevSim sim;
        START_DEVSIM(sim, QStringLiteral("DA-LIFT_V2"));
        // The trace stops by itself after two seconds, so the run ends with a normal exit code.
        const TCliResult r = RunCli({"--port", sim.Link(), "trace", "--seconds", "2"});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        // Empty lines are skipped, so a trailing newline does not count as a report.
        const QStringList lines = r.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(!lines.isEmpty(), qPrintable(r.Out));
        // The first report must be numbered 1, carry a time of day with milliseconds, and carry
        // 0101, each field separated by a tab.
        const QRegularExpression first(QStringLiteral("^1\\t\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\t0101$"));
        QVERIFY2(first.match(lines.first()).hasMatch(), qPrintable(lines.first()));
        // Reports are numbered from 1 with no gaps: line i must start with i+1 and a tab.
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY(lines[i].startsWith(QString::number(i + 1) + QLatin1Char('\t')));
    }

    void traceEndsOnCtrlCAndStopsTheDevice() {
        TDevSim sim;
        START_DEVSIM(sim, QStringLiteral("DA-LIFT"));
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("bus.log"));
        QProcess p;
        p.start(Bin(QStringLiteral("vuzura-cli")), {"--port", sim.Link(), "--log", log, "trace"});
        QVERIFY(p.waitForStarted(5000));
        // Waiting for the first output makes sure the trace is running before the signal, not
        // still opening the port.
        QVERIFY(p.waitForReadyRead(20000));
        QVERIFY(SignalRunning(p, SIGINT));
        QVERIFY(p.waitForFinished(20000));
        // 130 is the shell's usual code for a process ended by SIGINT (128 + 2).
        QCOMPARE(p.exitCode(), 130);
        const QStringList codes = SentFrameCodes(log);
        // Everything from the first 64 on must be exactly 64 then 66, so nothing else is sent
        // after them. If 64 is missing, mid(-1) gives the whole list and the comparison fails
        // unless the log held just these two.
        QCOMPARE(codes.mid(codes.indexOf(QStringLiteral("64"))),
                 (QStringList{QStringLiteral("64"), QStringLiteral("66")}));
    }

    void traceRefusesADoorStation() {
        TDevSim sim;
        START_DEVSIM(sim, QStringLiteral("Pirn"));
        // A Pirn station must be refused at once, with exit code 1 rather than the usage code 2.
        const TCliResult r = RunCli({"--port", sim.Link(), "trace", "--seconds", "1"});
        QCOMPARE(r.ExitCode, 1);
        QVERIFY(r.Err.contains(QStringLiteral("not a lift interface")));
    }

    void usageAndVersion_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        // Rows with an empty errPart check only the exit code, since QString::contains of an empty
        // string is always true.
        QTest::addColumn<QString>("errPart"); // what a usage error must say
        // Help and version exit 0; every other row is a usage error with exit code 2.
        QTest::newRow("help") << QStringList{"--help"} << 0 << QString();
        QTest::newRow("version") << QStringList{"--version"} << 0 << QString();
        QTest::newRow("nothing") << QStringList{} << 2 << QString();
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << QString();
        QTest::newRow("unknown option") << QStringList{"--colour", "detect"} << 2 << QString();
        QTest::newRow("read without file") << QStringList{"read"} << 2 << QString();
        // Only the extension is judged here: no port is given and nothing is read.
        QTest::newRow("write of an unknown extension") << QStringList{"write", "x.txt"} << 2 << QString();
        QTest::newRow("unknown code page") << QStringList{"--codepage", "nope", "detect"} << 2 << QString();
        // Number options: a missing value, a word, a value below the option's least.
        QTest::newRow("baud without value")
            << QStringList{"detect", "--baud"} << 2 << QStringLiteral("--baud needs a value");
        // Zero is below the least value of --baud, so it is refused although it is a number.
        QTest::newRow("baud zero") << QStringList{"--baud", "0", "detect"} << 2
                                   << QStringLiteral("--baud needs a positive number");
        QTest::newRow("wait as a word") << QStringList{"detect", "--wait", "ten"} << 2
                                        << QStringLiteral("--wait needs a number of seconds");
        // A negative value is refused with the same message as a word.
        QTest::newRow("negative seconds") << QStringList{"trace", "--seconds", "-1"} << 2
                                          << QStringLiteral("--seconds needs a number of seconds");
        QTest::newRow("count of stations as a word")
            << QStringList{"provision", "F.garv", "--count", "x"} << 2
            << QStringLiteral("--count needs a number of stations");
        // An area is refused before the file is read or the bus is opened, naming the type's areas.
        QTest::newRow("misspelt area")
            << QStringList{"write", "F.garv", "--only", "nmaes"} << 2
            << QStringLiteral("Unknown area \"nmaes\" for Garv (areas: tags,map,names)");
        // The list is checked item by item: "names" is a valid Garv area, so the error names only
        // "params", the area of another type.
        QTest::newRow("area of another type")
            << QStringList{"write", "F.garv", "--only", "names,params"} << 2
            << QStringLiteral("Unknown area \"params\" for Garv (areas: tags,map,names)");
        // Area names are matched case-sensitively: "iptable" is listed but "IPTABLE" is refused.
        QTest::newRow("area name in capitals")
            << QStringList{"write", "F.kla", "--only", "IPTABLE"} << 2
            << QStringLiteral("Unknown area \"IPTABLE\" for QV-KLA (areas: params,tags,mapping,iptable)");
    }
    void usageAndVersion() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, errPart);
        // Most rows pass no --port, so each must be decided from the arguments alone.
        const TCliResult r = RunCli(args);
        QCOMPARE(r.ExitCode, exitCode);
        // A usage error must always explain itself on stderr, even where the row names no text.
        if (exitCode == 2)
            QVERIFY(!r.Err.isEmpty());
        QVERIFY2(r.Err.contains(errPart), qPrintable(r.Err));
    }

    // The commands' lines of --help, one command after another, each starting a line of its own.
    void helpListsTheCommandsInOrder() {
        const TCliResult r = RunCli({"--help"});
        QCOMPARE(r.ExitCode, 0);
        // Takes the text after "Commands:" up to the first blank line, that is, only the command
        // block.
        const QString commands =
            r.Out.section(QStringLiteral("Commands:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
        QStringList names;
        for (const QString& line : commands.split(QLatin1Char('\n'))) {
            // Every line of the block must be indented by two spaces; a line without them would
            // end the block early or be a stray.
            QVERIFY2(line.startsWith(QStringLiteral("  ")), qPrintable(line));
            // Splitting "  cards list" on spaces gives "", "", "cards", so field 2 is the command
            // word. Lines indented further give an empty field and are skipped, and a command with
            // several usage lines ("  cards list", "  cards add …") is counted once.
            const QString name = line.section(QLatin1Char(' '), 2, 2);
            if (!name.isEmpty() && !names.contains(name))
                names << name;
        }
        QCOMPARE(names, (QStringList{"ports", "detect", "read", "write", "cards", "trace", "diff",
                                     "provision", "export", "import", "report", "simulate"}));
        // The options block must follow and begin with --port.
        QVERIFY(r.Out.contains(QStringLiteral("\nOptions:\n  --port PORT")));
    }

    void detectWithoutDeviceExitsThree() {
        // --wait 1 keeps the search for a device on the missing port short; not finding one is
        // exit code 3, not 1.
        const TCliResult r = RunCli({"--port", "/dev/no-such-vuzura-port", "detect", "--wait", "1"});
        QCOMPARE(r.ExitCode, 3);
        QVERIFY2(r.Err.contains(QStringLiteral("not found")), qPrintable(r.Err));
    }

    void detectPrintsModelAndType() {
        TDevSim sim;
        START_DEVSIM(sim, QStringLiteral("DA-LIFT_V2"));
        const TCliResult r = RunCli({"--port", sim.Link(), "detect"});
        QCOMPARE(r.ExitCode, 0);
        // For this simulated device the model line and the type line are both DA-LIFT_V2, one per
        // line.
        QCOMPARE(r.Out, QStringLiteral("DA-LIFT_V2\nDA-LIFT_V2\n"));
    }

    void readWriteReadGivesTheSameProject_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("ext");
        QTest::newRow("Pirn") << "Pirn"
                              << ".pirn";
        QTest::newRow("Vexa") << "Vexa"
                              << ".vexa";
    }
    void readWriteReadGivesTheSameProject() {
        QFETCH(QString, type);
        QFETCH(QString, ext);
        TDevSim sim;
        START_DEVSIM(sim, type);
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("first") + ext);
        const QString second = dir.filePath(QStringLiteral("second") + ext);
        const QString log = dir.filePath(QStringLiteral("bus.log"));

        // --quiet keeps progress text out of the output; only the exit code and the files are
        // checked.
        TCliResult r = RunCli({"--port", sim.Link(), "--quiet", "read", first});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        r = RunCli({"--port", sim.Link(), "--quiet", "--log", log, "write", first});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        r = RunCli({"--port", sim.Link(), "--quiet", "read", second});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        // The second read must give the same device part as the first, so the write changed
        // nothing the read can see.
        QCOMPARE(DevicePart(second), DevicePart(first));

        // The traffic log holds the lines in their format, the parameter write among them.
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines =
            QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        // Each line is a direction, a number, a colon, three spaces and whole bytes in upper-case
        // hex, nothing else.
        for (const QString& line : lines)
            QVERIFY2(QRegularExpression(QStringLiteral("^(send|recv) \\d+:   ([0-9A-F]{2})+$"))
                         .match(line)
                         .hasMatch(),
                     qPrintable(line));
        // The parameter write is frame 30 on a Pirn and 50 on a Vexa.
        QVERIFY(SentFrameCodes(log).contains(type == QLatin1String("Pirn") ? QStringLiteral("30")
                                                                           : QStringLiteral("50")));
    }

    void writeRefusesBrokenPasswordsAndSendsNothing() {
        TDevSim sim;
        START_DEVSIM(sim, QStringLiteral("Pirn"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("p.pirn"));
        const QString log = dir.filePath(QStringLiteral("bus.log"));
        TDevice_Pirn pirn;
        pirn.Init();
        // Valid passwords everywhere except unlock password 1, so the one refusal below is about
        // it.
        pirn.SetSystemPassword(QStringLiteral("12345678"));
        pirn.SetManagePassword(QStringLiteral("12345678"));
        // "8012" starts with 80, one of the prefixes the message names.
        pirn.SetUnlockPassword1(QStringLiteral("8012"));
        pirn.SetUnlockPassword2(QStringLiteral("1234"));
        pirn.SaveToFile(file);

        // The file is checked after the device is queried, so link-watch and model-query frames
        // may appear in the log; an empty log passes too.
        const TCliResult r = RunCli({"--port", sim.Link(), "--log", log, "write", file});
        QCOMPARE(r.ExitCode, 1);
        QCOMPARE(r.Err.trimmed(), QStringLiteral("The unlock password 1 can't start with 80,90,91"));
        // Only the link watch and the model query went out: no frame of the project.
        for (const QString& code : SentFrameCodes(log))
            QVERIFY2(code == QLatin1String("37") || code == QLatin1String("B1"), qPrintable(code));
    }

    void writeRefusesADeviceOfAnotherType() {
        TDevSim sim;
        START_DEVSIM(sim, QStringLiteral("Vexa"));
        // A Pirn project is written to a Vexa station, so the model check must refuse it.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("p.pirn"));
        TDevice_Pirn pirn;
        pirn.Init();
        pirn.SetSystemPassword(QStringLiteral("12345678"));
        pirn.SetManagePassword(QStringLiteral("12345678"));
        pirn.SetUnlockPassword1(QStringLiteral("1234"));
        pirn.SetUnlockPassword2(QStringLiteral("1234"));
        pirn.SaveToFile(file);
        // The passwords are all valid here, so the refusal can only come from the device type.
        TCliResult r = RunCli({"--port", sim.Link(), "write", file});
        QCOMPARE(r.ExitCode, 1);
        QCOMPARE(r.Err.trimmed(), QStringLiteral("Invalid device model,Please connect valid device"));

        // Reading into a file of another type's extension is a usage error.
        r = RunCli({"--port", sim.Link(), "read", dir.filePath(QStringLiteral("x.pirn"))});
        QCOMPARE(r.ExitCode, 2);
        QVERIFY(r.Err.contains(QStringLiteral(".vexa")));
    }

    // Declared under private slots and defined after the class, so QtTest still runs them as test
    // functions.
    void garvListsTravelThroughTheSequence();
    void garvWriteRefusesIpIndex240AndSendsNothing();

    void writeOfOneAreaSendsOnlyIt() {
        TDevSim sim;
        START_DEVSIM(sim, QStringLiteral("Pirn"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("p.pirn"));
        const QString log = dir.filePath(QStringLiteral("bus.log"));
        TCliResult r = RunCli({"--port", sim.Link(), "--quiet", "read", file});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        // Only the tags area is written from a project just read from the same device.
        r = RunCli({"--port", sim.Link(), "--log", log, "write", file, "--only", "tags"});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        QCOMPARE(r.Out.trimmed(), QStringLiteral("Download success!"));
        QStringList codes = SentFrameCodes(log);
        codes.removeAll(QStringLiteral("37"));
        codes.removeAll(QStringLiteral("B1"));
        // With the link-watch and model-query frames removed, tags must be exactly two 33 frames.
        QCOMPARE(codes, (QStringList{"33", "33"}));
        // "buttons" is not an area of a Pirn, so the request is a usage error before any transfer.
        r = RunCli({"--port", sim.Link(), "write", file, "--only", "buttons"});
        QCOMPARE(r.ExitCode, 2);
    }

    // A Tolu read by the tool has empty passwords (they are not on the bus); its floor map and
    // tags are written back all the same, as the editor's own buttons would, without the
    // parameter page's password rules.
    void aReadToluIsWrittenBackAreaByArea_data() {
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("code");
        // Each row pairs an area with the frame code its write must send: 3E for the floor map, 33
        // for tags.
        QTest::newRow("mapping") << "mapping"
                                 << "3E";
        QTest::newRow("tags") << "tags"
                              << "33";
    }
    void aReadToluIsWrittenBackAreaByArea() {
        QFETCH(QString, area);
        QFETCH(QString, code);
        TDevSim sim;
        START_DEVSIM(sim, QStringLiteral("Tolu"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("t.tolu"));
        const QString log = dir.filePath(QStringLiteral("bus.log"));
        // The read leaves the passwords empty, which is what the params write below trips on.
        TCliResult r = RunCli({"--port", sim.Link(), "--quiet", "read", file});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        r = RunCli({"--port", sim.Link(), "--log", log, "write", file, "--only", area});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        QCOMPARE(r.Out.trimmed(), QStringLiteral("Download success!"));
        // Only presence is checked, so link-watch and query frames around it do not matter.
        QVERIFY(SentFrameCodes(log).contains(code));
        // The parameter area still makes its page's checks.
        r = RunCli({"--port", sim.Link(), "write", file, "--only", "params"});
        // The same file, with its empty passwords, fails the params write with exit code 1.
        QCOMPARE(r.ExitCode, 1);
        QCOMPARE(r.Err.trimmed(), QStringLiteral("Please input the manage password"));
    }

    // A value the parameter page would refuse never reaches the bus: the attribute, its value and
    // the allowed range are named, and nothing at all is sent.
    void writeRefusesValuesOutsideTheirRange_data() {
        QTest::addColumn<QString>("attr");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("message");
        // 700 is above the top of 6..600, 5 is below the bottom of 10..600 and 0 is below the
        // bottom of 1..9, so each row fails on a different bound.
        QTest::newRow("monitor time") << "MonTime" << 700 << "MonTime=\"700\" is outside 6..600";
        QTest::newRow("wait time") << "WaitTime" << 5 << "WaitTime=\"5\" is outside 10..600";
        QTest::newRow("monitor count") << "MonNum" << 0 << "MonNum=\"0\" is outside 1..9";
    }
    void writeRefusesValuesOutsideTheirRange() {
        QFETCH(QString, attr);
        QFETCH(int, value);
        QFETCH(QString, message);
        TDevSim sim;
        START_DEVSIM(sim, QStringLiteral("Pirn"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("p.pirn"));
        const QString log = dir.filePath(QStringLiteral("bus.log"));
        TDevice_Pirn pirn;
        pirn.Init();
        // Valid passwords, so the range check is the only thing that can refuse the file.
        pirn.SetSystemPassword(QStringLiteral("12345678"));
        pirn.SetManagePassword(QStringLiteral("12345678"));
        pirn.SetUnlockPassword1(QStringLiteral("1234"));
        pirn.SetUnlockPassword2(QStringLiteral("1234"));
        // Only the attribute named in the row gets the bad value; the others keep the values Init
        // gave them.
        if (attr == QLatin1String("MonTime"))
            pirn.SetMonTime(value);
        else if (attr == QLatin1String("WaitTime"))
            pirn.SetWaitTime(value);
        else
            pirn.SetMonNum(value);
        pirn.SaveToFile(file);

        TCliResult r = RunCli({"--port", sim.Link(), "--log", log, "write", file});
        QCOMPARE(r.ExitCode, 1);
        QCOMPARE(r.Err.trimmed(), message);
        // Unlike the password refusal, the range check comes before any traffic: not even the
        // link-watch or model-query frames may be logged.
        QVERIFY(SentFrameCodes(log).isEmpty());
        // The other areas of the same file make no parameter checks.
        r = RunCli({"--port", sim.Link(), "write", file, "--only", "tags"});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
    }

    // "Download Buttons" from a project file: the panel string, the three map pages and the
    // extension-room frames; read back, the station gives the same rooms on the same buttons.
    void writeButtonsSendsTheNameList() {
        TDevSim sim;
        START_DEVSIM(sim, QStringLiteral("Vexa"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("v.vexa"));
        const QString back = dir.filePath(QStringLiteral("back.vexa"));
        const QString log = dir.filePath(QStringLiteral("bus.log"));
        TDevice_Vexa vexa;
        vexa.Init();
        vexa.SetPanelType(QStringLiteral("2D08S04---------"));
        // Twelve buttons; "FEFE" is the third room, and its extension rooms are dropped on the
        // read-back check below.
        const QStringList rooms{"0101", "0102", "FEFE", "0201", "0202", "0203",
                                "0204", "0205", "0301", "0302", "0303", "0304"};
        // Each button's position on the panel, given in the order of the rooms list.
        const QList<int> positions{0, 4, 1, 5, 2, 6, 3, 7, 12, 13, 14, 15};
        for (int i = 0; i < rooms.size(); ++i) {
            TVexaNameListItem item;
            item.SetBtnNo(i + 1);
            item.SetBtnIndex(i + 1);
            item.SetBtnPos(positions.at(i));
            item.SetRoomNo(rooms.at(i));
            item.SetOwnerName(QStringLiteral("Flat %1").arg(i + 1));
            // Items 0, 3, 6 and 9 get extension room 1 (5001, 5004, 5007, 5010); items 1, 5 and 9
            // get extension room 2 (6002, 6006, 6010), so item 9 has both.
            if (i % 3 == 0)
                item.SetExtRoom1(QStringLiteral("%1").arg(5001 + i));
            if (i % 4 == 1)
                item.SetExtRoom2(QStringLiteral("%1").arg(6001 + i));
            vexa.AddNameList(item);
        }
        vexa.SaveToFile(file);

        TCliResult r = RunCli({"--port", sim.Link(), "--log", log, "write", file, "--only", "buttons"});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        QCOMPARE(r.Out.trimmed(), QStringLiteral("Download success!"));
        QStringList codes = SentFrameCodes(log);
        codes.removeAll(QStringLiteral("37"));
        codes.removeAll(QStringLiteral("B1"));
        // Once the link-watch and model-query frames are removed, the order matters: four 52
        // frames, then two 56 frames.
        QCOMPARE(codes, (QStringList{"52", "52", "52", "52", "56", "56"}));

        r = RunCli({"--port", sim.Link(), "--quiet", "read", back});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        TDevice_Vexa read;
        read.LoadFromFile(back);
        QCOMPARE(read.PanelType(), vexa.PanelType());
        // Same number of entries, and below each entry in the same order, compared with the item's
        // operator==.
        QCOMPARE(read.NameListCount(), vexa.NameListCount());
        for (int i = 0; i < vexa.NameListCount(); ++i) {
            TVexaNameListItem expected = vexa.NameList(i);
            expected.SetOwnerName(QString()); // names stay in the project; the station has none
            // No FEFE entry here has extension rooms, so clearing them keeps the check honest if
            // the data changes.
            if (expected.RoomNo() == QLatin1String("FEFE")) {
                expected.SetExtRoom1(QString());
                expected.SetExtRoom2(QString());
            }
            QVERIFY2(read.NameList(i) == expected, qPrintable(QString::number(i)));
        }
    }

    void writeButtonsRefusesARoomItCannotSend() {
        TDevSim sim;
        START_DEVSIM(sim, QStringLiteral("Vexa"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("v.vexa"));
        const QString log = dir.filePath(QStringLiteral("bus.log"));
        TDevice_Vexa vexa;
        vexa.Init();
        TVexaNameListItem item;
        item.SetBtnNo(3);
        item.SetBtnIndex(3);
        item.SetBtnPos(6);
        // The lower-case "a" makes this neither four digits, FEFE nor empty.
        item.SetRoomNo(QStringLiteral("12a4"));
        vexa.AddNameList(item);
        vexa.SaveToFile(file);
        const TCliResult r = RunCli({"--port", sim.Link(), "--log", log, "write", file, "--only", "buttons"});
        QCOMPARE(r.ExitCode, 1);
        // The entry number in the message is 3, the button number and index given to the item, not
        // its position 1 in the list.
        QCOMPARE(r.Err.trimmed(),
                 QStringLiteral(
                     "RoomNo of the name-list entry 3 is \"12a4\"; allowed: four digits, FEFE or empty"));
        // Only link-watch and model-query frames may have gone out; an empty log passes too.
        for (const QString& code : SentFrameCodes(log))
            QVERIFY2(code == QLatin1String("37") || code == QLatin1String("B1"), qPrintable(code));
    }
};

// The Garv's two lists go through its sequence: "map" and "names" write what the editor's two
// download buttons send, "read" fills both lists back.
void TstCli::garvListsTravelThroughTheSequence() {
    TDevSim sim;
    START_DEVSIM(sim, QStringLiteral("Garv"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.garv"));
    const QString back = dir.filePath(QStringLiteral("back.garv"));
    const QString log = dir.filePath(QStringLiteral("bus.log"));
    TDevice_Garv garv;
    // Fifteen map entries, rooms 0101 to 0115; entries 0, 4, 8 and 12 have no IP index, the others
    // get 2 + 16·i (entry 1 → 18, entry 14 → 226), all below 240.
    for (int i = 0; i < 15; ++i)
        garv.AddMapItem(TGarvMapItem(QStringLiteral("IN-%1").arg(i), IntToZeroPadStr(101 + i, 4),
                                     i % 4 ? QString::number(2 + 16 * i) : QString()));
    // Four name-list entries, rooms 0201 to 0204.
    for (int i = 0; i < 4; ++i)
        garv.AddNameListItem(
            TGarvNameListItem(IntToZeroPadStr(201 + i, 4), QStringLiteral("Resident %1").arg(i)));
    garv.SaveToFile(file);

    // Each area's write must send one leading frame and then its list frames: 85 then three 82 for
    // the map, 88 then two 86 for the names.
    const QList<QPair<QString, QStringList>> areas = {{"map", {"85", "82", "82", "82"}},
                                                      {"names", {"88", "86", "86"}}};
    for (const auto& [area, expected] : areas) {
        // The log is removed before each run, so the codes checked are only those of this area's
        // write.
        QFile::remove(log);
        const TCliResult r = RunCli({"--port", sim.Link(), "--log", log, "write", file, "--only", area});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        QCOMPARE(r.Out.trimmed(), QStringLiteral("Download success!"));
        QStringList codes = SentFrameCodes(log);
        codes.removeAll(QStringLiteral("37"));
        codes.removeAll(QStringLiteral("B1"));
        QCOMPARE(codes, expected);
    }

    // The read comes after both writes, so both lists must come back as written.
    const TCliResult r = RunCli({"--port", sim.Link(), "--quiet", "read", back});
    QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
    TDevice_Garv read;
    read.LoadFromFile(back);
    // Compares both whole lists, so order and every field of each entry must survive the round
    // trip.
    QCOMPARE(read.MapList(), garv.MapList());
    QCOMPARE(read.NameList(), garv.NameList());
}

// IP index 240 would come back empty: the tool refuses the file's list and sends nothing.
void TstCli::garvWriteRefusesIpIndex240AndSendsNothing() {
    TDevSim sim;
    START_DEVSIM(sim, QStringLiteral("Garv"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.garv"));
    const QString log = dir.filePath(QStringLiteral("bus.log"));
    TDevice_Garv garv;
    garv.AddMapItem(TGarvMapItem(QStringLiteral("GATE"), QStringLiteral("0101"), QStringLiteral("12")));
    // The second map entry carries IP index 240; the first, with 12, is valid.
    garv.AddMapItem(TGarvMapItem(QStringLiteral("SIDE"), QStringLiteral("0102"), QStringLiteral("240")));
    garv.SaveToFile(file);

    const TCliResult r = RunCli({"--port", sim.Link(), "--log", log, "write", file, "--only", "map"});
    QCOMPARE(r.ExitCode, 1);
    // "Maps entry 2" counts from 1, so it points at SIDE; startsWith leaves the rest of the
    // message free.
    QVERIFY2(r.Err.startsWith(QStringLiteral("Maps entry 2: Invalid IP Index:240")), qPrintable(r.Err));
    for (const QString& code : SentFrameCodes(log))
        QVERIFY2(code == QLatin1String("37") || code == QLatin1String("B1"), qPrintable(code));
}

// A test main without a GUI application, so the tests run on machines with no display.
QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
