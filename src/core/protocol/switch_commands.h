#pragma once

// Codes 0x70..0x77: the QV-KLA network switch: call timing, identity, routing parameters, the IP
// table in 16 pages, and the floor map with room-number codes.

#include "cmd_common.h"

#include <array>

// The IP table travels in 16 pages of 16 slots; slot k of page p carries table index
// (p - 1) * 16 + k + 1 while that index is below 247. Index 0 never travels.
inline constexpr int kIPPages = 16;
inline constexpr int kIPPageSlots = 16;
inline constexpr int kIPFirstUnsentIndex = 247;
inline constexpr int kIPNoEntry = 255;

// The table index that slot k of page p carries, or -1 when the slot carries none.
int IPTableIndex(int page, int slot);

// 0x70, switch basic parameters, write: version, MonTime, WaitTime, TalkTime (2 BCD bytes each),
// MonNum and RingNum as digit bytes.
class TDeviceCmd_70_S : public TDeviceCmdT<0x70> {
public:
    void DoPacking() override;
    VZ_PROPERTY(int, MonTime, 0);
    VZ_PROPERTY(int, RingNum, 0);
    VZ_PROPERTY(int, MonNum, 0);
    VZ_PROPERTY(int, WaitTime, 0);
    VZ_PROPERTY(int, TalkTime, 0);
};

class TDeviceCmd_70_R : public TDeviceCmdT<0x70, TDeviceCmd_Ret> {};

// 0x71, switch basic parameters and identity, read.
class TDeviceCmd_71_S : public TDeviceCmdT<0x71, TQueryCmd> {};

class TDeviceCmd_71_R : public TDeviceCmdT<0x71, TPayloadCmd> {
public:
    static constexpr int kMinLen = 50;
    // Rejects a reply shorter than 50 bytes. The five parameters are decoded in one guarded step;
    // the serial is kept as built, digits or not.
    void DoParse() override;

    VZ_PROPERTY(int, MonTime, 0);
    VZ_PROPERTY(int, WaitTime, 0);
    VZ_PROPERTY(int, TalkTime, 0);
    VZ_PROPERTY(int, MonNum, 0);
    VZ_PROPERTY(int, RingNum, 0);
    VZ_PROPERTY(QString, SoftVersion, QString());
    VZ_PROPERTY(QString, Modal, QString());
    VZ_PROPERTY(QString, Serial, QString());
    VZ_PROPERTY(QString, HDVersion, QString());
};

// The routing parameters (0x72 write, 0x73 reply), 29 bytes.
class TSwitchRoutingCmd : public TPayloadCmd {
public:
    static constexpr int kGuardLodges = 8;
    static constexpr int kPayloadLen = 29;
    // IP byte of guard lodge k, 0..7.
    int GLIP(int k) const;
    void SetGLIP(int k, int value);

protected:
    template <class Self>
    static auto GLIPs(Self& self) {
        return std::array{&self.FGLIP0, &self.FGLIP1, &self.FGLIP2, &self.FGLIP3,
                          &self.FGLIP4, &self.FGLIP5, &self.FGLIP6, &self.FGLIP7};
    }

    VZ_PROPERTY(int, Dor_GL, 0);
    VZ_PROPERTY(int, GL_Dor, 0);
    VZ_PROPERTY(int, IP_PW_TIMER, 0);
    VZ_PROPERTY(int, GLIP0, 0);
    VZ_PROPERTY(int, GLIP1, 0);
    VZ_PROPERTY(int, GLIP2, 0);
    VZ_PROPERTY(int, GLIP3, 0);
    VZ_PROPERTY(int, GLIP4, 0);
    VZ_PROPERTY(int, GLIP5, 0);
    VZ_PROPERTY(int, GLIP6, 0);
    VZ_PROPERTY(int, GLIP7, 0);
    VZ_PROPERTY(int, Dor_QV, 0);
    VZ_PROPERTY(int, AddrExpand, 0);
    VZ_PROPERTY(int, GL_MN, 0);
    VZ_PROPERTY(int, OU_IP, 0);
    VZ_PROPERTY(int, IN_IP, 0);
    VZ_PROPERTY(int, QV_GL, 0);
    VZ_PROPERTY(int, GL_QV, 0);
    VZ_PROPERTY(int, DM_QV, 0);
    VZ_PROPERTY(QString, StartRoom, QString());
    VZ_PROPERTY(QString, EndRoom, QString());
    VZ_PROPERTY(bool, UseIPList, false);
};

// 0x72, switch routing parameters, write. The two rooms must be four characters each.
class TDeviceCmd_72_S : public TDeviceCmdT<0x72, TSwitchRoutingCmd> {
public:
    void DoPacking() override;
};

class TDeviceCmd_72_R : public TDeviceCmdT<0x72, TDeviceCmd_Ret> {};

// 0x73, switch routing parameters, read.
class TDeviceCmd_73_S : public TDeviceCmdT<0x73, TQueryCmd> {};

class TDeviceCmd_73_R : public TDeviceCmdT<0x73, TSwitchRoutingCmd> {
public:
    // Rejects a reply shorter than 29 bytes.
    void DoParse() override;
};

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
