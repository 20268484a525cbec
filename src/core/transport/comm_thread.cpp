#include "comm_thread.h"

#include "frame_codec.h"
#include "i18n/messages.h"
#include "protocol/base_cmd.h"
#include "protocol/encodings.h"
#include "protocol/model_query_commands.h"
#include "protocol/protocol_consts.h"
#include "util/errors.h"
#include "util/ticks.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScopeGuard>
#include <algorithm>
#include <condition_variable>
#include <deque>

using namespace std::chrono_literals;

namespace {
constexpr uint32_t kPingAnswerWaitMs = 50;
constexpr uint32_t kLinkPingWaitMs = 200;
constexpr uint32_t kLinkCheckIntervalMs = 500;
constexpr uint32_t kAckWaitMs = 200;
constexpr uint32_t kModelAckWaitMs = 500;
constexpr uint32_t kRetryGapMs = 100;
constexpr uint32_t kBusyPostponeMs = 20; // SendTick moved back so the next attempt follows 80 ms later
constexpr auto kLinkRetrySleep = 20ms;
constexpr auto kErrorSleep = 10ms;
constexpr uint32_t kExecuteGraceMs = 5000;
// The longest the thread sleeps with nothing due; a placed command, a byte, Terminate or a
// changed switch wake it earlier.
constexpr uint32_t kIdleWaitLongestMs = 500;
// While the port cannot be opened, the next attempt follows this much later (or when woken).
constexpr auto kReopenGap = 50ms;
// A port that refused a setting is tried again only this often: it refuses until the setting
// changes, and each attempt opens the device anew.
constexpr auto kRefusedReopenGap = 1000ms;
// An echo may come later than the line time of what was written: a USB converter holds what it
// receives for its latency timer (16 ms by default, 32 ms on some), and the system schedules.
constexpr uint32_t kEchoMarginMs = 100;
// With the echo set on, this many writes in a row without any echo mean a converter that does
// not echo: every exchange then waits the whole margin, which the user is told once.
constexpr int kEchoesMissedNote = 3;

// The host acknowledgement carries the parameter version "0" alone.
const QByteArray& HostAckFrame() {
    static const QByteArray frame = BuildFrame(Bus::kHostAckCode, QByteArray(1, '0'));
    return frame;
}

// Program-wide shared state: it outlives any thread object. Each lock is held for a few field
// updates only and never together with another.
std::mutex cacheLock;
TCommandCache commandCache;
// Signalled when the thread writes a verdict (ccsReturn, ccsTimeOut) for the waiting caller.
std::condition_variable verdictWritten;
// The ports of the running communication threads, woken when a command is placed; guarded by
// the cache lock, so a port is not destroyed while it is being woken.
std::vector<TMy485Comm*> busPorts;
std::mutex logLock;
std::deque<QString> logList;
std::mutex traceLock;
std::vector<std::unique_ptr<TBaseDeviceCmd>> traceList;

std::atomic<ICommandExecutor*> installedExecutor{nullptr};
std::atomic<bool> commandRunning{false};

uint8_t Code(const QByteArray& frame) {
    return static_cast<uint8_t>(frame.at(1));
}

// A byte string handed across the cache lock is copied whole, not shared: the other thread may
// release its copy while this one still reads, and the reference count of a shared one is
// partly counted inside the Qt library, where the race detector cannot see it.
QByteArray DeepCopy(const QByteArray& bytes) {
    return QByteArray(bytes.constData(), bytes.size());
}

// The same for the texts the thread and its callers hand each other (device type, port error and
// notes): the last owner frees a shared text, and that may be inside the Qt library.
QString DeepCopy(const QString& text) {
    return QString(text.constData(), text.size());
}

// Called with the cache lock held.
void WriteVerdict(TCommandChaceState state, const QByteArray& result) {
    commandCache.CacheState = state;
    commandCache.ResultStr = DeepCopy(result);
    verdictWritten.notify_all();
}

// The bus executor: places the frame in the command cache, wakes the thread and sleeps until
// the verdict is written or the caller's own limit has passed.
void ExecuteOnBus(const TBaseDeviceCmd& cmd, TCmdExecuteResult& result) {
    const QByteArray frame = BuildCmdFrame(cmd);
    const uint32_t limit = static_cast<uint32_t>(std::max(cmd.TimeOutLen(), 0)) + kExecuteGraceMs;
    std::unique_lock lock(cacheLock);
    commandCache.CacheState = ccsPlaced;
    commandCache.CommandStr = DeepCopy(frame);
    commandCache.ResultStr.clear();
    commandCache.CommandTimeout = cmd.TimeOutLen();
    commandCache.TryCount = 0;
    commandCache.WantReturn = cmd.WantReturnData();
    commandCache.PlaceTick = GetTickCount32();
    commandCache.SendTick = 0;
    for (TMy485Comm* port : busPorts)
        port->Wake();
    verdictWritten.wait_for(lock, std::chrono::milliseconds(limit), [] {
        return commandCache.CacheState == ccsReturn || commandCache.CacheState == ccsTimeOut;
    });
    if (commandCache.CacheState == ccsReturn) {
        result.ReturnCmd = cmd.WantReturnData() ? ParseReturnCmd(commandCache.ResultStr) : nullptr;
        result.ExecuteSucc = true;
        result.ExecuteTimeOut = false;
        result.ErrorStr.clear();
    } else {
        result.ReturnCmd.reset();
        result.ExecuteSucc = false;
        result.ExecuteTimeOut = true;
        result.ErrorStr = QString::fromLatin1(commandCache.CacheState == ccsTimeOut ? commandCache.ResultStr
                                                                                    : QByteArray());
    }
    commandCache.CacheState = ccsNone;
}
} // namespace

TNewDeviceEvent::TNewDeviceEvent(std::unique_ptr<TBaseDeviceCmd> reply)
    : QEvent(static_cast<QEvent::Type>(WM_NewDevice)), FReply(std::move(reply)) {}

TNewDeviceEvent::~TNewDeviceEvent() = default;

TRS485CommThread::TRS485CommThread() = default;

TRS485CommThread::~TRS485CommThread() {
    Terminate();
    if (FThread.joinable())
        FThread.join();
    FRS485Comm.Close();
}

void TRS485CommThread::Start() {
    if (FThread.joinable())
        return;
    FTerminated = false;
    FThread = std::thread([this] { Execute(); });
}

void TRS485CommThread::Terminate() {
    FTerminated = true;
    FRS485Comm.Wake();
}

bool TRS485CommThread::WaitFor(std::chrono::milliseconds limit) {
    if (!FThread.joinable())
        return true;
    {
        std::unique_lock lock(FRunLock);
        if (!FStopped.wait_for(lock, limit, [this] { return !FIsRunning; }))
            return false;
    }
    FThread.join();
    return true;
}

void TRS485CommThread::SetTracing(bool value) {
    FTracing = value;
    FRS485Comm.Wake(); // the link check is due again, or no longer
}

void TRS485CommThread::SetDetectDev(bool value) {
    FDetectDev = value;
    FRS485Comm.Wake();
}

void TRS485CommThread::SetComPort(int value) {
    FComPort = value;
    FRS485Comm.SetComPort(static_cast<uint8_t>(value));
}

void TRS485CommThread::SetBaud(int value) {
    FBaud = value;
    FRS485Comm.SetBaud(value);
}

QString TRS485CommThread::PortName() const {
    std::lock_guard guard(FDeviceTypeLock);
    return QString::fromStdString(FRS485Comm.PortName());
}

void TRS485CommThread::SetPortName(const QString& value) {
    std::lock_guard guard(FDeviceTypeLock);
    FRS485Comm.SetPortName(value.toStdString());
}

QString TRS485CommThread::DeviceType() const {
    std::lock_guard guard(FDeviceTypeLock);
    return DeepCopy(FDeviceType);
}

void TRS485CommThread::SetDeviceType(const QString& value) {
    {
        std::lock_guard guard(FDeviceTypeLock);
        if (FDeviceType == value)
            return;
        FDeviceType = DeepCopy(value);
    }
    StateChanged();
}

QString TRS485CommThread::PortError() const {
    std::lock_guard guard(FDeviceTypeLock);
    return DeepCopy(FPortError);
}

QString TRS485CommThread::EchoNote() const {
    std::lock_guard guard(FDeviceTypeLock);
    return DeepCopy(FEchoNote);
}

QString TRS485CommThread::PortNote() const {
    std::lock_guard guard(FDeviceTypeLock);
    if (FEchoNote.isEmpty() || FPortNote.isEmpty())
        return DeepCopy(FEchoNote.isEmpty() ? FPortNote : FEchoNote);
    return FPortNote + QLatin1Char('\n') + FEchoNote;
}

void TRS485CommThread::SetConverter(const TConverterSettings& value) {
    FConverter = value;
    FRS485Comm.SetRs485Rts(value.Rs485Rts);
    FEcho.SetMode(value.Echo);
}

void TRS485CommThread::SetSettingsError(const QString& text) {
    std::lock_guard guard(FDeviceTypeLock);
    FSettingsError = DeepCopy(text);
}

void TRS485CommThread::SetNewDeviceCallback(TNewDeviceCallback callback) {
    std::lock_guard guard(FCallbackLock);
    FNewDeviceCallback = std::move(callback);
}

void TRS485CommThread::SetStateChangedCallback(std::function<void()> callback) {
    std::lock_guard guard(FCallbackLock);
    FStateChangedCallback = std::move(callback);
}

void TRS485CommThread::StateChanged() {
    std::lock_guard guard(FCallbackLock);
    if (FStateChangedCallback)
        FStateChangedCallback();
}

void TRS485CommThread::PostNewDeviceTo(QObject* target) {
    QPointer<QObject> guarded(target);
    SetNewDeviceCallback([guarded](std::unique_ptr<TBaseDeviceCmd> reply) {
        if (guarded)
            QCoreApplication::postEvent(guarded.data(), new TNewDeviceEvent(std::move(reply)));
    });
}

void TRS485CommThread::UpdateConnected() {
    const bool open = FRS485Comm.Opened();
    if (FConnected && !open)
        ForgetLink();
    if (FConnected.exchange(open) != open)
        StateChanged();
}

void TRS485CommThread::ForgetLink() {
    // A lost port (a converter pulled) ends the link: whatever answers once it is back may be
    // another device, so it is linked anew and asked its model.
    FDeviceLinked = false;
    FIsNewDeviceLink = false;
    if (FWantDataReturnType == wdrDevType)
        FWantDataReturnType = wdrNone;
    SetDeviceType(QString());
}

void TRS485CommThread::Execute() {
    FDeviceLinked = false;
    SetDeviceType(QString());
    FLastLinkCheckTick = 0;
    FIsNewDeviceLink = false;
    FWantDataReturnType = wdrNone;
    {
        std::lock_guard guard(FRunLock);
        FIsRunning = true;
    }
    {
        std::lock_guard guard(cacheLock);
        busPorts.push_back(&FRS485Comm);
    }
    while (!FTerminated) {
        if (!FRS485Comm.Opened()) {
            OpenPort();
            UpdateConnected();
        }
        if (FRS485Comm.Opened()) {
            try {
                PollBus();
            } catch (...) {
                SleepMs(kErrorSleep);
            }
        } else {
            FailCommandOnLostPort();
            CheckTimeouts();
            // Until the next attempt, or a placed command's time-out, whichever comes first.
            FRS485Comm.WaitReadable(
                std::min<std::chrono::milliseconds>(FPortRefused ? kRefusedReopenGap : kReopenGap,
                                                    std::chrono::milliseconds(NextDueMs(false))),
                true);
        }
        UpdateConnected();
    }
    {
        std::lock_guard guard(cacheLock);
        std::erase(busPorts, &FRS485Comm);
    }
    FRS485Comm.Close();
    UpdateConnected();
    {
        std::lock_guard guard(FRunLock);
        FIsRunning = false;
    }
    FStopped.notify_all();
}

void TRS485CommThread::OpenPort() {
    bool changed = false;
    try {
        std::lock_guard guard(FDeviceTypeLock); // the port name may be read meanwhile
        bool opened = false;
        QString error = FSettingsError;
        if (error.isEmpty()) {
            opened = FRS485Comm.Open();
            if (!opened)
                error = QString::fromStdString(FRS485Comm.LastOpenError());
        }
        FPortRefused = !FSettingsError.isEmpty() || FRS485Comm.LastOpenRefused();
        if (opened) {
            FReceiver.Reset();
            // What was found about the converter's echo holds for this port until it is closed.
            FEcho.Reset();
            FHandedBack.clear();
            FEchoActive = FEcho.Active();
            FEchoesMissed = 0;
            changed = !FEchoNote.isEmpty();
            FEchoNote.clear();
        }
        const QString note = opened ? QString::fromStdString(FRS485Comm.LatencyNote()) : FPortNote;
        changed = changed || error != FPortError || note != FPortNote;
        FPortError = error;
        FPortNote = note;
    } catch (...) {
        SleepMs(kErrorSleep);
    }
    if (changed)
        StateChanged();
}

void TRS485CommThread::FailCommandOnLostPort() {
    if (FWantDataReturnType == wdrCommand)
        FWantDataReturnType = wdrNone;
    std::lock_guard guard(cacheLock);
    if (commandCache.CacheState == ccsPlaced || commandCache.CacheState == ccsSending)
        WriteVerdict(ccsTimeOut, QByteArray());
}

void TRS485CommThread::PollBus() {
    ReceiveAndDispatch();
    if (FDeviceLinked) {
        if (HasPendingCommand())
            SendPendingCommand();
        else if (FIsNewDeviceLink && FDetectDev)
            QueryDeviceModel();
    }
    CheckLink();
    CheckTimeouts();
}

bool TRS485CommThread::WaitForByte(uint32_t ms, bool wakeable) {
    if (!FHandedBack.isEmpty() || FRS485Comm.CharReady())
        return true;
    return FRS485Comm.Opened() && FRS485Comm.WaitReadable(std::chrono::milliseconds(ms), wakeable);
}

uint32_t TRS485CommThread::NextDueMs(bool portOpen) {
    uint32_t wait = kIdleWaitLongestMs;
    const auto until = [&wait](uint32_t start, uint32_t span) {
        const uint32_t elapsed = ElapsedTicks(start);
        wait = std::min(wait, elapsed >= span ? 0u : span - elapsed);
    };
    // Each rule below is a condition under which a pass acts (the time-outs also on a closed
    // port), so a pass woken by its time does what is due.
    if (FWantDataReturnType != wdrNone)
        until(FReadReturnCmdStartTime, FCmdExecuteTimeOut);
    if (portOpen && FDetectDev) {
        if (!FTracing && FWantDataReturnType == wdrNone)
            until(FLastLinkCheckTick, kLinkCheckIntervalMs + 1);
        if (FDeviceLinked && FIsNewDeviceLink && FWantDataReturnType == wdrNone)
            wait = 0;
    }
    std::lock_guard guard(cacheLock);
    if (FWantDataReturnType == wdrCommand && commandCache.TryCount >= Bus::kCommandTries)
        wait = 0;
    if (FWantDataReturnType == wdrNone && commandCache.CacheState == ccsPlaced) {
        if (commandCache.TryCount >= Bus::kCommandTries)
            wait = 0;
        else
            until(commandCache.PlaceTick,
                  static_cast<uint32_t>(std::max(commandCache.CommandTimeout, 0)) + 1);
        if (portOpen && FDeviceLinked && commandCache.TryCount < Bus::kCommandTries) {
            if (commandCache.SendTick == 0)
                wait = 0;
            else
                until(commandCache.SendTick, kRetryGapMs);
        }
    }
    return wait;
}

TRS485CommThread::TReceived TRS485CommThread::ReceiveFrame(uint32_t firstWait, bool wakeable) {
    TReceived r;
    FReceiver.SetResync(FTracing);
    if (!FReceiver.Collecting() && !WaitForByte(firstWait, wakeable))
        return r;
    for (;;) {
        // ReadChar gives up after the inter-byte limit: the unit being collected ends there.
        const std::optional<uint8_t> b = ReadByte();
        std::optional<TFrameReceiver::TUnit> unit;
        if (b) {
            r.Raw.append(static_cast<char>(*b));
            unit = FReceiver.Feed(*b, GetTickCount32());
        } else {
            unit = FReceiver.Pause();
        }
        if (unit) {
            // A stray run ended by the start byte of the frame behind it (resynchronising): that
            // frame is read on, its bytes logged in the same line.
            if (unit->Kind == TFrameReceiver::TKind::Stray && FReceiver.Collecting())
                continue;
            if (unit->Kind == TFrameReceiver::TKind::Frame)
                r.Frame = std::move(unit->Bytes);
            return r;
        }
        if (!b)
            return r;
    }
}

void TRS485CommThread::ReceiveAndDispatch() {
    // Idle, the thread sleeps here until a byte comes, something falls due or it is woken.
    const uint32_t firstWait = NextDueMs(true);
    const uint32_t tick = GetTickCount32();
    const TReceived r = ReceiveFrame(firstWait, true);
    if (!r.Raw.isEmpty())
        AddLogLine("recv", tick, r.Raw);
    const QByteArray& frame = r.Frame;
    if (frame.isEmpty())
        return;
    const uint8_t code = Code(frame);
    if (code != Bus::kDeviceAckCode && code != Bus::TraceCode())
        Send(HostAckFrame());
    if (code == Bus::kDeviceAckCode)
        return;
    if (code == Bus::TraceCode()) {
        TraceReceived(frame);
        return;
    }
    switch (FWantDataReturnType) {
    case wdrNone:
        break;
    case wdrCommand:
        if (code == FWantDataReturnCode) {
            StoreCommandReply(frame);
            FWantDataReturnType = wdrNone;
        }
        break;
    case wdrDevType:
        if (code == FWantDataReturnCode) {
            DeviceModelReceived(frame);
            FWantDataReturnType = wdrNone;
        }
        break;
    }
}

bool TRS485CommThread::HasPendingCommand() {
    if (FWantDataReturnType != wdrNone)
        return false;
    std::lock_guard guard(cacheLock);
    return commandCache.CacheState == ccsPlaced && commandCache.TryCount < Bus::kCommandTries &&
           (commandCache.SendTick == 0 || ElapsedTicks(commandCache.SendTick) >= kRetryGapMs);
}

std::optional<uint8_t> TRS485CommThread::ReadByte() {
    if (!FHandedBack.isEmpty()) {
        const auto b = static_cast<uint8_t>(FHandedBack.front());
        FHandedBack.remove(0, 1);
        return b;
    }
    return FRS485Comm.ReadChar();
}

bool TRS485CommThread::PingEchoed(uint8_t byte) {
    // A device never sends the ping byte: read back right after a ping, it is the converter's.
    if (byte != Bus::kPingByte || FEcho.Mode() != TEchoMode::Auto || FEcho.Active())
        return false;
    FEcho.EchoSeen();
    FEchoActive = true;
    AddLogLine("echo", GetTickCount32(), QByteArray(1, static_cast<char>(byte)));
    return true;
}

void TRS485CommThread::TakeEcho(const QByteArray& bytes) {
    const uint32_t lineMs = static_cast<uint32_t>(
        std::chrono::ceil<std::chrono::milliseconds>(FRS485Comm.LineTime(bytes.size())).count());
    const uint32_t tick = GetTickCount32();
    const uint32_t deadline = tick + lineMs + kEchoMarginMs;
    FEcho.Expect(bytes, deadline);
    QByteArray echo;
    while (FEcho.Expecting(GetTickCount32()) && FRS485Comm.Opened()) {
        const auto rest = static_cast<int32_t>(deadline - GetTickCount32());
        if (rest < 0)
            break;
        if (!FRS485Comm.CharReady() && !FRS485Comm.WaitReadable(std::chrono::milliseconds(rest), false))
            continue; // the time is over, or the port was lost: the loop's test says which
        const std::optional<uint8_t> b = FRS485Comm.ReadChar();
        if (!b)
            continue;
        const TEchoFilter::TFed fed = FEcho.Feed(*b, GetTickCount32());
        echo.append(fed.Echo);
        if (!fed.Received.isEmpty()) {
            // The bytes matched before a byte that is not the echo were the device's.
            echo.chop(fed.Received.size() - 1);
            FHandedBack.append(fed.Received);
            break;
        }
    }
    FEcho.GiveUp();
    AddLogLine("echo", tick, echo);
    if (FEcho.Mode() == TEchoMode::On)
        NoteMissedEcho(echo.isEmpty());
}

void TRS485CommThread::NoteMissedEcho(bool missed) {
    FEchoesMissed = missed ? FEchoesMissed + 1 : 0;
    if (FEchoesMissed != kEchoesMissedNote)
        return;
    {
        std::lock_guard guard(FDeviceTypeLock);
        FEchoNote = GetMsg(Msg::EchoNotReturned)
                        .arg(QString::fromStdString(FRS485Comm.DevicePath()))
                        .arg(kEchoMarginMs);
    }
    StateChanged();
}

bool TRS485CommThread::PingForReady() {
    Send(QByteArray(1, static_cast<char>(Bus::kPingByte)));
    for (;;) {
        if (!WaitForByte(kPingAnswerWaitMs, false))
            return false;
        const std::optional<uint8_t> b = ReadByte();
        if (!b)
            return false;
        if (PingEchoed(*b))
            continue; // the answer's wait begins when the echo is in
        AddLogLine("recv", GetTickCount32(), QByteArray(1, static_cast<char>(*b)));
        return *b == Bus::kReadyByte;
    }
}

void TRS485CommThread::SendPendingCommand() {
    if (!PingForReady()) {
        std::lock_guard guard(cacheLock);
        commandCache.SendTick = GetTickCount32() - kBusyPostponeMs;
        return;
    }
    QByteArray frame;
    bool wantReturn = false;
    {
        std::lock_guard guard(cacheLock);
        frame = DeepCopy(commandCache.CommandStr);
        FCmdExecuteTimeOut = commandCache.CommandTimeout > 0
                                 ? static_cast<uint32_t>(commandCache.CommandTimeout)
                                 : static_cast<uint32_t>(Bus::kDefaultReplyWait.count());
        commandCache.CacheState = ccsSending;
        commandCache.TryCount += 1;
        wantReturn = commandCache.WantReturn;
    }
    Send(frame);
    if (!WaitDeviceAck(kAckWaitMs + StillOnTheLineMs())) {
        std::lock_guard guard(cacheLock);
        if (commandCache.CacheState == ccsSending) {
            commandCache.CacheState = ccsPlaced;
            commandCache.SendTick = GetTickCount32();
        }
    } else if (wantReturn) {
        FWantDataReturnType = wdrCommand;
        FWantDataReturnCode = Code(frame);
        FReadReturnCmdStartTime = GetTickCount32();
    } else {
        std::lock_guard guard(cacheLock);
        if (commandCache.CacheState == ccsSending)
            WriteVerdict(ccsReturn, commandCache.ResultStr);
    }
    FLastLinkCheckTick = GetTickCount32();
}

uint32_t TRS485CommThread::StillOnTheLineMs() {
    // write() returns once the bytes are queued; a long frame at a low speed may still be on its
    // way when the acknowledgement window would have begun. The device can only acknowledge a
    // frame it has received whole, so the window opens when the frame has left.
    return static_cast<uint32_t>(FRS485Comm.WaitForSent().count());
}

bool TRS485CommThread::WaitDeviceAck(uint32_t firstWait) {
    // A late frame of an earlier exchange (a reply that came after its wait was over) may arrive
    // just before the acknowledgement. It is dropped and the wait goes on for the rest of its
    // time: ending the wait on it would leave the acknowledgement to the next pass, which drops
    // it, and a device that keeps answering in that rhythm would never be acknowledged.
    const uint32_t start = GetTickCount32();
    for (;;) {
        const uint32_t elapsed = ElapsedTicks(start);
        if (elapsed >= firstWait)
            return false;
        const uint32_t tick = GetTickCount32();
        const TReceived r = ReceiveFrame(firstWait - elapsed, false);
        // Every byte on the bus is logged, stray ones included.
        if (!r.Raw.isEmpty())
            AddLogLine("recv", tick, r.Raw);
        if (r.Raw.isEmpty())
            return false;
        if (!r.Frame.isEmpty() && Code(r.Frame) == Bus::kDeviceAckCode)
            return r.Frame.at(4) == '0';
    }
}

void TRS485CommThread::QueryDeviceModel() {
    if (FWantDataReturnType == wdrDevType)
        return;
    // The registry gives the query its code; it is filled before the thread starts.
    TDeviceCmd_37_S query;
    query.DoPacking();
    Send(BuildCmdFrame(query));
    if (WaitDeviceAck(kModelAckWaitMs + StillOnTheLineMs())) {
        FWantDataReturnType = wdrDevType;
        FWantDataReturnCode = query.CmdCode();
        FReadReturnCmdStartTime = GetTickCount32();
        FCmdExecuteTimeOut = static_cast<uint32_t>(Bus::kDefaultReplyWait.count());
        FIsNewDeviceLink = false;
    }
    FLastLinkCheckTick = GetTickCount32();
}

void TRS485CommThread::CheckLink() {
    if (FTracing || FWantDataReturnType != wdrNone || !FDetectDev ||
        ElapsedTicks(FLastLinkCheckTick) <= kLinkCheckIntervalMs)
        return;
    bool found = false;
    for (int i = 0; i < Bus::kLinkCheckPings && !found; ++i) {
        Send(QByteArray(1, static_cast<char>(Bus::kPingByte)));
        bool echoed = false;
        do {
            echoed = false;
            if (!WaitForByte(kLinkPingWaitMs, false))
                break;
            if (const std::optional<uint8_t> b = ReadByte()) {
                echoed = PingEchoed(*b);
                if (!echoed) {
                    AddLogLine("recv", GetTickCount32(), QByteArray(1, static_cast<char>(*b)));
                    found = *b == Bus::kReadyByte || *b == Bus::kPresentByte;
                }
            }
        } while (echoed);
        if (!found) {
            if (!FRS485Comm.Opened())
                break;
            SleepMs(kLinkRetrySleep);
        }
    }
    FIsNewDeviceLink = found && !FDeviceLinked;
    if (FIsNewDeviceLink)
        SetDeviceType(QString());
    if (FDeviceLinked.exchange(found) != found)
        StateChanged();
    FLastLinkCheckTick = GetTickCount32();
}

void TRS485CommThread::CheckTimeouts() {
    switch (FWantDataReturnType) {
    case wdrCommand: {
        std::lock_guard guard(cacheLock);
        if (ElapsedTicks(FReadReturnCmdStartTime) >= FCmdExecuteTimeOut ||
            commandCache.TryCount >= Bus::kCommandTries) {
            if (commandCache.CacheState != ccsNone)
                WriteVerdict(ccsTimeOut, QByteArray());
            FWantDataReturnType = wdrNone;
        }
        break;
    }
    case wdrDevType:
        if (ElapsedTicks(FReadReturnCmdStartTime) >= FCmdExecuteTimeOut) {
            FWantDataReturnType = wdrNone;
            FIsNewDeviceLink = true;
            SetDeviceType(QString());
        }
        break;
    case wdrNone: {
        std::lock_guard guard(cacheLock);
        if (commandCache.CacheState == ccsPlaced &&
            (commandCache.TryCount >= Bus::kCommandTries ||
             ElapsedTicks(commandCache.PlaceTick) >
                 static_cast<uint32_t>(std::max(commandCache.CommandTimeout, 0))))
            WriteVerdict(ccsTimeOut, QByteArray());
        break;
    }
    }
}

void TRS485CommThread::StoreCommandReply(const QByteArray& frame) {
    std::lock_guard guard(cacheLock);
    WriteVerdict(ccsReturn, frame);
}

void TRS485CommThread::DeviceModelReceived(const QByteArray& frame) {
    std::unique_ptr<TBaseDeviceCmd> reply = ParseReturnCmd(frame);
    if (!reply)
        return;
    if (auto* model = dynamic_cast<TDeviceCmd_37_R*>(reply.get()))
        SetDeviceType(model->Modal());
    std::lock_guard guard(FCallbackLock);
    if (FNewDeviceCallback)
        FNewDeviceCallback(std::move(reply));
}

void TRS485CommThread::TraceReceived(const QByteArray& frame) {
    if (!FTracing)
        return;
    std::unique_ptr<TBaseDeviceCmd> reply = ParseReturnCmd(frame);
    if (!reply)
        return;
    std::lock_guard guard(traceLock);
    traceList.push_back(std::move(reply));
}

void TRS485CommThread::Send(const QByteArray& bytes) {
    FRS485Comm.PutString(bytes.toStdString());
    AddLogLine("send", GetTickCount32(), bytes);
    // The echo is read back before anything else: the wait for the device's answer begins when
    // it is in, so the time the echo takes is not taken from the device.
    if (FEcho.Active())
        TakeEcho(bytes);
}

void TRS485CommThread::AddLogLine(const char* direction, uint32_t tick, const QByteArray& bytes) {
    if (!FWriteLog || bytes.isEmpty())
        return;
    QString line = QString::fromLatin1(direction) + QLatin1Char(' ') + QString::number(tick) +
                   QStringLiteral(":   ") + BytesToHexStr(bytes);
    std::lock_guard guard(logLock);
    logList.push_back(std::move(line));
    while (logList.size() > static_cast<size_t>(kMaxLogLines))
        logList.pop_front();
}

QStringList TakeLogLines() {
    std::lock_guard guard(logLock);
    QStringList lines(logList.begin(), logList.end());
    logList.clear();
    return lines;
}

std::vector<std::unique_ptr<TBaseDeviceCmd>> TakeTraceItems() {
    std::lock_guard guard(traceLock);
    std::vector<std::unique_ptr<TBaseDeviceCmd>> items = std::move(traceList);
    traceList.clear();
    return items;
}

ICommandExecutor* SetCommandExecutor(ICommandExecutor* executor) {
    return installedExecutor.exchange(executor);
}

bool CommandInProgress() {
    return commandRunning;
}

void ExecuteCommand(const TBaseDeviceCmd& cmd, TCmdExecuteResult& result) {
    bool expected = false;
    if (!commandRunning.compare_exchange_strong(expected, true))
        throw EVuzuraError(QStringLiteral("Another command is still running on the bus"));
    const auto release = qScopeGuard([] { commandRunning = false; });
    result = TCmdExecuteResult();
    if (ICommandExecutor* executor = installedExecutor.load())
        executor->Execute(cmd, result);
    else
        ExecuteOnBus(cmd, result);
}
