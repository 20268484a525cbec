#pragma once

// How each list looks on screen, beside its grid description (tables/list_grid.h): the grid's
// object name, the columns' pixel widths, and the buttons (object name, caption, what a click
// does) above or below the grid. One row per grid; list_grid_frame applies it. A download button
// starts the area of the list's row in the type table (TListGrid::Area), so every download button
// is an area of `vuzura-cli write --only` with exactly its checks.

#include "devices/device_types.h"
#include "tables/list_grid.h"

#include <functional>
#include <vector>

// Print: the rows on the page, through the system's print dialog. Own: the owner's handler
// (TListGridFrame::SetAction).
enum class TListAction { Add, Edit, Delete, Download, Print, Own };

struct TListButton {
    const char* Name;    // "Btn_AddMap"
    const char* Caption; // "Add"
    TListAction Action = TListAction::Own;
};

struct TListLayout {
    TListGridId Grid;
    const char* GridName; // "NameListGrid"
    std::vector<TListButton> Buttons = {};
    bool ButtonsBelow = false;
    // A column's width in pixels; 0 shares the grid's room with the other such columns;
    // kFitContents fits the cells. Null: every column shares.
    std::function<int(const TListColumn& column)> Width = {};
    static constexpr int kFitContents = -1;
};

// The layout of a grid.
const TListLayout& ListLayout(TListGridId grid);
