#include "switch_device.h"

#include "project_file.h"

using namespace ProjectFile;

namespace {
const char* const kGLIPAttrs[TDevice_KLA::kGLIPCount] = {"GLIP0", "GLIP1", "GLIP2", "GLIP3",
                                                         "GLIP4", "GLIP5", "GLIP6", "GLIP7"};
} // namespace

void TDevice_KLA::Init() {
    TBaseDevice::Init();
    FDor_GL = 2;
    FGL_Dor = 2;
    FDor_QV = 3;
    FGL_MN = 1;
    FOU_IP = 1;
    FIN_IP = 1;
    FQV_GL = 1;
    FGL_QV = 4;
    FDM_QV = 3;
    FIP_PW_TIMER = 5;
    FGLIP.fill(kNoGLIP);
    FGLIP[0] = 254;
    FAddrExtend = 0;
    FMonTime = 30;
    FTalkTime = 90;
    FWaitTime = 30;
    FMonNum = 2;
    FRingNum = 4;
    FUseIPList = false;
    FStartRoom = QStringLiteral("0101");
    FEndRoom = QStringLiteral("0801");
    for (int i = 0; i < kIPMapCount; ++i)
        FIPMaps[static_cast<std::size_t>(i)] = i;
}
void TDevice_KLA::ReadDevice(const pugi::xml_node& device) {
    FMonTime = ReadInt(device, "MonTime");
    FWaitTime = ReadInt(device, "WaitTime");
    FTalkTime = ReadInt(device, "TalkTime");
    FMonNum = ReadInt(device, "MonNum");
    FRingNum = ReadInt(device, "RingNum");
    FAddrExtend = ReadInt(device, "AddrExtend");
    FGL_QV = ReadInt(device, "GL_QV");
    FGL_Dor = ReadInt(device, "GL_Dor");
    FDM_QV = ReadInt(device, "DM_QV");
    FDor_QV = ReadInt(device, "Dor_QV");
    FDor_GL = ReadInt(device, "Dor_GL");
    FQV_GL = ReadInt(device, "QV_GL");
    FGL_MN = ReadInt(device, "GL_MN");
    FOU_IP = ReadInt(device, "OU_IP");
    FIN_IP = ReadInt(device, "IN_IP");
    for (int i = 0; i < kGLIPCount; ++i)
        FGLIP[static_cast<std::size_t>(i)] = ReadInt(device, kGLIPAttrs[i]);
    FIP_PW_TIMER = ReadInt(device, "IP_PW_TIMER");
    FUseIPList = ReadBool(device, "UseIPList");
    FStartRoom = ReadStr(device, "StartRoom");
    FEndRoom = ReadStr(device, "EndRoom");

    FFDMapList = ReadFDMaps(device);

    // The first 256 children of <IPMaps>, in any index order; an index that none of them names
    // keeps 255.
    const pugi::xml_node list = RequireChild(device, "IPMaps");
    FIPMaps.fill(255);
    pugi::xml_node entry = list.first_child();
    for (int position = 0; position < kIPMapCount; ++position) {
        while (entry && entry.type() != pugi::node_element)
            entry = entry.next_sibling();
        if (!entry)
            throw EProjectFileContent(QStringLiteral("<IPMaps> holds %1 entries; the IP table needs %2")
                                          .arg(position)
                                          .arg(kIPMapCount));
        const int index = ReadInt(entry, "Index");
        if (index < 0 || index >= kIPMapCount)
            throw EProjectFileContent(QStringLiteral("the Index %1 of %2 is outside 0..%3")
                                          .arg(index)
                                          .arg(NodeLabel(entry))
                                          .arg(kIPMapCount - 1));
        FIPMaps[static_cast<std::size_t>(index)] = ReadInt(entry, "Value");
        entry = entry.next_sibling();
    }
}

void TDevice_KLA::WriteDevice(pugi::xml_node device) const {
    WriteInt(device, "MonTime", FMonTime);
    WriteInt(device, "WaitTime", FWaitTime);
    WriteInt(device, "TalkTime", FTalkTime);
    WriteInt(device, "MonNum", FMonNum);
    WriteInt(device, "RingNum", FRingNum);
    WriteInt(device, "AddrExtend", FAddrExtend);
    WriteInt(device, "GL_QV", FGL_QV);
    WriteInt(device, "GL_Dor", FGL_Dor);
    WriteInt(device, "DM_QV", FDM_QV);
    WriteInt(device, "Dor_QV", FDor_QV);
    WriteInt(device, "Dor_GL", FDor_GL);
    WriteInt(device, "QV_GL", FQV_GL);
    WriteInt(device, "GL_MN", FGL_MN);
    WriteInt(device, "OU_IP", FOU_IP);
    WriteInt(device, "IN_IP", FIN_IP);
    for (int i = 0; i < kGLIPCount; ++i)
        WriteInt(device, kGLIPAttrs[i], FGLIP[static_cast<std::size_t>(i)]);
    WriteInt(device, "IP_PW_TIMER", FIP_PW_TIMER);
    WriteBool(device, "UseIPList", FUseIPList);
    WriteStr(device, "StartRoom", FStartRoom);
    WriteStr(device, "EndRoom", FEndRoom);

    WriteFDMaps(device, FFDMapList);
    pugi::xml_node list = device.append_child("IPMaps");
    for (int i = 0; i < kIPMapCount; ++i) {
        pugi::xml_node entry = list.append_child("IPMap");
        WriteInt(entry, "Index", i);
        WriteInt(entry, "Value", FIPMaps[static_cast<std::size_t>(i)]);
    }
}
