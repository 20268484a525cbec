// The switch editor on a scripted bus: its pages, lists and captions, "Restore To Default" and
// "Download Parameter", the room and guard-lodge rules on the pages, the IP table page, and the
// project file through the editor.
#include "devices/switch_device.h"
#include "editors/door/door_test_util.h"
#include "editors/fd_mapping/fd_mapping_frame.h"
#include "editors/lift_switch/ip_table_frame.h"
#include "editors/lift_switch/switch_editor.h"
#include "framework/user_action.h"
#include "i18n/messages.h"
#include "protocol/cmd_manager.h"
#include "protocol/encodings.h"
#include "recording_message_ui.h"
#include "scripted_executor.h"
#include "transport/frame_codec.h"
#include "widgets/param_spin_box.h"
#include "widgets/record_table_model.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QWindow>

namespace {
// Checks the switch editor for "QV-KLA" without a real device: a TScriptedExecutor stands in for
// the bus, answering with the replies queued for each command code and recording the frames sent.
// TSwitchEditor wraps the door editor harness and reaches the parameter frame, the IP table frame
// and single IP cells. Each test builds a fresh editor under a TRecordingMessageUI, then compares
// the message texts and sent frames against expected values. The data-driven tests feed page
// values that fail one rule each and expect that rule's message with nothing sent. The file tests
// round-trip a project through Save and OpenFile.
QStringList TabCaptions(const QTabWidget* tabs) {
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i)
        out << tabs->tabText(i);
    return out;
}

// The caption label beside a control.
QString CaptionOf(QWidget* control) {
    // Searches every label in the control's window for one whose buddy is the control; the first
    // match wins, and a control with no such label gives an empty string.
    for (QLabel* label : control->window()->findChildren<QLabel*>())
        if (label->buddy() == control)
            return label->text();
    return QString();
}

// The text expected when an IP cell rejects what was entered, both through setData and through
// keys typed at the window.
const QString kInvalidIpCell = QStringLiteral(
    "Invalid IP address\nAn IP number is a whole number from 0 to 246; an empty cell (or 255) means the "
    "address has none.");

// Built on the "QV-KLA" type, so Frame is the KLA work frame and the accessors below return its
// parameter and IP table frames.
struct TSwitchEditor : TDoorEditor<TKLAWorkFrame> {
    TSwitchEditor() : TDoorEditor<TKLAWorkFrame>(QStringLiteral("QV-KLA")) {}
    TKLAParamFrame& P() { return *Frame->ParamFrame(); }
    TKLAIPTableFrame& IP() { return *Frame->IPTableFrame(); }
    // The IP cell of an address.
    QModelIndex IPCell(int address) {
        // Addresses start at 1 and rows at 0, so address 4 is row 3 and address 246 is row 245;
        // the IP column is found by field name rather than position.
        TRecordTableModel* model = IP().MappingModel();
        return model->index(address - 1, model->ColumnOfField(QStringLiteral("IP")));
    }
};

// Each GL IP combo lists 247 to 254 and then "None".
const QStringList kGLIPItems = {"247", "248", "249", "250", "251", "252", "253", "254", "None"};
} // namespace

class TstSwitchEditor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterAllCommands(); }
    // Messages are reset before every test so that text from one test cannot carry into the next.
    void init() { ResetMessages(); }

    void pagesCaptionsAndListsOfANewProject() {
        TRecordingMessageUI ui;
        TSwitchEditor e;
        QVERIFY(e.Frame);
        TKLAWorkFrame& f = *e.Frame;
        QCOMPARE(TabCaptions(f.WorkPage()),
                 QStringList({"Information", "Parameter", "Monitor Mapping", "IP Mapping"}));
        QCOMPARE(TabCaptions(e.P().ParamPageCtrl()),
                 QStringList({"General Parameter", "Advanced", "Call Priority", "GL IP Mapping"}));
        QCOMPARE(f.SaveDialogFilter(), QStringLiteral("KLA Project File(*.kla)"));
        QVERIFY(f.GroupBox_RegionInfo()->isHidden());
        QVERIFY(f.Label_WorkVoltage()->isHidden());
        QVERIFY(f.Label_AccessControl()->isHidden());

        TKLAParamFrame& p = e.P();
        QCOMPARE(ComboItems(p.CB_RingNum()),
                 QStringList({"Ring Once", "Ring Twice", "Ring Thrice", "Cycle Ring"}));
        QCOMPARE(p.CB_RingNum()->currentText(), QStringLiteral("Cycle Ring"));
        QCOMPARE(ComboItems(p.CB_AddressExtend()), QStringList({"By Floor", "By EEPROM Table"}));
        QCOMPARE(ComboItems(p.CB_UseIPTable()), QStringList({"Enable", "Disable"}));
        QCOMPARE(p.CB_UseIPTable()->currentText(), QStringLiteral("Disable"));
        QCOMPARE(p.Edit_MonTime()->value(), 30);
        QCOMPARE(p.Edit_TalkTime()->value(), 90);
        QCOMPARE(p.Edit_IP_PW_Timer()->value(), 5);
        QCOMPARE(p.Edit_StartRoom()->text(), QStringLiteral("0101"));
        QCOMPARE(p.Edit_EndRoom()->text(), QStringLiteral("0801"));
        QCOMPARE(CaptionOf(p.Edit_StartRoom()), QStringLiteral("Room Range"));
        QCOMPARE(CaptionOf(p.Edit_EndRoom()), QStringLiteral("-"));
        QCOMPARE(CaptionOf(p.Edit_MonTime()), QStringLiteral("Monitor Timing "));
        QCOMPARE(CaptionOf(p.Edit_IP_PW_Timer()), QStringLiteral("IP-PW Timing"));
        // The caption of each priority combo is its object name without the leading "CB_", e.g.
        // "GL_QV" for "CB_GL_QV"; shown holds the default of each combo in the same order.
        const QStringList priorities = {"CB_GL_QV", "CB_GL_Dor", "CB_DM_QV", "CB_Dor_QV", "CB_Dor_GL",
                                        "CB_QV_GL", "CB_GL_MN",  "CB_OU_IP", "CB_IN_IP"};
        const QStringList shown = {"4", "2", "3", "3", "2", "1", "1", "1", "1"};
        for (int i = 0; i < priorities.size(); ++i) {
            QComboBox* combo = p.Combo(priorities[i].toLatin1().constData());
            QCOMPARE(ComboItems(combo), QStringList({"0", "1", "2", "3", "4"}));
            QCOMPARE(combo->currentText(), shown[i]);
            QCOMPARE(CaptionOf(combo), priorities[i].mid(3));
        }
        // Only GL1 has an address by default (254); the other seven show None.
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(ComboItems(p.CB_GLIP(i)), kGLIPItems);
            QCOMPARE(CaptionOf(p.CB_GLIP(i)), QStringLiteral("GL%1  IP Address").arg(i + 1));
            QCOMPARE(p.CB_GLIP(i)->currentText(), i == 0 ? QStringLiteral("254") : QStringLiteral("None"));
        }
        QCOMPARE(ui.Count(), 0);
    }

    void restoreToDefaultThenDownloadSendsTheDefaults() {
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TSwitchEditor e;
        // The editor sends through the scripted executor, which answers each command from the
        // replies queued for its code.
        e.Host.BusInUse = &bus;
        TKLAParamFrame& p = e.P();
        // Each of these differs from the default, so the reset is proven to restore every one of
        // these kinds of control.
        p.CB_RingNum()->setCurrentIndex(0);
        p.Edit_MonTime()->setValue(100);
        p.Edit_StartRoom()->setText(QStringLiteral("0202"));
        p.CB_UseIPTable()->setCurrentIndex(0);
        p.Combo("CB_GL_QV")->setCurrentIndex(0);
        p.CB_GLIP(1)->setCurrentIndex(0);
        p.CB_AddressExtend()->setCurrentIndex(1);

        QTest::mouseClick(p.Btn_ResetParams(), Qt::LeftButton);
        QCOMPARE(p.CB_RingNum()->currentText(), QStringLiteral("Cycle Ring"));
        QCOMPARE(p.Edit_MonTime()->value(), 30);
        QCOMPARE(p.Edit_StartRoom()->text(), QStringLiteral("0101"));
        QCOMPARE(p.CB_UseIPTable()->currentText(), QStringLiteral("Disable"));
        QCOMPARE(p.Combo("CB_GL_QV")->currentText(), QStringLiteral("4"));
        QCOMPARE(p.CB_GLIP(1)->currentText(), QStringLiteral("None"));
        QCOMPARE(p.CB_AddressExtend()->currentText(), QStringLiteral("By Floor"));

        // One reply is queued for each of the two commands the parameter download sends; the test
        // expects exactly two frames.
        bus.QueueReply(0x70, "01");
        bus.QueueReply(0x72, "01");
        QTest::mouseClick(p.Btn_ParameterDownload(), Qt::LeftButton);
        QCOMPARE(ui.Texts(), QStringList{"Download success!"});
        QCOMPARE(bus.SentFrames().size(), 2);
        // The first frame holds the literal "0", three two-digit BCD fields with the values 30, 30
        // and 90, and "24".
        QCOMPARE(FramePayload(bus.SentFrames().at(0)),
                 QByteArray("0") + IntToBcd(30, 2) + IntToBcd(30, 2) + IntToBcd(90, 2) + "24");
        // The digits contain the default room range 0101 to 0801 and the nine priority defaults in
        // list order (423321111); the eight bytes after them match the eight GL IP combos, 0xFE
        // being GL1's 254.
        QCOMPARE(FramePayload(bus.SentFrames().at(1)),
                 QByteArray("000101080105423321111") + QByteArray::fromHex("FEFFFFFFFFFFFFFF"));
    }

    // Each row breaks one rule of the pages, while the other columns stay valid so that only that
    // rule's message can appear.
    void thePagesAreJudgedBeforeAnythingIsSent_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("glips");
        QTest::addColumn<QString>("message");
        const QStringList one = {"254", "None", "None", "None", "None", "None", "None", "None"};
        QTest::newRow("GL1 None") << "0101"
                                  << "0801" << QStringList{"None", "None", "None", "None",
                                                           "None", "None", "None", "None"}
                                  << "Invalid GL1 IP address";
        QTest::newRow("gap at GL2") << "0101"
                                    << "0801" << QStringList{"247",  "None", "248",  "None",
                                                             "None", "None", "None", "None"}
                                    << "Invalid GL2 IP address";
        QTest::newRow("start room 101") << "101"
                                        << "0801" << one << "Invalid Start Room No.";
        QTest::newRow("end below start") << "0901"
                                         << "0801" << one << "Invalid End Room No.";
        // The start, end and GL IP values are valid here; the 700 is typed into the monitor time
        // field by the test itself.
        QTest::newRow("monitor time typed 700")
            << "0101"
            << "0801" << one << "Monitor Timing must be a whole number from 6 to 600";
    }
    void thePagesAreJudgedBeforeAnythingIsSent() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QStringList, glips);
        QFETCH(QString, message);
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TSwitchEditor e;
        e.Host.BusInUse = &bus;
        TKLAParamFrame& p = e.P();
        p.Edit_StartRoom()->setText(start);
        p.Edit_EndRoom()->setText(end);
        for (int i = 0; i < 8; ++i)
            p.CB_GLIP(i)->setCurrentText(glips[i]);
        // The text goes into the spin box's own line edit rather than through setValue, so the 700
        // reaches the check as a person would leave it typed.
        if (message.startsWith(QLatin1String("Monitor")))
            p.Edit_MonTime()->findChild<QLineEdit*>()->setText(QStringLiteral("700"));

        QTest::mouseClick(p.Btn_ParameterDownload(), Qt::LeftButton);
        QCOMPARE(ui.Texts(), QStringList{message});
        // A refused page sends nothing, and the model keeps its defaults because the pages are
        // written to it only after they pass.
        QVERIFY(bus.SentFrames().isEmpty());
        // The advanced pages reach the model only when they pass.
        QCOMPARE(e.Frame->KLA().StartRoom(), QStringLiteral("0101"));
        QCOMPARE(e.Frame->KLA().GLIP(0), 254);
    }

    void theIPTableShowsEveryAddress() {
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TSwitchEditor e;
        e.Host.BusInUse = &bus;
        TKLAIPTableFrame& ip = e.IP();
        TRecordTableModel* model = ip.MappingModel();
        // There is one row per address 1 to 246, and by default each address's IP number equals
        // the address, e.g. address 246 holds 246.
        QCOMPARE(model->rowCount(), 246);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("DorAddr"));
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("IP"));
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("001"));
        QCOMPARE(model->index(245, 0).data().toString(), QStringLiteral("246"));
        QCOMPARE(e.IPCell(246).data().toInt(), 246);
        // The address column is read-only; only the IP column can be edited.
        QVERIFY(!(model->index(3, 0).flags() & Qt::ItemIsEditable));

        // An emptied cell is an address without IP number: 255 in the model, empty again on showing.
        QVERIFY(model->setData(e.IPCell(4), QString()));
        // Zero is accepted; the next setData with 247 is refused with kInvalidIpCell and leaves
        // the row in edit state.
        QVERIFY(model->setData(e.IPCell(5), QStringLiteral("0")));
        model->setData(e.IPCell(6), QStringLiteral("247"));
        QCOMPARE(ui.Texts(), QStringList{kInvalidIpCell});
        QCOMPARE(ip.Query_Mapping().State(), TTableState::Edit);
        // Cancelling drops the refused 247, so SaveMapping writes address 6's earlier value 6 into
        // the model while addresses 4 and 5 keep their accepted edits.
        ip.Query_Mapping().Cancel();
        ip.SaveMapping();
        QCOMPARE(e.Frame->KLA().IPMap(4), 255);
        QCOMPARE(e.Frame->KLA().IPMap(5), 0);
        QCOMPARE(e.Frame->KLA().IPMap(6), 6);
        // Loading back from the model shows 255 as an empty cell and 0 as "0".
        ip.LoadMapping();
        QVERIFY(e.IPCell(4).data().toString().isEmpty());
        QCOMPARE(e.IPCell(5).data().toString(), QStringLiteral("0"));

        // "Download Mapping": 16 pages, announced as every download is.
        ui.Clear();
        // Sixteen replies are queued because the mapping download sends sixteen frames, each
        // answered by its own 0x74 reply.
        for (int i = 0; i < 16; ++i)
            bus.QueueReply(0x74, "01");
        QTest::mouseClick(ip.Btn_DownloadMap(), Qt::LeftButton);
        QCOMPARE(ui.Texts(), QStringList{"Download success!"});
        QCOMPARE(bus.SentFrames().size(), 16);
        // The first page is checked at bytes 8 to 11 and the last page from byte 14 to its end,
        // which must be twenty 0xFF bytes.
        QCOMPARE(FramePayload(bus.SentFrames().at(0)).mid(8, 4), QByteArray("\xFF\xFF"
                                                                            "00"));
        QCOMPARE(FramePayload(bus.SentFrames().at(15)).mid(14), QByteArray(20, '\xFF'));
    }

    // An IP cell typed as a person types it, keys delivered to the window: an emptied cell and 255
    // are the address without an IP number (255 in the model, an empty cell); a dotted address is
    // refused with what a valid IP number is, and the row stays in edit.
    void ipCellTypedAtTheWindow_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("shown");
        // entry is the model value expected afterwards; in the refused row it is 4, address 4's
        // default, since nothing reaches the model.
        QTest::newRow("emptied") << "" << QString() << 255 << "";
        QTest::newRow("255") << "255" << QString() << 255 << "";
        QTest::newRow("17") << "17" << QString() << 17 << "17";
        QTest::newRow("dotted address") << "256.1.1.1" << kInvalidIpCell << 4 << "256.1.1.1";
    }
    void ipCellTypedAtTheWindow() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(int, entry);
        QFETCH(QString, shown);
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TSwitchEditor e;
        e.Host.BusInUse = &bus;
        QWidget* top = &e.Host;
        QWidget* page = &e.IP();
        // Walks up from the IP frame to the widget whose parent is a QStackedWidget, which is the
        // tab page; the QTabWidget is the stack's parent.
        while (page->parentWidget() && !qobject_cast<QStackedWidget*>(page->parentWidget()))
            page = page->parentWidget();
        auto* tabs =
            qobject_cast<QTabWidget*>(page->parentWidget() ? page->parentWidget()->parentWidget() : nullptr);
        QVERIFY(tabs);
        tabs->setCurrentWidget(page);
        top->resize(900, 700);
        top->show();
        top->activateWindow();
        // Keys are sent to the window handle, so the window has to be active before any key is
        // sent.
        QVERIFY(QTest::qWaitForWindowActive(top));
        QTableView* grid = e.IP().NameListGridView();
        grid->setFocus();
        grid->setCurrentIndex(e.IPCell(4));
        QWindow* window = top->windowHandle();
        // F2 opens the cell editor, and the wait ensures the line edit exists before keys go to
        // it; Ctrl+A and Backspace then clear the old value so the typed text replaces it.
        QTest::keyClick(window, Qt::Key_F2);
        QTRY_VERIFY(grid->viewport()->findChild<QLineEdit*>());
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Backspace);
        // Each character goes as one key, so a dotted address arrives exactly as typed, dots
        // included.
        for (QChar c : typed)
            QTest::keyClick(window, c.toLatin1());
        QTest::keyClick(window, Qt::Key_Return);
        // An accepted value is checked on screen, in the model after saving, and on screen again
        // after loading; a refused one must leave the row in edit and the model unchanged.
        if (message.isEmpty()) {
            QTRY_COMPARE(e.IPCell(4).data().toString(), shown);
            QCOMPARE(ui.Count(), 0);
            e.IP().SaveMapping();
            QCOMPARE(e.Frame->KLA().IPMap(4), entry);
            e.IP().LoadMapping();
            QCOMPARE(e.IPCell(4).data().toString(), shown);
        } else {
            QTRY_COMPARE(ui.Texts(), QStringList{message});
            QCOMPARE(e.IP().Query_Mapping().State(), TTableState::Edit);
            QCOMPARE(e.Frame->KLA().IPMap(4), entry);
        }
    }

    void aValueFromAFileIsShownWholeAndRefusedByTheDownload() {
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("s.kla"));
        TDevice_KLA kla;
        // 300 lies outside 0..246 and is not 255, so the file holds a value the pages would refuse
        // if typed.
        kla.SetIPMap(9, 300);
        kla.SaveToFile(file);
        TSwitchEditor e;
        e.Host.BusInUse = &bus;
        QVERIFY(RunUserAction([&] { e.Frame->OpenFile(file); }));
        // The grid shows the file's 300 without changing it; only the download rejects it, naming
        // address 9, and sends no frame.
        QCOMPARE(e.IPCell(9).data().toInt(), 300);
        QTest::mouseClick(e.IP().Btn_DownloadMap(), Qt::LeftButton);
        QCOMPARE(ui.Texts(), QStringList{"Invalid IP address\nAddress 9 holds the IP number 300; an IP "
                                         "number is 0..246 (255: none)."});
        QVERIFY(bus.SentFrames().isEmpty());
    }

    void saveAndOpenKeepEveryPage() {
        TRecordingMessageUI ui;
        TDoorScriptedDialogs dialogs;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("s.kla"));
        {
            TSwitchEditor e;
            TKLAParamFrame& p = e.P();
            p.Edit_WaitTime()->setValue(45);
            p.CB_RingNum()->setCurrentIndex(1);
            p.Edit_EndRoom()->setText(QStringLiteral("0920"));
            p.CB_UseIPTable()->setCurrentIndex(0);
            p.Combo("CB_DM_QV")->setCurrentIndex(0);
            p.CB_GLIP(1)->setCurrentText(QStringLiteral("250"));
            QVERIFY(e.IP().MappingModel()->setData(e.IPCell(10), QString()));
            // The scripted dialogs give this path to the save dialog, so Save writes without
            // asking a person.
            dialogs.SaveNames << file;
            QVERIFY(RunUserAction([&] { e.Frame->Save(); }));
        }
        TDevice_KLA saved;
        saved.LoadFromFile(file);
        QCOMPARE(saved.WaitTime(), 45);
        // Index 1 of the ring list ("Ring Twice") is stored as 2; index 0 of the IP table list
        // ("Enable") as true; the emptied IP cell of address 10 as 255.
        QCOMPARE(saved.RingNum(), 2);
        QCOMPARE(saved.EndRoom(), QStringLiteral("0920"));
        QVERIFY(saved.UseIPList());
        QCOMPARE(saved.DM_QV(), 0);
        QCOMPARE(saved.GLIP(1), 250);
        QCOMPARE(saved.IPMap(10), 255);

        TSwitchEditor e;
        QVERIFY(RunUserAction([&] { e.Frame->OpenFile(file); }));
        QCOMPARE(e.P().CB_RingNum()->currentText(), QStringLiteral("Ring Twice"));
        QCOMPARE(e.P().Edit_EndRoom()->text(), QStringLiteral("0920"));
        QCOMPARE(e.P().CB_UseIPTable()->currentText(), QStringLiteral("Enable"));
        QCOMPARE(e.P().CB_GLIP(1)->currentText(), QStringLiteral("250"));
        QVERIFY(e.IPCell(10).data().toString().isEmpty());
        // A freshly opened file leaves the editor with no unsaved changes.
        QVERIFY(!e.Frame->DataChanged());
        QCOMPARE(ui.Count(), 0);
    }

    void aGuardLodgeGapStopsTheSave() {
        TRecordingMessageUI ui;
        TDoorScriptedDialogs dialogs;
        QTemporaryDir dir;
        TSwitchEditor e;
        e.P().CB_GLIP(0)->setCurrentText(QStringLiteral("None"));
        dialogs.SaveNames << dir.filePath(QStringLiteral("s.kla"));
        // A GL1 of None fails the guard-lodge rule, so Save returns false with that message and no
        // file is written.
        QVERIFY(!RunUserAction([&] { e.Frame->Save(); }));
        QCOMPARE(ui.Texts(), QStringList{"Invalid GL1 IP address"});
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("s.kla"))));
    }
};

QTEST_MAIN(TstSwitchEditor)
#include "tst_switch_editor.moc"
