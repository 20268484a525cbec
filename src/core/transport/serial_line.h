#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// What the exchange on the bus needs of a serial line: the system's port (TMy485Comm), or a
// scripted line in the exchange's tests.
class TSerialLine {
public:
    virtual ~TSerialLine() = default;
    virtual bool Opened() const = 0;
    // True when a received byte waits. A line found dead is closed here.
    virtual bool CharReady() = 0;
    // Sleeps until a received byte waits (true) or limit has passed. A wakeable wait also ends
    // (false) when the line is woken, including by a wake that came before the call.
    virtual bool WaitReadable(std::chrono::milliseconds limit, bool wakeable) = 0;
    // One byte; nothing when the line is closed or no byte came within the inter-byte limit.
    virtual std::optional<uint8_t> ReadChar() = 0;
    // Writes all bytes; fire and forget.
    virtual void PutString(const std::string& bytes) = 0;
    // Waits until the bytes written have been sent; returns how long they still need on the line.
    virtual std::chrono::milliseconds WaitForSent() = 0;
    // The time bytes take on the line at its speed.
    virtual std::chrono::microseconds LineTime(size_t byteCount) const = 0;
};
