/*
 * Checked encoders turn values into payload bytes for DoPacking and throw EConvertError naming the
 * field when a value cannot be carried, while the bus-text helpers fit text to a fixed byte width
 * by whole characters. TPayloadCmd's helpers decode fields of a received payload through
 * PayloadByte, PayloadMid and RequirePayload, and the identity, parameter and floor-map classes
 * build on them. The floor-map write and reply share one 92-byte frame: version, frame number, 15
 * two-byte floor slots from offset 2 and two-byte extension slot pairs from offset 32, with
 * kFiller in empty slots.
 */
#include "cmd_common.h"

#include "encodings.h"
#include "util/errors.h"
#include "util/str_utils.h"
#include "util/text_codec.h"

namespace {

// Multiplies by 10 exponent times, so an exponent of 0 or below gives 1; BcdField with 2 bytes
// asks for exponent 4 and gets 10000.
qint64 PowerOfTen(int exponent) {
    qint64 value = 1;
    for (int k = 0; k < exponent; ++k)
        value *= 10;
    return value;
}

// The characters of a text one by one, a surrogate pair kept together.
QStringList Characters(const QString& text) {
    QStringList chars;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate takes its following unit too; a high surrogate in the last position is
        // taken alone.
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        chars << text.mid(i, len);
        // Skips the low surrogate already copied, since the loop adds one more.
        i += len - 1;
    }
    return chars;
}

} // namespace

char DigitField(int value, const char* field) {
    // The limit 207 keeps 0x30 + value at or below 0xFF, so 207 gives the byte 0xFF and 208
    // throws.
    if (value < 0 || value > 0xFF - 0x30)
        throw EConvertError(
            QStringLiteral("The value %1 of %2 cannot be sent as a digit byte").arg(value).arg(field));
    return DigitByte(value);
}

char RawByteField(int value, const char* field) {
    if (value < 0 || value > 0xFF)
        throw EConvertError(QStringLiteral("The value %1 of %2 does not fit one byte").arg(value).arg(field));
    return static_cast<char>(value);
}

QByteArray BcdField(qint64 value, int byteCount, const char* field) {
    // Each BCD byte holds two decimal digits, so 3 bytes accept 0 to 999999 and 1000000 throws.
    if (value < 0 || value >= PowerOfTen(2 * byteCount))
        throw EConvertError(QStringLiteral("The value %1 of %2 does not fit %3 decimal digits")
                                .arg(value)
                                .arg(field)
                                .arg(2 * byteCount));
    return IntToBcd(value, byteCount);
}

qint64 DecimalTextValue(const QString& text, int maxDigits, const char* field) {
    if (!IsDigitStr(text))
        throw EConvertError(QStringLiteral("The %1 \"%2\" is not a decimal number").arg(field, text));
    QString digits = text;
    // Leading zeros are dropped before counting, keeping one, so "000123" with maxDigits 4 passes
    // as 123 and "0000" becomes "0".
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    if (digits.size() > maxDigits)
        throw EConvertError(
            QStringLiteral("The %1 \"%2\" has more than %3 digits").arg(field, text).arg(maxDigits));
    return digits.toLongLong();
}

QByteArray RoomCodeField(const QString& roomNo, const char* field) {
    if (roomNo.size() != 4 || !IsDigitStr(roomNo))
        throw EConvertError(
            QStringLiteral("The %1 \"%2\" is not a room number of four digits").arg(field, roomNo));
    return RoomNoToBytes(roomNo);
}

QByteArray FixedBusText(const QString& text, int width, const char* field) {
    const QByteArray bytes = TextToBusBytes(text);
    // The width is checked on the encoded byte count, not on the number of characters in the text.
    if (bytes.size() != width)
        throw EConvertError(
            QStringLiteral("The %1 \"%2\" must be %3 characters long").arg(field, text).arg(width));
    return bytes;
}

QByteArray LeftAlignedBusText(const QString& text, int width) {
    QByteArray out;
    // Each character is encoded alone, so the cut falls between encodings; the loop stops at the
    // first character that does not fit.
    for (const QString& ch : Characters(text)) {
        const QByteArray bytes = TextToBusBytes(ch);
        if (out.size() + bytes.size() > width)
            break;
        out += bytes;
    }
    // With one byte per character, "AB" at width 4 becomes "AB" plus two spaces and "ABCDEF"
    // becomes "ABCD".
    return out + QByteArray(width - out.size(), ' ');
}

QByteArray RightAlignedBusText(const QString& text, int width) {
    QByteArray out;
    const QStringList chars = Characters(text);
    // Walks from the last character backwards, so "ABCDEF" at width 4 keeps "CDEF" when each
    // character is one byte.
    for (qsizetype i = chars.size() - 1; i >= 0; --i) {
        const QByteArray bytes = TextToBusBytes(chars.at(i));
        if (out.size() + bytes.size() > width)
            break;
        out.prepend(bytes);
    }
    return QByteArray(width - out.size(), ' ') + out;
}

QByteArray TrimBusBytes(const QByteArray& bytes) {
    qsizetype first = 0;
    qsizetype last = bytes.size();
    // Bytes are compared unsigned, so bytes of 0x80 and above are kept; an all-blank input leaves
    // first equal to last and yields an empty array.
    while (first < last && static_cast<uint8_t>(bytes.at(first)) <= 0x20)
        ++first;
    while (last > first && static_cast<uint8_t>(bytes.at(last - 1)) <= 0x20)
        --last;
    return bytes.mid(first, last - first);
}

void TParamWriteCmd::DoPacking() {
    // FCmdData is assigned only after the packer returns, so an EConvertError from the packer
    // leaves the earlier payload in place.
    FCmdData = FPacker ? FPacker(FParamVer) : QByteArray(1, FParamVer);
}

void TQueryCmd::DoPacking() {
    FCmdData = QByteArray(1, FParamVer);
}

void TPayloadCmd::ParseParamVer() {
    // The parameter version is always payload byte 0.
    FParamVer = static_cast<char>(PayloadByte(0));
}

int TPayloadCmd::DigitAt(qsizetype pos) const {
    // Reverses DigitField; a byte below 0x30 gives a negative number, which callers such as the
    // floor-map reply range-check.
    return static_cast<int>(PayloadByte(pos)) - 0x30;
}

qint64 TPayloadCmd::BcdAt(qsizetype pos, qsizetype len) const {
    return BcdToInt(PayloadMid(pos, len));
}

QString TPayloadCmd::TextAt(qsizetype pos, qsizetype len) const {
    return BusBytesToText(PayloadMid(pos, len));
}

QByteArray TPayloadCmd::BytesFrom(qsizetype pos) const {
    // Requiring pos bytes first makes a start beyond the payload throw, while pos equal to the
    // length yields an empty array.
    RequirePayload(pos);
    return PayloadMid(pos, FCmdData.size() - pos);
}

QString TPayloadCmd::SerialAt(qsizetype pos, bool digitsOnly) const {
    QString serial;
    try {
        // Each BCD byte becomes two zero-padded digits, so 0x12 0x34 then "ABCDEF" builds
        // "1234ABCDEF".
        serial += IntToZeroPadStr(BcdAt(pos, 1), 2);
        serial += IntToZeroPadStr(BcdAt(pos + 1, 1), 2);
        serial += TextAt(pos + 2, 6);
    } catch (const EConvertError&) {
        // keeps what was built
    }
    // The digit test is skipped for an empty serial, which is returned as is.
    if (digitsOnly && !serial.isEmpty() && !IsDigitStr(serial))
        serial.clear();
    return serial;
}

void TPayloadCmd::RegionLocationAt(qsizetype pos, QString& regionNo, QString& locationNo) const {
    try {
        // BCD 0x01 0x23 gives "0123"; a failure in either read clears both outputs, even a region
        // already decoded.
        regionNo = IntToZeroPadStr(BcdAt(pos, 2), 4);
        locationNo = IntToZeroPadStr(BcdAt(pos + 2, 2), 4);
    } catch (const EConvertError&) {
        regionNo.clear();
        locationNo.clear();
    }
}

void TIdentityReply::DoParse() {
    // The serial occupies offsets 42 to 49, the last bytes read, so 50 bytes cover every field.
    RequirePayload(kMinLen);
    ParseParamVer();
    FHDVersion = TextAt(9, 15);
    FSoftVersion = TextAt(24, 8);
    FModal = TextAt(32, 10);
    FSerial = SerialAt(42, false);
}

double TPayloadCmd::VoltageAt(qsizetype pos) const {
    // Bytes 0x04 0x00 give the reading 4 << 7 = 512, that is 512 * 57 / 2048 = 14.25 V; the top
    // reading 1023 is about 28.47 V.
    const int reading = ((PayloadByte(pos) & 0x07) << 7) | (PayloadByte(pos + 1) & 0x7F);
    return reading * 57.0 / 2048.0;
}

// Floor-map frames.

namespace {

QByteArray FDAddrBytes(TFDAddrCoding coding, const QString& addr, const char* field) {
    if (coding == TFDAddrCoding::RoomNo)
        return RoomCodeField(addr, field);
    // With BCD coding, "0105" becomes 105 and then the two bytes 0x01 0x05; a text above four
    // digits throws.
    return BcdField(DecimalTextValue(addr, 4, field), 2, field);
}

} // namespace

template <TFDAddrCoding Coding>
void TFDMapFrameWriteCmd<Coding>::AddFD(const QString& sfdAddr, const QString& efdAddr1,
                                        const QString& efdAddr2) {
    // The three lists grow together, so index i of each belongs to the same entry, which DoPacking
    // relies on.
    FSFDList << sfdAddr;
    FEFDList1 << efdAddr1;
    FEFDList2 << efdAddr2;
}

template <TFDAddrCoding Coding>
void TFDMapFrameWriteCmd<Coding>::DoPacking() {
    QByteArray data;
    data += FParamVer;
    data += DigitField(FFrameNum, "frame number");
    // Frame 0 is the start frame and carries only the version and the frame number.
    if (FFrameNum != 0) {
        // A frame has 15 slots: more entries would run into the extension-address area.
        if (GetFDCount() > kFDFrameEntries)
            throw EConvertError(QStringLiteral("A floor-map frame holds at most %1 entries, not %2")
                                    .arg(kFDFrameEntries)
                                    .arg(GetFDCount()));
        // 90 filler bytes after the two header bytes make the full 92-byte frame, so every slot
        // not written stays kFiller.
        data += QByteArray(kFDFrameLen - 2, kFiller);
        for (int i = 0; i < GetFDCount(); ++i) {
            // Entry i takes the floor slot at 2 + 2i, so entry 14 lands at offset 30, just before
            // the extension area.
            data.replace(2 + 2 * i, 2, FDAddrBytes(Coding, FSFDList.at(i), "floor address"));
            // An empty extension address leaves its slot as kFiller, which the reply reads back as
            // an empty string.
            if (!FEFDList1.at(i).isEmpty())
                data.replace(32 + 4 * i, 2, FDAddrBytes(Coding, FEFDList1.at(i), "extension address"));
            if (!FEFDList2.at(i).isEmpty())
                data.replace(34 + 4 * i, 2, FDAddrBytes(Coding, FEFDList2.at(i), "extension address"));
        }
    }
    FCmdData = data;
}

void TFDMapFrameReadCmd::DoPacking() {
    FCmdData = QByteArray(1, FParamVer) + DigitField(FFrameNum, "frame number");
}

template <TFDAddrCoding Coding>
void TFDMapFrameReplyCmd<Coding>::DoParse() {
    // The lists and count are cleared first so that parsing again never appends to an earlier
    // result.
    FSFDList.clear();
    FEFDList1.clear();
    FEFDList2.clear();
    FFrameCount = 0;
    ParseParamVer();
    FFrameNum = DigitAt(1);
    if (IsHeader()) {
        const int count = DigitAt(2);
        // A count outside 0 to 7, including a byte below 0x30, is taken as no frames.
        FFrameCount = (count < 0 || count > kFDMaxFrameCount) ? 0 : count;
        return;
    }
    RequirePayload(kFDFrameLen);
    const auto decode = [this](qsizetype pos) {
        if (Coding == TFDAddrCoding::RoomNo)
            return BytesToRoomNo(PayloadMid(pos, 2));
        return IntToZeroPadStr(BcdAt(pos, 2), 4);
    };
    const auto decodeOptional = [&](qsizetype pos) {
        // Only the first byte of an extension slot is checked for kFiller.
        return PayloadByte(pos) == uint8_t(kFiller) ? QString() : decode(pos);
    };
    for (int i = 0; i < kFDFrameEntries; ++i) {
        // An empty floor slot is skipped with its extensions, so the lists are compacted: with
        // slot 0 empty and slot 1 filled, index 0 holds slot 1.
        if (PayloadByte(2 + 2 * i) == uint8_t(kFiller))
            continue;
        FSFDList << decode(2 + 2 * i);
        FEFDList1 << decodeOptional(32 + 4 * i);
        FEFDList2 << decodeOptional(34 + 4 * i);
    }
}

// Both codings of both templates are instantiated here to match the extern declarations of the
// header.
template class TFDMapFrameWriteCmd<TFDAddrCoding::Bcd>;
template class TFDMapFrameWriteCmd<TFDAddrCoding::RoomNo>;
template class TFDMapFrameReplyCmd<TFDAddrCoding::Bcd>;
template class TFDMapFrameReplyCmd<TFDAddrCoding::RoomNo>;
