#pragma once

#include "sim_wire.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// The device's replies built from the wire rules of sim_wire.h.

namespace Sim {
inline constexpr char kSuccess = '1';
inline constexpr char kRefused = '0';
// A card slot that holds no card reads 16777215 (0xFFFFFF).
inline constexpr qint64 kEmptyCard = 16777215;
// Volts per step of the 10-bit supply-voltage reading (57/2048; 1023 is 28.47 V).
inline constexpr double kVoltsPerStep = 0.02783203125;
} // namespace Sim

// The device acknowledgement 02 B0 30 31 30 43 03: "frame accepted".
QByteArray SimAckFrame();
// A device acknowledgement whose payload is not "0": the frame arrived but was refused.
QByteArray SimRefusingAckFrame();

// A success-code payload: the parameter version and "1" or "0".
QByteArray SimSuccessPayload(bool success);
// A card number as it travels: 4 BCD bytes; an empty text is the empty card slot 16777215.
QByteArray SimCardBytes(const QString& cardNo);
// The 10-bit supply-voltage reading in two bytes: bits 9..7 in the low three bits of the first
// byte, bits 6..0 in the low seven bits of the second.
QByteArray SimVoltageBytes(double volts);
