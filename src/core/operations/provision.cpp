/*
 * Provisions a series of stations from one project. TLinkStationBus waits for each newly reported
 * device and then for its removal. TProvisioner sends the project's areas to each station, reads
 * it back, compares, and appends one CSV line per station to the log. Run checks the areas once,
 * then repeats WaitForDevice, ServeStation, Log and WaitUntilGone until the count is reached or a
 * stop ends a wait. ServeStation works on a copy of the project and turns each abort into a
 * result, with TErrorKeeper supplying the last message box's text as the reason.
 */
#include "provision.h"

#include "device_compare.h"
#include "device_sequences.h"
#include "devices/base_device.h"
#include "devices/device_types.h"
#include "i18n/messages.h"
#include "util/errors.h"
#include "util/file_access.h"
#include "util/str_utils.h"

#include <QDateTime>
#include <QFile>
#include <chrono>

namespace {
// A stop request comes from a signal handler (Ctrl+C), which cannot wake a waiting thread: a wait
// looks at it again after this long.
constexpr std::chrono::milliseconds kStopRecheck{100};

// Passes every box on and keeps the last error's text for the station's log line.
class TErrorKeeper : public IMessageUI {
public:
    // Installs itself as the message UI for its lifetime and restores the previous one on
    // destruction, so keepers must nest like scopes.
    TErrorKeeper() : FPrevious(SetMessageUI(this)) {}
    ~TErrorKeeper() override { SetMessageUI(FPrevious); }
    TErrorKeeper(const TErrorKeeper&) = delete;
    TErrorKeeper& operator=(const TErrorKeeper&) = delete;

    void ShowBox(TBoxKind kind, const QString& caption, const QString& text) override {
        // Only box texts are kept; questions are passed on without being recorded.
        FLast = text;
        Target().ShowBox(kind, caption, text);
    }
    bool AskYesNo(const QString& caption, const QString& text) override {
        return Target().AskYesNo(caption, text);
    }
    TAnswer AskYesNoCancel(const QString& caption, const QString& text) override {
        return Target().AskYesNoCancel(caption, text);
    }
    const QString& Last() const { return FLast; }

private:
    IMessageUI& Target() {
        // Without a previous UI, the default one (boxes to stderr) takes them.
        SetMessageUI(FPrevious);
        IMessageUI& ui = MessageUI();
        SetMessageUI(this);
        return ui;
    }
    IMessageUI* FPrevious;
    QString FLast;
};

// Quotes a field only when it holds a comma, quote or newline, doubling inner quotes: a"b,c
// becomes "a""b,c".
QString CsvField(QString text) {
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
        text.contains(QLatin1Char('\n'))) {
        text.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

const TDeviceSequence& SequenceOf(const TBaseDevice& project) {
    const TDeviceSequence* sequence = DeviceSequence(project.DeviceTypeText());
    // Ends the action on an unknown type, so the dereference below never sees null.
    if (!sequence)
        ShowErrorAndAbort(GetMsg(Msg::InvalidDeviceModel));
    return *sequence;
}
} // namespace

// ---- The bus

TLinkStationBus::TLinkStationBus(TProbes probes) : FProbes(std::move(probes)) {}

// FServed is the device-report count already handled; a higher count means a new device. With
// count 3 and FServed 1, one station is served and FServed jumps to 3, skipping the reports in
// between. Returns nullopt only on a stop request.
std::optional<QString> TLinkStationBus::WaitForDevice() {
    while (!FProbes.Stop()) {
        const int count = FProbes.NewDeviceCount();
        if (count > FServed) {
            FServed = count;
            return FProbes.LastModel();
        }
        WaitForChange();
    }
    return std::nullopt;
}

bool TLinkStationBus::WaitUntilGone() {
    // A report that came meanwhile is another device (the one served was reported already).
    while (!FProbes.Stop()) {
        // Returns true once the served device unlinks or another is reported, false only on a stop
        // request.
        if (!FProbes.Linked() || FProbes.NewDeviceCount() > FServed)
            return true;
        WaitForChange();
    }
    return false;
}

void TLinkStationBus::Changed() {
    {
        // Setting the flag under the lock means a waiter testing its predicate cannot miss the
        // change.
        std::lock_guard guard(FLock);
        FChanged = true;
    }
    FWake.notify_all();
}

void TLinkStationBus::WaitForChange() {
    std::unique_lock lock(FLock);
    // Waits at most kStopRecheck, so the loops check Stop() about every 100 ms; clearing the flag
    // afterwards consumes the change either way.
    FWake.wait_for(lock, kStopRecheck, [this] { return FChanged; });
    FChanged = false;
}

// ---- The run

TProvisioner::TProvisioner(const TBaseDevice& project, IStationBus& stations, TBus& bus, IProgress& progress,
                           std::function<void(const QString&)> say)
    : FProject(project), FStations(stations), FBus(bus), FProgress(progress), FSay(std::move(say)) {}

bool TProvisioner::SetLog(const QString& path) {
    QFile file(path);
    // Only a missing or empty log gets the header, so appending to an existing log keeps a single
    // header.
    const bool fresh = !file.exists() || file.size() == 0;
    if (!OpenOwnerOnly(file, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    if (fresh)
        file.write((ProvisionCsvHeader() + QLatin1Char('\n')).toUtf8());
    // Kept only after a successful open; a failed open leaves any earlier path in place.
    FLogPath = path;
    return true;
}

int TProvisioner::Failed() const {
    // Wrong-type stations are never in FResults, so they never count as failures.
    int failed = 0;
    for (const TStationResult& r : FResults)
        failed += r.Ok ? 0 : 1;
    return failed;
}

void TProvisioner::Run(int count) {
    // A project that breaks an area's rule would fail on every station: refused before the first.
    CheckDownloadAreas(SequenceOf(FProject).Select(), FProject);
    const QString type = FProject.DeviceTypeText();
    int number = 0;
    // A count of 0 or below runs until a stop request ends a wait.
    while (count <= 0 || number < count) {
        FSay(GetMsg(Msg::ProvisionWaiting).arg(number + 1).arg(type));
        const std::optional<QString> model = FStations.WaitForDevice();
        if (!model)
            return;
        const TStationResult result = ServeStation(number + 1, *model);
        // A wrong-type station is logged and reported but takes no number, so the next station
        // reuses it.
        if (result.Result != QLatin1String("wrong type")) {
            ++number;
            FResults.append(result);
        }
        Log(result);
        if (result.Ok)
            FSay(GetMsg(Msg::ProvisionDone).arg(result.Number).arg(result.Serial));
        else if (result.Result == QLatin1String("wrong type"))
            FSay(GetMsg(Msg::ProvisionWrongType).arg(result.Number).arg(result.Model, type));
        else
            FSay(GetMsg(Msg::ProvisionFailed)
                     .arg(result.Number)
                     .arg(result.Serial, result.Differences.join(QStringLiteral("; "))));
        // A cancel is logged and reported first, then ends the whole run.
        if (result.Result == QLatin1String("cancelled"))
            throw ECancelled();
        // After the last counted station the run ends without waiting for its removal.
        if ((count > 0 && number >= count) || !FStations.WaitUntilGone())
            return;
    }
}

TStationResult TProvisioner::ServeStation(int number, const QString& model) {
    TStationResult result;
    result.Number = number;
    result.Model = TrimRightPadding(model);
    const QString type = FProject.DeviceTypeText();
    // The type is decided from the raw model text; the trimmed text is only for the log.
    if (DeviceTypeForModel(model) != type) {
        result.Result = QStringLiteral("wrong type");
        return result;
    }
    // Installed for this station only, so Last() holds the text of the last box shown while
    // serving it, which for an abort is its message.
    TErrorKeeper errors;
    std::unique_ptr<TBaseDevice> readBack;
    try {
        // The areas may put what they send into the model (the lift's rows): a copy takes it.
        std::unique_ptr<TBaseDevice> station = CreateDeviceModel(type);
        station->LoadFromBytes(FProject.SaveToBytes(), FProject.DeviceFile());
        // What only stays in the project file needs no station.
        QList<const TDownloadArea*> areas = SequenceOf(FProject).Select();
        areas.removeIf([](const TDownloadArea* area) { return !area->Sends; });
        // One run around the station, so a cancel between two areas or before the read-back holds.
        TCancellableRun all(FProgress, Msg::CancelledDownload);
        SendDownloadAreas(areas, *station, FBus, all);
        const TComparison comparison = CompareWithDevice(*station, FBus, all, &readBack);
        for (const TAreaDifferences& area : comparison.Areas)
            result.Differences += area.Lines;
        // Ok only when every area matches; failures get a counted summary line first.
        result.Ok = comparison.Same();
        result.Result = result.Ok ? QStringLiteral("ok") : QStringLiteral("failed");
        if (!result.Ok)
            result.Differences.prepend(
                GetCountMsg(Msg::ProvisionDiffers, comparison.Count()).arg(comparison.Count()));
    } catch (const ECancelled&) {
        // ECancelled is an EAbort, so it has to be caught first to keep its own result.
        result.Result = QStringLiteral("cancelled");
        result.Differences << errors.Last();
    } catch (const EAbort&) {
        result.Result = QStringLiteral("failed");
        result.Differences << errors.Last();
    } catch (const EVuzuraError& e) {
        result.Result = QStringLiteral("failed");
        result.Differences << e.Message();
    }
    // Without a read-back, serial and software stay empty and the model stays the reported one.
    if (readBack) {
        result.Serial = TrimRightPadding(readBack->Serial());
        result.SoftVersion = TrimRightPadding(readBack->SoftVersion());
        if (!readBack->Model().trimmed().isEmpty())
            result.Model = TrimRightPadding(readBack->Model());
        // Called for every station read back, whatever its result.
        if (FStationRead)
            FStationRead(result, *readBack);
    }
    return result;
}

void TProvisioner::Log(const TStationResult& result) {
    if (FLogPath.isEmpty())
        return;
    QFile file(FLogPath);
    // The log is reopened for each line; failing to open shows an error but does not stop the run.
    if (!OpenOwnerOnly(file, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        ShowError(GetMsg(Msg::ProvisionLogFail).arg(FLogPath));
        return;
    }
    const QString time = QDateTime::currentDateTime().toString(Qt::ISODate);
    file.write((ProvisionCsvLine(time, result) + QLatin1Char('\n')).toUtf8());
}

QString ProvisionCsvHeader() {
    return QStringLiteral("time,serial,model,software,result,differences");
}

QString ProvisionCsvLine(const QString& time, const TStationResult& result) {
    // Fields in the header's order; the differences become one field joined with "; ".
    return QStringList{CsvField(time),          CsvField(result.Serial),
                       CsvField(result.Model),  CsvField(result.SoftVersion),
                       CsvField(result.Result), CsvField(result.Differences.join(QStringLiteral("; ")))}
        .join(QLatin1Char(','));
}
