#include "pirn_commands.h"

#include "encodings.h"
#include "util/errors.h"
#include "util/text_codec.h"

#include <algorithm>

// Shared field sets.

QByteArray TDoorParamsCmd::PackDoorParams() const {
    QByteArray data;
    data += FParamVer;
    data += BcdField(FMonTime, 2, "MonTime");
    data += BcdField(FWaitTime, 2, "WaitTime");
    data += BcdField(FTalkTime, 2, "TalkTime");
    data += BcdField(FUnlockTime, 1, "UnlockTime");
    data += DigitField(FMonSpeak, "MonSpeak");
    data += DigitField(FMonUnLock, "MonUnLock");
    data += DigitField(FUnlockMode, "UnlockMode");
    data += DigitField(FMonNum, "MonNum");
    data += DigitField(FRingNum, "RingNum");
    return data;
}

void TDoorParamsCmd::ParseDoorParamsGuarded() {
    FMonTime = FWaitTime = FTalkTime = FUnlockTime = 0;
    FMonSpeak = FMonUnLock = FUnlockMode = FMonNum = FRingNum = 0;
    try {
        FMonTime = static_cast<int>(BcdAt(1, 2));
        FWaitTime = static_cast<int>(BcdAt(3, 2));
        FTalkTime = static_cast<int>(BcdAt(5, 2));
        FUnlockTime = static_cast<int>(BcdAt(7, 1));
        FMonSpeak = DigitAt(8);
        FMonUnLock = DigitAt(9);
        FUnlockMode = DigitAt(10);
        FMonNum = DigitAt(11);
        FRingNum = DigitAt(12);
    } catch (const EConvertError&) {
        // the fields decoded so far keep their values, the rest stay 0
    }
}

void TTextBlockWriteCmd::DoPacking() {
    QByteArray text;
    switch (FFrameType) {
    case '0':
        text = TextToBusBytes(FProjectName);
        break;
    case '1':
        text = TextToBusBytes(FDeviceName);
        break;
    case '2': {
        QByteArray padded = FMapType;
        if (padded.size() < kMapTypeLen)
            padded += QByteArray(kMapTypeLen - padded.size(), '#');
        text = MapTypeToBus(padded);
        break;
    }
    default:
        text = FMapStr;
        break;
    }
    FCmdData = QByteArray(1, FParamVer) + FFrameType + text;
}

TTextBlockReplyCmd::TTextBlockReplyCmd() : FMapStr(kMapPageLen, kFiller), FMapType(kMapTypeLen, '0') {}

void TTextBlockReplyCmd::DoParse() {
    FMapType = QByteArray(kMapTypeLen, '0');
    FMapStr = QByteArray(kMapPageLen, kFiller);
    ParseParamVer();
    FFrameType = static_cast<char>(PayloadByte(1));
    const QByteArray text = BytesFrom(2);
    switch (FFrameType) {
    case '0':
        FProjectName = BusBytesToText(text);
        break;
    case '1':
        FDeviceName = BusBytesToText(text);
        break;
    case '2':
        FMapType = MapTypeFromBus(text);
        break;
    default:
        FMapStr = text;
        break;
    }
}

// Commands.

void TDeviceCmd_30_S::DoPacking() {
    FCmdData = PackDoorParams();
}

void TDoorIdentityReplyCmd::ParseParamsAndIdentity(qsizetype minLen) {
    RequirePayload(minLen);
    ParseParamVer();
    ParseDoorParamsGuarded();
    FHDVersion = TextAt(13, 15);
    FSoftVersion = TextAt(28, 8);
    FModal = TextAt(36, 10);
    FSerial = SerialAt(46, true);
}

void TDeviceCmd_31_R::DoParse() {
    ParseParamsAndIdentity(kMinLen);
    FStandbyVoltage = VoltageAt(54);
    FWorkVoltage = VoltageAt(56);
    // The work voltage under load can only be below the standby voltage.
    if (FStandbyVoltage < FWorkVoltage)
        FWorkVoltage = FStandbyVoltage - 0.5;
    RegionLocationAt(58, FRegionNo, FLocationNo);
}

void TDeviceCmd_32_S::DoPacking() {
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    if (FSerial.size() != 10 || !std::all_of(FSerial.begin(), FSerial.begin() + 4, isDigit))
        throw EConvertError(
            QStringLiteral("The serial number \"%1\" must be ten characters, the first four digits")
                .arg(FSerial));
    QByteArray data;
    data += FParamVer;
    data += static_cast<char>(0x30 + FSerial.left(2).toInt());
    data += static_cast<char>(0x30 + FSerial.mid(2, 2).toInt());
    data += FixedBusText(FSerial.mid(4), 6, "serial number");
    FCmdData = data;
}

void TDeviceCmd_36_S::DoPacking() {
    FCmdData = QByteArray(1, FParamVer) + FFrameType + static_cast<char>(0xA1);
}

void TDeviceCmd_38_S::DoPacking() {
    QByteArray data;
    data += FParamVer;
    data += FixedBusText(FSystemPass, 8, "system password");
    data += FixedBusText(FManagepass, 8, "manage password");
    data += FixedBusText(FUnLockPass1, 4, "unlock password 1");
    data += FixedBusText(FUnLockPass2, 4, "unlock password 2");
    FCmdData = data;
}

void TDeviceCmd_39_R::DoParse() {
    RequirePayload(25);
    ParseParamVer();
    FSystemPass = TextAt(1, 8);
    FManagepass = TextAt(9, 8);
    FUnLockPass1 = TextAt(17, 4);
    FUnLockPass2 = TextAt(21, 4);
}

void TDeviceCmd_3C_S::DoPacking() {
    FCmdData = QByteArray(1, FParamVer) + DigitField(FDoorInput, "DoorInput");
}

void TDeviceCmd_3D_R::DoParse() {
    RequirePayload(2);
    ParseParamVer();
    FDoorInput = DigitAt(1);
}

void TDeviceCmd_40_S::DoPacking() {
    FCmdData = QByteArray(1, FParamVer) + BcdField(FRegionNo, 2, "RegionNo") +
               BcdField(FLocationNo, 2, "LocationNo");
}
