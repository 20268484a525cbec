#pragma once

// Provisioning a series of stations with one project: for each device that is connected, its
// type is checked against the project, every area of the type is sent, the device is read back
// with the Upload and compared with the project, and a line is appended to a CSV log; then the
// run waits for this device to go and the next to come. A station that fails (an exchange, or a
// read-back that differs) is reported and logged, and the run goes on with the next.

#include "op_common.h"

#include <QString>
#include <QStringList>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

class TBaseDevice;

// How the run sees the bus: new-device reports and the link.
class IStationBus {
public:
    virtual ~IStationBus() = default;
    // Waits for a device that was not served yet; its model text, or nothing when the run is to
    // end (StopRequested) first.
    virtual std::optional<QString> WaitForDevice() = 0;
    // Waits until the device just served is gone; false when the run is to end first.
    virtual bool WaitUntilGone() = 0;
    virtual bool StopRequested() const = 0;
};

// IStationBus over the communication thread's reports: how many new devices it has reported and
// the last model text (both from its new-device callback) and whether a device is linked.
class TLinkStationBus : public IStationBus {
public:
    struct TProbes {
        std::function<int()> NewDeviceCount;
        std::function<QString()> LastModel;
        std::function<bool()> Linked;
        std::function<bool()> Stop;
    };
    explicit TLinkStationBus(TProbes probes);
    std::optional<QString> WaitForDevice() override;
    bool WaitUntilGone() override;
    bool StopRequested() const override { return FProbes.Stop(); }
    // Something the probes see has changed (a new-device report, the link): a wait looks again at
    // once. Safe from any thread; the communication thread's callbacks call it.
    void Changed();

private:
    // Until Changed is called or kStopRecheck has passed.
    void WaitForChange();

    TProbes FProbes;
    int FServed = 0; // new-device reports already taken
    std::mutex FLock;
    std::condition_variable FWake;
    bool FChanged = false;
};

struct TStationResult {
    int Number = 0;
    QString Serial;
    QString Model;
    QString SoftVersion;
    bool Ok = false;
    QString Result;          // "ok", "failed", "wrong type"
    QStringList Differences; // the read-back's differences, or the failure's message
};

class TProvisioner {
public:
    // say prints one line to the installer.
    TProvisioner(const TBaseDevice& project, IStationBus& stations, TBus& bus, IProgress& progress,
                 std::function<void(const QString&)> say);

    // Appends each station's line to this CSV file (a header first when the file is new).
    // False when the file cannot be written.
    bool SetLog(const QString& path);
    // Called with each station's result and the model read back from it (a station that could
    // not be read back has none), before the run goes on.
    void SetStationRead(std::function<void(const TStationResult&, const TBaseDevice&)> onRead) {
        FStationRead = std::move(onRead);
    }
    // Serves stations until count of them were written (0: no limit) or the bus asks to stop.
    void Run(int count);
    const QList<TStationResult>& Results() const { return FResults; }
    int Failed() const;

    // One station on the bus now (its model text as reported): type check, write, read back.
    TStationResult ServeStation(int number, const QString& model);

private:
    void Log(const TStationResult& result);

    const TBaseDevice& FProject;
    IStationBus& FStations;
    TBus& FBus;
    IProgress& FProgress;
    std::function<void(const QString&)> FSay;
    QString FLogPath;
    QList<TStationResult> FResults;
    std::function<void(const TStationResult&, const TBaseDevice&)> FStationRead;
};

// One CSV line: time, serial number, model, software version, result, differences.
QString ProvisionCsvLine(const QString& time, const TStationResult& result);
QString ProvisionCsvHeader();
