#include "sim_frames.h"

#include "protocol/encodings.h"
#include "transport/frame_codec.h"
#include "transport/protocol_consts.h"

#include <algorithm>
#include <cmath>
#include <exception>

QByteArray SimDoubleFrame(const QByteArray& frame) {
    if (frame.size() < 6)
        return frame;
    QByteArray body;
    body.reserve(frame.size() + 8);
    body.append(frame.at(0));
    // Code, length and checksum are never 0x02/0x03 (the checksum is at least 0x30); only
    // payload bytes can be, so the old checksum is left out and computed anew.
    for (qsizetype i = 1; i < frame.size() - 2; ++i) {
        const uint8_t b = static_cast<uint8_t>(frame.at(i));
        body.append(static_cast<char>(b));
        if (b == Bus::kFrameStart || b == Bus::kFrameEnd)
            body.append(static_cast<char>(b));
    }
    body.append(static_cast<char>(CalcCheckSum(body)));
    body.append(static_cast<char>(Bus::kFrameEnd));
    return body;
}

QByteArray SimEncodeFrame(uint8_t code, const QByteArray& payload) {
    QByteArray frame;
    frame.append(static_cast<char>(Bus::kFrameStart));
    frame.append(static_cast<char>(code));
    frame.append(IntToBcd(payload.size(), 2));
    frame.append(payload);
    frame.append(static_cast<char>(CalcCheckSum(frame)));
    frame.append(static_cast<char>(Bus::kFrameEnd));
    return SimDoubleFrame(frame);
}

QByteArray SimAckFrame() {
    return SimEncodeFrame(Bus::kDeviceAckCode, QByteArray(1, Sim::kParamVer));
}

QByteArray SimSuccessPayload(bool success) {
    QByteArray payload(1, Sim::kParamVer);
    payload.append(success ? Sim::kSuccess : Sim::kRefused);
    return payload;
}

QByteArray SimFixedText(const QByteArray& text, int width) {
    QByteArray out = text.left(width);
    if (out.size() < width)
        out.append(QByteArray(width - out.size(), ' '));
    return out;
}

QByteArray SimCardBytes(const QString& cardNo) {
    bool ok = false;
    const qint64 value = cardNo.toLongLong(&ok);
    return IntToBcd(ok && value >= 0 && value <= 99999999 ? value : Sim::kEmptyCard, 4);
}

QByteArray SimVoltageBytes(double volts) {
    const int reading = std::clamp(static_cast<int>(std::lround(volts / Sim::kVoltsPerStep)), 0, 1023);
    QByteArray out;
    out.append(static_cast<char>(0x30 | (reading >> 7)));
    out.append(static_cast<char>(0x80 | (reading & 0x7F)));
    return out;
}

int SimDigitValue(char byte) {
    const int v = static_cast<uint8_t>(byte);
    return v < 0x30 ? -1 : v - 0x30;
}

qint64 SimBcdValue(const QByteArray& bytes) {
    try {
        return BcdToInt(bytes);
    } catch (const std::exception&) {
        return -1;
    }
}
