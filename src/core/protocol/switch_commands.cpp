/*
 * Maps IP-table page slots to table indexes, packs and parses the IP-table page commands, and
 * defines the switch's parameter blocks. A write starts with every slot empty, takes entries
 * through SetAddr and encodes each entry as two bytes offset from 0x30. A read decodes the same
 * pairs back.
 */
#include "switch_commands.h"

#include "encodings.h"
#include "util/errors.h"
#include "util/text_codec.h"

int IPTableIndex(int page, int slot) {
    if (page < 1 || page > kIPPages || slot < 0 || slot >= kIPPageSlots)
        return -1;
    // Page 1 slot 0 gives 1, while page 16 slot 6 gives 247, which is not sent. So page 16 carries
    // only slots 0..5.
    const int index = (page - 1) * kIPPageSlots + slot + 1;
    return index < kIPFirstUnsentIndex ? index : -1;
}

namespace ParamBlock {
const TParamBlock SwitchTiming{"call timing", TDeviceCmd_70_S::kCode, TDeviceCmd_71_S::kCode, true};
const TParamBlock SwitchRouting{"routing parameters", TDeviceCmd_72_S::kCode, TDeviceCmd_73_S::kCode};
} // namespace ParamBlock

TDeviceCmd_74_S::TDeviceCmd_74_S() {
    FAddrs.fill(kIPNoEntry);
}

void TDeviceCmd_74_S::SetAddr(int k, int value) {
    if (k < 0 || k >= kIPPageSlots)
        throw EConvertError(QStringLiteral("An IP-table page has no slot %1").arg(k));
    FAddrs[k] = value;
}

void TDeviceCmd_74_S::DoPacking() {
    QByteArray data;
    data += FParamVer;
    data += DigitField(FPageIndex, "page index");
    for (int addr : FAddrs) {
        // Only the low byte travels: 163 gives 0x30 + 10 and 0x30 + 3, that is 3A 33.
        const int v = addr & 0xFF;
        if (v == kIPNoEntry)
            data += QByteArray(2, kFiller);
        else
            data += QByteArray(1, static_cast<char>(0x30 + v / 16)) + static_cast<char>(0x30 + v % 16);
    }
    FCmdData = data;
}

void TDeviceCmd_75_S::DoPacking() {
    FCmdData = QByteArray(1, FParamVer) + DigitField(FPageIndex, "page index");
}

void TDeviceCmd_75_R::DoParse() {
    RequirePayload(kPayloadLen);
    ParseParamVer();
    FPageIndex = DigitAt(1);
    for (int k = 0; k < kIPPageSlots; ++k)
        FAddrs[k] = (PayloadByte(2 + 2 * k) - 0x30) * 16 + (PayloadByte(3 + 2 * k) - 0x30);
}
