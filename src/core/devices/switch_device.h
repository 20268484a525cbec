#pragma once

#include "base_device.h"
#include "list_items.h"

#include <array>
#include <vector>

// The switch's own parameter pages; "General Parameter" and "Advanced" are the shared ones.
namespace KLAParamPage {
extern const TParamPage CallPriority; // "Call Priority"
extern const TParamPage GLIPMapping;  // "GL IP Mapping"
} // namespace KLAParamPage

// QV-KLA network switch: call timing, call priorities, guard-lodge IP bytes, the served room
// range, the IP table and the floor (monitor) mapping.
class TDevice_KLA final : public TBaseDevice, public TFDMapList {
public:
    static constexpr int kIPMapCount = 256;
    static constexpr int kGLIPCount = 8;
    // A guard-lodge IP byte that names no guard lodge.
    static constexpr int kNoGLIP = 255;

    TDevice_KLA() { Init(); }
    // The base defaults, then the switch's; the IP table maps every index to itself.
    void Init() override;
    void LoadFromBytes(const QByteArray& bytes, const QString& fileName) override {
        LoadStaged(*this, bytes, fileName);
    }
    // In project-file order: MonTime, WaitTime, TalkTime, MonNum, RingNum, AddrExtend, the nine
    // priorities, GLIP0..GLIP7, IP_PW_TIMER, UseIPList, StartRoom, EndRoom; placed on the pages
    // "General Parameter", "Advanced", "Call Priority" and "GL IP Mapping".
    const TParamFields& ParamFields() const override;

    // Call priorities 0..4 between the kinds of station.
    int Dor_GL() const { return FDor_GL; }
    void SetDor_GL(int value) { FDor_GL = value; }
    int GL_Dor() const { return FGL_Dor; }
    void SetGL_Dor(int value) { FGL_Dor = value; }
    int Dor_QV() const { return FDor_QV; }
    void SetDor_QV(int value) { FDor_QV = value; }
    int GL_MN() const { return FGL_MN; }
    void SetGL_MN(int value) { FGL_MN = value; }
    int OU_IP() const { return FOU_IP; }
    void SetOU_IP(int value) { FOU_IP = value; }
    int IN_IP() const { return FIN_IP; }
    void SetIN_IP(int value) { FIN_IP = value; }
    int QV_GL() const { return FQV_GL; }
    void SetQV_GL(int value) { FQV_GL = value; }
    int GL_QV() const { return FGL_QV; }
    void SetGL_QV(int value) { FGL_QV = value; }
    int DM_QV() const { return FDM_QV; }
    void SetDM_QV(int value) { FDM_QV = value; }
    // IP-switch reset timing.
    int IP_PW_TIMER() const { return FIP_PW_TIMER; }
    void SetIP_PW_TIMER(int value) { FIP_PW_TIMER = value; }

    // IP byte of guard lodge 1..8 (247..254, or 255 for none). GLIP(i) is GLIPi, i = 0..7;
    // throws std::out_of_range otherwise.
    int GLIP(int i) const { return FGLIP.at(static_cast<std::size_t>(i)); }
    void SetGLIP(int i, int value) { FGLIP.at(static_cast<std::size_t>(i)) = value; }
    int GLIP0() const { return FGLIP[0]; }
    void SetGLIP0(int value) { FGLIP[0] = value; }
    int GLIP1() const { return FGLIP[1]; }
    void SetGLIP1(int value) { FGLIP[1] = value; }
    int GLIP2() const { return FGLIP[2]; }
    void SetGLIP2(int value) { FGLIP[2] = value; }
    int GLIP3() const { return FGLIP[3]; }
    void SetGLIP3(int value) { FGLIP[3] = value; }
    int GLIP4() const { return FGLIP[4]; }
    void SetGLIP4(int value) { FGLIP[4] = value; }
    int GLIP5() const { return FGLIP[5]; }
    void SetGLIP5(int value) { FGLIP[5] = value; }
    int GLIP6() const { return FGLIP[6]; }
    void SetGLIP6(int value) { FGLIP[6] = value; }
    int GLIP7() const { return FGLIP[7]; }
    void SetGLIP7(int value) { FGLIP[7] = value; }

    // 0 by floor, 1 by EEPROM table.
    int AddrExtend() const { return FAddrExtend; }
    void SetAddrExtend(int value) { FAddrExtend = value; }
    // Seconds.
    int MonTime() const { return FMonTime; }
    void SetMonTime(int value) { FMonTime = value; }
    int TalkTime() const { return FTalkTime; }
    void SetTalkTime(int value) { FTalkTime = value; }
    int WaitTime() const { return FWaitTime; }
    void SetWaitTime(int value) { FWaitTime = value; }
    int MonNum() const { return FMonNum; }
    void SetMonNum(int value) { FMonNum = value; }
    int RingNum() const { return FRingNum; }
    void SetRingNum(int value) { FRingNum = value; }
    bool UseIPList() const { return FUseIPList; }
    void SetUseIPList(bool value) { FUseIPList = value; }
    // First and last room of the served range, four digits each (8-bit text on the bus).
    const QString& StartRoom() const { return FStartRoom; }
    void SetStartRoom(const QString& value) { FStartRoom = value; }
    const QString& EndRoom() const { return FEndRoom; }
    void SetEndRoom(const QString& value) { FEndRoom = value; }

    // IP table: entry i (0..255) holds the value mapped to index i; throws std::out_of_range
    // for another i.
    int IPMap(int i) const { return FIPMaps.at(static_cast<std::size_t>(i)); }
    void SetIPMap(int i, int value) { FIPMaps.at(static_cast<std::size_t>(i)) = value; }
    const std::array<int, kIPMapCount>& IPMaps() const { return FIPMaps; }

protected:
    void ReadDevice(const pugi::xml_node& device) override;
    void WriteDevice(pugi::xml_node device) const override;

    int FDor_GL = 0;
    int FGL_Dor = 0;
    int FDor_QV = 0;
    int FGL_MN = 0;
    int FOU_IP = 0;
    int FIN_IP = 0;
    int FQV_GL = 0;
    int FGL_QV = 0;
    int FDM_QV = 0;
    int FIP_PW_TIMER = 0;
    std::array<int, kGLIPCount> FGLIP{};
    int FAddrExtend = 0;
    int FMonTime = 0;
    int FTalkTime = 0;
    int FWaitTime = 0;
    int FMonNum = 0;
    int FRingNum = 0;
    bool FUseIPList = false;
    QString FStartRoom;
    QString FEndRoom;
    std::array<int, kIPMapCount> FIPMaps{};
};
