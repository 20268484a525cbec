// The switch editor against a simulated switch on a pty, through the real communication thread:
// "Upload" of everything, then every download button, and a failure halfway through the IP table.
#include "bus_fixture.h"
#include "devices/switch_device.h"
#include "editors/door/door_test_util.h"
#include "editors/fd_mapping/fd_mapping_frame.h"
#include "editors/lift_switch/ip_table_frame.h"
#include "editors/lift_switch/switch_editor.h"
#include "i18n/messages.h"
#include "recording_message_ui.h"
#include "sim/sim_common.h"
#include "sim/sim_kla.h"
#include "sim/sim_pirn.h"
#include "widgets/param_spin_box.h"
#include "widgets/record_table_model.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {
// Runs the switch editor against the simulated "QV-KLA" switch through the real communication
// thread. TBench starts the bus fixture, points the editor at its thread and clears what the
// simulator received while connecting. uploadThenEveryDownloadButton seeds the simulator, uploads,
// checks every page, then runs the download steps in order, each starting from the state the
// previous step left. aSwitchFallingSilentEndsTheIPTableUpload makes the simulator stop answering
// part way through the IP table upload. CommandCodes leaves out frames carrying kHostAckCode so
// the expected lists hold only command codes.
constexpr uint8_t kHostAckCode = 0xB1;

// Returns the codes of the frames the simulator received, in arrival order, without the host's
// acknowledgements.
QList<uint8_t> CommandCodes(const TSimHost& sim) {
    QList<uint8_t> out;
    for (const TSimFrame& f : sim.ReceivedFrames())
        if (f.Code() != kHostAckCode)
            out << f.Code();
    return out;
}

// Bus is declared before Editor, so it is built first and the constructor can point the editor at
// its thread.
struct TBench {
    TBusFixture Bus{QStringLiteral("QV-KLA")};
    TDoorEditor<TKLAWorkFrame> Editor{QStringLiteral("QV-KLA")};

    TBench() { Editor.Host.BusInUse = &Bus.Thread(); }

    bool Start() {
        QString error;
        if (!Bus.Start(&error)) {
            qWarning("the simulated switch did not start: %s", qPrintable(error));
            return false;
        }
        if (!Bus.WaitForNewDevice()) {
            qWarning("the communication thread never saw the simulated switch");
            return false;
        }
        // After the connect, the test waits until the device stops expecting an acknowledgement,
        // then clears the received frames so later lists start empty.
        WaitUntil([&] { return !Bus.Sim().Device().AwaitingHostAck(); });
        Bus.Sim().ClearReceived();
        return true;
    }
    TSimDevice& Sim() { return Bus.Sim().Device(); }
    TKLAWorkFrame& Frame() { return *Editor.Frame; }
    TKLAParamFrame& Params() { return *Editor.Frame->ParamFrame(); }
    QModelIndex IPCell(int address) {
        TRecordTableModel* model = Frame().IPTableFrame()->MappingModel();
        return model->index(address - 1, model->ColumnOfField(QStringLiteral("IP")));
    }
};

// The switch's parameters, IP table, floor map and tags, all unlike the defaults.
void SeedSwitch(TSimDevice& sim) {
    sim.EditState<TSimKLAState>([](TSimKLAState& s) {
        s.MonTime = 120;
        s.WaitTime = 45;
        s.TalkTime = 200;
        s.MonNum = 5;
        s.RingNum = 2;
        s.AddrExtend = 1;
        s.StartRoom = "0203";
        s.EndRoom = "0915";
        s.UseIPList = true;
        s.IP_PW_TIMER = 7;
        s.GL_QV = 0;
        s.GL_MN = 4;
        // Entries of 255 show as None, e.g. GLIP(3) below, and IPMap[1] = 255 shows as an empty
        // cell.
        s.GLIP = {247, 248, 249, 255, 255, 255, 255, 255};
        s.IPMap[1] = 255;
        s.IPMap[100] = 7;
        s.IPMap[246] = 0;
    });
    sim.EditState<TSimFloorMapState>([](TSimFloorMapState& s) {
        s.Entries = {{"0101", "0102", ""}, {"0201", "0202", "0203"}};
    });
    sim.EditState<TSimCommonState>([](TSimCommonState& s) {
        s.ProjectName = "Harbour View";
        s.DeviceName = "Switch A";
    });
}

// What "Upload" brought from SeedSwitch into the pages.
void CheckUploaded(TBench& b) {
    TKLAParamFrame& p = b.Params();
    QCOMPARE(p.Edit_MonTime()->value(), 120);
    QCOMPARE(p.Edit_WaitTime()->value(), 45);
    QCOMPARE(p.Edit_TalkTime()->value(), 200);
    QCOMPARE(p.Edit_MonCount()->value(), 5);
    QCOMPARE(p.CB_RingNum()->currentText(), QStringLiteral("Ring Twice"));
    QCOMPARE(p.CB_AddressExtend()->currentText(), QStringLiteral("By EEPROM Table"));
    QCOMPARE(p.Edit_StartRoom()->text(), QStringLiteral("0203"));
    QCOMPARE(p.Edit_EndRoom()->text(), QStringLiteral("0915"));
    QCOMPARE(p.CB_UseIPTable()->currentText(), QStringLiteral("Enable"));
    QCOMPARE(p.Edit_IP_PW_Timer()->value(), 7);
    QCOMPARE(p.Combo("CB_GL_QV")->currentText(), QStringLiteral("0"));
    QCOMPARE(p.Combo("CB_GL_MN")->currentText(), QStringLiteral("4"));
    QCOMPARE(p.CB_GLIP(2)->currentText(), QStringLiteral("249"));
    QCOMPARE(p.CB_GLIP(3)->currentText(), QStringLiteral("None"));
    QCOMPARE(b.Frame().Edit_DeviceName()->text(), QStringLiteral("Switch A"));
    QCOMPARE(b.Frame().Label_Serial()->text(), QStringLiteral("2301150042"));
    QCOMPARE(b.Frame().FDMappingFrame()->Query_Mapping().RecordCount(), 2);
    QVERIFY(b.IPCell(1).data().toString().isEmpty());
    QCOMPARE(b.IPCell(100).data().toInt(), 7);
    QCOMPARE(b.IPCell(246).data().toInt(), 0);
    // Address 2 was not seeded and keeps the default, which equals its address.
    QCOMPARE(b.IPCell(2).data().toInt(), 2);
    // Once the upload has finished, the progress bar must be hidden again.
    QVERIFY(b.Frame().ProgressBar()->isHidden());
    QCOMPARE(b.Frame().SavedSerial(), QStringLiteral("2301150042"));
}

// "Download Parameter" with changed pages.
void DownloadChangedParameters(TBench& b, TRecordingMessageUI& ui) {
    TKLAParamFrame& p = b.Params();
    ui.Clear();
    b.Bus.Sim().ClearReceived();
    p.Edit_TalkTime()->setValue(300);
    p.CB_RingNum()->setCurrentText(QStringLiteral("Cycle Ring"));
    p.Edit_EndRoom()->setText(QStringLiteral("0999"));
    p.CB_UseIPTable()->setCurrentText(QStringLiteral("Disable"));
    p.Combo("CB_IN_IP")->setCurrentText(QStringLiteral("3"));
    p.CB_GLIP(3)->setCurrentText(QStringLiteral("254"));
    QTest::mouseClick(p.Btn_ParameterDownload(), Qt::LeftButton);
    QCOMPARE(ui.Texts(), QStringList{"Download success!"});
    // The parameter download sends exactly two commands, 0x70 and then 0x72.
    QCOMPARE(CommandCodes(b.Bus.Sim()), QList<uint8_t>({0x70, 0x72}));
    const TSimKLAState s = b.Sim().State<TSimKLAState>();
    QCOMPARE(s.TalkTime, 300);
    // "Cycle Ring" reaches the switch as 4, and AddrExtend stays at the uploaded 1 because it was
    // not changed.
    QCOMPARE(s.RingNum, 4);
    QCOMPARE(s.EndRoom, QByteArray("0999"));
    QVERIFY(!s.UseIPList);
    QCOMPARE(s.IN_IP, 3);
    QCOMPARE(s.GLIP[3], 254);
    QCOMPARE(s.AddrExtend, 1);
}

// The IP table's "Download Mapping": 16 pages, announced as every download is.
void DownloadIPTable(TBench& b, TRecordingMessageUI& ui) {
    ui.Clear();
    b.Bus.Sim().ClearReceived();
    TKLAIPTableFrame& ip = *b.Frame().IPTableFrame();
    QVERIFY(ip.MappingModel()->setData(b.IPCell(100), QString()));
    QVERIFY(ip.MappingModel()->setData(b.IPCell(1), QStringLiteral("33")));
    QTest::mouseClick(ip.Btn_DownloadMap(), Qt::LeftButton);
    QCOMPARE(ui.Texts(), QStringList{"Download success!"});
    QCOMPARE(CommandCodes(b.Bus.Sim()), QList<uint8_t>(16, 0x74));
    const TSimKLAState t = b.Sim().State<TSimKLAState>();
    // The emptied cell reaches the switch as 255; address 246 keeps the uploaded 0 and address 245
    // its default 245.
    QCOMPARE(t.IPMap[100], 255);
    QCOMPARE(t.IPMap[1], 33);
    QCOMPARE(t.IPMap[246], 0);
    QCOMPARE(t.IPMap[245], 245);
}

// The floor map's "Download Mapping".
void DownloadFloorMap(TBench& b, TRecordingMessageUI& ui) {
    ui.Clear();
    b.Bus.Sim().ClearReceived();
    QTest::mouseClick(b.Frame().FDMappingFrame()->Btn_DownloadMap(), Qt::LeftButton);
    QCOMPARE(ui.Texts(), QStringList{"Download success!"});
    // Two 0x76 frames are sent, and the simulator afterwards holds the two uploaded entries.
    QCOMPARE(CommandCodes(b.Bus.Sim()), QList<uint8_t>({0x76, 0x76}));
    QCOMPARE(b.Sim().State<TSimFloorMapState>().Entries.size(), 2);
}

// "Download Tags".
void DownloadTags(TBench& b, TRecordingMessageUI& ui) {
    ui.Clear();
    b.Frame().Edit_ProjectName()->setText(QStringLiteral("Quay"));
    QTest::mouseClick(b.Frame().Btn_DownloadTags(), Qt::LeftButton);
    QCOMPARE(ui.Texts(), QStringList{"Download success!"});
    QCOMPARE(b.Sim().State<TSimCommonState>().ProjectName, QByteArray("Quay"));
}
} // namespace

class TstSwitchEditorBus : public QObject {
    Q_OBJECT
private slots:
    void init() { ResetMessages(); }

    void uploadThenEveryDownloadButton() {
        TBench b;
        QVERIFY(b.Start());
        TRecordingMessageUI ui;
        SeedSwitch(b.Sim());

        QTest::mouseClick(b.Frame().Btn_Upload(), Qt::LeftButton);

        QCOMPARE(ui.Texts(), QStringList{"Upload success!"});
        // Upload order: 0x71 and 0x73, two 0x36, two 0x77, then sixteen 0x75 IP table pages.
        QList<uint8_t> codes = {0x71, 0x73, 0x36, 0x36, 0x77, 0x77};
        codes += QList<uint8_t>(16, 0x75);
        QCOMPARE(CommandCodes(b.Bus.Sim()), codes);
        CheckUploaded(b);
        // Each download starts from what the steps before it left.
        for (const auto step : {DownloadChangedParameters, DownloadIPTable, DownloadFloorMap, DownloadTags}) {
            if (QTest::currentTestFailed())
                return;
            step(b, ui);
        }
    }

    void aSwitchFallingSilentEndsTheIPTableUpload() {
        TBench b;
        QVERIFY(b.Start());
        TRecordingMessageUI ui;
        // Parameters, tags and floor map go through; the IP table's third page is never answered.
        b.Sim().EditFaults([](TSimFaults& f) { f.HangUpAfterFrames = 2 + 2 + 1 + 2; });
        QTest::mouseClick(b.Frame().Btn_Upload(), Qt::LeftButton);
        QCOMPARE(ui.Texts(), QStringList{"Upload failed,Please try again!"});
        // A failed upload must still hide the progress bar and clear the tip text.
        QVERIFY(b.Frame().ProgressBar()->isHidden());
        QVERIFY(b.Frame().TipLabel()->text().isEmpty());
        // What was read before the failure stays in the model.
        QCOMPARE(b.Frame().KLA().Serial(), QStringLiteral("2301150042"));
    }
};

QTEST_MAIN(TstSwitchEditorBus)
#include "tst_switch_editor_bus.moc"
