#pragma once

#include "bus_clock.h"

#include <QByteArray>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

// The one slot through which a caller hands the communication thread a command and waits for its
// verdict. The caller places a packed frame and sleeps; the thread sends it (up to the tries the
// bus allows, each after a ping answered "ready"), and writes the verdict: the reply, a bare
// success when no reply was asked for, or a time-out. Everything is guarded by the slot's lock,
// held for a few field updates only.
class TCommandSlot {
public:
    // What the thread sends for the command in the slot.
    struct TSending {
        QByteArray Frame;
        milliseconds ReplyWait{0}; // how long the reply is waited for once acknowledged
        bool WantReturn = false;
    };

    // ---- The caller's side
    // Places the frame, calls wake and sleeps until the verdict is written or limit has passed.
    // Returns the reply frame (empty for a success without reply), nothing on a time-out.
    std::optional<QByteArray> Run(const QByteArray& frame, milliseconds timeOut, bool wantReturn,
                                  milliseconds limit, const std::function<void()>& wake);

    // ---- The thread's side
    // A command waits to be sent: placed, tries left, and the gap after a failed try is over.
    bool DueForSending(TBusTime now) const;
    // Takes the command for one try.
    TSending TakeForSending();
    // The device did not answer the ping "ready": the next try follows a little sooner than
    // after an unacknowledged frame.
    void Busy(TBusTime now);
    // The frame went out and was not acknowledged: it waits for its next try.
    void NotAcknowledged(TBusTime now);
    // The frame was acknowledged and no reply is wanted: the command succeeded.
    void Acknowledged();
    // The reply came.
    void Answered(const QByteArray& reply);
    // The line is lost: a placed or sending command fails now, rather than at its time-out.
    void FailInFlight();
    // The acknowledged command's reply did not come within replyWait from acknowledged (or the
    // tries are used up): it fails. Returns whether the wait for the reply is over.
    bool ReplyOverdue(TBusTime now, TBusTime acknowledged, milliseconds replyWait);
    // A placed command that has used its tries or outlived its time-out fails.
    void CheckPlaced(TBusTime now);
    // The time until something of the placed command falls due: its time-out always, its next
    // try when it may be sent; nothing when no command waits. awaitingReply: the thread waits for
    // an acknowledged command's reply, whose tries may have run out.
    std::optional<milliseconds> NextDue(TBusTime now, bool mayBeSent, bool awaitingReply) const;

private:
    enum class TState { None, Placed, Sending, Returned, TimedOut };
    void WriteVerdict(TState state, const QByteArray& reply);
    bool TriesUsed() const;

    mutable std::mutex FLock;
    std::condition_variable FVerdictWritten;
    TState FState = TState::None;
    QByteArray FFrame;
    milliseconds FTimeOut{0};
    bool FWantReturn = false;
    QByteArray FReply;
    int FTryCount = 0;
    TBusTime FPlaced;
    std::optional<TBusTime> FLastTry; // when the last try ended unanswered
};
