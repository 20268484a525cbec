/*
 * Runs the base device work frame against a scripted bus and checks what each button sends, shows
 * and leaves behind. TStepFrame replaces the type's upload with five steps, two of them recorded
 * in Steps, so tests can fail any exchange. TFrameFixture puts the frame in a TTestHost whose link
 * answer is read from a flag at each question. A test queues replies on a TScriptedExecutor,
 * presses a button, then compares sent command codes, recorded message boxes, labels, progress bar
 * and the changed flag. TObservingExecutor runs a hook before each answered command, so a test can
 * look at the cursor or post input in the middle of an upload.
 */
#include "app/work_frame_factory.h"
#include "devices/device_types.h"
#include "devices/door_devices.h"
#include "framework/base_work_frame.h"
#include "framework/user_action.h"
#include "i18n/messages.h"
#include "operations/base_operations.h"
#include "operations/device_sequences.h"
#include "protocol/cmd_manager.h"
#include "protocol/pirn_commands.h"
#include "recording_message_ui.h"
#include "scripted_executor.h"
#include "shell_test_util.h"
#include "transport/frame_codec.h"
#include "widgets/limit_typing.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

namespace {
// The base frame with two more exchanges in its upload (the first and the third step), so that
// every position of a failure can be tried.
class TStepFrame : public TBaseDeviceWorkFrame {
public:
    // Adds a spin box to the parameter page and watches it with the other edits, so that changing
    // its value counts as a change to the project.
    explicit TStepFrame(QWidget* parent, const QString& type = QStringLiteral("Pirn"))
        : TBaseDeviceWorkFrame(parent) {
        FSpin = new QSpinBox(Page_Param());
        Page_Param()->layout()->addWidget(FSpin);
        WatchEdits(Page_Param());
        // The type's own sequence, with the Upload steps replaced by the five of this frame.
        FSequence = *DeviceSequence(type);
        const QList<TUploadStep> upload = FSequence.Upload;
        // Finds the type's own step for a part; find_if's result is dereferenced unchecked, so the
        // type's upload must contain that part.
        const auto stepOf = [&upload](TModelPart part) {
            return *std::find_if(upload.begin(), upload.end(),
                                 [part](const TUploadStep& step) { return step.Part == part; });
        };
        // The order gives the codes 0x31, 0xC0, 0x39, 0x36, 0x36 that uploadReadsEveryAreaInOrder
        // expects, and the exchange positions 1 to 5 that the failure test counts.
        FSequence.Upload = {{TModelPart::DeviceParams,
                             [this](TBaseDevice&, TBus& bus, ::IProgress&) {
                                 Steps << "params";
                                 TDeviceCmd_31_S cmd;
                                 ExecuteOrAbort(bus, cmd, Msg::UploadDeviceParamsFail);
                             }},
                            {TModelPart::AccessInfo,
                             [](TBaseDevice& d, TBus& bus, ::IProgress&) { UploadAccessInfo(d, bus); }},
                            {TModelPart::Passwords,
                             [this](TBaseDevice&, TBus& bus, ::IProgress&) {
                                 Steps << "passwords";
                                 TDeviceCmd_39_S cmd;
                                 ExecuteOrAbort(bus, cmd, Msg::UploadPasswordFail);
                             }},
                            stepOf(TModelPart::ProjectName),
                            stepOf(TModelPart::DeviceName)};
        // Records "deviceInfo" instead of exchanging frames, so a test can see when the frame
        // rereads the device's identity.
        FSequence.UploadDeviceInfo = [this](TBaseDevice&, TBus&) { Steps << "deviceInfo"; };
    }
    using TBaseDeviceWorkFrame::AddDeviceInfoRow;
    using TBaseDeviceWorkFrame::SetAccessRowsVisible;
    using TBaseDeviceWorkFrame::SetVoltageRowsVisible;
    using TBaseDeviceWorkFrame::ShowDevice;
    using TBaseDeviceWorkFrame::ShowDeviceInfo;

    QSpinBox* Spin() const { return FSpin; }
    // The InternalEdit guard stays alive until the value is set, so this change is not counted as
    // the user's.
    void SetSpinInternally(int value) {
        const auto filling = InternalEdit();
        FSpin->setValue(value);
    }
    QStringList Steps;

protected:
    void CreateDevice() override { SetDevice(CreateDeviceModel(DeviceType())); }
    const TDeviceSequence& Sequence() const override { return FSequence; }
    // Shows the project name's length, so a name of "four" puts 4 in the spin box.
    void ShowDeviceParams() override { FSpin->setValue(Device()->ProjectName().size()); }

private:
    QSpinBox* FSpin;
    TDeviceSequence FSequence;
};

// Runs a hook before every command the scripted bus answers.
class TObservingExecutor : public TScriptedExecutor::IWatcher {
public:
    // Registers on construction and unregisters on destruction, so the observer must be declared
    // after the bus it watches, which then outlives it.
    explicit TObservingExecutor(TScriptedExecutor& bus) : FBus(bus) { FBus.SetWatcher(this); }
    ~TObservingExecutor() override { FBus.SetWatcher(nullptr); }
    void Given(const TBaseDeviceCmd&) override {
        if (Hook)
            Hook();
    }
    std::function<void()> Hook;

private:
    TScriptedExecutor& FBus;
};

// Reads the command code from byte 1 of a sent frame; the frame must be at least two bytes long.
uint8_t CodeOf(const QByteArray& frame) {
    return static_cast<uint8_t>(frame.at(1));
}

// 0xC0: access supported, 25 cards, two manager cards.
const QByteArray kAccessReply = QByteArray::fromHex("30313055426486A8B7957351");

// The replies of one whole upload of a TStepFrame, in order.
void QueueWholeUpload(TScriptedExecutor& bus) {
    // The order must match TStepFrame's five steps. The "00" and "01" prefixes are the same ones
    // Download Tags puts before the project name and the device name.
    bus.QueueSuccess();                     // params
    bus.QueueReply(0xC0, kAccessReply);     // access summary
    bus.QueueSuccess();                     // passwords
    bus.QueueReply(0x36, "00Harbour View"); // project name
    bus.QueueReply(0x36, "01Block C");      // block name
}

struct TFrameFixture {
    TTestHost Host;
    TStepFrame* Frame;
    bool Linked = true;
    TFrameFixture(const QString& type = QStringLiteral("Pirn")) {
        // Reads Linked at every question, so a test may change the flag between two presses.
        Host.Linked = [this] { return Linked; };
        Frame = new TStepFrame(&Host, type);
        Frame->Initialize(type, &Host);
        // Follows the frame before New(), so the title New() announces ("UnNamed") already reaches
        // Host.Title.
        Host.Follow(Frame);
        Frame->New();
    }
};
} // namespace

// The base frame against scripted replies: the upload sequence and its clean-up on every way
// out, the tag buttons, the identity labels, and when the project counts as changed.
class TstBaseWorkFrame : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterAllCommands(); }
    void init() { ResetMessages(); }
    // Every way out of an action, success or failure, must restore the cursor.
    void cleanup() { QVERIFY(!QApplication::overrideCursor()); }

    // Without a device "Upload" says so at once instead of doing nothing without a word.
    void uploadWithNoLinkSaysSoAtOnce() {
        TFrameFixture f;
        f.Linked = false;
        TScriptedExecutor bus;
        f.Host.BusInUse = &bus;
        TRecordingMessageUI ui;
        f.Frame->Btn_UploadClick();
        // Nothing is sent, no step runs, the progress bar never shows and the project is
        // untouched.
        QVERIFY(bus.SentFrames().isEmpty());
        QCOMPARE(ui.Texts(TBoxKind::Error), QStringList{"The device not connected"});
        QVERIFY(f.Frame->Steps.isEmpty());
        QVERIFY(f.Frame->ProgressBar()->isHidden());
        QVERIFY(!f.Frame->DataChanged());
    }

    void uploadReadsEveryAreaInOrder() {
        TFrameFixture f;
        TScriptedExecutor bus;
        f.Host.BusInUse = &bus;
        TObservingExecutor observer(bus);
        TRecordingMessageUI ui;
        QList<Qt::CursorShape> cursors;
        // Takes the cursor shape before each command; five commands give five entries, all
        // expected to be the wait cursor.
        observer.Hook = [&] {
            cursors << (QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                                       : Qt::ArrowCursor);
        };
        QueueWholeUpload(bus);
        // The last step's tip ("Uploading device name") is gone before the success box shows.
        QStringList tipsUnderBoxes;
        // Runs as the box is shown, so it captures the tip at that moment, which must already be
        // empty.
        ui.OnBox = [&](const TRecordedBox&) { tipsUnderBoxes << f.Frame->TipLabel()->text(); };

        f.Frame->Btn_UploadClick();

        QCOMPARE(tipsUnderBoxes, QStringList{QString()});
        // Only the two frame-made steps record themselves; the access, project name and device
        // name steps are the type's own.
        QCOMPARE(f.Frame->Steps, QStringList({"params", "passwords"}));
        QList<uint8_t> codes;
        for (const QByteArray& frame : bus.SentFrames())
            codes << CodeOf(frame);
        QCOMPARE(codes, QList<uint8_t>({0x31, 0xC0, 0x39, 0x36, 0x36}));
        QCOMPARE(cursors, QList<Qt::CursorShape>(5, Qt::WaitCursor));
        QCOMPARE(ui.Texts(), QStringList{"Upload success!"});
        QCOMPARE(ui.LastKind(), std::optional(TBoxKind::Info));
        QCOMPARE(ui.LastCaption(), QString());
        QCOMPARE(f.Frame->Edit_ProjectName()->text(), QStringLiteral("Harbour View"));
        QCOMPARE(f.Frame->Edit_DeviceName()->text(), QStringLiteral("Block C"));
        QCOMPARE(f.Frame->Device()->ProjectName(), QStringLiteral("Harbour View"));
        QCOMPARE(f.Frame->Label_AccessControl()->text(), QStringLiteral("Support"));
        QCOMPARE(f.Frame->Label_AccessCardNumber()->text(), QStringLiteral("25"));
        // one position per step: full, and hidden at the end
        QCOMPARE(f.Frame->ProgressBar()->maximum(), 5);
        QCOMPARE(f.Frame->ProgressBar()->value(), 5);
        QVERIFY(f.Frame->ProgressBar()->isHidden());
        QCOMPARE(f.Frame->TipLabel()->text(), QString());
        // The project name went from empty to "Harbour View", so the project counts as changed.
        QVERIFY(f.Frame->DataChanged());
    }

    void anUploadFailingAtAStepCleansUp_data() {
        QTest::addColumn<int>("failAt"); // the exchange that times out, 1-based
        QTest::addColumn<QString>("message");
        QTest::newRow("params") << 1 << "Upload device params failed,Please try again!";
        QTest::newRow("access") << 2 << "Communication Failure,Please try again!";
        QTest::newRow("third step, passwords") << 3 << "Upload password failed,Please try again!";
        QTest::newRow("project name") << 4 << "Upload project name failed,Please try again!";
        QTest::newRow("block name") << 5 << "Upload block name failed,Please try again!";
    }
    void anUploadFailingAtAStepCleansUp() {
        QFETCH(int, failAt);
        QFETCH(QString, message);
        TFrameFixture f;
        TRecordingMessageUI ui;
        TScriptedExecutor failing; // the whole upload's replies up to the failing exchange
        // Queues a reply for each exchange before failAt and a timeout at failAt, then stops. For
        // failAt 3: a success, the access reply, then a timeout.
        for (int i = 1; i <= 5; ++i) {
            f.Host.BusInUse = &failing;
            if (i == failAt) {
                failing.QueueTimeOut();
                break;
            }
            switch (i) {
            case 2:
                failing.QueueReply(0xC0, kAccessReply);
                break;
            case 4:
                failing.QueueReply(0x36, "00Harbour View");
                break;
            default:
                failing.QueueSuccess();
            }
        }

        f.Frame->Btn_UploadClick();

        // The upload stops at the failing exchange, so exactly failAt frames go out.
        QCOMPARE(failing.SentFrames().size(), failAt);
        QCOMPARE(ui.Texts(), QStringList{message});
        QCOMPARE(ui.LastKind(), std::optional(TBoxKind::Error));
        QVERIFY(f.Frame->ProgressBar()->isHidden());
        QCOMPARE(f.Frame->TipLabel()->text(), QString());
        QVERIFY(!QApplication::overrideCursor());
        // what was read before the failure stays
        QCOMPARE(f.Frame->Label_AccessControl()->text(),
                 failAt > 2 ? QStringLiteral("Support") : QStringLiteral("Unknown"));
        QCOMPARE(f.Frame->Edit_ProjectName()->text(),
                 failAt > 4 ? QStringLiteral("Harbour View") : QString());
        // The project changes only when the project name (exchange 4) was read, which happens only
        // in the row with failAt 5.
        QCOMPARE(f.Frame->DataChanged(), failAt > 4);
    }

    void inputDuringAnUploadIsThrownAway() {
        TFrameFixture f;
        // Shown so the posted key events can reach the button.
        f.Host.show();
        TScriptedExecutor bus;
        f.Host.BusInUse = &bus;
        TObservingExecutor observer(bus);
        TRecordingMessageUI ui;
        QueueWholeUpload(bus);
        bool posted = false;
        // Posts one Space press and release at the first command; they stay queued while the
        // upload runs.
        observer.Hook = [&] {
            if (posted)
                return;
            posted = true; // a second press of "Upload" while the first one reads the device
            QCoreApplication::postEvent(f.Frame->Btn_Upload(),
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
            QCoreApplication::postEvent(
                f.Frame->Btn_Upload(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "));
        };

        f.Frame->Btn_UploadClick();
        // Delivers the queued press and release. A second upload would send a sixth frame, for
        // which no reply is queued.
        QCoreApplication::processEvents(); // nothing held back may start a second upload now
        QCoreApplication::processEvents();

        QCOMPARE(bus.SentFrames().size(), 5);
        QCOMPARE(ui.Texts(), QStringList{"Upload success!"});
    }

    void theInputFilterLetsPaintingThrough_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("blocked");
        QTest::newRow("mouse press") << int(QEvent::MouseButtonPress) << true;
        QTest::newRow("key press") << int(QEvent::KeyPress) << true;
        QTest::newRow("close") << int(QEvent::Close) << true;
        QTest::newRow("timer") << int(QEvent::Timer) << true;
        QTest::newRow("paint") << int(QEvent::Paint) << false;
        QTest::newRow("update request") << int(QEvent::UpdateRequest) << false;
        QTest::newRow("layout request") << int(QEvent::LayoutRequest) << false;
        QTest::newRow("new device") << 3033 << false;
    }
    void theInputFilterLetsPaintingThrough() {
        QFETCH(int, type);
        QFETCH(bool, blocked);
        // Builds a bare event of each type and asks the static filter: painting, updates and
        // layout pass, input, close and timers are held.
        const QEvent event(static_cast<QEvent::Type>(type));
        QCOMPARE(TInputBlocker::Blocks(event), blocked);
    }

    void anUploadThatChangesNothingLeavesTheProjectUnchanged() {
        TFrameFixture f;
        // The model already holds the names the upload reads, so afterwards nothing differs from
        // before.
        f.Frame->Device()->SetProjectName("Harbour View");
        f.Frame->Device()->SetDeviceName("Block C");
        TScriptedExecutor bus;
        f.Host.BusInUse = &bus;
        TRecordingMessageUI ui;
        QueueWholeUpload(bus);
        f.Frame->Btn_UploadClick();
        QCOMPARE(ui.Texts(), QStringList{"Upload success!"});
        QVERIFY(!f.Frame->DataChanged()); // the access summary is not kept in the project
    }

    void downloadTagsSendsTheEditedNames() {
        TFrameFixture f;
        TScriptedExecutor bus;
        f.Host.BusInUse = &bus;
        TRecordingMessageUI ui;
        f.Frame->Edit_ProjectName()->setText("Harbour View");
        f.Frame->Edit_DeviceName()->setText("Block C");
        // One success for each of the two names.
        bus.QueueSuccess(2);

        f.Frame->Btn_DownloadTagsClick();

        QCOMPARE(bus.SentFrames().size(), 2);
        QCOMPARE(FramePayload(bus.SentFrames().at(0)), QByteArray("00Harbour View"));
        QCOMPARE(FramePayload(bus.SentFrames().at(1)), QByteArray("01Block C"));
        QCOMPARE(f.Frame->Device()->ProjectName(), QStringLiteral("Harbour View"));
        QCOMPARE(ui.Texts(), QStringList{"Download success!"});

        // Without a device the button says so at once.
        f.Linked = false;
        // Without a link nothing more is sent; the count reaches 2, the success box and the "not
        // connected" box.
        f.Frame->Btn_DownloadTagsClick();
        QCOMPARE(bus.SentFrames().size(), 2);
        QCOMPARE(ui.Count(), 2);
        QCOMPARE(ui.LastText(), QStringLiteral("The device not connected"));

        f.Linked = true;
        // A timeout on the first exchange gives the project name's failure message.
        bus.QueueTimeOut();
        f.Frame->Btn_DownloadTagsClick();
        QCOMPARE(ui.LastText(), QStringLiteral("Download project name failed,Please try again!"));
    }

    void clearTagsSendsNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("changed");
        QTest::newRow("with tags") << "Harbour View" << true;
        QTest::newRow("already empty") << "" << false;
    }
    void clearTagsSendsNothing() {
        QFETCH(QString, name);
        QFETCH(bool, changed);
        TFrameFixture f;
        TScriptedExecutor bus;
        f.Host.BusInUse = &bus;
        TRecordingMessageUI ui;
        // In the "already empty" row, clearing names that are already empty leaves the flag unset.
        f.Frame->Device()->SetProjectName(name);
        f.Frame->Edit_ProjectName()->setText(name);

        f.Frame->Btn_ClearTagsClick();

        QVERIFY(bus.SentFrames().isEmpty());
        QCOMPARE(ui.Count(), 0);
        QCOMPARE(f.Frame->Edit_ProjectName()->text(), QString());
        QCOMPARE(f.Frame->Device()->ProjectName(), QString());
        QCOMPARE(f.Frame->DataChanged(), changed);
    }

    void theRegionCodeTestWritesWithoutLookingAtTheLink() {
        TFrameFixture f;
        f.Linked = false;
        TScriptedExecutor bus;
        f.Host.BusInUse = &bus;
        TRecordingMessageUI ui;
        // Even with Linked false the frame sends 0x40. On a timeout it reports the failure and
        // does not reread the identity.
        bus.QueueTimeOut();
        f.Frame->Btn_WriteRegionCodeClick();
        QCOMPARE(bus.SentFrames().size(), 1);
        QCOMPARE(CodeOf(bus.SentFrames().at(0)), uint8_t(0x40));
        QCOMPARE(ui.Texts(), QStringList{"Download failed,Please try again!"});
        QVERIFY(f.Frame->Steps.isEmpty());

        bus.QueueSuccess();
        f.Frame->Btn_WriteRegionCodeClick();
        QCOMPARE(f.Frame->Steps, QStringList{"deviceInfo"}); // shows what the device now reports
    }

    void identityLabels_data() {
        QTest::addColumn<double>("volts");
        QTest::addColumn<QString>("shown");
        // Both 0 and -1 show "Unknown". Other values get two decimals and a width of five, so 5.5
        // shows as " 5.50" and 12.5 as "12.50".
        QTest::newRow("zero") << 0.0 << "Unknown";
        QTest::newRow("never read") << -1.0 << "Unknown";
        QTest::newRow("12.5") << 12.5 << "12.50";
        QTest::newRow("narrow") << 5.5 << " 5.50";
    }
    void identityLabels() {
        QFETCH(double, volts);
        QFETCH(QString, shown);
        TFrameFixture f;
        TBaseDevice& model = *f.Frame->Device();
        model.SetWorkVoltage(volts);
        model.SetStandbyVoltage(volts);
        model.SetModel("Pirn");
        // An empty serial shows as "Unknown".
        model.SetSerial(QString());
        model.SetRegionNo("1000");
        f.Frame->ShowDeviceInfo();
        QCOMPARE(f.Frame->Label_WorkVoltage()->text(), shown);
        QCOMPARE(f.Frame->Label_StandbyVoltage()->text(), shown);
        QCOMPARE(f.Frame->Label_Model()->text(), QStringLiteral("Pirn"));
        QCOMPARE(f.Frame->Label_Serial()->text(), QStringLiteral("Unknown"));
        QCOMPARE(f.Frame->Label_RegionNo()->text(), QStringLiteral("1000"));
    }

    void losingTheDeviceForgetsEveryValue() {
        TFrameFixture f;
        // A row added by an editor is reset by OnDeviceUnLink like the built-in ones.
        QLabel* extra = f.Frame->AddDeviceInfoRow("Address No.");
        const QList<QLabel*> labels = {f.Frame->Label_Model(),
                                       f.Frame->Label_HDVer(),
                                       f.Frame->Label_SoftVer(),
                                       f.Frame->Label_Serial(),
                                       f.Frame->Label_WorkVoltage(),
                                       f.Frame->Label_StandbyVoltage(),
                                       f.Frame->Label_AccessControl(),
                                       f.Frame->Label_AccessCardNumber(),
                                       f.Frame->Label_RegionNo(),
                                       f.Frame->Label_LocationNo(),
                                       extra};
        for (QLabel* label : labels)
            label->setText("known");
        f.Frame->OnDeviceUnLink();
        for (QLabel* label : labels)
            QCOMPARE(label->text(), QStringLiteral("Unknown"));
    }

    void editorsHideRowsTheirModelLacks() {
        TFrameFixture f;
        f.Frame->SetVoltageRowsVisible(false);
        f.Frame->SetAccessRowsVisible(false);
        QVERIFY(f.Frame->Label_WorkVoltage()->isHidden());
        QVERIFY(f.Frame->Label_AccessCardNumber()->isHidden());
        QVERIFY(!f.Frame->Label_Model()->isHidden());
        QCOMPARE(f.Frame->WorkPage()->tabText(0), QStringLiteral("Information"));
        QCOMPARE(f.Frame->WorkPage()->tabText(1), QStringLiteral("Parameter"));
        QCOMPARE(f.Frame->GroupBox_RegionInfo()->title(), QStringLiteral("Region infomation"));
        QCOMPARE(f.Frame->Btn_WriteRegionCode()->text(), QStringLiteral("Test  Write  Region  Code"));
        // Both tag edits stop typing at 20 characters.
        QCOMPARE(TypingLimit(f.Frame->Edit_ProjectName()), 20);
        QCOMPARE(TypingLimit(f.Frame->Edit_DeviceName()), 20);
    }

    void aNewDeviceIsOfferedForReading_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("readAll");
        QTest::addColumn<QList<int>>("codes");
        // Pirn asks 0xC0 first; a yes then runs the five upload exchanges. DA-LIFT sends nothing
        // in either case.
        QTest::newRow("door station, no") << "Pirn" << false << QList<int>{0xC0};
        QTest::newRow("door station, yes")
            << "Pirn" << true << QList<int>{0xC0, 0x31, 0xC0, 0x39, 0x36, 0x36};
        QTest::newRow("lift, no") << "DA-LIFT" << false << QList<int>{};
    }
    void aNewDeviceIsOfferedForReading() {
        QFETCH(QString, type);
        QFETCH(bool, readAll);
        QFETCH(QList<int>, codes);
        TFrameFixture f(type);
        TScriptedExecutor bus;
        f.Host.BusInUse = &bus;
        TRecordingMessageUI ui;
        if (type == "Pirn")
            bus.QueueReply(0xC0, kAccessReply);
        if (readAll)
            QueueWholeUpload(bus);
        ui.Expect(readAll ? TAnswer::Yes : TAnswer::No,
                  "Find a new device,read all info of this device or not?");

        // RunUserAction returns true when the action runs to its end.
        QVERIFY(RunUserAction([&] { f.Frame->CheckNewDevice(); }));

        QList<int> sent;
        for (const QByteArray& frame : bus.SentFrames())
            sent << CodeOf(frame);
        QCOMPARE(sent, codes);
        // The identity is reread before the question in every row.
        QCOMPARE(f.Frame->Steps.first(), QStringLiteral("deviceInfo"));
        QCOMPARE(ui.Texts(TBoxKind::Info), readAll ? QStringList{"Upload success!"} : QStringList());
    }

    void onlyTheUsersChangesCount() {
        TFrameFixture f;
        QVERIFY(!f.Frame->DataChanged());
        f.Frame->Device()->SetProjectName("four");
        // ShowDevice() puts "four".size() = 4 into the spin box without marking a change.
        f.Frame->ShowDevice(); // fills the spin box: not the user's change
        QCOMPARE(f.Frame->Spin()->value(), 4);
        f.Frame->SetSpinInternally(7);
        QVERIFY(!f.Frame->DataChanged());

        f.Frame->Spin()->setValue(9);
        QVERIFY(f.Frame->DataChanged());

        // New() clears the flag; one typed character sets it again.
        f.Frame->New();
        QVERIFY(!f.Frame->DataChanged());
        QTest::keyClicks(f.Frame->Edit_DeviceName(), "B");
        QVERIFY(f.Frame->DataChanged());
    }

    void saveAndSaveAsClearTheFlagAndNameTheProject() {
        TTempAppDir dir;
        TFrameFixture f;
        TScriptedDialogs dialogs;
        TRecordingMessageUI ui;
        QCOMPARE(f.Host.Title, QStringLiteral("UnNamed"));
        f.Frame->SetDataChanged(true);

        // cancelling the dialog of a project without a file ends the action and keeps the flag
        dialogs.SaveNames << QString();
        bool reached = false;
        QVERIFY(!RunUserAction([&] {
            f.Frame->Save();
            reached = true;
        }));
        // The cancel leaves the action early, so RunUserAction returns false and the line after
        // Save() never runs.
        QVERIFY(!reached);
        QVERIFY(f.Frame->DataChanged());
        QCOMPARE(ui.Count(), 0);
        QCOMPARE(dialogs.SaveCaptions, QStringList{"Save"});
        // The filter and the suffix come from the frame's type, here Pirn.
        QCOMPARE(dialogs.SaveFilter, QStringLiteral("Pirn Project File(*.pirn)"));
        QCOMPARE(dialogs.SaveSuffix, QStringLiteral("pirn"));

        const QString file = dir.Path("tower.pirn");
        dialogs.SaveNames << file;
        QVERIFY(RunUserAction([&] { f.Frame->Save(); }));
        QVERIFY(QFile::exists(file));
        QVERIFY(!f.Frame->DataChanged());
        QCOMPARE(f.Host.Title, file);

        // a project with a file saves without asking
        f.Frame->SetDataChanged(true);
        QVERIFY(RunUserAction([&] { f.Frame->Save(); }));
        QVERIFY(!f.Frame->DataChanged());
        // No new dialog: the two captions are the cancel's and the first save's.
        QCOMPARE(dialogs.SaveCaptions.size(), 2);
    }

    // A tag longer than the edits take (a hand-edited or older file) is shown whole, saved back
    // whole, and refused by "Download Tags" with a message instead of being cut.
    void aLongTagIsKeptAndRefusedByDownloadTags() {
        TTempAppDir dir;
        TTestHost host;
        host.Linked = [] { return true; };
        TScriptedDialogs dialogs;
        TRecordingMessageUI ui;
        TScriptedExecutor bus;
        host.BusInUse = &bus;
        const QString longName = QStringLiteral("Harbour View Residences 26");
        // 26 characters, more than the edits' limit of 20.
        QCOMPARE(longName.size(), 26);
        const QString file = dir.Path("long.pirn");
        {
            // The block saves the file and destroys the model before the frame opens it.
            TDevice_Pirn pirn;
            pirn.SetProjectName(longName);
            pirn.SaveToFile(file);
        }
        std::unique_ptr<TBaseDeviceWorkFrame> frame = CreateBaseWorkFrame("Pirn", &host, &host);
        QVERIFY(RunUserAction([&] { frame->OpenFile(file); }));
        QCOMPARE(frame->Edit_ProjectName()->text(), longName);
        QVERIFY(RunUserAction([&] { frame->Save(); }));
        TDevice_Pirn reread;
        reread.LoadFromFile(file);
        QCOMPARE(reread.ProjectName(), longName);

        // typing stops at 20 characters
        frame->Edit_ProjectName()->clear();
        // Typing stops at 20 characters.
        QTest::keyClicks(frame->Edit_ProjectName(), longName);
        QCOMPARE(frame->Edit_ProjectName()->text(), longName.left(20));

        // setText is not held to the typing limit, so Download Tags gets all 26 characters,
        // refuses them with a message and sends nothing.
        frame->Edit_ProjectName()->setText(longName);
        frame->Btn_DownloadTagsClick();
        QCOMPARE(ui.Texts(), QStringList{"The project name is longer than 20 characters"});
        QVERIFY(bus.SentFrames().isEmpty());
    }
};

QTEST_MAIN(TstBaseWorkFrame)
#include "tst_base_work_frame.moc"
