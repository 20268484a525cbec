#pragma once

#include "sim_device.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

// The RS-485 converter between the host and the simulated device, as two common kinds of real
// USB converter behave.
struct TSimConverter {
    // Every byte the host sends comes back to it (the converter's receiver stays on while it
    // transmits), before the device's answer.
    bool Echo = false;
    // > 0: what the converter receives (the device's bytes, and the echo) reaches the host only
    // at the next multiple of this many ms, as a USB converter's latency timer holds it.
    int UsbLatencyMs = 0;

    bool operator==(const TSimConverter&) const = default;
};

// Takes the converter's options out of a simulator's arguments: "--echo" and
// "--usb-latency MS". Empty, or the usage error.
QString TakeSimConverterOptions(QStringList& arguments, TSimConverter& converter);
// The help lines of those options.
QString SimConverterUsage();

// Runs one simulated device on a pseudo-terminal, so that a host under test opens a real
// serial device path (PortPath(), or the stable LinkPath()) and goes through its real serial
// port code. The device reads the master side on a thread of its own; the slave side is raw.
//
//   TSimHost host("Pirn");
//   host.SetLinkPath(dir.filePath("ttyBUS"));          // optional
//   QString err;
//   QVERIFY2(host.Start(&err), qPrintable(err));
//   port.SetPortName(host.PortPath().toStdString());
//   host.Device().EditFaults([](TSimFaults& f) { f.DropAcks = 1; });
//   host.Device().EditState<TSimPirnState>([](TSimPirnState& s) { s.MonTime = 45; });
//   ... host.ReceivedFrames() ...
//   host.Unplug();   // the host's port sees POLLHUP, as when a USB converter is pulled
//   host.Replug();   // a new pty; the link now points to it, the device keeps its state
//   host.Stop();     // also done by the destructor
//
// Start, Stop, Unplug and Replug are for one controlling thread; Device(), PortPath() and the
// records may be used from any thread while the device runs.
class TSimHost {
public:
    // Throws EVuzuraError for an unknown device type.
    explicit TSimHost(const QString& deviceType);
    ~TSimHost();
    TSimHost(const TSimHost&) = delete;
    TSimHost& operator=(const TSimHost&) = delete;

    // Before Start: keep a symbolic link at path to the current pty. A link already there is
    // replaced; any other file there makes Start fail. The link is removed on Unplug and Stop.
    void SetLinkPath(const QString& path) { FLinkPath = path; }
    // Makes the pty and starts the device. False, with the reason in *error, when the pty or
    // the link cannot be made.
    bool Start(QString* error = nullptr) { return Replug(error); }
    // Ends the device thread, closes the pty, removes the link. Safe to call twice.
    void Stop();
    // Closes the master side, as a pulled converter: a host on the slave sees a hang-up.
    void Unplug();
    // After Unplug or a hang-up fault: a new pty (new slave path), the link pointing to it.
    // True at once when plugged.
    bool Replug(QString* error = nullptr);
    // The line is open: started and neither unplugged nor hung up by the device.
    bool IsPlugged() const;
    // The converter in the line; may change while the device runs.
    void SetConverter(const TSimConverter& converter);
    TSimConverter Converter() const;

    // The slave device path of the current pty; empty while unplugged.
    QString PortPath() const;
    QString LinkPath() const { return FLinkPath; }

    TSimDevice& Device() { return *FDevice; }
    const TSimDevice& Device() const { return *FDevice; }
    QList<TSimFrame> ReceivedFrames() const { return FDevice->ReceivedFrames(); }
    void ClearReceived() { FDevice->ClearRecords(); }
    // When the last byte the host wrote reached the device: on a paced line, when its 10 bit
    // times were over. A measurement ends there, not when the host's write returned.
    std::chrono::steady_clock::time_point LastDelivered() const {
        return std::chrono::steady_clock::time_point(
            std::chrono::steady_clock::duration(FLastDelivered.load()));
    }

private:
    class TPtyLink;
    bool OpenLine(QString* error);
    void CloseLine();
    void Run();
    // Hands the host's bytes to the device, at the line's pace when the device is paced. False
    // when the thread is being ended.
    bool Deliver(const QByteArray& bytes, TPtyLink& link, std::chrono::steady_clock::time_point& lineFree);
    // Closes the pty and removes the link; called with FMutex held.
    void ClosePtyLocked();

    std::unique_ptr<TSimDevice> FDevice;
    QString FLinkPath;
    std::thread FThread;
    int FWake[2] = {-1, -1}; // written to end the thread; never read, so it stays readable

    mutable std::mutex FMutex; // guards the pty below
    int FMaster = -1;
    int FSlave = -1; // held open so the master never sees a hang-up while no host is attached
    QString FSlavePath;
    std::atomic<bool> FPlugged{false}; // written under FMutex with the pty; the device thread reads it bare
    std::atomic<std::chrono::steady_clock::rep> FLastDelivered{0};
    std::atomic<bool> FEcho{false};
    std::atomic<int> FUsbLatencyMs{0};
};
