#pragma once

// Every list of a project, and the card list of an access-card file, in and out as CSV, over the
// list's grid description (tables/list_grid.h): one export and one import for all of them.
//
// Export writes a header of the columns' captions (a column without one under its field name),
// the visible columns first, then the hidden ones (the Vexa button's position), so that a list
// read back is the list written; then one line per row as ModelRows gives it.
//
// Import is all or nothing. Every cell is judged by its column's rule (the message of typing it
// into the grid or posting its row), a whole-number column must hold one, a choice column one of
// its items, a key may not appear twice where the list takes each once, and the list's row limit
// holds; then every row the file names is judged whole by the list's row rule (the rule the grid
// applies before it posts a typed row), with the list as it will stand. The first fault ends the
// import with its line, column and reason, and nothing is changed. Columns are matched by caption
// in any order; a read-only or hidden column may be left out, and so may every column but the key
// of a list of fixed rows.
//
// Lists of fixed rows (FixedRows: the IP table's addresses, the Vexa buttons, the lift map's
// positions) are imported by key: each line names an existing row by its key
// (a whole number matches whatever its leading zeros, as a spreadsheet drops them) and sets the
// columns the file holds; the row's other columns, and every row the file does not name, stay as
// they are. A row is emptied by naming it with empty cells. Other lists are replaced by the file's
// rows in the file's order.

#include "devices/access_card_file.h"
#include "devices/device_types.h"
#include "tables/csv_file.h"
#include "tables/list_grid.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class TBaseDevice;

// A list of a type by its short name ("mapping", "iptable"), compared exactly; nullptr for none.
const TListInfo* FindList(const TDeviceTypeInfo& type, const QString& name);

// The card list of an access-card file as the card grid's rows, and back (without owners, as the
// card editor writes a list).
TListRows CardListRows(const TCardList& cards);
TCardList CardListFromRows(const TListRows& rows);

QStringList ListCsvHeader(const TListGrid& grid);
QByteArray ListCsvBytes(const TListGrid& grid, const TListRows& rows);
// Writes atomically; false with the system's reason in error.
bool WriteListCsv(const QString& path, const TListGrid& grid, const TListRows& rows, QString* error);

struct TListImport {
    TListRows Rows;     // the whole list anew, for SetModelRows or the grid
    int FileRows = 0;   // the rows the file holds
    bool Fixed = false; // rows set by key, the others kept
    int Changed = 0;    // a list of fixed rows: the rows that differ from the list as it was
    std::optional<TCsvFault> Fault;

    bool Ok() const { return !Fault.has_value(); }
};

// listRows: for a list of fixed rows, the list as it stands, which the file's rows are set in
// (unused for other lists, which the file replaces).
TListImport ReadListCsv(const TListGrid& grid, const QByteArray& bytes, const TListRows& listRows = {});
TListImport ReadListCsvFile(const TListGrid& grid, const QString& path, const TListRows& listRows = {});
// The file read against the model's list as it stands; SetModelRows then takes the result. The
// window and vuzura-cli import a project's list through this one routine.
TListImport ReadModelListCsvFile(const TListGrid& grid, const TBaseDevice& model, const QString& path);

// The question before an imported list replaces the one in the project (answered No by default):
// a list of fixed rows says how many rows change and that the others stay as they are. And the
// message of a refused file.
QString ListImportQuestion(const TListImport& import, const QString& file);
QString ListImportRefusal(const TCsvFault& fault, const QString& file);
