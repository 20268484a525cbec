/*
 * Millisecond timing built on the steady clock, whose count is cut to 32 bits. The elapsed-time
 * helper treats a now smaller than start as one wrap past the top.
 */
#include "ticks.h"

#include <thread>

uint32_t GetTickCount32() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint32_t ElapsedTicks(uint32_t start, uint32_t now) {
    if (now >= start)
        return now - start;
    return (0xFFFFFFFFu - start) + now;
}

uint32_t ElapsedTicks(uint32_t start) {
    return ElapsedTicks(start, GetTickCount32());
}

void SleepMs(std::chrono::milliseconds ms) {
    std::this_thread::sleep_for(ms);
}
