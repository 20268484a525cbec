#pragma once

#include "base_device.h"
#include "list_items.h"

#include <vector>

// Lift interface. The two generations have the same members and the same file layout; each
// has its own class, type text and file type. TDevice_LiftBase holds what they share, so the
// two lift editors can work on either.
class TDevice_LiftBase : public TBaseDevice {
public:
    // The base defaults, then the lift timers and address.
    void Init() override;

    int F1Timer() const { return FF1Timer; }
    void SetF1Timer(int value) { FF1Timer = value; }
    int F1nTimer() const { return FF1nTimer; }
    void SetF1nTimer(int value) { FF1nTimer = value; }
    int FnTimer() const { return FFnTimer; }
    void SetFnTimer(int value) { FFnTimer = value; }
    // Read from the device; not kept in project files.
    int LIFTAddr() const { return FLIFTAddr; }
    void SetLIFTAddr(int value) { FLIFTAddr = value; }

    void AddMapItem(TDALIFTItem item) { FMapList.push_back(std::move(item)); }
    void ClearMapList() { FMapList.clear(); }
    int MapListCount() const { return static_cast<int>(FMapList.size()); }
    // Entry i (0-based), or nullptr when i is negative or not below MapListCount().
    const TDALIFTItem* MapItem(int i) const;
    TDALIFTItem* MapItem(int i);
    const std::vector<TDALIFTItem>& MapList() const { return FMapList; }

protected:
    TDevice_LiftBase() = default;

    void ReadDevice(const pugi::xml_node& device) override;
    void WriteDevice(pugi::xml_node device) const override;

    int FF1Timer = 0;
    int FF1nTimer = 0;
    int FFnTimer = 0;
    std::vector<TDALIFTItem> FMapList;
    int FLIFTAddr = 0;
};

// First generation ("DA-LIFT", .dal).
class TDevice_DALIFT final : public TDevice_LiftBase {
public:
    TDevice_DALIFT() { Init(); }
    void LoadFromBytes(const QByteArray& bytes, const QString& fileName) override {
        LoadStaged(*this, bytes, fileName);
    }
};

// Second generation ("DA-LIFT_V2", .da2).
class TDevice_DALIFT2 final : public TDevice_LiftBase {
public:
    TDevice_DALIFT2() { Init(); }
    void LoadFromBytes(const QByteArray& bytes, const QString& fileName) override {
        LoadStaged(*this, bytes, fileName);
    }
};
