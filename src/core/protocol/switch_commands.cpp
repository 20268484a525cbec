#include "switch_commands.h"

#include "encodings.h"
#include "util/errors.h"
#include "util/text_codec.h"

int IPTableIndex(int page, int slot) {
    if (page < 1 || page > kIPPages || slot < 0 || slot >= kIPPageSlots)
        return -1;
    const int index = (page - 1) * kIPPageSlots + slot + 1;
    return index < kIPFirstUnsentIndex ? index : -1;
}

void TDeviceCmd_70_S::DoPacking() {
    QByteArray data;
    data += FParamVer;
    data += BcdField(FMonTime, 2, "MonTime");
    data += BcdField(FWaitTime, 2, "WaitTime");
    data += BcdField(FTalkTime, 2, "TalkTime");
    data += DigitField(FMonNum, "MonNum");
    data += DigitField(FRingNum, "RingNum");
    FCmdData = data;
}

void TDeviceCmd_71_R::DoParse() {
    RequirePayload(kMinLen);
    ParseParamVer();
    FMonTime = FWaitTime = FTalkTime = FMonNum = FRingNum = 0;
    try {
        FMonTime = static_cast<int>(BcdAt(1, 2));
        FWaitTime = static_cast<int>(BcdAt(3, 2));
        FTalkTime = static_cast<int>(BcdAt(5, 2));
        FMonNum = DigitAt(7);
        FRingNum = DigitAt(8);
    } catch (const EConvertError&) {
        // the fields decoded so far keep their values, the rest stay 0
    }
    FHDVersion = TextAt(9, 15);
    FSoftVersion = TextAt(24, 8);
    FModal = TextAt(32, 10);
    FSerial = SerialAt(42, false);
}

int TSwitchRoutingCmd::GLIP(int k) const {
    return (k >= 0 && k < kGuardLodges) ? *GLIPs(*this)[k] : 0;
}

void TSwitchRoutingCmd::SetGLIP(int k, int value) {
    if (k >= 0 && k < kGuardLodges)
        *GLIPs(*this)[k] = value;
}

void TDeviceCmd_72_S::DoPacking() {
    QByteArray data;
    data += FParamVer;
    data += DigitField(FAddrExpand, "AddrExpand");
    data += FixedBusText(FStartRoom, 4, "start room");
    data += FixedBusText(FEndRoom, 4, "end room");
    data += FUseIPList ? '1' : '0';
    data += DigitField(FIP_PW_TIMER, "IP_PW_TIMER");
    data += DigitField(FGL_QV, "GL_QV");
    data += DigitField(FGL_Dor, "GL_Dor");
    data += DigitField(FDM_QV, "DM_QV");
    data += DigitField(FDor_QV, "Dor_QV");
    data += DigitField(FDor_GL, "Dor_GL");
    data += DigitField(FQV_GL, "QV_GL");
    data += DigitField(FIN_IP, "IN_IP");
    data += DigitField(FOU_IP, "OU_IP");
    data += DigitField(FGL_MN, "GL_MN");
    for (const int* ip : GLIPs(*this))
        data += RawByteField(*ip, "guard-lodge IP byte");
    FCmdData = data;
}

void TDeviceCmd_73_R::DoParse() {
    RequirePayload(kPayloadLen);
    ParseParamVer();
    FAddrExpand = DigitAt(1);
    FStartRoom = TextAt(2, 4);
    FEndRoom = TextAt(6, 4);
    FUseIPList = PayloadByte(10) == '1';
    FIP_PW_TIMER = DigitAt(11);
    FGL_QV = DigitAt(12);
    FGL_Dor = DigitAt(13);
    FDM_QV = DigitAt(14);
    FDor_QV = DigitAt(15);
    FDor_GL = DigitAt(16);
    FQV_GL = DigitAt(17);
    FIN_IP = DigitAt(18);
    FOU_IP = DigitAt(19);
    FGL_MN = DigitAt(20);
    int pos = 21;
    for (int* ip : GLIPs(*this))
        *ip = PayloadByte(pos++);
}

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
