// The lift editors' bus steps against a scripted bus: the order and payloads of the map
// exchanges of both generations, the map staying whole on failure, every frame of "Download
// Parameter" built before the first goes out, the lift action and the trace commands.
#include "devices/lift_devices.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "operation_recorders.h"
#include "operations/device_sequences.h"
#include "operations/lift_operations.h"
#include "protocol/cmd_manager.h"
#include "protocol/encodings.h"
#include "protocol/protocol_consts.h"
#include "recording_message_ui.h"
#include "scripted_executor.h"
#include "transport/frame_codec.h"

#include <QtTest>
#include <memory>

namespace {
// Keeps only the frames whose command code matches, in the order they were sent; the upload test
// uses it to pick the 0x63 map reads out from the timer and address traffic.
QList<QByteArray> FramesOf(const QList<QByteArray>& frames, uint8_t code) {
    QList<QByteArray> out;
    for (const QByteArray& f : frames)
        if (CodeOf(f) == code)
            out << f;
    return out;
}

// "DA-LIFT" gives the first-generation device; any other string, "DA-LIFT_V2" included, gives
// TDevice_DALIFT2. It is returned through the base type so the data-driven tests can run the same
// steps on both generations.
std::unique_ptr<TDevice_LiftBase> NewLift(const QString& type) {
    std::unique_ptr<TDevice_LiftBase> lift;
    if (type == QLatin1String("DA-LIFT"))
        lift = std::make_unique<TDevice_DALIFT>();
    else
        lift = std::make_unique<TDevice_DALIFT2>();
    return lift;
}

// 0x63 reply for a position: code = 0x10 + index, room "0101" in slot 1 and the lift number
// as "02L0" in slot 2 (0102, 0112, ...).
QByteArray MapEntryReply(int lift, int index) {
    // The reply echoes the request: "0", then the lift and the index as digit bytes offset from
    // 0x30. For example, lift 1 and index 3 give '0','1','3', followed by code byte 0x13.
    QByteArray r("0");
    r += char(0x30 + lift);
    r += char(0x30 + index);
    // The code byte is 0x10 plus the index, so index 10 gives 0x1A, which the upload test expects
    // to read back as IntStr "1A".
    r += char(0x10 + index);
    r += RoomNoToBytes(QStringLiteral("0101"));
    // The second room is "02" followed by the lift number padded to two digits: lift 3 gives
    // "0203".
    r += RoomNoToBytes(QStringLiteral("02%1").arg(lift, 2, 10, QLatin1Char('0')));
    // The remaining room slots are filled with 0xFF, and the upload test expects them to read back
    // as empty rooms (RoomNo3 is an empty string).
    r += QByteArray(12, '\xFF');
    return r;
}

// Answers 0x61, 0x68 and every 0x63 as a lift at address 2 does.
TScriptedExecutor::TStep LiftDevice(const QByteArray& frame) {
    // Each step is a reply; this device never times out, so any failure has to come from a wrapper
    // such as the fallbacks in the failure tests.
    TScriptedExecutor::TStep step;
    step.Kind = TScriptedExecutor::TStep::Reply;
    const QByteArray p = PayloadOf(frame);
    switch (CodeOf(frame)) {
    case 0x61:
        // The digits "759" are read as F1, Fn and F1n (7, 5, 9). The BCD bytes 23 and 1, followed
        // by "150042", become the serial "2301150042" that the upload test expects.
        step.Frame = BuildFrame(0x61, QByteArray("0") + "759" + QByteArray("HW-LIFT-0000001") + "SW-2.001" +
                                          QByteArray("DA-LIFT").leftJustified(10, ' ') + IntToBcd(23, 1) +
                                          IntToBcd(1, 1) + "150042");
        break;
    case 0x68:
        // This reply is what the address upload turns into LIFTAddr 2.
        step.Frame = BuildFrame(0x68, "02");
        break;
    case 0x63:
        // Bytes 1 and 2 of the request are the lift and index digit bytes; subtracting 0x30
        // recovers the numbers, so each read is answered for exactly the position it asked for.
        step.Frame = BuildFrame(0x63, MapEntryReply(p.at(1) - 0x30, p.at(2) - 0x30));
        break;
    default:
        // Every other command is answered with "01". The refused-entry test replaces this with
        // "00" on one 0x62 to make the device refuse.
        step.Frame = BuildFrame(CodeOf(frame), "01");
    }
    return step;
}
} // namespace

class TstLiftOperations : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests so the command codes used below are known to the bus layer.
    void initTestCase() { RegisterAllCommands(); }
    // Runs before every test. The trace code is global and keeps its lift value after a trace, so
    // it must be reset or the trace test would leak into later tests.
    void init() {
        ResetMessages();
        Bus::SetTraceCode(Bus::kDefaultTraceCode);
    }

    // The first generation has 4 lifts of 9 positions (36 reads); the second has 8 lifts of 16
    // positions (128 reads).
    void uploadReadsTimersAddressAndMapLiftByLift_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("lifts");
        QTest::addColumn<int>("rowsPerLift");
        QTest::newRow("DA-LIFT") << "DA-LIFT" << 4 << 9;
        QTest::newRow("DA-LIFT_V2") << "DA-LIFT_V2" << 8 << 16;
    }
    void uploadReadsTimersAddressAndMapLiftByLift() {
        QFETCH(QString, type);
        QFETCH(int, lifts);
        QFETCH(int, rowsPerLift);
        TScriptedExecutor bus;
        bus.SetFallback(LiftDevice);
        TRecordingMessageUI ui;
        auto lift = NewLift(type);
        TRecordingProgress progress;

        // RunAction reports whether the steps finished without failure. The three uploads run in
        // order, so the map read follows the timers and the address.
        QVERIFY(RunAction([&] {
            UploadDeviceParams(*lift, bus, progress);
            UploadLiftAddress(*lift, bus);
            UploadMapTable(*lift, bus, progress);
        }));

        // A clean upload must put up no message at all.
        QCOMPARE(ui.Count(), 0);
        QCOMPARE(lift->F1Timer(), 7);
        QCOMPARE(lift->FnTimer(), 5);
        QCOMPARE(lift->F1nTimer(), 9);
        QCOMPARE(lift->Model().trimmed(), QStringLiteral("DA-LIFT"));
        QCOMPARE(lift->Serial(), QStringLiteral("2301150042"));
        QCOMPARE(lift->LIFTAddr(), 2);
        QVERIFY(lift->LIFTAddrKnown());

        // The map reads must go out lift by lift, position by position, with one read per row and
        // no retries.
        const QList<QByteArray> reads = FramesOf(bus.SentFrames(), 0x63);
        QCOMPARE(reads.size(), lifts * rowsPerLift);
        QCOMPARE(lift->MapListCount(), lifts * rowsPerLift);
        QCOMPARE(progress.Position, lifts * rowsPerLift);
        for (int i = 0; i < reads.size(); ++i) {
            // For example, with DA-LIFT's 9 rows per lift, read 20 is lift 2, position 2, so its
            // request payload must be "022".
            const int l = i / rowsPerLift;
            const int p = i % rowsPerLift;
            QCOMPARE(PayloadOf(reads[i]), QByteArray("0") + char(0x30 + l) + char(0x30 + p));
            const TDALIFTItem& item = *lift->MapItem(i);
            QCOMPARE(item.LiftAddr(), l);
            QCOMPARE(item.AddrIndex(), i);
            // The code is shown as two uppercase hex digits: position 10 gives 0x1A, so "1A".
            QCOMPARE(item.IntStr(),
                     QString::number(0x10 + p, 16).toUpper().rightJustified(2, QLatin1Char('0')));
            QCOMPARE(item.RoomNo1(), QStringLiteral("0101"));
            QCOMPARE(item.RoomNo2(), QStringLiteral("02%1").arg(l, 2, 10, QLatin1Char('0')));
            QCOMPARE(item.RoomNo3(), QString());
        }
    }

    void uploadMapFailureKeepsTheEarlierMap() {
        TScriptedExecutor bus;
        int answered = 0;
        // The fallback counts every frame, so from the eleventh frame on the device stops
        // answering, partway through DA-LIFT's 36 map reads.
        bus.SetFallback([&](const QByteArray& frame) {
            if (++answered > 10) {
                TScriptedExecutor::TStep timeOut;
                timeOut.Kind = TScriptedExecutor::TStep::TimeOut;
                return timeOut;
            }
            return LiftDevice(frame);
        });
        TRecordingMessageUI ui;
        TDevice_DALIFT lift;
        // A single earlier entry marked "AB" shows whether the partial read replaced the model's
        // map; it must survive unchanged.
        TDALIFTItem kept;
        kept.SetIntStr(QStringLiteral("AB"));
        lift.AddMapItem(kept);

        QVERIFY(!RunAction([&] { UploadMapTable(lift, bus, NullProgress()); }));

        QCOMPARE(ui.Texts(), QStringList{GetMsg(Msg::UploadDeviceParamsFail)});
        QCOMPARE(lift.MapListCount(), 1);
        QCOMPARE(lift.MapItem(0)->IntStr(), QStringLiteral("AB"));
    }

    // What the table makes of the model's list: exactly one row per position, renumbered, a
    // ground entry with "9999" in every room, missing rows as new ones.
    void mapRowsFollowTheTable_data() {
        QTest::addColumn<QStringList>("firstRooms"); // RoomNo1 of the model's entries, in order
        QTest::addColumn<QStringList>("rowTypes");   // G or R for the first rows
        QTest::addColumn<QStringList>("intStrs");
        QTest::newRow("empty list") << QStringList{} << QStringList{"G", "R", "R"}
                                    << QStringList{"D5", "D5", "D5"};
        QTest::newRow("fewer entries")
            << QStringList{"0101"} << QStringList{"R", "R", "R"} << QStringList{"1A", "D5", "D5"};
        QTest::newRow("9999 is ground")
            << QStringList{"0101", "9999"} << QStringList{"R", "G", "R"} << QStringList{"1A", "1A", "D5"};
    }
    void mapRowsFollowTheTable() {
        QFETCH(QStringList, firstRooms);
        QFETCH(QStringList, rowTypes);
        QFETCH(QStringList, intStrs);
        // Each entry is given a wrong lift (7) and a wrong index (99), so the table must renumber
        // them from their position, not copy these values.
        TDevice_DALIFT lift;
        for (const QString& room : firstRooms) {
            TDALIFTItem item;
            item.SetLiftAddr(7); // renumbered by position
            item.SetAddrIndex(99);
            item.SetIntStr(QStringLiteral("1A"));
            item.SetRoomNo1(room);
            item.SetRoomNo2(QStringLiteral("0202"));
            lift.AddMapItem(item);
        }
        const std::vector<TDALIFTItem> rows = LiftMapRows(lift);
        // The first-generation table always has 36 rows whatever the model holds; the last row,
        // 35, falls in lift 3 because 35 / 9 = 3.
        QCOMPARE(int(rows.size()), 36);
        QCOMPARE(rows[35].LiftAddr(), 3);
        QCOMPARE(rows[35].AddrIndex(), 35);
        for (int r = 0; r < rowTypes.size(); ++r) {
            QCOMPARE(rows[r].AddrIndex(), r);
            QCOMPARE(rows[r].IntStr(), intStrs[r]);
            const bool ground = rowTypes[r] == QLatin1String("G");
            // A ground row must carry "9999" in all eight rooms.
            for (int n = 1; n <= 8; ++n)
                if (ground)
                    QCOMPARE(rows[r].RoomNo(n), QStringLiteral("9999"));
            // Room rows taken from the model keep its RoomNo2 "0202"; rows made up for missing
            // entries have no second room.
            if (!ground)
                QCOMPARE(rows[r].RoomNo2(), r < firstRooms.size() ? QStringLiteral("0202") : QString());
        }
    }

    void parameterDownloadSendsTimersThenEveryPosition_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("progressMax");
        QTest::addColumn<QByteArray>("lastPosition"); // lift and index of the last row
        // The progress maximum is the row count plus 3 (36 + 3 = 39). The last position "38" is
        // lift 3, index 8, that is row 35 = 3 * 9 + 8. For the second generation, index 15 is
        // char(0x30 + 15), which is '?'.
        QTest::newRow("DA-LIFT") << "DA-LIFT" << 36 << 39 << QByteArray("38");
        QTest::newRow("DA-LIFT_V2") << "DA-LIFT_V2" << 128 << 131 << QByteArray("7?");
    }
    void parameterDownloadSendsTimersThenEveryPosition() {
        QFETCH(QString, type);
        QFETCH(int, rows);
        QFETCH(int, progressMax);
        QFETCH(QByteArray, lastPosition);
        TScriptedExecutor bus;
        bus.SetFallback(LiftDevice);
        TRecordingMessageUI ui;
        auto lift = NewLift(type);
        lift->SetF1Timer(12);
        lift->SetFnTimer(34);
        lift->SetF1nTimer(0);
        TDALIFTItem room;
        room.SetIntStr(QStringLiteral("1a"));
        room.SetRoomNo1(QStringLiteral("0101"));
        room.SetRoomNo2(QStringLiteral("1203"));
        lift->AddMapItem(room);
        TRecordingProgress progress;

        QVERIFY(RunAction([&] { DownloadLiftParams(*lift, bus, progress); }));

        const QList<QByteArray>& sent = bus.SentFrames();
        // The download sends one 0x60 timer frame followed by one 0x62 frame per table row,
        // nothing more.
        QCOMPARE(sent.size(), 1 + rows);
        QCOMPARE(CodeOf(sent[0]), uint8_t(0x60));
        // F1, Fn, F1n as digit bytes.
        QCOMPARE(PayloadOf(sent[0]), QByteArray("0") + char(0x30 + 12) + char(0x30 + 34) + char(0x30));
        // The code "1a" becomes byte 0x1A, so lowercase hex is accepted. The two room numbers
        // follow in their byte form, and the unused rooms are filled with 0xFF.
        QCOMPARE(PayloadOf(sent[1]), QByteArray("000\x1A") + RoomNoToBytes("0101") + QByteArray("\x42\x62") +
                                         QByteArray(12, '\xFF'));
        // Row 1 is a new room row; row 0 kept its rooms, so no ground row is made up.
        QCOMPARE(PayloadOf(sent[2]).mid(1, 3), QByteArray("01\xD5"));
        // A made-up room row has all 16 room bytes set to 0xFF.
        QCOMPARE(PayloadOf(sent[2]).mid(4), QByteArray(16, '\xFF'));
        QCOMPARE(PayloadOf(sent.last()).mid(1, 2), lastPosition);
        QCOMPARE(progress.Max, progressMax);
        QCOMPARE(progress.Position, progressMax);
        // After a successful download the model holds the full table, not just the one entry it
        // started with.
        QCOMPARE(lift->MapListCount(), rows);
    }

    void parameterDownloadBuildsEveryFrameFirst_data() {
        QTest::addColumn<int>("f1Timer");
        QTest::addColumn<QString>("lastRoom");
        QTest::addColumn<QString>("lastIntStr");
        // Each data row breaks one thing only: a room number, an IntStr that is not hex, or a
        // timer of 300, which no digit byte 0x30 + n can carry.
        QTest::newRow("bad room number") << 2 << "12A4"
                                         << "D5";
        QTest::newRow("bad code") << 2 << ""
                                  << "XY";
        QTest::newRow("timer no digit byte") << 300 << ""
                                             << "D5";
    }
    void parameterDownloadBuildsEveryFrameFirst() {
        QFETCH(int, f1Timer);
        QFETCH(QString, lastRoom);
        QFETCH(QString, lastIntStr);
        TScriptedExecutor bus;
        bus.SetFallback(LiftDevice);
        TRecordingMessageUI ui;
        TDevice_DALIFT lift;
        lift.SetF1Timer(f1Timer);
        // The full table is built first, and only its last row (35) is spoiled. An empty bus then
        // proves the check happens before the first frame, not when that row's turn comes.
        lift.SetMapList(LiftMapRows(lift));
        lift.MapItem(35)->SetRoomNo1(lastRoom);
        lift.MapItem(35)->SetIntStr(lastIntStr);

        QVERIFY(!RunAction([&] { DownloadLiftParams(lift, bus, NullProgress()); }));

        QVERIFY(bus.SentFrames().isEmpty());
        QVERIFY(ui.LastText().startsWith(GetMsg(Msg::DownloadDeviceParamsFail)));
    }

    void paramsAreaRefusesATimerOutsideThePageRange() {
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TDevice_DALIFT2 lift;
        // Fn 0 is outside the page's range, so the area check alone must refuse it.
        lift.SetFnTimer(0); // the page takes 1..99
        const TDownloadArea* area =
            DeviceSequence(QStringLiteral("DA-LIFT_V2"))->Area(TDownloadAreaId::Params);
        QVERIFY(area);
        QVERIFY(!RunAction([&] { area->Check(lift); }));
        QCOMPARE(ui.LastText(), GetMsg(Msg::ParamOutOfRange).arg("FnTimer", "0", "1..99"));
        // The refusal comes before any bus traffic.
        QVERIFY(bus.SentFrames().isEmpty());
    }

    void refusedMapEntryEndsTheDownload() {
        TScriptedExecutor bus;
        int entries = 0;
        bus.SetFallback([&](const QByteArray& frame) {
            TScriptedExecutor::TStep step = LiftDevice(frame);
            // Only the third map entry is refused with "00"; the timer frame and the first two
            // entries are accepted.
            if (CodeOf(frame) == 0x62 && ++entries == 3)
                step.Frame = BuildFrame(0x62, "00");
            return step;
        });
        TRecordingMessageUI ui;
        TDevice_DALIFT lift;
        QVERIFY(!RunAction([&] { DownloadLiftParams(lift, bus, NullProgress()); }));
        // Two rows overwrote their places; the others keep what the device held.
        QCOMPARE(ui.Texts(), QStringList{GetMsg(Msg::DownloadDeviceParamsFail) + QLatin1Char('\n') +
                                         GetMsg(Msg::DeviceHoldsFrames).arg(2).arg(kDALIFTDims.Rows())});
        // The timer frame plus three map frames: the download stops at the refused entry and sends
        // nothing after it.
        QCOMPARE(bus.SentFrames().size(), 1 + 3);
    }

    void liftActionSendsThePositionWithinTheLift_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("ctrlAddr");
        QTest::addColumn<char>("index");
        // The control address is converted to an index within its lift: DA-LIFT row 13 = 1 * 9 + 4
        // gives index 4, and second-generation row 127 = 7 * 16 + 15 gives index 15.
        QTest::newRow("DA-LIFT row 13") << "DA-LIFT" << 13 << char(0x30 + 4);
        QTest::newRow("DA-LIFT_V2 row 127") << "DA-LIFT_V2" << 127 << char(0x30 + 15);
    }
    void liftActionSendsThePositionWithinTheLift() {
        QFETCH(QString, type);
        QFETCH(int, ctrlAddr);
        QFETCH(char, index);
        TScriptedExecutor bus;
        // The first action gets a success and the second a time-out, so one device serves both the
        // passing and the failing call.
        bus.QueueSuccess();
        bus.QueueTimeOut();
        TRecordingMessageUI ui;
        auto lift = NewLift(type);
        QVERIFY(RunAction([&] { LiftAction(*lift, ctrlAddr, bus); }));
        QCOMPARE(PayloadOf(bus.SentFrames().at(0)), QByteArray("0") + index);
        QVERIFY(!RunAction([&] { LiftAction(*lift, ctrlAddr, bus); }));
        QCOMPARE(ui.Texts(), QStringList{QStringLiteral("Fail")});
    }

    void traceStartSwitchesTheTraceCodeOnlyOnSuccess() {
        TScriptedExecutor bus;
        // The time-out fails the first start. The two successes then serve the second start and
        // the first stop, in that order.
        bus.QueueTimeOut();
        bus.QueueSuccess(2);
        TRecordingMessageUI ui;
        QVERIFY(!RunAction([&] { StartLiftTrace(bus); }));
        QCOMPARE(ui.Texts(), QStringList{QStringLiteral("Start trace failed,Please try again!")});
        // A failed start must leave the global trace code at its default.
        QCOMPARE(Bus::TraceCode(), Bus::kDefaultTraceCode);
        QVERIFY(RunAction([&] { StartLiftTrace(bus); }));
        QCOMPARE(Bus::TraceCode(), uint8_t(0x65));
        QVERIFY(RunAction([&] { StopLiftTrace(bus); }));
        // It stays the lift's once a trace has run.
        QCOMPARE(Bus::TraceCode(), uint8_t(0x65));
        // Frame 0 is the failed start, frame 1 the successful start and frame 2 the stop, which
        // must use code 0x66.
        QCOMPARE(CodeOf(bus.SentFrames().at(2)), uint8_t(0x66));
        bus.QueueTimeOut();
        QVERIFY(!RunAction([&] { StopLiftTrace(bus); }));
        QCOMPARE(ui.LastText(), QStringLiteral("Stop trace failed,Please try again!"));
    }
};

// Runs the test class without a GUI application, since the tests only drive the scripted bus and
// the recording message UI.
QTEST_GUILESS_MAIN(TstLiftOperations)
#include "tst_lift_operations.moc"
