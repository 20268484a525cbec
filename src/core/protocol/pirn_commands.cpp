/*
 * Defines the Pirn's parameter blocks and the packing and parsing of its text-block, identity,
 * serial and region commands. A text block is written as the version byte, the frame-type byte and
 * a text chosen by the frame type. It is read back the same way, with the text taken to the end of
 * the payload. The map-type conversions are virtual hooks that the Vexa commands override. The
 * identity reply decodes the shared door-station fields before the Pirn's voltages and region.
 */
#include "pirn_commands.h"

#include "encodings.h"
#include "util/errors.h"
#include "util/text_codec.h"

#include <algorithm>

namespace ParamBlock {
// Only the general block takes a reply that fails to decode as zeros, because its reply also
// carries the identity.
const TParamBlock PirnGeneral{"general parameters", TDeviceCmd_30_S::kCode, TDeviceCmd_31_S::kCode, true};
const TParamBlock PirnPasswords{"passwords", TDeviceCmd_38_S::kCode, TDeviceCmd_39_S::kCode};
const TParamBlock PirnAdvance{"advanced parameters", TDeviceCmd_3A_S::kCode, TDeviceCmd_3B_S::kCode};
const TParamBlock PirnDoorInput{"room-number input mode", TDeviceCmd_3C_S::kCode, TDeviceCmd_3D_S::kCode};
} // namespace ParamBlock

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
        // A short panel type is filled with '#' up to 20 bytes, so "AB" gets 18 '#'. A longer one
        // travels uncut.
        if (padded.size() < kMapTypeLen)
            padded += QByteArray(kMapTypeLen - padded.size(), '#');
        text = MapTypeToBus(padded);
        break;
    }
    default:
        // Every other frame type is a map page, whose bytes are sent as they stand.
        text = FMapStr;
        break;
    }
    // The payload is the version byte, the frame-type byte, then the text with no length byte or
    // terminator.
    FCmdData = QByteArray(1, FParamVer) + FFrameType + text;
}

TTextBlockReplyCmd::TTextBlockReplyCmd() : FMapStr(kMapPageLen, kFiller), FMapType(kMapTypeLen, '0') {}

void TTextBlockReplyCmd::DoParse() {
    // The map fields are reset first, so a frame of one type leaves the others at their defaults
    // rather than at a previous reply's values.
    FMapType = QByteArray(kMapTypeLen, '0');
    FMapStr = QByteArray(kMapPageLen, kFiller);
    ParseParamVer();
    // Byte 1 echoes the requested frame type, and the text is everything from byte 2 on.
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

void TDoorIdentityReplyCmd::ParseIdentity(qsizetype minLen) {
    // The length is checked before any offset is read, so a short reply fails as a whole rather
    // than at some field.
    RequirePayload(minLen);
    ParseParamVer();
    FHDVersion = TextAt(13, 15);
    FSoftVersion = TextAt(28, 8);
    FModal = TextAt(36, 10);
    FSerial = SerialAt(46, true);
}

void TDeviceCmd_31_R::DoParse() {
    ParseIdentity(kMinLen);
    FStandbyVoltage = VoltageAt(54);
    // For example, standby 12.0 with work 12.3 leaves work at 11.5 after the clamp below.
    FWorkVoltage = VoltageAt(56);
    // The work voltage under load can only be below the standby voltage.
    if (FStandbyVoltage < FWorkVoltage)
        FWorkVoltage = FStandbyVoltage - 0.5;
    RegionLocationAt(58, FRegionNo, FLocationNo);
}

void TDeviceCmd_32_S::DoPacking() {
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    // Only the first four characters must be digits, and the last six may be any text, as in
    // "1203AB-001".
    if (FSerial.size() != 10 || !std::all_of(FSerial.begin(), FSerial.begin() + 4, isDigit))
        throw EConvertError(
            QStringLiteral("The serial number \"%1\" must be ten characters, the first four digits")
                .arg(FSerial));
    QByteArray data;
    data += FParamVer;
    // Characters 1-2 become one byte: "12" gives 0x30 + 12 = 0x3C.
    data += static_cast<char>(0x30 + FSerial.left(2).toInt());
    data += static_cast<char>(0x30 + FSerial.mid(2, 2).toInt());
    data += FixedBusText(FSerial.mid(4), 6, "serial number");
    FCmdData = data;
}

void TDeviceCmd_36_S::DoPacking() {
    FCmdData = QByteArray(1, FParamVer) + FFrameType + static_cast<char>(0xA1);
}

void TDeviceCmd_40_S::DoPacking() {
    // Region and then location, each as a 2-byte BCD field named for its error.
    FCmdData = QByteArray(1, FParamVer) + BcdField(FRegionNo, 2, "RegionNo") +
               BcdField(FLocationNo, 2, "LocationNo");
}
