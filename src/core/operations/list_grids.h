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

// The lists' fields, by which their rows and tables are read.
namespace ListField {
// The floor map (the Garv's lists name their room column FDAddr too).
inline const QString kFDAddr = QStringLiteral("FDAddr");
inline const QString kEFDAddr1 = QStringLiteral("EFDAddr1");
inline const QString kEFDAddr2 = QStringLiteral("EFDAddr2");
// The Garv's input table; the IP table's address column is DorAddr too.
inline const QString kInputAddr = QStringLiteral("InputAddr");
inline const QString kDorAddr = QStringLiteral("DorAddr");
inline const QString kIP = QStringLiteral("IP");
// The lift map; its room columns are LiftRoomField(1..8).
inline const QString kLiftAddr = QStringLiteral("LIFTAddr");
inline const QString kCtrlAddr = QStringLiteral("CtrlAddr");
inline const QString kIntStr = QStringLiteral("IntStr");
inline const QString kCtrlType = QStringLiteral("CtrlType");
QString LiftRoomField(int n);
// The Vexa name list (the Garv's name list names its name column Name too).
inline const QString kBtnNo = QStringLiteral("BtnNo");
inline const QString kBtnIndex = QStringLiteral("BtnIndex");
inline const QString kRoomNo = QStringLiteral("RoomNo");
inline const QString kName = QStringLiteral("Name");
inline const QString kBtnPos = QStringLiteral("BtnPos");
inline const QString kExtRoomNo1 = QStringLiteral("ExtRoomNo1");
inline const QString kExtRoomNo2 = QStringLiteral("ExtRoomNo2");
} // namespace ListField

// The lift map of a generation: one row per map position; "Ground" rows hold no room numbers
// and are kept in the model as "9999" eight times.
inline const QString kLiftGround = QStringLiteral("Ground");
inline const QString kLiftRoom = QStringLiteral("Room");
