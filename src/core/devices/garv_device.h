#pragma once

#include "base_device.h"
#include "list_items.h"

#include <vector>

// Garv extended door station: a label/address map and a name list.
class TDevice_Garv final : public TBaseDevice {
public:
    TDevice_Garv() { Init(); }
    void LoadFromBytes(const QByteArray& bytes, const QString& fileName) override {
        LoadStaged(*this, bytes, fileName);
    }

    void AddMapItem(TGarvMapItem item) { FMapList.push_back(std::move(item)); }
    void ClearMapList() { FMapList.clear(); }
    int MapCount() const { return static_cast<int>(FMapList.size()); }
    // Entry i (0-based), or nullptr when i is negative or not below MapCount().
    const TGarvMapItem* MapItem(int i) const;
    TGarvMapItem* MapItem(int i);
    const std::vector<TGarvMapItem>& MapList() const { return FMapList; }

    void AddNameListItem(TGarvNameListItem item) { FNameList.push_back(std::move(item)); }
    void ClearNameList() { FNameList.clear(); }
    int NameListCount() const { return static_cast<int>(FNameList.size()); }
    // Entry i (0-based), or nullptr when i is negative or not below NameListCount().
    const TGarvNameListItem* NameListItem(int i) const;
    TGarvNameListItem* NameListItem(int i);
    const std::vector<TGarvNameListItem>& NameList() const { return FNameList; }

protected:
    void ReadDevice(const pugi::xml_node& device) override;
    void WriteDevice(pugi::xml_node device) const override;

    std::vector<TGarvMapItem> FMapList;
    std::vector<TGarvNameListItem> FNameList;
};
