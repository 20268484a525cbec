#pragma once

#include "bus.h"
#include "bus_events.h"
#include "bus_exchange.h"
#include "command_slot.h"
#include "my485_comm.h"
#include "protocol/base_cmd.h"
#include "util/converter_settings.h"

#include <QByteArray>
#include <QEvent>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

enum TWantDataReturnType { wdrNone, wdrCommand, wdrDevType };

// The window message type carrying the model reply of a newly connected device to the main
// window; the receiver owns the reply.
inline constexpr int WM_NewDevice = 0x400 + 2009;

class TNewDeviceEvent : public QEvent {
public:
    explicit TNewDeviceEvent(std::unique_ptr<TBaseDeviceCmd> reply);
    ~TNewDeviceEvent() override;
    std::unique_ptr<TBaseDeviceCmd> TakeReply() { return std::move(FReply); }

private:
    std::unique_ptr<TBaseDeviceCmd> FReply;
};

// The bus on a serial port: a background thread that keeps the port open, watches the link
// with pings, asks a new device for its model, carries out the command placed in its slot with
// acknowledgements, retries and time-outs, and tells its listeners of trace reports and every
// byte on the line. Only this thread touches the serial port. Its parts: the command slot
// (command_slot.h), the exchange on the line (bus_exchange.h), the events (bus_events.h); this
// class supervises the port and the link and decides what each pass does.
class TRS485CommThread : public TBus {
public:
    using TNewDeviceCallback = TBusEvents::TReplyCallback;

    TRS485CommThread();           // created suspended; set the port, then Start
    ~TRS485CommThread() override; // terminates, waits for Execute to return, closes the port
    TRS485CommThread(const TRS485CommThread&) = delete;
    using TBus::Execute;
    TRS485CommThread& operator=(const TRS485CommThread&) = delete;

    void Start();
    // Asks Execute to end after its current pass.
    void Terminate();
    // Waits for Execute to return; false when it did not within the time.
    bool WaitFor(std::chrono::milliseconds limit);

    int ComPort() const { return FComPort; }
    void SetComPort(int value);
    int Baud() const { return FBaud; }
    void SetBaud(int value);
    // Device path of the port on Linux and macOS (empty: derived from ComPort).
    QString PortName() const;
    void SetPortName(const QString& value);
    bool IsRunning() const { return FIsRunning; }
    bool Connected() const { return FConnected; }
    bool DeviceLinked() const { return FDeviceLinked; }
    QString DeviceType() const;
    bool WriteLog() const { return FWriteLog; }
    void SetWriteLog(bool value) { FWriteLog = value; }
    bool Tracing() const { return FTracing; }
    void SetTracing(bool value);
    bool DetectDev() const { return FDetectDev; }
    void SetDetectDev(bool value);
    // Why the port could not be opened, empty while it is open.
    QString PortError() const;
    // The port opened but refused a setting (RS-485 mode), or the settings could not be read:
    // trying again does not help until the settings change.
    bool PortRefused() const { return FPortRefused; }
    // What the program should know about the open port (a converter's latency timer left high),
    // empty when nothing.
    QString PortNote() const;
    // The part of PortNote that says the converter set to echo returns none; empty otherwise.
    QString EchoNote() const;
    // Before Start: the converter's echo and RS-485 direction.
    void SetConverter(const TConverterSettings& value);
    // Before Start: a settings file that could not be read as a whole keeps the port closed,
    // with this as its reason, so nothing is sent on settings nobody chose.
    void SetSettingsError(const QString& text);
    // Before Start: the driver calls of the port (not owned; nullptr: the system's).
    void SetDriverCalls(TSerialDriverCalls* calls) { FRS485Comm.SetDriverCalls(calls); }
    // The converter's echo was found or is set, and is being taken out of what is read.
    bool EchoActive() const { return FEchoActive; }

    // Whoever listens to the thread: the new device's model reply, state changes (Connected,
    // DeviceLinked, DeviceType, PortError, the notes), traffic-log lines while WriteLog is on,
    // trace reports while Tracing is on. Each is called on the communication thread.
    TBusEvents& Events() { return FEvents; }
    // Convenience for windows: posts a TNewDeviceEvent (type WM_NewDevice) to target.
    void PostNewDeviceTo(QObject* target);

protected:
    // Places the frame in the slot, wakes the thread and sleeps until the verdict is written, at
    // the latest after the command's time-out plus a grace.
    void ExecuteOnBus(const TBaseDeviceCmd& cmd, TCmdExecuteResult& result) override;

private:
    void Execute();
    void PollBus();
    // Idle, the thread sleeps here until a byte comes, something falls due or it is woken; a
    // frame read is acknowledged and handed to whoever waits for it.
    void ReceiveAndDispatch();
    // A lost port ends the command in flight, and any placed while it stays lost, with its
    // failure: waiting out the time-out would only make the user wait for nothing.
    void FailCommandOnLostPort();
    // How long the thread may sleep before a link check, a retry, a model query or a time-out
    // falls due (0: now); on a closed port only the time-outs count.
    milliseconds NextDue(bool portOpen);
    void SendPendingCommand();
    void QueryDeviceModel();
    void CheckLink();
    void CheckTimeouts();
    void DeviceModelReceived(const QByteArray& frame);
    void TraceReceived(const QByteArray& frame);
    void Log(const char* direction, TBusTime time, const QByteArray& bytes);
    void EchoMissing();
    void OpenPort();
    void SetDeviceType(const QString& value);
    // Publishes whether the port is open; a port found closed after it was open ends the link.
    void UpdateConnected();
    void ForgetLink();
    void StateChanged();

    std::atomic<int> FBaud{38400};
    std::atomic<int> FComPort{1};
    std::atomic<bool> FIsRunning{false};
    TMy485Comm FRS485Comm;
    TCommandSlot FSlot;
    TBusEvents FEvents;
    TBusExchange FExchange; // only the communication thread touches it, as the port
    std::atomic<bool> FDeviceLinked{false};
    TBusTime FLastLinkCheck;
    bool FIsNewDeviceLink = false;
    TWantDataReturnType FWantDataReturnType = wdrNone;
    uint8_t FWantDataReturnCode = 0;
    TBusTime FReadReturnCmdStart;
    milliseconds FCmdExecuteTimeOut{0};
    std::atomic<bool> FWriteLog{true};
    std::atomic<bool> FTracing{false};
    std::atomic<bool> FDetectDev{true};
    mutable std::mutex FDeviceTypeLock;
    QString FDeviceType;
    QString FPortError;
    QString FPortNote;
    QString FEchoNote; // said once per opening when a converter set to echo returns nothing
    QString FSettingsError;
    std::atomic<bool> FPortRefused{false};
    TConverterSettings FConverter;
    std::atomic<bool> FEchoActive{false};

    std::atomic<bool> FConnected{false};
    std::atomic<bool> FTerminated{false};
    std::mutex FRunLock; // with FStopped: WaitFor sleeps until Execute has ended
    std::condition_variable FStopped;
    std::thread FThread;
};
