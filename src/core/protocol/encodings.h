#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// Field encodings shared by all payloads.

// A decimal number in byteCount bytes, two digits per byte, most significant first, each byte
// 0x30 plus the packed pair: IntToBcd(12, 2) = 0x30 0x42.
QByteArray IntToBcd(qint64 value, int byteCount);
// Throws EConvertError on empty input or a byte whose halves are not both decimal digits.
qint64 BcdToInt(const QByteArray& bytes);

// Decimal text with "0" in front up to width; a longer number is not cut.
QString IntToZeroPadStr(qint64 value, int width);
QByteArray IntToZeroPadAnsi(qint64 value, int width);

// Two upper-case hex digits per byte: 0x0A 0xFF gives "0AFF".
QString BytesToHexStr(const QByteArray& bytes);
// (length div 2) bytes, initially spaces; converts pairs from the left and stops at the first
// non-hex character. An odd last character is ignored.
QByteArray HexStrToBytes(const QString& text);

// A four-digit room number in two bytes: "0101" -> 0x31 0x60.
QByteArray RoomNoToBytes(const QString& roomNo);
QString BytesToRoomNo(const QByteArray& bytes);

// The digit byte: 0x30 + a small value.
inline char DigitByte(int value) {
    return static_cast<char>(0x30 + value);
}
