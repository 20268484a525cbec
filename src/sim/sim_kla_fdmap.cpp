#include "sim_kla_fdmap.h"

#include "protocol/encodings.h"
#include "sim_frames.h"
#include "util/str_utils.h"

namespace {

// The third digit travels with "3" and "0" swapped; the swap is its own inverse.
char SwapThirdDigit(char c) {
    return c == '3' ? '0' : c == '0' ? '3' : c;
}
} // namespace

QByteArray SimRoomCodeBytes(const QString& roomNo) {
    if (roomNo.size() != 4 || !IsDigitStr(roomNo))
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
        const int v = (static_cast<uint8_t>(b) - 0x30) & 0xFF;
        if (v / 16 > 9 || v % 16 > 9)
            return std::nullopt;
        digits.append(char('0' + v / 16));
        digits.append(char('0' + v % 16));
    }
    digits[2] = SwapThirdDigit(digits.at(2));
    digits[3] = digits.at(3) == '9' ? '0' : char(digits.at(3) + 1);
    return QString::fromLatin1(digits);
}

TSimKLAFloorMapCmds::TSimKLAFloorMapCmds()
    : TSimFloorMapCmds(0x76, 0x77, {SimRoomCodeBytes, SimRoomCodeText}) {}
