#include "list_csv.h"

#include "i18n/messages.h"
#include "tables/access_card_table.h"

#include <QFileInfo>

namespace {
QString CsvCaption(const TListColumn& c) {
    return c.Caption.isEmpty() ? c.Field : c.Caption;
}

// The columns in file order: the visible ones, then the hidden ones.
std::vector<int> FileOrder(const TListGrid& grid) {
    std::vector<int> order;
    for (bool visible : {true, false})
        for (size_t i = 0; i < grid.Columns.size(); ++i)
            if (grid.Columns[i].Visible == visible)
                order.push_back(static_cast<int>(i));
    return order;
}

std::optional<int> WholeNumber(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Two keys name the same row: the same text, or the same whole number.
bool SameKey(const QString& a, const QString& b) {
    if (a == b)
        return true;
    const std::optional<int> x = WholeNumber(a), y = WholeNumber(b);
    return x && y && *x == *y;
}

// The judge of one import: cell by cell as the reader hands them over, then the list's rule on
// each whole row the file names.
class TListImporter {
public:
    TListImporter(const TListGrid& grid, const TListRows& listRows)
        : FGrid(grid), FListRows(listRows), FFixed(grid.FixedRows), FKey(grid.ColumnOf(grid.KeyField)),
          FTable(grid.Table) {
        DefineListFields(grid, FTable);
        FTable.CreateDataSet();
        if (FFixed)
            FillListTable(FTable, listRows);
        for (int c : FileOrder(grid)) {
            const TListColumn& column = grid.Columns[static_cast<size_t>(c)];
            // A fixed row needs only its key; another list's row all its editable cells.
            const bool required = c == FKey || (!FFixed && column.Visible && !column.ReadOnly);
            FColumns.push_back({CsvCaption(column), required});
            FGridColumn.push_back(c);
        }
    }

    const std::vector<TCsvColumn>& Columns() const { return FColumns; }
    TCsvLimits Limits() const {
        TCsvLimits limits;
        if (FFixed)
            limits.MaxRows = static_cast<int>(FListRows.size());
        else if (FGrid.MaxRows > 0)
            limits.MaxRows = FGrid.MaxRows;
        return limits;
    }

    QString Check(const TCsvTable& table, const TCsvRow& row, int fileColumn) {
        if (row.Line != FLine)
            StartRow(table, row);
        const int c = FGridColumn[static_cast<size_t>(fileColumn)];
        if (c == FKey && !FKeyProblem.isEmpty())
            return FKeyProblem;
        const TListColumn& column = FGrid.Columns[static_cast<size_t>(c)];
        const QString text = row.Fields.at(fileColumn);
        if (column.Type == TFieldType::Integer && !WholeNumber(text))
            return GetMsg(Msg::CsvNotWholeNumber).arg(text);
        if (column.Editor == TCellEditor::Combo && !column.Items.isEmpty() &&
            ComboItem(column, text).isEmpty())
            return GetMsg(Msg::CsvNotAnItem).arg(text, column.Items.join(QStringLiteral(", ")));
        if (!FKeyProblem.isEmpty())
            return QString(); // the row's other cells wait for its key to be named rightly
        FillBuffer(fileColumn);
        return ListCellProblem(FGrid, FTable, column.Field, text);
    }

    // The list anew from the rows read: a fixed row takes the columns the file holds and keeps
    // the others; a list of other rows is the file's rows.
    TListImport Result(const TCsvTable& table) {
        TListImport result;
        result.Fixed = FFixed;
        result.FileRows = static_cast<int>(table.Rows.size());
        if (FFixed)
            result.Rows = FListRows;
        for (const TCsvRow& row : table.Rows) {
            TListRow values;
            if (FFixed)
                values = result.Rows[static_cast<size_t>(FixedRowOf(row))];
            else
                for (size_t c = 0; c < FGrid.Columns.size(); ++c)
                    values << QString();
            for (size_t f = 0; f < FGridColumn.size(); ++f) {
                const int c = FGridColumn[f];
                if (table.FileColumns[f] == 0 || (FFixed && c == FKey))
                    continue;
                const TListColumn& column = FGrid.Columns[static_cast<size_t>(c)];
                QString text = row.Fields.at(static_cast<qsizetype>(f));
                if (column.Editor == TCellEditor::Combo && !column.Items.isEmpty())
                    text = ComboItem(column, text);
                values[c] =
                    column.Type == TFieldType::Integer ? QVariant(*WholeNumber(text)) : QVariant(text);
            }
            if (FFixed)
                result.Rows[static_cast<size_t>(FixedRowOf(row))] = values;
            else
                result.Rows.push_back(std::move(values));
        }
        if (FFixed)
            for (size_t r = 0; r < result.Rows.size(); ++r)
                if (!SameTexts(result.Rows[r], FListRows[r]))
                    ++result.Changed;
        return result;
    }

    // The list's rule on every row the file names, with the list as it will stand.
    std::optional<TCsvFault> RowFault(const TCsvTable& table, const TListRows& rows) const {
        if (!FGrid.RowRule)
            return std::nullopt;
        for (size_t i = 0; i < table.Rows.size(); ++i) {
            const TCsvRow& row = table.Rows[i];
            const int r = FFixed ? FixedRowOf(row) : static_cast<int>(i);
            const std::optional<TListRowProblem> problem = FGrid.RowRule(rows, r);
            if (!problem)
                continue;
            int known = -1;
            for (size_t f = 0; f < FGridColumn.size(); ++f)
                if (FGridColumn[f] == FGrid.ColumnOf(problem->Field))
                    known = static_cast<int>(f);
            return table.CellFault(row, known, problem->Message);
        }
        return std::nullopt;
    }

private:
    static QString ComboItem(const TListColumn& column, const QString& text) {
        for (const QString& item : column.Items)
            if (item.compare(text.trimmed(), Qt::CaseInsensitive) == 0)
                return item;
        return QString();
    }

    static bool SameTexts(const TListRow& a, const TListRow& b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype c = 0; c < a.size(); ++c)
            if (a.at(c).toString() != b.at(c).toString())
                return false;
        return true;
    }

    // The key column is required, so every row has its key field.
    QString KeyText(const TCsvRow& row) const {
        for (size_t f = 0; f < FGridColumn.size(); ++f)
            if (FGridColumn[f] == FKey)
                return row.Fields.at(static_cast<qsizetype>(f));
        return QString();
    }

    int FixedRowOf(const TCsvRow& row) const {
        const QString key = KeyText(row);
        for (size_t r = 0; r < FListRows.size(); ++r)
            if (SameKey(FListRows[r].at(FKey).toString(), key))
                return static_cast<int>(r);
        return -1;
    }

    // The row under judgement: its line in the table, in edit, stored empty (a new row) or as the
    // list holds it now (a fixed row), so that a rule judging one cell sees that cell as new,
    // the row's other cells with the file's texts (or as they stand, for a column the file leaves
    // out of a fixed row), and the rows before it as they will stand.
    void StartRow(const TCsvTable& table, const TCsvRow& row) {
        if (FTable.State() == TTableState::Edit) {
            FillBuffer(-1);
            FTable.Post();
        }
        FLine = row.Line;
        FRow = row.Fields;
        FInFile.clear();
        for (int fileColumn : table.FileColumns)
            FInFile.push_back(fileColumn > 0);
        FStored.clear();
        FKeyProblem.clear();
        const QString key = KeyText(row);
        // An empty key is no key: the cell's own rules judge it.
        const bool once = FFixed || FGrid.KeyTwice;
        for (const QString& seen : FKeys)
            if (once && !key.isEmpty() && SameKey(seen, key)) {
                FKeyProblem = FGrid.KeyTwice ? FGrid.KeyTwice(key) : GetMsg(Msg::CsvKeyTwice).arg(key);
                return;
            }
        FKeys << key;
        if (FFixed) {
            const int r = FixedRowOf(row);
            if (r < 0) {
                FKeyProblem = GetMsg(Msg::CsvNoSuchRow).arg(key);
                return;
            }
            const TListRow& stored = FListRows[static_cast<size_t>(r)];
            FTable.LocateKey(stored.at(FKey));
            for (int c : FGridColumn)
                FStored << stored.at(c).toString();
        } else {
            for (size_t f = 0; f < FGridColumn.size(); ++f)
                FStored << QString();
            FTable.Append();
            FTable.Post();
            FTable.Last();
        }
        FTable.Edit();
    }

    // The row's texts in the edit buffer, the one of file column except (-1: none) as stored. A
    // column the file leaves out is not touched (a new row has it empty, a fixed row as it is).
    void FillBuffer(int except) {
        for (size_t f = 0; f < FGridColumn.size(); ++f) {
            const TListColumn& column = FGrid.Columns[static_cast<size_t>(FGridColumn[f])];
            if (column.Type != TFieldType::String || (FFixed && FGridColumn[f] == FKey) || !FInFile[f])
                continue;
            if (static_cast<int>(f) == except)
                FTable.SetFieldValue(column.Field, FStored.at(static_cast<qsizetype>(f)));
            else
                FTable.SetFieldValue(column.Field, FRow.at(static_cast<qsizetype>(f)));
        }
    }

    const TListGrid& FGrid;
    const TListRows& FListRows;
    const bool FFixed;
    const int FKey;
    TRecordTable FTable;
    std::vector<TCsvColumn> FColumns;
    std::vector<int> FGridColumn; // per file column its grid column
    std::vector<bool> FInFile;    // per file column whether the file holds it
    int FLine = -1;
    QStringList FRow;    // the texts of the row under judgement
    QStringList FStored; // and its stored texts, per file column
    QString FKeyProblem;
    QStringList FKeys;
};

TListImport Refused(const TCsvFault& fault) {
    TListImport refused;
    refused.Fault = fault;
    return refused;
}
} // namespace

const TListInfo* FindList(const TDeviceTypeInfo& type, const QString& name) {
    for (const TListInfo& list : type.Lists)
        if (list.Name == name)
            return &list;
    return nullptr;
}

TListRows CardListRows(const TCardList& cards) {
    const QStringList fields = CardGrid().Fields();
    TListRows rows;
    rows.reserve(cards.size());
    for (const TCardItem& card : cards)
        rows.push_back(TListRowMaker(fields)
                           .Set(TAccessCardTable::kCardNo, card.CardNo())
                           .Set(TAccessCardTable::kUserCode, card.UserCode())
                           .Row());
    return rows;
}

TCardList CardListFromRows(const TListRows& rows) {
    const QStringList fields = CardGrid().Fields();
    TCardList cards;
    cards.reserve(rows.size());
    for (const TListRow& row : rows) {
        const TListRowView cells(fields, row);
        cards.emplace_back(cells.Text(TAccessCardTable::kCardNo), cells.Text(TAccessCardTable::kUserCode));
    }
    return cards;
}

QStringList ListCsvHeader(const TListGrid& grid) {
    QStringList header;
    for (int c : FileOrder(grid))
        header << CsvCaption(grid.Columns[static_cast<size_t>(c)]);
    return header;
}

namespace {
std::vector<QStringList> CsvRows(const TListGrid& grid, const TListRows& rows) {
    const std::vector<int> order = FileOrder(grid);
    std::vector<QStringList> out;
    out.reserve(rows.size());
    for (const TListRow& row : rows) {
        QStringList fields;
        for (int c : order)
            fields << (c < row.size() ? row.at(c).toString() : QString());
        out.push_back(std::move(fields));
    }
    return out;
}
} // namespace

QByteArray ListCsvBytes(const TListGrid& grid, const TListRows& rows) {
    return CsvBytes(ListCsvHeader(grid), CsvRows(grid, rows));
}

bool WriteListCsv(const QString& path, const TListGrid& grid, const TListRows& rows, QString* error) {
    return WriteCsvFile(path, ListCsvHeader(grid), CsvRows(grid, rows), error);
}

namespace {
TListImport Judged(TListImporter& importer, const TCsvReadResult& read) {
    if (!read.Ok())
        return Refused(*read.Fault);
    TListImport result = importer.Result(read.Table);
    if (const std::optional<TCsvFault> fault = importer.RowFault(read.Table, result.Rows))
        return Refused(*fault);
    return result;
}
} // namespace

TListImport ReadListCsv(const TListGrid& grid, const QByteArray& bytes, const TListRows& listRows) {
    TListImporter importer(grid, listRows);
    const TCsvReadResult read = ReadCsvBytes(
        bytes, importer.Columns(),
        [&](const TCsvTable& table, const TCsvRow& row, int column) {
            return importer.Check(table, row, column);
        },
        importer.Limits());
    return Judged(importer, read);
}

TListImport ReadListCsvFile(const TListGrid& grid, const QString& path, const TListRows& listRows) {
    TListImporter importer(grid, listRows);
    const TCsvReadResult read = ReadCsvFile(
        path, importer.Columns(),
        [&](const TCsvTable& table, const TCsvRow& row, int column) {
            return importer.Check(table, row, column);
        },
        importer.Limits());
    return Judged(importer, read);
}

TListImport ReadModelListCsvFile(const TListGrid& grid, const TBaseDevice& model, const QString& path) {
    return ReadListCsvFile(grid, path, grid.ModelRows(&model));
}

QString ListImportQuestion(const TListImport& import, const QString& file) {
    const QString name = QFileInfo(file).fileName();
    if (!import.Fixed)
        return GetCountMsg(Msg::ListImportAsk, import.FileRows).arg(QString::number(import.FileRows), name);
    return GetCountMsg(Msg::ListImportAskFixed, import.FileRows)
        .arg(QString::number(import.FileRows), name, QString::number(import.Changed),
             QString::number(static_cast<int>(import.Rows.size()) - import.FileRows));
}

QString ListImportRefusal(const TCsvFault& fault, const QString& file) {
    return GetMsg(Msg::ListImportRefused).arg(QFileInfo(file).fileName(), fault.Message());
}
