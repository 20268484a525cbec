// Reads arbitrary bytes as the CSV import of every list of every type (and of the card list):
// either a fault with its place and reason and no rows, or a whole list within the list's limits
// (a list of fixed rows keeps its number of rows) that its model takes.
#include "devices/device_types.h"
#include "operations/list_csv.h"
#include "tables/access_card_table.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
void Require(bool condition) {
    if (!condition)
        std::abort();
}

void Import(const TListGrid& grid, const QByteArray& bytes, TBaseDevice* model) {
    const TListRows listRows = model ? grid.ModelRows(model) : TListRows();
    const TListImport import = ReadListCsv(grid, bytes, listRows);
    if (!import.Ok()) {
        Require(import.Rows.empty());
        Require(import.Fault->Line >= 0 && import.Fault->Column >= 0 && !import.Fault->Reason.isEmpty());
        return;
    }
    if (import.Fixed) {
        Require(import.Rows.size() == listRows.size() &&
                import.FileRows <= static_cast<int>(listRows.size()));
        Require(import.Changed >= 0 && import.Changed <= import.FileRows);
    } else {
        Require(import.Rows.size() == static_cast<size_t>(import.FileRows));
        Require(grid.MaxRows == 0 || import.FileRows <= grid.MaxRows);
    }
    for (const TListRow& row : import.Rows)
        Require(row.size() == static_cast<qsizetype>(grid.Columns.size()));
    if (model)
        grid.SetModelRows(*model, import.Rows);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Import(CardGrid(), bytes, nullptr);
    for (const TDeviceTypeInfo& type : DeviceTypes())
        for (const TListInfo& list : type.Lists) {
            const auto model = type.CreateModel();
            Import(ProjectListGrid(*model, list), bytes, model.get());
        }
    return 0;
}
