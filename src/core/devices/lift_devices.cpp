#include "lift_devices.h"

#include "project_file.h"

using namespace ProjectFile;

namespace {
const char* const kRoomAttrs[TDALIFTItem::kRoomCount] = {"RoomNo1", "RoomNo2", "RoomNo3", "RoomNo4",
                                                         "RoomNo5", "RoomNo6", "RoomNo7", "RoomNo8"};
} // namespace

void TDevice_LiftBase::Init() {
    TBaseDevice::Init();
    FF1Timer = 2;
    FF1nTimer = 0;
    FFnTimer = 2;
    FLIFTAddr = 0;
}

const TDALIFTItem* TDevice_LiftBase::MapItem(int i) const {
    if (i < 0 || i >= MapListCount())
        return nullptr;
    return FMapList.data() + i;
}

TDALIFTItem* TDevice_LiftBase::MapItem(int i) {
    if (i < 0 || i >= MapListCount())
        return nullptr;
    return FMapList.data() + i;
}

void TDevice_LiftBase::ReadDevice(const pugi::xml_node& device) {
    FF1Timer = ReadInt(device, "F1Timer");
    FFnTimer = ReadInt(device, "FnTimer");
    FF1nTimer = ReadInt(device, "F1nTimer");

    FMapList.clear();
    ForEachElement(RequireChild(device, "Maps"), [this](const pugi::xml_node& entry) {
        TDALIFTItem item;
        item.SetLiftAddr(ReadInt(entry, "LIFTAddr"));
        item.SetAddrIndex(ReadInt(entry, "AddrIndex"));
        item.SetIntStr(ReadStr(entry, "IntStr"));
        for (int n = 1; n <= TDALIFTItem::kRoomCount; ++n)
            item.SetRoomNo(n, ReadStr(entry, kRoomAttrs[n - 1]));
        FMapList.push_back(std::move(item));
    });
}

void TDevice_LiftBase::WriteDevice(pugi::xml_node device) const {
    WriteInt(device, "F1Timer", FF1Timer);
    WriteInt(device, "FnTimer", FFnTimer);
    WriteInt(device, "F1nTimer", FF1nTimer);

    pugi::xml_node list = device.append_child("Maps");
    for (const TDALIFTItem& item : FMapList) {
        pugi::xml_node entry = list.append_child("Item");
        WriteInt(entry, "LIFTAddr", item.LiftAddr());
        WriteInt(entry, "AddrIndex", item.AddrIndex());
        WriteStr(entry, "IntStr", item.IntStr());
        for (int n = 1; n <= TDALIFTItem::kRoomCount; ++n)
            WriteStr(entry, kRoomAttrs[n - 1], item.RoomNo(n));
    }
}
