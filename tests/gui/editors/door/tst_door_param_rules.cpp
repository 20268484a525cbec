// What the door stations' parameter pages refuse, without a bus: the password rules every save
// applies, passwords from files shown whole, numbers outside their range and values not in their
// list, and a parameter download with no device.
#include "devices/device_types.h"
#include "door_test_util.h"
#include "editors/fd_mapping/fd_mapping_frame.h"
#include "framework/user_action.h"
#include "i18n/language_file.h"
#include "i18n/messages.h"
#include "protocol/cmd_manager.h"
#include "recording_message_ui.h"
#include "util/app_path.h"
#include "widgets/limit_typing.h"
#include "widgets/param_spin_box.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

// Drives the door-station editors through Save, SaveAs, Open, typing into the parameter page and
// the Download Parameter button, and checks which inputs are refused and with what text. Each test
// builds a TDoorEditor for a station type name and acts through RunUserAction or real key and
// mouse events. It then compares the texts TRecordingMessageUI recorded with the state of the
// model, the widgets and the files on disk. TDoorScriptedDialogs supplies save paths from its
// SaveNames queue. Qt runs initTestCase once, and it runs init before every test function and
// before each of its data rows.
class TstDoorParamRules : public QObject {
    Q_OBJECT
private slots:
    // The command registry is filled once, before any editor is built in any test.
    void initTestCase() { RegisterAllCommands(); }
    // Qt calls this before each data row as well, so every row starts from the state ResetMessages
    // leaves.
    void init() { ResetMessages(); }

    // Each row gives a station type, the four passwords to type and the one message Save must
    // show. The rows show that Pirn judges all four fields and that Tolu accepts an empty system
    // password and skips the prefix rule. For example, "8112" is saved while "8012" is refused, so
    // the prefix check looks at the first two digits.
    void everySaveAppliesThePasswordRules_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("passwords"); // system, manage, unlock 1, unlock 2
        QTest::addColumn<QString>("message");       // empty: saved
        // Being empty, this sends a row down the success branch of every check in the test.
        const QString saved;
        QTest::newRow("Pirn new project, nothing entered")
            << "Pirn" << QStringList{"", "", "", ""} << "Please input the system password";
        QTest::newRow("Pirn unlock 1 starting 80")
            << "Pirn" << QStringList{"12345678", "87654321", "8012", "5678"}
            << "The unlock password 1 can't start with 80,90,91";
        QTest::newRow("Pirn unlock 1 starting 81")
            << "Pirn" << QStringList{"12345678", "87654321", "8112", "5678"} << saved;
        // Only the first broken rule is named: the manage password is also short, yet the system
        // password's length is reported, so the system password is judged before the manage one.
        QTest::newRow("Pirn system 7 and manage 6 digits")
            << "Pirn" << QStringList{"1234567", "876543", "1234", "5678"}
            << "The system password should be 8-digit";
        // The empty manage password is named rather than the seven-digit system one, so emptiness
        // is checked before length.
        QTest::newRow("Pirn manage empty, system 7 digits")
            << "Pirn" << QStringList{"1234567", "", "1234", "5678"} << "Please input the manage password";
        QTest::newRow("Pirn unlock 2 starting 91")
            << "Pirn" << QStringList{"12345678", "87654321", "1234", "9178"}
            << "The unlock password 2 can't start with 80,90,91";
        QTest::newRow("Tolu empty system password")
            << "Tolu" << QStringList{"", "87654321", "1234", "5678"} << saved;
        QTest::newRow("Tolu unlock 1 starting 80")
            << "Tolu" << QStringList{"", "87654321", "8012", "9156"} << saved;
        // For a new Tolu the first complaint is the manage password, because its system password
        // may stay empty.
        QTest::newRow("Tolu new project, nothing entered")
            << "Tolu" << QStringList{"", "", "", ""} << "Please input the manage password";
        QTest::newRow("Tolu unlock 2 of three digits") << "Tolu" << QStringList{"", "87654321", "1234", "567"}
                                                       << "The unlock password 2 should be 4-digit";
    }
    // Types the passwords into a fresh editor, queues one path for the save dialog and saves. The
    // four signs of the outcome must agree: the action's result, the recorded messages, the file
    // on disk and the device's file name. On success a second editor reopens the file, so the
    // checked fields can only come from what was stored.
    void everySaveAppliesThePasswordRules() {
        QFETCH(QString, type);
        QFETCH(QStringList, passwords);
        QFETCH(QString, message);
        QTemporaryDir dir;
        TDoorScriptedDialogs dialogs;
        TRecordingMessageUI ui;
        TDoorEditor<TBaseDeviceWorkFrame> editor(type);
        // SetPasswords fills the fields in the column's order: system, manage, unlock 1, unlock 2.
        SetPasswords(editor.Frame, passwords);
        const QString file = dir.filePath("project." + type.toLower());
        // The scripted dialog answers the save prompt with this path, and a refused save must
        // leave it unwritten.
        dialogs.SaveNames << file;

        // A refused rule ends the action early, so done is false exactly when a message is
        // expected.
        const bool done = RunUserAction([&] { editor.Frame->Save(); });

        QCOMPARE(done, message.isEmpty());
        QCOMPARE(ui.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(QFile::exists(file), message.isEmpty());
        // After a refused save the device still has no file name, as a new project had none.
        QCOMPARE(editor.Frame->Device()->DeviceFile().isEmpty(), !message.isEmpty());
        if (message.isEmpty()) {
            // The edits go into the model as typed; the Tolu's system password too.
            TDoorEditor<TBaseDeviceWorkFrame> reopened(type);
            // A second, fresh editor, so the field texts below can only come from the file.
            QVERIFY(RunUserAction([&] { reopened.Frame->OpenFile(file); }));
            QCOMPARE(Control<QLineEdit>(reopened.Frame, "Edit_UnlockPassword1")->text(), passwords[2]);
            QCOMPARE(Control<QLineEdit>(reopened.Frame, "Edit_SystemPassword")->text(), passwords[0]);
        }
    }

    // A value from a file is shown whole and judged by the rules; the typing limit does not cut
    // it, so a Pirn system password of nine digits is refused and a Tolu one (never judged)
    // survives Open and Save.
    void passwordsFromFilesAreShownWhole_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("message"); // empty: saved
        // Nine digits is one more than Pirn's eight-digit rule, so SaveAs must refuse it.
        QTest::newRow("Pirn nine digits") << "Pirn"
                                          << "123456789"
                                          << "The system password should be 8-digit";
        // Ten letters would fail any length or digit rule, yet Tolu never judges its system
        // password, so it is saved as it is.
        QTest::newRow("Tolu ten letters") << "Tolu"
                                          << "ABCDEFGHIJ"
                                          << "";
    }
    // Writes the project file through the device model, which has no typing limit. It then opens
    // the file in the editor, checks the field shows the value whole, and saves it under a second
    // name with SaveAs, which applies the same rules as Save.
    void passwordsFromFilesAreShownWhole() {
        QFETCH(QString, type);
        QFETCH(QString, system);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString file = dir.filePath("long." + type.toLower());
        {
            std::unique_ptr<TBaseDevice> model = CreateDeviceModel(type);
            // Both station models implement TDoorPasswords; a failed dynamic_cast to a reference
            // throws std::bad_cast and ends the test.
            auto& passwords = dynamic_cast<TDoorPasswords&>(*model);
            passwords.SetSystemPassword(system);
            // The other three passwords are valid for both types, so only the system password
            // decides the outcome.
            passwords.SetManagePassword("12345678");
            passwords.SetUnlockPassword1("1234");
            passwords.SetUnlockPassword2("5678");
            // The block ends the model's life before the editor opens the file.
            model->SaveToFile(file);
        }
        TDoorScriptedDialogs dialogs;
        TRecordingMessageUI ui;
        TDoorEditor<TBaseDeviceWorkFrame> editor(type);
        QVERIFY(RunUserAction([&] { editor.Frame->OpenFile(file); }));
        QCOMPARE(Control<QLineEdit>(editor.Frame, "Edit_SystemPassword")->text(), system);
        const QString second = dir.filePath("second." + type.toLower());
        dialogs.SaveNames << second;

        QCOMPARE(RunUserAction([&] { editor.Frame->SaveAs(); }), message.isEmpty());

        QCOMPARE(ui.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(QFile::exists(second), message.isEmpty());
        if (message.isEmpty()) {
            std::unique_ptr<TBaseDevice> back = CreateDeviceModel(type);
            // A plain model reads the file back, so the comparison checks the saved contents
            // rather than the editor's fields.
            back->LoadFromFile(second);
            QCOMPARE(dynamic_cast<TDoorPasswords&>(*back).SystemPassword(), system);
        }
    }

    // A number typed beyond its range stays as typed; reading the page refuses it with the
    // field's caption and range, gives it the focus and leaves the model alone.
    void numbersOutsideTheirRangeAreRefused_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // 700 lies above the top of its 6 to 600 range.
        QTest::newRow("Pirn monitor timing 700") << "Pirn"
                                                 << "Edit_MonTime"
                                                 << "700"
                                                 << "Monitor Timing must be a whole number from 6 to 600";
        QTest::newRow("Vexa wait timing 5") << "Vexa"
                                            << "Edit_WaitTime"
                                            << "5"
                                            << "Wait Timing must be a whole number from 10 to 600";
        // 0 lies one below the range 1 to 9.
        QTest::newRow("Tolu mon count 0") << "Tolu"
                                          << "Edit_MonCount"
                                          << "0"
                                          << "Mon Count must be a whole number from 1 to 9";
        // Letters make the text no whole number, and it gets the same message as a value out of
        // range.
        QTest::newRow("Pirn unlock timing of letters") << "Pirn"
                                                       << "Edit_UnlockTime"
                                                       << "1x"
                                                       << "Unlock Timing must be a whole number from 1 to 99";
        // An empty box is refused too, with the range named.
        QTest::newRow("Vexa talk timing empty") << "Vexa"
                                                << "Edit_TalkTime"
                                                << ""
                                                << "Talk Timing must be a whole number from 10 to 600";
    }
    // Shows the host window because the keys below go to the focused widget and hasFocus holds
    // only in an active window. It types into the spin box, leaves the page and returns, then
    // clicks the download button. The refusal must leave the typed text, the focus on the box and
    // the device's values untouched.
    void numbersOutsideTheirRangeAreRefused() {
        QFETCH(QString, type);
        QFETCH(QString, control);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TRecordingMessageUI ui;
        TDoorEditor<TBaseDeviceWorkFrame> editor(type);
        editor.Host.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor.Host));
        TBaseDorParamFrame* params = ParamFrameOf(editor.Frame);
        auto* spin = Control<TParamSpinBox>(editor.Frame, control);
        // This reference into the editor's device is read after the click to show the model kept
        // its starting values.
        const auto& door = dynamic_cast<const TDevice_Dor&>(*editor.Frame->Device());
        editor.Frame->WorkPage()->setCurrentWidget(editor.Frame->Page_Param());
        // Selecting all and deleting first makes the typed text replace the default instead of
        // joining it.
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, typed);
        QCOMPARE(spin->text(), typed);
        // Leaving the box keeps the text too.
        editor.Frame->WorkPage()->setCurrentIndex(0);
        QCOMPARE(spin->text(), typed);
        // The parameter page comes back so that its button is visible and the focus can return to
        // the box.
        editor.Frame->WorkPage()->setCurrentWidget(editor.Frame->Page_Param());

        // The range check ends the action before any exchange, so the range message is the only
        // recorded text.
        QTest::mouseClick(params->Btn_ParameterDownload(), Qt::LeftButton);

        QCOMPARE(ui.Texts(), QStringList{message});
        QCOMPARE(spin->text(), typed);
        QVERIFY(spin->hasFocus());
        // Every row expects the same five values whichever field was typed into, so a new device
        // of each type starts from them and the refused page changed none.
        QCOMPARE(door.MonTime(), 30);
        QCOMPARE(door.WaitTime(), 30);
        QCOMPARE(door.TalkTime(), 90);
        QCOMPARE(door.UnLockTime(), 1);
        QCOMPARE(door.MonNum(), 2);
    }

    // A combo box showing no item (the file held a value outside its list) is never sent
    // unseen: "Download Parameter" names the field, the value and the values it takes.
    void unlistedValuesAreRefusedBeforeSending_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("message");
        // The value 5 lies outside Pirn's call modes 0..1, so the combo can show no item for it.
        QTest::newRow("Pirn call mode 5")
            << "Pirn"
            << "CB_CallMode"
            << "Call Mode holds the value 5, which is not one of its values 0..1";
        // A ring value of 0 lies below the list 1..4 of the field captioned Ring Timing.
        QTest::newRow("Vexa ring pattern 0")
            << "Vexa"
            << "CB_RingNum"
            << "Ring Timing holds the value 0, which is not one of its values 1..4";
    }
    // Writes the out-of-list value through the model and opens the file, which leaves the combo
    // with no current item. The download button must then refuse and name the field, the value and
    // its list, and no exchange may be tried.
    void unlistedValuesAreRefusedBeforeSending() {
        QFETCH(QString, type);
        QFETCH(QString, control);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString file = dir.filePath("unlisted." + type.toLower());
        {
            std::unique_ptr<TBaseDevice> model = CreateDeviceModel(type);
            // Pirn gets valid passwords because otherwise the password rules would refuse the
            // download first and the combo rule would never be reached.
            if (auto* pirn = dynamic_cast<TDevice_Pirn*>(model.get())) {
                pirn->SetCallMode(5);
                pirn->SetSystemPassword("12345678");
                pirn->SetManagePassword("12345678");
                pirn->SetUnlockPassword1("1234");
                pirn->SetUnlockPassword2("5678");
            } else {
                // Every other type is taken as a TDevice_Dor; among these rows that is only Vexa.
                dynamic_cast<TDevice_Dor&>(*model).SetRingNum(0);
            }
            model->SaveToFile(file);
        }
        TRecordingMessageUI ui;
        TDoorEditor<TBaseDeviceWorkFrame> editor(type);
        QVERIFY(RunUserAction([&] { editor.Frame->OpenFile(file); }));
        auto* combo = Control<QComboBox>(editor.Frame, control);
        // An index of -1 means no entry matches the loaded value.
        QCOMPARE(combo->currentIndex(), -1);

        QTest::mouseClick(ParamFrameOf(editor.Frame)->Btn_ParameterDownload(), Qt::LeftButton);

        // No exchange was tried: its failure would have added a message.
        QCOMPARE(ui.Texts(), QStringList{message});
        // The refusal does not choose an item for the combo.
        QCOMPARE(combo->currentIndex(), -1);
    }

    // Without a device "Download Parameter" says so at once, before judging the pages (a new
    // Pirn's empty passwords would be refused) and without trying an exchange.
    void parameterDownloadWithoutADeviceSaysSoAtOnce_data() {
        QTest::addColumn<QString>("type");
        QTest::newRow("Vexa") << "Vexa";
        QTest::newRow("Pirn") << "Pirn";
    }
    // Clears Linked on the host so the editor sees no device, then clicks the download button.
    void parameterDownloadWithoutADeviceSaysSoAtOnce() {
        QFETCH(QString, type);
        TRecordingMessageUI ui;
        TDoorEditor<TBaseDeviceWorkFrame> editor(type);
        editor.Host.Linked = false;

        QTest::mouseClick(ParamFrameOf(editor.Frame)->Btn_ParameterDownload(), Qt::LeftButton);

        // Pirn would otherwise get a complaint about its empty passwords, so this single message
        // shows the link is checked before the pages are judged.
        QCOMPARE(ui.Texts(), QStringList{"The device not connected"});
        // The message is shown as an error box, not as a warning or information box.
        QCOMPARE(ui.LastKind(), std::optional(TBoxKind::Error));
    }
};

// QTEST_MAIN supplies main and runs every private slot. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TstDoorParamRules)
#include "tst_door_param_rules.moc"
