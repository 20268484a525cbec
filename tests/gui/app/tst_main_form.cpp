/*
 * Tests the main window while no device is attached: the menus and which items are enabled, the
 * editor made for each device type, the window's size and place kept between starts, the shortcut
 * keys, the file dialogs' starting folder, opening by extension, saving, and the question asked
 * before unsaved changes are lost. Most tests build a fresh TFormFixture. Its Ui member counts
 * message boxes and answers the questions queued with ExpectYes and ExpectNo. Its Dialogs member
 * hands out queued file names, where an empty name stands for a cancelled dialog, and records
 * captions, filters and start folders. WriteProject makes the project files that the open tests
 * read back.
 */
#include "app/com_setting_form.h"
#include "app/main_form.h"
#include "app/view_log_form.h"
#include "app/work_frame_factory.h"
#include "devices/device_types.h"
#include "devices/door_devices.h"
#include "devices/lift_devices.h"
#include "devices/switch_device.h"
#include "framework/app_pictures.h"
#include "framework/user_action.h"
#include "i18n/messages.h"
#include "operations/list_grids.h"
#include "protocol/cmd_manager.h"
#include "protocol/encodings.h"
#include "protocol/pirn_commands.h"
#include "recording_message_ui.h"
#include "scripted_executor.h"
#include "shell_test_util.h"
#include "transport/comm_thread.h"
#include "util/app_config.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QtTest>

namespace {
// Gives a menu's item texts in menu order, with each separator as "-", so one QCOMPARE against a
// literal list also checks where the separators sit. In the File menu the single "-" falls between
// "Export Report..." and "&Exit".
QStringList ActionTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Init runs before the name is set, and the name set afterwards is what the open tests later read
// back from Edit_ProjectName. The path is returned so that a caller can queue it straight into
// Dialogs.OpenNames.
QString WriteProject(const QString& path, const QString& projectName) {
    TDevice_Pirn pirn;
    pirn.Init();
    pirn.SetProjectName(projectName);
    pirn.SaveToFile(path);
    return path;
}
} // namespace

// The main window without a device: menus and their enabling, the editors, the window's place,
// keys, and the project lifecycle with its save question. Its port and the devices found on it:
// tst_main_form_port.
class TstMainForm : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before any test function, so the commands are registered a single time for the
    // whole run.
    void initTestCase() { RegisterAllCommands(); }
    // Qt runs this before every test function and every data row, so ResetMessages is called ahead
    // of each one.
    void init() { ResetMessages(); }

    // The File menu list also holds the Tolu item, because actions() includes hidden items. Its
    // visibility is checked separately below.
    void menusOfferEveryItemInOrder() {
        TFormFixture f;
        TMainForm& form = *f.Form;
        QStringList menus;
        for (const QAction* action : form.menuBar()->actions())
            menus << action->text();
        QCOMPARE(menus, QStringList({"&File", "&Setting", "&Help"}));
        // The first menu-bar action carries the File menu. The other two menus are reached the
        // same way, by their position.
        const auto* file = qobject_cast<QMenu*>(form.menuBar()->actions().at(0)->menu());
        QCOMPARE(ActionTexts(file),
                 QStringList({"New Vexa Project [&1]", "New Tolu Project [&2]", "New Pirn Project [&3]",
                              "New DA-LIFE V1 Project [&4]", "New DA-LIFE V2 Project [&5]",
                              "New KLA Project [&6]", "New Garv [&7]", "&Open", "&Save", "Save &As", "&Close",
                              "Compare With Device", "Export Report...", "-", "&Exit"}));
        QCOMPARE(ActionTexts(form.menuBar()->actions().at(1)->menu()), QStringList{"&Com Setting"});
        QCOMPARE(ActionTexts(form.menuBar()->actions().at(2)->menu()), QStringList({"&Content", "Log"}));
        // The Tolu item is in the menu's list but not shown, while the Pirn item is both listed
        // and shown.
        QVERIFY(!form.NewProjectItem("Tolu")->isVisible());
        QVERIFY(form.NewProjectItem("Pirn")->isVisible());
        QCOMPARE(form.windowTitle(), QStringLiteral("VE-Vuzura"));
        QCOMPARE(form.ComPanel()->Text(), QStringLiteral("Com"));
        QCOMPARE(form.DevicePanel()->Text(), QStringLiteral("Device"));
        // With no saved placement the window opens at the editors' width of 820.
        QCOMPARE(form.width(), 820);
        // No port has been opened, so there is no communication thread yet.
        QVERIFY(!form.CommThread());
        // no help file: the installer is told where the manual was looked for
        form.Btn_HelpContentClick();
        // Exactly one box is shown: an error naming the manual's path inside the fixture's
        // directory, with native separators.
        QCOMPARE(f.Ui.Count(), 1);
        QCOMPARE(f.Ui.LastKind(), std::optional<TBoxKind>(TBoxKind::Error));
        QCOMPARE(f.Ui.LastText(), QStringLiteral("The user manual was not found: %1")
                                      .arg(QDir::toNativeSeparators(f.Dir.Path("VEVuzura.pdf"))));
    }

    // The lambda packs the enabled states of Save, Save As and Close into one three-element list,
    // so a single compare checks all three.
    void saveSaveAsAndCloseNeedAProject() {
        TFormFixture f;
        TMainForm& form = *f.Form;
        const auto enabled = [&] {
            return QList<bool>{form.MM_File_Save()->isEnabled(), form.Btn_SaveAs()->isEnabled(),
                               form.MM_File_Close()->isEnabled()};
        };
        QCOMPARE(enabled(), QList<bool>(3, false));
        form.NewProjectItem("Pirn")->trigger();
        QCOMPARE(enabled(), QList<bool>(3, true));
        // Comparing needs a linked device as well.
        QVERIFY(!form.MM_File_Compare()->isEnabled());
        // A new project that has no file yet puts "UnNamed" after the window title.
        QCOMPARE(form.windowTitle(), QStringLiteral("VE-Vuzura - UnNamed"));
        QCOMPARE(form.ApplicationTitle(), QStringLiteral("VE-Vuzura - UnNamed"));
        form.MM_File_Close()->trigger();
        QCOMPARE(enabled(), QList<bool>(3, false));
        QVERIFY(!form.DeviceWorkFrame());
        QCOMPARE(form.windowTitle(), QStringLiteral("VE-Vuzura"));
        // Closing an untouched project asks nothing, so no message box is counted.
        QCOMPARE(f.Ui.Count(), 0);
    }

    // The rows are the type texts that CreateWorkFrame takes, which are not the menu captions (for
    // example "DA-LIFT" against "DA-LIFE V1").
    void everyTypeGetsItsEditor_data() {
        QTest::addColumn<QString>("type");
        for (const char* type : {"Vexa", "Tolu", "Pirn", "Garv", "DA-LIFT", "DA-LIFT_V2", "QV-KLA"})
            QTest::newRow(type) << QString::fromLatin1(type);
    }
    void everyTypeGetsItsEditor() {
        QFETCH(QString, type);
        TFormFixture f;
        // Installing CreateWorkFrame ties the check to the editors the factory really builds.
        f.Form->SetWorkFrameFactory(&CreateWorkFrame); // the editors themselves
        QAction* item = f.Form->NewProjectItemFor(type);
        QVERIFY(item);
        item->trigger();
        QVERIFY(f.Form->DeviceWorkFrame());
        QCOMPARE(f.Form->DeviceWorkFrame()->DeviceType(), type);
        QCOMPARE(f.Form->Device()->DeviceTypeText(), type);
        // The editor is placed inside the form's BKPanel.
        QCOMPARE(f.Form->DeviceWorkFrame()->parentWidget(), f.Form->BKPanel());
    }

    // Each row pairs a model text with the object name of the item it must choose. "DA-LIFT_V2"
    // must yield the second-generation item although it begins with "DA-LIFT". "pIRN01", with
    // other case and extra characters, still yields Pirn. Trailing spaces after "DA-LIFT" are
    // accepted. "Tol", a shortened "Tolu", yields nothing.
    void theDeviceTypeChoosesTheProject_data() {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("item");
        QTest::newRow("second-generation lift, not the first") << "DA-LIFT_V2"
                                                               << "MM_File_NewDALIFE2";
        QTest::newRow("first-generation lift") << "DA-LIFT   "
                                               << "MM_File_NewDALIFE";
        QTest::newRow("Tolu, although its item is hidden") << "Tolu"
                                                           << "MM_File_NewTolu";
        QTest::newRow("letter case ignored") << "pIRN01"
                                             << "MM_File_NewPirn";
        QTest::newRow("switch") << "QV-KLA"
                                << "MM_File_NewKLA";
        QTest::newRow("Garv") << "Garv"
                              << "MM_File_NewGarv";
        QTest::newRow("Vexa") << "Vexa"
                              << "MM_File_NewVexa";
        QTest::newRow("unknown") << "Tol"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void theDeviceTypeChoosesTheProject() {
        QFETCH(QString, model);
        QFETCH(QString, item);
        TFormFixture f;
        const QAction* chosen = f.Form->NewProjectItemFor(model);
        // A null item becomes an empty QString, so the rows that expect nothing write "".
        QCOMPARE(chosen ? chosen->objectName() : QString(), item);
    }

    // The window can be resized and maximised; its size, place and state come back at the next
    // start from the settings file (the place it returns to from maximised, when maximised).
    void theWindowKeepsItsSizeAndPlace_data() {
        QTest::addColumn<bool>("maximized");
        QTest::newRow("normal") << false;
        QTest::newRow("maximised") << true;
    }
    void theWindowKeepsItsSizeAndPlace() {
        QFETCH(bool, maximized);
        TFormFixture f;
        TMainForm& form = *f.Form;
        // A minimum size that differs from the maximum size means the window can be resized.
        QVERIFY(form.minimumSize() != form.maximumSize());
        QVERIFY(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // LoadWindowPlacement returns nothing before anything has been saved, which is what a
        // first start sees.
        QVERIFY(!LoadWindowPlacement()); // a first start: the editors' size
        QCOMPARE(form.width(), 820);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The window system applies resize and move asynchronously, hence the QTRY wait for the
        // new size.
        form.resize(1040, 780);
        form.move(30, 20);
        QTRY_COMPARE(form.size(), QSize(1040, 780));
        if (maximized) {
            form.showMaximized();
            // Until the window system has given the maximised size, the window's own size is still
            // the one it returns to: wait for it, so that only the size it returns to is kept.
            QTRY_VERIFY(form.isMaximized() && form.size() != QSize(1040, 780));
        }
        // With no project open, closing is accepted without a question, and this is the point
        // where the placement must be written.
        QVERIFY(form.close());

        const std::optional<TWindowPlacement> kept = LoadWindowPlacement();
        QVERIFY(kept);
        // When maximised, the size kept is still 1040x780, the one the window returns to.
        QCOMPARE(kept->Geometry.size(), QSize(1040, 780));
        QCOMPARE(kept->Maximized, maximized);
        // The port settings beside it are untouched, and keep it when they are saved.
        QVERIFY(SaveConfig(LoadConfig(), nullptr));
        QCOMPARE(LoadWindowPlacement(), kept);

        // A new window applies the kept placement in its constructor: size, top-left and the
        // maximised state.
        TMainForm again;
        QCOMPARE(again.size(), QSize(1040, 780));
        QCOMPARE(again.pos(), kept->Geometry.topLeft());
        QCOMPARE(again.windowState().testFlag(Qt::WindowMaximized), maximized);
    }

    // A place kept on a screen that is gone (a monitor unplugged since) is not taken: the window
    // opens on a screen, its top edge within reach, at the size it had.
    void aPlaceOnNoScreenIsNotTaken_data() {
        // Each offset is added to the top-left of the primary screen's available area.
        QTest::addColumn<QPoint>("offset"); // from the main screen's top left corner
        QTest::addColumn<bool>("taken");
        QTest::newRow("on the screen") << QPoint(30, 20) << true;
        QTest::newRow("right of every screen") << QPoint(5000, 40) << false;
        QTest::newRow("left of every screen") << QPoint(-3000, 40) << false;
        QTest::newRow("below every screen") << QPoint(40, 4000) << false;
        QTest::newRow("its top edge above the screen") << QPoint(40, -300) << false;
        // With a width of up to 700, an x of left-690 leaves at most 10 pixels of the top edge on
        // the screen, which is too little to grab, so the place is refused.
        QTest::newRow("only a sliver of the top edge on the screen") << QPoint(-690, 40) << false;
    }
    void aPlaceOnNoScreenIsNotTaken() {
        QFETCH(QPoint, offset);
        QFETCH(bool, taken);
        TTempAppDir dir;
        TRecordingMessageUI ui;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The size is capped at the screen minus 40 in each direction, so that a refused place can
        // always be replaced by one lying wholly on the screen, which the final check requires.
        const QSize size(std::min(700, screen.width() - 40), std::min(500, screen.height() - 40));
        const QRect kept(screen.topLeft() + offset, size);
        // The saved placement is not maximised, so only the normal geometry is at stake.
        QVERIFY(SaveWindowPlacement({kept, false}, nullptr));

        // The form is built directly rather than through TFormFixture; dir and ui live on until
        // the end of the test.
        TMainForm form;
        // The kept size is taken whether or not the place is.
        QCOMPARE(form.size(), size);
        if (taken)
            QCOMPARE(form.pos(), kept.topLeft());
        else
            QVERIFY2(screen.contains(QRect(form.pos(), form.size())),
                     qPrintable(QStringLiteral("placed at %1,%2").arg(form.pos().x()).arg(form.pos().y())));
    }

    // The manual names the window's menu items, the port dialog's fields, the map lists' column
    // headings and the switch's GL IP lists as the window shows them.
    void theManualNamesWhatTheWindowShows() {
        // The manual's path comes from the VUZURA_MANUAL_MD macro, given at build time.
        QFile manual(QStringLiteral(VUZURA_MANUAL_MD));
        QVERIFY(manual.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString text = QString::fromUtf8(manual.readAll());
        TFormFixture f;
        QStringList names;
        // Only shown items are collected, so the hidden Tolu item is left out. The " [&N]" suffix
        // is cut, so "New Pirn Project [&3]" is looked for as "\"New Pirn Project\"".
        for (const QAction* item : f.Form->FileMenu()->actions())
            if (item->isVisible() && !item->isSeparator())
                names << QLatin1Char('"') +
                             item->text().remove(QRegularExpression(QStringLiteral(" \\[&\\d\\]$"))) +
                             QLatin1Char('"');
        // Both port-dialog kinds are scanned. Each non-empty label is looked for in bold, as
        // "**label**".
        for (const auto kind :
             {TComSettingForm::TPortKind::ComNumbers, TComSettingForm::TPortKind::DevicePaths}) {
            TComSettingForm dialog(TComSettings(), kind);
            for (const QLabel* label : dialog.findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    names << QStringLiteral("**%1**").arg(label->text());
        }
        // The column headings of the floor map and the lift map, and the switch's GL IP lists.
        const auto heading = [](const TListColumn& column) {
            return QLatin1Char('"') + (column.Caption.isEmpty() ? column.Field : column.Caption) +
                   QLatin1Char('"');
        };
        // Every column of the floor map is required, but only the two lift-map columns named
        // below, which ColumnOf finds by field name.
        for (const TListColumn& column : TypeListGrid(typeid(TDevice_Pirn), TListGridId::FloorMap).Columns)
            names << heading(column);
        const TListGrid lift = TypeListGrid(typeid(TDevice_DALIFT), TListGridId::LiftMap);
        for (const char* position : {"LIFTAddr", "CtrlAddr"})
            names << heading(lift.Columns.at(static_cast<size_t>(lift.ColumnOf(QLatin1String(position)))));
        TDevice_KLA kla;
        QStringList glLists;
        for (const TParamField& field : kla.ParamFields())
            if (field.Page && QLatin1String(field.Page->Caption) == QLatin1String("GL IP Mapping"))
                glLists << QLatin1Char('"') + field.Caption + QLatin1Char('"');
        // The KLA page "GL IP Mapping" must hold eight fields. Only the first and the last are
        // required in the manual.
        QCOMPARE(glLists.size(), 8); // "GL1  IP Address" to "GL8  IP Address"
        names << glLists.first() << glLists.last();
        // This floor on the number of names makes the test fail when a source that should add
        // names adds none, instead of passing with fewer names.
        QVERIFY(names.size() >= 15 + 3 + 2 + 2);
        for (const QString& name : names)
            QVERIFY2(text.contains(name), qPrintable(name + QStringLiteral(" is not in the manual")));
    }

    // The information page pictures the kind of device the editor is for.
    void theInformationPagePicturesTheDeviceKind_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<TDevicePictureKind>("kind");
        QTest::newRow("Vexa") << "Vexa" << TDevicePictureKind::DoorStation;
        QTest::newRow("Garv") << "Garv" << TDevicePictureKind::DoorStation;
        QTest::newRow("DA-LIFT") << "DA-LIFT" << TDevicePictureKind::LiftController;
        QTest::newRow("DA-LIFT_V2") << "DA-LIFT_V2" << TDevicePictureKind::LiftController;
        QTest::newRow("QV-KLA") << "QV-KLA" << TDevicePictureKind::NetworkSwitch;
    }
    void theInformationPagePicturesTheDeviceKind() {
        QFETCH(QString, type);
        QFETCH(TDevicePictureKind, kind);
        QWidget host;
        const std::unique_ptr<TBaseDeviceWorkFrame> frame = CreateWorkFrame(type, nullptr, &host);
        const QPixmap shown = frame->Image_Device()->pixmap();
        // The shown pixmap is compared with the picture rendered at the same size for the expected
        // kind.
        QCOMPARE(shown.toImage(), DevicePicture(shown.size(), kind).toImage());
        // For every kind other than a door station the image must differ from the door picture.
        // This stops the check above from passing if every kind drew the same image.
        QVERIFY(shown.toImage() != DevicePicture(shown.size(), TDevicePictureKind::DoorStation).toImage() ||
                kind == TDevicePictureKind::DoorStation);
    }

    void theUsualKeysReachTheirItems_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("open") << "MM_File_Open" << QKeySequence("Ctrl+O");
        QTest::newRow("save") << "MM_File_Save" << QKeySequence("Ctrl+S");
        QTest::newRow("save as") << "Btn_SaveAs" << QKeySequence("Ctrl+Shift+S");
        QTest::newRow("close") << "MM_File_Close" << QKeySequence("Ctrl+W");
        QTest::newRow("help") << "Btn_HelpContent" << QKeySequence("F1");
        QTest::newRow("log") << "Btn_Log" << QKeySequence("Ctrl+L");
        QTest::newRow("new menu") << "NewMenuKey" << QKeySequence("Ctrl+N");
    }
    void theUsualKeysReachTheirItems() {
        QFETCH(QString, item);
        QFETCH(QKeySequence, keys);
        TFormFixture f;
        // findChild searches by object name through all of the form's descendants, so items that
        // sit in menus are found as well.
        const auto* action = f.Form->findChild<QAction*>(item);
        QVERIFY(action);
        QCOMPARE(action->shortcut(), keys);
    }

    // The window must be shown and exposed before the menu can pop up against it. QTRY waits for
    // the popup, and the menu is closed so that it does not outlive the test.
    void ctrlNOpensTheFileMenuAtItsFirstNewItem() {
        TFormFixture f;
        f.Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Form.get()));
        f.Form->NewMenuKey()->trigger();
        QTRY_VERIFY(f.Form->FileMenu()->isVisible());
        QCOMPARE(f.Form->FileMenu()->activeAction(), f.Form->NewProjectItem("Vexa"));
        f.Form->FileMenu()->close();
    }

    // The open and save dialogs start in the folder last used, kept in "Config.xml" beside the
    // port settings for the next run.
    void theFileDialogsStartInTheFolderLastUsed() {
        // The fixture starts from a config that holds port settings, so that the test can check
        // they survive the folder being written beside them.
        TFormFixture f("<Root><ComPort PortNum=\"3\" BaudRate=\"9600\"/></Root>");
        QVERIFY(QDir(f.Dir.Path(QString())).mkpath("sites/north"));
        const QString folder = f.Dir.Path("sites/north");
        f.Dialogs.OpenNames << WriteProject(folder + "/tower.pirn", "Harbour View");
        f.Form->MM_File_OpenClick();
        // On a first run no folder has been used, so the open dialog starts with an empty folder.
        QCOMPARE(f.Dialogs.OpenStarts.at(0).Folder, QString());
        // The folder of the file just opened becomes the last folder.
        QCOMPARE(LoadLastFolder(), folder);
        QCOMPARE(LoadConfig().PortNum, 3);
        QCOMPARE(LoadConfig().BaudRate, 9600);

        // A second fixture stands for the next run, with its own config.
        TFormFixture next("<Root><ComPort PortNum=\"3\" BaudRate=\"9600\"/></Root>");
        // The folder is written into the new run's config as the first run would have left it.
        QVERIFY(SaveLastFolder(folder, nullptr)); // as the first run left it
        // A cancelled open still shows that the dialog started in the kept folder.
        next.Dialogs.OpenNames << QString();
        next.Form->MM_File_OpenClick();
        QCOMPARE(next.Dialogs.OpenStarts.at(0).Folder, folder);
        next.Form->NewProjectItem("Pirn")->trigger();
        const QString saved = next.Dir.Path("south.pirn");
        next.Dialogs.SaveNames << saved;
        next.Form->Btn_SaveAs()->trigger();
        QCOMPARE(next.Dialogs.SaveStarts.at(0).Folder, folder);
        // After Save As, the last folder becomes the saved file's folder, and the port number is
        // still in the written config.
        QCOMPARE(LoadLastFolder(), QFileInfo(saved).absolutePath());
        QVERIFY2(next.ConfigText().contains("PortNum=\"3\""), qPrintable(next.ConfigText()));
    }

    // Extensions are matched without regard to case ("a.VEXA", "c.Pirn"). A name that is only
    // "pirn", with no dot, maps to no type. ".tolu" maps to Tolu although the open filters below
    // list no *.tolu.
    void openChoosesTheEditorByExtension_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("type");
        QTest::newRow("vexa") << "a.VEXA"
                              << "Vexa";
        QTest::newRow("tolu") << "b.tolu"
                              << "Tolu";
        QTest::newRow("pirn") << "c.Pirn"
                              << "Pirn";
        QTest::newRow("first-generation lift") << "d.dal"
                                               << "DA-LIFT";
        QTest::newRow("second-generation lift") << "e.da2"
                                                << "DA-LIFT_V2";
        QTest::newRow("switch") << "f.kla"
                                << "QV-KLA";
        QTest::newRow("garv") << "g.garv"
                              << "Garv";
        QTest::newRow("other") << "h.xml"
                               << "";
        QTest::newRow("none") << "pirn"
                              << "";
    }
    void openChoosesTheEditorByExtension() {
        QFETCH(QString, file);
        QFETCH(QString, type);
        QCOMPARE(DeviceTypeForFileName(file), type);
    }

    void openShowsTheFileAndNamesTheWindow() {
        TFormFixture f;
        TMainForm& form = *f.Form;
        const QString file = WriteProject(f.Dir.Path("tower.pirn"), "Harbour View");
        f.Dialogs.OpenNames << file;
        form.MM_File_OpenClick();
        QCOMPARE(f.Dialogs.OpenCaptions, QStringList{"Open"});
        const QString all = "All Project Files(*.vexa *.pirn *.dal *.da2 *.kla *.garv)";
        QCOMPARE(f.Dialogs.OpenFilters,
                 QStringList({"Vexa Project File(*.vexa)", "Pirn Project File(*.pirn)",
                              "DA-LIFE V1 Project File(*.dal)", "DA-LIFE V2 Project File(*.da2)",
                              "KLA Project File(*.kla)", "Garv Project File(*.garv)", all}));
        QCOMPARE(f.Dialogs.OpenStarts.size(), 1);
        // With no device linked, the "All Project Files" filter is the one preselected.
        QCOMPARE(f.Dialogs.OpenStarts.at(0).SelectedFilter, all); // no device linked
        QVERIFY(form.DeviceWorkFrame());
        QCOMPARE(form.DeviceWorkFrame()->DeviceType(), QStringLiteral("Pirn"));
        // After an open, the title carries the full path of the file.
        QCOMPARE(form.windowTitle(), "VE-Vuzura - " + file);
        QCOMPARE(form.DeviceWorkFrame()->Edit_ProjectName()->text(), QStringLiteral("Harbour View"));
        // A project that has just been opened counts as unchanged, so closing it later asks
        // nothing.
        QVERIFY(!form.DeviceWorkFrame()->DataChanged());
        QVERIFY(form.MM_File_Save()->isEnabled());

        // cancelled: the open project stays
        f.Dialogs.OpenNames << QString();
        form.MM_File_OpenClick();
        QVERIFY(form.DeviceWorkFrame());

        // unknown extension: the previous project is closed and nothing opens
        f.Dialogs.OpenNames << f.Dir.Path("notes.txt");
        form.MM_File_OpenClick();
        QVERIFY(!form.DeviceWorkFrame());
        QVERIFY(!form.MM_File_Save()->isEnabled());
        QCOMPARE(f.Ui.Count(), 0);
    }

    // "vuzura FILE" (a double-click on a project file): the file opens without the dialog, and one
    // that cannot be read says so and leaves no project.
    void aFileNamedOnTheCommandLineOpensAsOpenWould() {
        TFormFixture f;
        const QString file = WriteProject(f.Dir.Path("tower.pirn"), "Harbour View");
        f.Form->OpenProjectFile(file);
        // The open dialog's caption list stays empty, which shows that no dialog was used.
        QVERIFY(f.Dialogs.OpenCaptions.isEmpty());
        QVERIFY(f.Form->DeviceWorkFrame());
        QCOMPARE(f.Form->windowTitle(), "VE-Vuzura - " + file);
        QCOMPARE(f.Form->DeviceWorkFrame()->Edit_ProjectName()->text(), QStringLiteral("Harbour View"));
        QCOMPARE(f.Ui.Count(), 0);

        // A missing file shows one message, leaves no project and brings back the bare title.
        f.Form->OpenProjectFile(f.Dir.Path("gone.pirn"));
        QCOMPARE(f.Ui.Count(), 1);
        QVERIFY(!f.Form->DeviceWorkFrame());
        QCOMPARE(f.Form->windowTitle(), QStringLiteral("VE-Vuzura"));
    }

    void aFileThatCannotBeReadLeavesNoProject() {
        TFormFixture f;
        QFile broken(f.Dir.Path("broken.pirn"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The XML is cut off after "<Root><FileInfo/>" and has no closing tag, so reading it must
        // fail with "Invalid file".
        broken.write("<Root><FileInfo/>");
        broken.close();
        f.Dialogs.OpenNames << broken.fileName();
        f.Form->MM_File_OpenClick();
        QCOMPARE(f.Ui.Count(), 1);
        QVERIFY2(f.Ui.LastText().startsWith("Invalid file"), qPrintable(f.Ui.LastText()));
        QVERIFY(!f.Form->DeviceWorkFrame());
        QVERIFY(!f.Form->MM_File_Close()->isEnabled());
        QCOMPARE(f.Form->windowTitle(), QStringLiteral("VE-Vuzura"));
    }

    // Saving a new project asks for a name. Cancelling keeps the project and its "UnNamed" title,
    // and the save dialog offers only the editor's own type.
    void saveOnANewProjectAsksForAName() {
        TFormFixture f;
        TMainForm& form = *f.Form;
        form.NewProjectItem("Pirn")->trigger();
        f.Dialogs.SaveNames << QString();
        form.MM_File_Save()->trigger();
        QVERIFY(form.DeviceWorkFrame());
        QCOMPARE(form.windowTitle(), QStringLiteral("VE-Vuzura - UnNamed"));
        QCOMPARE(f.Dialogs.SaveFilter, QStringLiteral("Pirn Project File(*.pirn)"));

        const QString file = f.Dir.Path("tower.pirn");
        f.Dialogs.SaveNames << file;
        form.MM_File_Save()->trigger();
        QVERIFY(QFile::exists(file));
        QCOMPARE(form.windowTitle(), "VE-Vuzura - " + file);

        const QString copy = f.Dir.Path("copy.pirn");
        f.Dialogs.SaveNames << copy;
        form.Btn_SaveAs()->trigger();
        QVERIFY(QFile::exists(copy));
        // After Save As, the device's file is the copy, so later saves go there.
        QCOMPARE(form.Device()->DeviceFile(), copy);
        QCOMPARE(f.Ui.Count(), 0);
    }

    void theSaveQuestionComesOnlyWhenSomethingWouldBeLost() {
        TFormFixture f;
        TMainForm& form = *f.Form;
        // ExpectYes and ExpectNo queue an answer for this exact text, so the wording must match
        // the form's question.
        const QString question = "The device data has changed,Do you want save?";

        // untouched projects close, open and exit without a question
        form.NewProjectItem("Pirn")->trigger();
        form.NewProjectItem("Vexa")->trigger();
        const QString file = WriteProject(f.Dir.Path("tower.pirn"), "Harbour View");
        f.Dialogs.OpenNames << file;
        form.MM_File_OpenClick();
        form.MM_File_Close()->trigger();
        QCOMPARE(f.Ui.Count(), 0);

        // an edit: closing asks; No closes
        form.NewProjectItem("Pirn")->trigger();
        // Typing into the project name marks the data as changed.
        QTest::keyClicks(form.DeviceWorkFrame()->Edit_ProjectName(), "X");
        f.Ui.ExpectNo(question);
        form.MM_File_Close()->trigger();
        QVERIFY(!form.DeviceWorkFrame());

        // Yes with the save dialog cancelled: the project stays open, also on a new project
        form.NewProjectItem("Pirn")->trigger();
        QTest::keyClicks(form.DeviceWorkFrame()->Edit_ProjectName(), "X");
        f.Ui.ExpectYes(question);
        f.Dialogs.SaveNames << QString();
        // Yes, followed by a cancelled save, aborts the switch, so the Pirn editor stays.
        form.NewProjectItem("Vexa")->trigger();
        QCOMPARE(form.DeviceWorkFrame()->DeviceType(), QStringLiteral("Pirn"));

        // exit: a cancelled save keeps the window; after saving it closes without a question
        form.show();
        f.Ui.ExpectYes(question);
        f.Dialogs.SaveNames << QString();
        // close() returns false when the close is refused, and the window stays visible.
        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        f.Ui.ExpectYes(question);
        f.Dialogs.SaveNames << f.Dir.Path("saved.pirn");
        QVERIFY(form.close());
        QVERIFY(QFile::exists(f.Dir.Path("saved.pirn")));
        QVERIFY(!form.DeviceWorkFrame());
        QVERIFY(!form.CommThread());
        // No queued answer is left over, so every question the test expected was actually asked,
        // and the recording UI reports no faults.
        QCOMPARE(f.Ui.PendingAnswers(), 0);
        QVERIFY2(f.Ui.Faults().isEmpty(), qPrintable(f.Ui.Faults().join('\n')));
    }
};

// QTEST_MAIN creates the QApplication that the widgets need and runs the slots in the order they
// are declared.
QTEST_MAIN(TstMainForm)
#include "tst_main_form.moc"
