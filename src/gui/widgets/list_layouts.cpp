/*
 * Holds the on-screen layout of every list grid in one table, built on first use and looked up by
 * grid id. Each entry gives the grid's object name, its buttons in display order, whether they sit
 * below the grid, and an optional per-column width function that the grid frame calls. ListLayout
 * scans the table and throws when an id has no entry, so each new grid id needs a row here.
 */
#include "list_layouts.h"

#include <QtGlobal>
#include <stdexcept>

namespace {
using enum TListAction;

// The lift map: the position columns as wide as their digits, the type and the rooms alike.
int LiftColumnWidth(const TListColumn& c) {
    if (c.Field == QLatin1String("LIFTAddr"))
        return 70;
    // Grows with the column's digit count: a Size of 3 gives 20 + 12 * 3 = 56 pixels.
    if (c.Field == QLatin1String("CtrlAddr"))
        return 20 + 12 * c.Size;
    if (c.Field == QLatin1String("IntStr"))
        return 55;
    return 75;
}

// The call-button pictures set the width of theirs.
int VexaColumnWidth(const TListColumn& c) {
    // Only BtnIndex fits its cells; 0 lets every other column share the grid's room.
    return c.Field == QLatin1String("BtnIndex") ? TListLayout::kFitContents : 0;
}

std::vector<TListLayout> MakeLayouts() {
    // Buttons listed without an action get Own, so the owner's SetAction handlers run both
    // name-list buttons of VexaNames and all three Cards buttons; LiftMap shows no buttons.
    return {
        {.Grid = TListGridId::FloorMap,
         .GridName = "NameListGrid",
         .Buttons = {{"Btn_AddMap", "Add", Add},
                     {"Btn_EditMap", "Edit", Edit},
                     {"Btn_DelMap", "Delete", Delete},
                     {"Btn_DownloadMap", "Download Mapping", Download},
                     {"Btn_Print", "Print", Print}}},
        {.Grid = TListGridId::GarvInputs,
         .GridName = "MapListGrid",
         .Buttons = {{"Btn_EditMap", "Edit", Edit},
                     {"Btn_AddMap", "Add", Add},
                     {"Btn_DownloadMap", "Download Mapping", Download},
                     {"Btn_DelMap", "Delete", Delete},
                     {"Btn_Print", "Print", Print}}},
        {.Grid = TListGridId::GarvNames,
         .GridName = "NameListGrid",
         .Buttons = {{"Btn_EditNameList", "Edit", Edit},
                     {"Btn_AddNameList", "Add", Add},
                     {"Btn_DownloadNameList", "Download", Download},
                     {"Btn_DeleteNameList", "Delete", Delete},
                     {"Btn_PrintNameList", "Print", Print}}},
        {.Grid = TListGridId::LiftMap, .GridName = "MapGridView", .Width = LiftColumnWidth},
        {.Grid = TListGridId::IPTable,
         .GridName = "NameListGridView",
         .Buttons = {{"Btn_Print", "Print", Print}, {"Btn_DownloadMap", "Download Mapping", Download}}},
        {.Grid = TListGridId::VexaNames,
         .GridName = "NameListGrid",
         .Buttons = {{"Btn_DownloadMap", "Download Buttons", Download},
                     {"Btn_ExportNameList", "Export Name List"},
                     {"Btn_ImportNameList", "Import Name List"},
                     {"Btn_Print", "Print", Print}},
         .Width = VexaColumnWidth},
        {.Grid = TListGridId::Cards,
         .GridName = "Grid_AccessView",
         .Buttons = {{"Btn_AccessFileAdd", "Add"},
                     {"Btn_AccessFileDelete", "Delete"},
                     {"Btn_ClearFileCard", "Clear All"}},
         .ButtonsBelow = true},
    };
}
} // namespace

const TListLayout& ListLayout(TListGridId grid) {
    // Built once and kept for the program's life, so the references returned below stay valid.
    static const std::vector<TListLayout> layouts = MakeLayouts();
    for (const TListLayout& layout : layouts)
        if (layout.Grid == grid)
            return layout;
    // Reached only by a grid id with no row in MakeLayouts.
    throw std::logic_error("a grid without a layout");
}
