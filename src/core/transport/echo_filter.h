#pragma once

#include "bus_clock.h"
#include "util/converter_settings.h"

#include <QByteArray>
#include <QList>
#include <cstdint>

// Takes a converter's echo out of what the port reads. Pure: no port, no clock; the
// communication thread tells it what it wrote and feeds it what it reads with the time it
// arrived at.
//
// An echoing converter hands back every byte written, in order, before the device's answer; the
// echo may come in pieces and late (a USB converter holds what it receives until its latency
// timer runs out). From Expect on, each byte read that matches the next expected one is echo.
// A byte that does not match ends the wait for the echo: it is received, together with the bytes
// of the same write matched before it, which were then the device's answer to a converter that
// did not echo this time. Expected bytes that have not come by the deadline are no longer waited
// for.
class TEchoFilter {
public:
    struct TFed {
        QByteArray Echo; // dropped: the converter's echo
        // Handed on as received, in order. After a mismatch it begins with the bytes of the same
        // write that earlier calls gave as Echo: they were the device's after all.
        QByteArray Received;
    };

    // Auto starts off until EchoSeen; On is on from the start; Off never.
    void SetMode(TEchoMode mode);
    TEchoMode Mode() const { return FMode; }
    // The port was (re)opened: Auto forgets what it found; nothing is expected.
    void Reset();
    // A ping byte came back right after a ping: the converter echoes (Auto switches on).
    void EchoSeen();
    // Echo is expected after each write.
    bool Active() const { return FMode == TEchoMode::On || (FMode == TEchoMode::Auto && FSeen); }

    // The host wrote bytes; while Active their echo is expected until deadline.
    void Expect(const QByteArray& bytes, TBusTime deadline);
    // Echo is still expected at time.
    bool Expecting(TBusTime time) const;
    // A byte read at time.
    TFed Feed(uint8_t byte, TBusTime time);
    // Stops waiting for what has not come.
    void GiveUp();

private:
    TEchoMode FMode = TEchoMode::Auto;
    bool FSeen = false;
    QByteArray FExpected;     // what is still to come back, in order
    QByteArray FMatched;      // the bytes of the current write matched so far
    qsizetype FWriteLeft = 0; // bytes of the current write still expected
    QList<qsizetype> FWrites; // the sizes of the writes queued behind the current one
    TBusTime FDeadline;
};
