// Real converters end to end: every device type's Upload and every download area through a
// converter that echoes what the PC sends, and through USB converters whose latency timer holds
// the device's bytes for 16 and 32 ms. Each run must succeed at the first attempt of every frame:
// the device acts on exactly the frames a plain line carries, and ends holding the same.
#include "bus_fixture.h"
#include "devices/base_device.h"
#include "devices/device_types.h"
#include "i18n/messages.h"
#include "operations/device_sequences.h"
#include "protocol/pirn_commands.h"
#include "protocol/protocol_consts.h"
#include "recording_message_ui.h"
#include "sim/sim_device_types.h"
#include "transport/traffic_decoder.h"

#include <QJsonDocument>
#include <QtTest>
#include <map>

namespace {
struct TRun {
    QList<QByteArray> Executed; // the frames the device acted on, in order
    QByteArray State;           // what it holds afterwards
    QStringList Log;
    QString Error; // empty: every step succeeded
};

// Upload, then every download area of the type with what was read, on a line through converter.
TRun RunAll(const QString& type, const TSimConverter& converter) {
    TRun run;
    TBusFixture bus(SimCanonicalType(type));
    bus.Sim().SetConverter(converter);
    QString error;
    if (!bus.Start(&error) || !bus.WaitForNewDevice()) {
        run.Error = QStringLiteral("the simulated device was not found: ") + error;
        return run;
    }
    bus.Sim().ClearReceived();
    bus.TakeLogLines();
    const TDeviceSequence* sequence = DeviceSequence(type);
    std::unique_ptr<TBaseDevice> device = CreateDeviceModel(type);
    TRecordingMessageUI ui;
    const auto step = [&](const QString& name, const std::function<void()>& body) {
        if (run.Error.isEmpty() && (!RunAction(body) || !ui.Texts(TBoxKind::Error).isEmpty()))
            run.Error = name + QStringLiteral(": ") + ui.Texts(TBoxKind::Error).join(QLatin1Char(' '));
    };
    step(QStringLiteral("upload"), [&] { RunUploadSequence(*sequence, *device, bus, NullProgress()); });
    for (const TDownloadArea& area : sequence->Areas)
        if (area.Sends)
            step(QStringLiteral("download ") + area.Name(), [&] {
                if (area.Check)
                    area.Check(*device);
                RunDownloadArea(area, *device, bus, NullProgress());
            });
    for (const TSimFrame& frame : bus.Sim().Device().ExecutedFrames())
        run.Executed << frame.Bytes;
    run.State = QJsonDocument(bus.Sim().Device().SaveState()).toJson(QJsonDocument::Compact);
    run.Log = bus.TakeLogLines();
    return run;
}

// The plain line's run of a type, once per test program.
const TRun& PlainRun(const QString& type) {
    static std::map<QString, TRun> runs;
    auto it = runs.find(type);
    if (it == runs.end())
        it = runs.emplace(type, RunAll(type, {})).first;
    return it->second;
}
} // namespace

class TstConvertersE2e : public QObject {
    Q_OBJECT
private slots:
    void everySequenceThroughTheConverter_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("echo");
        QTest::addColumn<int>("latencyMs");
        for (const TDeviceTypeInfo& info : DeviceTypes()) {
            if (!DeviceSequence(info.TypeText) || SimCanonicalType(info.TypeText).isEmpty())
                continue;
            const QByteArray type = info.TypeText.toUtf8();
            QTest::newRow(type + " echo") << info.TypeText << true << 0;
            QTest::newRow(type + " latency 16 ms") << info.TypeText << false << 16;
            QTest::newRow(type + " latency 32 ms") << info.TypeText << false << 32;
        }
        QTest::newRow("Pirn echo and latency 16 ms") << QStringLiteral("Pirn") << true << 16;
    }
    void everySequenceThroughTheConverter() {
        QFETCH(QString, type);
        QFETCH(bool, echo);
        QFETCH(int, latencyMs);
        const TRun& plain = PlainRun(type);
        QVERIFY2(plain.Error.isEmpty(), qPrintable(QStringLiteral("plain line: ") + plain.Error));
        QVERIFY(!plain.Executed.isEmpty());

        const TRun run = RunAll(type, {echo, latencyMs});
        QVERIFY2(run.Error.isEmpty(), qPrintable(run.Error));
        // No frame repeated, none missing, none spoiled: exactly what the plain line carried.
        QCOMPARE(run.Executed.size(), plain.Executed.size());
        QCOMPARE(run.Executed, plain.Executed);
        QCOMPARE(run.State, plain.State);

        // The echo has lines of its own and never shows as received traffic: a device never sends
        // the ping byte, and what came from the device is what it sent on the plain line.
        const auto received = [](const QStringList& log, bool* echoLogged) {
            QByteArray frames;
            for (const QString& line : log) {
                const std::optional<TLogEntry> entry = ParseLogLine(line);
                if (!entry)
                    continue;
                if (echoLogged)
                    *echoLogged |= entry->Direction == TLogDirection::Echo;
                if (entry->Direction == TLogDirection::Recv && entry->Bytes.size() > 1)
                    frames += entry->Bytes;
            }
            return frames;
        };
        bool echoLogged = false;
        QCOMPARE(received(run.Log, &echoLogged).toHex(), received(plain.Log, nullptr).toHex());
        for (const QString& line : run.Log)
            QVERIFY2(!line.startsWith(QLatin1String("recv")) || !line.endsWith(QLatin1String(":   0A")),
                     qPrintable(line));
        QCOMPARE(echoLogged, echo);
    }

    // What the thread tells the window of the port: a latency timer left high, with how to lower
    // it; a refused RS-485 mode as the reason the port stays closed.
    void portNoteAndRefusal() {
        struct TDriver : TSerialDriverCalls {
            std::optional<std::string> ReadSystemFile(const std::string& path) override {
                return QString::fromStdString(path).endsWith(QLatin1String("latency_timer"))
                           ? std::optional<std::string>("16")
                           : std::nullopt;
            }
        } driver;
        {
            TBusFixture bus(QStringLiteral("Pirn"));
            bus.Thread().SetDriverCalls(&driver);
            QString error;
            QVERIFY2(bus.Start(&error), qPrintable(error));
            QVERIFY(bus.WaitForNewDevice());
            QVERIFY(bus.Thread().PortNote().startsWith(GetMsg(Msg::LatencyTimerHigh).section('%', 0, 0)));
            QVERIFY(bus.Thread().PortNote().contains(bus.LinkPath()));
            QVERIFY(!bus.Thread().PortRefused());
        }
        TBusFixture bus(QStringLiteral("Pirn"));
        bus.Thread().SetConverter({TEchoMode::Auto, true});
        QString error;
        QVERIFY2(bus.Start(&error), qPrintable(error));
        QVERIFY(WaitUntil([&] { return bus.Thread().PortRefused(); }));
        QVERIFY(!bus.Thread().Connected());
        QVERIFY(bus.Thread().PortError().contains(bus.LinkPath()));
        QVERIFY(bus.Sim().ReceivedFrames().isEmpty());
        QCOMPARE(bus.Sim().Device().PingCount(), 0);
    }

    // Echo set on with a converter that does not echo: every write waits the echo margin, which
    // the thread says once; a converter that echoes gives no such note.
    void echoSetOnWithoutEchoIsSaid_data() {
        QTest::addColumn<bool>("converterEchoes");
        QTest::newRow("converter without echo") << false;
        QTest::newRow("echoing converter") << true;
    }
    void echoSetOnWithoutEchoIsSaid() {
        QFETCH(bool, converterEchoes);
        TBusFixture bus(QStringLiteral("Pirn"));
        bus.Sim().SetConverter({converterEchoes, 0});
        bus.Thread().SetConverter({TEchoMode::On, false});
        QString error;
        QVERIFY2(bus.Start(&error), qPrintable(error));
        QVERIFY(bus.WaitForNewDevice());
        TDeviceCmd_31_S read;
        read.SetWantReturnData(true);
        for (int i = 0; i < 3; ++i)
            QVERIFY(bus.Execute(read).ExecuteSucc);
        if (converterEchoes) {
            QCOMPARE(bus.Thread().EchoNote(), QString());
            QVERIFY(!bus.Thread().PortNote().contains(bus.LinkPath()));
        } else {
            const QString note = bus.Thread().EchoNote();
            QVERIFY(note.startsWith(GetMsg(Msg::EchoNotReturned).section('%', 0, 0)));
            QVERIFY(note.contains(bus.LinkPath()));
            QVERIFY(bus.Thread().PortNote().contains(note));
        }
    }
};

QTEST_GUILESS_MAIN(TstConvertersE2e)
#include "tst_converters_e2e.moc"
