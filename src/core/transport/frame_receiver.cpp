/*
 * Runs the receiver's per-byte state machine. Feed first ends a unit left open by a gap, then
 * Begin starts one from Idle. Stray runs grow until size, time or a resync start byte, and
 * FeedFrame tries extraction at each end byte. End classifies the bytes and returns to Idle.
 */
#include "frame_receiver.h"

#include "frame_codec.h"
#include "protocol/protocol_consts.h"

namespace {
bool Later(TBusTime since, TBusTime time, milliseconds limit) {
    // Strictly later, so a gap exactly at the limit keeps the unit open.
    return time - since > limit;
}
} // namespace

void TFrameReceiver::Begin(uint8_t byte, TBusTime time) {
    FBytes = QByteArray(1, static_cast<char>(byte));
    FFirst = time;
    // Any byte other than the start byte begins a stray run.
    FState = byte == Bus::kFrameStart ? TState::InFrame : TState::InStray;
}

TFrameReceiver::TUnit TFrameReceiver::End() {
    TUnit unit;
    unit.Bytes = FBytes;
    // A frame cut short still counts when its length and checksum hold: the end byte is only
    // looked at to try the undoubling, never required.
    if (FState == TState::InFrame)
        unit.Kind = CheckFrame(FBytes) ? TKind::Frame : TKind::BadFrame;
    // A stray unit keeps the default kind Stray.
    Reset();
    return unit;
}

void TFrameReceiver::Reset() {
    FState = TState::Idle;
    FBytes.clear();
}

std::optional<TFrameReceiver::TUnit> TFrameReceiver::Pause() {
    if (!Collecting())
        return std::nullopt;
    return End();
}

std::optional<TFrameReceiver::TUnit> TFrameReceiver::Feed(uint8_t byte, TBusTime time) {
    std::optional<TUnit> ended;
    if (Collecting() && Later(FLast, time, kInterByteLimit))
        ended = End();
    // Updated before the switch, so the next gap counts from this byte whether it began, extended
    // or ended a unit.
    FLast = time;
    switch (FState) {
    case TState::Idle:
        // A unit's first byte never ends it, so at most one unit ends here.
        Begin(byte, time);
        return ended;
    case TState::InStray:
        // The start byte closes the stray run and begins a frame, both in one call.
        if (FResync && byte == Bus::kFrameStart) {
            ended = End();
            Begin(byte, time);
            return ended;
        }
        FBytes.append(static_cast<char>(byte));
        if (FBytes.size() > Bus::kMaxFrameLen || Later(FFirst, time, kUnitTimeLimit))
            return End();
        return std::nullopt;
    case TState::InFrame:
        return FeedFrame(byte, time);
    }
    return std::nullopt;
}

std::optional<TFrameReceiver::TUnit> TFrameReceiver::FeedFrame(uint8_t byte, TBusTime time) {
    FBytes.append(static_cast<char>(byte));
    if (FBytes.size() > Bus::kMaxFrameLen)
        return End();
    // An end byte that yields no frame may be doubled or part of the payload, so collecting goes
    // on.
    if (byte == Bus::kFrameEnd) {
        QByteArray frame = ExtractFrame(FBytes);
        if (!frame.isEmpty()) {
            // Reset, not End: the unit carries the extracted undoubled frame rather than the bytes
            // collected.
            Reset();
            return TUnit{TKind::Frame, std::move(frame)};
        }
    }
    if (IsBadFrame(FBytes) || Later(FFirst, time, kUnitTimeLimit))
        return End();
    return std::nullopt;
}
