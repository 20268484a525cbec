#pragma once

#include "sim/sim_host.h"
#include "transport/comm_thread.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <mutex>
#include <vector>

class TBaseDeviceCmd;

// The real communication thread on the slave side of a pty, a simulated device on the master
// side. The thread opens a stable link name, so a replugged device comes back under it.
class TBusFixture {
public:
    explicit TBusFixture(const QString& deviceType);
    ~TBusFixture();

    // The thread's line speed (38400 unless set before Start).
    void SetBaud(int baud) { FBaud = baud; }
    // Starts the device and the thread; false with the reason when the pty cannot be made.
    bool Start(QString* error);
    // Waits until the thread has reported a new device count times in all.
    bool WaitForNewDevice(int count = 1, int timeoutMs = 10000);
    int NewDeviceCount() const;
    QString LastModel() const;

    TSimHost& Sim() { return *FSim; }
    TRS485CommThread& Thread() { return *FThread; }
    // The fixture stands for its thread where a sequence wants the bus it runs on.
    operator TBus&() { return *FThread; }
    QString LinkPath() const { return FLinkPath; }

    // Another device in place of the simulated one, as a converter pulled and plugged in on
    // another station: the line is cut, then a device of deviceType appears under the same link.
    bool SwapDevice(const QString& deviceType, QString* error);

    // Runs a command the way an editor does.
    TCmdExecuteResult Execute(TBaseDeviceCmd& cmd);

    // The traffic-log lines the thread has told of since the last call.
    QStringList TakeLogLines();
    // Switches the thread's trace on or off; the reports it tells of while on are kept.
    void SetTracing(bool on);
    // The trace reports told of since the last call.
    std::vector<std::unique_ptr<TBaseDeviceCmd>> TakeTraceItems();

private:
    QTemporaryDir FDir;
    QString FLinkPath;
    std::unique_ptr<TSimHost> FSim;
    std::unique_ptr<TRS485CommThread> FThread;
    mutable std::mutex FLock;
    int FBaud = 38400;
    int FNewDevices = 0;
    QString FLastModel;
    QStringList FLogLines;
    std::vector<std::unique_ptr<TBaseDeviceCmd>> FTraceItems;
};

// Waits for a condition, polling every 5 ms, at most timeoutMs.
template <class Fn>
bool WaitUntil(Fn&& condition, int timeoutMs = 10000);

#include <QElapsedTimer>
#include <QThread>

template <class Fn>
bool WaitUntil(Fn&& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(5);
    }
    return true;
}
