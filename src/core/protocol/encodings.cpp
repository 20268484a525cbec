/*
 * Converts numbers, hex text and room numbers to and from the byte forms payloads use, where a
 * byte carries a value offset by 0x30. IntToBcd and BcdToInt pack two decimal digits per byte
 * above 0x30. The hex helpers underlie the room-number pair: RoomNoToBytes permutes two digits of
 * the text, converts it from hex and shifts each byte by 0x30, and BytesToRoomNo undoes these
 * steps in reverse order.
 */
#include "encodings.h"

#include "i18n/messages.h"
#include "util/errors.h"

// Pads to 2*byteCount digits and packs pair k into byte k. For example, IntToBcd(1234, 2) pads to
// "1234", then gives 0x30+0x12 = 0x42 and 0x30+0x34 = 0x64.
QByteArray IntToBcd(qint64 value, int byteCount) {
    QByteArray out(byteCount, ' ');
    const QByteArray digits = IntToZeroPadAnsi(value, byteCount * 2);
    for (int k = 0; k < byteCount && 2 * k + 1 < digits.size(); ++k) {
        const int high = digits.at(2 * k) - '0';
        const int low = digits.at(2 * k + 1) - '0';
        out[k] = static_cast<char>((0x30 + high * 16 + low) & 0xFF);
    }
    return out;
}

qint64 BcdToInt(const QByteArray& bytes) {
    if (bytes.isEmpty())
        throw EConvertError(QStringLiteral("Empty BCD field"));
    qint64 value = 0;
    for (char c : bytes) {
        // Subtracting 0x30 as an unsigned byte makes a byte below 0x30 wrap to a high nibble above
        // 9, so it is rejected too: 0x20 becomes 0xF0.
        const uint8_t packed = static_cast<uint8_t>(static_cast<uint8_t>(c) - 0x30);
        const int high = packed >> 4;
        const int low = packed & 0x0F;
        if (high > 9 || low > 9)
            throw EConvertError(GetMsg(Msg::InvalidBcdByte)
                                    .arg(QStringLiteral("%1")
                                             .arg(static_cast<uint8_t>(c), 2, 16, QLatin1Char('0'))
                                             .toUpper()));
        // Each byte appends two decimal digits: 0x42 0x64 gives 12, then 12*100+34 = 1234.
        value = value * 100 + high * 10 + low;
    }
    return value;
}

QString IntToZeroPadStr(qint64 value, int width) {
    QString text = QString::number(value);
    if (text.size() < width)
        text.prepend(QString(width - text.size(), QLatin1Char('0')));
    return text;
}

QByteArray IntToZeroPadAnsi(qint64 value, int width) {
    return IntToZeroPadStr(value, width).toLatin1();
}

QString BytesToHexStr(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex().toUpper());
}

namespace {
int HexDigit(QChar c) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}
} // namespace

QByteArray HexStrToBytes(const QString& text) {
    QByteArray out(text.size() / 2, ' ');
    for (qsizetype k = 0; k < out.size(); ++k) {
        const int high = HexDigit(text.at(2 * k));
        const int low = HexDigit(text.at(2 * k + 1));
        if (high < 0 || low < 0)
            break;
        out[k] = static_cast<char>(high * 16 + low);
    }
    return out;
}

// Before the hex conversion, the fourth digit is lowered by one ('0' wraps to '9'), and a third
// digit of '3' or '0' is swapped for the other. For example, "0101" becomes "0130", which gives
// hex bytes 0x01 0x30 and, after adding 0x30, 0x31 0x60.
QByteArray RoomNoToBytes(const QString& roomNo) {
    QString r = roomNo;
    if (r.size() >= 4) {
        const QChar fourth = r.at(3);
        r[3] = fourth == QLatin1Char('0') ? QChar(QLatin1Char('9')) : QChar(fourth.unicode() - 1);
    }
    if (r.size() >= 3) {
        if (r.at(2) == QLatin1Char('3'))
            r[2] = QLatin1Char('0');
        else if (r.at(2) == QLatin1Char('0'))
            r[2] = QLatin1Char('3');
    }
    QByteArray bytes = HexStrToBytes(r);
    for (auto& b : bytes)
        b = static_cast<char>((static_cast<uint8_t>(b) + 0x30) & 0xFF);
    return bytes;
}

// Undoes RoomNoToBytes in reverse order. 0x31 0x60 minus 0x30 gives "0130"; the fourth digit then
// goes up by one ('9' wraps to '0'), and the 3/0 swap, which is its own inverse, restores "0101".
QString BytesToRoomNo(const QByteArray& bytes) {
    QByteArray shifted = bytes;
    for (auto& b : shifted)
        b = static_cast<char>((static_cast<uint8_t>(b) - 0x30) & 0xFF);
    QString r = BytesToHexStr(shifted);
    if (r.size() >= 4) {
        const QChar fourth = r.at(3);
        r[3] = fourth == QLatin1Char('9') ? QChar(QLatin1Char('0')) : QChar(fourth.unicode() + 1);
    }
    if (r.size() >= 3) {
        if (r.at(2) == QLatin1Char('3'))
            r[2] = QLatin1Char('0');
        else if (r.at(2) == QLatin1Char('0'))
            r[2] = QLatin1Char('3');
    }
    return r;
}
