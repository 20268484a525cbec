/*
 * Gives bounds-checked access to the Garv map and name lists and moves both lists to and from the
 * project file. ReadDevice empties each list and rebuilds it from the Item children of the Maps
 * and NameList elements. WriteDevice appends those two elements, with one Item per entry in list
 * order.
 */
#include "garv_device.h"

#include "project_file.h"

using namespace ProjectFile;

namespace {
// Entry i of a list, or nullptr outside it; const for a const list.
template <class List>
auto ItemAt(List& list, int i) -> decltype(list.data()) {
    // The negative case is checked first, and the size is cast to int so the comparison stays
    // signed.
    if (i < 0 || i >= static_cast<int>(list.size()))
        return nullptr;
    return list.data() + i;
}
} // namespace
const TGarvMapItem* TDevice_Garv::MapItem(int i) const {
    return ItemAt(FMapList, i);
}
TGarvMapItem* TDevice_Garv::MapItem(int i) {
    return ItemAt(FMapList, i);
}
const TGarvNameListItem* TDevice_Garv::NameListItem(int i) const {
    return ItemAt(FNameList, i);
}
TGarvNameListItem* TDevice_Garv::NameListItem(int i) {
    return ItemAt(FNameList, i);
}

void TDevice_Garv::ReadDevice(const pugi::xml_node& device) {
    // Cleared first, so a load replaces the list instead of adding to whatever the model already
    // held.
    FMapList.clear();
    ForEachElement(RequireChild(device, "Maps"), [this](const pugi::xml_node& entry) {
        FMapList.emplace_back(ReadStr(entry, "CusLabel"), ReadStr(entry, "FDAddr"),
                              ReadStr(entry, "DorAddr"));
    });
    FNameList.clear();
    ForEachElement(RequireChild(device, "NameList"), [this](const pugi::xml_node& entry) {
        FNameList.emplace_back(ReadStr(entry, "FDAddr"), ReadStr(entry, "Name"));
    });
}

void TDevice_Garv::WriteDevice(pugi::xml_node device) const {
    // Attributes are looked up by name on reading, so the write order inside an Item need not
    // match the read order.
    pugi::xml_node maps = device.append_child("Maps");
    for (const TGarvMapItem& item : FMapList) {
        pugi::xml_node entry = maps.append_child("Item");
        WriteStr(entry, "CusLabel", item.CusLabel());
        WriteStr(entry, "DorAddr", item.DorAddr());
        WriteStr(entry, "FDAddr", item.FDAddr());
    }
    pugi::xml_node names = device.append_child("NameList");
    for (const TGarvNameListItem& item : FNameList) {
        pugi::xml_node entry = names.append_child("Item");
        WriteStr(entry, "Name", item.Name());
        WriteStr(entry, "FDAddr", item.FDAddr());
    }
}
