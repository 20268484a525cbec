#include "list_grid.h"

int TListGrid::ColumnOf(const QString& field) const {
    for (size_t i = 0; i < Columns.size(); ++i)
        if (Columns[i].Field == field)
            return static_cast<int>(i);
    return -1;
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
