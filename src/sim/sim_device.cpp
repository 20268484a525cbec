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
    frame[pos] = static_cast<char>(c == 0xFF ? 0x30 : c + 1);
    return frame;
}
} // namespace

TSimReply TSimReply::Success(uint8_t code, bool ok) {
    return {code, SimSuccessPayload(ok), false};
}

TSimDevice::TSimDevice(const QString& deviceType) {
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
    if (!type.isUndefined() && SimCanonicalType(type.toString()) != FDeviceType)
        throw EVuzuraError(QStringLiteral("The state is for a device of type \"%1\", not \"%2\"")
                               .arg(type.toString(), FDeviceType));
    std::vector<QJsonObject> before;
    for (const auto& set : FSets)
        before.push_back(set->SaveState());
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
                throw EVuzuraError(QStringLiteral("%1: %2").arg(set->Name(), e.Message()));
            }
        }
    } catch (...) {
        for (size_t i = 0; i < FSets.size(); ++i)
            FSets[i]->LoadState(before[i]);
        throw;
    }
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
    FArmAfter = qMax(0, after);
}

bool TSimDevice::FaultsArmed() const {
    std::lock_guard lock(FMutex);
    return FArmed.has_value();
}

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
        if (HungUp())
            return;
        const uint8_t b = static_cast<uint8_t>(c);
        const auto now = std::chrono::steady_clock::now();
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
        if (FFrame.size() == 4) {
            // The host doubles nothing, so the declared length tells where the frame ends.
            FFrameLen = SimDeclaredLength(FFrame);
            if (FFrameLen < 0 || FFrameLen > Sim::kMaxPayloadLen) {
                FFrame.clear();
                FFrameLen = -1;
            }
            continue;
        }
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
        const bool quiet = FFrame.isEmpty() && !FAwaitingHostAck && now >= quietFrom;
        for (const auto& set : FSets) {
            if (quiet && !FHungUp && !FFaults.Silent)
                while (std::optional<TSimReply> frame = set->TakeOwnFrame(now))
                    out.append(SimEncodeFrame(frame->Code, frame->Payload));
            std::optional<std::chrono::steady_clock::time_point> due = set->NextOwnFrameDue();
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
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - std::chrono::steady_clock::now());
    return std::max(wait, std::chrono::milliseconds(1));
}

void TSimDevice::HandlePing(TSimLink& link) {
    char answer = 0;
    int pace = 0;
    {
        std::lock_guard lock(FMutex);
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

void TSimDevice::HandleFrame(const QByteArray& frame, TSimLink& link) {
    if (!SimCheckFrame(frame))
        return;

    // Every decision about this frame is taken at once under the lock, so a fault switched
    // while the answer is being written affects the next frame, not this one.
    std::optional<TSimReply> reply;
    bool hangUp = false;
    bool stray = false;
    bool badChecksum = false;
    bool refuse = false;
    bool hangUpAfterwards = false;
    std::chrono::milliseconds ackDelay{0};
    std::chrono::milliseconds replyDelay{0};
    int pace = 0;
    {
        std::lock_guard lock(FMutex);
        const TSimFrame received{frame};
        FReceived.append(received);
        if (received.Code() == Sim::kHostAckCode) {
            FAwaitingHostAck = false;
            return;
        }
        if (FAwaitingHostAck) {
            ++FMissedHostAcks;
            FAwaitingHostAck = false;
        }
        if (FArmed && received.Code() != kSimModelQueryCode) {
            if (FArmAfter == 0) {
                const int pace = FFaults.PaceBaud;
                FFaults = *FArmed;
                FFaults.PaceBaud = pace;
                FArmed.reset();
            } else {
                --FArmAfter;
            }
        }
        if (FFaults.HangUpAfterFrames == 0) {
            FFaults.HangUpAfterFrames = -1;
            FHungUp = true;
            hangUp = true;
        } else {
            if (FFaults.HangUpAfterFrames > 0)
                --FFaults.HangUpAfterFrames;
            if (FFaults.HangUpAfterCarryingOut == 0) {
                FFaults.HangUpAfterCarryingOut = -1;
                hangUpAfterwards = true;
            } else if (FFaults.HangUpAfterCarryingOut > 0) {
                --FFaults.HangUpAfterCarryingOut;
            }
            if (FFaults.Silent)
                return;
            if (FFaults.DropAcks > 0) {
                --FFaults.DropAcks;
                return;
            }
            if (FFaults.RefuseAcks > 0) {
                --FFaults.RefuseAcks;
                refuse = true;
            }
            // A refused frame is not handed to its handler: no reply, nothing carried out.
            const auto handler = refuse ? FHandlers.end() : FHandlers.find(received.Code());
            // A refused command, or one of a code the device forgets, leaves the device as it was:
            // its state is put back after the handler ran.
            const bool forget = FFaults.ForgetCode == received.Code();
            std::vector<QJsonObject> before;
            if (handler != FHandlers.end() && (FFaults.RefuseSuccess > 0 || forget))
                for (const auto& set : FSets)
                    before.push_back(set->SaveState());
            if (handler != FHandlers.end())
                reply = handler->second(received.Payload());
            if (reply && !reply->IsData && FFaults.RefuseSuccess > 0) {
                --FFaults.RefuseSuccess;
                for (size_t i = 0; i < FSets.size(); ++i)
                    FSets[i]->LoadState(before[i]);
                reply = TSimReply::Success(received.Code(), false);
            } else if (handler != FHandlers.end() && received.Code() != kSimModelQueryCode) {
                if (forget)
                    for (size_t i = 0; i < FSets.size(); ++i)
                        FSets[i]->LoadState(before[i]);
                else
                    FExecuted.append(received);
            }
            if (reply) {
                if (FFaults.StrayByteReplies > 0) {
                    --FFaults.StrayByteReplies;
                    stray = true;
                }
                if (FFaults.BadChecksumReplies > 0) {
                    --FFaults.BadChecksumReplies;
                    badChecksum = true;
                }
                if (reply->IsData && FFaults.ShortReplies > 0) {
                    --FFaults.ShortReplies;
                    reply->Payload.truncate(qMax(0, FFaults.ShortReplyKeep));
                }
            }
            if (hangUpAfterwards) {
                FHungUp = true;
                hangUp = true;
            }
            ackDelay = std::chrono::milliseconds(qMax(0, FFaults.AckDelayMs));
            const auto processing = FFaults.ProcessingMs.find(received.Code());
            replyDelay = std::chrono::milliseconds(
                qMax(0, FFaults.ReplyDelayMs) +
                (processing == FFaults.ProcessingMs.end() ? 0 : qMax(0, processing->second)));
            pace = FFaults.PaceBaud;
        }
    }
    if (hangUp) {
        link.HangUp();
        return;
    }
    if (ackDelay.count() > 0 && !link.Wait(ackDelay))
        return;
    link.Write(refuse ? SimRefusingAckFrame() : SimAckFrame(), pace);
    if (!reply)
        return;
    if (replyDelay.count() > 0 && !link.Wait(replyDelay))
        return;
    QByteArray out = SimEncodeFrame(reply->Code, reply->Payload);
    if (badChecksum)
        out = WithBadChecksum(out);
    if (stray)
        out.prepend(static_cast<char>(kSimStrayByte));
    link.Write(out, pace);
    std::lock_guard lock(FMutex);
    FAwaitingHostAck = true;
}
