// The main window and its bus: the settings file, the port dialog, the status panels, a port
// that cannot be opened, the new-device message and the log view.
#include "app/com_setting_form.h"
#include "app/main_form.h"
#include "app/view_log_form.h"
#include "framework/app_pictures.h"
#include "framework/user_action.h"
#include "i18n/messages.h"
#include "protocol/cmd_manager.h"
#include "protocol/encodings.h"
#include "protocol/pirn_commands.h"
#include "recording_message_ui.h"
#include "scripted_executor.h"
#include "shell_test_util.h"
#include "transport/comm_thread.h"
#include "util/app_config.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QtTest>

namespace {
// Wraps a model text in the reply object that WMNewDevice and TNewDeviceEvent take; callers pad it
// with spaces ("Pirn      "), and the refusal text below shows it trimmed ("Connected: Pirn;").
std::unique_ptr<TBaseDeviceCmd> ModelReply(const char* model) {
    auto reply = std::make_unique<TDeviceCmd_37_R>();
    reply->SetModal(QString::fromLatin1(model));
    return reply;
}
} // namespace

class TstMainFormPort : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test function, so the command registry it fills is shared by
    // every test in this class.
    void initTestCase() { RegisterAllCommands(); }
    // Runs before each test function and before each of its data rows, so whatever ResetMessages
    // clears does not carry from one test into the next.
    void init() { ResetMessages(); }

    void aDeviceOfAnotherModelIsRefused() {
        TFormFixture f;
        f.Form->NewProjectItem("Vexa")->trigger();
        TBaseDeviceWorkFrame* editor = f.Form->DeviceWorkFrame();
        // A project name set before the refusal; it must survive it, which proves that the open
        // project was not replaced.
        f.Form->DeviceWorkFrame()->Device()->SetProjectName("kept");

        // Posted, not called: the event sits in the queue until QTRY_COMPARE spins the event loop,
        // so the handling goes through the form's real event path.
        QCoreApplication::postEvent(f.Form.get(), new TNewDeviceEvent(ModelReply("Pirn      ")));
        QTRY_COMPARE(f.Ui.Count(), 1);

        QCOMPARE(f.Ui.LastText(), QStringLiteral("Invalid device model,Please connect valid device\n"
                                                 "Connected: Pirn; this project is for Vexa."));
        QCOMPARE(f.Ui.LastCaption(), QStringLiteral("Error"));
        // The same editor pointer means the refusal kept the open frame rather than building a new
        // one.
        QCOMPARE(f.Form->DeviceWorkFrame(), editor);
        QCOMPARE(f.Form->Device()->ProjectName(), QStringLiteral("kept"));
    }

    void aDeviceOfTheEditorsModelIsOfferedForReading() {
        TFormFixture f;
        f.Form->NewProjectItem("Vexa")->trigger();
        TScriptedExecutor bus;
        // From here on every frame the form sends goes to the scripted bus, which answers from its
        // queue in the order replies were queued.
        f.Form->UseBus(&bus);
        // 0x51: the identity (parameters, versions, model, serial, region), then the access summary.
        bus.QueueReply(0x51, QByteArray("0") + IntToBcd(45, 2) + IntToBcd(25, 2) + IntToBcd(120, 2) +
                                 IntToBcd(5, 1) + "02143" + "HW-DOOR-0000001" + "SW-1.234" + "Vexa      " +
                                 IntToBcd(23, 1) + IntToBcd(1, 1) + "150042" + IntToBcd(1234, 2) +
                                 IntToBcd(5678, 2));
        // The second queued reply, for the access summary that follows the identity query.
        bus.QueueReply(0xC0, QByteArray::fromHex("30313055426486A8B7957351"));
        // Answers No to the question, so this test covers only the reading done before the
        // question; PendingAnswers at the end proves the question was really asked.
        f.Ui.ExpectNo("Find a new device,read all info of this device or not?");
        f.Form->WMNewDevice(ModelReply("Vexa      "));
        // Exactly two frames, the identity query and the access summary, were sent before the
        // question, and nothing after the No.
        QCOMPARE(bus.SentFrames().size(), 2);
        QCOMPARE(f.Form->DeviceWorkFrame()->Label_Model()->text().trimmed(), QStringLiteral("Vexa"));
        // The 25 expected here is the second two-byte BCD value in the 0x51 reply, traced through
        // to the access card label.
        QCOMPARE(f.Form->DeviceWorkFrame()->Label_AccessCardNumber()->text(), QStringLiteral("25"));
        QCOMPARE(f.Ui.PendingAnswers(), 0);
    }

    void aNewDeviceWaitsForTheRunningAction() {
        TFormFixture f;
        f.Form->NewProjectItem("Vexa")->trigger();
        {
            TUserActionScope busy; // e.g. a modal box of an action is open
            // The message is held while the scope object lives; neither the call itself nor a
            // monitor tick may show a box.
            f.Form->WMNewDevice(ModelReply("Pirn"));
            QCOMPARE(f.Ui.Count(), 0);
            f.Form->RS485MonTimerTimer();
            QCOMPARE(f.Ui.Count(), 0);
        }
        // The scope has ended, so this tick delivers the held message and shows the refusal for
        // the Pirn reply.
        f.Form->RS485MonTimerTimer();
        QCOMPARE(f.Ui.Texts(), QStringList{"Invalid device model,Please connect valid device\n"
                                           "Connected: Pirn; this project is for Vexa."});
        // A further tick shows nothing new: the held message was consumed by the earlier tick, not
        // kept.
        f.Form->RS485MonTimerTimer();
        QCOMPARE(f.Ui.Count(), 1); // handled once
    }

    void withoutPortBothPanelsBlink() {
        TFormFixture f;
        TMainForm& form = *f.Form;
        form.NewProjectItem("Pirn")->trigger();
        // A model text set by hand, so that the tick below can be seen resetting it to "Unknown".
        form.DeviceWorkFrame()->Label_Model()->setText("Pirn");
        // The fixture opened no port, so one monitor tick marks both the port and the device as
        // lost and starts both blink timers.
        form.RS485MonTimerTimer();
        QCOMPARE(form.ComPanel()->Icon(), int(siPortLost));
        QCOMPARE(form.DevicePanel()->Icon(), int(siDeviceUnlinked));
        QVERIFY(form.ComUnlinkTimer().isActive());
        QVERIFY(form.DevUnlinkTimer().isActive());
        QCOMPARE(form.DeviceWorkFrame()->Label_Model()->text(), QStringLiteral("Unknown"));

        // First blink tick of each timer: the icon goes to -1 (no icon) and the port panel text is
        // cleared.
        form.ComUnlinkTimerTimer();
        form.DevUnlinkTimerTimer();
        QCOMPARE(form.ComPanel()->Icon(), -1);
        QCOMPARE(form.ComPanel()->Text(), QString());
        QCOMPARE(form.DevicePanel()->Icon(), -1);
        // Second blink tick restores the icons and the plain "Com" and "Device" texts, so the
        // panels alternate on every tick.
        form.ComUnlinkTimerTimer();
        form.DevUnlinkTimerTimer();
        QCOMPARE(form.ComPanel()->Icon(), int(siPortLost));
        QCOMPARE(form.ComPanel()->Text(), QStringLiteral("Com"));
        QCOMPARE(form.DevicePanel()->Icon(), int(siDeviceUnlinked));
        QCOMPARE(form.DevicePanel()->Text(), QStringLiteral("Device"));
    }

    void theSettingsFileIsReadWithDefaultsForWhatIsMissing_data() {
        // A null config means the fixture writes no Config.xml at all; each attribute falls back
        // on its own default (port 1, 38400 baud).
        QTest::addColumn<QString>("config");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("baud");
        QTest::newRow("no file") << QString() << 1 << 38400;
        QTest::newRow("both") << R"(<Root><ComPort PortNum="3" BaudRate="9600"/></Root>)" << 3 << 9600;
        // Only the unreadable PortNum falls back to 1; the readable BaudRate beside it is still
        // taken.
        QTest::newRow("unreadable port")
            << R"(<Root><ComPort PortNum="x3" BaudRate="9600"/></Root>)" << 1 << 9600;
        QTest::newRow("no speed") << R"(<Root><ComPort PortNum="7"/></Root>)" << 7 << 38400;
        QTest::newRow("no ComPort") << R"(<Root><Other PortNum="7"/></Root>)" << 1 << 38400;
        // Broken XML gives both defaults rather than a failure.
        QTest::newRow("not XML") << "<Root><ComPort PortNum=" << 1 << 38400;
    }
    void theSettingsFileIsReadWithDefaultsForWhatIsMissing() {
        QFETCH(QString, config);
        QFETCH(int, port);
        QFETCH(int, baud);
        // The form reads the settings file while it is built, before any call below.
        TFormFixture f(config);
        QCOMPARE(f.Form->Settings().PortNum, port);
        QCOMPARE(f.Form->Settings().BaudRate, baud);
        // reading never rewrites the file
        QCOMPARE(QFile::exists(f.Dir.Path("Config.xml")), !config.isNull());
    }

    void thePortDialogRestartsTheThreadOnTheChosenPort() {
        TFormFixture f(R"(<?xml version="1.0"?><Root><ComPort PortNum="3" BaudRate="9600"/></Root>)");
        TMainForm& form = *f.Form;
        // Makes the dialog list numbered COM ports, which the OnDialog handler below relies on.
        form.SetPortKind(TComSettingForm::TPortKind::ComNumbers);
        // Starts the communication thread on the port and baud read from the file, together with
        // the link monitor timer.
        form.FormActivate();
        QVERIFY(form.CommThread());
        QCOMPARE(form.CommThread()->ComPort(), 3);
        QCOMPARE(form.CommThread()->Baud(), 9600);
        QVERIFY(form.RS485MonTimer().isActive());

        QStringList offered;
        QString title;
        f.Dialogs.OnDialog = [&](QDialog& dialog) {
            auto& settings = dynamic_cast<TComSettingForm&>(dialog);
            title = settings.windowTitle();
            for (int i = 0; i < settings.CB_ComPort()->count(); ++i)
                offered << settings.CB_ComPort()->itemText(i);
            // The dialog must open on the saved port, COM3; anything else is rejected, so the port
            // checks after the click fail.
            if (settings.CB_ComPort()->currentText() != QLatin1String("COM3"))
                return int(QDialog::Rejected);
            // Index 0 is COM1, so index 4 picks COM5.
            settings.CB_ComPort()->setCurrentIndex(4);
            return int(QDialog::Accepted);
        };
        form.MM_Setting_ComClick();

        QCOMPARE(title, QStringLiteral("Com Setting"));
        QCOMPARE(offered.size(), 12);
        QCOMPARE(offered.first(), QStringLiteral("COM1"));
        QCOMPARE(offered.last(), QStringLiteral("COM12"));
        QVERIFY(form.CommThread());
        // Accepting restarted the thread on the new port, while the baud rate not touched in the
        // dialog stays 9600.
        QCOMPARE(form.CommThread()->ComPort(), 5);
        QCOMPARE(form.CommThread()->Baud(), 9600);
        const TComSettings saved = LoadConfig();
        QCOMPARE(saved.PortNum, 5);
        QCOMPARE(saved.BaudRate, 9600);
        const QString text = f.ConfigText();
        // The file writes PortNum before BaudRate.
        QVERIFY2(text.indexOf("PortNum=\"5\"") < text.indexOf("BaudRate=\"9600\""), qPrintable(text));
        // The written file declares its encoding as "Unicode".
        QVERIFY2(text.contains("encoding=\"Unicode\""), qPrintable(text));
    }

    void cancellingThePortDialogChangesNothing() {
        TFormFixture f;
        // No OnDialog handler is set: the dialog is shown once, and afterwards there is neither a
        // settings file nor a thread.
        f.Form->MM_Setting_ComClick();
        QCOMPARE(f.Dialogs.DialogCount, 1);
        QVERIFY(!QFile::exists(f.Dir.Path("Config.xml")));
        QVERIFY(!f.Form->CommThread());
    }

    void thePortDialogOffersTheSerialDevicesAndATypedPath() {
        TComSettings settings;
        settings.PortName = "/dev/ttyVZ9";
        settings.BaudRate = 19200;
        settings.CodePage = "GBK";
        // With device paths the typed path is shown in the edit and also selected in the combo box
        // by its item data.
        TComSettingForm form(settings, TComSettingForm::TPortKind::DevicePaths);
        QCOMPARE(form.Edit_PortName()->text(), QStringLiteral("/dev/ttyVZ9"));
        QCOMPARE(form.CB_ComPort()->currentData().toString(), QStringLiteral("/dev/ttyVZ9"));
        QCOMPARE(form.Edit_BaudRate()->value(), 19200);
        QCOMPARE(form.CB_CodePage()->currentText(), QStringLiteral("GBK"));
        form.Edit_PortName()->setText("/dev/ttyUSB3");
        form.Edit_BaudRate()->setValue(57600);
        form.CB_CodePage()->setCurrentText("windows-1252");
        // Settings() returns what is in the controls now, not what the form was built with.
        const TComSettings chosen = form.Settings();
        QCOMPARE(chosen.PortName, QStringLiteral("/dev/ttyUSB3"));
        QCOMPARE(chosen.BaudRate, 57600);
        QCOMPARE(chosen.CodePage, QStringLiteral("windows-1252"));

        TComSettings numbered; // a port given by number shows the path it stands for
        numbered.PortNum = 2;
        TComSettingForm byNumber(numbered, TComSettingForm::TPortKind::DevicePaths);
        // A port number with no name is shown as the matching path: number 2 gives /dev/ttyS1, one
        // lower.
        QCOMPARE(byNumber.Edit_PortName()->text(), QStringLiteral("/dev/ttyS1"));
        // Since the shown path was left as it was, Settings() still gives the port by number, with
        // no name.
        QCOMPARE(byNumber.Settings().PortName, QString());
        QCOMPARE(byNumber.Settings().PortNum, 2);
    }

    void thePortOfOneRunStaysOutOfTheSettingsFile() {
        // The second argument is a port path for this run only; it wins over the file's PortName
        // in EffectiveSettings.
        TFormFixture f(R"(<Root><ComPort PortNum="2" BaudRate="38400" PortName="/dev/ttyUSB0"/></Root>)",
                       "/tmp/vuzura-demo-pty");
        QCOMPARE(f.Form->EffectiveSettings().PortName, QStringLiteral("/tmp/vuzura-demo-pty"));
        f.Dialogs.OnDialog = [](QDialog& dialog) {
            dynamic_cast<TComSettingForm&>(dialog).Edit_BaudRate()->setValue(9600);
            return int(QDialog::Accepted);
        };
        f.Form->MM_Setting_ComClick();
        const TComSettings saved = LoadConfig();
        // Only the baud rate was changed, so the saved PortName stays the file's, not this run's
        // path.
        QCOMPARE(saved.PortName, QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(saved.BaudRate, 9600);
        QCOMPARE(f.Form->EffectiveSettings().PortName, QStringLiteral("/tmp/vuzura-demo-pty"));

        f.Dialogs.OnDialog = [](QDialog& dialog) {
            dynamic_cast<TComSettingForm&>(dialog).Edit_PortName()->setText("/dev/ttyUSB1");
            return int(QDialog::Accepted);
        };
        f.Form->MM_Setting_ComClick();
        // Once a path is typed in the dialog, it is both saved and used, and it replaces this
        // run's path.
        QCOMPARE(LoadConfig().PortName, QStringLiteral("/dev/ttyUSB1"));
        QCOMPARE(f.Form->EffectiveSettings().PortName, QStringLiteral("/dev/ttyUSB1"));
    }

    void aPortThatCannotBeOpenedSaysWhy() {
        TFormFixture f(QString(), "/nonexistent/ttyVZ");
        f.Form->FormActivate();
        // Opening fails on the communication thread, not in FormActivate, so the test polls for
        // the error for up to 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!f.Form->CommThread()->PortError().isEmpty(), 10000);
        // The monitor tick copies the thread's error into the port panel's tool tip and text.
        f.Form->RS485MonTimerTimer();
        const QString hint = f.Form->ComPanel()->toolTip();
        QVERIFY2(hint.contains("/nonexistent/ttyVZ"), qPrintable(hint));
        QVERIFY2(hint.contains(f.Form->CommThread()->PortError()), qPrintable(hint));
        QCOMPARE(f.Form->ComPanel()->Icon(), int(siPortLost));
        // The panel says it in words too, and keeps saying it while its icon blinks.
        const QString text = "Com: " + f.Form->CommThread()->PortError();
        QCOMPARE(f.Form->ComPanel()->Text(), text);
        for (int blink = 0; blink < 2; ++blink) {
            // Unlike the plain lost port, where a blink tick clears the text, the error text stays
            // through both blink ticks.
            f.Form->ComUnlinkTimerTimer();
            QCOMPARE(f.Form->ComPanel()->Text(), text);
        }
    }

    // A refusal too long for the status bar is cut short there, whole in the panel's tool tip, and
    // the "Device" panel beside it stays in view.
    void aLongPortRefusalLeavesTheDevicePanelInView() {
        // A path over 160 characters long, so the refusal text cannot fit in an 800-pixel status
        // bar.
        const QString path = "/nonexistent/" + QString(160, QLatin1Char('v')) + "/ttyVZ";
        TFormFixture f(QString(), path);
        f.Form->resize(800, 600);
        f.Form->show();
        // The window is really shown and exposed, so the status bar has a real layout width for
        // the eliding and the bounds check.
        QVERIFY(QTest::qWaitForWindowExposed(f.Form.get()));
        f.Form->FormActivate();
        QTRY_VERIFY_WITH_TIMEOUT(!f.Form->CommThread()->PortError().isEmpty(), 10000);
        f.Form->RS485MonTimerTimer();
        TStatusPanel* com = f.Form->ComPanel();
        QCOMPARE(com->Text(), "Com: " + f.Form->CommThread()->PortError());
        // The shown text ends with an ellipsis (U+2026), proof that it was cut, while Text() keeps
        // it whole.
        QVERIFY2(com->ShownText().endsWith(QChar(0x2026)), qPrintable(com->ShownText()));
        QVERIFY(com->toolTip().contains(f.Form->CommThread()->PortError()));
        QTRY_VERIFY(f.Form->DevicePanel()->isVisible());
        // The device panel's rectangle mapped into status bar coordinates must lie wholly within
        // the status bar.
        const QRect device(f.Form->DevicePanel()->mapTo(f.Form->statusBar(), QPoint(0, 0)),
                           f.Form->DevicePanel()->size());
        QVERIFY2(f.Form->statusBar()->rect().contains(device), qPrintable(QString::number(device.right())));
    }

    // A new-device message held back while the port dialog was open is about the old port: after
    // OK it is dropped, not answered with a stale box.
    void theHeldBackDeviceOfTheOldPortIsDropped() {
        TFormFixture f;
        f.Form->NewProjectItem("Vexa")->trigger();
        f.Dialogs.OnDialog = [&](QDialog& dialog) {
            // Sent from inside the dialog handler, so it arrives while the port dialog is still
            // open.
            f.Form->WMNewDevice(ModelReply("Pirn      ")); // arrives while the dialog is open
            dynamic_cast<TComSettingForm&>(dialog).Edit_PortName()->setText("/dev/ttyUSB9");
            return int(QDialog::Accepted);
        };
        f.Form->MM_Setting_ComClick();
        // The tick and the event processing would deliver a held message; none appears, so it was
        // dropped when the dialog was accepted.
        f.Form->RS485MonTimerTimer();
        QCoreApplication::processEvents();
        QCOMPARE(f.Ui.Texts(), QStringList());
    }

    void theLogViewShowsTheTakenLines() {
        TFormFixture f;
        // Takes the log lines before any traffic, so the log view should then be empty.
        f.Form->TakeLogLines();
        // Starts as a non-empty text, so if the dialog is never opened the comparison with an
        // empty string fails.
        QString shown = "not shown";
        QString title;
        f.Dialogs.OnDialog = [&](QDialog& dialog) {
            auto& log = dynamic_cast<TViewLogForm&>(dialog);
            title = log.windowTitle();
            shown = log.LogText();
            return int(QDialog::Accepted);
        };
        f.Form->Btn_LogClick();
        QCOMPARE(title, QStringLiteral("View Log"));
        QCOMPARE(shown, QString());
    }
};

// Builds the application object and runs every private slot; the .moc include after it is needed
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TstMainFormPort)
#include "tst_main_form_port.moc"
