#include "app/view_log_form.h"
#include "app/work_frame_factory.h"
#include "bus_fixture.h"
#include "devices/base_device.h"
#include "framework/app_pictures.h"
#include "framework/user_action.h"
#include "i18n/messages.h"
#include "protocol/cmd_manager.h"
#include "shell_test_util.h"
#include "sim/sim_common.h"
#include "sim/sim_host.h"
#include "transport/comm_thread.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {
constexpr int kLinkTimeoutMs = 20000;
const QString kFindNewDevice = QStringLiteral("Find a new device,read all info of this device or not?");

int ThreadCount() {
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

QList<uint8_t> Codes(const QList<TSimFrame>& frames) {
    QList<uint8_t> codes;
    for (const TSimFrame& frame : frames)
        if (frame.Code() != 0xB1)
            codes << frame.Code();
    return codes;
}

// Passes every box on to the recording UI and notes what the device's model label showed when
// each question was asked.
class TLabelAtQuestion : public IMessageUI {
public:
    TLabelAtQuestion(IMessageUI& next, std::function<QString()> label)
        : FNext(next), FLabel(std::move(label)), FInstaller(*this) {}
    void ShowBox(TBoxKind kind, const QString& caption, const QString& text) override {
        FNext.ShowBox(kind, caption, text);
    }
    bool AskYesNo(const QString& caption, const QString& text) override {
        Seen << FLabel();
        return FNext.AskYesNo(caption, text);
    }
    bool AskYesNoWithDefault(const QString& caption, const QString& text, TAnswer defaultAnswer) override {
        Seen << FLabel();
        return FNext.AskYesNoWithDefault(caption, text, defaultAnswer);
    }
    TAnswer AskYesNoCancel(const QString& caption, const QString& text) override {
        Seen << FLabel();
        return FNext.AskYesNoCancel(caption, text);
    }
    QStringList Seen;

private:
    IMessageUI& FNext;
    std::function<QString()> FLabel;
    TMessageUIInstaller FInstaller;
};

// Counts the new-device messages a window has been sent: the thread posts one after it has noted
// the device's type, so a test waits for the message itself, not for the type.
class TNewDeviceMessages : public QObject {
public:
    explicit TNewDeviceMessages(QObject* window) { window->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == static_cast<QEvent::Type>(WM_NewDevice))
            ++Count;
        return false;
    }
};

// A simulated device on a pty and a main window connected to it for the test.
struct TLinkedForm {
    TSimHost Host;
    std::unique_ptr<TFormFixture> Fixture;

    explicit TLinkedForm(const QString& type) : Host(type) {
        Host.Device().EditState<TSimCommonState>([](TSimCommonState& s) {
            s.ProjectName = "Harbour View";
            s.DeviceName = "Block C";
        });
    }
    bool Start(QString* error) {
        if (!Host.Start(error))
            return false;
        Fixture = std::make_unique<TFormFixture>(QString(), Host.PortPath());
        return true;
    }
    TMainForm& Form() { return *Fixture->Form; }
    TRecordingMessageUI& Ui() { return Fixture->Ui; }
};
} // namespace

// The shell on the real communication thread against a simulated device: the automatic project
// choice, a whole upload, and leaving the program while the device is linked.
class TstShellBus : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterAllCommands(); }
    void init() { ResetMessages(); }

    void aConnectedDeviceOpensAProjectOfItsType_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("accessSummary");
        QTest::newRow("second-generation lift") << "DA-LIFT_V2" << false;
        QTest::newRow("Tolu") << "Tolu" << true;
    }
    void aConnectedDeviceOpensAProjectOfItsType() {
        QFETCH(QString, type);
        QFETCH(bool, accessSummary);
        TLinkedForm bus(type);
        QString error;
        QVERIFY2(bus.Start(&error), qPrintable(error));
        bus.Ui().ExpectNo(kFindNewDevice);
        TLabelAtQuestion labels(bus.Ui(),
                                [&] { return bus.Form().DeviceWorkFrame()->Label_Model()->text(); });

        bus.Form().FormActivate();
        QTRY_VERIFY_WITH_TIMEOUT(bus.Form().DeviceWorkFrame(), kLinkTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(bus.Ui().PendingAnswers(), 0, kLinkTimeoutMs);

        QCOMPARE(bus.Form().DeviceWorkFrame()->DeviceType(), type);
        QVERIFY(bus.Form().DeviceLinked());
        // "Please connect device" is not said to a linked device, from the project's start.
        QVERIFY(bus.Form().DeviceWorkFrame()->Label_ConnectDevice()->isHidden());
        QCOMPARE(bus.Host.Device().ReceivedFrames(0xC0).isEmpty(), !accessSummary);
        QCOMPARE(bus.Form().DevicePanel()->Icon(), int(siDeviceLinked));
        QCOMPARE(bus.Form().ComPanel()->Icon(), int(siPortOpen));
        QCOMPARE(bus.Ui().Texts(), QStringList{kFindNewDevice});
        // The question comes with the identity the model query returned, not "Unknown".
        QCOMPARE(labels.Seen.size(), 1);
        QVERIFY2(labels.Seen.at(0).startsWith(type), qPrintable(labels.Seen.at(0)));
    }

    void oneWholeUploadFromTheDevice() {
        TLinkedForm bus("Pirn");
        QString error;
        QVERIFY2(bus.Start(&error), qPrintable(error));
        bus.Ui().ExpectYes(kFindNewDevice);

        bus.Form().FormActivate();
        QTRY_VERIFY_WITH_TIMEOUT(bus.Ui().Texts().contains("Upload success!"), kLinkTimeoutMs);

        TBaseDeviceWorkFrame* editor = bus.Form().DeviceWorkFrame();
        QCOMPARE(editor->DeviceType(), QStringLiteral("Pirn"));
        QCOMPARE(editor->Edit_ProjectName()->text(), QStringLiteral("Harbour View"));
        QCOMPARE(editor->Edit_DeviceName()->text(), QStringLiteral("Block C"));
        QCOMPARE(editor->Label_AccessControl()->text(), QStringLiteral("Support"));
        QVERIFY(editor->DataChanged());
        QVERIFY(!QApplication::overrideCursor());
        // the model query, the identity and access summary of the new device, then the Pirn's
        // Upload: parameters, access, passwords, advanced, the tags, input mode, the floor map
        QCOMPARE(Codes(bus.Host.ReceivedFrames()),
                 QList<uint8_t>({0x37, 0x31, 0xC0, 0x31, 0xC0, 0x39, 0x3B, 0x36, 0x36, 0x3D, 0x3F}));
        QCOMPARE(bus.Ui().Texts(TBoxKind::Error), QStringList());
        // A project and its linked device: the File menu offers the comparison when it opens.
        emit bus.Form().FileMenu()->aboutToShow();
        QVERIFY(bus.Form().MM_File_Compare()->isEnabled());
    }

    void theBaseFrameUploadsOverTheBus() {
        TBusFixture fixture("Pirn");
        QString error;
        QVERIFY2(fixture.Start(&error), qPrintable(error));
        QVERIFY(fixture.WaitForNewDevice());
        fixture.Sim().Device().EditState<TSimCommonState>(
            [](TSimCommonState& s) { s.DeviceName = "Block D"; });
        TRecordingMessageUI ui;
        TTestHost host;
        host.Linked = [&] { return fixture.Thread().DeviceLinked(); };
        host.BusInUse = &fixture.Thread();
        std::unique_ptr<TBaseDeviceWorkFrame> frame = CreateBaseWorkFrame("Pirn", &host, &host);
        frame->New();

        frame->Btn_UploadClick();

        QCOMPARE(ui.Texts(), QStringList{"Upload success!"});
        QCOMPARE(frame->Edit_DeviceName()->text(), QStringLiteral("Block D"));
        QCOMPARE(frame->Device()->DeviceName(), QStringLiteral("Block D"));
        QVERIFY(frame->ProgressBar()->isHidden());
    }

    void theProjectChoiceWaitsForARunningAction() {
        TLinkedForm bus("Pirn");
        QString error;
        QVERIFY2(bus.Start(&error), qPrintable(error));
        TNewDeviceMessages messages(&bus.Form());
        {
            TUserActionScope busy;
            bus.Form().FormActivate();
            QTRY_VERIFY_WITH_TIMEOUT(messages.Count == 1, kLinkTimeoutMs); // arrived meanwhile
            bus.Form().RS485MonTimerTimer();
            QVERIFY(!bus.Form().DeviceWorkFrame());
        }
        bus.Ui().ExpectNo(kFindNewDevice);
        QTRY_VERIFY_WITH_TIMEOUT(bus.Form().DeviceWorkFrame(), kLinkTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(bus.Ui().PendingAnswers(), 0, kLinkTimeoutMs);
        bus.Form().RS485MonTimerTimer();
        QCoreApplication::processEvents();
        QCOMPARE(bus.Ui().Texts(), QStringList{kFindNewDevice}); // asked once
    }

    // The converter is pulled and plugged in again: the returning station is identified anew (its
    // identity shown again; the station the project showed is taken back without a question, the
    // status line says so), and a station of another type plugged in its place is refused.
    void aDeviceThatReturnsAfterThePortWasLostIsIdentifiedAgain() {
        QTemporaryDir dir;
        const QString link = dir.filePath("ttyBUS");
        auto pirn = std::make_unique<TSimHost>("Pirn");
        pirn->SetLinkPath(link);
        QString error;
        QVERIFY2(pirn->Start(&error), qPrintable(error));
        TFormFixture f(QString(), link);
        TMainForm& form = *f.Form;
        TLabelAtQuestion labels(f.Ui, [&] {
            return form.DeviceWorkFrame() ? form.DeviceWorkFrame()->Label_Model()->text() : QString();
        });
        TNewDeviceMessages messages(&form);
        form.FormActivate();
        form.RS485MonTimer().stop(); // the link monitor is driven by hand below
        // The new-device message, with no project open.
        QTRY_VERIFY_WITH_TIMEOUT(messages.Count == 1, kLinkTimeoutMs);
        QVERIFY(form.CommThread()->DeviceType().startsWith("Pirn"));
        f.Ui.ExpectNo(kFindNewDevice);
        form.NewProject("Pirn");
        QCOMPARE(f.Ui.PendingAnswers(), 0);
        f.Dialogs.OpenNames << QString();
        form.MM_File_OpenClick(); // cancelled; its filter follows the linked station
        QCOMPARE(f.Dialogs.OpenStarts.at(0).SelectedFilter, QStringLiteral("Pirn Project File(*.pirn)"));
        form.RS485MonTimerTimer();
        QVERIFY(form.DeviceWorkFrame()->Label_ConnectDevice()->isHidden());

        pirn->Unplug();
        QTRY_VERIFY_WITH_TIMEOUT(!form.CommThread()->Connected(), kLinkTimeoutMs);
        form.RS485MonTimerTimer();
        QCOMPARE(form.DeviceWorkFrame()->Label_Model()->text(), QStringLiteral("Unknown"));
        QVERIFY(!form.DeviceWorkFrame()->Label_ConnectDevice()->isHidden());

        QVERIFY2(pirn->Replug(&error), qPrintable(error));
        QTRY_VERIFY2_WITH_TIMEOUT(!form.StatusNote().isEmpty(), "the returning station was not identified",
                                  kLinkTimeoutMs);
        QCOMPARE(form.StatusNote(),
                 GetMsg(Msg::StationBack)
                     .arg(form.Device()->Model().trimmed(), pirn->Device().State<TSimCommonState>().Serial));
        QCOMPARE(labels.Seen.size(), 1);
        form.RS485MonTimerTimer();
        QVERIFY(form.DeviceLinked());
        QVERIFY(form.DeviceWorkFrame()->Label_Model()->text().startsWith("Pirn"));

        pirn->Unplug();
        pirn.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!form.CommThread()->Connected(), kLinkTimeoutMs);
        form.RS485MonTimerTimer();
        TSimHost vexa("Vexa");
        vexa.SetLinkPath(link);
        QVERIFY2(vexa.Start(&error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(!f.Ui.Texts(TBoxKind::Error).isEmpty(), kLinkTimeoutMs);
        form.RS485MonTimerTimer();
        QVERIFY(!form.DeviceLinked());
        QCOMPARE(form.DeviceWorkFrame()->DeviceType(), QStringLiteral("Pirn"));
        QCOMPARE(f.Ui.Texts(TBoxKind::Error), QStringList{"Invalid device model,Please connect valid device\n"
                                                          "Connected: Vexa; this project is for Pirn."});
    }

    // The first-generation lift's text is the beginning of the second's: each project refuses the
    // other generation's device, says which it found, and does not count it as linked.
    void aLiftOfTheOtherGenerationIsRefused_data() {
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("device");
        QTest::newRow("DA-LIFT project, DA-LIFT_V2 device") << "DA-LIFT"
                                                            << "DA-LIFT_V2";
        QTest::newRow("DA-LIFT_V2 project, DA-LIFT device") << "DA-LIFT_V2"
                                                            << "DA-LIFT";
    }
    void aLiftOfTheOtherGenerationIsRefused() {
        QFETCH(QString, project);
        QFETCH(QString, device);
        TLinkedForm bus(device);
        QString error;
        QVERIFY2(bus.Start(&error), qPrintable(error));
        TMainForm& form = bus.Form();
        form.NewProject(project); // before the thread: nothing is linked yet
        form.FormActivate();
        QTRY_VERIFY_WITH_TIMEOUT(!bus.Ui().Texts(TBoxKind::Error).isEmpty(), kLinkTimeoutMs);
        form.RS485MonTimerTimer();

        QCOMPARE(bus.Ui().Texts(),
                 QStringList{QStringLiteral("Invalid device model,Please connect valid device\n"
                                            "Connected: %1; this project is for %2.")
                                 .arg(form.CommThread()->DeviceType().trimmed(), project)});
        QVERIFY(form.CommThread()->DeviceLinked());
        QVERIFY(!form.DeviceLinked());
        QVERIFY(form.DevicePanel()->Icon() != int(siDeviceLinked));
        QCOMPARE(form.DeviceWorkFrame()->DeviceType(), project);
        QVERIFY(form.DeviceWorkFrame()->Label_ConnectDevice()->isVisibleTo(form.DeviceWorkFrame()));
        // Nothing was read from the device of the other generation.
        QVERIFY(bus.Host.Device().ReceivedFrames(0x61).isEmpty());
    }

    void exitingWhileLinkedStopsTheThread() {
        TLinkedForm bus("Pirn");
        QString error;
        QVERIFY2(bus.Start(&error), qPrintable(error));
        bus.Form().TakeLogLines();
        const int threadsBefore = ThreadCount();
        bus.Ui().ExpectNo(kFindNewDevice);
        bus.Form().show();
        bus.Form().FormActivate();
        QTRY_VERIFY_WITH_TIMEOUT(bus.Form().DeviceWorkFrame(), kLinkTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(bus.Ui().PendingAnswers(), 0, kLinkTimeoutMs);
        QVERIFY(bus.Form().DeviceLinked());

        QElapsedTimer closing;
        closing.start();
        QVERIFY(bus.Form().close());
        qInfo("closing took %lld ms", static_cast<long long>(closing.elapsed()));

        QVERIFY(!bus.Form().CommThread());
        QVERIFY(!bus.Form().RS485MonTimer().isActive());
        QVERIFY(ThreadCount() <= threadsBefore);

        // the traffic of the session is shown once, then it is gone
        QStringList shown;
        bus.Fixture->Dialogs.OnDialog = [&](QDialog& dialog) {
            shown << dynamic_cast<TViewLogForm&>(dialog).LogText();
            return int(QDialog::Accepted);
        };
        bus.Form().Btn_LogClick();
        bus.Form().Btn_LogClick();
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown.at(0).contains(
            QRegularExpression("^send \\d+:   0A$", QRegularExpression::MultilineOption)));
        QCOMPARE(shown.at(1), QString());
    }
};

QTEST_MAIN(TstShellBus)
#include "tst_shell_bus.moc"
