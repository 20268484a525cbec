#pragma once

#include "util/errors.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// A simulated bus device: the device's side of every exchange, without any I/O of its own.
// TSimHost (sim_host.h) runs one on a pseudo-terminal; Receive is fed the bytes the host wrote
// and answers through a TSimLink.
//
// On the wire a device
// - answers a ping 0x0A with the ready byte 0x0B (0x0C while busy);
// - acknowledges every valid frame except the host acknowledgement 0xB1 with the frame
//   02 B0 30 31 30 43 03, then sends the command's data reply or success-code reply (same code)
//   where the command has one, and from then on expects the host's 0xB1;
// - ignores invalid frames and bytes outside frames, and drops a frame whose next byte does not
//   come within 100 ms;
// - doubles every 0x02/0x03 inside the frames it sends, counting the extra bytes in the checksum.
//
// What a device type answers is a list of command sets (sim_device_types.cpp), each a handler
// table over a plain state struct. Thread safety: state, faults and records may be read and
// changed from any thread while the device runs; handlers run under the same lock.

// One frame the device received: complete, valid, as the host sent it.
struct TSimFrame {
    QByteArray Bytes;
    uint8_t Code() const { return Bytes.size() > 1 ? static_cast<uint8_t>(Bytes.at(1)) : 0; }
    // The declared payload (after the two length bytes, before checksum and end byte).
    QByteArray Payload() const { return Bytes.size() >= 6 ? Bytes.mid(4, Bytes.size() - 6) : QByteArray(); }
};

// Switchable faults. Counters count down as they are used; switches stay until reset.
struct TSimFaults {
    bool Busy = false;          // pings answered with the present byte 0x0C, never ready
    bool Silent = false;        // nothing is answered; what arrives is still recorded
    int DropAcks = 0;           // next N frames: recorded, but neither acknowledged nor executed
    int BadChecksumReplies = 0; // next N replies (not acknowledgements) carry a wrong checksum
    int StrayByteReplies = 0;   // next N replies are preceded by one stray byte (kSimStrayByte)
    int ShortReplies = 0;       // next N data replies carry only ShortReplyKeep payload bytes
    int ShortReplyKeep = 1;     // (a well-formed, shorter frame)
    int AckDelayMs = 0;         // pause before each acknowledgement
    int ReplyDelayMs = 0;       // pause between acknowledgement and reply
    int HangUpAfterFrames = -1; // N >= 0: N more frames are handled, the next one closes the line
                                // unanswered, as a pulled converter (host acknowledgements do not count)
    int PaceBaud = 0;           // > 0: the line runs at this speed: bytes leave and (on a pty host)
                                // arrive 10 bit times apart
    int RefuseSuccess = 0;      // next N success-code replies say "refused" (the command is not
                                // carried out)
    int ForgetCode = -1;        // frames of this code are answered as usual, but the state is put
                                // back afterwards: a device that acknowledges a setting and loses it
    int RefuseAcks = 0;         // next N frames: recorded, acknowledged with a refusal (payload "1")
                                // and not carried out
    int DropPings = 0;          // next N pings go unanswered
    // N >= 0: N more frames are handled, the next one is carried out and then the line closes before
    // it is acknowledged, as a converter pulled while the device works: the host never learns
    // that the device took it.
    int HangUpAfterCarryingOut = -1;
    // Processing time by command code: the pause between the acknowledgement and the reply, as a
    // device that takes its time over a card page or a clear (added to ReplyDelayMs).
    std::map<uint8_t, int> ProcessingMs;
};

inline constexpr uint8_t kSimStrayByte = 0xEE;
// The host's model query, sent by its link watch at any time, so never a sequence's own frame.
inline constexpr uint8_t kSimModelQueryCode = 0x37;

// A reply to one command: its code (the command's) and payload.
struct TSimReply {
    uint8_t Code = 0;
    QByteArray Payload;
    bool IsData = true; // false for a success-code reply ("0" plus "1" or "0")

    static TSimReply Data(uint8_t code, QByteArray payload) { return {code, std::move(payload), true}; }
    static TSimReply Success(uint8_t code, bool ok);
};

// Turns a command's payload into its reply, or nothing when the command has no reply.
using TSimHandler = std::function<std::optional<TSimReply>(const QByteArray& payload)>;

// The device's way out to the host; implemented by TSimHost over the pty master.
class TSimLink {
public:
    virtual ~TSimLink() = default;
    // Writes all bytes; paceBaud > 0 spaces them 10 bit times apart.
    virtual void Write(const QByteArray& bytes, int paceBaud) = 0;
    // Waits; false when the line is shutting down (the device then sends nothing more).
    virtual bool Wait(std::chrono::milliseconds ms) = 0;
    // Closes the line as a pulled converter does.
    virtual void HangUp() = 0;
};

class TSimDevice;

// A group of commands and the state behind them, e.g. the Pirn parameters or the floor map.
class TSimCommandSet {
public:
    virtual ~TSimCommandSet() = default;
    // The key of this set's state in the device's JSON.
    virtual QString Name() const = 0;
    // Adds the handlers (AddHandler); they may reach other sets' state through StateRef.
    virtual void Register(TSimDevice& device) = 0;
    virtual QJsonObject SaveState() const = 0;
    // Missing keys keep their values; a bad value throws EVuzuraError naming it.
    virtual void LoadState(const QJsonObject& json) = 0;

    // Frames the device sends on its own (a lift's trace reports), under the device lock: the
    // frame due at now, if any, and when the next one falls due (nullopt: none planned).
    virtual std::optional<TSimReply> TakeOwnFrame(std::chrono::steady_clock::time_point /*now*/) {
        return std::nullopt;
    }
    virtual std::optional<std::chrono::steady_clock::time_point> NextOwnFrameDue() const {
        return std::nullopt;
    }
};

// A command set over one plain state struct S; the device finds it by S (State<S>()).
template <class S>
class TSimStateSet : public TSimCommandSet {
public:
    S& State() { return FState; }
    const S& State() const { return FState; }

protected:
    S FState;
};

class TSimDevice {
public:
    // The command sets of the type (case-insensitive: "pirn" is "Pirn"); throws EVuzuraError
    // for an unknown type.
    explicit TSimDevice(const QString& deviceType);
    ~TSimDevice();
    TSimDevice(const TSimDevice&) = delete;
    TSimDevice& operator=(const TSimDevice&) = delete;

    const QString& DeviceType() const { return FDeviceType; }

    // State, under the lock: a copy, or an edit in place. Throws EVuzuraError when the type has
    // no command set with state S.
    template <class S>
    S State() const {
        std::lock_guard lock(FMutex);
        return StateRef<S>();
    }
    template <class S, class Fn>
    void EditState(Fn&& fn) {
        std::lock_guard lock(FMutex);
        fn(StateRef<S>());
    }

    // {"Type": ..., one object per command set}. LoadState is all or nothing: on a bad value it
    // throws EVuzuraError and the state stays as it was.
    QJsonObject SaveState() const;
    void LoadState(const QJsonObject& json);

    TSimFaults Faults() const;
    void SetFaults(const TSimFaults& faults);
    template <class Fn>
    void EditFaults(Fn&& fn) {
        std::lock_guard lock(FMutex);
        fn(FFaults);
    }

    // Every valid frame received, host acknowledgements included, oldest first.
    QList<TSimFrame> ReceivedFrames() const;
    // Received frames of one code.
    QList<TSimFrame> ReceivedFrames(uint8_t code) const;
    int PingCount() const;
    // A reply was sent and the host has not acknowledged it yet.
    bool AwaitingHostAck() const;
    // Replies the host never acknowledged (another command came first).
    int MissedHostAcks() const;
    // Frames the device acted on (acknowledged and handled), model queries left out, oldest
    // first: what the device now holds is the outcome of exactly these.
    QList<TSimFrame> ExecutedFrames() const;
    void ClearRecords();

    // Switches faults on later, in the middle of a sequence rather than during the link watch:
    // after `after` more frames other than the model query and host acknowledgements have come,
    // the next such frame finds `faults` switched on (the line's pace is kept).
    void ArmFaults(const TSimFaults& faults, int after);
    // Faults armed and not yet switched on.
    bool FaultsArmed() const;

    // --- For command sets (Register) and handlers only.
    void AddHandler(uint8_t code, TSimHandler handler);
    // Unlocked access; handlers run under the lock already.
    template <class S>
    S& StateRef() const {
        for (const auto& set : FSets)
            if (auto* typed = dynamic_cast<TSimStateSet<S>*>(set.get()))
                return typed->State();
        throw EVuzuraError(QStringLiteral("The simulated %1 has no such state").arg(FDeviceType));
    }

    // --- For the line's owner, on the device's thread.
    // Takes the bytes the host wrote and answers through link.
    void Receive(const QByteArray& bytes, TSimLink& link);
    // Sends the frames the command sets send on their own that are due, but only while the line
    // has been quiet for a while, so they never fall into an exchange; returns how long until the
    // next may be due (nullopt: none planned). The line's owner calls it whenever it wakes.
    std::optional<std::chrono::milliseconds> SendOwnFrames(TSimLink& link);
    // The device closed the line (HangUpAfterFrames); it takes no bytes until ResetLine.
    bool HungUp() const;
    // A fresh line: partial frame dropped, hang-up and pending host acknowledgement cleared.
    void ResetLine();

private:
    struct TAnswer;
    void HandlePing(TSimLink& link);
    void HandleFrame(const QByteArray& frame, TSimLink& link);
    // Under the lock: records the frame, counts the faults down and carries it out; nullopt
    // when nothing is sent back.
    std::optional<TAnswer> DecideAnswer(const TSimFrame& received);
    void SwitchOnArmedFaults(uint8_t code);
    // Runs the frame's handler; the reply, if any.
    std::optional<TSimReply> CarryOut(const TSimFrame& received);
    void SpoilReply(TAnswer& answer);
    // Outside the lock: acknowledgement, reply or hang-up, with their pauses.
    void SendAnswer(const TAnswer& answer, TSimLink& link);
    // Unlocked: every command set's state, in order, and putting it back.
    std::vector<QJsonObject> SetStates() const;
    void RestoreSetStates(const std::vector<QJsonObject>& states);

    QString FDeviceType;
    std::vector<std::unique_ptr<TSimCommandSet>> FSets;
    std::map<uint8_t, TSimHandler> FHandlers;

    mutable std::mutex FMutex; // guards everything below and the sets' state
    TSimFaults FFaults;
    QList<TSimFrame> FReceived;
    int FPingCount = 0;
    bool FAwaitingHostAck = false;
    int FMissedHostAcks = 0;
    bool FHungUp = false;
    QList<TSimFrame> FExecuted;
    std::optional<TSimFaults> FArmed;
    int FArmAfter = 0;

    // Receiver, touched by the device's thread only.
    QByteArray FFrame;
    int FFrameLen = -1;
    std::chrono::steady_clock::time_point FLastByte;
};
