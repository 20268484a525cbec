#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// The device's own encoders for what it puts on the bus. They are written from the wire layout,
// independently of the host's command classes, so that a mistake on one side shows up as a
// failed exchange instead of being mirrored on the other.

namespace Sim {
inline constexpr char kParamVer = '0';
inline constexpr char kFiller = '\xFF';
inline constexpr char kSuccess = '1';
inline constexpr char kRefused = '0';
// A card slot that holds no card reads 16777215 (0xFFFFFF).
inline constexpr qint64 kEmptyCard = 16777215;
// Volts per step of the 10-bit supply-voltage reading (57/2048; 1023 is 28.47 V).
inline constexpr double kVoltsPerStep = 0.02783203125;
} // namespace Sim

// The frame as the device sends it: every 0x02 or 0x03 between the start and the end byte is
// doubled, the length field declares the payload before doubling, and the checksum is computed
// over the doubled bytes, so it counts each extra byte.
QByteArray SimEncodeFrame(uint8_t code, const QByteArray& payload);
// Doubles 0x02 and 0x03 inside an undoubled frame and recomputes its checksum over the result.
QByteArray SimDoubleFrame(const QByteArray& frame);
// The device acknowledgement 02 B0 30 31 30 43 03: "frame accepted".
QByteArray SimAckFrame();

// A success-code payload: the parameter version and "1" or "0".
QByteArray SimSuccessPayload(bool success);
// Text cut or padded with spaces to exactly width bytes, for the fixed text fields of a reply.
QByteArray SimFixedText(const QByteArray& text, int width);
// A card number as it travels: 4 BCD bytes; an empty text is the empty card slot 16777215.
QByteArray SimCardBytes(const QString& cardNo);
// The 10-bit supply-voltage reading in two bytes: bits 9..7 in the low three bits of the first
// byte, bits 6..0 in the low seven bits of the second.
QByteArray SimVoltageBytes(double volts);
// The value of a digit byte (byte - 0x30), or -1 when the byte is below 0x30.
int SimDigitValue(char byte);
// A BCD field's value, or -1 when it does not decode.
qint64 SimBcdValue(const QByteArray& bytes);
