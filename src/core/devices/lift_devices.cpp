/*
 * Holds what both lift generations share: the three timers as a static field table that sets,
 * reads and writes them, the map list kept in the Maps element, and the conversion of that list
 * into the fixed grid the editor's table shows. Init runs the base defaults before the timer
 * fields and resets the interface address, which no file carries.
 */
#include "lift_devices.h"

#include "project_file.h"
#include "protocol/lift_commands.h"

using namespace ProjectFile;

namespace {
// Indexed by room number minus one, since item rooms are numbered 1..kRoomCount.
const char* const kRoomAttrs[TDALIFTItem::kRoomCount] = {"RoomNo1", "RoomNo2", "RoomNo3", "RoomNo4",
                                                         "RoomNo5", "RoomNo6", "RoomNo7", "RoomNo8"};
} // namespace

const TParamPage& TDevice_LiftBase::TimerPage() {
    static const TParamPage page{"Page_Timers", "Parameter"};
    return page;
}

const TParamFields& TDevice_LiftBase::ParamFields() const {
    return TimerFields();
}

const TParamFields& TDevice_LiftBase::TimerFields() {
    using T = TDevice_LiftBase;
    // Built once on first use and shared by both generations. Only F1nTimer accepts 0; the other
    // two range over 1..99. The three take positions 1, 2 and 3 of the timer block as digits.
    static const TParamFields fields = [] {
        const TParamPage& page = TimerPage();
        return TParamFields{
            IntParam<T>("F1Timer", &T::FF1Timer, 2)
                .Spin(page, 0, 0, "Edit_F1Timer", QStringLiteral("F1 Timer"), 1, 99)
                .OnWire(ParamBlock::LiftTimers, 1, TWireCoding::Digit),
            IntParam<T>("FnTimer", &T::FFnTimer, 2)
                .Spin(page, 1, 0, "Edit_FnTimer", QStringLiteral("Fn Timer"), 1, 99)
                .OnWire(ParamBlock::LiftTimers, 2, TWireCoding::Digit),
            IntParam<T>("F1nTimer", &T::FF1nTimer, 0)
                .Spin(page, 2, 0, "Edit_F1nTimer", QStringLiteral("F1n Timer"), 0, 99)
                .OnWire(ParamBlock::LiftTimers, 3, TWireCoding::Digit),
        };
    }();
    return fields;
}

void TDevice_LiftBase::Init() {
    TBaseDevice::Init();
    InitParamFields(*this, ParamFields());
    FLIFTAddr = 0;
    FLIFTAddrKnown = false;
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
    ReadParamFields(*this, device, ParamFields());

    // Cleared first, so a load replaces the map instead of appending to it.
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
    WriteParamFields(*this, device, ParamFields());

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

std::vector<TDALIFTItem> LiftMapRows(const TDevice_LiftBase& device) {
    const TLiftDims& dims = device.Dims();
    std::vector<TDALIFTItem> rows;
    rows.reserve(static_cast<size_t>(dims.Rows()));
    for (int r = 0; r < dims.Rows(); ++r) {
        const TDALIFTItem* entry = device.MapItem(r);
        TDALIFTItem row;
        // With the first generation's 9 rows per lift, row 20 gets lift 2 and index 20; list
        // entries beyond Rows() are not copied.
        row.SetLiftAddr(r / dims.RowsPerLift);
        row.SetAddrIndex(r);
        // A row with no entry counts as ground only when it is row 0, so an empty list yields a
        // ground row 0 followed by blank room rows.
        const bool ground = entry ? entry->RoomNo1() == TDevice_LiftBase::kGroundRoomNo : r == 0;
        row.SetIntStr(entry ? entry->IntStr() : TDevice_LiftBase::kDefaultIntStr);
        for (int n = 1; n <= TDALIFTItem::kRoomCount; ++n)
            row.SetRoomNo(n, ground ? TDevice_LiftBase::kGroundRoomNo : entry ? entry->RoomNo(n) : QString());
        rows.push_back(std::move(row));
    }
    return rows;
}
