/*
 * Checks how ParseStartOptions reads the program's arguments, one data row per case: accepted rows
 * compare the demo type, port, screenshot script and project file, and refused rows only need an
 * error text. It also checks what --help lists and hides. A further test runs the built binary
 * with no display variables to see --help and --version print and exit normally.
 */
#include "app/app_run.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

// The command line of the program: demo mode, a port for one run, a project file to open, and what
// is refused.
class TstAppRun : public QObject {
    Q_OBJECT
private slots:
    // A row's last three columns are the expected demo type, port and screenshot script; refused
    // rows leave them empty, since only the error is checked.
    void readsTheCommandLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("demo");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("script");
        QTest::newRow("nothing") << QStringList{} << true << ""
                                 << ""
                                 << "";
        // The type is matched in any letter case and given back as "Pirn".
        QTest::newRow("demo, any letter case") << QStringList{"--demo", "pirn"} << true << "Pirn"
                                               << ""
                                               << "";
        QTest::newRow("demo lift") << QStringList{"--demo=DA-LIFT_V2"} << true << "DA-LIFT_V2"
                                   << ""
                                   << "";
        QTest::newRow("port") << QStringList{"--port", "/dev/ttyUSB1"} << true << ""
                              << "/dev/ttyUSB1"
                              << "";
        QTest::newRow("script") << QStringList{"--demo", "Vexa", "--screenshot-script", "s.txt"} << true
                                << "Vexa"
                                << ""
                                << "s.txt";
        QTest::newRow("unknown type") << QStringList{"--demo", "Pirnx"} << false << ""
                                      << ""
                                      << "";
        // A demo type and a port together are refused.
        QTest::newRow("demo and port") << QStringList{"--demo", "Pirn", "--port", "/dev/x"} << false << ""
                                       << ""
                                       << "";
        QTest::newRow("empty port") << QStringList{"--port", " "} << false << ""
                                    << ""
                                    << "";
        // A project file is taken whatever the letter case of its extension.
        QTest::newRow("project file") << QStringList{"--port", "/dev/x", "Tower.PIRN"} << true << ""
                                      << "/dev/x"
                                      << "";
        QTest::newRow("two project files") << QStringList{"a.pirn", "b.pirn"} << false << ""
                                           << ""
                                           << "";
        QTest::newRow("file of no known type") << QStringList{"tower.txt"} << false << ""
                                               << ""
                                               << "";
        QTest::newRow("unknown option") << QStringList{"--fast"} << false << ""
                                        << ""
                                        << "";
    }
    void readsTheCommandLine() {
        QFETCH(QStringList, args);
        QFETCH(bool, ok);
        QFETCH(QString, demo);
        QFETCH(QString, port);
        QFETCH(QString, script);
        // Clears VUZURA_SCREENSHOT_SCRIPT before each row, so every row parses in the same
        // environment whatever the shell has set.
        qunsetenv("VUZURA_SCREENSHOT_SCRIPT");
        TStartOptions options;
        QString error;
        // The program name goes first as argv[0], so the rows list only the real arguments.
        QCOMPARE(ParseStartOptions(QStringList{"vuzura"} + args, options, &error), ok);
        if (!ok) {
            QVERIFY(!error.isEmpty());
            return;
        }
        QCOMPARE(options.DemoType, demo);
        QCOMPARE(options.PortPath, port);
        QCOMPARE(options.ScreenshotScript, script);
        // Only the "project file" row expects a project file, so it is picked by the data tag
        // instead of a column.
        QCOMPARE(options.ProjectFile,
                 QString(QTest::currentDataTag() == QByteArray("project file") ? "Tower.PIRN" : ""));
    }

    // The screenshot option works but must not appear in the help text.
    void helpNamesTheOptionsButNotTheHiddenOne() {
        TStartOptions options;
        QString error;
        QVERIFY(ParseStartOptions({"vuzura", "--help"}, options, &error));
        QVERIFY(options.Help);
        QVERIFY(options.HelpText.contains("--demo"));
        QVERIFY(options.HelpText.contains("--port"));
        QVERIFY(!options.HelpText.contains("screenshot"));
        QVERIFY(options.HelpText.contains("--version"));
    }

    // Asked on a terminal without a display (and by the build, for the manual page), the program
    // prints its help or version and ends instead of failing to open a window.
    void helpAndVersionNeedNoDisplay_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("output");
        QTest::newRow("help") << "--help"
                              << "Usage: vuzura [options]";
        QTest::newRow("version") << "--version"
                                 << "vuzura 1.";
    }
    void helpAndVersionNeedNoDisplay() {
        QFETCH(QString, option);
        QFETCH(QString, output);
        // The binary is found through VUZURA_BIN_DIR; if it is not executable, its path is printed
        // with the failure.
        const QString program = QDir(qEnvironmentVariable("VUZURA_BIN_DIR")).filePath("vuzura");
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With these removed no display platform is named, so the program must answer without
        // opening a window.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(program, {option});
        // Gives the process 30 seconds; a hang fails here.
        QVERIFY(run.waitForFinished(30000));
        const QString out = QString::fromLocal8Bit(run.readAllStandardOutput());
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        // On a nonzero exit code the process's error output is printed.
        QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());
        // Only the start of the output is compared, so for --version any release beginning with 1
        // passes.
        QVERIFY2(out.startsWith(output), qPrintable(out));
    }
};

QTEST_MAIN(TstAppRun)
#include "tst_app_run.moc"
