#include "app/app_run.h"

#include <QtTest>

// The command line of the program: demo mode, a port for one run, and what is refused.
class TstAppRun : public QObject {
    Q_OBJECT
private slots:
    void readsTheCommandLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("demo");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("script");
        QTest::newRow("nothing") << QStringList{} << true << ""
                                 << ""
                                 << "";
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
        QTest::newRow("demo and port") << QStringList{"--demo", "Pirn", "--port", "/dev/x"} << false << ""
                                       << ""
                                       << "";
        QTest::newRow("empty port") << QStringList{"--port", " "} << false << ""
                                    << ""
                                    << "";
        QTest::newRow("stray argument") << QStringList{"tower.pirn"} << false << ""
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
        qunsetenv("VUZURA_SCREENSHOT_SCRIPT");
        TStartOptions options;
        QString error;
        QCOMPARE(ParseStartOptions(QStringList{"vuzura"} + args, options, &error), ok);
        if (!ok) {
            QVERIFY(!error.isEmpty());
            return;
        }
        QCOMPARE(options.DemoType, demo);
        QCOMPARE(options.PortPath, port);
        QCOMPARE(options.ScreenshotScript, script);
    }

    void helpNamesTheOptionsButNotTheHiddenOne() {
        TStartOptions options;
        QString error;
        QVERIFY(ParseStartOptions({"vuzura", "--help"}, options, &error));
        QVERIFY(options.Help);
        QVERIFY(options.HelpText.contains("--demo"));
        QVERIFY(options.HelpText.contains("--port"));
        QVERIFY(!options.HelpText.contains("screenshot"));
    }
};

QTEST_MAIN(TstAppRun)
#include "tst_app_run.moc"
