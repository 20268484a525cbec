#include "cli_app.h"

#include "cli_cards.h"
#include "cli_lists.h"
#include "devices/device_types.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "operations/device_compare.h"
#include "operations/device_sequences.h"
#include "operations/lift_operations.h"
#include "operations/provision.h"
#include "protocol/cmd_manager.h"
#include "protocol/lift_commands.h"
#include "protocol/pirn_commands.h"
#include "report_document.h"
#include "sim/sim_devsim.h"
#include "transport/comm_thread.h"
#include "transport/serial_port_list.h"
#include "util/app_config.h"
#include "util/errors.h"
#include "util/file_access.h"
#include "util/str_utils.h"
#include "util/text_codec.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <QTime>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>

namespace {
constexpr const char* kVersion = "1.0.0";
constexpr int kDefaultWaitSeconds = 10;

void Print(FILE* stream, const QString& text) {
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

QString Usage() {
    return QStringLiteral(
        "Usage: vuzura-cli [OPTIONS] COMMAND ...\n"
        "\n"
        "Commands:\n"
        "  ports                          list the serial ports found: description, maker, USB\n"
        "                                 vendor:product, serial number, stable /dev/serial/by-id path\n"
        "  detect [--wait S]              wait for a device (default 10 s), print its model text and type\n"
        "  read OUT.ext                   read the detected device into a project file (the editor's "
        "Upload)\n"
        "  write FILE.ext [--only AREAS]  send a project file's settings to the device, area by area\n"
        "                                 (comma-separated areas; default: all of the type)\n"
        "  cards backup F.acd | restore F.acd | list | add CARD CODE | delete CARD | clear\n"
        "  cards master [--add CARD] [--del CARD]\n"
        "                                 the access cards of a door station (restore and clear ask\n"
        "                                 unless --yes; restore sets the file's master cards too;\n"
        "                                 an empty master card clears it)\n"
        "  trace [--seconds S]            start a lift trace, print each report as it comes\n"
        "                                 (No, time, data), stop it after S seconds or on Ctrl+C\n"
        "  diff FILE.ext                  read the device (the editor's Upload, nothing written) and\n"
        "                                 list every difference from the project, area by area\n"
        "  provision FILE.ext [--count N] [--log F.csv] [--report DIR]\n"
        "                                 write, read back and compare one station after another,\n"
        "                                 one CSV line each (--log after provision names the CSV)\n"
        "  export FILE LIST OUT.csv       write a list of a project as CSV (LIST: the type's lists, e.g.\n"
        "                                 mapping, names, iptable; cards with an .acd file)\n"
        "  import FILE LIST IN.csv        replace the list with a CSV file, or set the rows it names of\n"
        "                                 a list of fixed rows; all or nothing (asks unless --yes;\n"
        "                                 saves the file, sends nothing: write --only sends it)\n"
        "  report FILE.ext OUT.pdf [--read]\n"
        "                                 the station's commissioning report as a PDF: the project\n"
        "                                 file's settings, or with --read the station read now\n"
        "                                 (provision --report DIR writes one per station)\n"
        "  simulate TYPE [--link PATH] [--state FILE.json]\n"
        "                                 run a simulated device on a pseudo-terminal\n"
        "\n"
        "Options:\n"
        "  --port PORT       serial device path (the device or its stable /dev/serial/by-id link), or a\n"
        "                    port number (default: the port of Config.xml)\n"
        "  --baud N          line speed (default: the speed of Config.xml, else 38400)\n"
        "  --codepage NAME   code page of texts on the bus (default windows-1252)\n"
        "  --echo MODE       the converter echoes what the PC sends: auto (found by the first ping),\n"
        "                    on, off (default: Echo of Config.xml, else auto)\n"
        "  --rs485-rts       switch the port's RS-485 mode on: RTS high while sending (a UART whose\n"
        "                    transceiver's direction pin is wired to RTS)\n"
        "  --log FILE        write the traffic log lines to FILE as they come\n"
        "  --yes             answer the program's questions with Yes\n"
        "  --quiet           no progress line, no information messages\n"
        "  --help, --version\n"
        "\n"
        "Exit codes: 0 success, 1 the operation failed (diff: the device differs; provision: a\n"
        "station failed), 2 usage error, 3 no device answered, 4 (diff) the device could not be\n"
        "read, 130 ended by Ctrl+C (a sequence stops before its next exchange; provision after\n"
        "the current station).");
}

// Message boxes on a terminal: errors on stderr (and remembered for the exit code),
// information on stdout, questions answered from --yes.
class TCliMessageUI : public IMessageUI {
public:
    bool Yes = false;
    bool Quiet = false;
    bool ErrorShown = false;

    void ShowBox(TBoxKind kind, const QString&, const QString& text) override {
        if (kind == TBoxKind::Error) {
            ErrorShown = true;
            Print(stderr, text);
        } else if (!Quiet) {
            Print(stdout, text);
        }
    }
    bool AskYesNo(const QString&, const QString& text) override {
        if (!Quiet)
            Print(stderr, text + (Yes ? QStringLiteral(" [yes]") : QStringLiteral(" [no]")));
        return Yes;
    }
    TAnswer AskYesNoCancel(const QString& caption, const QString& text) override {
        return AskYesNo(caption, text) ? TAnswer::Yes : TAnswer::No;
    }
};

// The progress line on stderr, only on a terminal and only once a sequence has taken a second.
class TCliProgress : public IProgress {
public:
    explicit TCliProgress(bool enabled) : FEnabled(enabled && isatty(fileno(stderr))) { FTimer.start(); }
    ~TCliProgress() override {
        if (FShown)
            std::fprintf(stderr, "\n");
    }
    void SetMax(int max) override {
        FMax = max;
        Draw();
    }
    void Update(int value) override {
        FPos = value < 0 ? FPos + 1 : value;
        Draw();
    }
    void SetTip(const QString& tip) override {
        FTip = tip;
        Draw();
    }

private:
    void Draw() {
        if (!FEnabled || FTimer.elapsed() < 1000)
            return;
        FShown = true;
        const int shown = FMax > 0 ? std::min(FPos, FMax) : FPos;
        std::fprintf(stderr, "\r\033[K%d/%d %s", shown, FMax, FTip.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    bool FEnabled;
    bool FShown = false;
    QElapsedTimer FTimer;
    int FMax = 0;
    int FPos = 0;
    QString FTip;
};

// Appends the traffic-log lines to a file as the communication thread logs them, flushed line by
// line.
class TLogWriter {
public:
    bool Open(const QString& path) {
        FFile.setFileName(path);
        // The lines carry the passwords as sent.
        return OpenOwnerOnly(FFile, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    }
    bool IsOpen() const { return FFile.isOpen(); }
    // Called on the communication thread.
    void Write(const QString& line) {
        std::lock_guard guard(FLock);
        FFile.write(line.toLatin1());
        FFile.write("\n");
        FFile.flush();
    }

private:
    std::mutex FLock;
    QFile FFile;
};

struct TOptions {
    QString Port;
    std::optional<TEchoMode> Echo;
    bool Rs485Rts = false;
    int Baud = 0;
    QString CodePage;
    QString LogFile;
    bool Yes = false;
    bool Quiet = false;
    int WaitSeconds = kDefaultWaitSeconds;
    int TraceSeconds = 0; // 0: until Ctrl+C
    QStringList Only;
    std::optional<QString> MCardAdd; // cards master --add
    std::optional<QString> MCardDel; // cards master --del
    QStringList Positional;
    QStringList SimulateArgs;
    int Count = 0;             // provision --count (0: until Ctrl+C)
    QString CsvLog;            // provision --log
    bool ReadStation = false;  // report --read
    QString ReportDir;         // provision --report
    TLogWriter* Log = nullptr; // --log, opened
};

class TUsageError : public EVuzuraError {
public:
    using EVuzuraError::EVuzuraError;
};

// The communication thread on the configured port, waiting for a device to report its model.
class TBusSession {
public:
    explicit TBusSession(const TOptions& options) {
        QString problem;
        const TComSettings config = LoadConfig(&problem);
        QString port = options.Port.isEmpty() ? config.PortName : options.Port;
        TConverterSettings converter = config.Converter();
        // An option given on the command line stands in for the file's value, also a bad one.
        if (options.Echo) {
            converter.Echo = *options.Echo;
            if (problem.contains(QLatin1String("Echo=")))
                problem.clear();
        }
        if (options.Rs485Rts)
            converter.Rs485Rts = true;
        FThread.SetConverter(converter);
        FThread.SetSettingsError(problem);
        int portNum = config.PortNum;
        if (IsDigitStr(port)) {
            portNum = port.toInt();
            port.clear();
        }
        FThread.SetComPort(portNum);
        FThread.SetPortName(port);
        FThread.SetBaud(options.Baud > 0 ? options.Baud : config.BaudRate);
        if (options.Log)
            FThread.Events().SetLogLine([log = options.Log](const QString& line) { log->Write(line); });
        FThread.Events().SetNewDevice([this](std::unique_ptr<TBaseDeviceCmd> reply) {
            {
                std::lock_guard guard(FLock);
                if (auto* model = dynamic_cast<TDeviceCmd_37_R*>(reply.get()))
                    FModel = model->Modal();
                FModelSeen = true;
                ++FNewDevices;
            }
            FModelCame.notify_all();
            Changed();
        });
        FThread.Events().SetStateChanged([this] {
            // A port refused by its settings ends Detect's wait; the lock orders this with its
            // check of the state, so the wake-up cannot fall between the check and the wait.
            // A converter set to echo that returns none is said once.
            bool sayEcho = false;
            const QString echoNote = FThread.EchoNote();
            {
                std::lock_guard guard(FLock);
                sayEcho = !echoNote.isEmpty() && echoNote != FEchoNoteSaid;
                FEchoNoteSaid = echoNote;
            }
            if (sayEcho)
                Print(stderr, echoNote);
            FModelCame.notify_all();
            Changed();
        });
        FThread.Start();
    }
    ~TBusSession() {
        FThread.Terminate();
        FThread.WaitFor(std::chrono::milliseconds(2000));
    }
    // The model text of the device, or nothing when none answered within the wait.
    std::optional<QString> Detect(int seconds) {
        std::unique_lock lock(FLock);
        // A refused setting stays refused: waiting longer would only delay the message.
        const auto answered = [this] {
            return FModelSeen || (FThread.PortRefused() && !FThread.PortError().isEmpty());
        };
        if (!FModelCame.wait_for(lock, std::chrono::seconds(seconds), answered) || !FModelSeen)
            return std::nullopt;
        return FModel;
    }
    // Called on the communication thread whenever a device came or the link changed.
    void SetOnChange(std::function<void()> onChange) {
        std::lock_guard guard(FLock);
        FOnChange = std::move(onChange);
    }
    QString PortError() const { return FThread.PortError(); }
    bool PortRefused() const { return FThread.PortRefused(); }
    // While on, each trace report is handed to onReport on the communication thread.
    void SetTracing(bool on, TBusEvents::TReplyCallback onReport = {}) {
        FThread.Events().SetTraceReport(on ? std::move(onReport) : TBusEvents::TReplyCallback());
        FThread.SetTracing(on);
    }
    TBus& Bus() { return FThread; }
    int NewDeviceCount() {
        std::lock_guard guard(FLock);
        return FNewDevices;
    }
    QString LastModel() {
        std::lock_guard guard(FLock);
        return FModel;
    }
    bool Linked() const { return FThread.DeviceLinked(); }

private:
    void Changed() {
        std::function<void()> onChange;
        {
            std::lock_guard guard(FLock);
            onChange = FOnChange;
        }
        if (onChange)
            onChange();
    }

    std::mutex FLock;
    std::condition_variable FModelCame;
    std::function<void()> FOnChange;
    bool FModelSeen = false;
    QString FModel;
    int FNewDevices = 0;
    QString FEchoNoteSaid;
    // Last: its callbacks use the members above until it has stopped.
    TRS485CommThread FThread;
};

// Ctrl+C: a running sequence stops before its next exchange (exit 130); a provisioning run ends
// after the current station, and a second Ctrl+C stops that station's sequence as well.
std::atomic<bool> gInterrupted{false};
std::atomic<bool> gProvisioning{false};

extern "C" void OnInterrupt(int) {
    if (!gProvisioning || gInterrupted)
        RequestCancel();
    gInterrupted = true;
}

// SIGINT goes to OnInterrupt while it lives.
class TInterruptScope {
public:
    TInterruptScope() : FPrevious(std::signal(SIGINT, OnInterrupt)) { gInterrupted = false; }
    ~TInterruptScope() { std::signal(SIGINT, FPrevious); }
    TInterruptScope(const TInterruptScope&) = delete;
    TInterruptScope& operator=(const TInterruptScope&) = delete;

private:
    void (*FPrevious)(int);
};

constexpr int kExitInterrupted = 130;
constexpr int kExitUnreadable = 4;

// The exit code of a sequence run through RunAction that did not succeed.
int FailedOrInterrupted() {
    return gInterrupted ? kExitInterrupted : kExitFailed;
}

int NoDevice(TBusSession& bus) {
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

int CmdPorts() {
    // One line per port: the device, then what is known of it; a latency timer left above 1 ms
    // gets a line of its own saying how to lower it.
    for (const TSerialPortDetails& port : ListSerialPorts()) {
        const QString details = PortDetailsText(port);
        Print(stdout, details.isEmpty() ? port.Path : port.Path + QStringLiteral("\t") + details);
        if (port.LatencyTimerMs > 1)
            Print(stdout, QStringLiteral("\t") +
                              GetMsg(Msg::LatencyTimerHigh)
                                  .arg(port.StablePath.isEmpty() ? port.Path : port.StablePath)
                                  .arg(port.LatencyTimerMs)
                                  .arg(QString::fromStdString(LatencyTimerFile(port.Path.toStdString()))));
    }
    return kExitOk;
}

int CmdDetect(const TOptions& options) {
    TBusSession bus(options);
    const std::optional<QString> model = bus.Detect(options.WaitSeconds);
    if (!model)
        return NoDevice(bus);
    const QString type = DeviceTypeForModel(*model);
    Print(stdout, TrimRightPadding(*model));
    Print(stdout, type.isEmpty() ? GetMsg(Msg::Unknown) : type);
    return kExitOk;
}

// Waits for the device and returns its type; exits through the return code otherwise.
int DetectType(TBusSession& bus, const TOptions& options, QString& type) {
    const std::optional<QString> model = bus.Detect(options.WaitSeconds);
    if (!model)
        return NoDevice(bus);
    type = DeviceTypeForModel(*model);
    if (type.isEmpty()) {
        ShowError(GetMsg(Msg::InvalidDeviceModel));
        return kExitFailed;
    }
    return kExitOk;
}

// Runs the type's Upload into a new model under Ctrl+C, then finish (in the same action); 0 and
// the model, or the exit code of a failure or an interruption.
int UploadStation(TBusSession& session, const TOptions& options, const TCliMessageUI& ui, const QString& type,
                  std::unique_ptr<TBaseDevice>& station, const std::function<void(TBaseDevice&)>& finish) {
    station = CreateDeviceModel(type);
    TBus& bus = session.Bus();
    const TDeviceSequence* sequence = DeviceSequence(type);
    TCliProgress progress(!options.Quiet);
    TInterruptScope interrupt;
    const bool done = RunAction([&] {
        if (sequence)
            RunUploadSequence(*sequence, *station, bus, progress);
        finish(*station);
    });
    if (!done)
        return FailedOrInterrupted();
    return ui.ErrorShown ? kExitFailed : kExitOk;
}

int CmdRead(const TOptions& options, TCliMessageUI& ui) {
    if (options.Positional.size() != 2)
        throw TUsageError(QStringLiteral("read needs one output file: read OUT.ext"));
    const QString out = options.Positional.at(1);
    TBusSession bus(options);
    QString type;
    if (const int rc = DetectType(bus, options, type))
        return rc;
    const QString ext = ProjectFileExtension(type);
    if (!out.endsWith(ext, Qt::CaseInsensitive)) {
        Print(
            stderr,
            QStringLiteral("The connected device is a %1: its project file must end with %2").arg(type, ext));
        return kExitUsage;
    }
    std::unique_ptr<TBaseDevice> device;
    if (const int rc =
            UploadStation(bus, options, ui, type, device, [&](TBaseDevice& d) { d.SaveToFile(out); }))
        return rc;
    ShowInfo(GetMsg(Msg::UploadSuccess));
    return kExitOk;
}

int CmdWrite(const TOptions& options, TCliMessageUI& ui) {
    if (options.Positional.size() != 2)
        throw TUsageError(QStringLiteral("write needs one project file: write FILE.ext"));
    const QString file = options.Positional.at(1);
    const QString fileType = DeviceTypeForFileName(file);
    if (fileType.isEmpty())
        throw TUsageError(GetMsg(Msg::ProjectExtensionUnknown).arg(file));
    const TDeviceTypeInfo& row = *FindDeviceType(fileType);
    QList<TDownloadAreaId> only;
    for (const QString& name : options.Only) {
        const std::optional<TDownloadAreaId> area = AreaFromName(name);
        if (!area || !row.HasArea(*area))
            throw TUsageError(
                GetMsg(Msg::AreaUnknown).arg(name, fileType, row.AreaNames().join(QLatin1Char(','))));
        only << *area;
    }
    const TDeviceSequence* sequence = DeviceSequence(row);
    const QList<const TDownloadArea*> areas =
        sequence ? sequence->Select(only) : QList<const TDownloadArea*>();
    std::unique_ptr<TBaseDevice> device = row.CreateModel();
    if (!RunAction([&] { device->LoadFromFile(file); }))
        return kExitFailed;
    // Every chosen area's checks pass before the bus is touched.
    if (!RunAction([&] { CheckDownloadAreas(areas, *device); }))
        return kExitFailed;

    TBusSession bus(options);
    QString type;
    if (const int rc = DetectType(bus, options, type))
        return rc;
    if (type != fileType) {
        ShowError(GetMsg(Msg::InvalidDeviceModel));
        return kExitFailed;
    }
    TCliProgress progress(!options.Quiet);
    TInterruptScope interrupt;
    const bool done = RunAction([&] {
        SendDownloadAreas(areas, *device, bus.Bus(), progress, [&device](const TDownloadArea& area) {
            if (const QString text = area.DoneText(*device); !text.isEmpty())
                ShowInfo(text);
        });
    });
    if (!done)
        return FailedOrInterrupted();
    if (ui.ErrorShown)
        return kExitFailed;
    return kExitOk;
}

// The project file named by a command's one argument, loaded; nullptr after the message.
std::unique_ptr<TBaseDevice> LoadProject(const TOptions& options, const QString& usage) {
    if (options.Positional.size() != 2)
        throw TUsageError(usage);
    const QString file = options.Positional.at(1);
    const QString fileType = DeviceTypeForFileName(file);
    if (fileType.isEmpty())
        throw TUsageError(GetMsg(Msg::ProjectExtensionUnknown).arg(file));
    std::unique_ptr<TBaseDevice> device = CreateDeviceModel(fileType);
    if (!RunAction([&] { device->LoadFromFile(file); }))
        return nullptr;
    return device;
}

int CmdDiff(const TOptions& options) {
    std::unique_ptr<TBaseDevice> project =
        LoadProject(options, QStringLiteral("diff needs one project file: diff FILE.ext"));
    if (!project)
        return kExitFailed;
    TBusSession bus(options);
    QString type;
    if (const int rc = DetectType(bus, options, type))
        return rc;
    if (type != project->DeviceTypeText()) {
        ShowError(GetMsg(Msg::InvalidDeviceModel));
        return kExitFailed;
    }
    TCliProgress progress(!options.Quiet);
    TInterruptScope interrupt;
    TComparison comparison;
    if (!RunAction([&] { comparison = CompareWithDevice(*project, bus.Bus(), progress); }))
        return gInterrupted ? kExitInterrupted : kExitUnreadable;
    for (const QString& line : comparison.ReportLines())
        Print(stdout, line);
    return comparison.Same() ? kExitOk : kExitFailed;
}

// ---- Commissioning reports

// The report's PDF; the message and false when it cannot be written.
bool WriteReport(const TBaseDevice& device, const QString& path, const TReportExtras& extras = {}) {
    if (WriteReportPdf(device, path, extras))
        return true;
    ShowError(GetMsg(Msg::ReportWriteFail).arg(path));
    return false;
}

// provision --report DIR: each station read back gets its report in the folder, named by its
// serial number, with the run's result line.
void HookStationReports(TProvisioner& provisioner, const QString& dir) {
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    provisioner.SetStationRead([dir](const TStationResult& result, const TBaseDevice& station) {
        QString line = result.Result;
        if (!result.Differences.isEmpty())
            line += QStringLiteral(": ") + result.Differences.join(QStringLiteral("; "));
        WriteReport(station, QDir(dir).filePath(ReportFileName(station)), {line});
    });
}

// report FILE.ext OUT.pdf [--read]: the project's report, or with --read the report of the
// station read now (type checked against the project; what only the project keeps taken from it).
int CmdReport(const TOptions& options, TCliMessageUI& ui) {
    if (options.Positional.size() != 3)
        throw TUsageError(
            QStringLiteral("report needs a project file and a PDF file: report FILE.ext OUT.pdf"));
    const QString out = options.Positional.at(2);
    TOptions projectOnly = options;
    projectOnly.Positional.removeLast();
    std::unique_ptr<TBaseDevice> project = LoadProject(projectOnly, QString());
    if (!project)
        return kExitFailed;
    if (!options.ReadStation)
        return WriteReport(*project, out) ? kExitOk : kExitFailed;

    TBusSession bus(options);
    QString type;
    if (const int rc = DetectType(bus, options, type))
        return rc;
    if (type != project->DeviceTypeText()) {
        ShowError(GetMsg(Msg::InvalidDeviceModel));
        return kExitFailed;
    }
    std::unique_ptr<TBaseDevice> station;
    if (const int rc = UploadStation(bus, options, ui, type, station,
                                     [&](TBaseDevice& d) { d.KeepProjectOnlyParts(*project); }))
        return rc;
    return WriteReport(*station, out) ? kExitOk : kExitFailed;
}

int CmdProvision(const TOptions& options) {
    std::unique_ptr<TBaseDevice> project = LoadProject(
        options,
        QStringLiteral("provision needs one project file: provision FILE.ext [--count N] [--log F.csv]"));
    if (!project)
        return kExitFailed;
    TBusSession bus(options);
    TLinkStationBus stations({[&bus] { return bus.NewDeviceCount(); }, [&bus] { return bus.LastModel(); },
                              [&bus] { return bus.Linked(); }, [] { return gInterrupted.load(); }});
    bus.SetOnChange([&stations] { stations.Changed(); });
    const auto unhook = qScopeGuard([&bus] { bus.SetOnChange({}); });
    TCliProgress progress(!options.Quiet);
    TProvisioner provisioner(*project, stations, bus.Bus(), progress,
                             [](const QString& line) { Print(stdout, line); });
    if (!options.CsvLog.isEmpty() && !provisioner.SetLog(options.CsvLog)) {
        ShowError(GetMsg(Msg::ProvisionLogFail).arg(options.CsvLog));
        return kExitFailed;
    }
    HookStationReports(provisioner, options.ReportDir);
    TInterruptScope interrupt;
    gProvisioning = true;
    const auto notProvisioning = qScopeGuard([] { gProvisioning = false; });
    const bool done = RunAction([&] { provisioner.Run(options.Count); });
    Print(stdout, GetMsg(Msg::ProvisionSummary).arg(provisioner.Results().size()).arg(provisioner.Failed()));
    if (gInterrupted)
        return kExitInterrupted;
    if (!done || provisioner.Failed() > 0)
        return kExitFailed;
    return kExitOk;
}

int CmdCards(const TOptions& options, TCliMessageUI& ui) {
    const TCardsRequest request{options.Positional.mid(1), options.MCardAdd, options.MCardDel};
    try {
        CheckCardsRequest(request);
    } catch (const EVuzuraError& e) {
        throw TUsageError(e.Message());
    }
    TBusSession bus(options);
    QString type;
    if (const int rc = DetectType(bus, options, type))
        return rc;
    if (!FindDeviceType(type)->AccessCards) {
        ShowError(GetMsg(Msg::AccessNotSupported));
        return kExitFailed;
    }
    TCliProgress progress(!options.Quiet);
    TInterruptScope interrupt;
    if (!RunCardsRequest(request, bus.Bus(), progress))
        return FailedOrInterrupted();
    if (ui.ErrorShown)
        return kExitFailed;
    return kExitOk;
}

std::atomic<bool> gTraceInterrupted{false};

extern "C" void OnTraceInterrupt(int) {
    gTraceInterrupted = true;
}

// Prints a report as it comes: "No<TAB>hh:mm:ss.zzz<TAB>data". Called on the communication thread.
class TTracePrinter {
public:
    void Report(const TBaseDeviceCmd& item) {
        if (const auto* report = dynamic_cast<const TDeviceCmd_65_R*>(&item))
            Print(stdout,
                  QStringLiteral("%1\t%2\t%3")
                      .arg(++FNo)
                      .arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")), report->IntStr()));
    }

private:
    std::atomic<int> FNo{0};
};

int CmdTrace(const TOptions& options, TCliMessageUI& ui) {
    // Ctrl+C only sets a flag (a signal handler may do no more): the wait looks at it this often.
    constexpr std::chrono::milliseconds kInterruptRecheck{100};
    if (options.Positional.size() != 1)
        throw TUsageError(QStringLiteral("trace takes no file: trace [--seconds S]"));
    TBusSession bus(options);
    QString type;
    if (const int rc = DetectType(bus, options, type))
        return rc;
    if (!FindDeviceType(type)->Trace) {
        ShowError(GetMsg(Msg::NotALift).arg(type));
        return kExitFailed;
    }
    if (!RunAction([&bus] { StartLiftTrace(bus.Bus()); }) || ui.ErrorShown)
        return kExitFailed;
    TTracePrinter printer;
    bus.SetTracing(true, [&printer](std::unique_ptr<TBaseDeviceCmd> report) { printer.Report(*report); });
    gTraceInterrupted = false;
    const auto previous = std::signal(SIGINT, OnTraceInterrupt);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(options.TraceSeconds);
    std::mutex lock;
    std::condition_variable never;
    std::unique_lock waiting(lock);
    while (!gTraceInterrupted && (options.TraceSeconds == 0 || std::chrono::steady_clock::now() < end))
        never.wait_for(waiting, options.TraceSeconds == 0
                                    ? kInterruptRecheck
                                    : std::min<std::chrono::steady_clock::duration>(
                                          kInterruptRecheck, end - std::chrono::steady_clock::now()));
    std::signal(SIGINT, previous);
    bus.SetTracing(false);
    if (!RunAction([&bus] { StopLiftTrace(bus.Bus()); }) || ui.ErrorShown)
        return kExitFailed;
    return gTraceInterrupted ? kExitInterrupted : kExitOk;
}

// A list of a project out to CSV, or a CSV in as the list (cli_lists.cpp).
int CmdList(const TOptions& options) {
    try {
        return options.Positional.first() == QLatin1String("export") ? RunListExport(options.Positional)
                                                                     : RunListImport(options.Positional);
    } catch (const TListUsageError& e) {
        throw TUsageError(e.Message());
    }
}

TOptions ParseOptions(const QStringList& arguments) {
    TOptions o;
    auto value = [&](int& i, const QString& name) {
        if (i + 1 >= arguments.size())
            throw TUsageError(QStringLiteral("%1 needs a value").arg(name));
        return arguments.at(++i);
    };
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (!o.Positional.isEmpty() && o.Positional.first() == QLatin1String("simulate")) {
            o.SimulateArgs << a; // the simulator's own options
            continue;
        }
        if (a == QLatin1String("--port"))
            o.Port = value(i, a);
        else if (a == QLatin1String("--baud")) {
            bool ok = false;
            o.Baud = value(i, a).toInt(&ok);
            if (!ok || o.Baud <= 0)
                throw TUsageError(QStringLiteral("--baud needs a positive number"));
        } else if (a == QLatin1String("--codepage"))
            o.CodePage = value(i, a);
        else if (a == QLatin1String("--echo")) {
            const QString mode = value(i, a);
            o.Echo = EchoModeFromText(mode);
            if (!o.Echo)
                throw TUsageError(GetMsg(Msg::EchoOptionBad).arg(mode));
        } else if (a == QLatin1String("--rs485-rts"))
            o.Rs485Rts = true;
        else if (a == QLatin1String("--log") && !o.Positional.isEmpty() &&
                 o.Positional.first() == QLatin1String("provision"))
            o.CsvLog = value(i, a); // after provision: its CSV; the traffic log goes before the command
        else if (a == QLatin1String("--log"))
            o.LogFile = value(i, a);
        else if (a == QLatin1String("--count")) {
            bool ok = false;
            o.Count = value(i, a).toInt(&ok);
            if (!ok || o.Count < 0)
                throw TUsageError(QStringLiteral("--count needs a number of stations"));
        } else if (a == QLatin1String("--yes"))
            o.Yes = true;
        else if (a == QLatin1String("--read"))
            o.ReadStation = true;
        else if (a == QLatin1String("--report"))
            o.ReportDir = value(i, a);
        else if (a == QLatin1String("--quiet"))
            o.Quiet = true;
        else if (a == QLatin1String("--wait")) {
            bool ok = false;
            o.WaitSeconds = value(i, a).toInt(&ok);
            if (!ok || o.WaitSeconds < 0)
                throw TUsageError(QStringLiteral("--wait needs a number of seconds"));
        } else if (a == QLatin1String("--add"))
            o.MCardAdd = value(i, a);
        else if (a == QLatin1String("--del"))
            o.MCardDel = value(i, a);
        else if (a == QLatin1String("--seconds")) {
            bool ok = false;
            o.TraceSeconds = value(i, a).toInt(&ok);
            if (!ok || o.TraceSeconds < 0)
                throw TUsageError(QStringLiteral("--seconds needs a number of seconds"));
        } else if (a == QLatin1String("--only"))
            o.Only = value(i, a).split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (a.startsWith(QLatin1String("--")) && a != QLatin1String("--help") &&
                 a != QLatin1String("--version"))
            throw TUsageError(QStringLiteral("Unknown option %1").arg(a));
        else
            o.Positional << a;
    }
    return o;
}

int Run(const QStringList& arguments) {
    if (arguments.contains(QLatin1String("--help")) || arguments.isEmpty()) {
        Print(arguments.isEmpty() ? stderr : stdout, Usage());
        return arguments.isEmpty() ? kExitUsage : kExitOk;
    }
    if (arguments.contains(QLatin1String("--version"))) {
        Print(stdout, QStringLiteral("vuzura-cli %1").arg(QLatin1String(kVersion)));
        return kExitOk;
    }
    TOptions options = ParseOptions(arguments);
    if (options.Positional.isEmpty())
        throw TUsageError(QStringLiteral("No command given"));
    const QString command = options.Positional.first();
    if (command == QLatin1String("simulate"))
        return RunDevSim(options.SimulateArgs);

    const QString codePage = !options.CodePage.isEmpty() ? options.CodePage : LoadConfig().CodePage;
    if (!codePage.isEmpty() && !SetBusCodePage(codePage))
        throw TUsageError(QStringLiteral("Unknown code page %1").arg(codePage));

    TCliMessageUI ui;
    ui.Yes = options.Yes;
    ui.Quiet = options.Quiet;
    IMessageUI* previous = SetMessageUI(&ui);
    struct TRestore {
        IMessageUI* Previous;
        ~TRestore() { SetMessageUI(Previous); }
    } restore{previous};

    TLogWriter log;
    if (!options.LogFile.isEmpty()) {
        if (!log.Open(options.LogFile)) {
            Print(stderr, QStringLiteral("Cannot write the log file %1").arg(options.LogFile));
            return kExitFailed;
        }
        options.Log = &log;
    }
    if (command == QLatin1String("ports"))
        return CmdPorts();
    if (command == QLatin1String("detect"))
        return CmdDetect(options);
    if (command == QLatin1String("read"))
        return CmdRead(options, ui);
    if (command == QLatin1String("write"))
        return CmdWrite(options, ui);
    if (command == QLatin1String("cards"))
        return CmdCards(options, ui);
    if (command == QLatin1String("trace"))
        return CmdTrace(options, ui);
    if (command == QLatin1String("diff"))
        return CmdDiff(options);
    if (command == QLatin1String("provision"))
        return CmdProvision(options);
    if (command == QLatin1String("export") || command == QLatin1String("import"))
        return CmdList(options);
    if (command == QLatin1String("report"))
        return CmdReport(options, ui);
    throw TUsageError(QStringLiteral("Unknown command %1").arg(command));
}
} // namespace

int RunCli(const QStringList& arguments) {
    RegisterAllCommands();
    try {
        return Run(arguments);
    } catch (const TUsageError& e) {
        Print(stderr, e.Message());
        Print(stderr, QStringLiteral("Try vuzura-cli --help"));
        return kExitUsage;
    } catch (const EVuzuraError& e) {
        Print(stderr, e.Message());
        return kExitFailed;
    } catch (const std::exception& e) {
        Print(stderr, QString::fromLocal8Bit(e.what()));
        return kExitFailed;
    }
}
