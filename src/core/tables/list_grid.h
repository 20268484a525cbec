#pragma once

// Grid descriptions of the editors' lists, in the spirit of the parameter field tables: per list
// its columns (record field, caption, width, cell editor, typing limit, the rule a typed cell
// obeys), its buttons (and the download area a download button starts) and how its rows come
// from and go back to the device model. The description drives the record table's fields, the
// grid frame that shows it (gui/widgets/list_grid_frame.h) and every reader of a list's rows, so
// each fact about a list is written once.
//
// Rows travel as one value per column, in column order (hidden columns included): the model
// binding produces and takes them, the table is filled from them and read back into them.

#include "devices/device_types.h"
#include "tables/record_table.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class TBaseDevice;

enum class TCellEditor { Text, Combo, ButtonPicture };

// What a typed cell obeys: the problem's text, empty when the value is taken. table is the
// list's table with the row being edited current (its other cells as they stand).
using TCellRule =
    std::function<QString(const TRecordTable& table, const QString& field, const QVariant& value)>;

struct TListColumn {
    QString Field;
    TFieldType Type = TFieldType::String;
    QString Caption; // empty: the field's name
    // Pixels; 0 shares the grid's room with the other such columns; kFitContents fits the cells.
    int Width = 0;
    static constexpr int kFitContents = -1;
    // The most characters the table keeps (0: whole).
    int Size = 0;
    // The most characters the user may type (0: no limit); values from files and devices are
    // shown whole.
    int TypingLimit = 0;
    TCellEditor Editor = TCellEditor::Text;
    QStringList Items; // Combo
    bool Visible = true;
    bool ReadOnly = false;
    bool Centred = false;
    TCellRule Rule;
    // A typed value Rule refuses stays in its cell, shown with the message, and holds its row in
    // edit until it is corrected (the row is refused when posted); otherwise the cell keeps the
    // value it had.
    bool RefusedStays = false;
    // What a cell read from a file obeys beyond Rule: the checks the list's own table makes when
    // a row is posted (an imported list is judged before any row reaches a table).
    TCellRule FileRule;
};

// Print: the rows on the page, through the system's print dialog.
enum class TListAction { Add, Edit, Delete, Download, Print, Own };

struct TListButton {
    TListButton(const char* name, const char* caption, TListAction action = TListAction::Own,
                std::optional<TDownloadAreaId> area = {})
        : Name(name), Caption(caption), Action(action), Area(area) {}

    const char* Name;    // "Btn_AddMap"
    const char* Caption; // "Add"
    TListAction Action;
    std::optional<TDownloadAreaId> Area; // Download: the owning editor's download area
};

using TListRow = QVariantList;
using TListRows = std::vector<TListRow>;

// A rule a whole row breaks: the field it names and the message.
struct TListRowProblem {
    QString Field;
    QString Message;
};

// What a row obeys as a whole when it is posted, typed or read from a file, beyond each cell's
// rule: rows is the list with the row as it will stand, row the one judged.
using TRowRule = std::function<std::optional<TListRowProblem>(const TListRows& rows, int row)>;

struct TListGrid {
    QString Table;    // "Query_Mapping"
    QString KeyField; // identifies a row
    const char* GridName = nullptr;
    std::vector<TListColumn> Columns;
    std::vector<TListButton> Buttons;
    bool ButtonsBelow = false;
    bool SelectRows = false;
    bool CentredHeader = false;
    // The most rows the list holds (0: none of its own).
    int MaxRows = 0;
    // A list that takes each key once: the message for a key already in it (null: keys may repeat,
    // except in a list of fixed rows, whose rows each have their own).
    std::function<QString(const QString& key)> KeyTwice;
    // The list's rule on a whole row (null: none): the grid checks a row with it before the row is
    // posted, an import every row the file names before anything changes.
    TRowRule RowRule;

    // The model's list as rows, and the model's list from rows (null for a list that belongs to
    // no device model). The functions cast to the model the description was made for.
    std::function<TListRows(const TBaseDevice*)> ModelRows;
    std::function<void(TBaseDevice&, const TListRows&)> SetModelRows;

    // The column of a field, -1 for none.
    int ColumnOf(const QString& field) const;
};

// The table's fields and key, in column order.
void DefineListFields(const TListGrid& grid, TRecordTable& table);
// The table anew with these rows (appended and posted: the table's hooks run), the first current.
void FillListTable(TRecordTable& table, const TListRows& rows);
// The posted rows by position; the current row stays where it is.
TListRows ListTableRows(const TRecordTable& table);
// The rule of a column for a value, or empty when it has none or the value passes.
QString ListCellProblem(const TListGrid& grid, const TRecordTable& table, const QString& field,
                        const QVariant& value);
