/*
 * Builds and checks wire frames and converts numbers, digits and room codes to and from bytes. A
 * frame is a start byte, the code, a two-byte BCD length, the payload, a checksum and an end byte.
 * SimEncodeFrame assembles a frame and passes it to SimDoubleFrame, which doubles start and end
 * bytes inside the frame and recomputes the checksum. Numeric bytes carry a 0x30 offset: a digit
 * byte is 0x30 + value, and a BCD byte is 0x30 + two packed decimal digits.
 */
#include "sim_wire.h"
#include "util/str_utils.h"

// Sums the bytes modulo 256 and adds 0x30 if the result is below it: a sum of 0x112 gives 0x12,
// then 0x42. The result is therefore always 0x30 or more.
uint8_t SimChecksum(const QByteArray& bytes) {
    unsigned sum = 0;
    for (char c : bytes)
        sum += static_cast<uint8_t>(c);
    sum &= 0xFF;
    return static_cast<uint8_t>(sum < 0x30 ? sum + 0x30 : sum);
}

QByteArray SimDoubleFrame(const QByteArray& frame) {
    // A frame too short for the fixed layout is returned unchanged.
    if (frame.size() < Sim::kFrameOverhead)
        return frame;
    QByteArray body;
    body.reserve(frame.size() + 8);
    body.append(frame.at(0));
    // Code, length and checksum are never 0x02/0x03 (the checksum is at least 0x30); only
    // payload bytes can be, so the old checksum is left out and computed anew.
    for (qsizetype i = 1; i < frame.size() - 2; ++i) {
        const uint8_t b = static_cast<uint8_t>(frame.at(i));
        body.append(static_cast<char>(b));
        if (b == Sim::kFrameStart || b == Sim::kFrameEnd)
            body.append(static_cast<char>(b));
    }
    // The checksum covers the doubled body, start byte included, so it can differ from the input's
    // checksum.
    body.append(static_cast<char>(SimChecksum(body)));
    body.append(static_cast<char>(Sim::kFrameEnd));
    return body;
}

QByteArray SimEncodeFrame(uint8_t code, const QByteArray& payload) {
    QByteArray frame;
    frame.append(static_cast<char>(Sim::kFrameStart));
    frame.append(static_cast<char>(code));
    // The payload length as four decimal digits in two bytes: a length of 3 gives 0x30 0x33.
    frame.append(SimBcdBytes(payload.size(), 2));
    frame.append(payload);
    frame.append(static_cast<char>(SimChecksum(frame)));
    frame.append(static_cast<char>(Sim::kFrameEnd));
    return SimDoubleFrame(frame);
}

int SimDeclaredLength(const QByteArray& frame) {
    if (frame.size() < 4)
        return -1;
    // Bytes 2 and 3 hold the length; the result is -1 when they are not BCD.
    return static_cast<int>(SimBcdValue(frame.mid(2, 2)));
}

bool SimCheckFrame(const QByteArray& frame) {
    const int len = SimDeclaredLength(frame);
    // The declared payload length plus the fixed overhead must equal the frame size exactly.
    if (len < 0 || frame.size() != len + Sim::kFrameOverhead)
        return false;
    if (static_cast<uint8_t>(frame.front()) != Sim::kFrameStart ||
        static_cast<uint8_t>(frame.back()) != Sim::kFrameEnd)
        return false;
    // The checksum covers every byte before it, start byte included.
    return SimChecksum(frame.left(frame.size() - 2)) == static_cast<uint8_t>(frame.at(frame.size() - 2));
}

QByteArray SimBcdBytes(qint64 value, int width) {
    QByteArray out(width, '\0');
    // Fills from the last byte, two digits per byte: 1234 in width 2 gives 0x42 0x64. Digits
    // beyond 2 * width are dropped.
    for (int k = width - 1; k >= 0; --k) {
        const int low = static_cast<int>(value % 10);
        const int high = static_cast<int>(value / 10 % 10);
        value /= 100;
        out[k] = static_cast<char>(0x30 + high * 16 + low);
    }
    return out;
}

qint64 SimBcdValue(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return -1;
    qint64 value = 0;
    for (char c : bytes) {
        const int b = static_cast<uint8_t>(c);
        // Each byte minus 0x30 must hold two nibbles of 0..9. Filler 0xFF gives 0xCF and is
        // rejected, while 0x42 0x64 reads back as 1234.
        if (b < 0x30)
            return -1;
        const int high = (b - 0x30) >> 4;
        const int low = (b - 0x30) & 0x0F;
        if (high > 9 || low > 9)
            return -1;
        value = value * 100 + high * 10 + low;
    }
    return value;
}

QByteArray SimDigit(int value) {
    return QByteArray(1, static_cast<char>(0x30 + value));
}

int SimDigitValue(char byte) {
    const int v = static_cast<uint8_t>(byte);
    // Bytes below 0x30 give -1; no upper bound is checked here.
    return v < 0x30 ? -1 : v - 0x30;
}

QList<int> SimDigits(const QByteArray& bytes) {
    QList<int> out;
    for (char c : bytes) {
        const int v = SimDigitValue(c);
        // One bad byte empties the whole result; an empty input also gives an empty list.
        if (v < 0)
            return {};
        out.append(v);
    }
    return out;
}

QString SimZeroPad(qint64 value, int width) {
    // Pads but never cuts: 12 in width 4 gives "0012", and 12345 stays five digits.
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

QByteArray SimFixedText(const QByteArray& text, int width) {
    QByteArray out = text.left(width);
    // The result is exactly width bytes, cut or padded with spaces.
    if (out.size() < width)
        out.append(QByteArray(width - out.size(), ' '));
    return out;
}

namespace {
// The third digit travels with "3" and "0" swapped; the swap is its own inverse.
char SwapThirdDigit(char c) {
    return c == '3' ? '0' : c == '0' ? '3' : c;
}

} // namespace

// The first two digits form a plain BCD byte. The third digit has 3 and 0 swapped, and the fourth
// is lowered by one, with 0 becoming 9. So "1230" gives 0x42 and 0x30 + 0x09 = 0x39. Input that is
// not four digits gives filler.
QByteArray SimRoomCodeBytes(const QString& roomNo) {
    if (!IsFourDigits(roomNo))
        return QByteArray(2, Sim::kFiller);
    const QByteArray d = roomNo.toLatin1();
    const int third = SwapThirdDigit(d.at(2)) - '0';
    const int fourth = d.at(3) == '0' ? 9 : d.at(3) - '1';
    QByteArray out(2, '\0');
    out[0] = static_cast<char>(0x30 + (d.at(0) - '0') * 16 + (d.at(1) - '0'));
    out[1] = static_cast<char>(0x30 + third * 16 + fourth);
    return out;
}

std::optional<QString> SimRoomCodeText(const QByteArray& bytes) {
    if (bytes.size() != 2)
        return std::nullopt;
    QByteArray digits;
    for (char b : bytes) {
        // Bytes below 0x30 wrap to 0xD0 or more and fail the nibble check, and so does filler.
        const int v = (static_cast<uint8_t>(b) - 0x30) & 0xFF;
        if (v / 16 > 9 || v % 16 > 9)
            return std::nullopt;
        digits.append(char('0' + v / 16));
        digits.append(char('0' + v % 16));
    }
    // Reverses SimRoomCodeBytes: 0x42 0x39 gives "1209", then the third digit 0 becomes 3 and the
    // fourth 9 becomes 0, making "1230".
    digits[2] = SwapThirdDigit(digits.at(2));
    digits[3] = digits.at(3) == '9' ? '0' : char(digits.at(3) + 1);
    return QString::fromLatin1(digits);
}
