// The door-station editors against a simulated station on a pty, through the real communication
// thread: "Upload", "Download Parameter", "Restore To Default" and a failure halfway.
#include "bus_fixture.h"
#include "door_test_util.h"
#include "i18n/messages.h"
#include "protocol/encodings.h"
#include "recording_message_ui.h"
#include "sim/sim_access.h"
#include "sim/sim_common.h"
#include "sim/sim_pirn.h"
#include "sim/sim_vexa.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

namespace {
// Frames with this code are the host's acknowledgements, not commands; leaving them out keeps the
// expected code lists below independent of how many acknowledgements the thread sends.
constexpr uint8_t kHostAckCode = 0xB1;

// The command frames the station received, host acknowledgements left out.
QList<TSimFrame> Commands(const TSimHost& sim) {
    // The frames keep the order ReceivedFrames gives them, so the lists compared below check the
    // sequence as well as the content.
    QList<TSimFrame> out;
    for (const TSimFrame& f : sim.ReceivedFrames())
        if (f.Code() != kHostAckCode)
            out << f;
    return out;
}

// Reduces frames to their code bytes so a test can compare a whole exchange, order included,
// against one QList<uint8_t>; an empty input gives an empty list.
QList<uint8_t> CodesOf(const QList<TSimFrame>& frames) {
    QList<uint8_t> out;
    for (const TSimFrame& f : frames)
        out << f.Code();
    return out;
}

// An editor of the type on a test host, and a simulated station of the type on the bus.
template <class TFrame>
struct TBench {
    // Declared before Editor, so the fixture is built first and destroyed last; the editor's host
    // keeps a pointer into it, and this order keeps the fixture alive for as long as that pointer
    // exists.
    TBusFixture Bus;
    TDoorEditor<TFrame> Editor;

    // The editor is built while the host's bus is still null, so Frame->New() in its constructor
    // runs without one; only after this assignment does Host.Bus() give the frame the fixture's
    // thread.
    explicit TBench(const QString& type) : Bus(type), Editor(type) { Editor.Host.BusInUse = &Bus.Thread(); }

    // Starts the station and waits until the thread has seen it, then forgets what it received.
    bool Start() {
        // Receives Bus.Start's error text, which the warning prints when the start fails.
        QString error;
        if (!Bus.Start(&error)) {
            qWarning("the simulated station did not start: %s", qPrintable(error));
            return false;
        }
        // Returns false if the thread never reports the station, so the caller's QVERIFY fails
        // instead of a later click talking to nothing.
        if (!Bus.WaitForNewDevice()) {
            qWarning("the communication thread never saw the simulated station");
            return false;
        }
        // The model query's host acknowledgement may still be on its way.
        WaitUntil([&] { return !Bus.Sim().Device().AwaitingHostAck(); });
        // Drops the frames of the start-up exchange, so each expected code list starts with the
        // first command the test's own click caused.
        Bus.Sim().ClearReceived();
        return true;
    }
    // Sim, Frame and Params are shortcuts to the station's device, the editor frame and its
    // parameter page; Frame and Params dereference Editor.Frame, so they need the factory to have
    // built a TFrame.
    TSimDevice& Sim() { return Bus.Sim().Device(); }
    TFrame& Frame() { return *Editor.Frame; }
    auto& Params() { return *Editor.Frame->ParamFrame(); }
};

// The exact texts shown after a finished upload or parameter download; the tests compare the
// recorded messages against them.
const QString kUploadSuccess = QStringLiteral("Upload success!");
const QString kDownloadSuccess = QStringLiteral("Download success!");
} // namespace

class TstDoorEditorsBus : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before every test function, so ResetMessages runs once per test.
    void init() { ResetMessages(); }

    void vexaUploadShowsTheStationWithoutVoltages() {
        // Each test builds its own bench, so no station state and no received frame carries over
        // from one test to the next.
        TBench<TVexaWorkFrame> b("Vexa");
        QVERIFY(b.Start());
        // Records the message boxes the click raises; Texts and LastKind read them back
        // afterwards.
        TRecordingMessageUI ui;
        // The values are set away from a new project's values (MonTime 120 against 30), so the
        // page can only show them if they came from the station.
        b.Sim().EditState<TSimVexaState>([](TSimVexaState& s) {
            s.MonTime = 120;
            s.WaitTime = 45;
            s.TalkTime = 200;
            s.UnlockTime = 7;
            s.MonSpeak = 0;
            s.MonUnLock = 3;
            s.UnlockMode = 1;
            s.MonNum = 4;
            s.RingNum = 3;
            s.CameraPower = 1;
            s.AddrExtend = 1;
            s.CallMode = 1;
            s.InterCom = 1;
        });
        b.Sim().EditState<TSimCommonState>([](TSimCommonState& s) {
            s.ProjectName = "Harbour View";
            s.DeviceName = "Block C";
            s.RegionNo = 1234;
            s.LocationNo = 5678;
        });
        b.Sim().EditState<TSimAccessState>([](TSimAccessState& s) { s.CardCount = 7; });
        // Set in the model before the upload; the later checks find 13.5 unchanged and the standby
        // voltage still at -1.0, which shows that the Vexa upload writes no voltages.
        b.Frame().Vexa().SetWorkVoltage(13.5);

        // The assertions follow the click directly, so the whole upload, bus round trips included,
        // has finished by the time mouseClick returns.
        QTest::mouseClick(b.Frame().Btn_Upload(), Qt::LeftButton);

        // Exactly one message box, and it is the success text.
        QCOMPARE(ui.Texts(), QStringList{kUploadSuccess});
        // Parameters, access, advanced, the two tags, then the panels, three map pages and the
        // extension-room header.
        QCOMPARE(CodesOf(Commands(b.Bus.Sim())),
                 QList<uint8_t>({0x51, 0xC0, 0x55, 0x53, 0x53, 0x53, 0x53, 0x53, 0x53, 0x57}));
        auto& p = b.Params();
        QCOMPARE(p.Edit_MonTime()->value(), 120);
        QCOMPARE(p.Edit_WaitTime()->value(), 45);
        QCOMPARE(p.Edit_TalkTime()->value(), 200);
        QCOMPARE(p.Edit_UnlockTime()->value(), 7);
        QCOMPARE(p.CB_MonSpeak()->currentIndex(), 0);
        QCOMPARE(p.CB_MonUnlock()->currentIndex(), 3);
        QCOMPARE(p.CB_UnlockRelay()->currentIndex(), 1);
        QCOMPARE(p.Edit_MonCount()->value(), 4);
        // RingNum 3 shows as "Ring Thrice": the Vexa stores "Ring Once" as 1, so 3 picks the third
        // item, index 2.
        QCOMPARE(p.CB_RingNum()->currentText(), QStringLiteral("Ring Thrice"));
        // CameraPower 1 selects the second item, "Always".
        QCOMPARE(p.CB_CameraPower()->currentText(), QStringLiteral("Always"));
        QCOMPARE(p.CB_AddressExtend()->currentIndex(), 1);
        QCOMPARE(p.CB_CallMode()->currentIndex(), 1);
        QCOMPARE(p.CB_InterCom()->currentText(), QStringLiteral("Enabled"));
        QCOMPARE(b.Frame().Edit_ProjectName()->text(), QStringLiteral("Harbour View"));
        QCOMPARE(b.Frame().Edit_DeviceName()->text(), QStringLiteral("Block C"));
        // Compared trimmed, so padding around the model name in the label does not matter.
        QCOMPARE(b.Frame().Label_Model()->text().trimmed(), QStringLiteral("Vexa"));
        QCOMPARE(b.Frame().Label_RegionNo()->text(), QStringLiteral("1234"));
        QCOMPARE(b.Frame().Label_AccessCardNumber()->text(), QStringLiteral("7"));
        // No voltage rows, and the model's voltages as they were.
        QVERIFY(b.Frame().Label_WorkVoltage()->isHidden());
        QVERIFY(b.Frame().Label_StandbyVoltage()->isHidden());
        QCOMPARE(b.Frame().Vexa().WorkVoltage(), 13.5);
        QCOMPARE(b.Frame().Vexa().StandbyVoltage(), -1.0);
        // An upload counts as an edit: DataChanged reports true afterwards.
        QVERIFY(b.Frame().DataChanged());
    }

    // The Tolu upload sends five commands and none of the parameter reads the Vexa and the Pirn
    // use, so its pages keep the project's values.
    void toluUploadReadsAccessTagsAndFloorMapOnly() {
        TBench<TToluWorkFrame> b("Tolu");
        QVERIFY(b.Start());
        TRecordingMessageUI ui;
        b.Sim().EditState<TSimCommonState>([](TSimCommonState& s) {
            s.ProjectName = "Harbour View";
            s.DeviceName = "Block C";
        });
        b.Sim().EditState<TSimFloorMapState>([](TSimFloorMapState& s) {
            // Two map entries, with an empty string where an address is absent; they keep their
            // order, so entry 1's third field is "0261".
            s.Entries = {{"0101", "0131", ""}, {"0201", "", "0261"}};
        });
        b.Sim().EditState<TSimAccessState>([](TSimAccessState& s) { s.CardCount = 3; });

        QTest::mouseClick(b.Frame().Btn_Upload(), Qt::LeftButton);

        QCOMPARE(ui.Texts(), QStringList{kUploadSuccess});
        QCOMPARE(CodesOf(Commands(b.Bus.Sim())), QList<uint8_t>({0xC0, 0x36, 0x36, 0x3F, 0x3F}));
        QCOMPARE(b.Frame().Edit_ProjectName()->text(), QStringLiteral("Harbour View"));
        QCOMPARE(b.Frame().Edit_DeviceName()->text(), QStringLiteral("Block C"));
        QCOMPARE(b.Frame().Label_AccessControl()->text(), QStringLiteral("Support"));
        QCOMPARE(b.Frame().Label_AccessCardNumber()->text(), QStringLiteral("3"));
        QCOMPARE(b.Frame().Tolu().FDMapCount(), 2);
        QCOMPARE(b.Frame().Tolu().FDMap(1).EFDAddr2(), QStringLiteral("0261"));
        // Its parameters stay the project's: a new project's ring pattern 1 is "Ring Twice".
        QCOMPARE(b.Params().CB_RingNum()->currentText(), QStringLiteral("Ring Twice"));
        // 30 is the monitor time a new project starts with, the same value Restore To Default
        // gives.
        QCOMPARE(b.Params().Edit_MonTime()->value(), 30);
    }

    void pirnUploadShowsEveryArea() {
        TBench<TPirnWorkFrame> b("Pirn");
        QVERIFY(b.Start());
        TRecordingMessageUI ui;
        // The Pirn also reads passwords, voltages and room-number input, so this state fills every
        // area of the page.
        b.Sim().EditState<TSimPirnState>([](TSimPirnState& s) {
            s.MonTime = 600;
            s.WaitTime = 10;
            s.TalkTime = 300;
            s.UnlockTime = 99;
            s.MonSpeak = 0;
            s.MonUnLock = 2;
            s.UnlockMode = 1;
            s.MonNum = 9;
            s.RingNum = 4;
            s.SystemPass = "24681357";
            s.ManagePass = "13572468";
            s.UnLockPass1 = "2468";
            s.UnLockPass2 = "1357";
            s.CameraPower = 1;
            s.AddrExtend = 1;
            s.CallMode = 1;
            s.SDorAddr = 5;
            s.InterCom = 1;
            s.DoorInput = 2;
        });
        b.Sim().EditState<TSimCommonState>([](TSimCommonState& s) {
            s.StandbyVoltage = 12.5;
            s.WorkVoltage = 11.0;
            s.DeviceName = "Block C";
        });
        b.Sim().EditState<TSimFloorMapState>([](TSimFloorMapState& s) { s.Entries = {{"0101", "", ""}}; });

        QTest::mouseClick(b.Frame().Btn_Upload(), Qt::LeftButton);

        QCOMPARE(ui.Texts(), QStringList{kUploadSuccess});
        // Nine commands, against ten for the Vexa and five for the Tolu.
        QCOMPARE(CodesOf(Commands(b.Bus.Sim())),
                 QList<uint8_t>({0x31, 0xC0, 0x39, 0x3B, 0x36, 0x36, 0x3D, 0x3F, 0x3F}));
        auto& p = b.Params();
        QCOMPARE(p.Edit_MonTime()->value(), 600);
        QCOMPARE(p.Edit_WaitTime()->value(), 10);
        QCOMPARE(p.Edit_TalkTime()->value(), 300);
        QCOMPARE(p.Edit_UnlockTime()->value(), 99);
        QCOMPARE(p.CB_MonSpeak()->currentText(), QStringLiteral("Disabled"));
        QCOMPARE(p.CB_MonUnlock()->currentText(), QStringLiteral("Enable and Close"));
        QCOMPARE(p.CB_UnlockRelay()->currentText(), QStringLiteral("Normally Close"));
        QCOMPARE(p.Edit_MonCount()->value(), 9);
        // RingNum 4 with the Pirn numbering, where "Ring Once" is 1, selects index 3, "Cycle
        // Ring".
        QCOMPARE(p.CB_RingNum()->currentText(), QStringLiteral("Cycle Ring"));
        QCOMPARE(p.Edit_SystemPassword()->text(), QStringLiteral("24681357"));
        QCOMPARE(p.Edit_ManagePassword()->text(), QStringLiteral("13572468"));
        QCOMPARE(p.Edit_UnlockPassword1()->text(), QStringLiteral("2468"));
        QCOMPARE(p.Edit_UnLockPassword2()->text(), QStringLiteral("1357"));
        QCOMPARE(p.CB_CameraPower()->currentText(), QStringLiteral("Always"));
        QCOMPARE(p.CB_AddressExtend()->currentIndex(), 1);
        QCOMPARE(p.CB_CallMode()->currentIndex(), 1);
        // CB_SDorAddr's items are "0" to "8", so SDorAddr 5 shows the text "5".
        QCOMPARE(p.CB_SDorAddr()->currentText(), QStringLiteral("5"));
        QCOMPARE(p.CB_InterCom()->currentText(), QStringLiteral("Enabled"));
        // DoorInput 2 picks the third item of "Standard mode", "Automatic mode", "Two-digit mode".
        QCOMPARE(p.CB_DoorInput()->currentText(), QStringLiteral("Two-digit mode"));
        QCOMPARE(b.Frame().Edit_DeviceName()->text(), QStringLiteral("Block C"));
        // Voltages show with two decimals: 12.5 V reads "12.50".
        QCOMPARE(b.Frame().Label_StandbyVoltage()->text(), QStringLiteral("12.50"));
        // 11 V travels as the reading 395, 10.99 V.
        QCOMPARE(b.Frame().Label_WorkVoltage()->text(), QStringLiteral("10.99"));
        // The single map entry arrives as one FDMap item.
        QCOMPARE(b.Frame().Pirn().FDMapCount(), 1);
    }

    void vexaParameterDownloadSetsTheStation() {
        // The download writes the page's values to the station; the checks read them back from the
        // simulated state and from the model.
        TBench<TVexaWorkFrame> b("Vexa");
        QVERIFY(b.Start());
        TRecordingMessageUI ui;
        auto& p = b.Params();
        p.Edit_MonTime()->setValue(45);
        p.Edit_WaitTime()->setValue(60);
        p.Edit_TalkTime()->setValue(120);
        p.Edit_UnlockTime()->setValue(5);
        p.CB_MonSpeak()->setCurrentIndex(0);
        p.CB_MonUnlock()->setCurrentIndex(3);
        p.CB_UnlockRelay()->setCurrentIndex(1);
        p.Edit_MonCount()->setValue(6);
        // Picked by text; "Cycle Ring" is index 3, which the Vexa stores as 3 + 1 = 4, as both the
        // station and the model show afterwards.
        p.CB_RingNum()->setCurrentText("Cycle Ring");
        p.CB_AddressExtend()->setCurrentIndex(1);
        p.CB_CallMode()->setCurrentIndex(1);
        p.CB_CameraPower()->setCurrentIndex(1);
        p.CB_InterCom()->setCurrentIndex(1);

        QTest::mouseClick(p.Btn_ParameterDownload(), Qt::LeftButton);

        QCOMPARE(ui.Texts(), QStringList{kDownloadSuccess});
        // The success box is of the informational kind, not a warning or an error.
        QCOMPARE(ui.LastKind(), std::optional(TBoxKind::Info));
        // Only two commands go out for the Vexa, against four for the Pirn.
        QCOMPARE(CodesOf(Commands(b.Bus.Sim())), QList<uint8_t>({0x50, 0x54}));
        const TSimVexaState s = b.Sim().State<TSimVexaState>();
        QCOMPARE(s.MonTime, 45);
        QCOMPARE(s.WaitTime, 60);
        QCOMPARE(s.TalkTime, 120);
        QCOMPARE(s.UnlockTime, 5);
        QCOMPARE(s.MonSpeak, 0);
        QCOMPARE(s.MonUnLock, 3);
        QCOMPARE(s.UnlockMode, 1);
        QCOMPARE(s.MonNum, 6);
        QCOMPARE(s.RingNum, 4);
        QCOMPARE(s.AddrExtend, 1);
        QCOMPARE(s.CallMode, 1);
        QCOMPARE(s.CameraPower, 1);
        QCOMPARE(s.InterCom, 1);
        QCOMPARE(b.Frame().Vexa().RingNum(), 4);
    }

    void pirnParameterDownloadSetsTheStation() {
        TBench<TPirnWorkFrame> b("Pirn");
        QVERIFY(b.Start());
        TRecordingMessageUI ui;
        auto& p = b.Params();
        // Several values sit at their range edges: MonTime 6, TalkTime 10 and MonCount 1 are
        // minimums and WaitTime 600 is a maximum, so the limits reach the station unchanged.
        p.Edit_MonTime()->setValue(6);
        p.Edit_WaitTime()->setValue(600);
        p.Edit_TalkTime()->setValue(10);
        p.Edit_UnlockTime()->setValue(12);
        p.CB_MonSpeak()->setCurrentIndex(1);
        p.CB_MonUnlock()->setCurrentIndex(0);
        p.CB_UnlockRelay()->setCurrentIndex(1);
        p.Edit_MonCount()->setValue(1);
        // "Ring Twice" is index 1, which the Pirn stores as 2.
        p.CB_RingNum()->setCurrentText("Ring Twice");
        p.Edit_SystemPassword()->setText("24681357");
        p.Edit_ManagePassword()->setText("13572468");
        p.Edit_UnlockPassword1()->setText("8112");
        p.Edit_UnLockPassword2()->setText("0000");
        p.CB_AddressExtend()->setCurrentIndex(1);
        p.CB_CallMode()->setCurrentIndex(0);
        p.CB_CameraPower()->setCurrentIndex(1);
        // Set by text; the station receives the number 8.
        p.CB_SDorAddr()->setCurrentText("8");
        p.CB_InterCom()->setCurrentIndex(1);
        p.CB_DoorInput()->setCurrentIndex(0);

        QTest::mouseClick(p.Btn_ParameterDownload(), Qt::LeftButton);

        QCOMPARE(ui.Texts(), QStringList{kDownloadSuccess});
        QCOMPARE(CodesOf(Commands(b.Bus.Sim())), QList<uint8_t>({0x30, 0x38, 0x3A, 0x3C}));
        const TSimPirnState s = b.Sim().State<TSimPirnState>();
        QCOMPARE(s.MonTime, 6);
        QCOMPARE(s.WaitTime, 600);
        QCOMPARE(s.TalkTime, 10);
        QCOMPARE(s.UnlockTime, 12);
        QCOMPARE(s.MonSpeak, 1);
        QCOMPARE(s.MonUnLock, 0);
        QCOMPARE(s.UnlockMode, 1);
        QCOMPARE(s.MonNum, 1);
        QCOMPARE(s.RingNum, 2);
        QCOMPARE(s.SystemPass, QByteArray("24681357"));
        QCOMPARE(s.ManagePass, QByteArray("13572468"));
        QCOMPARE(s.UnLockPass1, QByteArray("8112"));
        QCOMPARE(s.UnLockPass2, QByteArray("0000"));
        QCOMPARE(s.AddrExtend, 1);
        QCOMPARE(s.CallMode, 0);
        QCOMPARE(s.CameraPower, 1);
        QCOMPARE(s.SDorAddr, 8);
        QCOMPARE(s.InterCom, 1);
        QCOMPARE(s.DoorInput, 0);
    }

    void toluParameterDownloadStoresAndSendsNothing() {
        // On the Tolu the click only stores the page's values in the model and says so; the
        // station is not written.
        TBench<TToluWorkFrame> b("Tolu");
        QVERIFY(b.Start());
        TRecordingMessageUI ui;
        auto& p = b.Params();
        // The system password is not set, because on the Tolu its edit is read-only.
        p.Edit_ManagePassword()->setText("13572468");
        p.Edit_UnlockPassword1()->setText("8012");
        p.Edit_UnLockPassword2()->setText("9156");
        // With the Tolu numbering, "Ring Once" is stored as 0, which the model check confirms.
        p.CB_RingNum()->setCurrentText("Ring Once");
        p.CB_PassErrorAlarm()->setCurrentIndex(2);
        // "Disable" ends up as VideoRecord 1 in the model.
        p.CB_VideoRecord()->setCurrentText("Disable");
        p.Edit_TalkTime()->setValue(150);

        QTest::mouseClick(p.Btn_ParameterDownload(), Qt::LeftButton);

        QCOMPARE(
            ui.Texts(),
            QStringList{
                "The parameters are stored in the open project; the Tolu station does not take them over the "
                "bus. Save the project to keep them."});
        QCOMPARE(ui.LastKind(), std::optional(TBoxKind::Info));
        QVERIFY(!ui.Texts().contains(kDownloadSuccess));
        // The model, not the station, holds the result.
        const TDevice_Tolu& tolu = b.Frame().Tolu();
        QCOMPARE(tolu.RingNum(), 0);
        QCOMPARE(tolu.TalkTime(), 150);
        QCOMPARE(tolu.ManagePassword(), QStringLiteral("13572468"));
        QCOMPARE(tolu.UnlockPassword1(), QStringLiteral("8012"));
        QCOMPARE(tolu.PasswordErrorAlarm(), 2);
        QCOMPARE(tolu.VideoRecord(), 1);
        // Nothing went over the bus.
        QVERIFY(Commands(b.Bus.Sim()).isEmpty());
    }

    void pirnRestoreThenDownloadSendsTheFactoryValuesAndThePagesPasswords() {
        TBench<TPirnWorkFrame> b("Pirn");
        QVERIFY(b.Start());
        TRecordingMessageUI ui;
        auto& p = b.Params();
        p.Edit_UnlockTime()->setValue(20);
        p.Edit_MonCount()->setValue(7);
        p.CB_RingNum()->setCurrentIndex(3);
        p.Edit_SystemPassword()->setText("11223344");
        p.Edit_ManagePassword()->setText("55667788");
        p.Edit_UnlockPassword1()->setText("1212");
        p.Edit_UnLockPassword2()->setText("3434");

        // Restore To Default rewrites the general values but leaves the typed passwords, so the
        // download that follows sends factory parameters together with these passwords.
        QTest::mouseClick(p.Btn_ResetParams(), Qt::LeftButton);
        QTest::mouseClick(p.Btn_ParameterDownload(), Qt::LeftButton);

        QCOMPARE(ui.Texts(), QStringList{kDownloadSuccess});
        const QList<TSimFrame> frames = Commands(b.Bus.Sim());
        QCOMPARE(CodesOf(frames), QList<uint8_t>({0x30, 0x38, 0x3A, 0x3C}));
        // 0x30: MonTime 30, WaitTime 30, TalkTime 90, UnlockTime 1, MonSpeak 1, MonUnLock 1,
        // UnlockMode 0, MonNum 2, RingNum 1.
        QCOMPARE(frames[0].Payload(), QByteArray::fromHex("30306030603"
                                                          "0C03131313032"
                                                          "31"));
        QCOMPARE(frames[0].Payload().at(7), '\x31');
        QCOMPARE(frames[0].Payload().at(11), '2');
        // The password command carries the four typed passwords in page order (system, manage,
        // unlock 1, unlock 2) after a one-character prefix.
        QCOMPARE(frames[1].Payload(), QByteArray("0"
                                                 "11223344"
                                                 "55667788"
                                                 "1212"
                                                 "3434"));
        // The room-number input restored to "Automatic mode".
        QCOMPARE(frames[3].Payload(), QByteArray("01"));
        const TSimPirnState s = b.Sim().State<TSimPirnState>();
        // The station now holds the factory values 1 and 2 instead of the 20 and 7 typed before
        // the restore, and it keeps the typed second unlock password.
        QCOMPARE(s.UnlockTime, 1);
        QCOMPARE(s.MonNum, 2);
        QCOMPARE(s.UnLockPass2, QByteArray("3434"));
    }

    void aFailureHalfwayEndsTheUploadWithItsStepsMessage() {
        TBench<TPirnWorkFrame> b("Pirn");
        QVERIFY(b.Start());
        TRecordingMessageUI ui;
        b.Sim().EditState<TSimPirnState>([](TSimPirnState& s) {
            s.MonTime = 75;
            s.RingNum = 3;
        });
        b.Sim().EditState<TSimAccessState>([](TSimAccessState& s) { s.CardCount = 12; });
        b.Sim().EditState<TSimCommonState>([](TSimCommonState& s) { s.ProjectName = "Harbour View"; });
        // The parameters and the access state are answered, then the line goes dead at the
        // passwords, as when the converter is pulled.
        b.Sim().EditFaults([](TSimFaults& f) { f.HangUpAfterFrames = 2; });

        QTest::mouseClick(b.Frame().Btn_Upload(), Qt::LeftButton);

        // The message names the step that failed, the password upload, and it is shown as an
        // error.
        QCOMPARE(ui.Texts(), QStringList{"Upload password failed,Please try again!"});
        QCOMPARE(ui.LastKind(), std::optional(TBoxKind::Error));
        // The steps before stay done; those after never ran.
        QCOMPARE(b.Params().Edit_MonTime()->value(), 75);
        QCOMPARE(b.Params().CB_RingNum()->currentText(), QStringLiteral("Ring Thrice"));
        QCOMPARE(b.Frame().Label_AccessCardNumber()->text(), QStringLiteral("12"));
        QCOMPARE(b.Frame().Pirn().MonTime(), 75);
        QVERIFY(b.Params().Edit_SystemPassword()->text().isEmpty());
        QVERIFY(b.Frame().Edit_ProjectName()->text().isEmpty());
        // Even after a failure, the progress bar is hidden again and the tip text is cleared.
        QVERIFY(b.Frame().ProgressBar()->isHidden());
        QVERIFY(b.Frame().TipLabel()->text().isEmpty());
    }
};

// Builds the application object and runs each private slot of the class as a test.
QTEST_MAIN(TstDoorEditorsBus)
#include "tst_door_editors_bus.moc"
