#pragma once

#include "sim_device.h"

#include <array>

// The QV-KLA switch's parameters (0x70..0x73) and IP table (0x74/0x75); its floor map is in
// sim_kla_fdmap.h.

struct TSimKLAState {
    // 0x70/0x71: seconds as BCD fields of two bytes, counts as digit bytes.
    int MonTime = 30;
    int WaitTime = 30;
    int TalkTime = 90;
    int MonNum = 2;
    int RingNum = 4;
    // 0x72/0x73. Digit-byte values 0..207; the rooms are four bytes of text each.
    int AddrExtend = 0;
    QByteArray StartRoom = "0101";
    QByteArray EndRoom = "0801";
    bool UseIPList = false;
    int IP_PW_TIMER = 5;
    int GL_QV = 4;
    int GL_Dor = 2;
    int DM_QV = 3;
    int Dor_QV = 3;
    int Dor_GL = 2;
    int QV_GL = 1;
    int IN_IP = 1;
    int OU_IP = 1;
    int GL_MN = 1;
    std::array<int, 8> GLIP{254, 255, 255, 255, 255, 255, 255, 255}; // raw bytes
    // The IP number of each address 1..246 (index 0 unused); 255 for none.
    static constexpr int kAddresses = 246;
    std::array<int, kAddresses + 1> IPMap = [] {
        std::array<int, kAddresses + 1> map{};
        for (int i = 0; i <= kAddresses; ++i)
            map[static_cast<std::size_t>(i)] = i;
        return map;
    }();
};

// 0x70 basic parameters write, 0x71 basic parameters and identity read (identity from
// TSimCommonState), 0x72/0x73 routing parameters, 0x74/0x75 one IP-table page of 16 slots
// (page p holds addresses 16(p-1)+1 .. 16p up to 246). Writes are answered with a success code;
// a payload of the wrong length or with a field that does not decode is refused whole.
class TSimKLACmds : public TSimStateSet<TSimKLAState> {
public:
    QString Name() const override { return QStringLiteral("KLA"); }
    void Register(TSimDevice& device) override;
    QJsonObject SaveState() const override;
    void LoadState(const QJsonObject& json) override;
};
