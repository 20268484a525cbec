#pragma once

// The editors' lists as grid descriptions (tables/list_grid.h): the floor map, the Garv input
// table and name list, the lift map, the switch's IP table and the Vexa name list (the card list's
// is CardGrid, beside its record rules in tables/access_card_table.h). The type table's list row
// names the grid (TListInfo::Grid); ProjectListGrid is the one way from the row to the description,
// for the editors, the CSV import and export, print, the report, the download's check and
// vuzura-cli alike. Each rule a cell obeys is the one the download's check applies to the list.

#include "devices/device_types.h"
#include "tables/list_grid.h"

#include <typeindex>

// The grid description of a project's list, bound to the model's class (the lift map sized by
// the model's lift generation), with the list's download area.
TListGrid ProjectListGrid(const TBaseDevice& model, const TListInfo& list);
// The list of a type that has this grid; nullptr for none.
const TListInfo* ListWithGrid(const TDeviceTypeInfo& type, TListGridId grid);
// The description of the list of a model class's type that has this grid, sized as a new model of
// the type (an editor's list before its model exists). The type must have such a list.
TListGrid TypeListGrid(std::type_index modelType, TListGridId grid);

// The lift map of a generation: one row per map position; "Ground" rows hold no room numbers
// and are kept in the model as "9999" eight times.
inline const QString kLiftGround = QStringLiteral("Ground");
inline const QString kLiftRoom = QStringLiteral("Room");
