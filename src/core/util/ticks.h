#pragma once

#include <chrono>
#include <cstdint>

// The system's millisecond tick: 32 bits, wrapping after about 49.7 days.
uint32_t GetTickCount32();

// Milliseconds since start, across the 32-bit wrap.
uint32_t ElapsedTicks(uint32_t start, uint32_t now);
uint32_t ElapsedTicks(uint32_t start);

void SleepMs(std::chrono::milliseconds ms);
