#pragma once

#include <chrono>
#include <cstdint>

// The one clock of the transport: every wait, time-out and arrival time on the bus is a time
// point or a duration of the steady clock, never a wall-clock reading.
using TBusClock = std::chrono::steady_clock;
using TBusTime = TBusClock::time_point;
using std::chrono::milliseconds;

// The time shown in a traffic-log line: the clock's milliseconds, kept to 32 bits as the log has
// always written them (the log view reads a line's time of day back from it, across the wrap).
inline uint32_t LogTick(TBusTime time) {
    return static_cast<uint32_t>(std::chrono::duration_cast<milliseconds>(time.time_since_epoch()).count());
}

// The time left until deadline at now, never below zero.
inline milliseconds TimeLeft(TBusTime deadline, TBusTime now) {
    return deadline > now ? std::chrono::ceil<milliseconds>(deadline - now) : milliseconds(0);
}
