// Reads arbitrary bytes as the CSV import of a list of a type (or of the card list):
// either a fault with its place and reason and no rows, or a whole list within the list's limits
// (a list of fixed rows keeps its number of rows) that its model takes.
#include "devices/device_types.h"
#include "operations/list_csv.h"
#include "operations/list_grids.h"
#include "tables/access_card_table.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {
void Require(bool condition) {
    if (!condition)
        std::abort();
}

// One model per list, made once: building every type's model for every input would spend the
// run on construction instead of the reader. The rows an import is judged against are the model's
// rows as first made, so every input meets the same list whatever the one before it took.
struct TTarget {
    std::unique_ptr<TBaseDevice> Model;
    TListGrid Grid;
    TListRows Rows;
};

const std::vector<TTarget>& Targets() {
    static const std::vector<TTarget> targets = [] {
        std::vector<TTarget> made;
        made.push_back({nullptr, CardGrid(), TListRows()});
        for (const TDeviceTypeInfo& type : DeviceTypes())
            for (const TListInfo& list : type.Lists) {
                TTarget target{type.CreateModel(), TListGrid(), TListRows()};
                target.Grid = ProjectListGrid(*target.Model, list);
                target.Rows = target.Grid.ModelRows(target.Model.get());
                made.push_back(std::move(target));
            }
        return made;
    }();
    return targets;
}

void Import(const TTarget& target, const QByteArray& bytes) {
    const TListGrid& grid = target.Grid;
    const TListImport import = ReadListCsv(grid, bytes, target.Rows);
    if (!import.Ok()) {
        Require(import.Rows.empty());
        Require(import.Fault->Line >= 0 && import.Fault->Column >= 0 && !import.Fault->Reason.isEmpty());
        return;
    }
    if (import.Fixed) {
        Require(import.Rows.size() == target.Rows.size() &&
                import.FileRows <= static_cast<int>(target.Rows.size()));
        Require(import.Changed >= 0 && import.Changed <= import.FileRows);
    } else {
        Require(import.Rows.size() == static_cast<size_t>(import.FileRows));
        Require(grid.MaxRows == 0 || import.FileRows <= grid.MaxRows);
    }
    for (const TListRow& row : import.Rows)
        Require(row.size() == static_cast<qsizetype>(grid.Columns.size()));
    if (target.Model)
        grid.SetModelRows(*target.Model, import.Rows);
}
} // namespace

// The input's first byte picks the list (modulo their number) and the rest is the file: each
// execution is one import, so a campaign spends its executions on the reader rather than on
// ten imports of the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::vector<TTarget>& targets = Targets();
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    Import(targets[data[0] % targets.size()], bytes);
    return 0;
}
