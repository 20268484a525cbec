#pragma once

// Lists as CSV files, the way spreadsheets save and open them.
//
// Reading takes what people's spreadsheets write: a header row of column captions (matched
// without regard to case or surrounding spaces, in any order), UTF-8 with or without a byte-order
// mark, comma or semicolon as the separator (a spreadsheet in many European locales saves with
// semicolons; the header line, outside quotes, decides), fields in double quotes holding
// separators, doubled quotes and line breaks, lines ended by CR LF, LF or CR, the last one with
// or without its end. A row whose fields are all empty (a blank line, or the ",,," a spreadsheet
// writes for formatted but empty cells) is no row. A row with fewer fields than the header has
// the missing ones empty.
//
// Reading is all or nothing and bounded: it gives every row or one fault naming the line, the
// column and what is wrong, and it stops at the first fault, so a file far over the limits (size,
// rows, field length) is refused without building what it would hold.
//
// Writing gives UTF-8 with a byte-order mark, a header row, commas and CR LF line ends.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

struct TCsvLimits {
    qint64 MaxFileBytes = 4 * 1024 * 1024;
    int MaxRows = 10000;      // data rows, the header not counted
    int MaxFieldChars = 4096; // UTF-16 code units, as a QString counts them
};

// A column the reader knows. A file without a required column is refused; an optional one may
// be left out, its fields then read as empty.
struct TCsvColumn {
    QString Caption;
    bool Required = true;
};

struct TCsvRow {
    int Line = 0;       // the line of the file where the record starts (the header is line 1)
    QStringList Fields; // one per known column, in the order of the columns given to the reader
};

// One thing wrong with a file. Line: where the fault is; for a quote never closed, a field over
// the limit or a refused cell, where that field begins. Line 0: the file as a whole (it cannot be
// opened, it is too large, it is UTF-16 or holds no header). Column 0: the line as a whole (a
// missing column, too many rows).
struct TCsvFault {
    int Line = 0;
    int Column = 0;  // the field's number in its record, from 1
    QString Caption; // the column's caption as the file writes it, when the field has one
    QString Reason;

    // The text for the user: "Line 7, column 2 (Name): ...".
    QString Message() const;
};

struct TCsvTable {
    // For each known column its field's number in the file's records (from 1), 0 when absent.
    std::vector<int> FileColumns;
    QStringList FileCaptions; // the header as the file writes it
    std::vector<TCsvRow> Rows;

    // A fault for one cell of a row read into this table, for a check the caller makes after
    // reading (one that needs all rows, such as a value that must be unique).
    TCsvFault CellFault(const TCsvRow& row, int column, const QString& reason) const;
};

// Checks one cell of a complete row: an empty text accepts it, anything else is the reason it is
// refused. Called row by row in the file's order, and within a row for each column the file holds
// in the file's order, before the next row is read; a refusal ends the reading with that fault.
// table: the file's header (FileColumns, FileCaptions) and the rows accepted before this one.
using TCsvCellCheck = std::function<QString(const TCsvTable& table, const TCsvRow& row, int column)>;

struct TCsvReadResult {
    TCsvTable Table; // empty when there is a fault
    std::optional<TCsvFault> Fault;

    bool Ok() const { return !Fault.has_value(); }
};

TCsvReadResult ReadCsvBytes(const QByteArray& bytes, const std::vector<TCsvColumn>& columns,
                            const TCsvCellCheck& check = {}, const TCsvLimits& limits = {});
// Reads at most limits.MaxFileBytes of the file: a larger one is refused without being read.
TCsvReadResult ReadCsvFile(const QString& path, const std::vector<TCsvColumn>& columns,
                           const TCsvCellCheck& check = {}, const TCsvLimits& limits = {});

// The file for a header and rows, each row with as many fields as the header. A field is quoted
// when it holds a comma, a semicolon, a quote or a line break, or starts or ends with a space
// or a tab. A row whose fields are all empty is written, but reads back as no row.
QByteArray CsvBytes(const QStringList& header, const std::vector<QStringList>& rows);
// Writes atomically (a temporary file renamed over the target when complete). False with the
// system's reason in error.
bool WriteCsvFile(const QString& path, const QStringList& header, const std::vector<QStringList>& rows,
                  QString* error);
