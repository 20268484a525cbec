/*
 * Simulates one device on a serial line. Receive cuts the host's bytes into frames and answers
 * pings between them. HandleFrame decides under FMutex what to answer and then writes that answer
 * outside the lock. The command sets made for the device type register their handlers in the
 * constructor and hold the device's data, which LoadState and CarryOut snapshot and restore
 * through the sets' JSON. TSimFaults counters, consumed frame by frame, drop, refuse, delay, spoil
 * or cut answers or hang up, and ArmFaults switches a fault set on after a number of frames.
 */
#include "sim_device.h"

#include "sim_device_types.h"
#include "sim_frames.h"

#include <QJsonValue>

namespace {
// A frame whose next byte does not come within this time is given up, so that the receiver
// finds the next start byte again.
constexpr std::chrono::milliseconds kInterByteTimeout{100};

QByteArray WithBadChecksum(QByteArray frame) {
    // The checksum sits before the end byte; it is never 0x02/0x03, so it is not doubled.
    const qsizetype pos = frame.size() - 2;
    const uint8_t c = static_cast<uint8_t>(frame.at(pos));
    // Adding one is enough to make the checksum fail, and 0xFF becomes 0x30 rather than wrapping.
    // Example: 0x41 becomes 0x42.
    frame[pos] = static_cast<char>(c == 0xFF ? 0x30 : c + 1);
    return frame;
}

// A countdown of "N more frames, then": true when it has run out (it then stops counting),
// otherwise one less.
bool RunsOut(int& framesLeft) {
    // -1 means off. Example: a value of 2 gives false (leaving 1), false (leaving 0), then true on
    // the third call, after which the value stays -1.
    if (framesLeft == 0) {
        framesLeft = -1;
        return true;
    }
    if (framesLeft > 0)
        --framesLeft;
    return false;
}

// A counter of "the next N": true while it lasts, using one.
bool UseOne(int& next) {
    // Example: 2 gives true, true, then false on every later call.
    if (next <= 0)
        return false;
    --next;
    return true;
}
} // namespace

TSimReply TSimReply::Success(uint8_t code, bool ok) {
    return {code, SimSuccessPayload(ok), false};
}

TSimDevice::TSimDevice(const QString& deviceType) {
    // An unknown type canonicalises to empty text and is rejected. Sets register in order, so a
    // later handler for the same code replaces an earlier one.
    FDeviceType = SimCanonicalType(deviceType);
    if (FDeviceType.isEmpty())
        throw EVuzuraError(QStringLiteral("Unknown device type \"%1\" (known: %2)")
                               .arg(deviceType, SimDeviceTypes().join(QStringLiteral(", "))));
    FSets = CreateSimCommandSets(FDeviceType);
    for (auto& set : FSets)
        set->Register(*this);
}

TSimDevice::~TSimDevice() = default;

void TSimDevice::AddHandler(uint8_t code, TSimHandler handler) {
    FHandlers[code] = std::move(handler);
}

QJsonObject TSimDevice::SaveState() const {
    std::lock_guard lock(FMutex);
    QJsonObject json;
    json.insert(QStringLiteral("Type"), FDeviceType);
    for (const auto& set : FSets)
        json.insert(set->Name(), set->SaveState());
    return json;
}

void TSimDevice::LoadState(const QJsonObject& json) {
    std::lock_guard lock(FMutex);
    const QJsonValue type = json.value(QStringLiteral("Type"));
    // A state without a Type key is accepted. A state with another type is refused before anything
    // changes.
    if (!type.isUndefined() && SimCanonicalType(type.toString()) != FDeviceType)
        throw EVuzuraError(QStringLiteral("The state is for a device of type \"%1\", not \"%2\"")
                               .arg(type.toString(), FDeviceType));
    // All sets are snapshotted first, so a failure in any set rolls back the sets already loaded.
    // Sets missing from the JSON keep their state.
    const std::vector<QJsonObject> before = SetStates();
    try {
        for (const auto& set : FSets) {
            const QJsonValue value = json.value(set->Name());
            if (value.isUndefined())
                continue;
            if (!value.isObject())
                throw EVuzuraError(QStringLiteral("\"%1\" must be an object").arg(set->Name()));
            try {
                set->LoadState(value.toObject());
            } catch (const EVuzuraError& e) {
                // The set's name is prefixed to the message, so it names the part of the state
                // that failed.
                throw EVuzuraError(QStringLiteral("%1: %2").arg(set->Name(), e.Message()));
            }
        }
    } catch (...) {
        RestoreSetStates(before);
        throw;
    }
}

std::vector<QJsonObject> TSimDevice::SetStates() const {
    std::vector<QJsonObject> states;
    for (const auto& set : FSets)
        states.push_back(set->SaveState());
    return states;
}

void TSimDevice::RestoreSetStates(const std::vector<QJsonObject>& states) {
    // Relies on states having one entry per set in FSets order, as SetStates produces.
    for (size_t i = 0; i < FSets.size(); ++i)
        FSets[i]->LoadState(states[i]);
}

TSimFaults TSimDevice::Faults() const {
    std::lock_guard lock(FMutex);
    return FFaults;
}

void TSimDevice::SetFaults(const TSimFaults& faults) {
    std::lock_guard lock(FMutex);
    FFaults = faults;
}

QList<TSimFrame> TSimDevice::ReceivedFrames() const {
    std::lock_guard lock(FMutex);
    return FReceived;
}

QList<TSimFrame> TSimDevice::ReceivedFrames(uint8_t code) const {
    std::lock_guard lock(FMutex);
    QList<TSimFrame> out;
    for (const auto& f : FReceived)
        if (f.Code() == code)
            out.append(f);
    return out;
}

int TSimDevice::PingCount() const {
    std::lock_guard lock(FMutex);
    return FPingCount;
}

bool TSimDevice::AwaitingHostAck() const {
    std::lock_guard lock(FMutex);
    return FAwaitingHostAck;
}

int TSimDevice::MissedHostAcks() const {
    std::lock_guard lock(FMutex);
    return FMissedHostAcks;
}

QList<TSimFrame> TSimDevice::ExecutedFrames() const {
    std::lock_guard lock(FMutex);
    return FExecuted;
}

void TSimDevice::ArmFaults(const TSimFaults& faults, int after) {
    std::lock_guard lock(FMutex);
    FArmed = faults;
    // A negative count is taken as 0, so the next counted frame switches the faults on.
    FArmAfter = qMax(0, after);
}

bool TSimDevice::FaultsArmed() const {
    std::lock_guard lock(FMutex);
    return FArmed.has_value();
}

// Faults, armed faults and a hang-up stay as they are.
void TSimDevice::ClearRecords() {
    std::lock_guard lock(FMutex);
    FReceived.clear();
    FExecuted.clear();
    FPingCount = 0;
    FMissedHostAcks = 0;
}

bool TSimDevice::HungUp() const {
    std::lock_guard lock(FMutex);
    return FHungUp;
}

void TSimDevice::ResetLine() {
    std::lock_guard lock(FMutex);
    FHungUp = false;
    FAwaitingHostAck = false;
    FFrame.clear();
    FFrameLen = -1;
}

void TSimDevice::Receive(const QByteArray& bytes, TSimLink& link) {
    for (char c : bytes) {
        // Checked per byte, so the rest of a chunk after a hang-up is ignored.
        if (HungUp())
            return;
        const uint8_t b = static_cast<uint8_t>(c);
        const auto now = std::chrono::steady_clock::now();
        // A gap over 100 ms ends a partial frame; this byte then starts afresh and must itself be
        // a start byte.
        if (!FFrame.isEmpty() && now - FLastByte > kInterByteTimeout) {
            FFrame.clear();
            FFrameLen = -1;
        }
        FLastByte = now;
        if (FFrame.isEmpty()) {
            // Between frames only a ping or a start byte means anything.
            if (b == Sim::kPingByte)
                HandlePing(link);
            if (b != Sim::kFrameStart)
                continue;
        }
        FFrame.append(c);
        // A negative or oversized declared length discards the frame, and the receiver waits for
        // the next start byte.
        if (FFrame.size() == 4) {
            // The host doubles nothing, so the declared length tells where the frame ends.
            FFrameLen = SimDeclaredLength(FFrame);
            if (FFrameLen < 0 || FFrameLen > Sim::kMaxPayloadLen) {
                FFrame.clear();
                FFrameLen = -1;
            }
            continue;
        }
        // Example: a declared length of 5 completes the frame at 5 + Sim::kFrameOverhead bytes.
        // The buffer is cleared before HandleFrame, so the next byte starts a new frame.
        if (FFrameLen >= 0 && FFrame.size() == FFrameLen + Sim::kFrameOverhead) {
            const QByteArray frame = FFrame;
            FFrame.clear();
            FFrameLen = -1;
            HandleFrame(frame, link);
        }
    }
}

std::optional<std::chrono::milliseconds> TSimDevice::SendOwnFrames(TSimLink& link) {
    // A host that has just pinged or sent a frame expects its answer first.
    constexpr std::chrono::milliseconds kQuietBeforeOwnFrame{30};
    QList<QByteArray> out;
    int pace = 0;
    std::optional<std::chrono::steady_clock::time_point> next;
    {
        std::lock_guard lock(FMutex);
        const auto now = std::chrono::steady_clock::now();
        const auto quietFrom = FLastByte + kQuietBeforeOwnFrame;
        // Own frames go out only when no frame is half-received, no reply awaits the host's
        // acknowledgement and 30 ms have passed since the last byte.
        const bool quiet = FFrame.isEmpty() && !FAwaitingHostAck && now >= quietFrom;
        for (const auto& set : FSets) {
            if (quiet && !FHungUp && !FFaults.Silent)
                while (std::optional<TSimReply> frame = set->TakeOwnFrame(now))
                    out.append(SimEncodeFrame(frame->Code, frame->Payload));
            std::optional<std::chrono::steady_clock::time_point> due = set->NextOwnFrameDue();
            // On a busy line a due time is pushed to the end of the quiet gap. Example: a frame
            // due 5 ms after the last byte waits until 30 ms after it.
            if (due && !quiet)
                due = std::max(*due, quietFrom);
            if (due && (!next || *due < *next))
                next = due;
        }
        pace = FFaults.PaceBaud;
    }
    for (const QByteArray& frame : out)
        link.Write(frame, pace);
    if (!next)
        return std::nullopt;
    // Rounded up and at least 1 ms, so a due time already past gives a short wait rather than
    // zero.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - std::chrono::steady_clock::now());
    return std::max(wait, std::chrono::milliseconds(1));
}

void TSimDevice::HandlePing(TSimLink& link) {
    char answer = 0;
    int pace = 0;
    {
        std::lock_guard lock(FMutex);
        // Every ping counts, including those that Silent or DropPings leave unanswered.
        ++FPingCount;
        if (FFaults.Silent)
            return;
        if (FFaults.DropPings > 0) {
            --FFaults.DropPings;
            return;
        }
        answer = static_cast<char>(FFaults.Busy ? Sim::kPresentByte : Sim::kReadyByte);
        pace = FFaults.PaceBaud;
    }
    link.Write(QByteArray(1, answer), pace);
}

// What the device does about one frame, decided at once under the lock, so a fault switched
// while the answer is being written affects the next frame, not this one.
struct TSimDevice::TAnswer {
    std::optional<TSimReply> Reply;
    bool HangUp = false;      // close the line instead of acknowledging (or after carrying out)
    bool Refuse = false;      // acknowledge with a refusal
    bool Stray = false;       // a stray byte before the reply
    bool BadChecksum = false; // the reply's checksum spoilt
    std::chrono::milliseconds AckDelay{0};
    std::chrono::milliseconds ReplyDelay{0};
    int Pace = 0;
};

void TSimDevice::HandleFrame(const QByteArray& frame, TSimLink& link) {
    // A frame that SimCheckFrame rejects gets no answer and is not recorded.
    if (!SimCheckFrame(frame))
        return;
    std::optional<TAnswer> answer;
    {
        std::lock_guard lock(FMutex);
        answer = DecideAnswer(TSimFrame{frame});
    }
    if (answer)
        SendAnswer(*answer, link);
}

std::optional<TSimDevice::TAnswer> TSimDevice::DecideAnswer(const TSimFrame& received) {
    FReceived.append(received);
    if (received.Code() == Sim::kHostAckCode) {
        FAwaitingHostAck = false;
        return std::nullopt;
    }
    // Any frame other than the host's acknowledgement, arriving while a reply is still
    // unacknowledged, counts one missed acknowledgement.
    if (FAwaitingHostAck) {
        ++FMissedHostAcks;
        FAwaitingHostAck = false;
    }
    // Armed faults already apply to the frame that switches them on.
    SwitchOnArmedFaults(received.Code());
    TAnswer answer;
    if (RunsOut(FFaults.HangUpAfterFrames)) {
        FHungUp = true;
        answer.HangUp = true;
        return answer;
    }
    // Counted before the Silent and DropAcks checks, so a dropped frame still uses up this
    // countdown.
    const bool hangUpAfterwards = RunsOut(FFaults.HangUpAfterCarryingOut);
    if (FFaults.Silent || UseOne(FFaults.DropAcks))
        return std::nullopt;
    answer.Refuse = UseOne(FFaults.RefuseAcks);
    // A refused frame is not handed to its handler: no reply, nothing carried out.
    if (!answer.Refuse)
        answer.Reply = CarryOut(received);
    if (answer.Reply)
        SpoilReply(answer);
    if (hangUpAfterwards) {
        FHungUp = true;
        answer.HangUp = true;
    }
    // Negative delays count as zero. Example: ReplyDelayMs 50 plus ProcessingMs 200 for this code
    // give 250 ms after the acknowledgement.
    answer.AckDelay = std::chrono::milliseconds(qMax(0, FFaults.AckDelayMs));
    const auto processing = FFaults.ProcessingMs.find(received.Code());
    answer.ReplyDelay = std::chrono::milliseconds(
        qMax(0, FFaults.ReplyDelayMs) +
        (processing == FFaults.ProcessingMs.end() ? 0 : qMax(0, processing->second)));
    answer.Pace = FFaults.PaceBaud;
    return answer;
}

void TSimDevice::SwitchOnArmedFaults(uint8_t code) {
    // Model queries neither count toward FArmAfter nor switch faults on. Example: with FArmAfter
    // 2, the third other frame switches them on.
    if (!FArmed || code == kSimModelQueryCode)
        return;
    if (FArmAfter > 0) {
        --FArmAfter;
        return;
    }
    const int pace = FFaults.PaceBaud;
    // The armed set replaces every fault except PaceBaud, and arming is then spent.
    FFaults = *FArmed;
    FFaults.PaceBaud = pace;
    FArmed.reset();
}

std::optional<TSimReply> TSimDevice::CarryOut(const TSimFrame& received) {
    const auto handler = FHandlers.find(received.Code());
    // A code without a handler is acknowledged with no reply and is not recorded as executed.
    if (handler == FHandlers.end())
        return std::nullopt;
    // A refused command, or one of a code the device forgets, leaves the device as it was:
    // its state is put back after the handler ran.
    const bool forget = FFaults.ForgetCode == received.Code();
    std::vector<QJsonObject> before;
    // Snapshots only when one may be restored, since SetStates saves every set.
    if (FFaults.RefuseSuccess > 0 || forget)
        before = SetStates();
    std::optional<TSimReply> reply = handler->second(received.Payload());
    // RefuseSuccess is used up only by success replies. The change is undone and a failure is sent
    // instead.
    if (reply && !reply->IsData && UseOne(FFaults.RefuseSuccess)) {
        RestoreSetStates(before);
        return TSimReply::Success(received.Code(), false);
    }
    // Model queries are neither recorded as executed nor undone by ForgetCode.
    if (received.Code() == kSimModelQueryCode)
        return reply;
    if (forget)
        RestoreSetStates(before);
    else
        FExecuted.append(received);
    return reply;
}

void TSimDevice::SpoilReply(TAnswer& answer) {
    // Each counter is consumed independently, so one reply can get both a stray byte and a bad
    // checksum. Only data replies are cut to ShortReplyKeep bytes.
    answer.Stray = UseOne(FFaults.StrayByteReplies);
    answer.BadChecksum = UseOne(FFaults.BadChecksumReplies);
    if (answer.Reply->IsData && UseOne(FFaults.ShortReplies))
        answer.Reply->Payload.truncate(qMax(0, FFaults.ShortReplyKeep));
}

void TSimDevice::SendAnswer(const TAnswer& answer, TSimLink& link) {
    if (answer.HangUp) {
        link.HangUp();
        return;
    }
    // A Wait returning false ends the answer, with neither acknowledgement nor reply.
    if (answer.AckDelay.count() > 0 && !link.Wait(answer.AckDelay))
        return;
    link.Write(answer.Refuse ? SimRefusingAckFrame() : SimAckFrame(), answer.Pace);
    if (!answer.Reply)
        return;
    if (answer.ReplyDelay.count() > 0 && !link.Wait(answer.ReplyDelay))
        return;
    QByteArray out = SimEncodeFrame(answer.Reply->Code, answer.Reply->Payload);
    // The stray byte is added after the checksum is spoilt, so it cannot shift the checksum's
    // position.
    if (answer.BadChecksum)
        out = WithBadChecksum(out);
    if (answer.Stray)
        out.prepend(static_cast<char>(kSimStrayByte));
    link.Write(out, answer.Pace);
    std::lock_guard lock(FMutex);
    // Set once the reply has been written. The host's next frame then either acknowledges it or
    // counts as a missed acknowledgement.
    FAwaitingHostAck = true;
}
