// The installer's typed work in the real window against a simulated Vexa on a pty: a name typed
// into the name list and left in its cell is part of the project whatever comes next (Save by its
// key, Compare from the menu, Upload by a click, a station that goes and comes back); the
// question after a reconnect keeps the project on Enter, and is not asked for the station the
// project already shows; File -> Close leaves no project and asks nothing.
#include "devices/door_devices.h"
#include "editors/door/door_editors.h"
#include "editors/door/vexa_name_list_frame.h"
#include "framework/compare_dialog.h"
#include "i18n/messages.h"
#include "protocol/cmd_manager.h"
#include "shell_test_util.h"
#include "sim/sim_common.h"
#include "sim/sim_host.h"
#include "transport/comm_thread.h"
#include "widgets/record_table_model.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

namespace {
constexpr int kLinkTimeoutMs = 20000;
const QString kFindNewDevice = QStringLiteral("Find a new device,read all info of this device or not?");
const QString kStationTags = QStringLiteral("Harbour View");

bool HoldsName(const TBaseDevice* device, const QString& name) {
    const auto* vexa = dynamic_cast<const TDevice_Vexa*>(device);
    if (!vexa)
        return false;
    for (const TVexaNameListItem& item : vexa->NameList())
        if (item.OwnerName() == name)
            return true;
    return false;
}

bool FileHoldsName(const QString& path, const QString& name) {
    TDevice_Vexa saved;
    saved.LoadFromFile(path);
    return HoldsName(&saved, name);
}

void ClickAt(QWidget* widget) {
    QWidget* top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, widget->rect().center()));
}

// A Vexa station behind a fixed link path (so that it can be pulled and plugged in again) and the
// program's window with its real editors, shown and active.
struct TVexaWindow {
    QTemporaryDir Dir;
    TSimHost Sim{QStringLiteral("Vexa")};
    std::unique_ptr<TFormFixture> F;

    TMainForm& Form() { return *F->Form; }
    TRecordingMessageUI& Ui() { return F->Ui; }
    QWindow* Window() { return Form().windowHandle(); }
    TVexaWorkFrame* Editor() { return dynamic_cast<TVexaWorkFrame*>(Form().DeviceWorkFrame()); }
    QString SavePath() const { return Dir.filePath(QStringLiteral("site.vexa")); }

    // The station links and opens a new project; its question is answered No.
    bool Start(QString* error) {
        Sim.SetLinkPath(Dir.filePath(QStringLiteral("ttyBUS")));
        Sim.Device().EditState<TSimCommonState>(
            [](TSimCommonState& s) { s.ProjectName = kStationTags.toLatin1(); });
        if (!Sim.Start(error))
            return false;
        F = std::make_unique<TFormFixture>(QString(), Dir.filePath(QStringLiteral("ttyBUS")));
        Form().SetWorkFrameFactory(&CreateWorkFrame);
        Ui().ExpectNo(kFindNewDevice);
        Form().show();
        if (!QTest::qWaitForWindowActive(&Form())) {
            *error = QStringLiteral("the window did not become active");
            return false;
        }
        if (!QTest::qWaitFor([this] { return Editor() && Ui().PendingAnswers() == 0; }, kLinkTimeoutMs)) {
            *error = QStringLiteral("the station opened no project");
            return false;
        }
        return true;
    }

    // The name list shown, with a main panel of eight buttons: names are kept for the rows that
    // belong to a button.
    void ChooseMainPanel() {
        TVexaNameListFrame* list = Editor()->NameListFrame();
        Editor()->WorkPage()->setCurrentWidget(list);
        QComboBox* panel = list->CB_Panel(0);
        panel->setCurrentIndex(panel->findText(QStringLiteral("D08")));
    }

    // Types the text into the field's cell of the row at the window and leaves the cell's editor
    // open.
    QLineEdit* TypeName(int row, const QString& name) { return TypeInto(row, "Name", name); }
    QLineEdit* TypeInto(int row, const char* field, const QString& text) {
        TVexaNameListFrame* list = Editor()->NameListFrame();
        ChooseMainPanel();
        QTableView* grid = list->NameListGrid();
        grid->setFocus();
        grid->setCurrentIndex(list->NameListModel()->index(row, list->NameListModel()->ColumnOfField(field)));
        QTest::keyClick(Window(), Qt::Key_F2);
        QLineEdit* editor = nullptr;
        if (!QTest::qWaitFor([&] { return (editor = grid->viewport()->findChild<QLineEdit*>()) != nullptr; }))
            return nullptr;
        QTest::keyClick(Window(), Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : text)
            QTest::keyClick(Window(), c.toLatin1());
        return editor->text() == text ? editor : nullptr;
    }

    // Ctrl+S at the window; the first save asks for the file name.
    void SaveByKey() {
        if (Form().Device()->DeviceFile().isEmpty())
            F->Dialogs.SaveNames << SavePath();
        QTest::keyClick(Window(), Qt::Key_S, Qt::ControlModifier);
    }

    void PullAndPlugIn() {
        Sim.Unplug();
        QTRY_VERIFY_WITH_TIMEOUT(!Form().CommThread()->Connected(), kLinkTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!Form().DeviceWorkFrame() ||
                                     Form().DeviceWorkFrame()->Label_Model()->text() ==
                                         QStringLiteral("Unknown"),
                                 kLinkTimeoutMs);
        QString error;
        QVERIFY2(Sim.Replug(&error), qPrintable(error));
    }
};
} // namespace

class TstTypedWorkBus : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterAllCommands(); }
    void init() { ResetMessages(); }

    void aNameLeftInItsCellIsPartOfTheProject_data();
    void aNameLeftInItsCellIsPartOfTheProject();
    void enterAtTheReconnectQuestionKeepsTheProject();
    void aRefusedCellEndsTheAction();
    void closeLeavesNoProjectAndAsksNothing();
    void openAndComSettingAskNothingOfTheStationShown();
};

enum class TNext { SaveKey, CompareMenu, UploadClick, SameStationBack };

void TstTypedWorkBus::aNameLeftInItsCellIsPartOfTheProject_data() {
    QTest::addColumn<TNext>("next");
    QTest::newRow("Ctrl+S") << TNext::SaveKey;
    QTest::newRow("File > Compare With Device") << TNext::CompareMenu;
    QTest::newRow("Upload clicked") << TNext::UploadClick;
    QTest::newRow("the station pulled and plugged in again") << TNext::SameStationBack;
}

void TstTypedWorkBus::aNameLeftInItsCellIsPartOfTheProject() {
    QFETCH(TNext, next);
    TVexaWindow w;
    QString error;
    QVERIFY2(w.Start(&error), qPrintable(error));
    const QString name = QStringLiteral("Ann Lee");
    if (next == TNext::UploadClick) {
        // The station holds the buttons (an Upload keeps the names of the rooms it still holds).
        w.ChooseMainPanel();
        ClickAt(w.Editor()->NameListFrame()->Btn_DownloadMap());
        QTRY_VERIFY_WITH_TIMEOUT(w.Ui().Texts().contains(GetMsg(Msg::DownloadSuccess)), kLinkTimeoutMs);
    }
    QLineEdit* typing = w.TypeName(0, name);
    QVERIFY(typing);

    switch (next) {
    case TNext::SaveKey:
        w.SaveByKey();
        QCOMPARE(w.F->Dialogs.SaveCaptions.size(), 1);
        QVERIFY(FileHoldsName(w.SavePath(), name));
        break;
    case TNext::CompareMenu: {
        QString differences;
        w.F->Dialogs.OnDialog = [&](QDialog& dialog) {
            differences = dynamic_cast<TCompareDialog&>(dialog).Memo_Differences()->toPlainText();
            return int(QDialog::Rejected);
        };
        QTest::keyClick(w.Window(), Qt::Key_F, Qt::AltModifier);
        QMenu* file = w.Form().FileMenu();
        QTRY_VERIFY(file->isVisible() && file->windowHandle() && file->windowHandle()->isExposed());
        QVERIFY(w.Form().MM_File_Compare()->isEnabled());
        QTest::mouseClick(file->windowHandle(), Qt::LeftButton, {},
                          file->actionGeometry(w.Form().MM_File_Compare()).center());
        QTRY_COMPARE(w.F->Dialogs.DialogCount, 1);
        // The project compared is the one on screen, with the name.
        QVERIFY(HoldsName(w.Form().Device(), name));
        break;
    }
    case TNext::UploadClick:
        ClickAt(w.Editor()->Btn_Upload());
        QTRY_VERIFY_WITH_TIMEOUT(w.Ui().Texts().contains(GetMsg(Msg::UploadSuccess)), kLinkTimeoutMs);
        QCOMPARE(w.Editor()->Edit_ProjectName()->text(), kStationTags); // the station was read
        break;
    case TNext::SameStationBack: {
        w.PullAndPlugIn();
        const QString serial = w.Sim.Device().State<TSimCommonState>().Serial;
        const QString back = GetMsg(Msg::StationBack).arg(w.Form().Device()->Model().trimmed(), serial);
        QTRY_COMPARE_WITH_TIMEOUT(w.Form().StatusNote(), back, kLinkTimeoutMs);
        QVERIFY(w.Form().DeviceLinked());
        // Nothing was asked: the recording UI fails the test on a question nobody scripted.
        QCOMPARE(w.Ui().Texts(TBoxKind::Question), QStringList{kFindNewDevice});
        break;
    }
    }

    // Whatever came next, the typed name is in the grid and goes into the file.
    QVERIFY(!w.Editor()->NameListFrame()->NameListGrid()->viewport()->findChild<QLineEdit*>());
    w.SaveByKey();
    QVERIFY(FileHoldsName(w.SavePath(), name));
    QCOMPARE(w.Ui().Texts(TBoxKind::Error), QStringList());
}

// Another station of the type in the place of the one shown: the question is asked, and Enter
// answers No, keeping the project and the name being typed.
void TstTypedWorkBus::enterAtTheReconnectQuestionKeepsTheProject() {
    TVexaWindow w;
    QString error;
    QVERIFY2(w.Start(&error), qPrintable(error));
    const QString name = QStringLiteral("Bo Chen");
    QVERIFY(w.TypeName(3, name));

    w.Sim.Device().EditState<TSimCommonState>(
        [](TSimCommonState& s) { s.Serial = QStringLiteral("2301150777"); });
    w.Ui().ExpectEnter(kFindNewDevice);
    w.PullAndPlugIn();
    QTRY_COMPARE_WITH_TIMEOUT(w.Ui().PendingAnswers(), 0, kLinkTimeoutMs);

    const TRecordedBox question = w.Ui().Boxes().last();
    QCOMPARE(question.Text, kFindNewDevice);
    QCOMPARE(question.Default, std::optional<TAnswer>(TAnswer::No));
    QCOMPARE(question.Answer, std::optional<TAnswer>(TAnswer::No));
    QCOMPARE(w.Editor()->Edit_ProjectName()->text(), QString()); // the station's tags were not read
    QVERIFY(w.Form().StatusNote().isEmpty());
    QVERIFY(w.Editor()->Label_Serial()->text().startsWith("2301150777"));
    w.SaveByKey();
    QVERIFY(FileHoldsName(w.SavePath(), name));
}

// A cell left with what its rule refuses: the action that would read the project ends with the
// rule's message, before anything is written.
void TstTypedWorkBus::aRefusedCellEndsTheAction() {
    TVexaWindow w;
    QString error;
    QVERIFY2(w.Start(&error), qPrintable(error));
    QVERIFY(w.TypeInto(0, "RoomNo", QStringLiteral("12A4")));

    QTest::keyClick(w.Window(), Qt::Key_S, Qt::ControlModifier); // no file name is asked for
    QCOMPARE(w.Ui().Texts(TBoxKind::Error).size(), 1);
    QVERIFY(w.F->Dialogs.SaveCaptions.isEmpty());
    QVERIFY(!QFile::exists(w.SavePath()));
}

// File -> Close by its key while the station is linked: no project comes back, nothing is asked;
// the station pulled and plugged in again opens its project as at the start.
void TstTypedWorkBus::closeLeavesNoProjectAndAsksNothing() {
    TVexaWindow w;
    QString error;
    QVERIFY2(w.Start(&error), qPrintable(error));

    QTest::keyClick(w.Window(), Qt::Key_W, Qt::ControlModifier);
    QVERIFY(!w.Form().DeviceWorkFrame());
    // The link monitor has had its passes: still no project, and no question.
    for (int pass = 0; pass < 3; ++pass)
        w.Form().RS485MonTimerTimer();
    QCoreApplication::processEvents();
    QVERIFY(!w.Form().DeviceWorkFrame());
    QVERIFY(!w.Form().MM_File_Close()->isEnabled());
    QCOMPARE(w.Ui().Texts(TBoxKind::Question), QStringList{kFindNewDevice});

    w.Ui().ExpectNo(kFindNewDevice);
    w.PullAndPlugIn();
    QTRY_VERIFY_WITH_TIMEOUT(w.Form().DeviceWorkFrame() && w.Ui().PendingAnswers() == 0, kLinkTimeoutMs);
}

// Ctrl+O while the station is linked: the project opened is shown with the station's identity and
// nothing is offered (Enter cannot replace it); "Com Setting" OK restarts the port, and the same
// station coming back is taken back without a question.
void TstTypedWorkBus::openAndComSettingAskNothingOfTheStationShown() {
    TVexaWindow w;
    QString error;
    QVERIFY2(w.Start(&error), qPrintable(error));
    const QString name = QStringLiteral("Dee Ray");
    QVERIFY(w.TypeName(2, name));
    w.SaveByKey();

    w.F->Dialogs.OpenNames << w.SavePath();
    QTest::keyClick(w.Window(), Qt::Key_O, Qt::ControlModifier);
    QTRY_VERIFY(w.Editor() && w.Form().windowTitle().endsWith(w.SavePath()));
    QVERIFY(HoldsName(w.Form().Device(), name));
    QVERIFY(w.Editor()->Label_Model()->text().startsWith(QStringLiteral("Vexa")));

    w.F->Dialogs.OnDialog = [](QDialog&) { return int(QDialog::Accepted); };
    w.Form().MM_Setting_Com()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!w.Form().StatusNote().isEmpty(), kLinkTimeoutMs);
    QVERIFY2(w.Form().StatusNote().contains(w.Sim.Device().State<TSimCommonState>().Serial),
             qPrintable(w.Form().StatusNote()));
    QVERIFY(HoldsName(w.Form().Device(), name));
    QCOMPARE(w.Ui().Texts(TBoxKind::Question), QStringList{kFindNewDevice});
}

QTEST_MAIN(TstTypedWorkBus)
#include "tst_typed_work_bus.moc"
