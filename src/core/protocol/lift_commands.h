#pragma once

// Codes 0x60..0x68: the lift interfaces (DA-LIFT and DA-LIFT_V2): timers, identity, lift map
// entries, lift action, lift address and the lift trace.

#include "cmd_common.h"
#include "param_wire.h"

#include <array>

// Rows per lift: 9 in the first generation (4 lifts, 36 positions), 16 in the second (8 lifts,
// 128 positions). A map position's FAddrIndex runs over the whole map; on the bus it is the pair
// (lift address, index within the lift).
inline constexpr int kLiftRowsV1 = 9;
inline constexpr int kLiftRowsV2 = 16;
inline constexpr int kLiftRooms = 8;

struct TLiftBusPos {
    int LiftAddr = 0;
    int Index = 0;
};
TLiftBusPos LiftBusPos(int addrIndex, int rowsPerLift);

// The lift interfaces' timer block; the model's field rows place the timers in it.
namespace ParamBlock {
extern const TParamBlock LiftTimers; // 0x60 / 0x61
} // namespace ParamBlock

// 0x60, lift timers, write.
class TDeviceCmd_60_S : public TDeviceCmdT<0x60, TParamWriteCmd> {};

class TDeviceCmd_60_R : public TDeviceCmdT<0x60, TDeviceCmd_Ret> {};

// 0x61, lift timers and identity, read.
class TDeviceCmd_61_S : public TDeviceCmdT<0x61, TQueryCmd> {};

class TDeviceCmd_61_R : public TDeviceCmdT<0x61, TPayloadCmd> {
public:
    static constexpr int kMinLen = 45;
    // Rejects a reply shorter than 45 bytes; the timers (offsets 1..3) are read through the field
    // rows; the serial is emptied unless it is all digits.
    void DoParse() override;

    VZ_PROPERTY(QString, SoftVersion, QString());
    VZ_PROPERTY(QString, Modal, QString());
    VZ_PROPERTY(QString, Serial, QString());
    VZ_PROPERTY(QString, HDVersion, QString());
};

// One lift map entry (0x62 write, 0x63 reply): version, lift address and index as digit bytes,
// the entry's code as one raw byte, eight rooms as room-number codes (FF FF for none): 20 bytes.
class TLiftMapEntryCmd : public TPayloadCmd {
public:
    static constexpr int kEntryLen = 20;
    // Room k, 1..8.
    QString RoomNo(int k) const;
    void SetRoomNo(int k, const QString& roomNo);

protected:
    // The eight room fields in order, const or not as the object is.
    template <class Self>
    static auto Rooms(Self& self) {
        return std::array{&self.FRoomNo1, &self.FRoomNo2, &self.FRoomNo3, &self.FRoomNo4,
                          &self.FRoomNo5, &self.FRoomNo6, &self.FRoomNo7, &self.FRoomNo8};
    }

    VZ_PROPERTY(int, LIFTAddr, 0);
    VZ_PROPERTY(int, AddrIndex, 0);
    VZ_PROPERTY(QString, IntStr, QString());
    VZ_PROPERTY(QString, RoomNo1, QString());
    VZ_PROPERTY(QString, RoomNo2, QString());
    VZ_PROPERTY(QString, RoomNo3, QString());
    VZ_PROPERTY(QString, RoomNo4, QString());
    VZ_PROPERTY(QString, RoomNo5, QString());
    VZ_PROPERTY(QString, RoomNo6, QString());
    VZ_PROPERTY(QString, RoomNo7, QString());
    VZ_PROPERTY(QString, RoomNo8, QString());
};

// 0x62, lift map entry, write. IntStr must be one or two hexadecimal digits; a room must be empty
// or four decimal digits.
class TDeviceCmd_62_S : public TDeviceCmdT<0x62, TLiftMapEntryCmd> {
public:
    void DoPacking() override;
};

class TDeviceCmd_62_R : public TDeviceCmdT<0x62, TDeviceCmd_Ret> {};

// 0x63, lift map entry, read.
class TDeviceCmd_63_S : public TDeviceCmdT<0x63> {
public:
    void DoPacking() override;
    VZ_PROPERTY(int, LIFTAddr, 0);
    VZ_PROPERTY(int, AddrIndex, 0);
};

class TDeviceCmd_63_R : public TDeviceCmdT<0x63, TLiftMapEntryCmd> {
public:
    // Rejects a reply shorter than 20 bytes.
    void DoParse() override;
};

// 0x64, lift trace, start (no reply class).
class TDeviceCmd_64_S : public TDeviceCmdT<0x64, TQueryCmd> {};

// 0x65, lift trace event: sent by the device on its own while tracing.
class TDeviceCmd_65_R : public TDeviceCmdT<0x65, TPayloadCmd> {
public:
    // The event bytes after the version in hexadecimal; any number of them, none included.
    void DoParse() override;
    VZ_PROPERTY(QString, IntStr, QString());
};

// 0x66, lift trace, stop (no reply class).
class TDeviceCmd_66_S : public TDeviceCmdT<0x66, TQueryCmd> {};

// 0x67, lift action for one map position of the interface's own lift (no reply class).
class TDeviceCmd_67_S : public TDeviceCmdT<0x67> {
public:
    void DoPacking() override;
    VZ_PROPERTY(int, AddrIndex, 0);
};

// 0x68, lift address, read.
class TDeviceCmd_68_S : public TDeviceCmdT<0x68, TQueryCmd> {};

class TDeviceCmd_68_R : public TDeviceCmdT<0x68, TPayloadCmd> {
public:
    // Rejects a reply shorter than 2 bytes.
    void DoParse() override;
    VZ_PROPERTY(int, LIFTAddr, 0);
};
