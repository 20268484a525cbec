/*
 * Packs and parses the lift interface commands. These cover identity fields at fixed offsets, the
 * 20-byte map entry shared by the 0x62 write and the 0x63 reply, the trace event, the action and
 * the address query. Map-entry rooms use the room-number encoding, with two filler bytes for an
 * empty room.
 */
#include "lift_commands.h"

#include "encodings.h"
#include "util/errors.h"

TLiftBusPos LiftBusPos(int addrIndex, int rowsPerLift) {
    // Position 20 with 9 rows per lift is lift 2, index 2; with 16 rows it is lift 1, index 4.
    return {addrIndex / rowsPerLift, addrIndex % rowsPerLift};
}

namespace ParamBlock {
const TParamBlock LiftTimers{"timers", TDeviceCmd_60_S::kCode, TDeviceCmd_61_S::kCode};
} // namespace ParamBlock

void TDeviceCmd_61_R::DoParse() {
    RequirePayload(kMinLen);
    ParseParamVer();
    FHDVersion = TextAt(4, 15);
    FSoftVersion = TextAt(19, 8);
    FModal = TextAt(27, 10);
    FSerial = SerialAt(37, true);
}

QString TLiftMapEntryCmd::RoomNo(int k) const {
    // Room k sits in slot k-1; an out-of-range k reads as empty here, and SetRoomNo ignores it.
    if (k < 1 || k > kLiftRooms)
        return QString();
    return *Rooms(*this)[k - 1];
}

void TLiftMapEntryCmd::SetRoomNo(int k, const QString& roomNo) {
    if (k >= 1 && k <= kLiftRooms)
        *Rooms(*this)[k - 1] = roomNo;
}

void TDeviceCmd_62_S::DoPacking() {
    const QString code = FIntStr;
    // Checked before any byte is built, so an invalid code throws and leaves FCmdData unchanged.
    bool ok = !code.isEmpty() && code.size() <= 2;
    for (QChar c : code)
        ok = ok && ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                    (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F')));
    if (!ok)
        throw EConvertError(
            QStringLiteral("The lift code (IntStr) \"%1\" is not one or two hexadecimal digits").arg(code));

    QByteArray data;
    data += FParamVer;
    data += DigitField(FLIFTAddr, "LIFTAddr");
    data += DigitField(FAddrIndex, "AddrIndex");
    // One raw byte: "A" and "0A" both give 0x0A, which the 0x63 reply reads back as "0A".
    data += static_cast<char>(code.toInt(nullptr, 16));
    for (const QString* room : Rooms(*this))
        data += room->isEmpty() ? QByteArray(2, kFiller) : RoomCodeField(*room, "room number");
    FCmdData = data;
}

void TDeviceCmd_63_S::DoPacking() {
    FCmdData =
        QByteArray(1, FParamVer) + DigitField(FLIFTAddr, "LIFTAddr") + DigitField(FAddrIndex, "AddrIndex");
}

void TDeviceCmd_63_R::DoParse() {
    RequirePayload(kEntryLen);
    ParseParamVer();
    FLIFTAddr = DigitAt(1);
    FAddrIndex = DigitAt(2);
    FIntStr = BytesToHexStr(PayloadMid(3, 1));
    int pos = 4;
    for (QString* room : Rooms(*this)) {
        *room = PayloadByte(pos) == uint8_t(kFiller) ? QString() : BytesToRoomNo(PayloadMid(pos, 2));
        pos += 2;
    }
}

void TDeviceCmd_65_R::DoParse() {
    ParseParamVer();
    // Every byte after the version becomes hex text, so 0x12 0xAB gives "12AB".
    FIntStr = BytesToHexStr(BytesFrom(1));
}

void TDeviceCmd_67_S::DoPacking() {
    FCmdData = QByteArray(1, FParamVer) + DigitField(FAddrIndex, "AddrIndex");
}

void TDeviceCmd_68_R::DoParse() {
    RequirePayload(2);
    ParseParamVer();
    FLIFTAddr = DigitAt(1);
}
