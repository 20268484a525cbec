#pragma once

#include "echo_filter.h"
#include "frame_receiver.h"
#include "my485_comm.h"
#include "protocol/base_cmd.h"
#include "util/converter_settings.h"

#include <QByteArray>
#include <QEvent>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

enum TWantDataReturnType { wdrNone, wdrCommand, wdrDevType };
enum TCommandChaceState { ccsNone, ccsPlaced, ccsSending, ccsReturn, ccsTimeOut };

// The one-slot command cache shared by the caller of ExecuteCommand and the communication
// thread, guarded by the cache lock.
struct TCommandCache {
    QByteArray CommandStr;
    int CommandTimeout = 0;
    TCommandChaceState CacheState = ccsNone;
    QByteArray ResultStr;
    int TryCount = 0;
    bool WantReturn = false;
    uint32_t SendTick = 0;
    uint32_t PlaceTick = 0;
};

// The outcome of one command. ErrorStr is empty in every outcome; ExecuteSucc with no ReturnCmd
// happens when the reply's class is unregistered or its payload did not parse.
struct TCmdExecuteResult {
    std::unique_ptr<TBaseDeviceCmd> ReturnCmd;
    bool ExecuteSucc = false;
    bool ExecuteTimeOut = false;
    QString ErrorStr;
};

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

// The background thread that owns the bus: keeps the port open, watches the link with pings,
// asks a new device for its model, carries out the placed command with acknowledgements,
// retries and time-outs, collects trace reports, and logs every byte. Only this thread touches
// the serial port.
class TRS485CommThread {
public:
    using TNewDeviceCallback = std::function<void(std::unique_ptr<TBaseDeviceCmd>)>;

    TRS485CommThread();  // created suspended; set the port, then Start
    ~TRS485CommThread(); // terminates, waits for Execute to return, closes the port
    TRS485CommThread(const TRS485CommThread&) = delete;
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

    // Called on the communication thread with the model reply of a newly connected device.
    void SetNewDeviceCallback(TNewDeviceCallback callback);
    // Convenience for windows: posts a TNewDeviceEvent (type WM_NewDevice) to target.
    void PostNewDeviceTo(QObject* target);
    // Called on the communication thread when Connected, DeviceLinked, DeviceType or PortError
    // has changed, so a window need not poll them.
    void SetStateChangedCallback(std::function<void()> callback);

private:
    void Execute();
    void PollBus();
    struct TReceived {
        QByteArray Frame; // a valid, undoubled frame, or empty
        QByteArray Raw;   // every byte read, for the log
    };
    // Waits up to firstWait for a byte, then reads until the receiver ends a frame, a bad frame
    // or a stray run (a stray run ended by a start byte is read on into the frame behind it).
    // A wakeable first wait ends early when a command is placed; the waits the device's rules
    // set (ready answer, acknowledgement) are not.
    TReceived ReceiveFrame(uint32_t firstWait, bool wakeable);
    void ReceiveAndDispatch();
    bool HasPendingCommand();
    bool WaitForByte(uint32_t ms, bool wakeable);
    // The next byte read: one handed back by the echo filter first, then the port's.
    std::optional<uint8_t> ReadByte();
    // Reads back the echo of bytes just written, in pieces and late, until it is whole, a byte
    // that is not the echo comes (kept for the next read), or its time is over.
    void TakeEcho(const QByteArray& bytes);
    void NoteMissedEcho(bool missed);
    // A ping byte read where the answer was awaited: true when it is the converter's echo (found
    // now, in auto mode); the caller then waits for the answer anew.
    bool PingEchoed(uint8_t byte);
    // A lost port ends the command in flight, and any placed while it stays lost, with its
    // failure: waiting out the time-out would only make the user wait for nothing.
    void FailCommandOnLostPort();
    // How long the thread may sleep before a link check, a retry, a model query or a time-out
    // falls due (0: now); on a closed port only the time-outs count.
    uint32_t NextDueMs(bool portOpen);
    bool PingForReady();
    void SendPendingCommand();
    // Waits until the frame just written has left; returns how long it still needs on the line.
    uint32_t StillOnTheLineMs();
    bool WaitDeviceAck(uint32_t firstWait);
    void QueryDeviceModel();
    void CheckLink();
    void CheckTimeouts();
    void StoreCommandReply(const QByteArray& frame);
    void DeviceModelReceived(const QByteArray& frame);
    void TraceReceived(const QByteArray& frame);
    void Send(const QByteArray& bytes);
    void AddLogLine(const char* direction, uint32_t tick, const QByteArray& bytes);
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
    TFrameReceiver FReceiver; // only the communication thread touches it, as the port
    std::atomic<bool> FDeviceLinked{false};
    uint32_t FLastLinkCheckTick = 0;
    bool FIsNewDeviceLink = false;
    TWantDataReturnType FWantDataReturnType = wdrNone;
    uint8_t FWantDataReturnCode = 0;
    uint32_t FReadReturnCmdStartTime = 0;
    uint32_t FCmdExecuteTimeOut = 0;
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
    TEchoFilter FEcho;      // only the communication thread touches it, as the port
    QByteArray FHandedBack; // read past the echo, not yet taken
    std::atomic<bool> FEchoActive{false};
    int FEchoesMissed = 0; // writes in a row whose echo did not come, with the echo set on

    std::atomic<bool> FConnected{false};
    std::atomic<bool> FTerminated{false};
    std::mutex FRunLock; // with FStopped: WaitFor sleeps until Execute has ended
    std::condition_variable FStopped;
    std::thread FThread;
    std::mutex FCallbackLock;
    TNewDeviceCallback FNewDeviceCallback;
    std::function<void()> FStateChangedCallback;
};

// The lines of the traffic log written since the last call (the caller owns the copy).
QStringList TakeLogLines();
// The trace reports collected since the last call (the caller owns them).
std::vector<std::unique_ptr<TBaseDeviceCmd>> TakeTraceItems();
// The traffic log keeps at most this many lines; the oldest go first.
inline constexpr int kMaxLogLines = 100000;

// How ExecuteCommand reaches a device: the bus (the shared command cache served by the
// communication thread) by default; unit tests of the device operations install a scripted one.
class ICommandExecutor {
public:
    virtual ~ICommandExecutor() = default;
    virtual void Execute(const TBaseDeviceCmd& cmd, TCmdExecuteResult& result) = 0;
};
// Installs executor (not owned); nullptr puts the bus back. Returns the previous one.
ICommandExecutor* SetCommandExecutor(ICommandExecutor* executor);

// Carries out one packed command and returns when the exchange has ended, at the latest after
// the command's time-out plus five seconds. One command at a time: a second call while one runs
// (from a nested event loop) is refused with EVuzuraError rather than entering the cache twice.
void ExecuteCommand(const TBaseDeviceCmd& cmd, TCmdExecuteResult& result);
// True while a command is being carried out.
bool CommandInProgress();
