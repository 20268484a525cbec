// The lift editors against a simulated interface on a pty, through the real communication
// thread: "Upload" and "Download Parameter" of both generations, the lift action, and a trace
// that collects the interface's reports.
#include "bus_fixture.h"
#include "i18n/messages.h"
#include "lift_test_util.h"
#include "protocol/cmd_manager.h"
#include "protocol/protocol_consts.h"
#include "recording_message_ui.h"
#include "sim/sim_common.h"
#include "sim/sim_lift.h"
#include "widgets/param_spin_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {
// Code of the host's acknowledgement frames. Commands leaves them out, and the trace test checks
// that none were sent during tracing.
constexpr uint8_t kHostAckCode = 0xB1;

// The commands the interface received, host acknowledgements left out; a frame the thread sent
// again (its acknowledgement was late on a loaded machine) counts once.
QList<TSimFrame> Commands(const TSimHost& sim) {
    QList<TSimFrame> out;
    for (const TSimFrame& f : sim.ReceivedFrames())
        if (f.Code() != kHostAckCode && (out.isEmpty() || out.last().Bytes != f.Bytes))
            out << f;
    return out;
}

// An editor of the type on a test host whose trace switch reaches the thread, and a simulated
// interface of the type on the bus.
struct TBench {
    // Bus is declared before Editor, so it is built first and destroyed after the editor; the
    // editor's teardown then still runs on a live thread.
    TBusFixture Bus;
    TLiftEditor Editor;

    // UseThread makes the real thread both the host's bus and the receiver of the trace switch.
    explicit TBench(const QString& type) : Bus(type), Editor(type) { Editor.Host.UseThread(Bus.Thread()); }
    // Starts the interface, waits until the thread sees it and the interface's acknowledgement
    // exchange is over, then clears what it received, so each test's command list starts empty. A
    // failure warns and returns false, which makes QVERIFY(b.Start()) fail.
    bool Start() {
        QString error;
        if (!Bus.Start(&error)) {
            qWarning("the simulated interface did not start: %s", qPrintable(error));
            return false;
        }
        if (!Bus.WaitForNewDevice()) {
            qWarning("the communication thread never saw the simulated interface");
            return false;
        }
        WaitUntil([&] { return !Bus.Sim().Device().AwaitingHostAck(); });
        Bus.Sim().ClearReceived();
        return true;
    }
    TSimDevice& Sim() { return Bus.Sim().Device(); }
    TLiftWorkFrame& Frame() { return *Editor.Frame; }
};
} // namespace

class TstLiftEditorsBus : public QObject {
    Q_OBJECT
private slots:
    void init() {
        ResetMessages();
        Bus::SetTraceCode(Bus::kDefaultTraceCode);
    }

    void uploadReadsTheWholeInterface_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("lifts");
        QTest::addColumn<int>("rowsPerLift");
        // 4 lifts × 9 rows give DA-LIFT's 36 positions, and 8 × 16 give DA-LIFT_V2's 128.
        QTest::newRow("DA-LIFT") << "DA-LIFT" << 4 << 9;
        QTest::newRow("DA-LIFT_V2") << "DA-LIFT_V2" << 8 << 16;
    }
    void uploadReadsTheWholeInterface() {
        QFETCH(QString, type);
        QFETCH(int, lifts);
        QFETCH(int, rowsPerLift);
        TBench b(type);
        QVERIFY(b.Start());
        TRecordingMessageUI ui;
        const int rows = lifts * rowsPerLift;
        b.Sim().EditState<TSimLiftState>([&](TSimLiftState& s) {
            s.F1Timer = 11;
            s.FnTimer = 22;
            s.F1nTimer = 33;
            s.LiftAddr = 1;
            // The ground row moves from position 0 to the last position. Its IntCode 0x3C shows in
            // the table as IntStr "3C".
            s.Map[0].Rooms.fill(QString());                     // no ground row at 0 ...
            s.Map[rows - 1].Rooms.fill(QStringLiteral("9999")); // ... but at the last position
            s.Map[rows - 1].IntCode = 0x3C;
            // Position rowsPerLift is the first row of lift 01, the interface's address, so the
            // action is offered there.
            s.Map[rowsPerLift].Rooms[0] = QStringLiteral("0101");
            s.Map[rowsPerLift].Rooms[1] = QStringLiteral("1203");
        });
        b.Sim().EditState<TSimCommonState>([](TSimCommonState& s) { s.ProjectName = "Harbour View"; });

        QTest::mouseClick(b.Frame().Btn_Upload(), Qt::LeftButton);

        QCOMPARE(ui.Texts(), QStringList{"Upload success!"});
        const QList<TSimFrame> cmds = Commands(b.Bus.Sim());
        // 0x61 and 0x68 come first, then one 0x63 per row, then 0x36 and one more command whose
        // code is not checked here.
        QCOMPARE(cmds.size(), 2 + rows + 2);
        QCOMPARE(cmds[0].Code(), uint8_t(0x61));
        QCOMPARE(cmds[1].Code(), uint8_t(0x68));
        for (int i = 0; i < rows; ++i) {
            QCOMPARE(cmds[2 + i].Code(), uint8_t(0x63));
            // The payload is "0" followed by '0' + lift and '0' + position in the lift. For
            // example, DA-LIFT row 10 gives lift 1 and position 1, so "011".
            QCOMPARE(cmds[2 + i].Payload(),
                     QByteArray("0") + char(0x30 + i / rowsPerLift) + char(0x30 + i % rowsPerLift));
        }
        QCOMPARE(cmds[2 + rows].Code(), uint8_t(0x36));
        QCOMPARE(b.Frame().Edit_F1Timer()->value(), 11);
        QCOMPARE(b.Frame().Edit_FnTimer()->value(), 22);
        QCOMPARE(b.Frame().Edit_F1nTimer()->value(), 33);
        QCOMPARE(b.Frame().Label_AddrNo()->text(), QStringLiteral("01"));
        QCOMPARE(b.Frame().Label_Model()->text().trimmed(), type);
        QCOMPARE(b.Frame().Edit_ProjectName()->text(), QStringLiteral("Harbour View"));
        TRecordTable& t = b.Frame().Query_MapTable();
        QCOMPARE(t.RecordCount(), rows);
        t.MoveTo(rowsPerLift);
        QCOMPARE(t.AsString("LIFTAddr"), QStringLiteral("01"));
        QCOMPARE(t.AsString("CtrlType"), QStringLiteral("Room"));
        QCOMPARE(t.AsString("RoomNo1"), QStringLiteral("0101"));
        QCOMPARE(t.AsString("RoomNo2"), QStringLiteral("1203"));
        QVERIFY(b.Frame().ActionOffered());
        t.MoveTo(rows - 1);
        QCOMPARE(t.AsString("CtrlType"), QStringLiteral("Ground"));
        QCOMPARE(t.AsString("IntStr"), QStringLiteral("3C"));
        QVERIFY(!b.Frame().ActionOffered());
        t.MoveTo(0);
        QCOMPARE(t.AsString("CtrlType"), QStringLiteral("Room"));
        // An upload leaves the editor marked changed.
        QVERIFY(b.Frame().DataChanged());
    }

    void parameterDownloadWritesTimersAndEveryRow_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("rows");
        QTest::newRow("DA-LIFT") << "DA-LIFT" << 36;
        QTest::newRow("DA-LIFT_V2") << "DA-LIFT_V2" << 128;
    }
    void parameterDownloadWritesTimersAndEveryRow() {
        QFETCH(QString, type);
        QFETCH(int, rows);
        TBench b(type);
        QVERIFY(b.Start());
        TRecordingMessageUI ui;
        b.Frame().Edit_F1Timer()->setValue(40);
        b.Frame().Edit_FnTimer()->setValue(41);
        b.Frame().Edit_F1nTimer()->setValue(42);
        TRecordTable& t = b.Frame().Query_MapTable();
        // Row 0 becomes Room before row 5 becomes Ground, as the one-ground rule requires. The
        // last row's rooms 3 and 7 are packed into rooms 1 and 2 on post.
        QVERIFY(RunAction([&] {
            t.MoveTo(0);
            t.Edit();
            t.SetFieldValue("CtrlType", "Room");
            t.Post();
            t.MoveTo(rows - 1);
            t.Edit();
            t.SetFieldValue("RoomNo3", "0101");
            t.SetFieldValue("RoomNo7", "1203");
            t.Post();
            t.MoveTo(5);
            t.Edit();
            t.SetFieldValue("CtrlType", "Ground");
            t.Post();
        }));

        QTest::mouseClick(b.Frame().Btn_ParameterDownload(), Qt::LeftButton);

        QCOMPARE(ui.Texts(), QStringList{"Download success!"});
        const QList<TSimFrame> cmds = Commands(b.Bus.Sim());
        // One 0x60 with the timers, then one command per row.
        QCOMPARE(cmds.size(), 1 + rows);
        QCOMPARE(cmds[0].Code(), uint8_t(0x60));
        const TSimLiftState s = b.Sim().State<TSimLiftState>();
        QCOMPARE(s.F1Timer, 40);
        QCOMPARE(s.FnTimer, 41);
        QCOMPARE(s.F1nTimer, 42);
        QCOMPARE(s.Map[0].Rooms[0], QString());
        // The ground row is written with "9999" in every room; rooms 1 and 8 are checked.
        QCOMPARE(s.Map[5].Rooms[0], QStringLiteral("9999"));
        QCOMPARE(s.Map[5].Rooms[7], QStringLiteral("9999"));
        QCOMPARE(s.Map[rows - 1].Rooms[0], QStringLiteral("0101"));
        QCOMPARE(s.Map[rows - 1].Rooms[1], QStringLiteral("1203"));
        // The last row keeps the default IntStr D5 and is written as the code 0xD5.
        QCOMPARE(s.Map[rows - 1].IntCode, uint8_t(0xD5));
        // The progress bar counts three steps more than the rows.
        QCOMPARE(b.Frame().ProgressBar()->maximum(), rows + 3);
    }

    void liftActionReachesTheInterface() {
        TBench b("DA-LIFT");
        QVERIFY(b.Start());
        TRecordingMessageUI ui;
        // Row 7 lies in lift 00 of DA-LIFT's 9 rows per lift, and the interface records position
        // 7.
        b.Frame().Query_MapTable().MoveTo(7);
        b.Frame().Btn_LIFEActionClick();
        QCOMPARE(ui.Texts(), QStringList{"Success"});
        QCOMPARE(b.Sim().State<TSimLiftState>().Actions, QList<int>{7});
    }

    void traceCollectsConsecutiveReports() {
        TBench b("DA-LIFT_V2");
        QVERIFY(b.Start());
        TRecordingMessageUI ui;
        b.Sim().EditState<TSimLiftState>([](TSimLiftState& s) {
            // Three reports, 60 ms apart, sent once with no repeat.
            s.TraceEvents = {QByteArray::fromHex("01AB"), QByteArray::fromHex("02"),
                             QByteArray::fromHex("0310FF")};
            s.TraceIntervalMs = 60;
            s.TraceRepeat = false;
        });
        TDALIFTTraceFrame& trace = *b.Frame().TraceFrame();
        QTest::mouseClick(trace.Btn_StartTrace(), Qt::LeftButton);
        QVERIFY(trace.Tracing());
        QVERIFY(b.Bus.Thread().Tracing());
        // Starting the trace set the bus trace code to 0x65. init resets it before each test, so
        // the change does not carry over to the next test.
        QCOMPARE(Bus::TraceCode(), uint8_t(0x65));

        TRecordTable& t = trace.Query_Trace();
        // The reports arrive through the thread, so the test waits up to 10 s for all three
        // records.
        QTRY_COMPARE_WITH_TIMEOUT(t.RecordCount(), 3, 10000);
        QTest::mouseClick(trace.Btn_StopTrace(), Qt::LeftButton);
        QCOMPARE(ui.Count(), 0);
        QVERIFY(!trace.Tracing());
        QVERIFY(!b.Bus.Thread().Tracing());
        QVERIFY(!b.Sim().State<TSimLiftState>().Tracing);
        const QStringList expected = {"01AB", "02", "0310FF"};
        for (int r = 0; r < 3; ++r) {
            // Records are numbered from 1, carry the report bytes as uppercase hex, and stamp a
            // time in hh:mm:ss.zzz.
            QCOMPARE(t.Value(r, t.FieldByName("No").Index()).toInt(), r + 1);
            QCOMPARE(t.Value(r, t.FieldByName("CmdData").Index()).toString(), expected[r]);
            QVERIFY(QTime::fromString(t.Value(r, t.FieldByName("Time").Index()).toString(), "hh:mm:ss.zzz")
                        .isValid());
        }
        QList<uint8_t> codes;
        for (const TSimFrame& f : Commands(b.Bus.Sim()))
            codes << f.Code();
        // Only the start (0x64) and stop (0x66) commands went out.
        QCOMPARE(codes, (QList<uint8_t>{0x64, 0x66}));
        // The interface's reports are never acknowledged.
        QCOMPARE(b.Sim().ReceivedFrames(kHostAckCode).size(), 0);
    }
};

QTEST_MAIN(TstLiftEditorsBus)
#include "tst_lift_editors_bus.moc"
