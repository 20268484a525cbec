#include "csv_file.h"

#include "i18n/messages.h"
#include "util/xml_file.h"

#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <limits>
#include <optional>

namespace {
constexpr char kQuote = '"';
constexpr char kComma = ',';
constexpr char kSemicolon = ';';
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr qsizetype kUtf8BomSize = 3;

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Decodes the UTF-8 sequence at p into codePoint and gives its length (1..4), or 0 when the
// bytes there are not UTF-8: a stray continuation byte, an overlong form, a surrogate, a code
// point above U+10FFFF or a sequence cut short by the end.
int DecodeUtf8(const char* p, const char* end, char32_t& codePoint) {
    const auto byte = [&](int i) { return static_cast<unsigned char>(p[i]); };
    const unsigned lead = byte(0);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    int length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (end - p < length || byte(1) < low || byte(1) > high)
        return 0;
    for (int i = 1; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    return length;
}

// The separator is the one of comma and semicolon that the first non-blank line holds more often
// outside quotes; a line of one caption holds neither and is read with commas.
char DetectSeparator(const char* p, const char* end) {
    while (p != end && IsLineEnd(*p))
        ++p;
    int commas = 0;
    int semicolons = 0;
    bool quoted = false;
    for (; p != end; ++p) {
        if (*p == kQuote)
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (IsLineEnd(*p))
            break;
        else if (*p == kComma)
            ++commas;
        else if (*p == kSemicolon)
            ++semicolons;
    }
    return semicolons > commas ? kSemicolon : kComma;
}

struct TField {
    QString Text;
    int Line = 0; // where the field starts
};

// Says for a field just read whether it is acceptable: empty, or the reason it is not.
using TFieldHook = std::function<QString(int column, const QString& text)>;

// Splits the text into records. It stops at the first fault, keeps no more than one field's
// bytes beyond the fields it gives, and refuses a field over the limit as soon as it is over it.
class TCsvScanner {
public:
    TCsvScanner(const char* begin, const char* end, char separator, int maxFieldChars)
        : FPos(begin), FEnd(end), FSeparator(separator), FMaxFieldChars(maxFieldChars) {}

    bool AtEnd() const { return FPos == FEnd; }
    int Line() const { return FLine; }
    const TCsvFault& Fault() const { return FFault; }

    void SkipBlankLines() {
        while (FPos != FEnd && IsLineEnd(*FPos))
            SkipLineEnd();
    }

    // Reads the record starting here; a record with more than maxFields fields is refused at
    // the first field too many.
    bool NextRecord(std::vector<TField>& fields, int maxFields, const TFieldHook& hook = {}) {
        fields.clear();
        for (;;) {
            const int column = static_cast<int>(fields.size()) + 1;
            if (column > maxFields)
                return Fail(FLine, column, GetMsg(Msg::CsvTooManyFields).arg(maxFields));
            TField field;
            if (!ReadField(column, field))
                return false;
            if (hook) {
                const QString reason = hook(column, field.Text);
                if (!reason.isEmpty())
                    return Fail(field.Line, column, reason);
            }
            fields.push_back(std::move(field));
            if (FPos == FEnd)
                return true;
            if (*FPos == FSeparator) {
                ++FPos;
                continue;
            }
            SkipLineEnd();
            return true;
        }
    }

private:
    // A line ends with CR LF, LF, or a CR alone (as old Mac text files have it).
    void SkipLineEnd() {
        if (*FPos == '\r' && FEnd - FPos > 1 && FPos[1] == '\n')
            ++FPos;
        ++FPos;
        ++FLine;
    }

    bool Fail(int line, int column, const QString& reason) {
        FFault.Line = line;
        FFault.Column = column;
        FFault.Reason = reason;
        return false;
    }

    // Takes the character at FPos into the field, or refuses it: a byte that is not UTF-8 text,
    // or a control character (a NUL or another byte of a binary file). Line ends are not taken
    // here. Decoded here rather than by QString::fromUtf8, which would drop a U+FEFF at the
    // start of a field.
    bool TakeChar(int column, const TField& field) {
        const auto byte = static_cast<unsigned char>(*FPos);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F)
            return Fail(
                FLine, column,
                GetMsg(Msg::CsvControlByte).arg(QString::number(byte, 16).toUpper().rightJustified(2, u'0')));
        char32_t codePoint = 0;
        const int length = DecodeUtf8(FPos, FEnd, codePoint);
        if (length == 0)
            return Fail(FLine, column, GetMsg(Msg::CsvNotUtf8));
        if (QChar::requiresSurrogates(codePoint)) {
            if (!Room(2, column, field))
                return false;
            FText.append(QChar(QChar::highSurrogate(codePoint)));
            FText.append(QChar(QChar::lowSurrogate(codePoint)));
        } else {
            if (!Room(1, column, field))
                return false;
            FText.append(QChar(static_cast<char16_t>(codePoint)));
        }
        FPos += length;
        return true;
    }

    bool TakeLineBreak(int column, const TField& field) {
        const qsizetype length = (*FPos == '\r' && FEnd - FPos > 1 && FPos[1] == '\n') ? 2 : 1;
        if (!Room(length, column, field))
            return false;
        FText.append(QLatin1String(FPos, length));
        FPos += length;
        ++FLine;
        return true;
    }

    // The field's limit counts UTF-16 code units, as its QString holds them.
    bool Room(qsizetype units, int column, const TField& field) {
        if (FText.size() + units <= FMaxFieldChars)
            return true;
        return Fail(field.Line, column, GetMsg(Msg::CsvFieldTooLong).arg(FMaxFieldChars));
    }

    bool ReadField(int column, TField& field) {
        field.Line = FLine;
        FText.clear();
        if (FPos != FEnd && *FPos == kQuote) {
            const int quoteLine = FLine;
            ++FPos;
            for (;;) {
                if (FPos == FEnd)
                    return Fail(quoteLine, column, GetMsg(Msg::CsvUnterminatedQuote));
                if (*FPos == kQuote) {
                    if (FEnd - FPos > 1 && FPos[1] == kQuote) {
                        ++FPos; // the doubled quote stands for one
                        if (!TakeChar(column, field))
                            return false;
                        continue;
                    }
                    ++FPos;
                    break;
                }
                if (!(IsLineEnd(*FPos) ? TakeLineBreak(column, field) : TakeChar(column, field)))
                    return false;
            }
            if (FPos != FEnd && *FPos != FSeparator && !IsLineEnd(*FPos))
                return Fail(FLine, column, GetMsg(Msg::CsvTextAfterQuote));
        } else {
            while (FPos != FEnd && *FPos != FSeparator && !IsLineEnd(*FPos)) {
                if (*FPos == kQuote)
                    return Fail(FLine, column, GetMsg(Msg::CsvStrayQuote));
                if (!TakeChar(column, field))
                    return false;
            }
        }
        field.Text = FText;
        return true;
    }

    const char* FPos;
    const char* const FEnd;
    const char FSeparator;
    const int FMaxFieldChars;
    int FLine = 1;
    QString FText; // the field being read
    TCsvFault FFault;
};

TCsvReadResult Refused(TCsvFault fault) {
    TCsvReadResult result;
    result.Fault = std::move(fault);
    return result;
}

TCsvReadResult WholeFileFault(const QString& reason) {
    TCsvFault fault;
    fault.Reason = reason;
    return Refused(std::move(fault));
}

QString TooLarge(const TCsvLimits& limits) {
    return GetMsg(Msg::CsvFileTooLarge).arg((limits.MaxFileBytes + 1023) / 1024);
}

bool NeedsQuotes(const QString& field) {
    if (field.isEmpty())
        return false;
    for (const QChar c : field)
        if (c == QLatin1Char(kComma) || c == QLatin1Char(kSemicolon) || c == QLatin1Char(kQuote) ||
            c == u'\r' || c == u'\n')
            return true;
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    return blank(field.front()) || blank(field.back());
}

void AppendLine(QByteArray& out, const QStringList& fields) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out.append(kComma);
        const QString& field = fields[i];
        if (NeedsQuotes(field)) {
            QString quoted = field;
            quoted.replace(QLatin1Char(kQuote), QStringLiteral("\"\""));
            out.append(kQuote).append(quoted.toUtf8()).append(kQuote);
        } else {
            out.append(field.toUtf8());
        }
    }
    // CR LF, as spreadsheets on Windows write and expect.
    out.append("\r\n");
}
} // namespace

QString TCsvFault::Message() const {
    if (Line <= 0)
        return Reason;
    if (Column <= 0)
        return GetMsg(Msg::CsvLineFault).arg(QString::number(Line), Reason);
    const QString column = Caption.isEmpty()
                               ? QString::number(Column)
                               : GetMsg(Msg::CsvColumnCaption).arg(QString::number(Column), Caption);
    return GetMsg(Msg::CsvFault).arg(QString::number(Line), column, Reason);
}

TCsvFault TCsvTable::CellFault(const TCsvRow& row, int column, const QString& reason) const {
    TCsvFault fault;
    fault.Line = row.Line;
    fault.Reason = reason;
    if (column >= 0 && column < static_cast<int>(FileColumns.size()) && FileColumns[column] > 0) {
        fault.Column = FileColumns[column];
        fault.Caption = FileCaptions.value(fault.Column - 1);
    }
    return fault;
}

namespace {
// Where the fields of each record go: for each field, the known column it fills.
using TFieldColumns = std::vector<int>;

TCsvFault LineFault(int line, const QString& reason) {
    TCsvFault fault;
    fault.Line = line;
    fault.Reason = reason;
    return fault;
}

// The header. Each caption is checked as soon as it is read, so a header line of endless
// separators stops at its first caption that is empty, unknown or repeated.
std::optional<TCsvFault> ReadHeader(TCsvScanner& scanner, const std::vector<TCsvColumn>& columns,
                                    TCsvTable& table, TFieldColumns& columnOfField) {
    table.FileColumns.assign(columns.size(), 0);
    scanner.SkipBlankLines();
    if (scanner.AtEnd())
        return LineFault(0, GetMsg(Msg::CsvNoHeader));
    const int headerLine = scanner.Line();
    const auto checkCaption = [&](int fileColumn, const QString& text) -> QString {
        const QString caption = text.trimmed();
        if (caption.isEmpty())
            return GetMsg(Msg::CsvEmptyCaption);
        for (size_t i = 0; i < columns.size(); ++i) {
            if (caption.compare(columns[i].Caption, Qt::CaseInsensitive) != 0)
                continue;
            if (table.FileColumns[i] != 0)
                return GetMsg(Msg::CsvDuplicateColumn).arg(caption);
            table.FileColumns[i] = fileColumn;
            columnOfField.push_back(static_cast<int>(i));
            table.FileCaptions.append(caption);
            return {};
        }
        return GetMsg(Msg::CsvUnknownColumn).arg(caption);
    };
    std::vector<TField> fields;
    if (!scanner.NextRecord(fields, std::numeric_limits<int>::max(), checkCaption))
        return scanner.Fault();
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].Required && table.FileColumns[i] == 0)
            return LineFault(headerLine, GetMsg(Msg::CsvMissingColumn).arg(columns[i].Caption));
    return std::nullopt;
}

// Every column of the file is checked, also those a short record leaves empty; the first cell
// refused is reported at the line its field starts on.
std::optional<TCsvFault> CheckRow(const TCsvCellCheck& check, const TCsvTable& table, const TCsvRow& row,
                                  const TFieldColumns& columnOfField, const std::vector<TField>& fields) {
    for (size_t f = 0; f < columnOfField.size(); ++f) {
        const QString reason = check(table, row, columnOfField[f]);
        if (reason.isEmpty())
            continue;
        TCsvFault fault = table.CellFault(row, columnOfField[f], reason);
        fault.Line = fields[std::min(f, fields.size() - 1)].Line;
        return fault;
    }
    return std::nullopt;
}

// The records after the header, blank ones skipped, into table.Rows.
std::optional<TCsvFault> ReadRows(TCsvScanner& scanner, size_t columnCount,
                                  const TFieldColumns& columnOfField, const TCsvCellCheck& check,
                                  const TCsvLimits& limits, TCsvTable& table) {
    const int fieldCount = static_cast<int>(columnOfField.size());
    std::vector<TField> fields;
    while (!scanner.AtEnd()) {
        const int line = scanner.Line();
        if (!scanner.NextRecord(fields, fieldCount)) {
            TCsvFault fault = scanner.Fault();
            if (fault.Column > 0 && fault.Column <= table.FileCaptions.size())
                fault.Caption = table.FileCaptions[fault.Column - 1];
            return fault;
        }
        if (std::all_of(fields.begin(), fields.end(), [](const TField& f) { return f.Text.isEmpty(); }))
            continue;
        if (static_cast<int>(table.Rows.size()) >= limits.MaxRows)
            return LineFault(line, GetMsg(Msg::CsvTooManyRows).arg(limits.MaxRows));
        TCsvRow row;
        row.Line = line;
        row.Fields.resize(static_cast<qsizetype>(columnCount));
        for (size_t f = 0; f < fields.size(); ++f)
            row.Fields[columnOfField[f]] = std::move(fields[f].Text);
        if (check)
            if (std::optional<TCsvFault> fault = CheckRow(check, table, row, columnOfField, fields))
                return fault;
        table.Rows.push_back(std::move(row));
    }
    return std::nullopt;
}
} // namespace

TCsvReadResult ReadCsvBytes(const QByteArray& bytes, const std::vector<TCsvColumn>& columns,
                            const TCsvCellCheck& check, const TCsvLimits& limits) {
    if (bytes.size() > limits.MaxFileBytes)
        return WholeFileFault(TooLarge(limits));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return WholeFileFault(GetMsg(Msg::CsvUtf16));
    const char* begin = bytes.constData();
    const char* const end = begin + bytes.size();
    if (bytes.startsWith(QByteArrayView(kUtf8Bom, kUtf8BomSize)))
        begin += kUtf8BomSize;

    TCsvScanner scanner(begin, end, DetectSeparator(begin, end), limits.MaxFieldChars);
    TCsvTable table;
    TFieldColumns columnOfField;
    std::optional<TCsvFault> fault = ReadHeader(scanner, columns, table, columnOfField);
    if (!fault)
        fault = ReadRows(scanner, columns.size(), columnOfField, check, limits, table);
    if (fault)
        return Refused(std::move(*fault));
    TCsvReadResult result;
    result.Table = std::move(table);
    return result;
}

TCsvReadResult ReadCsvFile(const QString& path, const std::vector<TCsvColumn>& columns,
                           const TCsvCellCheck& check, const TCsvLimits& limits) {
    // A regular file over the limit is refused by its size alone; anything else (a pipe, a file
    // that grows) is read up to the limit and no further.
    const QFileInfo info(path);
    if (info.isFile() && info.size() > limits.MaxFileBytes)
        return WholeFileFault(TooLarge(limits));
    QByteArray bytes;
    TXmlFault fault;
    if (!ReadWholeFile(path, limits.MaxFileBytes, bytes, &fault))
        return WholeFileFault(GetMsg(Msg::CsvReadFail).arg(path, XmlFaultText(fault)));
    return ReadCsvBytes(bytes, columns, check, limits);
}

QByteArray CsvBytes(const QStringList& header, const std::vector<QStringList>& rows) {
    // With a byte-order mark: a spreadsheet on Windows opens UTF-8 without one in the ANSI code
    // page, so every name outside ASCII would come out garbled; with it, the file opens as
    // UTF-8 there, and every other reader (ours too) takes the mark or skips it.
    QByteArray out(kUtf8Bom, kUtf8BomSize);
    AppendLine(out, header);
    for (const QStringList& row : rows) {
        Q_ASSERT(row.size() == header.size());
        AppendLine(out, row);
    }
    return out;
}

bool WriteCsvFile(const QString& path, const QStringList& header, const std::vector<QStringList>& rows,
                  QString* error) {
    return SaveFileAtomically(path, CsvBytes(header, rows), error);
}
