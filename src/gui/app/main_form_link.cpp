#include "main_form.h"

#include "devices/device_types.h"
#include "framework/app_pictures.h"
#include "framework/user_action.h"
#include "framework/user_dialogs.h"
#include "i18n/messages.h"
#include "protocol/pirn_commands.h"
#include "transport/comm_thread.h"
#include "view_log_form.h"

#include <QLabel>
#include <chrono>

// The main window's side of the bus: the communication thread it runs, the link it watches and
// shows in the status bar, the traffic log and trace it passes on, and the device that answers.

namespace {
// Stopping the thread: the longest wait for its current pass to end.
constexpr std::chrono::milliseconds kStopLongest{1000};
} // namespace

QString InvalidDeviceModelText(const QString& modelText, const QString& projectType) {
    return GetMsg(Msg::InvalidDeviceModel) + QLatin1Char('\n') +
           GetMsg(Msg::DeviceModelMismatch).arg(TextOrUnknown(modelText.trimmed()), projectType);
}

TComSettings TMainForm::EffectiveSettings() const {
    TComSettings settings = FSettings;
    if (!FPortOverride.isEmpty())
        settings.PortName = FPortOverride;
    return settings;
}

bool TMainForm::CheckNewDeviceOfEditor(const QString& model, TBaseDeviceWorkFrame::TNewDeviceOffer offer) {
    struct TDropHeldBack {
        std::unique_ptr<TBaseDeviceCmd>& Pending;
        ~TDropHeldBack() { Pending.reset(); }
    } drop{FPendingNewDevice};
    // The model query's answer is shown before the question; editors that read the identity
    // replace it with the whole of it.
    FDeviceWorkFrame->ShowLinkedModel(model);
    return FDeviceWorkFrame->CheckNewDevice(offer);
}

QString TMainForm::StatusNote() const {
    return FSpacePanel->text();
}

void TMainForm::SetStatusNote(const QString& text) {
    FSpacePanel->setText(text);
    FSpacePanel->setToolTip(text);
}

// ---- Bus

bool TMainForm::DeviceLinked() const {
    if (!F485CommThread)
        return false;
    if (!FDeviceWorkFrame)
        return F485CommThread->DeviceLinked();
    // Through the type table, which knows "DA-LIFT_V2" before "DA-LIFT": a second-generation lift
    // begins with the first generation's text but is not its device.
    return F485CommThread->DeviceLinked() &&
           DeviceTypeForModel(F485CommThread->DeviceType()) == FDeviceWorkFrame->DeviceType();
}

TBus* TMainForm::Bus() {
    return FBusInUse ? FBusInUse : F485CommThread.get();
}

void TMainForm::SetTracing(bool on, TTraceSink onReport) {
    if (!F485CommThread)
        return;
    ++FTraceRun;
    PostTraceReports(F485CommThread->Events(), this, FTraceRun, on ? onReport : TTraceSink());
    F485CommThread->SetTracing(on);
}

QStringList TMainForm::TakeLogLines() {
    QStringList lines(FLogLines.begin(), FLogLines.end());
    FLogLines.clear();
    return lines;
}

void TMainForm::LogLineCame(const QString& line) {
    if (FLogForm) {
        FLogForm->AppendLines({line});
        return;
    }
    FLogLines.push_back(line);
    while (FLogLines.size() > static_cast<size_t>(kMaxLogLines))
        FLogLines.pop_front();
}

// ---- Thread

void TMainForm::StartCommThread() {
    if (F485CommThread)
        return;
    const TComSettings settings = EffectiveSettings();
    F485CommThread = std::make_unique<TRS485CommThread>();
    F485CommThread->SetComPort(settings.PortNum);
    F485CommThread->SetBaud(settings.BaudRate);
    F485CommThread->SetPortName(settings.PortName);
    F485CommThread->SetConverter(settings.Converter());
    F485CommThread->SetSettingsError(FSettingsProblem);
    FPortDetails =
        PortDetailsOf(settings.PortName.isEmpty() ? DefaultPortPath(settings.PortNum) : settings.PortName);
    F485CommThread->PostNewDeviceTo(this);
    // The thread stops before the window goes, so the queued call never outlives it.
    F485CommThread->Events().SetStateChanged([this] { PostTo(this, [this] { WakeLinkMonitor(); }); });
    F485CommThread->Events().SetLogLine([this](const QString& line) {
        // A whole copy: the line's last owner is the window's thread.
        PostTo(this, [this, text = QString(line.constData(), line.size())] { LogLineCame(text); });
    });
    F485CommThread->Start();
}

void TMainForm::StopCommThread() {
    if (!F485CommThread)
        return;
    F485CommThread->Terminate(); // also wakes it
    F485CommThread->WaitFor(kStopLongest);
    F485CommThread.reset(); // waits for the end and closes the port
}

// ---- Link monitor

void TMainForm::FormActivate() {
    StartCommThread();
    FRS485MonTimer.start();
}

void TMainForm::UpdatePortHint() {
    const TComSettings settings = EffectiveSettings();
    const QString port = settings.PortName.isEmpty() ? DefaultPortPath(settings.PortNum) : settings.PortName;
    QString hint = QStringLiteral("%1, %2 bit/s").arg(port).arg(settings.BaudRate);
    const QString details = PortDetailsText(FPortDetails);
    if (!details.isEmpty())
        hint += QLatin1Char('\n') + details;
    const QString reason = PortErrorReason();
    if (!reason.isEmpty())
        hint += QLatin1Char('\n') + reason;
    if (F485CommThread && F485CommThread->Connected() && !F485CommThread->PortNote().isEmpty())
        hint += QLatin1Char('\n') + F485CommThread->PortNote();
    if (FComPanel->toolTip() != hint)
        FComPanel->setToolTip(hint);
}

QString TMainForm::PortErrorReason() const {
    if (!F485CommThread || F485CommThread->Connected())
        return QString();
    return F485CommThread->PortError();
}

QString TMainForm::PortPanelText() const {
    const QString reason = PortErrorReason();
    return reason.isEmpty() ? GetMsg(Msg::Com) : GetMsg(Msg::PortPanelReason).arg(GetMsg(Msg::Com), reason);
}

void TMainForm::RS485MonTimerTimer() {
    RunAction([this] { MonitorLink(); });
    // The thread's changes wake the monitor again; it only keeps looking while it waits for what
    // nobody announces: the end of a user action, for a held-back new device or for opening the
    // project of a linked device.
    const bool waiting = FPendingNewDevice || (!FDeviceWorkFrame && !FProjectClosedOnLink && F485CommThread &&
                                               F485CommThread->DeviceLinked());
    if (!waiting)
        FRS485MonTimer.stop();
}

void TMainForm::WakeLinkMonitor() {
    if (F485CommThread && !FRS485MonTimer.isActive())
        FRS485MonTimer.start();
}

void TMainForm::MonitorLink() {
    UpdatePortHint();
    if (FPendingNewDevice && !UserActionBusy())
        HandleNewDevice(std::move(FPendingNewDevice));

    if (!F485CommThread || !F485CommThread->Connected()) {
        // The reason the port cannot be opened is said in words, and stays while the icon blinks.
        const bool reasonKnown = !PortErrorReason().isEmpty();
        if (reasonKnown && FComPanel->Text() != PortPanelText())
            FComPanel->SetText(PortPanelText());
        if (FComUnlinkTimer.isActive())
            return;
        FComPanel->SetIcon(siPortLost);
        FComPanel->SetText(PortPanelText());
        FDevicePanel->SetIcon(siDeviceUnlinked);
        FDevicePanel->SetText(GetMsg(Msg::Device));
        LinkLost();
        FComUnlinkTimer.start();
        FDevUnlinkTimer.start();
        return;
    }

    FComUnlinkTimer.stop();
    if (FComPanel->Icon() != siPortOpen)
        FComPanel->SetIcon(siPortOpen);
    if (FComPanel->Text() != GetMsg(Msg::Com))
        FComPanel->SetText(GetMsg(Msg::Com));

    if (DeviceLinked()) {
        // The labels were cleared when the link was lost; the identity the new device's check
        // may have shown meanwhile stays.
        FDevUnlinkTimer.stop();
        if (FDevicePanel->Icon() != siDeviceLinked)
            FDevicePanel->SetIcon(siDeviceLinked);
        if (FDevicePanel->Text() != GetMsg(Msg::Device))
            FDevicePanel->SetText(GetMsg(Msg::Device));
        if (FDeviceWorkFrame)
            FDeviceWorkFrame->OnDeviceLink();
        ChooseProjectByDeviceType();
    } else {
        if (FDevUnlinkTimer.isActive())
            return;
        FDevicePanel->SetIcon(siDeviceUnlinked);
        FDevicePanel->SetText(GetMsg(Msg::Device));
        FDevUnlinkTimer.start();
        LinkLost();
    }
}

void TMainForm::LinkLost() {
    if (FDeviceWorkFrame)
        FDeviceWorkFrame->OnDeviceUnLink();
    SetStatusNote(QString());
    FProjectClosedOnLink = false;
}

void TMainForm::ComUnlinkTimerTimer() {
    const bool reasonKnown = !PortErrorReason().isEmpty();
    if (FComPanel->Icon() < 0) {
        FComPanel->SetIcon(siPortLost);
        FComPanel->SetText(PortPanelText());
    } else {
        FComPanel->SetIcon(-1);
        FComPanel->SetText(reasonKnown ? PortPanelText() : QString());
    }
}

void TMainForm::DevUnlinkTimerTimer() {
    if (FDevicePanel->Icon() < 0) {
        FDevicePanel->SetIcon(siDeviceUnlinked);
        FDevicePanel->SetText(GetMsg(Msg::Device));
    } else {
        FDevicePanel->SetIcon(-1);
        FDevicePanel->SetText(QString());
    }
}

QAction* TMainForm::NewProjectItemFor(const QString& deviceType) const {
    return FNewItems.value(DeviceTypeForModel(deviceType));
}

void TMainForm::ChooseProjectByDeviceType() {
    // A project opened meanwhile would start a second exchange inside the running action.
    if (FDeviceWorkFrame || !F485CommThread || UserActionBusy() || FProjectClosedOnLink)
        return;
    if (QAction* item = NewProjectItemFor(F485CommThread->DeviceType()))
        item->trigger();
}

// ---- New device

void TMainForm::WMNewDevice(std::unique_ptr<TBaseDeviceCmd> reply) {
    if (UserActionBusy()) {
        FPendingNewDevice = std::move(reply);
        WakeLinkMonitor();
        return;
    }
    HandleNewDevice(std::move(reply));
}

void TMainForm::HandleNewDevice(std::unique_ptr<TBaseDeviceCmd> reply) {
    RunUserAction([&] {
        if (!FDeviceWorkFrame) {
            // A device linked anew: the link monitor chooses a project, also after a Close.
            FProjectClosedOnLink = false;
            return;
        }
        const auto* model = dynamic_cast<const TDeviceCmd_37_R*>(reply.get());
        if (!model)
            return;
        const QString type = FDeviceWorkFrame->DeviceType();
        if (DeviceTypeForModel(model->Modal()) != type) {
            ShowError(InvalidDeviceModelText(model->Modal(), type));
            return;
        }
        // The station the project showed, back after a pulled cable or a new port setting, is
        // taken back as it is; the status line says so.
        if (CheckNewDeviceOfEditor(model->Modal(), TBaseDeviceWorkFrame::TNewDeviceOffer::OfferReading)) {
            const TBaseDevice& device = *FDeviceWorkFrame->Device();
            SetStatusNote(GetMsg(Msg::StationBack).arg(device.Model().trimmed(), device.Serial()));
        }
    });
}
