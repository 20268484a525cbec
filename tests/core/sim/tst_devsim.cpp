// The vuzura-devsim program: serves a simulated device on the pty whose path it prints.
#include "sim_test_port.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The result is empty when VUZURA_BIN_DIR is unset, so initTestCase fails with an empty path in
// its message instead of searching elsewhere.
QString DevSimPath() {
    const QString dir = qEnvironmentVariable("VUZURA_BIN_DIR");
    return dir.isEmpty() ? QString() : QDir(dir).filePath(QStringLiteral("vuzura-devsim"));
}
} // namespace

class TstDevSim : public QObject {
    Q_OBJECT
private slots:
    // A missing program is a failed build or a wrong environment, never a reason to pass.
    void initTestCase() {
        QVERIFY2(QFileInfo(DevSimPath()).isExecutable(),
                 qPrintable(QStringLiteral("vuzura-devsim not found at \"%1\": VUZURA_BIN_DIR must name the "
                                           "folder it was built into")
                                .arg(DevSimPath())));
    }

    // Seeds a state file whose model and MonTime differ from the defaults, so the model reply
    // proves the file was loaded. The program must print its pty path, keep the link pointing at
    // it while running, and on SIGTERM exit with code 0 and remove the link.
    void servesTheSeededDeviceUntilTerminated() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString state = dir.filePath(QStringLiteral("state.json"));
        QFile file(state);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"Type": "Pirn", "Common": {"Model": "PirnTest01"}, "Pirn": {"MonTime": 45}})");
        file.close();
        const QString link = dir.filePath(QStringLiteral("ttyBUS"));

        QProcess sim;
        sim.start(DevSimPath(), {QStringLiteral("--type"), QStringLiteral("Pirn"), QStringLiteral("--state"),
                                 state, QStringLiteral("--link"), link});
        QVERIFY2(sim.waitForStarted(), qPrintable(sim.errorString()));
        // The loop body is empty: it waits until a whole line is buffered, giving up after 10 s
        // without output. The first stdout line is the pty path.
        while (!sim.canReadLine() && sim.waitForReadyRead(10000)) {
        }
        QVERIFY2(sim.canReadLine(), sim.readAllStandardError().constData());
        const QString path = QString::fromLocal8Bit(sim.readLine()).trimmed();
        QVERIFY2(path.startsWith(QLatin1String("/dev/")), qPrintable(path));
        QCOMPARE(QFileInfo(link).symLinkTarget(), path);

        {
            // The port lives only in this block, so it is closed before the program is terminated.
            TSimTestPort port(link);
            QVERIFY(port.IsOpen());
            // A 0x0A byte is a ping and 0x0B is the ready answer, as in pingIsAnsweredReady.
            QVERIFY(port.Write(QByteArray(1, '\x0A')));
            QCOMPARE(port.Read(1), QByteArray(1, '\x0B'));
            // These are the same bytes as kModelQuery in the device tests. The answer is the
            // acknowledgement followed by the 0x37 reply carrying the seeded model, not the
            // default one.
            QVERIFY(port.Write(HexBytes("0237303130CA03")));
            const QByteArray expected = HexBytes("02B030313043"
                                                 "03") +
                                        BuildFrame(0x37, "0PirnTest01");
            QCOMPARE(port.Read(expected.size()), expected);
            // The host's acknowledgement, sent so the device is not left waiting for it when the
            // port closes.
            QVERIFY(port.Write(HexBytes("02B130313044"
                                        "03")));
        }

        sim.terminate(); // SIGTERM
        QVERIFY(sim.waitForFinished(10000));
        QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sim.exitCode(), 0);
        QVERIFY(!QFileInfo(link).isSymLink());
    }

    // A device as the command line switches it: the first ping unanswered, the first frame
    // refused, and each model query answered only after its processing time.
    void commandLineFaultsAndProcessingTime() {
        // Here the type is given without --type, and all three switches act in one run.
        QProcess sim;
        sim.start(DevSimPath(),
                  {QStringLiteral("Pirn"), QStringLiteral("--fault"), QStringLiteral("drop-pings=1"),
                   QStringLiteral("--fault"), QStringLiteral("refuse-acks"), QStringLiteral("--delay"),
                   QStringLiteral("37=400")});
        QVERIFY2(sim.waitForStarted(), qPrintable(sim.errorString()));
        while (!sim.canReadLine() && sim.waitForReadyRead(10000)) {
        }
        QVERIFY2(sim.canReadLine(), sim.readAllStandardError().constData());
        const QString path = QString::fromLocal8Bit(sim.readLine()).trimmed();
        {
            TSimTestPort port(path);
            QVERIFY(port.IsOpen());
            // Two pings, one answer: nothing may be left over before the refusal.
            QVERIFY(port.Write(QByteArray(2, '\x0A')));
            QCOMPARE(port.Read(1), QByteArray(1, '\x0B'));
            const QByteArray query = HexBytes("0237303130CA03");
            QVERIFY(port.Write(query));
            // The same query gets two different 0xB0 answers, the refusal first and then the
            // acknowledgement, so refuse-acks acts on the first frame only.
            QCOMPARE(port.Read(7), BuildFrame(0xB0, "1"));
            QVERIFY(port.Write(query));
            QCOMPARE(port.Read(7), BuildFrame(0xB0, "0"));
            // Still processing: no reply yet.
            QCOMPARE(port.Read(1, 50), QByteArray());
            // ReadRawFrame then waits up to its 10 s bound, which the delayed reply arrives
            // within.
            const QByteArray reply = port.ReadRawFrame();
            QCOMPARE(reply.mid(0, 2), HexBytes("0237"));
        }
        sim.terminate();
        QVERIFY(sim.waitForFinished(10000));
        QCOMPARE(sim.exitCode(), 0);
    }

    // Exit code 2 marks a bad command line, 1 marks a state file that cannot be read, and 0 with
    // usage text marks --help.
    void refusesWhatItCannotServe_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output"); // on stdout for --help, else on stderr
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0 << "Usage: vuzura-devsim";
        QTest::newRow("no type") << QStringList{} << 2 << "No device type";
        QTest::newRow("unknown type") << QStringList{QStringLiteral("--type"), QStringLiteral("Foo")} << 2
                                      << "Unknown device type \"Foo\"";
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("Pirn"), QStringLiteral("--fast")} << 2 << "Unknown option --fast";
        QTest::newRow("bad pace") << QStringList{QStringLiteral("Pirn"), QStringLiteral("--baud-pace"),
                                                 QStringLiteral("0")}
                                  << 2 << "--baud-pace";
        QTest::newRow("bad delay") << QStringList{QStringLiteral("Pirn"), QStringLiteral("--delay"),
                                                  QStringLiteral("C1:100")}
                                   << 2 << "--delay needs CODE=MS";
        QTest::newRow("missing state file") << QStringList{QStringLiteral("Pirn"), QStringLiteral("--state"),
                                                           QStringLiteral("/nonexistent/s.json")}
                                            << 1 << "Cannot read /nonexistent/s.json";
    }
    void refusesWhatItCannotServe() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QProcess sim;
        sim.start(DevSimPath(), args);
        // Every row must end the program by itself within 10 s, without serving a device.
        QVERIFY(sim.waitForFinished(10000));
        QCOMPARE(sim.exitCode(), exitCode);
        // The stream to search follows the exit code: stdout for the help row, stderr for the
        // rest.
        const QString text =
            QString::fromLocal8Bit(exitCode == 0 ? sim.readAllStandardOutput() : sim.readAllStandardError());
        QVERIFY2(text.contains(output), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TstDevSim)
#include "tst_devsim.moc"
