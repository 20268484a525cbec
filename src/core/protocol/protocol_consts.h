#pragma once

#include <chrono>
#include <cstdint>

// The bus's fixed protocol values. Only the trace code changes at run time (the lift trace
// switches it to 0x65 and it stays so until the program ends).
namespace Bus {
inline constexpr uint8_t kFrameStart = 0x02;
inline constexpr uint8_t kFrameEnd = 0x03;
inline constexpr int kMaxFrameLen = 256;   // as received, doubled bytes counted
inline constexpr int kMaxPayloadLen = 255; // largest length a received frame may declare
inline constexpr uint8_t kPingByte = 0x0A;
inline constexpr uint8_t kReadyByte = 0x0B;
inline constexpr uint8_t kPresentByte = 0x0C;
inline constexpr uint8_t kDeviceAckCode = 0xB0;
inline constexpr uint8_t kHostAckCode = 0xB1;
inline constexpr uint8_t kDefaultTraceCode = 0x91;
inline constexpr uint8_t kLiftTraceCode = 0x65;
inline constexpr std::chrono::milliseconds kDefaultReplyWait{1000};
inline constexpr int kCommandTries = 3;
inline constexpr int kLinkCheckPings = 5;

uint8_t TraceCode();
void SetTraceCode(uint8_t code);
} // namespace Bus
