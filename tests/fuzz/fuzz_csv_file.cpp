// Reads arbitrary bytes as a list's CSV file, as the list import does, with a cell check that
// refuses one value. Either a fault and no rows, or rows within the limits, each line after the
// one before; and the rows, written by the export, read back as they were.
#include "tables/csv_file.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
const std::vector<TCsvColumn> kColumns = {
    {QStringLiteral("RoomNo")},
    {QStringLiteral("Name")},
    {QStringLiteral("ExtRoomNo1"), false},
    {QStringLiteral("ExtRoomNo2"), false},
};
// Small limits, so that inputs of a few kilobytes reach every one of them.
const TCsvLimits kLimits{64 * 1024, 50, 64};
// What the export writes for rows within kLimits is larger (quotes doubled, CR LF) but bounded.
const TCsvLimits kWrittenLimits{1024 * 1024, 50, 64};

void Require(bool condition) {
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto check = [](const TCsvTable&, const TCsvRow& row, int column) {
        return row.Fields[column] == QLatin1String("x") ? QStringLiteral("refused") : QString();
    };
    const TCsvReadResult result = ReadCsvBytes(bytes, kColumns, check, kLimits);
    if (!result.Ok()) {
        Require(result.Table.Rows.empty());
        Require(result.Fault->Line >= 0 && result.Fault->Column >= 0 && !result.Fault->Reason.isEmpty());
        Require(!result.Fault->Message().isEmpty());
        return 0;
    }
    const std::vector<TCsvRow>& rows = result.Table.Rows;
    Require(rows.size() <= static_cast<size_t>(kLimits.MaxRows));
    Require(result.Table.FileColumns.size() == kColumns.size());
    int line = 1;
    std::vector<QStringList> fields;
    for (const TCsvRow& row : rows) {
        Require(row.Line > line);
        line = row.Line;
        Require(row.Fields.size() == static_cast<qsizetype>(kColumns.size()));
        bool allEmpty = true;
        for (const QString& field : row.Fields) {
            Require(field.size() <= kLimits.MaxFieldChars && field != QLatin1String("x"));
            allEmpty = allEmpty && field.isEmpty();
        }
        Require(!allEmpty);
        fields.push_back(row.Fields);
    }

    QStringList header;
    for (const TCsvColumn& column : kColumns)
        header << column.Caption;
    const TCsvReadResult again = ReadCsvBytes(CsvBytes(header, fields), kColumns, {}, kWrittenLimits);
    Require(again.Ok() && again.Table.Rows.size() == rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        Require(again.Table.Rows[i].Fields == fields[i]);
    return 0;
}
