#include "main_form.h"

#include "devices/device_types.h"
#include "framework/user_action.h"
#include "framework/user_dialogs.h"
#include "i18n/language_file.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "transport/comm_thread.h"
#include "util/app_path.h"
#include "util/help_file.h"
#include "util/text_codec.h"
#include "view_log_form.h"
#include "work_frame_factory.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;

namespace {
const QString kAppTitle = QStringLiteral("VE-Vuzura");
constexpr int kSpacePanelWidth = 200;
constexpr std::chrono::milliseconds kLinkMonitorInterval{100};
constexpr std::chrono::milliseconds kBlinkInterval{500};

QString ProjectTitle(const QString& text) {
    return kAppTitle + QStringLiteral(" - ") + text;
}

// Enough of the window's top edge lies on a screen for the user to grab it.
bool TopEdgeOnScreen(const QRect& geometry) {
    // The band below the frame's top edge is where the window is grabbed to move it.
    constexpr int kGrabBandHeight = 24;
    constexpr int kGrabBandWidth = 100;
    const QRect band(geometry.left(), geometry.top(), geometry.width(), kGrabBandHeight);
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect reachable = screen->availableGeometry().intersected(band);
        if (reachable.width() >= std::min(kGrabBandWidth, geometry.width()) && reachable.height() > 0)
            return true;
    }
    return false;
}
} // namespace

// ---- Main window

TMainForm::TMainForm(const QString& portOverride, QWidget* parent)
    : QMainWindow(parent), FPortOverride(portOverride), FWorkFrameFactory(&CreateWorkFrame) {
    FBKPanel = new QWidget(this);
    FBKPanel->setObjectName(QStringLiteral("BKPanel"));
    auto* panelLayout = new QVBoxLayout(FBKPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(FBKPanel);
    BuildMenus();
    BuildStatusBar();

    // The window opens where and as large as it was left; the first time at the editors' size,
    // centred. The lists grow with it.
    PlaceAtDefault();
    RestorePlacement();

    FRS485MonTimer.setInterval(kLinkMonitorInterval);
    FComUnlinkTimer.setInterval(kBlinkInterval);
    FDevUnlinkTimer.setInterval(kBlinkInterval);
    connect(&FRS485MonTimer, &QTimer::timeout, this, &TMainForm::RS485MonTimerTimer);
    connect(&FComUnlinkTimer, &QTimer::timeout, this, &TMainForm::ComUnlinkTimerTimer);
    connect(&FDevUnlinkTimer, &QTimer::timeout, this, &TMainForm::DevUnlinkTimerTimer);

    FSettings = LoadConfig(&FSettingsProblem);
    ApplyCodePage();
    LoadLanguageMessages();
    FComPanel->SetText(GetMsg(Msg::Com));
    FDevicePanel->SetText(GetMsg(Msg::Device));
    FApplicationTitle = kAppTitle;
    setWindowTitle(kAppTitle);
    UpdateFileMenu();
}

TMainForm::~TMainForm() {
    FRS485MonTimer.stop();
    FDeviceWorkFrame.reset();
    StopCommThread();
}

void TMainForm::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    FFileMenu = file;
    const auto add = [this](QMenu* menu, const QString& caption, const auto& name, auto handler,
                            const QKeySequence& keys = {}) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString(name));
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    for (const TDeviceTypeInfo* row : DeviceTypesBy(&TDeviceTypeInfo::MenuRank)) {
        const QString type = row->TypeText;
        QAction* item = add(file, row->MenuCaption, row->MenuName, [this, type] { NewProject(type); });
        item->setVisible(row->Offered);
        FNewItems.insert(row->TypeText, item);
    }
    // The usual keys, written out: the platform's standard sequences lack some of them (Save As
    // and Close on Windows).
    FOpen = add(file, QStringLiteral("&Open"), "MM_File_Open", &TMainForm::MM_File_OpenClick,
                QKeySequence(Qt::CTRL | Qt::Key_O));
    FSave = add(file, QStringLiteral("&Save"), "MM_File_Save", &TMainForm::MM_File_SaveClick,
                QKeySequence(Qt::CTRL | Qt::Key_S));
    FSaveAs = add(file, QStringLiteral("Save &As"), "Btn_SaveAs", &TMainForm::Btn_SaveAsClick,
                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    FClose = add(file, QStringLiteral("&Close"), "MM_File_Close", &TMainForm::MM_File_CloseClick,
                 QKeySequence(Qt::CTRL | Qt::Key_W));
    FCompare = add(file, GetMsg(Msg::CompareWithDevice), "MM_File_Compare", &TMainForm::MM_File_CompareClick);
    FExportReport = add(file, GetMsg(Msg::ExportReportItem), "MM_File_ExportReport",
                        &TMainForm::MM_File_ExportReportClick);
    // The link comes and goes between two looks at the menu.
    connect(file, &QMenu::aboutToShow, this, &TMainForm::UpdateFileMenu);
    file->addSeparator();
    FExit = add(file, QStringLiteral("&Exit"), "MM_File_Exit", &QWidget::close);

    QMenu* setting = menuBar()->addMenu(QStringLiteral("&Setting"));
    FSettingCom =
        add(setting, QStringLiteral("&Com Setting"), "MM_Setting_Com", &TMainForm::MM_Setting_ComClick);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    FHelpContent = add(help, QStringLiteral("&Content"), "Btn_HelpContent", &TMainForm::Btn_HelpContentClick,
                       QKeySequence(Qt::Key_F1));
    FLog = add(help, QStringLiteral("Log"), "Btn_Log", &TMainForm::Btn_LogClick,
               QKeySequence(Qt::CTRL | Qt::Key_L));

    // Ctrl+N opens the File menu at its first "New" item: the new-project items are the menu's
    // head, one per type, so there is no single item for the key.
    FNewMenuKey = new QAction(this);
    FNewMenuKey->setObjectName(QStringLiteral("NewMenuKey"));
    FNewMenuKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    addAction(FNewMenuKey);
    connect(FNewMenuKey, &QAction::triggered, this, &TMainForm::ShowNewMenu);
}

void TMainForm::ShowNewMenu() {
    const QRect item = menuBar()->actionGeometry(FFileMenu->menuAction());
    FFileMenu->popup(menuBar()->mapToGlobal(item.bottomLeft()));
    for (const TDeviceTypeInfo* row : DeviceTypesBy(&TDeviceTypeInfo::MenuRank))
        if (row->Offered) {
            FFileMenu->setActiveAction(FNewItems.value(row->TypeText));
            break;
        }
}

void TMainForm::BuildStatusBar() {
    FComPanel = new TStatusPanel(this);
    FComPanel->setObjectName(QStringLiteral("ComPanel"));
    FDevicePanel = new TStatusPanel(this);
    FDevicePanel->setObjectName(QStringLiteral("DevicePanel"));
    // The status line's note takes the rest of the bar; a longer one is cut, never widening the
    // window, and shown whole as its tip.
    FSpacePanel = new QLabel(this);
    FSpacePanel->setObjectName(QStringLiteral("StatusNote"));
    FSpacePanel->setMinimumWidth(kSpacePanelWidth);
    FSpacePanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->setSizeGripEnabled(true);
    statusBar()->addWidget(FComPanel);
    statusBar()->addWidget(FDevicePanel);
    statusBar()->addWidget(FSpacePanel, 1);
}

void TMainForm::ApplyCodePage() {
    if (!FSettings.CodePage.isEmpty())
        SetBusCodePage(FSettings.CodePage);
}

TBaseDevice* TMainForm::Device() const {
    return FDeviceWorkFrame ? FDeviceWorkFrame->Device() : nullptr;
}

void TMainForm::SetProjectTitle(const QString& text) {
    FApplicationTitle = ProjectTitle(text);
    setWindowTitle(FApplicationTitle);
}

// ---- Editor

void TMainForm::PlaceWorkFrame(std::unique_ptr<TBaseDeviceWorkFrame> frame) {
    FDeviceWorkFrame = std::move(frame);
    connect(FDeviceWorkFrame.get(), &TBaseDeviceWorkFrame::ProjectTitleChanged, this,
            &TMainForm::SetProjectTitle);
    FBKPanel->layout()->addWidget(FDeviceWorkFrame.get());
    FDeviceWorkFrame->show();
    if (DeviceLinked())
        FDeviceWorkFrame->OnDeviceLink();
    WakeLinkMonitor(); // whether the device is linked depends on the editor's type
}

void TMainForm::CloseWorkFrame() {
    if (!FDeviceWorkFrame)
        return;
    FDeviceWorkFrame->hide();
    FDeviceWorkFrame->setParent(nullptr);
    FDeviceWorkFrame.reset();
    SetStatusNote(QString());
    FApplicationTitle = kAppTitle;
    setWindowTitle(kAppTitle);
    WakeLinkMonitor();
}

void TMainForm::QuerySaveWorkFrame() {
    if (FDeviceWorkFrame)
        FDeviceWorkFrame->QuerySave();
}

void TMainForm::UpdateFileMenu() {
    const bool open = FDeviceWorkFrame != nullptr;
    FSave->setEnabled(open);
    FSaveAs->setEnabled(open);
    FClose->setEnabled(open);
    FExportReport->setEnabled(open);
    FCompare->setEnabled(open && FDeviceWorkFrame->DeviceLinked());
}

// ---- File menu

void TMainForm::NewProject(const QString& typeText) {
    RunUserAction([&] {
        if (FDeviceWorkFrame) {
            QuerySaveWorkFrame();
            CloseWorkFrame();
        }
        // The menu follows the editor on every way out: reading the new device may end the action.
        struct TUpdateMenu {
            TMainForm& Form;
            ~TUpdateMenu() { Form.UpdateFileMenu(); }
        } updateMenu{*this};
        PlaceWorkFrame(FWorkFrameFactory(typeText, this, FBKPanel));
        FDeviceWorkFrame->New();
        SetProjectTitle(GetMsg(Msg::UnNamed));
        if (DeviceLinked())
            CheckNewDeviceOfEditor(F485CommThread->DeviceType(),
                                   TBaseDeviceWorkFrame::TNewDeviceOffer::OfferReading);
    });
}

void TMainForm::MM_File_OpenClick() {
    RunUserAction([this] {
        const QStringList filters = OpenDialogFilters();
        const QString fileName = UserDialogs().GetOpenFileNameFrom(
            this, QStringLiteral("Open"), filters, {LoadLastFolder(), OpenDialogSelectedFilter()});
        if (fileName.isEmpty())
            return;
        // The folder is a comfort for the next dialog; a settings file that cannot be written is
        // no reason to stop opening the project.
        SaveLastFolder(QFileInfo(fileName).absolutePath(), nullptr);
        OpenProjectFileNow(fileName);
    });
}

void TMainForm::OpenProjectFile(const QString& fileName) {
    RunUserAction([this, fileName] { OpenProjectFileNow(fileName); });
}

void TMainForm::OpenProjectFileNow(const QString& fileName) {
    if (FDeviceWorkFrame) {
        QuerySaveWorkFrame();
        CloseWorkFrame();
    }
    UpdateFileMenu();
    const QString type = DeviceTypeForFileName(fileName);
    if (type.isEmpty())
        return;
    struct TUpdateMenu {
        TMainForm& Form;
        ~TUpdateMenu() { Form.UpdateFileMenu(); }
    } updateMenu{*this};
    PlaceWorkFrame(FWorkFrameFactory(type, this, FBKPanel));
    try {
        FDeviceWorkFrame->OpenFile(fileName);
    } catch (...) {
        // A file that could not be read leaves no half-made project behind.
        CloseWorkFrame();
        throw;
    }
    // The linked station is identified, not offered for reading: Enter at a question would
    // replace the project just opened with the station's values.
    if (DeviceLinked())
        CheckNewDeviceOfEditor(F485CommThread->DeviceType(),
                               TBaseDeviceWorkFrame::TNewDeviceOffer::IdentityOnly);
}

QStringList TMainForm::OpenDialogFilters() const {
    return ProjectOpenFilters() << AllProjectFilesFilter();
}

QString TMainForm::AllProjectFilesFilter() const {
    QStringList patterns;
    for (const TDeviceTypeInfo* row : DeviceTypesBy(&TDeviceTypeInfo::OpenFilterRank))
        if (row->Offered)
            patterns << QLatin1Char('*') + row->Extension;
    return GetMsg(Msg::AllProjectFiles) + QLatin1Char('(') + patterns.join(QLatin1Char(' ')) +
           QLatin1Char(')');
}

QString TMainForm::OpenDialogSelectedFilter() const {
    // The connected device's type; every project type without one, or for a type the dialog does
    // not offer.
    if (F485CommThread && F485CommThread->DeviceLinked()) {
        const QString filter = ProjectFileFilter(DeviceTypeForModel(F485CommThread->DeviceType()));
        if (ProjectOpenFilters().contains(filter))
            return filter;
    }
    return AllProjectFilesFilter();
}

void TMainForm::MM_File_SaveClick() {
    RunUserAction([this] {
        if (FDeviceWorkFrame)
            FDeviceWorkFrame->Save();
    });
}

void TMainForm::Btn_SaveAsClick() {
    RunUserAction([this] {
        if (FDeviceWorkFrame)
            FDeviceWorkFrame->SaveAs();
    });
}

void TMainForm::MM_File_CloseClick() {
    RunUserAction([this] {
        if (FDeviceWorkFrame) {
            QuerySaveWorkFrame();
            CloseWorkFrame();
            // Closing means no project: the linked station opens none until it goes and comes.
            FProjectClosedOnLink = F485CommThread && F485CommThread->DeviceLinked();
        }
        UpdateFileMenu();
    });
}

void TMainForm::MM_File_CompareClick() {
    RunUserAction([this] {
        if (FDeviceWorkFrame)
            FDeviceWorkFrame->CompareWithDevice();
    });
}

void TMainForm::MM_File_ExportReportClick() {
    RunUserAction([this] {
        if (FDeviceWorkFrame)
            FDeviceWorkFrame->ExportReport();
    });
}

// ---- Setting and help

void TMainForm::MM_Setting_ComClick() {
    RunUserAction([this] {
        TComSettingForm form(EffectiveSettings(), FPortKind, this);
        if (UserDialogs().ExecDialog(form) != QDialog::Accepted)
            return;
        TComSettings chosen = form.Settings();
        if (FPortKind == TComSettingForm::TPortKind::ComNumbers)
            chosen.PortName.clear();
        if (!FPortOverride.isEmpty() && chosen.PortName == FPortOverride)
            chosen.PortName = FSettings.PortName; // the run's own port stays out of the file
        else
            FPortOverride.clear();
        FSettings = chosen;
        FSettingsProblem.clear(); // the dialog wrote every setting anew
        // A new-device message held back while the dialog was open is about the port as it was;
        // the new thread reports whatever answers on the chosen one.
        FPendingNewDevice.reset();
        ApplyCodePage();
        QString error;
        if (!SaveConfig(FSettings, &error))
            ShowError(error);
        if (F485CommThread) {
            StopCommThread();
            StartCommThread();
        }
    });
}

void TMainForm::Btn_HelpContentClick() {
    RunUserAction([this] {
        // The manual is built beside the program; an installer who finds no manual is told where
        // it was looked for instead of seeing nothing happen.
        const QString path = QDir::toNativeSeparators(HelpFilePath());
        if (!QFileInfo::exists(path))
            ShowErrorAndAbort(GetMsg(Msg::HelpFileMissing).arg(path));
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            ShowErrorAndAbort(GetMsg(Msg::HelpViewerFailed).arg(path));
    });
}

void TMainForm::Btn_LogClick() {
    RunUserAction([this] {
        TViewLogForm form(this);
        form.SetLines(TakeLogLines());
        FLogForm = &form;
        const auto closed = qScopeGuard([this] { FLogForm = nullptr; });
        UserDialogs().ExecDialog(form);
    });
}

bool TMainForm::event(QEvent* event) {
    if (event->type() == static_cast<QEvent::Type>(WM_NewDevice)) {
        WMNewDevice(static_cast<TNewDeviceEvent*>(event)->TakeReply());
        return true;
    }
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QMainWindow::event(event);
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (FSplash)
        FSplash->hide();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (UserActionBusy()) {
        event->ignore();
        return;
    }
    const bool closed = RunUserAction([this] {
        if (FDeviceWorkFrame) {
            QuerySaveWorkFrame();
            CloseWorkFrame();
        }
    });
    if (!closed) {
        event->ignore();
        return;
    }
    FRS485MonTimer.stop();
    StopCommThread();
    SavePlacement();
    event->accept();
}

void TMainForm::PlaceAtDefault() {
    const int menuHeight = menuBar()->isNativeMenuBar() ? 0 : menuBar()->sizeHint().height();
    resize(kDefaultClientSize.width(), kDefaultClientSize.height() + menuHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TMainForm::SetPlacementKept(bool kept) {
    FPlacementKept = kept;
    if (kept)
        return;
    setWindowState(windowState() & ~Qt::WindowMaximized);
    PlaceAtDefault();
}

void TMainForm::RestorePlacement() {
    const std::optional<TWindowPlacement> placement = LoadWindowPlacement();
    if (!placement)
        return;
    QRect geometry = placement->Geometry;
    geometry.setSize(geometry.size().expandedTo(minimumSizeHint()));
    if (TopEdgeOnScreen(geometry)) {
        resize(geometry.size());
        move(geometry.topLeft());
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // A place on a screen that is no longer there (a second monitor unplugged): the size is
        // kept as far as the main screen takes it, in the middle of that screen.
        const QRect available = screen->availableGeometry();
        resize(geometry.size().boundedTo(available.size()).expandedTo(minimumSizeHint()));
        move(available.center() - rect().center());
    }
    if (placement->Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TMainForm::SavePlacement() {
    if (!FPlacementKept)
        return;
    // The size and place the window returns to from maximised, so that both are kept.
    const QRect normal = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    TWindowPlacement placement{QRect(normal.topLeft() - (geometry().topLeft() - pos()), normal.size()),
                               isMaximized()};
    if (!placement.Geometry.isValid())
        return;
    // A settings file that cannot be written is no reason to keep the program from ending.
    SaveWindowPlacement(placement, nullptr);
}
