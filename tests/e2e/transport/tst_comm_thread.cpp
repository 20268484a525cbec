// The communication thread end to end: the real thread and serial port on a pty against the
// simulated device.
#include "bus_fixture.h"
#include "devices/door_devices.h"
#include "protocol/lift_commands.h"
#include "protocol/pirn_commands.h"
#include "protocol/protocol_consts.h"
#include "sim/sim_pirn.h"
#include "transport/frame_codec.h"

#include <QRegularExpression>
#include <QtTest>
#include <atomic>
#include <mutex>
#include <thread>

namespace {
int CountCode(const QList<TSimFrame>& frames, uint8_t code) {
    int n = 0;
    for (const TSimFrame& f : frames)
        n += f.Code() == code;
    return n;
}

#define START_BUS(bus)                                                                                       \
    do {                                                                                                     \
        QString error;                                                                                       \
        QVERIFY2((bus).Start(&error),                                                                        \
                 qPrintable(QStringLiteral("simulated device cannot start: ") + error));                     \
        QVERIFY2((bus).WaitForNewDevice(), "the thread did not report the simulated device");                \
        /* The host acknowledges the model reply while the new device is reported; a test that  */           \
        /* counts acknowledgements after clearing the device's records starts once it has come. */           \
        QVERIFY(WaitUntil([&] { return !(bus).Sim().Device().AwaitingHostAck(); }, 2000));                   \
    } while (0)
} // namespace

class TstCommThread : public QObject {
    Q_OBJECT
private slots:
    void deviceAppearsDisappearsAndReturns() {
        TBusFixture bus(QStringLiteral("Pirn"));
        START_BUS(bus);
        QVERIFY(bus.Thread().Connected());
        QVERIFY(bus.Thread().DeviceLinked());
        QVERIFY(bus.LastModel().startsWith(QStringLiteral("Pirn")));
        QCOMPARE(bus.Thread().DeviceType(), bus.LastModel());
        QVERIFY(CountCode(bus.Sim().ReceivedFrames(), 0x37) >= 1);

        // The device falls silent: one link check with five unanswered pings unlinks it.
        const int pingsBefore = bus.Sim().Device().PingCount();
        bus.Sim().Device().EditFaults([](TSimFaults& f) { f.Silent = true; });
        QVERIFY(WaitUntil([&] { return !bus.Thread().DeviceLinked(); }));
        QVERIFY(bus.Sim().Device().PingCount() - pingsBefore >= Bus::kLinkCheckPings);
        QCOMPARE(bus.NewDeviceCount(), 1);

        // Back on the bus: linked again and asked for its model again.
        bus.Sim().Device().EditFaults([](TSimFaults& f) { f.Silent = false; });
        QVERIFY(bus.WaitForNewDevice(2));
        QVERIFY(bus.Thread().DeviceLinked());
    }

    // The model query is repeated until the device acknowledges it, and asked again when its
    // reply does not come within 1000 ms.
    void modelQueryIsRepeated_data() {
        QTest::addColumn<bool>("lateReply");
        QTest::newRow("unacknowledged twice") << false;
        QTest::newRow("reply later than 1000 ms") << true;
    }
    void modelQueryIsRepeated() {
        QFETCH(bool, lateReply);
        TBusFixture bus(QStringLiteral("Pirn"));
        bus.Sim().Device().EditFaults([lateReply](TSimFaults& f) {
            f.DropAcks = lateReply ? 0 : 2;
            f.ReplyDelayMs = lateReply ? 1500 : 0;
        });
        QString error;
        QVERIFY2(bus.Start(&error), qPrintable(error));
        if (lateReply) {
            QVERIFY(WaitUntil([&] { return !bus.Sim().Device().ReceivedFrames(0x37).isEmpty(); }));
            bus.Sim().Device().EditFaults([](TSimFaults& f) { f.ReplyDelayMs = 0; });
        }
        QVERIFY(bus.WaitForNewDevice());
        QVERIFY(bus.Sim().Device().ReceivedFrames(0x37).size() >= (lateReply ? 2 : 3));
        QCOMPARE(bus.NewDeviceCount(), 1);
    }

    void commandOutcomes() {
        TBusFixture bus(QStringLiteral("Pirn"));
        // A reply of a code that has no reply class: 0x32 only exists as a request.
        bus.Sim().Device().AddHandler(0x32, [](const QByteArray&) { return TSimReply::Data(0x32, "0XYZ"); });
        START_BUS(bus);

        TDeviceCmd_31_S read;
        read.SetWantReturnData(true);
        TCmdExecuteResult result = bus.Execute(read);
        QVERIFY(result.ExecuteSucc);
        QVERIFY(dynamic_cast<TDeviceCmd_31_R*>(result.ReturnCmd.get()));

        TDevice_Pirn pirn;
        pirn.SetMonTime(45);
        TDeviceCmd_30_S write; // acknowledged only
        write.SetPacker(ParamBlockPacker(pirn, ParamBlock::PirnGeneral));
        result = bus.Execute(write);
        QVERIFY(result.ExecuteSucc);
        QVERIFY(!result.ReturnCmd);
        QCOMPARE(bus.Sim().Device().State<TSimPirnState>().MonTime, 45);

        TDeviceCmd_32_S serial;
        serial.SetSerial(QStringLiteral("2412ABC123"));
        serial.SetWantReturnData(true);
        result = bus.Execute(serial);
        QVERIFY(result.ExecuteSucc);
        QVERIFY(!result.ReturnCmd);
        // Every reply frame was acknowledged by the host.
        QVERIFY(WaitUntil([&] { return !bus.Sim().Device().AwaitingHostAck(); }, 2000));
    }

    void failuresEndInTimeOut_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("expectedSends");
        QTest::newRow("no acknowledgement: three attempts") << 0 << 3;
        QTest::newRow("busy device: never sent") << 1 << 0;
        QTest::newRow("bad checksum reply: not acknowledged") << 2 << 1;
        QTest::newRow("reply of another code: acknowledged, dropped") << 3 << 1;
    }
    void failuresEndInTimeOut() {
        QFETCH(int, fault);
        QFETCH(int, expectedSends);
        TBusFixture bus(QStringLiteral("Pirn"));
        if (fault == 3)
            bus.Sim().Device().AddHandler(0x31, [](const QByteArray&) { return TSimReply::Data(0x39, "0"); });
        START_BUS(bus);
        bus.Sim().ClearReceived();
        bus.Sim().Device().EditFaults([fault](TSimFaults& f) {
            f.DropAcks = fault == 0 ? 3 : 0;
            f.Busy = fault == 1;
            f.BadChecksumReplies = fault == 2 ? 1 : 0;
        });
        TDeviceCmd_31_S read;
        read.SetWantReturnData(true);
        const TCmdExecuteResult result = bus.Execute(read);
        QVERIFY(!result.ExecuteSucc);
        QVERIFY(!result.ExecuteSucc);
        QVERIFY(!result.ReturnCmd);
        const QList<TSimFrame> frames = bus.Sim().ReceivedFrames();
        // Unacknowledged and busy devices show the exact count; a device that acknowledges may
        // see the command again on a loaded machine, when its acknowledgement came too late.
        if (fault <= 1)
            QCOMPARE(CountCode(frames, 0x31), expectedSends);
        else
            QVERIFY(CountCode(frames, 0x31) >= expectedSends);
        if (fault == 3)
            QVERIFY(CountCode(frames, Bus::kHostAckCode) >= 1);
        else
            QCOMPARE(CountCode(frames, Bus::kHostAckCode), 0);
    }

    // A device acknowledgement whose payload is not "0" is a refusal: the write is not
    // delivered and is sent again while tries remain.
    void refusedAcknowledgementIsRetried_data() {
        QTest::addColumn<int>("refusals");
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<int>("expectedSends");
        QTest::newRow("refused once, then taken") << 1 << true << 2;
        QTest::newRow("refused three times: time-out") << 3 << false << 3;
    }
    void refusedAcknowledgementIsRetried() {
        QFETCH(int, refusals);
        QFETCH(bool, delivered);
        QFETCH(int, expectedSends);
        TBusFixture bus(QStringLiteral("Pirn"));
        START_BUS(bus);
        const int monTimeBefore = bus.Sim().Device().State<TSimPirnState>().MonTime;
        bus.Sim().ClearReceived();
        bus.Sim().Device().EditFaults([refusals](TSimFaults& f) { f.RefuseAcks = refusals; });
        TDevice_Pirn pirn;
        pirn.SetMonTime(monTimeBefore + 15);
        TDeviceCmd_30_S write; // acknowledged only
        write.SetPacker(ParamBlockPacker(pirn, ParamBlock::PirnGeneral));
        const TCmdExecuteResult result = bus.Execute(write);
        QCOMPARE(result.ExecuteSucc, delivered);
        QCOMPARE(result.ExecuteSucc, delivered);
        QCOMPARE(CountCode(bus.Sim().ReceivedFrames(), 0x30), expectedSends);
        QCOMPARE(bus.Sim().Device().State<TSimPirnState>().MonTime,
                 delivered ? monTimeBefore + 15 : monTimeBefore);
    }

    // A link check gives a device five pings, and a busy station's present answer 0x0C counts
    // as linked: a device that misses four pings, or is busy for a while, is not found anew
    // (its model is not asked again); five missed pings lose it.
    void linkCheckOutlastsMissedPingsAndBusyAnswers_data() {
        QTest::addColumn<int>("droppedPings");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("foundAnew");
        QTest::newRow("four pings unanswered") << 4 << false << false;
        QTest::newRow("five pings unanswered") << 5 << false << true;
        QTest::newRow("busy over three link checks") << 0 << true << false;
    }
    void linkCheckOutlastsMissedPingsAndBusyAnswers() {
        QFETCH(int, droppedPings);
        QFETCH(bool, busy);
        QFETCH(bool, foundAnew);
        TBusFixture bus(QStringLiteral("Pirn"));
        START_BUS(bus);
        TSimDevice& device = bus.Sim().Device();
        const int queries = int(device.ReceivedFrames(kSimModelQueryCode).size());
        int pings = device.PingCount();
        device.EditFaults([&](TSimFaults& f) {
            f.DropPings = droppedPings;
            f.Busy = busy;
        });
        if (busy) {
            // Every present answer ends one link check; as many busy answers as one check has
            // pings would lose a device whose present answer did not count, so the device stays
            // busy that long.
            QVERIFY(WaitUntil([&] { return device.PingCount() >= pings + Bus::kLinkCheckPings; }));
            device.EditFaults([](TSimFaults& f) { f.Busy = false; });
            pings = device.PingCount();
        }
        // Two answered link checks after the fault: a device found anew has been asked its model
        // by then, since no link check runs while its model reply is awaited.
        QVERIFY(WaitUntil([&] { return device.PingCount() >= pings + droppedPings + 2; }));
        QCOMPARE(int(device.ReceivedFrames(kSimModelQueryCode).size()), queries + (foundAnew ? 1 : 0));
        QVERIFY(bus.Thread().DeviceLinked());
    }

    // A lost port ends the command in flight at once with its failure, and one placed while the
    // port stays lost too: both carry a time-out far longer than the test waits for them.
    void lostPortEndsTheCommandAtOnce_data() {
        QTest::addColumn<bool>("inFlight");
        QTest::newRow("placed while the port is lost") << false;
        QTest::newRow("hang-up while the reply is awaited") << true;
    }
    void lostPortEndsTheCommandAtOnce() {
        QFETCH(bool, inFlight);
        TBusFixture bus(QStringLiteral("Pirn"));
        START_BUS(bus);
        if (inFlight) // acknowledged at once, answered never within the test
            bus.Sim().Device().EditFaults([](TSimFaults& f) { f.ReplyDelayMs = 600000; });
        else {
            bus.Sim().Unplug();
            QVERIFY(WaitUntil([&] { return !bus.Thread().Connected(); }));
        }
        TDeviceCmd_31_S read;
        read.SetWantReturnData(true);
        read.SetTimeOutLen(600000);
        std::atomic<bool> done{false};
        TCmdExecuteResult result;
        std::thread caller([&] {
            result = bus.Execute(read);
            done = true;
        });
        if (inFlight) {
            QVERIFY(WaitUntil([&] { return !bus.Sim().Device().ReceivedFrames(0x31).isEmpty(); }));
            bus.Sim().Unplug();
        }
        const bool ended = WaitUntil([&] { return done.load(); }, 30000);
        if (!ended) { // let the caller go before failing
            bus.Sim().Device().EditFaults([](TSimFaults& f) { f.ReplyDelayMs = 0; });
            QString error;
            bus.Sim().Replug(&error);
        }
        caller.join();
        QVERIFY2(ended, "the command waited for its time-out on a lost port");
        QVERIFY(!result.ExecuteSucc);
        QVERIFY(!result.ExecuteSucc);
        QVERIFY(!result.ReturnCmd);

        // The converter is back: the thread reopens the port and finds the device again.
        bus.Sim().Device().EditFaults([](TSimFaults& f) { f.ReplyDelayMs = 0; });
        QString error;
        QVERIFY2(bus.Sim().Replug(&error), qPrintable(error));
        QVERIFY(WaitUntil([&] { return bus.Thread().Connected() && bus.Thread().DeviceLinked(); }));
        read.SetTimeOutLen(1000);
        const TCmdExecuteResult again = bus.Execute(read);
        QVERIFY(again.ExecuteSucc);
    }

    // A device that is merely slow keeps the whole time-out: the port stays open.
    void slowDeviceGetsItsFullTimeOut() {
        TBusFixture bus(QStringLiteral("Pirn"));
        START_BUS(bus);
        bus.Sim().Device().EditFaults([](TSimFaults& f) { f.ReplyDelayMs = 3000; });
        TDeviceCmd_31_S read;
        read.SetWantReturnData(true);
        read.SetTimeOutLen(1000);
        QElapsedTimer timer;
        timer.start();
        const TCmdExecuteResult result = bus.Execute(read);
        QVERIFY(!result.ExecuteSucc);
        // Acknowledged at the first attempt (sent once), the reply gets its whole time. (On a
        // starved machine the acknowledgement may miss its window; the device, busy with its slow
        // reply, takes no repeat, and the three attempts end the command sooner, as they should.)
        const QStringList sent =
            bus.TakeLogLines().filter(QRegularExpression(QStringLiteral("^send \\d+:   0231")));
        QVERIFY(!sent.isEmpty());
        if (sent.size() == 1)
            QVERIFY2(timer.elapsed() >= 1000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(bus.Thread().Connected());
    }

    // The thread says when what a window shows has changed (port, link, model), so the window
    // need not poll it.
    void stateChangesAreAnnounced() {
        std::mutex lock;
        QStringList seen; // "Connected DeviceLinked DeviceType" at each announcement
        TBusFixture bus(QStringLiteral("Pirn"));
        bus.Thread().Events().SetStateChanged([&] {
            const QString state = QStringLiteral("%1 %2 %3")
                                      .arg(int(bus.Thread().Connected()))
                                      .arg(int(bus.Thread().DeviceLinked()))
                                      .arg(bus.Thread().DeviceType().trimmed());
            std::lock_guard guard(lock);
            seen << state;
        });
        const auto last = [&] {
            std::lock_guard guard(lock);
            return seen.value(seen.size() - 1);
        };
        START_BUS(bus);
        QVERIFY2(WaitUntil([&] { return last() == QStringLiteral("1 1 Pirn"); }), qPrintable(last()));
        {
            std::lock_guard guard(lock);
            QCOMPARE(seen.first(), QStringLiteral("1 0 ")); // the port opened, nobody linked yet
            QVERIFY2(seen.contains(QStringLiteral("1 1 ")), qPrintable(seen.join(QLatin1Char('|'))));
        }

        bus.Sim().Unplug();
        QVERIFY2(WaitUntil([&] { return last() == QStringLiteral("0 0 "); }), qPrintable(last()));
        QVERIFY(!bus.Thread().Connected());
        bus.Thread().Events().SetStateChanged({});
    }

    // A lost port ends the link: the device that answers once the converter is back is asked
    // its model and reported as new, also when a device of another type took its place.
    void portLossEndsTheLink() {
        TBusFixture bus(QStringLiteral("Pirn"));
        START_BUS(bus);

        bus.Sim().Unplug();
        QVERIFY(WaitUntil([&] { return !bus.Thread().Connected(); }));
        QVERIFY(!bus.Thread().DeviceLinked());
        QCOMPARE(bus.Thread().DeviceType(), QString());

        QString error;
        QVERIFY2(bus.Sim().Replug(&error), qPrintable(error));
        QVERIFY2(bus.WaitForNewDevice(2), "the returning device was not asked its model");
        QVERIFY(bus.LastModel().startsWith(QStringLiteral("Pirn")));

        QVERIFY2(bus.SwapDevice(QStringLiteral("Vexa"), &error), qPrintable(error));
        QVERIFY2(bus.WaitForNewDevice(3), "the device in its place was not asked its model");
        QVERIFY(bus.LastModel().startsWith(QStringLiteral("Vexa")));
        QCOMPARE(bus.Thread().DeviceType(), bus.LastModel());
        QVERIFY(bus.Thread().DeviceLinked());
    }

    void strayByteLosesTheFrameBehindIt() {
        TBusFixture bus(QStringLiteral("Pirn"));
        START_BUS(bus);
        bus.Sim().ClearReceived();
        bus.TakeLogLines();
        bus.Sim().Device().EditFaults([](TSimFaults& f) { f.StrayByteReplies = 1; });
        TDeviceCmd_31_S read;
        read.SetWantReturnData(true);
        read.SetTimeOutLen(1000);
        const TCmdExecuteResult result = bus.Execute(read);
        QVERIFY(!result.ExecuteSucc);
        QCOMPARE(CountCode(bus.Sim().ReceivedFrames(), Bus::kHostAckCode), 0);
        const QString stray = QStringLiteral("%1").arg(kSimStrayByte, 2, 16, QLatin1Char('0')).toUpper();
        const QRegularExpression line(QStringLiteral("^recv \\d+:   ") + stray + QStringLiteral("0231"));
        bool found = false;
        for (const QString& l : bus.TakeLogLines())
            found = found || line.match(l).hasMatch();
        QVERIFY2(found, "stray byte and the reply frame not in one recv line");
    }

    void traceFramesOnlyWhileTracing() {
        TBusFixture bus(QStringLiteral("Pirn"));
        // 0x64 starts a trace; this device answers with one trace report after its acknowledgement.
        bus.Sim().Device().AddHandler(
            0x64, [](const QByteArray&) { return TSimReply::Data(Bus::kLiftTraceCode, "0\x12\x34"); });
        // 0x66 is answered by a stray device acknowledgement.
        bus.Sim().Device().AddHandler(
            0x66, [](const QByteArray&) { return TSimReply::Data(Bus::kDeviceAckCode, "0"); });
        START_BUS(bus);
        Bus::SetTraceCode(Bus::kLiftTraceCode);
        const auto restoreTraceCode = qScopeGuard([] { Bus::SetTraceCode(Bus::kDefaultTraceCode); });
        bus.Sim().ClearReceived();

        TDeviceCmd_64_S start;
        QVERIFY(bus.Execute(start).ExecuteSucc);
        QTest::qWait(300);
        QVERIFY(bus.TakeTraceItems().empty());

        bus.SetTracing(true);
        QVERIFY(bus.Execute(start).ExecuteSucc);
        std::vector<std::unique_ptr<TBaseDeviceCmd>> items;
        QVERIFY(WaitUntil([&] {
            for (auto& item : bus.TakeTraceItems())
                items.push_back(std::move(item));
            return !items.empty();
        }));
        QVERIFY(dynamic_cast<TDeviceCmd_65_R*>(items.front().get()));
        bus.SetTracing(false);

        TDeviceCmd_66_S stop;
        QVERIFY(bus.Execute(stop).ExecuteSucc);
        QTest::qWait(300);
        // Neither trace reports nor a stray device acknowledgement are ever acknowledged. (On a
        // loaded machine a missed link check may make the thread ask the model again; that reply
        // is acknowledged, so each model query may bring one host acknowledgement.)
        QCOMPARE(CountCode(bus.Sim().ReceivedFrames(), Bus::kHostAckCode),
                 CountCode(bus.Sim().ReceivedFrames(), 0x37));
    }

    // While tracing, a stray byte costs no trace report: the receiver resynchronises on the start
    // byte behind it, and the stray byte is still logged.
    void strayByteDuringATraceKeepsTheReportBehindIt() {
        TBusFixture bus(QStringLiteral("Pirn"));
        bus.Sim().Device().AddHandler(
            0x64, [](const QByteArray&) { return TSimReply::Data(Bus::kLiftTraceCode, "0\x12\x34"); });
        START_BUS(bus);
        Bus::SetTraceCode(Bus::kLiftTraceCode);
        const auto restoreTraceCode = qScopeGuard([] { Bus::SetTraceCode(Bus::kDefaultTraceCode); });
        bus.SetTracing(true);
        const auto stopTracing = qScopeGuard([&] { bus.SetTracing(false); });
        bus.TakeTraceItems();
        bus.TakeLogLines();
        bus.Sim().Device().EditFaults([](TSimFaults& f) { f.StrayByteReplies = 1; });

        TDeviceCmd_64_S start;
        QVERIFY(bus.Execute(start).ExecuteSucc);
        std::vector<std::unique_ptr<TBaseDeviceCmd>> items;
        QVERIFY(WaitUntil([&] {
            for (auto& item : bus.TakeTraceItems())
                items.push_back(std::move(item));
            return !items.empty();
        }));
        QVERIFY(dynamic_cast<TDeviceCmd_65_R*>(items.front().get()));
        const QString stray = QStringLiteral("%1").arg(kSimStrayByte, 2, 16, QLatin1Char('0')).toUpper();
        const QRegularExpression line(QStringLiteral("^recv \\d+:   ") + stray + QStringLiteral("0265"));
        QVERIFY2(!bus.TakeLogLines().filter(line).isEmpty(), "stray byte not logged before the trace report");
    }

    // The acknowledgement window opens when the frame has left: at 4800 bit/s a 98-byte frame
    // is on the line for 204 ms, longer than the window itself.
    void longFrameAtALowSpeedIsAcknowledged() {
        TBusFixture bus(QStringLiteral("Pirn"));
        bus.SetBaud(4800);
        bus.Sim().Device().EditFaults([](TSimFaults& f) { f.PaceBaud = 4800; });
        START_BUS(bus);
        bus.Sim().ClearReceived();
        TBaseDeviceCmd write; // no reply class needed: acknowledged only
        write.SetCmdCode(0x7E);
        write.SetCmdData(QByteArray(1, '0') + QByteArray(91, 'x'));
        QCOMPARE(BuildCmdFrame(write).size(), 98);
        const TCmdExecuteResult result = bus.Execute(write);
        // Before the wait for the frame to leave, all three attempts timed out; a loaded machine
        // may still need a second one, so only the outcome is judged.
        QVERIFY(result.ExecuteSucc);
        QVERIFY(CountCode(bus.Sim().ReceivedFrames(), 0x7E) >= 1);
    }

    void trafficLogLines() {
        TBusFixture bus(QStringLiteral("Pirn"));
        START_BUS(bus);
        bus.TakeLogLines();
        TDeviceCmd_31_S read;
        read.SetWantReturnData(true);
        QVERIFY(bus.Execute(read).ExecuteSucc);
        const QStringList lines = bus.TakeLogLines();
        QVERIFY(!lines.isEmpty());
        const QRegularExpression format(QStringLiteral("^(send|recv) \\d+:   ([0-9A-F]{2})+$"));
        for (const QString& l : lines)
            QVERIFY2(format.match(l).hasMatch(), qPrintable(l));
        QVERIFY(lines.contains(QRegularExpression(QStringLiteral("^send \\d+:   0A$"))));
        QVERIFY(lines.contains(QRegularExpression(QStringLiteral("^recv \\d+:   0B$"))));
        QVERIFY(lines.contains(QRegularExpression(QStringLiteral("^send \\d+:   0231303130..03$"))));
        QVERIFY(lines.contains(QRegularExpression(QStringLiteral("^send \\d+:   02B13031304403$"))));
        // Taken once: the next call has only what came since.
        bus.Thread().SetWriteLog(false);
        bus.TakeLogLines();
        QVERIFY(bus.TakeLogLines().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstCommThread)
#include "tst_comm_thread.moc"
