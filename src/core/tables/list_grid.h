#pragma once

// Grid descriptions of the editors' lists, in the spirit of the parameter field tables: per list
// its columns (record field, caption, cell editor, typing limit, the one rule a cell obeys), whether
// its rows are fixed, and how its rows come from and go back to the device model. The description
// drives the record table's fields, the grid frame that shows it (gui/widgets/list_grid_frame.h,
// which adds the screen's layout: widths, object names, buttons), the CSV import and export, the
// printed list and the download's check of the list, so each fact about a list is written once.
//
// Rows travel as one value per column, in column order (hidden columns included): the model
// binding produces and takes them, the table is filled from them and read back into them. A row
// is read and built by field name (TListRowView, TListRowMaker), never by position.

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

// What a cell obeys: the problem's text, empty when the value is taken. table is the list's table
// with the row being judged current (its other cells as they stand).
using TCellRule =
    std::function<QString(const TRecordTable& table, const QString& field, const QVariant& value)>;

// When the grid applies a column's rule to what the user types; an import judges every cell it
// reads by the rule, and the download's check of the list applies it too.
enum class TRuleTime {
    // As the cell is typed: a refused value is not taken, the cell keeps the value it had.
    Typed,
    // Once the value is stored: it stays in its cell, shown with the message, and holds its row in
    // edit until it is corrected (the row is refused when posted).
    Stays,
    // When the row is posted.
    Posted,
};

struct TListColumn {
    QString Field;
    TFieldType Type = TFieldType::String;
    QString Caption; // empty: the field's name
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
    // The column's one rule (null: none), for a typed cell, an imported cell and the download.
    TCellRule Rule;
    TRuleTime When = TRuleTime::Typed;
    // The rule refuses an empty cell: the grid judges an emptied cell when its row is posted (a
    // new row starts empty), not as it is typed.
    bool Required = false;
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
    // Which grid this is: the type table names it, the screen's layout is keyed by it.
    TListGridId Id = TListGridId::Cards;
    QString Table;    // "Query_Mapping"
    QString KeyField; // identifies a row
    std::vector<TListColumn> Columns;
    // A list of fixed rows (the IP table's addresses, the Vexa buttons, the lift map's positions):
    // the user neither adds nor deletes rows, each row has its own key, and an import sets rows by
    // key instead of replacing the list.
    bool FixedRows = false;
    bool SelectRows = false;
    bool CentredHeader = false;
    // The most rows the list holds (0: none of its own).
    int MaxRows = 0;
    // A list that takes each key once: the message for a key already in it (null: keys may repeat,
    // except in a list of fixed rows, whose rows each have their own).
    std::function<QString(const QString& key)> KeyTwice;
    // The list's rule on a whole row (null: none): the grid checks a row with it before the row is
    // posted, an import every row the file names before anything changes, the download every row.
    TRowRule RowRule;
    // The area whose download sends the list (none: a list no download of its own sends).
    std::optional<TDownloadAreaId> Area;

    // The model's list as rows, and the model's list from rows (null for a list that belongs to
    // no device model). The functions cast to the model the description was made for.
    std::function<TListRows(const TBaseDevice*)> ModelRows;
    std::function<void(TBaseDevice&, const TListRows&)> SetModelRows;

    // The column of a field, -1 for none.
    int ColumnOf(const QString& field) const;
    // The columns' fields in column order.
    QStringList Fields() const;
};

// A row's cells by their columns' fields (fields as TListGrid::Fields gives them).
class TListRowView {
public:
    TListRowView(QStringList fields, const TListRow& row) : FFields(std::move(fields)), FRow(row) {}
    TListRowView(const TListGrid& grid, const TListRow& row) : TListRowView(grid.Fields(), row) {}

    // The cell of a field; null for a field the row has no cell for.
    QVariant Value(const QString& field) const;
    QString Text(const QString& field) const { return Value(field).toString(); }
    int Int(const QString& field) const { return Value(field).toInt(); }

private:
    QStringList FFields;
    const TListRow& FRow;
};

// A row built by field: every cell starts null (or as the row it starts from holds it).
class TListRowMaker {
public:
    explicit TListRowMaker(QStringList fields);
    // Starting from a row's cells.
    TListRowMaker(QStringList fields, TListRow row) : FFields(std::move(fields)), FRow(std::move(row)) {}
    TListRowMaker& Set(const QString& field, const QVariant& value);
    TListRow Row() const { return FRow; }

private:
    QStringList FFields;
    TListRow FRow;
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
// What the current row of the table breaks when it is posted: each required cell left empty, then
// each cell whose rule is applied once stored or at the post, in column order. The first problem's
// field and message, or nothing.
std::optional<TListRowProblem> ListPostProblem(const TListGrid& grid, const TRecordTable& table);
// The list's rows judged as the download judges them: every cell by its column's rule, row by row,
// then the list's rule on every row. The first problem with its row, or nothing.
struct TListRowFault {
    int Row;
    TListRowProblem Problem;
};
std::optional<TListRowFault> ListRowsFault(const TListGrid& grid, const TListRows& rows);
