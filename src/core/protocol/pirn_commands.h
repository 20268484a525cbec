#pragma once

// Codes 0x30..0x40: the Pirn door station's parameters, identity, passwords, advanced settings,
// room-number input mode and floor map, and the tag texts every editor uses.

#include "cmd_common.h"
#include "model_query_commands.h"
#include "param_wire.h"

// The Pirn's parameter blocks; the models' field rows place their parameters in them.
namespace ParamBlock {
extern const TParamBlock PirnGeneral;   // 0x30 / 0x31
extern const TParamBlock PirnPasswords; // 0x38 / 0x39
extern const TParamBlock PirnAdvance;   // 0x3A / 0x3B
extern const TParamBlock PirnDoorInput; // 0x3C / 0x3D
} // namespace ParamBlock

// The reply of a door station's parameter read (0x31 Pirn, 0x51 Vexa): the nine general
// parameters (offsets 1..12, read through the field rows), then the identity at the same offsets
// (hardware version at 13, software version at 28, model text at 36, serial number at 46); what
// follows differs.
class TDoorIdentityReplyCmd : public TPayloadCmd {
protected:
    // Rejects a reply shorter than minLen bytes, then decodes the identity.
    void ParseIdentity(qsizetype minLen);

    VZ_PROPERTY(QString, SoftVersion, QString());
    VZ_PROPERTY(QString, Modal, QString());
    VZ_PROPERTY(QString, Serial, QString());
    VZ_PROPERTY(QString, HDVersion, QString());
    VZ_PROPERTY(QString, RegionNo, QString());
    VZ_PROPERTY(QString, LocationNo, QString());
};

// The text block written by 0x33 (Pirn, Tolu, lift, switch, Garv) and 0x52 (Vexa). The frame type
// chooses the text: "0" project name, "1" device name, "2" panel type (map type), other map page.
class TTextBlockWriteCmd : public TBaseDeviceCmd {
public:
    void DoPacking() override;

protected:
    // The panel-type text as it travels, already filled to 20 characters with "#".
    virtual QByteArray MapTypeToBus(const QByteArray& padded) const { return padded; }

    VZ_PROPERTY(QString, ProjectName, QString());
    VZ_PROPERTY(QString, DeviceName, QString());
    VZ_PROPERTY(QByteArray, MapStr, QByteArray());
    VZ_PROPERTY(QByteArray, MapType, QByteArray());
    VZ_PROPERTY(char, FrameType, 0);
};

// The text block read back by 0x36 and 0x53: version, the frame type echoed, the text to the end.
class TTextBlockReplyCmd : public TPayloadCmd {
public:
    TTextBlockReplyCmd();
    void DoParse() override;

protected:
    virtual QByteArray MapTypeFromBus(const QByteArray& bytes) const { return bytes; }

    VZ_PROPERTY(char, FrameType, 0);
    VZ_PROPERTY(QString, ProjectName, QString());
    VZ_PROPERTY(QString, DeviceName, QString());
    VZ_PROPERTY(QByteArray, MapStr, QByteArray());
    VZ_PROPERTY(QByteArray, MapType, QByteArray());
};

inline constexpr int kMapTypeLen = 20;
inline constexpr int kMapPageLen = 70;

// 0x30, Pirn general parameters, write (no reply class).
class TDeviceCmd_30_S : public TDeviceCmdT<0x30, TParamWriteCmd> {};

// 0x31, Pirn basic parameters and identity, read.
class TDeviceCmd_31_S : public TDeviceCmdT<0x31, TQueryCmd> {};

class TDeviceCmd_31_R : public TDeviceCmdT<0x31, TDoorIdentityReplyCmd> {
public:
    static constexpr int kMinLen = 62;
    // Rejects a reply shorter than 62 bytes.
    void DoParse() override;

    VZ_PROPERTY(double, StandbyVoltage, 0.0);
    VZ_PROPERTY(double, WorkVoltage, 0.0);
};

// 0x32, serial number, write (no reply class).
class TDeviceCmd_32_S : public TDeviceCmdT<0x32> {
public:
    // Characters 1-2 and 3-4 each as one byte 0x30 + their number (not BCD), then characters
    // 5-10 as text. The serial must be ten characters, the first four digits.
    void DoPacking() override;
    VZ_PROPERTY(QString, Serial, QString());
};

// 0x33, text block, write (no reply class).
class TDeviceCmd_33_S : public TDeviceCmdT<0x33, TTextBlockWriteCmd> {};

// 0x36, text block, read.
class TDeviceCmd_36_S : public TDeviceCmdT<0x36> {
public:
    // Version, frame type and the constant 0xA1.
    void DoPacking() override;
    VZ_PROPERTY(char, FrameType, 0);
};

class TDeviceCmd_36_R : public TDeviceCmdT<0x36, TTextBlockReplyCmd> {};

// 0x38, passwords, write; 0x39 reads them back (25 bytes).
class TDeviceCmd_38_S : public TDeviceCmdT<0x38, TParamWriteCmd> {};

class TDeviceCmd_38_R : public TDeviceCmdT<0x38, TDeviceCmd_Ret> {};

class TDeviceCmd_39_S : public TDeviceCmdT<0x39, TQueryCmd> {};

class TDeviceCmd_39_R : public TDeviceCmdT<0x39, TParamReplyCmd<25>> {};

// 0x3A, advanced parameters, write; 0x3B reads them back (6 bytes).
class TDeviceCmd_3A_S : public TDeviceCmdT<0x3A, TParamWriteCmd> {};

class TDeviceCmd_3A_R : public TDeviceCmdT<0x3A, TDeviceCmd_Ret> {};

class TDeviceCmd_3B_S : public TDeviceCmdT<0x3B, TQueryCmd> {};

class TDeviceCmd_3B_R : public TDeviceCmdT<0x3B, TParamReplyCmd<6>> {};

// 0x3C, room-number input mode, write; 0x3D reads it back (2 bytes).
class TDeviceCmd_3C_S : public TDeviceCmdT<0x3C, TParamWriteCmd> {};

class TDeviceCmd_3C_R : public TDeviceCmdT<0x3C, TDeviceCmd_Ret> {};

class TDeviceCmd_3D_S : public TDeviceCmdT<0x3D, TQueryCmd> {};

class TDeviceCmd_3D_R : public TDeviceCmdT<0x3D, TParamReplyCmd<2>> {};

// 0x3E, floor map, write one frame (addresses as BCD fields); 0x3F reads one frame.
class TDeviceCmd_3E_S : public TDeviceCmdT<0x3E, TFDMapFrameWriteCmd<TFDAddrCoding::Bcd>> {};

class TDeviceCmd_3E_R : public TDeviceCmdT<0x3E, TDeviceCmd_Ret> {};

class TDeviceCmd_3F_S : public TDeviceCmdT<0x3F, TFDMapFrameReadCmd> {};

class TDeviceCmd_3F_R : public TDeviceCmdT<0x3F, TFDMapFrameReplyCmd<TFDAddrCoding::Bcd>> {};

// 0x40, region and location code, write (no reply class).
class TDeviceCmd_40_S : public TDeviceCmdT<0x40> {
public:
    void DoPacking() override;
    VZ_PROPERTY(int, RegionNo, 0);
    VZ_PROPERTY(int, LocationNo, 0);
};
