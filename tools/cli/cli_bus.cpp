/*
 * Runs the communication thread for one command. TBusSession configures the port from the config
 * file and the options, hooks the thread's events, and starts the thread. Detect then blocks until
 * the thread reports a device's model or a refused port. The event handlers run on the
 * communication thread, update the shared fields under FLock, then wake Detect and call the change
 * callback. DetectType and NoDevice turn the outcome into a device type, or into an exit code with
 * its message.
 */
#include "cli_bus.h"

#include "cli_app.h"
#include "cli_ui.h"
#include "devices/device_types.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "protocol/model_query_commands.h"
#include "util/app_config.h"
#include "util/file_access.h"
#include "util/str_utils.h"

bool TLogWriter::Open(const QString& path) {
    FFile.setFileName(path);
    // The lines carry the passwords as sent.
    return OpenOwnerOnly(FFile, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

void TLogWriter::Write(const QString& line) {
    // Each line is written whole under the lock and flushed at once; toLatin1 turns characters
    // outside Latin-1 into '?'.
    std::lock_guard guard(FLock);
    FFile.write(line.toLatin1());
    FFile.write("\n");
    FFile.flush();
}

TBusSession::TBusSession(const TOptions& options) {
    Configure(options);
    if (options.Log)
        FThread.Events().SetLogLine([log = options.Log](const QString& line) { log->Write(line); });
    FThread.Events().SetNewDevice(
        [this](std::unique_ptr<TBaseDeviceCmd> reply) { NewDevice(std::move(reply)); });
    FThread.Events().SetStateChanged([this] { StateChanged(); });
    FThread.Start();
}

TBusSession::~TBusSession() {
    // The wait is capped at two seconds. FThread is the last member, so it is destroyed before the
    // fields its callbacks use.
    FThread.Terminate();
    FThread.WaitFor(std::chrono::milliseconds(2000));
}

void TBusSession::Configure(const TOptions& options) {
    QString problem;
    const TComSettings config = LoadConfig(&problem);
    QString port = options.Port.isEmpty() ? config.PortName : options.Port;
    TConverterSettings converter = config.Converter();
    // An option given on the command line stands in for the file's value, also a bad one.
    if (options.Echo) {
        converter.Echo = *options.Echo;
        // The option replaced the config's Echo value, so a complaint about that value no longer
        // applies.
        if (problem.contains(QLatin1String("Echo=")))
            problem.clear();
    }
    if (options.Rs485Rts)
        converter.Rs485Rts = true;
    FThread.SetConverter(converter);
    FThread.SetSettingsError(problem);
    int portNum = config.PortNum;
    // An all-digit port replaces the config's port number and clears the name. For example, --port
    // 3 gives number 3 and an empty name, while a device path keeps the config's number.
    if (IsDigitStr(port)) {
        portNum = port.toInt();
        port.clear();
    }
    FThread.SetComPort(portNum);
    FThread.SetPortName(port);
    FThread.SetBaud(options.Baud > 0 ? options.Baud : config.BaudRate);
}

void TBusSession::NewDevice(std::unique_ptr<TBaseDeviceCmd> reply) {
    {
        std::lock_guard guard(FLock);
        // Only a model reply sets FModel, but any new-device reply counts and ends Detect's wait.
        if (auto* model = dynamic_cast<TDeviceCmd_37_R*>(reply.get()))
            FModel = model->Modal();
        FModelSeen = true;
        ++FNewDevices;
    }
    FModelCame.notify_all();
    Changed();
}

void TBusSession::StateChanged() {
    // A port refused by its settings ends Detect's wait; the lock orders this with its check of
    // the state, so the wake-up cannot fall between the check and the wait. A converter set to
    // echo that returns none is said once.
    bool sayEcho = false;
    const QString echoNote = FThread.EchoNote();
    {
        std::lock_guard guard(FLock);
        // A note is printed only when it differs from the last one seen. An empty note resets that
        // memory, so a note that comes back later is printed again.
        sayEcho = !echoNote.isEmpty() && echoNote != FEchoNoteSaid;
        FEchoNoteSaid = echoNote;
    }
    if (sayEcho)
        Print(stderr, echoNote);
    FModelCame.notify_all();
    Changed();
}

std::optional<QString> TBusSession::Detect(int seconds) {
    std::unique_lock lock(FLock);
    // A refused setting stays refused: waiting longer would only delay the message.
    const auto answered = [this] {
        return FModelSeen || (FThread.PortRefused() && !FThread.PortError().isEmpty());
    };
    // A refused port ends the wait early, but only a seen model counts as success; on a time-out
    // or a refusal the result is empty.
    if (!FModelCame.wait_for(lock, std::chrono::seconds(seconds), answered) || !FModelSeen)
        return std::nullopt;
    return FModel;
}

void TBusSession::SetOnChange(std::function<void()> onChange) {
    std::lock_guard guard(FLock);
    FOnChange = std::move(onChange);
}

void TBusSession::SetTracing(bool on, TBusEvents::TReplyCallback onReport) {
    FThread.Events().SetTraceReport(on ? std::move(onReport) : TBusEvents::TReplyCallback());
    FThread.SetTracing(on);
}

int TBusSession::NewDeviceCount() {
    std::lock_guard guard(FLock);
    return FNewDevices;
}

QString TBusSession::LastModel() {
    std::lock_guard guard(FLock);
    return FModel;
}

void TBusSession::Changed() {
    std::function<void()> onChange;
    {
        std::lock_guard guard(FLock);
        // The callback is copied under the lock and called outside it, so it may call members that
        // take FLock themselves.
        onChange = FOnChange;
    }
    if (onChange)
        onChange();
}

int NoDevice(TBusSession& bus) {
    // A refused port gives exit 1 with the port's own message; otherwise the exit is 3, with any
    // port error appended in brackets.
    if (bus.PortRefused()) {
        Print(stderr, bus.PortError());
        return kExitFailed;
    }
    QString text = QStringLiteral("No device answered on the bus");
    if (!bus.PortError().isEmpty())
        text += QStringLiteral(" (") + bus.PortError() + QLatin1Char(')');
    Print(stderr, text);
    return kExitNoDevice;
}

int DetectType(TBusSession& bus, const TOptions& options, QString& type, const TTypeCheck& check) {
    const std::optional<QString> model = bus.Detect(options.WaitSeconds);
    if (!model)
        return NoDevice(bus);
    type = DeviceTypeForModel(*model);
    // An unknown model is refused before the command's check, which therefore sees only a
    // non-empty type.
    QString refusal = type.isEmpty() ? GetMsg(Msg::InvalidDeviceModel) : QString();
    if (refusal.isEmpty() && check)
        refusal = check(type);
    if (!refusal.isEmpty()) {
        ShowError(refusal);
        return kExitFailed;
    }
    return kExitOk;
}

TTypeCheck SameTypeAs(const QString& projectType) {
    return [projectType](const QString& type) {
        return type == projectType ? QString() : GetMsg(Msg::InvalidDeviceModel);
    };
}
