#pragma once

#include "cli_options.h"
#include "transport/comm_thread.h"

#include <QFile>
#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

// Appends the traffic-log lines to a file as the communication thread logs them, flushed line by
// line.
class TLogWriter {
public:
    bool Open(const QString& path);
    bool IsOpen() const { return FFile.isOpen(); }
    // Called on the communication thread.
    void Write(const QString& line);

private:
    std::mutex FLock;
    QFile FFile;
};

// The communication thread on the configured port, waiting for a device to report its model.
class TBusSession {
public:
    explicit TBusSession(const TOptions& options);
    ~TBusSession();
    TBusSession(const TBusSession&) = delete;
    TBusSession& operator=(const TBusSession&) = delete;
    // The model text of the device, or nothing when none answered within the wait.
    std::optional<QString> Detect(int seconds);
    // Called on the communication thread whenever a device came or the link changed.
    void SetOnChange(std::function<void()> onChange);
    QString PortError() const { return FThread.PortError(); }
    bool PortRefused() const { return FThread.PortRefused(); }
    // While on, each trace report is handed to onReport on the communication thread.
    void SetTracing(bool on, TBusEvents::TReplyCallback onReport = {});
    TBus& Bus() { return FThread; }
    int NewDeviceCount();
    QString LastModel();
    bool Linked() const { return FThread.DeviceLinked(); }

private:
    void Configure(const TOptions& options);
    void NewDevice(std::unique_ptr<TBaseDeviceCmd> reply);
    void StateChanged();
    void Changed();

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

// Says why no device is there (the port's refusal, or none answered) and gives the exit code.
int NoDevice(TBusSession& bus);

// What a command asks of the detected type: empty when it will do, else the error to show.
using TTypeCheck = std::function<QString(const QString& type)>;

// Waits for the device and sets its type, then applies the check; 0, or the exit code after the
// message (no device, a model of no known type, a type the command cannot work with).
int DetectType(TBusSession& bus, const TOptions& options, QString& type, const TTypeCheck& check = {});

// The check of a command working on a project file: the device is of the project's type.
TTypeCheck SameTypeAs(const QString& projectType);
