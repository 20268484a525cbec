/*
 * Packs and parses the Garv map and name-list pages. The write commands lay out a version byte, a
 * two-byte BCD page position, a digit-byte entry count and fixed-size entries. The map read reply
 * counts its entries from the payload length, while the name-list read reply trusts its count byte
 * and checks the length against it. Door-station addresses use their own two-byte form, built and
 * read by the two helpers below.
 */
#include "garv_commands.h"

#include "encodings.h"
#include "util/errors.h"
#include "util/text_codec.h"

#include <algorithm>

namespace {

// The door-station address as two bytes: "?0" for none, else 0x30 + v div 16, 0x30 + v mod 16.
QByteArray DorAddrBytes(const QString& dorAddr) {
    if (dorAddr.isEmpty())
        return QByteArrayLiteral("?0");
    bool ok = !dorAddr.isEmpty();
    for (QChar c : dorAddr)
        ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const int v = ok ? dorAddr.toInt(&ok) : -1;
    if (!ok || v < 0 || v > 255)
        throw EConvertError(
            QStringLiteral("The door-station address \"%1\" is not a number from 0 to 255").arg(dorAddr));
    // Splits v into two nibbles above 0x30: "200" gives 200/16 = 12 and 200%16 = 8, so the bytes
    // are 0x3C 0x38. Signs and spaces fail the digit check, and a toInt overflow clears ok.
    return QByteArray(1, static_cast<char>(0x30 + v / 16)) + static_cast<char>(0x30 + v % 16);
}

QString DorAddrText(const QByteArray& bytes) {
    if (bytes == "?0")
        return QString();
    // Reads exactly two bytes: 0x3C 0x38 gives 16*12+8 = 200.
    const int high = static_cast<uint8_t>(bytes.at(0)) - 0x30;
    const int low = static_cast<uint8_t>(bytes.at(1)) - 0x30;
    return QString::number(16 * high + low);
}

} // namespace

void TDeviceCmd_82_S::DoPacking() {
    QByteArray data;
    data += FParamVer;
    data += BcdField(FFrameNum, 2, "page position");
    data += DigitField(GetMapCount(), "entry count");
    // Each entry is 8 + 2 + 2 = 12 bytes, the kGarvMapEntryLen that the 0x83 reply reads back.
    for (const TGarvMapEntry& item : FMapList) {
        data += RightAlignedBusText(item.CusLabel(), kGarvLabelLen);
        data += DorAddrBytes(item.DorAddr());
        data += RoomCodeField(item.FDAddr(), "floor address");
    }
    FCmdData = data;
}

void TDeviceCmd_83_S::DoPacking() {
    FCmdData = QByteArray(1, FParamVer) + BcdField(FFrameNum, 2, "page position");
}

void TDeviceCmd_83_R::DoParse() {
    FMapList.clear();
    RequirePayload(4);
    ParseParamVer();
    // The count byte at offset 3 is not read; whole entries are counted from the length, so a
    // 28-byte payload gives (28-4)/12 = 2.
    const qsizetype count = (CmdData().size() - 4) / kGarvMapEntryLen;
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArray entry = PayloadMid(4 + i * kGarvMapEntryLen, kGarvMapEntryLen);
        // Within an entry, the label is bytes 0..7, the door address bytes 8..9 and the floor
        // address bytes 10..11. The constructor takes the floor address before the door address.
        FMapList.append(TGarvMapEntry(BusBytesToText(TrimBusBytes(entry.left(kGarvLabelLen))),
                                      BytesToRoomNo(entry.mid(10, 2)), DorAddrText(entry.mid(8, 2))));
    }
}

void TGarvSizeReplyCmd::DoParse() {
    RequirePayload(3);
    ParseParamVer();
    FFrameNum = static_cast<int>(BcdAt(1, 2));
}

void TDeviceCmd_86_S::DoPacking() {
    QByteArray data;
    data += FParamVer;
    data += BcdField(FFrameNum, 2, "page position");
    data += DigitField(GetCount(), "entry count");
    for (const TGarvNameEntry& item : FNameList) {
        data += FixedBusText(item.FDAddr(), 4, "floor address");
        data += LeftAlignedBusText(item.Name(), kGarvNameLen);
    }
    FCmdData = data;
}

void TDeviceCmd_89_S::DoPacking() {
    FCmdData = QByteArray(1, FParamVer) + BcdField(FFrameNum, 2, "page position");
}

void TDeviceCmd_89_R::DoParse() {
    FNameList.clear();
    ParseParamVer();
    FFrameNum = static_cast<int>(BcdAt(1, 2));
    // Clamped so that a count byte below "0" gives no entries rather than a negative length. For
    // example, n = 3 requires 4 + 3*24 = 76 bytes.
    const int count = std::max(DigitAt(3), 0);
    RequirePayload(4 + count * kGarvNameEntryLen);
    for (int i = 0; i < count; ++i) {
        const qsizetype pos = 4 + i * kGarvNameEntryLen;
        FNameList.append(
            TGarvNameEntry(TextAt(pos, 4), BusBytesToText(TrimBusBytes(PayloadMid(pos + 4, kGarvNameLen)))));
    }
}

QString CmdFieldText(const TGarvMapEntry& entry) {
    // Empty fields keep their separator, so an entry without a door address gives "Lobby/0101/".
    return QStringList{entry.CusLabel(), entry.FDAddr(), entry.DorAddr()}.join(QLatin1Char('/'));
}

QString CmdFieldText(const TGarvNameEntry& entry) {
    return entry.FDAddr() + QLatin1Char(' ') + entry.Name();
}
