// The lift editors without a bus (a scripted one where a command goes out): the map table as a
// new project and a model show it, the row rules, the "Action" popup, the timer page, and the
// trace page's start, stop and page-change rules.
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "lift_test_util.h"
#include "protocol/cmd_manager.h"
#include "protocol/protocol_consts.h"
#include "recording_message_ui.h"
#include "scripted_executor.h"
#include "widgets/param_spin_box.h"
#include "widgets/record_table_model.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Field names of the eight room columns, in the order RowValues reads them, so that a row's rooms
// compare as one list.
const QStringList kRoomFields = {"RoomNo1", "RoomNo2", "RoomNo3", "RoomNo4",
                                 "RoomNo5", "RoomNo6", "RoomNo7", "RoomNo8"};

// CtrlType and the eight room numbers of the current row.
QStringList RowValues(const TRecordTable& t) {
    // CtrlType comes first and the rooms follow, so each expected list in the tests has nine
    // entries, for example {"Ground", "", "", "", "", "", "", "", ""}.
    QStringList out{t.AsString("CtrlType")};
    for (const QString& f : kRoomFields)
        out << t.AsString(f);
    return out;
}

// Byte 1 of a frame the scripted bus recorded is read as its command code; the tests compare these
// codes, such as 0x64 and 0x66, to see which commands went out and in what order. The frame must
// hold at least two bytes.
uint8_t CodeOf(const QByteArray& frame) {
    return static_cast<uint8_t>(frame.at(1));
}
} // namespace

class TstLiftEditor : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any test function, so the commands are registered before the first editor
    // is made; init runs before each test function and resets the messages per test.
    void initTestCase() { RegisterAllCommands(); }
    void init() { ResetMessages(); }

    void newProjectShowsOneRowPerPosition_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("lastLift");
        QTest::addColumn<QString>("lastIndex");
        // DA-LIFT has 36 positions, the last on lift "03" with index "35"; DA-LIFT_V2 has 128, the
        // last on lift "07" with index "127". The width of lastIndex also sets how many zeros row
        // 0's CtrlAddr has.
        QTest::newRow("DA-LIFT") << "DA-LIFT" << 36 << "03"
                                 << "35";
        QTest::newRow("DA-LIFT_V2") << "DA-LIFT_V2" << 128 << "07"
                                    << "127";
    }
    void newProjectShowsOneRowPerPosition() {
        QFETCH(QString, type);
        QFETCH(int, rows);
        QFETCH(QString, lastLift);
        QFETCH(QString, lastIndex);
        TLiftEditor e(type);
        QVERIFY(e.Frame);
        TRecordTable& t = e.Frame->Query_MapTable();
        QCOMPARE(t.RecordCount(), rows);
        QCOMPARE(t.RecNo(), 0);
        QCOMPARE(t.AsString("LIFTAddr"), QStringLiteral("00"));
        // Row 0's index is zero padded to the width of the last index: "00" for DA-LIFT and "000"
        // for DA-LIFT_V2.
        QCOMPARE(t.AsString("CtrlAddr"), QString(lastIndex.size(), QLatin1Char('0')));
        QCOMPARE(t.AsString("CtrlType"), QStringLiteral("Ground"));
        // Every row after the first is a Room row with IntStr D5; only row 0 starts as Ground.
        for (int r = 1; r < rows; ++r) {
            QCOMPARE(t.Value(r, t.FieldByName("CtrlType").Index()).toString(), QStringLiteral("Room"));
            QCOMPARE(t.Value(r, t.FieldByName("IntStr").Index()).toString(), QStringLiteral("D5"));
        }
        t.Last();
        QCOMPARE(t.AsString("LIFTAddr"), lastLift);
        QCOMPARE(t.AsString("CtrlAddr"), lastIndex);
        const QStringList headers = [&] {
            QStringList h;
            for (int c = 0; c < e.Frame->MapModel()->columnCount(); ++c)
                h << e.Frame->MapModel()->headerData(c, Qt::Horizontal).toString();
            return h;
        }();
        QCOMPARE(headers,
                 (QStringList{"LIFT Addr", "Index", "IntStr", "Type", "Room No.1", "Room No.2", "Room No.3",
                              "Room No.4", "Room No.5", "Room No.6", "Room No.7", "Room No.8"}));
        // Tab 2 of the work page is the trace page.
        QCOMPARE(e.Frame->WorkPage()->tabText(2), QStringLiteral("Trace"));
        QCOMPARE(e.Frame->Label_AddrNo()->text(), QStringLiteral("Unknown"));
        QVERIFY(e.Frame->Label_AccessControl()->isHidden());
        QVERIFY(e.Frame->Label_WorkVoltage()->isHidden());
        QVERIFY(e.Frame->GroupBox_RegionInfo()->isHidden());
        // The filter follows the type: .dal files for DA-LIFT and .da2 files for any other type in
        // the data.
        QCOMPARE(e.Frame->SaveDialogFilter(), type == "DA-LIFT"
                                                  ? QStringLiteral("DA-LIFE V1 Project File(*.dal)")
                                                  : QStringLiteral("DA-LIFE V2 Project File(*.da2)"));
    }

    // A model holding only two entries is shown in the full 36-row table. The entry whose RoomNo1
    // is "9999" shows as Ground with its rooms empty, and the rows past the model's entries take
    // the defaults Room and D5.
    void modelWithFewerEntriesAndAGroundEntry() {
        TLiftEditor e("DA-LIFT");
        TDevice_LiftBase& lift = e.Frame->Lift();
        TDALIFTItem room;
        room.SetIntStr("1A");
        room.SetRoomNo1("0101");
        room.SetRoomNo5("0505");
        TDALIFTItem ground;
        ground.SetIntStr("2B");
        ground.SetRoomNo1("9999");
        ground.SetRoomNo2("0202");
        lift.AddMapItem(room);
        lift.AddMapItem(ground);
        e.Frame->LoadMapTable();
        TRecordTable& t = e.Frame->Query_MapTable();
        t.MoveTo(0);
        // Rooms are shown as the model holds them, gaps included.
        QCOMPARE(RowValues(t), (QStringList{"Room", "0101", "", "", "", "0505", "", "", ""}));
        t.MoveTo(1);
        QCOMPARE(RowValues(t), (QStringList{"Ground", "", "", "", "", "", "", "", ""}));
        QCOMPARE(t.AsString("IntStr"), QStringLiteral("2B"));
        t.MoveTo(2);
        QCOMPARE(RowValues(t), (QStringList{"Room", "", "", "", "", "", "", "", ""}));
        QCOMPARE(t.AsString("IntStr"), QStringLiteral("D5"));

        // Saving writes the table back to the model, which then holds 36 entries, one per row.
        e.Frame->SaveMapTable();
        QCOMPARE(lift.MapListCount(), 36);
        // The ground row was loaded with "0202" in RoomNo2 but is saved with "9999" there, so a
        // saved ground row does not keep the rooms the model held.
        QCOMPARE(lift.MapItem(1)->RoomNo2(), QStringLiteral("9999"));
        QCOMPARE(lift.MapItem(0)->RoomNo5(), QStringLiteral("0505"));
        // The last entry is on lift 3 with index 35. With DA-LIFT's 9 rows per lift, 35 / 9 gives
        // lift 3, and the index goes on counting across lifts rather than starting again at each
        // lift.
        QCOMPARE(lift.MapItem(35)->LiftAddr(), 3);
        QCOMPARE(lift.MapItem(35)->AddrIndex(), 35);
    }

    void projectFileRoundTripShowsTheSavedMap_data() {
        QTest::addColumn<QString>("type");
        QTest::newRow("DA-LIFT") << "DA-LIFT";
        QTest::newRow("DA-LIFT_V2") << "DA-LIFT_V2";
    }
    void projectFileRoundTripShowsTheSavedMap() {
        QFETCH(QString, type);
        QTemporaryDir dir;
        TRecordingMessageUI ui;
        // The extension matches the type's save filter: .dal for DA-LIFT and .da2 for DA-LIFT_V2.
        const QString file = dir.filePath("map") + (type == "DA-LIFT" ? ".dal" : ".da2");
        {
            // The first editor lives in its own scope and is destroyed before a second editor
            // opens the saved file.
            TLiftEditor e(type);
            TRecordTable& t = e.Frame->Query_MapTable();
            QVERIFY(RunAction([&] {
                t.MoveTo(2);
                t.Edit();
                t.SetFieldValue("RoomNo1", "0303");
                t.Post();
                // The device file is set before Save, so the save goes to the temporary file that
                // the second editor then opens.
                e.Frame->Lift().SetDeviceFile(file);
                e.Frame->Save();
            }));
        }
        TLiftEditor e(type);
        QVERIFY(RunAction([&] { e.Frame->OpenFile(file); }));
        TRecordTable& t = e.Frame->Query_MapTable();
        const int typeField = t.FieldByName("CtrlType").Index();
        // After reopening, row 0 is still the only Ground row, and the edit made on row 2 came
        // back.
        for (int r = 0; r < t.RecordCount(); ++r)
            QCOMPARE(t.Value(r, typeField).toString(), QString(r == 0 ? "Ground" : "Room"));
        QCOMPARE(t.Value(2, t.FieldByName("RoomNo1").Index()).toString(), QStringLiteral("0303"));
        // A freshly opened file is not marked changed. ui was made before both editors, so the
        // count covers the save and the open together.
        QVERIFY(!e.Frame->DataChanged());
        QCOMPARE(ui.Count(), 0);
    }

    // One edit of a row through the table, as the grid makes it: each "Field=Value" is set,
    // then the row is posted; the first refusal ends the edit.
    void rowRules_data() {
        // row is the row moved to before the edit. error is the one message expected, or empty
        // when the edit is accepted.
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("after"); // CtrlType and eight rooms once the edit ended

        // The rooms set in RoomNo2 and RoomNo5 are packed to the front on post, keeping their
        // order: 0101 goes into Room No.1 and 0202 into Room No.2.
        QTest::newRow("rooms 2 and 5 move to the front")
            << 3 << QStringList{"RoomNo2=0101", "RoomNo5=0202"} << ""
            << QStringList{"Room", "0101", "0202", "", "", "", "", "", ""};
        // Clearing a room again with an empty value is accepted, and the row ends with no rooms.
        QTest::newRow("empty room number accepted") << 3 << QStringList{"RoomNo1=0101", "RoomNo1="} << ""
                                                    << QStringList{"Room", "", "", "", "", "", "", "", ""};
        // This and the next two rows refuse a room number with a letter, one with three digits and
        // one with five digits. Each refusal leaves the row's rooms empty.
        QTest::newRow("12A4 refused") << 3 << QStringList{"RoomNo1=12A4"} << "Invalid RoomNo."
                                      << QStringList{"Room", "", "", "", "", "", "", "", ""};
        QTest::newRow("123 refused") << 3 << QStringList{"RoomNo1=123"} << "Invalid RoomNo."
                                     << QStringList{"Room", "", "", "", "", "", "", "", ""};
        QTest::newRow("12345 refused") << 3 << QStringList{"RoomNo1=12345"} << "Invalid RoomNo."
                                       << QStringList{"Room", "", "", "", "", "", "", "", ""};
        // Row 0 is already Ground, so a second ground row is refused. The room set before the
        // refused type still shows in the row afterwards.
        QTest::newRow("second ground row refused") << 4 << QStringList{"RoomNo1=0101", "CtrlType=Ground"}
                                                   << "There is only one row can set ground type!"
                                                   << QStringList{"Room", "0101", "", "", "", "", "", "", ""};
        // Setting Ground again on the row that already is the ground row is accepted: the
        // one-ground rule does not count that row against itself.
        QTest::newRow("the ground row again") << 0 << QStringList{"CtrlType=Ground"} << ""
                                              << QStringList{"Ground", "", "", "", "", "", "", "", ""};
    }
    void rowRules() {
        QFETCH(int, row);
        QFETCH(QStringList, edits);
        QFETCH(QString, error);
        QFETCH(QStringList, after);
        TLiftEditor e("DA-LIFT");
        TRecordingMessageUI ui;
        TRecordTable& t = e.Frame->Query_MapTable();
        t.MoveTo(row);
        const bool done = RunAction([&] {
            t.Edit();
            for (const QString& edit : edits) {
                // The text is split at the first '=', so "RoomNo1=" sets an empty value.
                const qsizetype eq = edit.indexOf(QLatin1Char('='));
                t.SetFieldValue(edit.left(eq), edit.mid(eq + 1));
            }
            t.Post();
        });
        // The edit completes exactly when no error is expected, and a refusal shows exactly its
        // one message.
        QCOMPARE(done, error.isEmpty());
        QCOMPARE(ui.Texts(), error.isEmpty() ? QStringList() : QStringList{error});
        QCOMPARE(RowValues(t), after);
    }

    void groundRowCellsAreNotEditableAndAGroundPostClearsRooms() {
        TLiftEditor e("DA-LIFT");
        TRecordingMessageUI ui;
        TRecordTable& t = e.Frame->Query_MapTable();
        TRecordTableModel* model = e.Frame->MapModel();
        const int room1 = model->ColumnOfField("RoomNo1");
        // The ground row's room cells are not editable through the model. IntStr is not editable
        // even on a room row.
        QVERIFY(!(model->flags(model->index(0, room1)) & Qt::ItemIsEditable));
        QVERIFY(model->flags(model->index(1, room1)) & Qt::ItemIsEditable);
        QVERIFY(!(model->flags(model->index(1, model->ColumnOfField("IntStr"))) & Qt::ItemIsEditable));

        // Row 0 becomes a room row, so row 6 may become the ground row: its rooms go.
        QVERIFY(model->setData(model->index(0, model->ColumnOfField("CtrlType")), "Room"));
        QVERIFY(model->setData(model->index(6, room1), "0606"));
        // Posting Ground on row 6 clears the 0606 set just before, with no message.
        QVERIFY(model->setData(model->index(6, model->ColumnOfField("CtrlType")), "Ground"));
        QCOMPARE(ui.Count(), 0);
        t.MoveTo(6);
        QCOMPARE(RowValues(t), (QStringList{"Ground", "", "", "", "", "", "", "", ""}));
        e.Frame->SaveMapTable();
        // On save, the ground row's rooms are stored as "9999", and the former ground row 0 is
        // stored with an empty RoomNo1.
        QCOMPARE(e.Frame->Lift().MapItem(6)->RoomNo8(), QStringLiteral("9999"));
        QCOMPARE(e.Frame->Lift().MapItem(0)->RoomNo1(), QString());
        QVERIFY(e.Frame->DataChanged());
    }

    // DA-LIFT_V2 has 16 rows per lift. With lift address 0, rows 0 to 15 belong to the connected
    // lift and row 16 is the first row of lift 01. Only one success is queued, so only one command
    // may reach the bus.
    void actionOnlyOnRowsOfTheConnectedLift() {
        TLiftEditor e("DA-LIFT_V2");
        TScriptedExecutor bus;
        e.Host.BusInUse = &bus;
        bus.QueueSuccess();
        TRecordingMessageUI ui;
        TRecordTable& t = e.Frame->Query_MapTable();
        // Lift address still 0: the rows of lift 00 offer it.
        t.MoveTo(15);
        QVERIFY(e.Frame->ActionOffered());
        // The grid's context menu follows the same rule as the action.
        QCOMPARE(e.Frame->MapGridView()->contextMenuPolicy(), Qt::CustomContextMenu);
        t.MoveTo(16);
        QVERIFY(!e.Frame->ActionOffered());
        QCOMPARE(e.Frame->MapGridView()->contextMenuPolicy(), Qt::NoContextMenu);
        // Clicking the action on a row of another lift sends nothing and shows no message; the
        // message list checked later holds only the later two messages.
        e.Frame->Btn_LIFEActionClick();
        QVERIFY(bus.SentFrames().isEmpty());

        e.Frame->Lift().SetLIFTAddr(1);
        // With lift address 1, row 20 belongs to the connected lift, since rows 16 to 31 are lift
        // 01.
        t.MoveTo(20);
        QVERIFY(e.Frame->ActionOffered());
        e.Host.Linked = false;
        e.Frame->Btn_LIFEActionClick();
        // Without a link the click shows a message and sends nothing, so the queued success is
        // still left for the next click.
        QVERIFY(bus.SentFrames().isEmpty());
        QCOMPARE(ui.Texts(), QStringList{"The device not connected"});
        e.Host.Linked = true;
        e.Frame->Btn_LIFEActionClick();
        QCOMPARE(bus.SentFrames().size(), 1);
        // Bytes 4 and 5 of the frame carry "0" and '0' + 4. The 4 is row 20's position within its
        // lift (20 − 16), not the row number.
        QCOMPARE(bus.SentFrames()[0].mid(4, 2), QByteArray("0") + char(0x30 + 4));
        QCOMPARE(ui.Texts(), (QStringList{"The device not connected", "Success"}));
    }

    void timerPageShowsAndRestores() {
        TLiftEditor e("DA-LIFT");
        TRecordingMessageUI ui;
        // A new project starts with the timers at 2, 2 and 0, and "Reset" brings back these values
        // after the edits below.
        QCOMPARE(e.Frame->Edit_F1Timer()->value(), 2);
        QCOMPARE(e.Frame->Edit_FnTimer()->value(), 2);
        QCOMPARE(e.Frame->Edit_F1nTimer()->value(), 0);
        e.Frame->Edit_F1Timer()->setValue(17);
        e.Frame->Edit_F1nTimer()->setValue(99);
        e.Frame->Btn_ResetParamsClick();
        QCOMPARE(e.Frame->Edit_F1Timer()->value(), 2);
        QCOMPARE(e.Frame->Edit_F1nTimer()->value(), 0);
        // A value typed outside the range is refused on reading, naming the field.
        e.Frame->Edit_FnTimer()->findChild<QLineEdit*>()->setText("0");
        e.Host.Linked = true;
        TScriptedExecutor bus;
        e.Host.BusInUse = &bus;
        e.Frame->Btn_ParameterDownloadClick();
        QCOMPARE(ui.Texts(), QStringList{GetMsg(Msg::ParamNotWholeNumber).arg("Fn Timer").arg(1).arg(99)});
        QVERIFY(bus.SentFrames().isEmpty());
        // Without a link the button says so at once and sends nothing.
        ui.Clear();
        // The invalid text is still in place, yet only the link message appears, so the link is
        // checked before the fields are read.
        e.Host.Linked = false;
        e.Frame->Btn_ParameterDownloadClick();
        QCOMPARE(ui.Texts(), QStringList{"The device not connected"});
        QVERIFY(bus.SentFrames().isEmpty());
    }

    // A trace start without a link shows the message, sends nothing, leaves Start enabled and does
    // not switch tracing on at the host.
    void traceStartNeedsTheLink() {
        TLiftEditor e("DA-LIFT");
        TScriptedExecutor bus;
        e.Host.BusInUse = &bus;
        TRecordingMessageUI ui;
        e.Host.Linked = false;
        e.Frame->TraceFrame()->Btn_StartTraceClick();
        QVERIFY(bus.SentFrames().isEmpty());
        QCOMPARE(ui.Texts(), QStringList{"The device not connected"});
        QVERIFY(e.Frame->TraceFrame()->Btn_StartTrace()->isEnabled());
        QVERIFY(!e.Host.Tracing);
    }

    void leavingTheTracePageStopsTheTraceOrStays() {
        TLiftEditor e("DA-LIFT");
        TScriptedExecutor bus;
        e.Host.BusInUse = &bus;
        TRecordingMessageUI ui;
        TDALIFTTraceFrame& trace = *e.Frame->TraceFrame();
        const int tracePage = e.Frame->WorkPage()->indexOf(e.Frame->Page_Trace());
        e.Frame->WorkPage()->setCurrentIndex(tracePage);
        bus.QueueSuccess();
        // The queued success answers the start command (0x64). The host is then tracing with a
        // sink for the reports.
        trace.Btn_StartTraceClick();
        QVERIFY(trace.Tracing());
        QVERIFY(e.Host.Tracing);
        QVERIFY(e.Host.Sink);
        QVERIFY(trace.Btn_StopTrace()->isEnabled());

        // The stop fails: the trace runs on and the page stays.
        bus.QueueTimeOut();
        e.Frame->WorkPage()->setCurrentIndex(1);
        QCOMPARE(ui.Texts(), QStringList{"Stop trace failed,Please try again!"});
        // The failed stop puts the page back to the trace tab, and tracing goes on at both the
        // frame and the host.
        QCOMPARE(e.Frame->WorkPage()->currentIndex(), tracePage);
        QVERIFY(trace.Tracing());
        QVERIFY(e.Host.Sink);
        QVERIFY(e.Host.Tracing);

        bus.QueueSuccess();
        e.Frame->WorkPage()->setCurrentIndex(1);
        QCOMPARE(e.Frame->WorkPage()->currentIndex(), 1);
        QVERIFY(!trace.Tracing());
        QVERIFY(!e.Host.Tracing);
        // The successful stop switches tracing off at the host, which clears the sink.
        QVERIFY(!e.Host.Sink);
        QList<uint8_t> codes;
        for (const QByteArray& f : bus.SentFrames())
            codes << CodeOf(f);
        // Start, then the failed stop and the successful stop: 0x64, 0x66, 0x66.
        QCOMPARE(codes, (QList<uint8_t>{0x64, 0x66, 0x66}));
    }

    void stopWithoutTheLinkEndsTheTraceLocally() {
        // The bus and ui are made outside the editor's scope, so they outlive it and can be
        // checked after it is destroyed.
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        {
            TLiftEditor e("DA-LIFT_V2");
            e.Host.BusInUse = &bus;
            bus.QueueSuccess();
            e.Frame->TraceFrame()->Btn_StartTraceClick();
            QVERIFY(e.Frame->TraceFrame()->Tracing());
            e.Host.Linked = false;
            e.Frame->TraceFrame()->Btn_StopTraceClick();
            QVERIFY(!e.Frame->TraceFrame()->Tracing());
            QVERIFY(!e.Host.Tracing);
            // A stop without a link sends nothing and ends the trace in the editor alone, so only
            // the start frame was sent.
            QCOMPARE(bus.SentFrames().size(), 1);
            // Started again and closed with the link up: the editor stops it on its way out.
            e.Host.Linked = true;
            // Two successes are queued: one for this start and one for the stop the editor sends
            // when it is destroyed at the end of the scope.
            bus.QueueSuccess(2);
            e.Frame->TraceFrame()->Btn_StartTraceClick();
        }
        // Three frames in all, the last a stop (0x66), and no message shown during the whole test.
        QCOMPARE(bus.SentFrames().size(), 3);
        QCOMPARE(CodeOf(bus.SentFrames().last()), uint8_t(0x66));
        QCOMPARE(ui.Count(), 0);
    }
};

QTEST_MAIN(TstLiftEditor)
#include "tst_lift_editor.moc"
