/*
 * Turns a list grid's column descriptions into a record table's fields, moves rows of per-column
 * values into and out of that table, and judges rows by the columns' rules and the grid's row
 * rule. A row's cells are found by field name through the column order that Fields gives:
 * TListRowView and TListRowMaker look up the field's position in that list and index the row with
 * it. ListRowsFault builds its own table from the grid, fills it from the rows, applies every
 * column rule row by row, and only then the grid's row rule over the raw rows.
 */
#include "list_grid.h"

int TListGrid::ColumnOf(const QString& field) const {
    for (size_t i = 0; i < Columns.size(); ++i)
        if (Columns[i].Field == field)
            return static_cast<int>(i);
    return -1;
}

QStringList TListGrid::Fields() const {
    QStringList fields;
    for (const TListColumn& c : Columns)
        fields << c.Field;
    return fields;
}

QVariant TListRowView::Value(const QString& field) const {
    const qsizetype column = FFields.indexOf(field);
    // A field not in the list, or a row shorter than the fields (field at index 3 of a 2-cell
    // row), gives a null QVariant instead of reading past the row.
    return column >= 0 && column < FRow.size() ? FRow.at(column) : QVariant();
}

TListRowMaker::TListRowMaker(QStringList fields) : FFields(std::move(fields)) {
    // One null cell per field, so Set can assign by index without growing the row.
    for (qsizetype c = 0; c < FFields.size(); ++c)
        FRow << QVariant();
}

TListRowMaker& TListRowMaker::Set(const QString& field, const QVariant& value) {
    const qsizetype column = FFields.indexOf(field);
    // Precondition: the field is one of the maker's fields.
    Q_ASSERT(column >= 0);
    FRow[column] = value;
    return *this;
}

void DefineListFields(const TListGrid& grid, TRecordTable& table) {
    for (const TListColumn& c : grid.Columns)
        table.AddField(c.Field, c.Type, c.Size, c.Caption).SetVisible(c.Visible);
    table.SetKeyField(grid.KeyField);
}

void FillListTable(TRecordTable& table, const TListRows& rows) {
    TDisableControls suspended(table);
    table.Close();
    table.CreateDataSet();
    for (const TListRow& row : rows) {
        table.Append();
        // Cells beyond the table's fields, or fields beyond the row's cells, are skipped; a null
        // cell is not set, so the appended record keeps its own value there.
        for (int f = 0; f < table.FieldCount() && f < row.size(); ++f)
            if (!row.at(f).isNull())
                table.SetFieldValue(table.Field(f).Name(), row.at(f));
        table.Post();
    }
    table.First();
}

TListRows ListTableRows(const TRecordTable& table) {
    TListRows rows;
    rows.reserve(static_cast<size_t>(table.RecordCount()));
    for (int r = 0; r < table.RecordCount(); ++r) {
        TListRow row;
        for (int f = 0; f < table.FieldCount(); ++f)
            row << table.Value(r, f);
        rows.push_back(std::move(row));
    }
    return rows;
}

QString ListCellProblem(const TListGrid& grid, const TRecordTable& table, const QString& field,
                        const QVariant& value) {
    const int column = grid.ColumnOf(field);
    if (column < 0 || !grid.Columns[static_cast<size_t>(column)].Rule)
        return QString();
    return grid.Columns[static_cast<size_t>(column)].Rule(table, field, value);
}

std::optional<TListRowProblem> ListPostProblem(const TListGrid& grid, const TRecordTable& table) {
    // First pass: required cells left empty are judged by their rule whatever its When, so an
    // empty required cell is reported before any other problem.
    for (const TListColumn& c : grid.Columns)
        if (c.Rule && c.Required && table.AsString(c.Field).isEmpty())
            if (QString problem = c.Rule(table, c.Field, table.FieldValue(c.Field)); !problem.isEmpty())
                return TListRowProblem{c.Field, problem};
    // Second pass skips Typed rules, which the grid applies as the cell is typed.
    for (const TListColumn& c : grid.Columns)
        if (c.Rule && c.When != TRuleTime::Typed)
            if (QString problem = c.Rule(table, c.Field, table.FieldValue(c.Field)); !problem.isEmpty())
                return TListRowProblem{c.Field, problem};
    return std::nullopt;
}

std::optional<TListRowFault> ListRowsFault(const TListGrid& grid, const TListRows& rows) {
    TRecordTable table(grid.Table);
    DefineListFields(grid, table);
    FillListTable(table, rows);
    // r counts records in table order, which matches the index into rows because FillListTable
    // appends them in that order.
    int r = 0;
    for (table.First(); !table.Eof(); table.Next(), ++r)
        for (const TListColumn& c : grid.Columns)
            if (c.Rule)
                if (QString problem = c.Rule(table, c.Field, table.FieldValue(c.Field)); !problem.isEmpty())
                    return TListRowFault{r, {c.Field, problem}};
    // Reached only when every cell passed; the row numbers here are positions in rows.
    if (grid.RowRule)
        for (size_t row = 0; row < rows.size(); ++row)
            if (std::optional<TListRowProblem> problem = grid.RowRule(rows, static_cast<int>(row)))
                return TListRowFault{static_cast<int>(row), *problem};
    return std::nullopt;
}
