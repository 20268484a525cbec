#pragma once

#include "com_setting_form.h"
#include "framework/base_work_frame.h"
#include "status_panel.h"
#include "util/app_config.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class TBaseDeviceCmd;
class TRS485CommThread;
class TViewLogForm;

// The window's client area at a first start, before a size is kept in the settings file: the
// size the editors are laid out for. The window can be resized and maximised from there.
inline constexpr QSize kDefaultClientSize(820, 628);

// "Invalid device model,Please connect valid device" with the model the device reported and the
// type the open project is for on a second line.
QString InvalidDeviceModelText(const QString& modelText, const QString& projectType);

// The program's main window. It owns the communication thread (from its first activation to
// its close) and at most one device editor, which fills the client area; it keeps the port
// settings in "Config.xml", shows the port and link state in the status bar, and reacts to a
// newly connected device.
class TMainForm : public QMainWindow, public IWorkFrameHost {
    Q_OBJECT
public:
    // portOverride: a serial device path used for this run instead of the configured port, never
    // written to "Config.xml" (demo mode, --port).
    explicit TMainForm(const QString& portOverride = QString(), QWidget* parent = nullptr);
    ~TMainForm() override;

    TRS485CommThread* CommThread() const { return F485CommThread.get(); }
    TBaseDeviceWorkFrame* DeviceWorkFrame() const { return FDeviceWorkFrame.get(); }
    TBaseDevice* Device() const;
    // False without a thread; the thread's link without an editor; with one, the link to a
    // device whose model text begins with the editor's device type.
    bool DeviceLinked() const override;
    // The application title and the window caption: "VE-Vuzura - " followed by the text.
    void SetProjectTitle(const QString& text);
    // The communication thread (or the bus given to UseBus); nullptr while it does not run.
    TBus* Bus() override;
    // Runs the editors on bus (not owned; nullptr: the communication thread again).
    void UseBus(TBus* bus) { FBusInUse = bus; }
    // Without a thread there is nothing to switch.
    void SetTracing(bool on, TTraceSink onReport = {}) override;
    // The traffic-log lines logged since the last call while no log window was open (the caller
    // owns the copy); the window keeps at most kMaxLogLines of them, the oldest go first.
    QStringList TakeLogLines();
    QString ApplicationTitle() const { return FApplicationTitle; }

    const TComSettings& Settings() const { return FSettings; }
    // The settings the thread uses: the configured ones with the port override applied.
    TComSettings EffectiveSettings() const;
    void SetPortKind(TComSettingForm::TPortKind kind) { FPortKind = kind; }
    // How editors are made (CreateWorkFrame unless replaced, e.g. by tests).
    using TWorkFrameFactory =
        std::function<std::unique_ptr<TBaseDeviceWorkFrame>(const QString&, IWorkFrameHost*, QWidget*)>;
    void SetWorkFrameFactory(TWorkFrameFactory factory) { FWorkFrameFactory = std::move(factory); }
    // Hidden when the window is shown.
    void SetSplash(QWidget* splash) { FSplash = splash; }
    // False: the window takes its first-start size and place and keeps nothing in the settings
    // file (a demonstration, pictures for the documentation).
    void SetPlacementKept(bool kept);

    // ---- Menu handlers, each a whole user action
    void NewProject(const QString& typeText);
    void MM_File_OpenClick();
    // Opens a project file named outside the dialog (the command line): the same steps as Open.
    void OpenProjectFile(const QString& fileName);
    void MM_File_SaveClick();
    void Btn_SaveAsClick();
    void MM_File_CloseClick();
    void MM_File_CompareClick();
    void MM_File_ExportReportClick();
    void MM_Setting_ComClick();
    void Btn_HelpContentClick();
    void Btn_LogClick();
    // Ctrl+N: the File menu, opened at its first "New" item.
    void ShowNewMenu();

    // ---- Timers and start-up
    // First activation creates and starts the thread; every activation enables the link monitor.
    void FormActivate();
    void RS485MonTimerTimer();
    // Starts the link monitor after a change it shows (the thread's state, the editor).
    void WakeLinkMonitor();
    void ComUnlinkTimerTimer();
    void DevUnlinkTimerTimer();
    void ChooseProjectByDeviceType();
    // The new-device message: the model reply of a device that has just been linked.
    void WMNewDevice(std::unique_ptr<TBaseDeviceCmd> reply);

    void StartCommThread();
    void StopCommThread();

    // ---- Controls
    // The "New" item of a type text (MM_File_NewVexa ...); nullptr for none.
    QAction* NewProjectItem(const QString& deviceType) const { return FNewItems.value(deviceType); }
    QAction* MM_File_Open() const { return FOpen; }
    QAction* MM_File_Save() const { return FSave; }
    QAction* Btn_SaveAs() const { return FSaveAs; }
    QAction* MM_File_Close() const { return FClose; }
    QAction* MM_File_Compare() const { return FCompare; }
    QAction* MM_File_ExportReport() const { return FExportReport; }
    QAction* MM_File_Exit() const { return FExit; }
    QAction* MM_Setting_Com() const { return FSettingCom; }
    QAction* Btn_HelpContent() const { return FHelpContent; }
    QAction* Btn_Log() const { return FLog; }
    QAction* NewMenuKey() const { return FNewMenuKey; }
    QMenu* FileMenu() const { return FFileMenu; }
    // The open dialog's filters: one per offered type, then every project type at once; and the
    // filter chosen first (the linked device's type, else every project type).
    // The body of Open once the file is known, run inside a user action.
    void OpenProjectFileNow(const QString& fileName);
    QStringList OpenDialogFilters() const;
    QString OpenDialogSelectedFilter() const;
    QWidget* BKPanel() const { return FBKPanel; }
    TStatusPanel* ComPanel() const { return FComPanel; }
    TStatusPanel* DevicePanel() const { return FDevicePanel; }
    // The status line's note: that the station shown came back; empty while there is none.
    QString StatusNote() const;
    QTimer& RS485MonTimer() { return FRS485MonTimer; }
    QTimer& ComUnlinkTimer() { return FComUnlinkTimer; }
    QTimer& DevUnlinkTimer() { return FDevUnlinkTimer; }

    // The new-project menu item a device type chooses ("DA-LIFT_V2..." -> New DA-LIFE V2).
    QAction* NewProjectItemFor(const QString& deviceType) const;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void BuildStatusBar();
    void ApplyCodePage();
    void PlaceWorkFrame(std::unique_ptr<TBaseDeviceWorkFrame> frame);
    void CloseWorkFrame();
    void QuerySaveWorkFrame();
    void UpdateFileMenu();
    // The editor's CheckNewDevice; a new-device message held back meanwhile is about the same
    // device and is dropped. True when the station is the one the project showed.
    bool CheckNewDeviceOfEditor(const QString& model, TBaseDeviceWorkFrame::TNewDeviceOffer offer);
    void HandleNewDevice(std::unique_ptr<TBaseDeviceCmd> reply);
    void UpdatePortHint();
    QString AllProjectFilesFilter() const;
    // Why the thread's port cannot be opened; empty while it is open or nobody knows.
    QString PortErrorReason() const;
    // The port panel's text: "Com", with the reason when the port cannot be opened.
    QString PortPanelText() const;
    void MonitorLink();
    // The device's link is gone (or the port): the editor shows it, the note and a closed
    // project's hold end.
    void LinkLost();
    void SetStatusNote(const QString& text);
    // The window's size and place from the settings file, and back into it on close.
    void PlaceAtDefault();
    void RestorePlacement();
    void SavePlacement();

    std::unique_ptr<TRS485CommThread> F485CommThread;
    std::unique_ptr<TBaseDeviceWorkFrame> FDeviceWorkFrame;
    TComSettings FSettings;
    QString FPortOverride;
    bool FPlacementKept = true;
    // A converter setting of the file that holds no allowed value.
    QString FSettingsProblem;
    TSerialPortDetails FPortDetails; // of the port the thread opens, looked up when it starts
    TComSettingForm::TPortKind FPortKind = TComSettingForm::PlatformPortKind();
    QString FApplicationTitle;
    QPointer<QWidget> FSplash;
    TWorkFrameFactory FWorkFrameFactory;
    // A traffic-log line from the thread: into the open log window, else kept for the next one.
    void LogLineCame(const QString& line);
    std::deque<QString> FLogLines;
    QPointer<TViewLogForm> FLogForm;
    // Each trace gets its own run number, so a report still queued from an earlier trace is
    // dropped rather than shown in a new one.
    int FTraceRun = 0;
    TBus* FBusInUse = nullptr;
    // A new-device message that came while a user action ran; handled when it has ended.
    std::unique_ptr<TBaseDeviceCmd> FPendingNewDevice;

    QWidget* FBKPanel = nullptr;
    TStatusPanel* FComPanel = nullptr;
    TStatusPanel* FDevicePanel = nullptr;
    QLabel* FSpacePanel = nullptr;
    QTimer FRS485MonTimer;
    QTimer FComUnlinkTimer;
    QTimer FDevUnlinkTimer;

    // File -> Close while a station is linked: no project is opened for it until its link goes.
    bool FProjectClosedOnLink = false;

    QHash<QString, QAction*> FNewItems; // by type text
    QAction* FOpen = nullptr;
    QAction* FSave = nullptr;
    QAction* FSaveAs = nullptr;
    QAction* FExportReport = nullptr;
    QAction* FClose = nullptr;
    QAction* FCompare = nullptr;
    QAction* FExit = nullptr;
    QAction* FSettingCom = nullptr;
    QAction* FHelpContent = nullptr;
    QAction* FLog = nullptr;
    QAction* FNewMenuKey = nullptr;
    QMenu* FFileMenu = nullptr;
};
