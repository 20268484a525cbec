#include "frame_receiver.h"

#include "frame_codec.h"
#include "protocol/protocol_consts.h"
#include "util/ticks.h"

namespace {
bool Later(uint32_t since, uint32_t tick, std::chrono::milliseconds limit) {
    return ElapsedTicks(since, tick) > static_cast<uint32_t>(limit.count());
}
} // namespace

void TFrameReceiver::Begin(uint8_t byte, uint32_t tick) {
    FBytes = QByteArray(1, static_cast<char>(byte));
    FFirstTick = tick;
    FState = byte == Bus::kFrameStart ? TState::InFrame : TState::InStray;
}

TFrameReceiver::TUnit TFrameReceiver::End() {
    TUnit unit;
    unit.Bytes = FBytes;
    // A frame cut short still counts when its length and checksum hold: the end byte is only
    // looked at to try the undoubling, never required.
    if (FState == TState::InFrame)
        unit.Kind = CheckFrame(FBytes) ? TKind::Frame : TKind::BadFrame;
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

std::optional<TFrameReceiver::TUnit> TFrameReceiver::Feed(uint8_t byte, uint32_t tick) {
    std::optional<TUnit> ended;
    if (Collecting() && Later(FLastTick, tick, kInterByteLimit))
        ended = End();
    FLastTick = tick;
    switch (FState) {
    case TState::Idle:
        // A unit's first byte never ends it, so at most one unit ends here.
        Begin(byte, tick);
        return ended;
    case TState::InStray:
        if (FResync && byte == Bus::kFrameStart) {
            ended = End();
            Begin(byte, tick);
            return ended;
        }
        FBytes.append(static_cast<char>(byte));
        if (FBytes.size() > Bus::kMaxFrameLen || Later(FFirstTick, tick, kUnitTimeLimit))
            return End();
        return std::nullopt;
    case TState::InFrame:
        return FeedFrame(byte, tick);
    }
    return std::nullopt;
}

std::optional<TFrameReceiver::TUnit> TFrameReceiver::FeedFrame(uint8_t byte, uint32_t tick) {
    FBytes.append(static_cast<char>(byte));
    if (FBytes.size() > Bus::kMaxFrameLen)
        return End();
    if (byte == Bus::kFrameEnd) {
        QByteArray frame = ExtractFrame(FBytes);
        if (!frame.isEmpty()) {
            Reset();
            return TUnit{TKind::Frame, std::move(frame)};
        }
    }
    if (IsBadFrame(FBytes) || Later(FFirstTick, tick, kUnitTimeLimit))
        return End();
    return std::nullopt;
}
