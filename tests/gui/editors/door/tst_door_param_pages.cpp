// The door-station editors without a bus: their pages, lists and ranges, the password lengths, the
// ring-pattern rule, "Restore To Default" and the floor map in the project file. What the pages
// refuse: tst_door_param_rules.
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

namespace {
// Tab texts in tab order, compared as a whole, so a renamed, added or moved tab fails the test.
QStringList TabCaptions(const QTabWidget* tabs) {
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i)
        out << tabs->tabText(i);
    return out;
}
} // namespace

class TstDoorParamPages : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before any test function, so every editor built below starts with the commands
    // registered.
    void initTestCase() { RegisterAllCommands(); }
    void init() { ResetMessages(); }

    // One row per door-station type: its work tabs, its parameter sub-pages, its save-dialog
    // filter and suffix, and whether the voltage rows show.
    void eachEditorHasItsPagesAndProjectFile_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QStringList>("paramPages");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("voltageRows");
        QTest::newRow("Vexa") << "Vexa" << QStringList{"Information", "Parameter", "NameList", "Access"}
                              << QStringList{"General Parameter", "Advanced"} << "Vexa Project File(*.vexa)"
                              << "vexa" << false;
        QTest::newRow("Tolu") << "Tolu"
                              << QStringList{"Information", "Parameter", "Monitor Mapping", "Access"}
                              << QStringList{"General Parameter", "Passwrod", "Advanced"}
                              << "Tolu Project File(*.tolu)"
                              << "tolu" << true;
        QTest::newRow("Pirn") << "Pirn"
                              << QStringList{"Information", "Parameter", "Monitor Mapping", "Access"}
                              << QStringList{"General Parameter", "Passwrod", "Advanced"}
                              << "Pirn Project File(*.pirn)"
                              << "pirn" << true;
    }
    void eachEditorHasItsPagesAndProjectFile() {
        QFETCH(QString, type);
        QFETCH(QStringList, pages);
        QFETCH(QStringList, paramPages);
        QFETCH(QString, filter);
        QFETCH(QString, suffix);
        QFETCH(bool, voltageRows);
        // Built as the common base type: the dynamic_cast to it succeeds for any frame the factory
        // makes, so Frame is null only when the factory made none, which the QVERIFY below
        // catches.
        TDoorEditor<TBaseDeviceWorkFrame> editor(type);
        TBaseDeviceWorkFrame* frame = editor.Frame;
        QVERIFY(frame);
        QCOMPARE(frame->DeviceType(), type);
        QCOMPARE(frame->Device()->DeviceTypeText(), type);
        QCOMPARE(TabCaptions(frame->WorkPage()), pages);
        QCOMPARE(TabCaptions(ParamFrameOf(frame)->ParamPageCtrl()), paramPages);
        QCOMPARE(frame->SaveDialogFilter(), filter);
        QCOMPARE(frame->SaveDialogSuffix(), suffix);
        // The Vexa hides both voltage labels; the Tolu and the Pirn show them.
        QCOMPARE(!frame->Label_WorkVoltage()->isHidden(), voltageRows);
        QCOMPARE(!frame->Label_StandbyVoltage()->isHidden(), voltageRows);
        QVERIFY(!frame->Label_Model()->isHidden());

        // "Save As" offers the editor's own file type.
        TDoorScriptedDialogs dialogs;
        TRecordingMessageUI ui;
        // An empty name answers the save dialog as cancelled.
        dialogs.SaveNames << QString(); // cancelled
        // A cancelled Save As returns false; the dialog has still recorded the filter and suffix
        // it was given, and no message box appeared.
        QVERIFY(!RunUserAction([&] { frame->SaveAs(); }));
        QCOMPARE(dialogs.SaveFilter, filter);
        QCOMPARE(dialogs.SaveSuffix, suffix);
        QCOMPARE(ui.Count(), 0);
    }

    // The fixed item lists. The door stations' own lists of address extension, call mode, room-number
    // input and channel extension are Chinese on the station; the window shows them in English, and
    // the language file that comes with the program puts the originals back.
    void fixedListsAndRanges_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("original"); // with the Chinese language file; empty: as items
        // An empty list in the original column means the Chinese texts equal the English items.
        const QStringList same;
        // Rows are named by type and control, such as "Pirn RingNum"; these two lists are the same
        // on all three models.
        for (const char* type : {"Vexa", "Tolu", "Pirn"}) {
            QTest::addRow("%s MonUnlock", type)
                << type << "CB_MonUnlock"
                << QStringList{"Disable", "Enable", "Enable and Close", "Enable and Close in 5s"} << same;
            QTest::addRow("%s RingNum", type)
                << type << "CB_RingNum" << QStringList{"Ring Once", "Ring Twice", "Ring Thrice", "Cycle Ring"}
                << same;
        }
        // Address extension and call mode have the same two-item lists on the Vexa and the Pirn;
        // the Tolu's longer versions get rows of their own below.
        const QStringList address = {"Floor extension", "EEPROM lookup table"};
        const QStringList addressOriginal = {"楼层扩展方式", "EEPROM对照表方式"};
        const QStringList call = {"Handset lifted and call key pressed: call the management centre",
                                  "Handset lifted and call key pressed: call station 0099"};
        const QStringList callOriginal = {"分机摘机按呼叫键,直呼管理中心", "分机摘机按呼叫键,呼叫0099的分机"};
        for (const char* type : {"Vexa", "Pirn"}) {
            QTest::addRow("%s AddressExtend", type)
                << type << "CB_AddressExtend" << address << addressOriginal;
            QTest::addRow("%s CallMode", type) << type << "CB_CallMode" << call << callOriginal;
        }
        QTest::newRow("Vexa InterCom") << "Vexa"
                                       << "CB_InterCom" << QStringList{"Disabled", "Enabled"} << same;
        QTest::newRow("Pirn SDorAddr")
            << "Pirn"
            << "CB_SDorAddr" << QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8"} << same;
        QTest::newRow("Pirn DoorInput")
            << "Pirn"
            << "CB_DoorInput" << QStringList{"Standard mode", "Automatic mode", "Two-digit mode"}
            << QStringList{"标准模式", "自动模式", "两位模式"};
        QTest::newRow("Tolu ChannelExtend")
            << "Tolu"
            << "CB_ChannelExtend" << QStringList{"Audio/video channel extension:",
                                                 "Audio and video single channel",
                                                 "Four audio channels, one video channel",
                                                 "Four audio channels, two video channels",
                                                 "Two audio channels, one video channel",
                                                 "Two audio channels, two video channels"}
            << QStringList{"音,视频通道扩展:",      "音频,视频单通道",       "音频四通道,视频单通道",
                           "音频四通道,视频双通道", "音频双通道,视频单通道", "音频双通道,视频双通道"};
        QTest::newRow("Tolu AddressExtend")
            << "Tolu"
            << "CB_AddressExtend"
            << QStringList{"The main unit supports up to 2 extension units; extension methods:",
                           "Floor extension:", "Extension unit 1: floor number plus 30",
                           "Extension unit 2: floor number plus 60", "EEPROM lookup table"}
            << QStringList{"主机自动支持分机扩展功能(最多扩展2个分机),扩展方式有:", "楼层扩展方式:  ",
                           "扩展分机一,楼层数加30;", "扩展分机二,楼层数加60;", "EEPROM对照表方式;"};
        QTest::newRow("Tolu CallMode")
            << "Tolu"
            << "CB_CallMode"
            << QStringList{"Call key calls the management centre", "Call key calls a preset station",
                           "Management call to a preset number",
                           "Switch management call to the centre, or to a preset station when room-to-room "
                           "talking is on"}
            << QStringList{"分机按呼叫键,呼叫管理中心;", "分机按呼叫键,呼叫预设号码分机;",
                           "分机管理呼叫预设号码;",
                           "KLA管理呼叫管理中心;或启动管理单元内户户通话时,也管理呼叫预设号码分机;"};
        QTest::newRow("Tolu CameraPower")
            << "Tolu"
            << "CB_CameraPower" << QStringList{"Normal ", "Ten Minutes After Key Press", "Always "} << same;
        // The Tolu's first room item is "None" where the Pirn's is "0".
        QTest::newRow("Tolu SDorAddr")
            << "Tolu"
            << "CB_SDorAddr" << QStringList{"None", "1", "2", "3", "4", "5", "6", "7", "8"} << same;
        QTest::newRow("Tolu InterCom") << "Tolu"
                                       << "CB_InterCom" << QStringList{"Enabled", "Disabled"} << same;
        QTest::newRow("Tolu PassMode")
            << "Tolu"
            << "CB_PassMode" << QStringList{"Normally Open", "Normally Close"} << same;
    }
    void fixedListsAndRanges() {
        QFETCH(QString, type);
        QFETCH(QString, control);
        QFETCH(QStringList, items);
        QFETCH(QStringList, original);
        TDoorEditor<TBaseDeviceWorkFrame> editor(type);
        // Looked up by object name on the parameter page; a missing name gives null, which the
        // QVERIFY turns into a failure rather than a crash.
        auto* combo = Control<QComboBox>(editor.Frame, control);
        QVERIFY(combo);
        // The lists are fixed: the user can pick an item but cannot type one.
        QVERIFY(!combo->isEditable());
        QCOMPARE(ComboItems(combo), items);

        // With the Chinese language file in the program folder, a page built afterwards shows the
        // station's own texts.
        QTemporaryDir folder;
        // The build passes in the Chinese language file's path; it is copied as Interface.lng into
        // a temporary folder, which then acts as the program folder.
        QVERIFY(QFile::copy(QStringLiteral(VUZURA_CHINESE_LNG), folder.filePath("Interface.lng")));
        SetAppPathOverride(folder.path());
        // The guard restores the real program folder and the English texts when the function
        // leaves, including an early return after a failed QCOMPARE, so later rows start in
        // English.
        const auto english = qScopeGuard([] {
            SetAppPathOverride(QString());
            LanguageList().Clear();
            ResetMessages();
        });
        TRecordingMessageUI ui;
        // Loading raises no message box, so the file was read without complaint.
        LoadLanguageMessages();
        QCOMPARE(ui.Count(), 0);
        // Built after the load, so its combos are filled from the Chinese texts; the editor built
        // earlier keeps its English items.
        TDoorEditor<TBaseDeviceWorkFrame> chinese(type);
        QCOMPARE(ComboItems(Control<QComboBox>(chinese.Frame, control)),
                 original.isEmpty() ? items : original);

        // The general page's spin boxes take whole numbers in their ranges only.
        const QList<std::tuple<const char*, int, int>> ranges = {{"Edit_MonTime", 6, 600},
                                                                 {"Edit_WaitTime", 10, 600},
                                                                 {"Edit_TalkTime", 10, 600},
                                                                 {"Edit_UnlockTime", 1, 99},
                                                                 {"Edit_MonCount", 1, 9}};
        // Checked on the English editor through each TParamSpinBox's own field limits, for example
        // MonCount 1 to 9.
        for (const auto& [name, min, max] : ranges) {
            auto* spin = Control<TParamSpinBox>(editor.Frame, QString::fromLatin1(name));
            QVERIFY2(spin, name);
            QCOMPARE(spin->FieldMinimum(), min);
            QCOMPARE(spin->FieldMaximum(), max);
        }
    }

    void passwordEditsTakeTheirLengths_data() {
        QTest::addColumn<QString>("type");
        QTest::newRow("Tolu") << "Tolu";
        QTest::newRow("Pirn") << "Pirn";
    }
    void passwordEditsTakeTheirLengths() {
        QFETCH(QString, type);
        TDoorEditor<TBaseDeviceWorkFrame> editor(type);
        auto* system = Control<QLineEdit>(editor.Frame, "Edit_SystemPassword");
        // Typing limits: 8 characters for the system and manage passwords, 4 for each unlock
        // password.
        QCOMPARE(TypingLimit(system), 8);
        QCOMPARE(TypingLimit(Control<QLineEdit>(editor.Frame, "Edit_ManagePassword")), 8);
        QCOMPARE(TypingLimit(Control<QLineEdit>(editor.Frame, "Edit_UnlockPassword1")), 4);
        QCOMPARE(TypingLimit(Control<QLineEdit>(editor.Frame, "Edit_UnLockPassword2")), 4);
        // What is typed stops at the limit.
        auto* unlock = Control<QLineEdit>(editor.Frame, "Edit_UnlockPassword1");
        // Six keystrokes into a four-character edit keep only the first four, "1234".
        QTest::keyClicks(unlock, "123456");
        QCOMPARE(unlock->text(), QStringLiteral("1234"));
        // The Tolu only shows its system password.
        QCOMPARE(system->isEnabled(), type == "Pirn");
        QCOMPARE(system->isReadOnly(), type == "Tolu");
    }

    void ringPatternKeepsTheModelsNumbering_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("newProjectShows"); // model default 1
        QTest::addColumn<int>("ringOnceStores");
        QTest::newRow("Vexa") << "Vexa"
                              << "Ring Once" << 1;
        QTest::newRow("Tolu") << "Tolu"
                              << "Ring Twice" << 0;
        QTest::newRow("Pirn") << "Pirn"
                              << "Ring Once" << 1;
    }
    void ringPatternKeepsTheModelsNumbering() {
        QFETCH(QString, type);
        QFETCH(QString, newProjectShows);
        QFETCH(int, ringOnceStores);
        QTemporaryDir dir;
        TDoorScriptedDialogs dialogs;
        TRecordingMessageUI ui;
        TDoorEditor<TBaseDeviceWorkFrame> editor(type);
        TBaseDeviceWorkFrame* frame = editor.Frame;
        auto* ring = ParamFrameOf(frame)->CB_RingNum();
        QCOMPARE(ring->currentText(), newProjectShows);
        // The Tolu and the Pirn get all four passwords at full length before the saves; the Vexa's
        // parameter pages have no password tab.
        if (type != "Vexa")
            SetPasswords(frame, {"12345678", "87654321", "1234", "5678"});

        ring->setCurrentText("Ring Once");
        // Only one name is queued: the first Save asks for a file and the second saves to the same
        // one, so a second dialog would fail the test on the empty queue.
        dialogs.SaveNames << dir.filePath("ring." + type.toLower());
        QVERIFY(RunUserAction([&] { frame->Save(); }));
        const auto& door = dynamic_cast<const TDevice_Dor&>(*frame->Device());
        // Save carries the page's choice into the model: 1 on the Vexa and the Pirn, 0 on the
        // Tolu.
        QCOMPARE(door.RingNum(), ringOnceStores);
        ring->setCurrentText("Cycle Ring");
        QVERIFY(RunUserAction([&] { frame->Save(); }));
        // "Cycle Ring" is three items after "Ring Once", so the stored value moves by 3: from 1 to
        // 4, or from 0 to 3.
        QCOMPARE(door.RingNum(), ringOnceStores + 3);

        // Shown back from a file, the same item comes up.
        TDoorEditor<TBaseDeviceWorkFrame> reopened(type);
        QVERIFY(RunUserAction([&] { reopened.Frame->OpenFile(dir.filePath("ring." + type.toLower())); }));
        QCOMPARE(ParamFrameOf(reopened.Frame)->CB_RingNum()->currentText(), QStringLiteral("Cycle Ring"));
        // No message box came up during the whole round trip.
        QCOMPARE(ui.Count(), 0);
    }

    void restoreToDefaultSetsThePagesOnly_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("firstItemCombos");
        // The combos that Restore To Default puts on their first item, per model; the general-page
        // combos and the Pirn's room-number input are checked by text instead.
        QTest::newRow("Vexa") << "Vexa"
                              << QStringList{"CB_AddressExtend", "CB_CallMode", "CB_CameraPower",
                                             "CB_InterCom"};
        QTest::newRow("Tolu") << "Tolu"
                              << QStringList{"CB_ChannelExtend", "CB_AddressExtend",  "CB_CallMode",
                                             "CB_CameraPower",   "CB_VideoRecord",    "CB_AudioRecord",
                                             "CB_SDorAddr",      "CB_PassErrorAlarm", "CB_PassMode",
                                             "CB_InterCom"};
        QTest::newRow("Pirn") << "Pirn"
                              << QStringList{"CB_AddressExtend", "CB_CallMode", "CB_CameraPower",
                                             "CB_SDorAddr", "CB_InterCom"};
    }
    void restoreToDefaultSetsThePagesOnly() {
        QFETCH(QString, type);
        QFETCH(QStringList, firstItemCombos);
        TRecordingMessageUI ui;
        TDoorEditor<TBaseDeviceWorkFrame> editor(type);
        TBaseDeviceWorkFrame* frame = editor.Frame;
        TBaseDorParamFrame* params = ParamFrameOf(frame);
        // The model is changed directly, so the final checks can show that the restore changes the
        // pages and not the model.
        auto& door = dynamic_cast<TDevice_Dor&>(*frame->Device());
        door.SetMonTime(77);
        door.SetRingNum(3);
        // Everything away from its factory value first.
        for (QSpinBox* spin : params->findChildren<QSpinBox*>())
            spin->setValue(spin->minimum() + 3);
        // Each combo goes to its last item, which the restore must then undo for the combos
        // checked below.
        for (QComboBox* combo : params->findChildren<QComboBox*>())
            combo->setCurrentIndex(combo->count() - 1);
        // A spin box's own line edit has the spin box as its parent; skipping those keeps "1234"
        // out of the numeric fields, so only the other line edits, the passwords among them, get
        // it.
        for (QLineEdit* edit : params->findChildren<QLineEdit*>())
            if (!edit->parentWidget()->inherits("QAbstractSpinBox"))
                edit->setText("1234");

        QTest::mouseClick(params->Btn_ResetParams(), Qt::LeftButton);

        QCOMPARE(params->Edit_MonTime()->value(), 30);
        QCOMPARE(params->Edit_WaitTime()->value(), 30);
        QCOMPARE(params->Edit_TalkTime()->value(), 90);
        QCOMPARE(params->Edit_UnlockTime()->value(), 1);
        QCOMPARE(params->Edit_MonCount()->value(), 2);
        QCOMPARE(params->CB_MonSpeak()->currentText(), QStringLiteral("Enabled"));
        QCOMPARE(params->CB_MonUnlock()->currentText(), QStringLiteral("Enable"));
        QCOMPARE(params->CB_UnlockRelay()->currentText(), QStringLiteral("Normally Open"));
        QCOMPARE(params->CB_RingNum()->currentText(), QStringLiteral("Ring Once"));
        for (const QString& name : firstItemCombos)
            QVERIFY2(Control<QComboBox>(frame, name)->currentIndex() == 0, qPrintable(name));
        if (type == "Pirn")
            QCOMPARE(Control<QComboBox>(frame, "CB_DoorInput")->currentText(),
                     QStringLiteral("Automatic mode"));
        // Passwords and the model are left alone.
        for (QLineEdit* edit : params->findChildren<QLineEdit*>())
            if (!edit->parentWidget()->inherits("QAbstractSpinBox"))
                QCOMPARE(edit->text(), QStringLiteral("1234"));
        // The model still holds the 77 and 3 set before the click.
        QCOMPARE(door.MonTime(), 77);
        QCOMPARE(door.RingNum(), 3);
        QCOMPARE(ui.Count(), 0);
    }

    // Open shows the file's floor map on its page and Save writes it back, so a project that is
    // opened and saved keeps its mapping.
    void openAndSaveCarryTheFloorMap_data() {
        QTest::addColumn<QString>("type");
        QTest::newRow("Tolu") << "Tolu";
        QTest::newRow("Pirn") << "Pirn";
    }
    void openAndSaveCarryTheFloorMap() {
        QFETCH(QString, type);
        QTemporaryDir dir;
        TRecordingMessageUI ui;
        // The suffixes follow each model's project file type, for example "first.pirn".
        const QString first = dir.filePath("first." + type.toLower());
        const QString second = dir.filePath("second." + type.toLower());
        {
            // A model built directly from the type, outside any editor, writes the first file; the
            // block ends its lifetime before the editor opens that file.
            std::unique_ptr<TBaseDevice> model = CreateDeviceModel(type);
            auto& door = dynamic_cast<TDevice_Dor&>(*model);
            // Two entries with empty fields in different places, so a field that is swapped or
            // dropped along the way shows up in the final comparison.
            door.AddMap(TFDMapItem("0101", "0201", ""));
            door.AddMap(TFDMapItem("0102", "", "0302"));
            // The Pirn and the Tolu are reached through their own types for the password setters,
            // and both get full-length passwords.
            if (auto* pirn = dynamic_cast<TDevice_Pirn*>(model.get())) {
                pirn->SetSystemPassword("12345678");
                pirn->SetManagePassword("12345678");
                pirn->SetUnlockPassword1("1234");
                pirn->SetUnlockPassword2("5678");
            } else if (auto* tolu = dynamic_cast<TDevice_Tolu*>(model.get())) {
                tolu->SetSystemPassword("12345678");
                tolu->SetManagePassword("12345678");
                tolu->SetUnlockPassword1("1234");
                tolu->SetUnlockPassword2("5678");
            }
            model->SaveToFile(first);
        }
        TDoorScriptedDialogs dialogs;
        TDoorEditor<TBaseDeviceWorkFrame> editor(type);
        QVERIFY(RunUserAction([&] { editor.Frame->OpenFile(first); }));
        auto* mapping = editor.Frame->findChild<TFDMappingFrame*>(QStringLiteral("FDMappingFrame"));
        QVERIFY(mapping);
        // The mapping page's record count of 2 shows that opening the file filled the page, not
        // only the model.
        QCOMPARE(mapping->Query_Mapping().RecordCount(), 2);

        // The queued name answers the Save As dialog, so the editor writes the second file from
        // what its page holds.
        dialogs.SaveNames << second;
        QVERIFY(RunUserAction([&] { editor.Frame->SaveAs(); }));
        // A fresh model reads the second file back; both entries must come through equal, empty
        // fields included.
        std::unique_ptr<TBaseDevice> back = CreateDeviceModel(type);
        back->LoadFromFile(second);
        const auto& door = dynamic_cast<const TDevice_Dor&>(*back);
        QCOMPARE(door.FDMapCount(), 2);
        QCOMPARE(door.FDMap(0), TFDMapItem("0101", "0201", ""));
        QCOMPARE(door.FDMap(1), TFDMapItem("0102", "", "0302"));
    }
};

// Builds the application object and runs each private slot of the class as a test.
QTEST_MAIN(TstDoorParamPages)
#include "tst_door_param_pages.moc"
