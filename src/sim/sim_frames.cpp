/*
 * Builds the device's acknowledgements and the payload pieces for success codes, card numbers and
 * the supply voltage.
 */
#include "sim_frames.h"

#include <algorithm>
#include <cmath>

QByteArray SimAckFrame() {
    return SimEncodeFrame(Sim::kDeviceAckCode, QByteArray(1, Sim::kParamVer));
}

QByteArray SimRefusingAckFrame() {
    return SimEncodeFrame(Sim::kDeviceAckCode, QByteArray(1, '1'));
}

QByteArray SimSuccessPayload(bool success) {
    QByteArray payload(1, Sim::kParamVer);
    payload.append(success ? Sim::kSuccess : Sim::kRefused);
    return payload;
}

QByteArray SimCardBytes(const QString& cardNo) {
    bool ok = false;
    const qint64 value = cardNo.toLongLong(&ok);
    // Text that is not a whole number, or is negative, or exceeds the eight BCD digits of four
    // bytes, becomes the empty-card value.
    return SimBcdBytes(ok && value >= 0 && value <= 99999999 ? value : Sim::kEmptyCard, 4);
}

QByteArray SimVoltageBytes(double volts) {
    // 12 V gives 431, which is sent as 0x33, 0xAF.
    const int reading = std::clamp(static_cast<int>(std::lround(volts / Sim::kVoltsPerStep)), 0, 1023);
    QByteArray out;
    out.append(static_cast<char>(0x30 | (reading >> 7)));
    out.append(static_cast<char>(0x80 | (reading & 0x7F)));
    return out;
}
