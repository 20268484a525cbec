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
