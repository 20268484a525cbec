// vuzura-cli with a switch: the built binary against vuzura-devsim --type QV-KLA on a pty. Reading
// fills the parameters, the floor map and the IP table; each area of write sends what its button
// sends and checks what its button checks.
#include "cli_process.h"
#include "devices/switch_device.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QString Bin(const QString& name) {
    return BinPath(name);
}

// The frame codes the tool sent, from its traffic log, without the link watch (0x37) and the
// host acknowledgements.
QStringList SentCodes(const QString& logPath) {
    QStringList codes = SentFrameCodes(logPath);
    codes.removeAll(QStringLiteral("37"));
    codes.removeAll(QStringLiteral("B1"));
    return codes;
}

// A simulated switch served by vuzura-devsim, its state given in a file.
class TSwitchSim : public TDevSimProcess {
public:
    bool Start(const QJsonObject& state, QString* error) {
        return TDevSimProcess::Start(QStringLiteral("QV-KLA"), error, QJsonDocument(state).toJson());
    }
};

// A switch whose every setting differs from a new project's.
QJsonObject SwitchState() {
    QJsonArray ipMap;
    for (int address = 1; address <= 246; ++address)
        ipMap.append(address == 3 ? 255 : (address * 5) % 247);
    return QJsonObject{
        {QStringLiteral("KLA"),
         QJsonObject{{QStringLiteral("MonTime"), 75},
                     {QStringLiteral("RingNum"), 3},
                     {QStringLiteral("StartRoom"), QStringLiteral("0202")},
                     {QStringLiteral("EndRoom"), QStringLiteral("0909")},
                     {QStringLiteral("UseIPList"), true},
                     {QStringLiteral("GL_Dor"), 0},
                     {QStringLiteral("GLIP"), QJsonArray{247, 248, 255, 255, 255, 255, 255, 255}},
                     {QStringLiteral("IPMap"), ipMap}}},
        {QStringLiteral("FloorMap"),
         QJsonObject{{QStringLiteral("Entries"),
                      QJsonArray{QJsonObject{{QStringLiteral("SFDAddr"), QStringLiteral("0101")},
                                             {QStringLiteral("EFDAddr1"), QStringLiteral("0102")},
                                             {QStringLiteral("EFDAddr2"), QString()}}}}}},
    };
}

#define START_SWITCH(sim)                                                                                    \
    QString simError;                                                                                        \
    QVERIFY2(QFile::exists(Bin(QStringLiteral("vuzura-cli"))), "vuzura-cli not built (VUZURA_BIN_DIR)");     \
    QVERIFY2((sim).Start(SwitchState(), &simError), qPrintable(simError))
} // namespace

class TstCliSwitch : public QObject {
    Q_OBJECT
private slots:
    void readFillsEverythingAndEachAreaSendsItsButton() {
        TSwitchSim sim;
        START_SWITCH(sim);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("s.kla"));
        TCliResult r = RunCli({"--port", sim.Link(), "--quiet", "read", file});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));

        TDevice_KLA kla;
        kla.LoadFromFile(file);
        QCOMPARE(kla.MonTime(), 75);
        QCOMPARE(kla.RingNum(), 3);
        QCOMPARE(kla.StartRoom(), QStringLiteral("0202"));
        QCOMPARE(kla.EndRoom(), QStringLiteral("0909"));
        QVERIFY(kla.UseIPList());
        QCOMPARE(kla.GL_Dor(), 0);
        QCOMPARE(kla.GLIP(1), 248);
        QCOMPARE(kla.GLIP(2), 255);
        QCOMPARE(kla.FDMapCount(), 1);
        QCOMPARE(kla.IPMap(3), 255);
        QCOMPARE(kla.IPMap(200), (200 * 5) % 247);
        QCOMPARE(kla.IPMap(246), (246 * 5) % 247);
        // Index 0 and the indexes past 246 are not on the device: they keep a new project's values.
        QCOMPARE(kla.IPMap(0), 0);
        QCOMPARE(kla.IPMap(250), 250);

        const QList<std::pair<QString, QStringList>> areas = {
            {"params", {"70", "72"}},
            {"mapping", {"76", "76"}},
            {"iptable", QStringList(16, QStringLiteral("74"))},
        };
        for (const auto& [area, codes] : areas) {
            const QString log = dir.filePath(area + QStringLiteral(".log"));
            r = RunCli({"--port", sim.Link(), "--log", log, "write", file, "--only", area});
            QVERIFY2(r.ExitCode == 0, qPrintable(area + QLatin1Char(' ') + r.Err));
            QCOMPARE(SentCodes(log), codes);
            QCOMPARE(r.Out.trimmed(), QStringLiteral("Download success!"));
        }
    }

    void writeRefusesBrokenRulesBeforeTheBus_data() {
        QTest::addColumn<QString>("message");
        QTest::newRow("gap at GL2") << "Invalid GL2 IP address";
        QTest::newRow("end room") << "Invalid End Room No.";
        QTest::newRow("wait time") << "WaitTime=\"5\" is outside 10..600";
        QTest::newRow("ip table")
            << "Invalid IP address\nAddress 7 holds the IP number 247; an IP number is 0..246 "
               "(255: none).";
    }
    void writeRefusesBrokenRulesBeforeTheBus() {
        QFETCH(QString, message);
        TSwitchSim sim;
        START_SWITCH(sim);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("s.kla"));
        const QString log = dir.filePath(QStringLiteral("bus.log"));
        TDevice_KLA kla;
        const QString row = QString::fromLatin1(QTest::currentDataTag());
        if (row == QLatin1String("gap at GL2"))
            kla.SetGLIP(2, 249);
        else if (row == QLatin1String("end room"))
            kla.SetEndRoom(QStringLiteral("0100"));
        else if (row == QLatin1String("wait time"))
            kla.SetWaitTime(5);
        else
            kla.SetIPMap(7, 247);
        kla.SaveToFile(file);

        // Without --only every area goes, and every area's checks pass before the bus is touched.
        const TCliResult r = RunCli({"--port", sim.Link(), "--log", log, "write", file});
        QCOMPARE(r.ExitCode, 1);
        QCOMPARE(r.Err.trimmed(), message);
        QVERIFY(SentCodes(log).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstCliSwitch)
#include "tst_cli_switch.moc"
