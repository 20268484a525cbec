#pragma once

// Codes 0x70..0x77: the QV-KLA network switch: call timing, identity, routing parameters, the IP
// table in 16 pages, and the floor map with room-number codes.

#include "cmd_common.h"
#include "param_wire.h"

#include <array>

// The IP table travels in 16 pages of 16 slots; slot k of page p carries table index
// (p - 1) * 16 + k + 1 while that index is below 247. Index 0 never travels.
inline constexpr int kIPPages = 16;
inline constexpr int kIPPageSlots = 16;
inline constexpr int kIPFirstUnsentIndex = 247;
inline constexpr int kIPNoEntry = 255;

// The table index that slot k of page p carries, or -1 when the slot carries none.
int IPTableIndex(int page, int slot);

// The switch's parameter blocks; the model's field rows place its parameters in them.
namespace ParamBlock {
extern const TParamBlock SwitchTiming;  // 0x70 / 0x71
extern const TParamBlock SwitchRouting; // 0x72 / 0x73
} // namespace ParamBlock

// 0x70, switch call timing, write.
class TDeviceCmd_70_S : public TDeviceCmdT<0x70, TParamWriteCmd> {};

class TDeviceCmd_70_R : public TDeviceCmdT<0x70, TDeviceCmd_Ret> {};

// 0x71, switch call timing and identity, read.
class TDeviceCmd_71_S : public TDeviceCmdT<0x71, TQueryCmd> {};

// The timing (offsets 1..8) is read through the field rows.
class TDeviceCmd_71_R : public TDeviceCmdT<0x71, TIdentityReply> {};

// 0x72, switch routing parameters, write; 0x73 reads them back (29 bytes).
class TDeviceCmd_72_S : public TDeviceCmdT<0x72, TParamWriteCmd> {};

class TDeviceCmd_72_R : public TDeviceCmdT<0x72, TDeviceCmd_Ret> {};

class TDeviceCmd_73_S : public TDeviceCmdT<0x73, TQueryCmd> {};

class TDeviceCmd_73_R : public TDeviceCmdT<0x73, TParamReplyCmd<29>> {};

// One IP-table page (0x74 write, 0x75 reply): version, page index as a digit byte, 16 slots of
// 2 bytes.
class TIPTablePageCmd : public TPayloadCmd {
public:
    static constexpr int kPayloadLen = 34;
    const std::array<int, kIPPageSlots>& Addrs() const { return FAddrs; }
    // Entry k, 0..15.
    int Addr(int k) const { return (k >= 0 && k < kIPPageSlots) ? FAddrs[k] : kIPNoEntry; }

protected:
    std::array<int, kIPPageSlots> FAddrs{};
    VZ_PROPERTY(int, PageIndex, 0);
};

// 0x74, IP-table page, write. The entries start as 255 (no entry); an entry whose low byte is 255
// travels as filler FF FF, any other low byte v as 0x30 + v div 16, 0x30 + v mod 16.
class TDeviceCmd_74_S : public TDeviceCmdT<0x74, TIPTablePageCmd> {
public:
    TDeviceCmd_74_S();
    // Sets entry k (0..15); EConvertError for another k.
    void SetAddr(int k, int value);
    void DoPacking() override;
};

class TDeviceCmd_74_R : public TDeviceCmdT<0x74, TDeviceCmd_Ret> {};

// 0x75, IP-table page, read.
class TDeviceCmd_75_S : public TDeviceCmdT<0x75> {
public:
    void DoPacking() override;
    VZ_PROPERTY(int, PageIndex, 0);
};

class TDeviceCmd_75_R : public TDeviceCmdT<0x75, TIPTablePageCmd> {
public:
    // Entry k := (first byte - 0x30) * 16 + (second byte - 0x30); the device's empty slot 3F 3F
    // reads as 255. Rejects a reply shorter than 34 bytes.
    void DoParse() override;
};

// 0x76, switch floor map, write one frame, addresses as room-number codes. No reply class: the
// editor waits for the reply frame, whose arrival alone counts.
class TDeviceCmd_76_S : public TDeviceCmdT<0x76, TFDMapFrameWriteCmd<TFDAddrCoding::RoomNo>> {};

// 0x77, switch floor map, read one frame.
class TDeviceCmd_77_S : public TDeviceCmdT<0x77, TFDMapFrameReadCmd> {};

class TDeviceCmd_77_R : public TDeviceCmdT<0x77, TFDMapFrameReplyCmd<TFDAddrCoding::RoomNo>> {};
