/*
 * Implements each command of the command-line tool and the table that names them with their help
 * lines and handlers. Most handlers take one path: check the positional arguments, throwing
 * TUsageError on a wrong count, and load any project file. They then open a TBusSession, wait in
 * DetectType for a device of an acceptable type, and run the device work inside RunAction under a
 * TInterruptScope with a console progress line. The exit code comes from the action's outcome,
 * from whether the message UI showed an error, and from whether Ctrl+C interrupted. FindCliCommand
 * looks names up in the table for the entry code.
 */
#include "cli_commands.h"

#include "cli_app.h"
#include "cli_bus.h"
#include "cli_cards.h"
#include "cli_lists.h"
#include "devices/device_types.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "operations/device_compare.h"
#include "operations/device_sequences.h"
#include "operations/lift_operations.h"
#include "operations/provision.h"
#include "protocol/lift_commands.h"
#include "report_document.h"
#include "sim/sim_devsim.h"
#include "transport/serial_port_list.h"
#include "util/str_utils.h"

#include <QDir>
#include <QScopeGuard>
#include <QTime>
#include <algorithm>
#include <atomic>

namespace {
// Needs no bus and opens no session. The latency hint names the port's stable path when there is
// one, else its device path.
int CmdPorts(const TOptions&, TCliMessageUI&) {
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

// Prints two lines: the model text without its right padding, then its type, or the unknown
// message when no type matches.
int CmdDetect(const TOptions& options, TCliMessageUI&) {
    TBusSession bus(options);
    const std::optional<QString> model = bus.Detect(options.WaitSeconds);
    if (!model)
        return NoDevice(bus);
    const QString type = DeviceTypeForModel(*model);
    Print(stdout, TrimRightPadding(*model));
    Print(stdout, type.isEmpty() ? GetMsg(Msg::Unknown) : type);
    return kExitOk;
}

// Runs the type's Upload into a new model under Ctrl+C, then finish (in the same action); 0 and
// the model, or the exit code of a failure or an interruption.
int UploadStation(TBusSession& session, const TOptions& options, const TCliMessageUI& ui, const QString& type,
                  std::unique_ptr<TBaseDevice>& station, const std::function<void(TBaseDevice&)>& finish) {
    // The model is created before the sequence is looked up, so a type with no upload sequence
    // still runs finish on a fresh model.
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
    // RunAction can succeed while the sequence still showed an error box, which the console UI
    // records in ErrorShown; that counts as a failure.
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
    // The extension can only be checked after detection, because the detected type fixes it; a
    // mismatch exits as a usage error before anything is read.
    if (!out.endsWith(ext, Qt::CaseInsensitive)) {
        Print(
            stderr,
            QStringLiteral("The connected device is a %1: its project file must end with %2").arg(type, ext));
        return kExitUsage;
    }
    std::unique_ptr<TBaseDevice> device;
    // The file is saved inside the same action as the upload, so a failed save is reported like a
    // failed read.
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
    // Each --only name must be an area this type has; the error lists the type's area names joined
    // by commas.
    for (const QString& name : options.Only) {
        const std::optional<TDownloadAreaId> area = AreaFromName(name);
        if (!area || !row.HasArea(*area))
            throw TUsageError(
                GetMsg(Msg::AreaUnknown).arg(name, fileType, row.AreaNames().join(QLatin1Char(','))));
        only << *area;
    }
    const TDeviceSequence* sequence = DeviceSequence(row);
    // A type with no sequence gets an empty area list, so nothing is sent, though detection still
    // runs.
    const QList<const TDownloadArea*> areas =
        sequence ? sequence->Select(only) : QList<const TDownloadArea*>();
    std::unique_ptr<TBaseDevice> device = row.CreateModel();
    // Loading and checking the project come before the session opens, so a bad file never waits
    // for a device.
    if (!RunAction([&] { device->LoadFromFile(file); }))
        return kExitFailed;
    // Every chosen area's checks pass before the bus is touched.
    if (!RunAction([&] { CheckDownloadAreas(areas, *device); }))
        return kExitFailed;

    TBusSession bus(options);
    QString type;
    if (const int rc = DetectType(bus, options, type, SameTypeAs(fileType)))
        return rc;
    TCliProgress progress(!options.Quiet);
    TInterruptScope interrupt;
    const bool done = RunAction([&] {
        // After each area is sent, its completion text is shown, if it has one.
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
    // A wrong argument count throws the given usage text; a file that fails to load gives nullptr.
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

int CmdDiff(const TOptions& options, TCliMessageUI&) {
    std::unique_ptr<TBaseDevice> project =
        LoadProject(options, QStringLiteral("diff needs one project file: diff FILE.ext"));
    if (!project)
        return kExitFailed;
    TBusSession bus(options);
    QString type;
    if (const int rc = DetectType(bus, options, type, SameTypeAs(project->DeviceTypeText())))
        return rc;
    TCliProgress progress(!options.Quiet);
    TInterruptScope interrupt;
    TComparison comparison;
    if (!RunAction([&] { comparison = CompareWithDevice(*project, bus.Bus(), progress); }))
        return gInterrupted ? kExitInterrupted : kExitUnreadable;
    for (const QString& line : comparison.ReportLines())
        Print(stdout, line);
    // A readable device that differs exits 1, after every difference line is printed.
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
    // Without --report no hook is set. The folder is created with any missing parents, and a
    // report that fails to write shows its error without stopping the run.
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    provisioner.SetStationRead([dir](const TStationResult& result, const TBaseDevice& station) {
        QString line = result.Result;
        // For example, a result "FAIL" with differences a and b gives the line "FAIL: a; b".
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
    // The output path is dropped from a copy of the options, so LoadProject sees exactly one file.
    // Its usage text is empty because the count of three was already checked.
    projectOnly.Positional.removeLast();
    std::unique_ptr<TBaseDevice> project = LoadProject(projectOnly, QString());
    if (!project)
        return kExitFailed;
    if (!options.ReadStation)
        return WriteReport(*project, out) ? kExitOk : kExitFailed;

    TBusSession bus(options);
    QString type;
    if (const int rc = DetectType(bus, options, type, SameTypeAs(project->DeviceTypeText())))
        return rc;
    std::unique_ptr<TBaseDevice> station;
    if (const int rc = UploadStation(bus, options, ui, type, station,
                                     [&](TBaseDevice& d) { d.KeepProjectOnlyParts(*project); }))
        return rc;
    return WriteReport(*station, out) ? kExitOk : kExitFailed;
}

int CmdProvision(const TOptions& options, TCliMessageUI&) {
    std::unique_ptr<TBaseDevice> project = LoadProject(
        options,
        QStringLiteral("provision needs one project file: provision FILE.ext [--count N] [--log F.csv]"));
    if (!project)
        return kExitFailed;
    TBusSession bus(options);
    // TLinkStationBus sees the session only through these four callbacks: the new-device count,
    // the last model, the link state and the Ctrl+C flag.
    TLinkStationBus stations({[&bus] { return bus.NewDeviceCount(); }, [&bus] { return bus.LastModel(); },
                              [&bus] { return bus.Linked(); }, [] { return gInterrupted.load(); }});
    bus.SetOnChange([&stations] { stations.Changed(); });
    // The guard is declared after stations, so the change hook is removed before stations is
    // destroyed and the communication thread cannot call into it after that.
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
    // gProvisioning is set only while the run lasts and is cleared on every exit; Ctrl+C during
    // provisioning ends after the current station, as the usage text says.
    gProvisioning = true;
    const auto notProvisioning = qScopeGuard([] { gProvisioning = false; });
    const bool done = RunAction([&] { provisioner.Run(options.Count); });
    // The summary is printed on every outcome, with the number of stations tried and the number
    // that failed.
    Print(stdout, GetMsg(Msg::ProvisionSummary).arg(provisioner.Results().size()).arg(provisioner.Failed()));
    // Interruption is checked first, so a run that was both interrupted and failed exits as
    // interrupted.
    if (gInterrupted)
        return kExitInterrupted;
    if (!done || provisioner.Failed() > 0)
        return kExitFailed;
    return kExitOk;
}

int CmdCards(const TOptions& options, TCliMessageUI& ui) {
    const TCardsRequest request{options.Positional.mid(1), options.MCardAdd, options.MCardDel};
    try {
        // Errors in the request are rethrown as usage errors, so a malformed request exits 2 with
        // the --help hint before any bus is opened.
        CheckCardsRequest(request);
    } catch (const EVuzuraError& e) {
        throw TUsageError(e.Message());
    }
    TBusSession bus(options);
    QString type;
    const auto doorStation = [](const QString& t) {
        // Only a type whose row allows access cards passes.
        return FindDeviceType(t)->AccessCards ? QString() : GetMsg(Msg::AccessNotSupported);
    };
    if (const int rc = DetectType(bus, options, type, doorStation))
        return rc;
    TCliProgress progress(!options.Quiet);
    TInterruptScope interrupt;
    if (!RunCardsRequest(request, bus.Bus(), progress))
        return FailedOrInterrupted();
    if (ui.ErrorShown)
        return kExitFailed;
    return kExitOk;
}

// Prints a report as it comes: "No<TAB>hh:mm:ss.zzz<TAB>data". Called on the communication thread.
class TTracePrinter {
public:
    void Report(const TBaseDeviceCmd& item) {
        // Anything other than a trace report is ignored; the atomic counter numbers the reports
        // from 1 in arrival order.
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
    if (options.Positional.size() != 1)
        throw TUsageError(QStringLiteral("trace takes no file: trace [--seconds S]"));
    TBusSession bus(options);
    QString type;
    const auto lift = [](const QString& t) {
        return FindDeviceType(t)->Trace ? QString() : GetMsg(Msg::NotALift).arg(t);
    };
    if (const int rc = DetectType(bus, options, type, lift))
        return rc;
    // An error box fails the command even when RunAction itself succeeded.
    if (!RunAction([&bus] { StartLiftTrace(bus.Bus()); }) || ui.ErrorShown)
        return kExitFailed;
    TTracePrinter printer;
    // The printer lives in this frame, and tracing is switched off before the function returns, so
    // the thread stops calling it first.
    bus.SetTracing(true, [&printer](std::unique_ptr<TBaseDeviceCmd> report) { printer.Report(*report); });
    const bool interrupted = WaitUnlessInterrupted(options.TraceSeconds);
    bus.SetTracing(false);
    // The stop is sent even after Ctrl+C, so an interrupted run still ends the lift's trace.
    if (!RunAction([&bus] { StopLiftTrace(bus.Bus()); }) || ui.ErrorShown)
        return kExitFailed;
    return interrupted ? kExitInterrupted : kExitOk;
}

// A list of a project out to CSV, or a CSV in as the list (cli_lists.cpp).
int CmdList(const TOptions& options, TCliMessageUI&) {
    try {
        // Any first word other than export goes to import; only the export and import rows of the
        // table reach this handler.
        return options.Positional.first() == QLatin1String("export") ? RunListExport(options.Positional)
                                                                     : RunListImport(options.Positional);
    } catch (const TListUsageError& e) {
        throw TUsageError(e.Message());
    }
}

int CmdSimulate(const TOptions& options, TCliMessageUI&) {
    // Bare in the table, so it runs with the parsed options only, with no code page, log or
    // console UI installed.
    return RunDevSim(options.SimulateArgs);
}

// The table order is the order of the help text.
const TCliCommand kCommands[] = {
    {"ports",
     "  ports                          list the serial ports found: description, maker, USB\n"
     "                                 vendor:product, serial number, stable /dev/serial/by-id path",
     CmdPorts},
    {"detect",
     "  detect [--wait S]              wait for a device (default 10 s), print its model text and type",
     CmdDetect},
    {"read",
     "  read OUT.ext                   read the detected device into a project file (the editor's Upload)",
     CmdRead},
    {"write",
     "  write FILE.ext [--only AREAS]  send a project file's settings to the device, area by area\n"
     "                                 (comma-separated areas; default: all of the type)",
     CmdWrite},
    {"cards",
     "  cards backup F.acd | restore F.acd | list | add CARD CODE | delete CARD | clear\n"
     "  cards master [--add CARD] [--del CARD]\n"
     "                                 the access cards of a door station (restore and clear ask\n"
     "                                 unless --yes; restore sets the file's master cards too;\n"
     "                                 an empty master card clears it)",
     CmdCards},
    {"trace",
     "  trace [--seconds S]            start a lift trace, print each report as it comes\n"
     "                                 (No, time, data), stop it after S seconds or on Ctrl+C",
     CmdTrace},
    {"diff",
     "  diff FILE.ext                  read the device (the editor's Upload, nothing written) and\n"
     "                                 list every difference from the project, area by area",
     CmdDiff},
    {"provision",
     "  provision FILE.ext [--count N] [--log F.csv] [--report DIR]\n"
     "                                 write, read back and compare one station after another,\n"
     "                                 one CSV line each (--log after provision names the CSV)",
     CmdProvision},
    {"export",
     "  export FILE LIST OUT.csv       write a list of a project as CSV (LIST: the type's lists, e.g.\n"
     "                                 mapping, names, iptable; cards with an .acd file)",
     CmdList},
    {"import",
     "  import FILE LIST IN.csv        replace the list with a CSV file, or set the rows it names of\n"
     "                                 a list of fixed rows; all or nothing (asks unless --yes;\n"
     "                                 saves the file, sends nothing: write --only sends it)",
     CmdList},
    {"report",
     "  report FILE.ext OUT.pdf [--read]\n"
     "                                 the station's commissioning report as a PDF: the project\n"
     "                                 file's settings, or with --read the station read now\n"
     "                                 (provision --report DIR writes one per station)",
     CmdReport},
    {"simulate",
     "  simulate TYPE [--link PATH] [--state FILE.json]\n"
     "                                 run a simulated device on a pseudo-terminal",
     CmdSimulate, true},
};
} // namespace

std::span<const TCliCommand> CliCommands() {
    return kCommands;
}

const TCliCommand* FindCliCommand(const QString& name) {
    // Names compare exactly, case included. A name not in the table gives nullptr, which Run
    // reports as an unknown command.
    const auto found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                    [&name](const TCliCommand& c) { return name == QLatin1String(c.Name); });
    return found == std::end(kCommands) ? nullptr : &*found;
}
