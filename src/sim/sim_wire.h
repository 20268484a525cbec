#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

// The device's side of the wire rules: frame bytes, length, checksum, doubling, and the field
// encodings of the payloads. Written from the wire layout and sharing nothing with the host's
// frame codec or command classes, so that a fault on one side shows up as a failed exchange
// instead of being mirrored on the other.

namespace Sim {
inline constexpr uint8_t kFrameStart = 0x02;
inline constexpr uint8_t kFrameEnd = 0x03;
inline constexpr uint8_t kPingByte = 0x0A;
inline constexpr uint8_t kReadyByte = 0x0B;
inline constexpr uint8_t kPresentByte = 0x0C; // "on the bus, not ready"
inline constexpr uint8_t kDeviceAckCode = 0xB0;
inline constexpr uint8_t kHostAckCode = 0xB1;
// Start, code, two length bytes, checksum and end byte around the payload.
inline constexpr int kFrameOverhead = 6;
inline constexpr int kMaxPayloadLen = 255;
inline constexpr char kParamVer = '0';
// Marks an empty slot of a fixed-size area; a BCD byte is never 0xFF.
inline constexpr char kFiller = '\xFF';
} // namespace Sim

// --- Frames.

// The sum of the bytes modulo 256, raised by 0x30 when below 0x30 (so never below 0x30).
uint8_t SimChecksum(const QByteArray& bytes);
// The frame as the device sends it: every 0x02 or 0x03 between the start and the end byte is
// doubled, the length field declares the payload before doubling, and the checksum is computed
// over the doubled bytes, so it counts each extra byte.
QByteArray SimEncodeFrame(uint8_t code, const QByteArray& payload);
// Doubles 0x02 and 0x03 inside an undoubled frame and recomputes its checksum over the result.
QByteArray SimDoubleFrame(const QByteArray& frame);
// The payload length a frame's header declares (bytes 2 and 3), or -1 when the header is short
// or the length does not decode.
int SimDeclaredLength(const QByteArray& frame);
// A frame as the host sends it (nothing doubled) is whole and intact: start and end byte, the
// declared length, and the checksum over everything before it.
bool SimCheckFrame(const QByteArray& frame);

// --- Payload fields.

// A decimal value in width bytes, two digits per byte, most significant first, each byte 0x30
// plus the packed pair (12 in two bytes is 30 42). Only the lowest 2 * width digits are kept.
QByteArray SimBcdBytes(qint64 value, int width);
// A BCD field's value, or -1 when it is empty or a half of a byte is not a decimal digit.
qint64 SimBcdValue(const QByteArray& bytes);
// One digit byte: the value plus 0x30 (0..207).
QByteArray SimDigit(int value);
// The value of a digit byte (byte - 0x30), or -1 when the byte is below 0x30.
int SimDigitValue(char byte);
// The values of digit bytes, or an empty list when one is below 0x30.
QList<int> SimDigits(const QByteArray& bytes);
// Decimal text with leading zeros up to width digits; a longer number is kept whole.
QString SimZeroPad(qint64 value, int width);
// Text cut or padded with spaces to exactly width bytes, for the fixed text fields of a reply.
QByteArray SimFixedText(const QByteArray& text, int width);
// A four-digit room number in two bytes: the fourth digit one down ("0" wraps to "9"), the
// third with "3" and "0" swapped, each pair of digits as one byte 0x30 + (high * 16 + low):
// "0101" is 31 60. Anything but four decimal digits (an empty slot) gives filler FF FF.
QByteArray SimRoomCodeBytes(const QString& roomNo);
// The inverse; nullopt when a half of either byte is not a decimal digit.
std::optional<QString> SimRoomCodeText(const QByteArray& bytes);
