#include "devices/device_types.h"
#include "util/app_config.h"
#include "util/app_path.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TstAppConfig : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void deviceTypeForModel_data() {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("type");
        QTest::newRow("V2 before V1") << "DA-LIFT_V2"
                                      << "DA-LIFT_V2";
        QTest::newRow("V1") << "DA-LIFT   "
                            << "DA-LIFT";
        QTest::newRow("Tolu") << "Tolu-1234"
                              << "Tolu";
        QTest::newRow("letter case") << "pirn"
                                     << "Pirn";
        QTest::newRow("switch") << "QV-KLA01"
                                << "QV-KLA";
        QTest::newRow("unknown") << "Foo"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void deviceTypeForModel() {
        QFETCH(QString, model);
        QFETCH(QString, type);
        QCOMPARE(DeviceTypeForModel(model), type);
    }

    void defaultsAndRoundTrip() {
        QTemporaryDir dir;
        SetAppPathOverride(dir.path());
        TComSettings config = LoadConfig();
        QCOMPARE(config.PortNum, 1);
        QCOMPARE(config.BaudRate, 38400);

        config.PortNum = 3;
        config.BaudRate = 9600;
        config.PortName = QStringLiteral("/dev/ttyUSB0");
        QVERIFY(SaveConfig(config, nullptr));
        const TComSettings back = LoadConfig();
        QCOMPARE(back.PortNum, 3);
        QCOMPARE(back.BaudRate, 9600);
        QCOMPARE(back.PortName, QStringLiteral("/dev/ttyUSB0"));
        SetAppPathOverride(QString());
    }

    // The window's place is kept beside the port settings and the last folder; each of the three
    // is written without losing the others, and a place that cannot be read wholly is none.
    void windowPlacementLivesBesideThePortSettings_data() {
        QTest::addColumn<QByteArray>("window");
        QTest::addColumn<bool>("readable");
        QTest::newRow("whole") << QByteArray("<Window X=\"-40\" Y=\"20\" Width=\"1000\" Height=\"700\"/>")
                               << true;
        QTest::newRow("no height") << QByteArray("<Window X=\"0\" Y=\"0\" Width=\"900\"/>") << false;
        QTest::newRow("zero width") << QByteArray("<Window X=\"0\" Y=\"0\" Width=\"0\" Height=\"700\"/>")
                                    << false;
        QTest::newRow("not a number")
            << QByteArray("<Window X=\"left\" Y=\"0\" Width=\"9\" Height=\"7\"/>") << false;
    }
    void windowPlacementLivesBesideThePortSettings() {
        QFETCH(QByteArray, window);
        QFETCH(bool, readable);
        QTemporaryDir dir;
        SetAppPathOverride(dir.path());
        QFile file(dir.filePath(QStringLiteral("Config.xml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?><Root><ComPort PortNum=\"4\" BaudRate=\"9600\"/>" + window +
                   "</Root>");
        file.close();
        const std::optional<TWindowPlacement> read = LoadWindowPlacement();
        QCOMPARE(read.has_value(), readable);
        if (readable)
            QCOMPARE(*read, (TWindowPlacement{QRect(-40, 20, 1000, 700), false}));

        const TWindowPlacement maximised{QRect(10, 10, 1200, 800), true};
        QVERIFY(SaveWindowPlacement(maximised, nullptr));
        QVERIFY(SaveLastFolder(dir.path(), nullptr));
        TComSettings settings = LoadConfig();
        QCOMPARE(settings.PortNum, 4);
        settings.BaudRate = 19200;
        QVERIFY(SaveConfig(settings, nullptr));
        QCOMPARE(LoadWindowPlacement(), std::optional<TWindowPlacement>(maximised));
        QCOMPARE(LoadLastFolder(), dir.path());
        QCOMPARE(LoadConfig().BaudRate, 19200);
        SetAppPathOverride(QString());
    }

    void unreadableValuesKeepTheirDefaults() {
        QTemporaryDir dir;
        SetAppPathOverride(dir.path());
        QFile file(dir.filePath(QStringLiteral("Config.xml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?><Root><ComPort PortNum=\"x\" BaudRate=\"9600\"/></Root>");
        file.close();
        const TComSettings config = LoadConfig();
        QCOMPARE(config.PortNum, 1);
        QCOMPARE(config.BaudRate, 9600);
        SetAppPathOverride(QString());
    }
};

QTEST_GUILESS_MAIN(TstAppConfig)
#include "tst_app_config.moc"
