/*
 * Converts Vexa button-map slots to and from room-number text, and supplies the Vexa's parameter
 * blocks, its identity parse and the map-type substitutions of its text block. A slot is two
 * bytes: a BCD room, FE FE for the reserved room, or filler for no room.
 */
#include "vexa_commands.h"

#include "encodings.h"
#include "util/errors.h"

namespace {
bool InBcdRange(char c) {
    const auto b = static_cast<uint8_t>(c);
    // FE lies above this range, so the reserved marker never reads as a BCD room and falls through
    // to its own check.
    return b >= 0x30 && b <= 0xC9;
}
} // namespace

QString ButtonSlotToRoomNo(const QByteArray& slot) {
    if (slot.size() != 2)
        return QString();
    if (InBcdRange(slot.at(0)) && InBcdRange(slot.at(1)))
        return IntToZeroPadStr(BcdToInt(slot), 4);
    if (static_cast<uint8_t>(slot.at(0)) == 0xFE && static_cast<uint8_t>(slot.at(1)) == 0xFE)
        return kReservedRoomNo;
    return QString();
}

QByteArray RoomNoToButtonSlot(const QString& roomNo) {
    if (roomNo.isEmpty())
        return QByteArray(2, kFiller);
    // The reserved name matches regardless of case, so "fefe" also gives FE FE.
    if (roomNo.compare(kReservedRoomNo, Qt::CaseInsensitive) == 0)
        return QByteArray(2, static_cast<char>(0xFE));
    // The length is checked first, so "123" is refused here. Four characters then go to
    // DecimalTextValue.
    if (roomNo.size() != 4)
        throw EConvertError(QStringLiteral("The room number \"%1\" is not four digits").arg(roomNo));
    return BcdField(DecimalTextValue(roomNo, 4, "room number"), 2, "room number");
}

namespace ParamBlock {
const TParamBlock VexaGeneral{"general parameters", TDeviceCmd_50_S::kCode, TDeviceCmd_51_S::kCode, true};
const TParamBlock VexaAdvance{"advanced parameters", TDeviceCmd_54_S::kCode, TDeviceCmd_55_S::kCode};
} // namespace ParamBlock

void TDeviceCmd_51_R::DoParse() {
    ParseIdentity(kMinLen);
    RegionLocationAt(54, FRegionNo, FLocationNo);
}

QByteArray TDeviceCmd_52_S::MapTypeToBus(const QByteArray& padded) const {
    QByteArray text = padded;
    // replace works on the copy, so padded stays as given. For example, "X---" travels as "XAAA".
    return text.replace("---", "AAA");
}

void TDeviceCmd_53_S::DoPacking() {
    FCmdData = QByteArray(1, FParamVer) + FFrameType;
}

QByteArray TDeviceCmd_53_R::MapTypeFromBus(const QByteArray& bytes) const {
    QByteArray text = bytes;
    return text.replace("AAA", "---");
}
