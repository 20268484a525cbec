#include "command_slot.h"

#include "protocol/protocol_consts.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace {
// After a failed try the next one follows this much later.
constexpr milliseconds kRetryGap{100};
// A device that answers the ping "busy" is tried again sooner: its last try is dated back by this.
constexpr milliseconds kBusyPostpone{20};

// A byte string handed across the slot's lock is copied whole, not shared: the other thread may
// release its copy while this one still reads, and the reference count of a shared one is partly
// counted inside the Qt library, where the race detector cannot see it.
QByteArray DeepCopy(const QByteArray& bytes) {
    return QByteArray(bytes.constData(), bytes.size());
}
} // namespace

std::optional<QByteArray> TCommandSlot::Run(const QByteArray& frame, milliseconds timeOut, bool wantReturn,
                                            milliseconds limit, const std::function<void()>& wake) {
    std::unique_lock lock(FLock);
    FState = TState::Placed;
    FFrame = DeepCopy(frame);
    FReply.clear();
    FTimeOut = timeOut;
    FTryCount = 0;
    FWantReturn = wantReturn;
    FPlaced = TBusClock::now();
    FLastTry.reset();
    if (wake)
        wake();
    FVerdictWritten.wait_for(lock, limit,
                             [this] { return FState == TState::Returned || FState == TState::TimedOut; });
    std::optional<QByteArray> reply;
    if (FState == TState::Returned)
        reply = DeepCopy(FReply);
    FState = TState::None;
    return reply;
}

void TCommandSlot::WriteVerdict(TState state, const QByteArray& reply) {
    FState = state;
    FReply = DeepCopy(reply);
    FVerdictWritten.notify_all();
}

bool TCommandSlot::TriesUsed() const {
    return FTryCount >= Bus::kCommandTries;
}

bool TCommandSlot::DueForSending(TBusTime now) const {
    std::lock_guard guard(FLock);
    return FState == TState::Placed && !TriesUsed() && (!FLastTry || now - *FLastTry >= kRetryGap);
}

TCommandSlot::TSending TCommandSlot::TakeForSending() {
    std::lock_guard guard(FLock);
    FState = TState::Sending;
    FTryCount += 1;
    return {DeepCopy(FFrame), FTimeOut > 0ms ? FTimeOut : Bus::kDefaultReplyWait, FWantReturn};
}

void TCommandSlot::Busy(TBusTime now) {
    std::lock_guard guard(FLock);
    FLastTry = now - kBusyPostpone;
}

void TCommandSlot::NotAcknowledged(TBusTime now) {
    std::lock_guard guard(FLock);
    if (FState == TState::Sending) {
        FState = TState::Placed;
        FLastTry = now;
    }
}

void TCommandSlot::Acknowledged() {
    std::lock_guard guard(FLock);
    if (FState == TState::Sending)
        WriteVerdict(TState::Returned, QByteArray());
}

void TCommandSlot::Answered(const QByteArray& reply) {
    std::lock_guard guard(FLock);
    WriteVerdict(TState::Returned, reply);
}

void TCommandSlot::FailInFlight() {
    std::lock_guard guard(FLock);
    if (FState == TState::Placed || FState == TState::Sending)
        WriteVerdict(TState::TimedOut, QByteArray());
}

bool TCommandSlot::ReplyOverdue(TBusTime now, TBusTime acknowledged, milliseconds replyWait) {
    std::lock_guard guard(FLock);
    if (now - acknowledged < replyWait && !TriesUsed())
        return false;
    if (FState != TState::None)
        WriteVerdict(TState::TimedOut, QByteArray());
    return true;
}

void TCommandSlot::CheckPlaced(TBusTime now) {
    std::lock_guard guard(FLock);
    if (FState == TState::Placed && (TriesUsed() || now - FPlaced > std::max(FTimeOut, 0ms)))
        WriteVerdict(TState::TimedOut, QByteArray());
}

std::optional<milliseconds> TCommandSlot::NextDue(TBusTime now, bool mayBeSent, bool awaitingReply) const {
    std::lock_guard guard(FLock);
    if (awaitingReply)
        return TriesUsed() ? std::optional(0ms) : std::nullopt;
    if (FState != TState::Placed)
        return std::nullopt;
    if (TriesUsed())
        return 0ms;
    milliseconds due = TimeLeft(FPlaced + std::max(FTimeOut, 0ms) + 1ms, now);
    if (mayBeSent)
        due = std::min(due, FLastTry ? TimeLeft(*FLastTry + kRetryGap, now) : 0ms);
    return due;
}
