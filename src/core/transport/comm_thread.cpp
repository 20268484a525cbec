#include "comm_thread.h"

#include "frame_codec.h"
#include "i18n/messages.h"
#include "protocol/base_cmd.h"
#include "protocol/model_query_commands.h"
#include "protocol/protocol_consts.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <thread>

using namespace std::chrono_literals;

namespace {
constexpr milliseconds kPingAnswerWait{50};
constexpr milliseconds kLinkPingWait{200};
constexpr milliseconds kLinkCheckInterval{500};
constexpr milliseconds kAckWait{200};
constexpr milliseconds kModelAckWait{500};
constexpr milliseconds kLinkRetrySleep{20};
constexpr milliseconds kErrorSleep{10};
// The caller of a command waits this much beyond the command's own time-out for the thread's
// verdict.
constexpr milliseconds kExecuteGrace{5000};
// The longest the thread sleeps with nothing due; a placed command, a byte, Terminate or a
// changed switch wake it earlier.
constexpr milliseconds kIdleWaitLongest{500};
// While the port cannot be opened, the next attempt follows this much later (or when woken).
constexpr milliseconds kReopenGap{50};
// A port that refused a setting is tried again only this often: it refuses until the setting
// changes, and each attempt opens the device anew.
constexpr milliseconds kRefusedReopenGap{1000};

// The host acknowledgement carries the parameter version "0" alone.
const QByteArray& HostAckFrame() {
    static const QByteArray frame = BuildFrame(Bus::kHostAckCode, QByteArray(1, '0'));
    return frame;
}

uint8_t Code(const QByteArray& frame) {
    return static_cast<uint8_t>(frame.at(1));
}

// The texts the thread and its callers hand each other (device type, port error and notes) are
// copied whole, not shared: the last owner frees a shared text, and that may be inside the Qt
// library, where the race detector cannot see it.
QString DeepCopy(const QString& text) {
    return QString(text.constData(), text.size());
}
} // namespace

TNewDeviceEvent::TNewDeviceEvent(std::unique_ptr<TBaseDeviceCmd> reply)
    : QEvent(static_cast<QEvent::Type>(WM_NewDevice)), FReply(std::move(reply)) {}

TNewDeviceEvent::~TNewDeviceEvent() = default;

TRS485CommThread::TRS485CommThread()
    : FExchange(FRS485Comm, [this](const char* direction, TBusTime time, const QByteArray& bytes) {
          Log(direction, time, bytes);
      }) {
    FExchange.SetEchoMissing([this] { EchoMissing(); });
}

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
    FExchange.SetEchoMode(value.Echo);
}

void TRS485CommThread::SetSettingsError(const QString& text) {
    std::lock_guard guard(FDeviceTypeLock);
    FSettingsError = DeepCopy(text);
}

void TRS485CommThread::StateChanged() {
    FEvents.StateChanged();
}

void TRS485CommThread::PostNewDeviceTo(QObject* target) {
    QPointer<QObject> guarded(target);
    FEvents.SetNewDevice([guarded](std::unique_ptr<TBaseDeviceCmd> reply) {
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
    FLastLinkCheck = TBusTime{};
    FIsNewDeviceLink = false;
    FWantDataReturnType = wdrNone;
    {
        std::lock_guard guard(FRunLock);
        FIsRunning = true;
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
                std::this_thread::sleep_for(kErrorSleep);
            }
        } else {
            FailCommandOnLostPort();
            CheckTimeouts();
            // Until the next attempt, or a placed command's time-out, whichever comes first.
            FRS485Comm.WaitReadable(std::min(FPortRefused ? kRefusedReopenGap : kReopenGap, NextDue(false)),
                                    true);
        }
        UpdateConnected();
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
            // What was found about the converter's echo holds for this port until it is closed.
            FExchange.Reset();
            FEchoActive = FExchange.EchoActive();
            changed = !FEchoNote.isEmpty();
            FEchoNote.clear();
        }
        const QString note = opened ? QString::fromStdString(FRS485Comm.LatencyNote()) : FPortNote;
        changed = changed || error != FPortError || note != FPortNote;
        FPortError = error;
        FPortNote = note;
    } catch (...) {
        std::this_thread::sleep_for(kErrorSleep);
    }
    if (changed)
        StateChanged();
}

void TRS485CommThread::FailCommandOnLostPort() {
    if (FWantDataReturnType == wdrCommand)
        FWantDataReturnType = wdrNone;
    FSlot.FailInFlight();
}

void TRS485CommThread::PollBus() {
    ReceiveAndDispatch();
    if (FDeviceLinked) {
        if (FWantDataReturnType == wdrNone && FSlot.DueForSending(TBusClock::now()))
            SendPendingCommand();
        else if (FIsNewDeviceLink && FDetectDev)
            QueryDeviceModel();
    }
    CheckLink();
    CheckTimeouts();
}

milliseconds TRS485CommThread::NextDue(bool portOpen) {
    const TBusTime now = TBusClock::now();
    milliseconds wait = kIdleWaitLongest;
    const auto until = [&wait, now](TBusTime due) { wait = std::min(wait, TimeLeft(due, now)); };
    // Each rule below is a condition under which a pass acts (the time-outs also on a closed
    // port), so a pass woken by its time does what is due.
    if (FWantDataReturnType != wdrNone)
        until(FReadReturnCmdStart + FCmdExecuteTimeOut);
    if (portOpen && FDetectDev) {
        if (!FTracing && FWantDataReturnType == wdrNone)
            until(FLastLinkCheck + kLinkCheckInterval + 1ms);
        if (FDeviceLinked && FIsNewDeviceLink && FWantDataReturnType == wdrNone)
            wait = 0ms;
    }
    if (FWantDataReturnType != wdrDevType) {
        const bool awaitingReply = FWantDataReturnType == wdrCommand;
        if (const auto due = FSlot.NextDue(now, portOpen && FDeviceLinked, awaitingReply))
            wait = std::min(wait, *due);
    }
    return wait;
}

void TRS485CommThread::ReceiveAndDispatch() {
    FExchange.SetResync(FTracing);
    const QByteArray frame = FExchange.Receive(NextDue(true), true).Frame;
    if (frame.isEmpty())
        return;
    const uint8_t code = Code(frame);
    if (code != Bus::kDeviceAckCode && code != Bus::TraceCode())
        FExchange.Send(HostAckFrame());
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
            FSlot.Answered(frame);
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

void TRS485CommThread::SendPendingCommand() {
    if (FExchange.Ping(kPingAnswerWait) != Bus::kReadyByte) {
        FEchoActive = FExchange.EchoActive();
        FSlot.Busy(TBusClock::now());
        return;
    }
    FEchoActive = FExchange.EchoActive();
    const TCommandSlot::TSending sending = FSlot.TakeForSending();
    FCmdExecuteTimeOut = sending.ReplyWait;
    FExchange.Send(sending.Frame);
    // write() returns once the bytes are queued; a long frame at a low speed may still be on its
    // way when the acknowledgement window would have begun. The device can only acknowledge a
    // frame it has received whole, so the window opens when the frame has left.
    if (!FExchange.AwaitAcknowledgement(kAckWait + FExchange.StillOnTheLine())) {
        FSlot.NotAcknowledged(TBusClock::now());
    } else if (sending.WantReturn) {
        FWantDataReturnType = wdrCommand;
        FWantDataReturnCode = Code(sending.Frame);
        FReadReturnCmdStart = TBusClock::now();
    } else {
        FSlot.Acknowledged();
    }
    FLastLinkCheck = TBusClock::now();
}

void TRS485CommThread::QueryDeviceModel() {
    if (FWantDataReturnType == wdrDevType)
        return;
    // The registry gives the query its code; it is filled before the thread starts.
    TDeviceCmd_37_S query;
    query.DoPacking();
    FExchange.Send(BuildCmdFrame(query));
    if (FExchange.AwaitAcknowledgement(kModelAckWait + FExchange.StillOnTheLine())) {
        FWantDataReturnType = wdrDevType;
        FWantDataReturnCode = query.CmdCode();
        FReadReturnCmdStart = TBusClock::now();
        FCmdExecuteTimeOut = Bus::kDefaultReplyWait;
        FIsNewDeviceLink = false;
    }
    FLastLinkCheck = TBusClock::now();
}

void TRS485CommThread::CheckLink() {
    if (FTracing || FWantDataReturnType != wdrNone || !FDetectDev ||
        TBusClock::now() - FLastLinkCheck <= kLinkCheckInterval)
        return;
    bool found = false;
    for (int i = 0; i < Bus::kLinkCheckPings && !found; ++i) {
        const std::optional<uint8_t> answer = FExchange.Ping(kLinkPingWait);
        found = answer == Bus::kReadyByte || answer == Bus::kPresentByte;
        if (!found) {
            if (!FRS485Comm.Opened())
                break;
            std::this_thread::sleep_for(kLinkRetrySleep);
        }
    }
    FEchoActive = FExchange.EchoActive();
    FIsNewDeviceLink = found && !FDeviceLinked;
    if (FIsNewDeviceLink)
        SetDeviceType(QString());
    if (FDeviceLinked.exchange(found) != found)
        StateChanged();
    FLastLinkCheck = TBusClock::now();
}

void TRS485CommThread::CheckTimeouts() {
    const TBusTime now = TBusClock::now();
    switch (FWantDataReturnType) {
    case wdrCommand:
        if (FSlot.ReplyOverdue(now, FReadReturnCmdStart, FCmdExecuteTimeOut))
            FWantDataReturnType = wdrNone;
        break;
    case wdrDevType:
        if (now - FReadReturnCmdStart >= FCmdExecuteTimeOut) {
            FWantDataReturnType = wdrNone;
            FIsNewDeviceLink = true;
            SetDeviceType(QString());
        }
        break;
    case wdrNone:
        FSlot.CheckPlaced(now);
        break;
    }
}

void TRS485CommThread::DeviceModelReceived(const QByteArray& frame) {
    std::unique_ptr<TBaseDeviceCmd> reply = ParseReturnCmd(frame);
    if (!reply)
        return;
    if (auto* model = dynamic_cast<TDeviceCmd_37_R*>(reply.get()))
        SetDeviceType(model->Modal());
    FEvents.NewDevice(std::move(reply));
}

void TRS485CommThread::TraceReceived(const QByteArray& frame) {
    if (!FTracing)
        return;
    if (std::unique_ptr<TBaseDeviceCmd> reply = ParseReturnCmd(frame))
        FEvents.TraceReport(std::move(reply));
}

void TRS485CommThread::Log(const char* direction, TBusTime time, const QByteArray& bytes) {
    if (FWriteLog && !bytes.isEmpty() && FEvents.LogListened())
        FEvents.LogLine(TrafficLogLine(direction, time, bytes));
}

void TRS485CommThread::EchoMissing() {
    {
        std::lock_guard guard(FDeviceTypeLock);
        FEchoNote = GetMsg(Msg::EchoNotReturned)
                        .arg(QString::fromStdString(FRS485Comm.DevicePath()))
                        .arg(TBusExchange::kEchoMargin.count());
    }
    StateChanged();
}

void TRS485CommThread::ExecuteOnBus(const TBaseDeviceCmd& cmd, TCmdExecuteResult& result) {
    const milliseconds timeOut(cmd.TimeOutLen());
    const std::optional<QByteArray> reply =
        FSlot.Run(BuildCmdFrame(cmd), timeOut, cmd.WantReturnData(), std::max(timeOut, 0ms) + kExecuteGrace,
                  [this] { FRS485Comm.Wake(); });
    if (!reply)
        return;
    result.ExecuteSucc = true;
    if (cmd.WantReturnData())
        result.ReturnCmd = ParseReturnCmd(*reply);
}
