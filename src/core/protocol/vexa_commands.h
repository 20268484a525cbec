#pragma once

// Codes 0x50..0x57: the Vexa door station's parameters, identity, tag texts, button map and
// floor map.

#include "pirn_commands.h"

// The button map: 104 positions of 2 bytes, in three pages (frame types "3", "4", "5" of
// 0x52/0x53 carry positions 0..34, 35..69 and 70..103). A slot holds a room as a BCD field, FE FE
// for the reserved room "FEFE", or filler FF FF for no room.
inline constexpr int kButtonPositions = 104;
inline const QString kReservedRoomNo = QStringLiteral("FEFE");

// The room of a slot: both bytes in 0x30..0xC9 give the BCD room as four digits (EConvertError
// when a half is above 9); FE FE gives "FEFE"; anything else no room (empty).
QString ButtonSlotToRoomNo(const QByteArray& slot);
// The slot of a room: empty gives FF FF, "FEFE" gives FE FE, four digits the BCD field.
QByteArray RoomNoToButtonSlot(const QString& roomNo);

// The Vexa's parameter blocks; the models' field rows place their parameters in them.
namespace ParamBlock {
extern const TParamBlock VexaGeneral; // 0x50 / 0x51, the layout of 0x30 / 0x31
extern const TParamBlock VexaAdvance; // 0x54 / 0x55
} // namespace ParamBlock

// 0x50, Vexa general parameters, write (no reply class).
class TDeviceCmd_50_S : public TDeviceCmdT<0x50, TParamWriteCmd> {};

// 0x51, Vexa basic parameters and identity, read.
class TDeviceCmd_51_S : public TDeviceCmdT<0x51, TQueryCmd> {};

class TDeviceCmd_51_R : public TDeviceCmdT<0x51, TDoorIdentityReplyCmd> {
public:
    static constexpr int kMinLen = 58;
    // The 0x31 layout up to the serial, then region and location; no voltages. Rejects a reply
    // shorter than 58 bytes.
    void DoParse() override;
};

// 0x52, Vexa text block or button-map page, write (no reply class). The panel type travels with
// every "---" as "AAA".
class TDeviceCmd_52_S : public TDeviceCmdT<0x52, TTextBlockWriteCmd> {
protected:
    QByteArray MapTypeToBus(const QByteArray& padded) const override;
};

// 0x53, Vexa text block or button-map page, read.
class TDeviceCmd_53_S : public TDeviceCmdT<0x53> {
public:
    // Version and frame type; unlike 0x36 no trailing constant.
    void DoPacking() override;
    VZ_PROPERTY(char, FrameType, 0);
};

class TDeviceCmd_53_R : public TDeviceCmdT<0x53, TTextBlockReplyCmd> {
protected:
    QByteArray MapTypeFromBus(const QByteArray& bytes) const override;
};

// 0x54, Vexa advanced parameters, write; 0x55 reads them back (5 bytes).
class TDeviceCmd_54_S : public TDeviceCmdT<0x54, TParamWriteCmd> {};

class TDeviceCmd_54_R : public TDeviceCmdT<0x54, TDeviceCmd_Ret> {};

class TDeviceCmd_55_S : public TDeviceCmdT<0x55, TQueryCmd> {};

class TDeviceCmd_55_R : public TDeviceCmdT<0x55, TParamReplyCmd<5>> {};

// 0x56, Vexa floor map, write one frame; 0x57 reads one frame (both as 0x3E/0x3F).
class TDeviceCmd_56_S : public TDeviceCmdT<0x56, TFDMapFrameWriteCmd<TFDAddrCoding::Bcd>> {};

class TDeviceCmd_56_R : public TDeviceCmdT<0x56, TDeviceCmd_Ret> {};

class TDeviceCmd_57_S : public TDeviceCmdT<0x57, TFDMapFrameReadCmd> {};

class TDeviceCmd_57_R : public TDeviceCmdT<0x57, TFDMapFrameReplyCmd<TFDAddrCoding::Bcd>> {};
