#pragma once

// The editors' lists as grid descriptions (tables/list_grid.h): the floor map, the Garv input
// table and name list, the lift map, the switch's IP table and the Vexa name list (the card list's
// is CardGrid, beside its record rules in tables/access_card_table.h).
// Each rule a typed cell obeys is the one the download's check applies to the list.

#include "devices/door_devices.h"
#include "devices/lift_devices.h"
#include "devices/switch_device.h"
#include "tables/list_grid.h"

// One text of a list entry, a column of its row.
template <class TItem>
struct TEntryText {
    const QString& (TItem::*Get)() const;
    void (TItem::*Set)(const QString&);
};

// Binds a grid to a model's list of entries, one row per entry with these texts in column order:
// the rows from the entries, and the list anew from the rows.
template <class TModel, class TItem>
void BindEntries(TListGrid& grid, const std::vector<TItem>& (TModel::*entries)() const,
                 void (TModel::*clear)(), void (TModel::*add)(TItem), std::vector<TEntryText<TItem>> texts) {
    grid.ModelRows = [entries, texts](const TBaseDevice* d) {
        TListRows rows;
        if (d)
            for (const TItem& item : (static_cast<const TModel&>(*d).*entries)()) {
                TListRow row;
                for (const TEntryText<TItem>& text : texts)
                    row << (item.*(text.Get))();
                rows.push_back(std::move(row));
            }
        return rows;
    };
    grid.SetModelRows = [clear, add, texts](TBaseDevice& d, const TListRows& rows) {
        auto& model = static_cast<TModel&>(d);
        (model.*clear)();
        for (const TListRow& row : rows) {
            TItem item;
            for (size_t c = 0; c < texts.size(); ++c)
                (item.*(texts[c].Set))(row.at(static_cast<qsizetype>(c)).toString());
            (model.*add)(std::move(item));
        }
    };
}

// The floor map of a door station or the switch, without its model binding.
TListGrid FDMapGridColumns();

// The floor map bound to the list of TDevice (TDevice_Dor, TDevice_KLA).
template <class TDevice>
TListGrid FDMapGrid() {
    TListGrid grid = FDMapGridColumns();
    BindEntries<TDevice, TFDMapItem>(grid, &TDevice::FDMapList, &TDevice::ClearMap, &TDevice::AddMap,
                                     {{&TFDMapItem::FDAddr, &TFDMapItem::SetFDAddr},
                                      {&TFDMapItem::EFDAddr1, &TFDMapItem::SetEFDAddr1},
                                      {&TFDMapItem::EFDAddr2, &TFDMapItem::SetEFDAddr2}});
    return grid;
}

// The Garv's "Input Table" (its label map) and "Name List".
const TListGrid& GarvInputGrid();
const TListGrid& GarvNameGrid();

// The lift map of a generation: one row per map position; "Ground" rows hold no room numbers
// and are kept in the model as "9999" eight times.
inline const QString kLiftGround = QStringLiteral("Ground");
inline const QString kLiftRoom = QStringLiteral("Room");
TListGrid LiftMapGrid(const TLiftDims& dims);

// The switch's IP table: one row per door-station address 1..246; an empty IP cell is an
// address without an IP number (255 in the model). Without a model each address has its own.
const TListGrid& IPTableGrid();

// The Vexa name list: one row per button number 1..104; the rows with a call button go into the
// model (the panel string is the editor's).
const TListGrid& VexaNameGrid();
