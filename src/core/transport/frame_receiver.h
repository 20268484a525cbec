#pragma once

#include "bus_clock.h"

#include <QByteArray>
#include <chrono>
#include <cstdint>
#include <optional>

// Cuts the bytes arriving from the bus into units: valid frames, bad frames and stray bytes.
// Pure: no port, no clock. The communication thread feeds it each byte the port reads with the
// time it arrived at, and tells it when the port gave up waiting for the next byte; the fuzz
// target and the tests feed it directly.
//
// A unit begins with the first byte after the previous one. A start byte 0x02 begins a frame,
// which ends as soon as an end byte completes a valid frame (doubled bytes undoubled), or when it
// can no longer become valid, grows past 256 bytes as received, pauses, or runs out of time. Any
// other byte is stray, and a stray byte spoils the burst it arrived with: everything up to the
// next pause (or the size or time limit) belongs to it, a frame inside included. While
// resynchronising (the lift trace, whose reports come back to back) a stray run ends at the next
// start byte instead, so the frame behind it is kept.
class TFrameReceiver {
public:
    enum class TKind { Frame, BadFrame, Stray };
    struct TUnit {
        TKind Kind = TKind::Stray;
        // Frame: the undoubled frame (CheckFrame holds). BadFrame: the bytes collected from the
        // start byte. Stray: the bytes as received.
        QByteArray Bytes;
    };

    // A unit ends when its next byte does not come within this time.
    static constexpr std::chrono::milliseconds kInterByteLimit{100};
    // A unit ends after the byte that arrives later than this after its first byte.
    static constexpr std::chrono::milliseconds kUnitTimeLimit{500};

    // Takes one byte that arrived at time. Returns the unit that
    // ended: the one this byte completes, or the one collected before it when this byte came
    // later than the inter-byte limit or (resynchronising) is the start byte after a stray run;
    // the byte then begins the next unit. At most one unit ends per byte.
    std::optional<TUnit> Feed(uint8_t byte, TBusTime time);
    // No byte came within the inter-byte limit: ends the unit being collected, if any.
    std::optional<TUnit> Pause();
    // A unit is being collected.
    bool Collecting() const { return FState != TState::Idle; }
    // Drops what is being collected (the port was reopened).
    void Reset();

    bool Resync() const { return FResync; }
    void SetResync(bool value) { FResync = value; }

private:
    enum class TState { Idle, InFrame, InStray };
    void Begin(uint8_t byte, TBusTime time);
    TUnit End();
    std::optional<TUnit> FeedFrame(uint8_t byte, TBusTime time);

    TState FState = TState::Idle;
    QByteArray FBytes;
    TBusTime FFirst;
    TBusTime FLast;
    bool FResync = false;
};
