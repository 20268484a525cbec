#pragma once
// The benchmarks' bus: a simulated device on a pty, paced at a line speed (0: as fast as the pty
// goes), and the communication thread on the other side at the same speed.
#include "sim/sim_host.h"
#include "transport/comm_thread.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <utility>

// Polls condition every 5 ms, at most limit; false when it did not come true.
inline bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limit.count())
            return false;
        QThread::msleep(5);
    }
    return true;
}

struct TBenchBus {
    QTemporaryDir Dir;
    TSimHost Sim;
    TRS485CommThread Thread;

    // usbLatencyMs > 0: a USB converter whose latency timer holds the device's bytes that long.
    TBenchBus(const QString& type, int paceBaud, int usbLatencyMs = 0) : Sim(type) {
        Sim.SetLinkPath(Dir.filePath(QStringLiteral("ttyBUS")));
        Sim.Device().EditFaults([paceBaud](TSimFaults& f) { f.PaceBaud = paceBaud; });
        Sim.SetConverter({false, usbLatencyMs});
        if (paceBaud > 0)
            Thread.SetBaud(paceBaud);
        Thread.Events().SetLogLine([this](const QString& line) {
            std::lock_guard guard(FLogLock);
            FLog << QString(line.constData(), line.size());
        });
    }
    ~TBenchBus() {
        Thread.Terminate();
        Thread.WaitFor(std::chrono::seconds(5));
    }

    // The traffic-log lines told of since the last call.
    QStringList TakeLogLines() {
        std::lock_guard guard(FLogLock);
        return std::exchange(FLog, {});
    }

    // Starts the device and the thread and waits until the device is detected; false, with the
    // reason on stderr, when it is not.
    bool Start(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        QString error;
        if (!Sim.Start(&error)) {
            std::fprintf(stderr, "simulated device cannot start: %s\n", qPrintable(error));
            return false;
        }
        Thread.SetPortName(Sim.LinkPath());
        Thread.Start();
        if (!WaitFor([this] { return !Thread.DeviceType().isEmpty(); }, limit)) {
            std::fprintf(stderr, "the simulated device was not detected\n");
            return false;
        }
        return true;
    }

private:
    std::mutex FLogLock;
    QStringList FLog;
};
