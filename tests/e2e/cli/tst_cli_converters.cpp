// vuzura-cli with real converters' settings: an echoing converter, the stable port path, and bad
// converter settings, which are refused with a message before anything goes on the bus.
#include "cli_process.h"
#include "i18n/messages.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A copy of vuzura-cli in a folder of its own, so that its Config.xml (read beside the program)
// is the test's.
class TCliCopy {
public:
    bool Make(const QByteArray& config) {
        FPath = FDir.filePath(QStringLiteral("vuzura-cli"));
        if (!QFile::copy(BinPath(QStringLiteral("vuzura-cli")), FPath))
            return false;
        QFile file(FDir.filePath(QStringLiteral("Config.xml")));
        return file.open(QIODevice::WriteOnly) && file.write(config) == config.size();
    }
    TCliResult Run(const QStringList& args) const {
        QProcess p;
        p.start(FPath, args);
        TCliResult r;
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.Out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.Err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }
    QString Dir() const { return FDir.path(); }

private:
    QTemporaryDir FDir;
    QString FPath;
};

QByteArray Config(const QString& attributes) {
    return QStringLiteral(
               "<?xml version=\"1.0\"?><Root><ComPort PortNum=\"1\" BaudRate=\"38400\" %1/></Root>")
        .arg(attributes)
        .toUtf8();
}

QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The first part of a message, before its first placeholder.
QString Head(int position) {
    return GetMsg(position).section(QLatin1Char('%'), 0, 0);
}
} // namespace

class TstCliConverters : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY2(QFile::exists(BinPath(QStringLiteral("vuzura-cli"))),
                 "vuzura-cli not built (VUZURA_BIN_DIR)");
    }

    // A read through an echoing converter succeeds; the echo is in the traffic log as such.
    void readThroughAnEchoingConverter_data() {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("found by the ping") << QStringList();
        QTest::newRow("set on") << QStringList{"--echo", "on"};
    }
    void readThroughAnEchoingConverter() {
        QFETCH(QStringList, options);
        TDevSimProcess sim;
        QString error;
        QVERIFY2(sim.Start(QStringLiteral("Pirn"), &error, {}, {"--echo", "--usb-latency", "16"}),
                 qPrintable(error));
        const QString out = sim.Path(QStringLiteral("read.pirn"));
        const QString log = sim.Path(QStringLiteral("bus.log"));
        const TCliResult r =
            RunCli(QStringList{"--port", sim.Link(), "--log", log} + options + QStringList{"read", out});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        QVERIFY(QFile::exists(out));
        const QByteArray lines = FileBytes(log);
        QVERIFY(lines.contains("\necho "));
        // The echoed ping is never taken for the device's answer.
        for (const QByteArray& line : lines.split('\n'))
            QVERIFY2(!(line.startsWith("recv") && line.endsWith(":   0A")), line.constData());
    }

    // Bad converter input: a clear message, and not a byte on the bus.
    void badConverterInputSendsNothing_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("message");
        QTest::newRow("--echo maybe") << QStringList{"--echo", "maybe"} << "" << 2 << int(Msg::EchoOptionBad);
        QTest::newRow("--rs485-rts on a pseudo-terminal")
            << QStringList{"--rs485-rts"} << "" << 1 << int(Msg::Rs485NotSupported);
        QTest::newRow("Rs485Rts=1 in the settings")
            << QStringList() << "Rs485Rts=\"1\"" << 1 << int(Msg::Rs485NotSupported);
        QTest::newRow("Echo=x in the settings")
            << QStringList() << "Echo=\"x\"" << 1 << int(Msg::SettingNotAllowed);
    }
    void badConverterInputSendsNothing() {
        QFETCH(QStringList, options);
        QFETCH(QString, attributes);
        QFETCH(int, exitCode);
        QFETCH(int, message);
        TDevSimProcess sim;
        QString error;
        QVERIFY2(sim.Start(QStringLiteral("Pirn"), &error), qPrintable(error));
        TCliCopy cli;
        QVERIFY(cli.Make(Config(attributes)));
        const QString out = sim.Path(QStringLiteral("read.pirn"));
        const QString log = sim.Path(QStringLiteral("bus.log"));
        const TCliResult r =
            cli.Run(QStringList{"--port", sim.Link(), "--log", log} + options + QStringList{"read", out});
        QCOMPARE(r.ExitCode, exitCode);
        QVERIFY2(r.Err.startsWith(Head(message)), qPrintable(r.Err));
        if (message == Msg::Rs485NotSupported)
            QVERIFY2(r.Err.contains(sim.Link()), qPrintable(r.Err));
        QVERIFY(!FileBytes(log).contains("send "));
        QVERIFY(!QFile::exists(out));
    }

    // ports names the stable link of a device; the link, kept as the port, opens it.
    void stablePathIsListedAndReopensThePort() {
        TDevSimProcess sim;
        QString error;
        QVERIFY2(sim.Start(QStringLiteral("Pirn"), &error), qPrintable(error));
        QTemporaryDir byId;
        const QString link = byId.filePath(QStringLiteral("usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0"));
        QVERIFY(QFile::link(QFileInfo(sim.Link()).canonicalFilePath(), link));
        qputenv("VUZURA_SERIAL_BY_ID", byId.path().toLocal8Bit());
        const TCliResult ports = RunCli({"ports"});
        qunsetenv("VUZURA_SERIAL_BY_ID");
        QCOMPARE(ports.ExitCode, 0);
        QVERIFY2(ports.Out.contains(GetMsg(Msg::PortStablePath).arg(link)), qPrintable(ports.Out));

        TCliCopy cli;
        QVERIFY(cli.Make(Config(QStringLiteral("PortName=\"%1\"").arg(link))));
        const TCliResult detect = cli.Run({"detect", "--wait", "10"});
        QVERIFY2(detect.ExitCode == 0, qPrintable(detect.Err));
        QVERIFY(detect.Out.startsWith(QLatin1String("Pirn")));
    }
};

QTEST_GUILESS_MAIN(TstCliConverters)
#include "tst_cli_converters.moc"
