// The CSV layer under the lists' import and export: what spreadsheets save reads as the rows it
// holds; every malformed file is refused with the line and column of its first fault and no rows;
// the limits stop a file early; what the writer writes reads back as it was.
#include "i18n/messages.h"
#include "tables/csv_file.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// Columns in table order: field k of every row belongs to column k here, whatever order the file
// uses. The first two take the default and must be in the header, since a file without Name is
// refused. The two marked false may be absent and then read as empty.
const std::vector<TCsvColumn> kColumns = {
    {QStringLiteral("RoomNo")},
    {QStringLiteral("Name")},
    {QStringLiteral("ExtRoomNo1"), false},
    {QStringLiteral("ExtRoomNo2"), false},
};

// Copies N-1 bytes of the literal, dropping only its terminating NUL. Embedded NULs, as in the
// "NUL byte" and "UTF-16 text" rows, are kept, where a constructor taking a plain char pointer
// would stop at the first one.
template <size_t N>
QByteArray Bytes(const char (&text)[N]) {
    return QByteArray(text, static_cast<qsizetype>(N - 1));
}

// Each row as "line: field|field|...", in the order of kColumns.
QStringList Dump(const TCsvTable& table) {
    QStringList out;
    for (const TCsvRow& row : table.Rows)
        out << QStringLiteral("%1: %2").arg(row.Line).arg(row.Fields.join(u'|'));
    return out;
}

// Gives an empty string for a successful read and otherwise the fault's message, for QVERIFY2's
// failure text.
QString Why(const TCsvReadResult& result) {
    return result.Ok() ? QString() : result.Fault->Message();
}

// Fills the single argument of a message such as the unknown, duplicate or missing column's.
QString Msg1(int position, const QString& arg) {
    return GetMsg(position).arg(arg);
}
} // namespace

class TstCsvFile : public QObject {
    Q_OBJECT
private slots:
    void readsWhatSpreadsheetsWrite_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rows");
        // The byte-order mark is dropped before the header is read, and the quoted "Smith; John"
        // stays one field.
        QTest::newRow("semicolons, byte-order mark, CR LF, quoted separator")
            << Bytes("\xEF\xBB\xBFRoomNo;Name;ExtRoomNo1;ExtRoomNo2\r\n"
                     "101;M\xC3\xBCller;;\r\n"
                     "102;\"Smith; John\";201;\r\n")
            << QStringList{QStringLiteral("2: 101|M\u00FCller||"), "3: 102|Smith; John|201|"};
        // Captions match in any case and order, so "name,ROOMNO" still puts 101 first. A doubled
        // quote inside quotes reads as one quote, and a last record without a line end still
        // counts.
        QTest::newRow("commas, LF, other order and case, no last line end")
            << Bytes("name,ROOMNO\n"
                     "Smith,101\n"
                     "\"O\"\"Brien, Pat\",102")
            << QStringList{"2: 101|Smith||", "3: 102|O\"Brien, Pat||"};
        QTest::newRow("line breaks inside quotes: rows keep the line they start on")
            << Bytes("RoomNo,Name\r\n"
                     "101,\"first\r\nsecond\"\r\n"
                     "102,\"a\nb\nc\"\r\n"
                     "103,x\r\n")
            << QStringList{"2: 101|first\r\nsecond||", "4: 102|a\nb\nc||", "7: 103|x||"};
        QTest::newRow("blank lines and rows of empty cells skipped")
            << Bytes("\r\nRoomNo;Name\r\n\r\n101;a\r\n;\r\n\r\n;\r\n\r\n") << QStringList{"4: 101|a||"};
        QTest::newRow("a short record leaves its last fields empty")
            << Bytes("RoomNo,Name,ExtRoomNo1\n101,a\n102\n") << QStringList{"2: 101|a||", "3: 102|||"};
        QTest::newRow("CR alone ends lines")
            << Bytes("RoomNo,Name\r101,a\r102,b") << QStringList{"2: 101|a||", "3: 102|b||"};
        // Spaces are trimmed from captions, including inside quotes, but the field " x " keeps its
        // spaces.
        QTest::newRow("captions trimmed, fields kept whole")
            << Bytes(" RoomNo ;\" Name \"\r\n101; x \r\n") << QStringList{"2: 101| x ||"};
        QTest::newRow("separators inside quoted captions do not count")
            << Bytes("\"RoomNo\",Name\n101,\"a;b;c\"\n") << QStringList{"2: 101|a;b;c||"};
        // "" reads as an empty field, and """" as one quote character.
        QTest::newRow("quotes: empty, one doubled, tab kept")
            << Bytes("RoomNo,Name,ExtRoomNo1\n\"\",\"\"\"\",\"a\tb\"\n") << QStringList{"2: |\"|a\tb|"};
        QTest::newRow("CJK and a character beyond the basic plane")
            << Bytes("RoomNo,Name\n101,\xE5\xBC\xA0\xE4\xB8\x89\xF0\x9F\x98\x80\n")
            << QStringList{QStringLiteral("2: 101|\u5F20\u4E09\U0001F600||")};
        QTest::newRow("semicolons: a comma is text")
            << Bytes("RoomNo;Name\r\n101;Smith, John\r\n") << QStringList{"2: 101|Smith, John||"};
        // The header line alone decides, however many of the other separator the rows hold.
        QTest::newRow("semicolon header, rows full of commas")
            << Bytes("RoomNo;Name\r\n101;Smith, John, Jr, III\r\n102;a,b,c,d,e\r\n")
            << QStringList{"2: 101|Smith, John, Jr, III||", "3: 102|a,b,c,d,e||"};
        QTest::newRow("comma header, rows full of semicolons")
            << Bytes("RoomNo,Name\n101,a;b;c;d\n102,x;y;z\n")
            << QStringList{"2: 101|a;b;c;d||", "3: 102|x;y;z||"};
        // A file with a header and no records reads successfully with no rows.
        QTest::newRow("header only") << Bytes("RoomNo,Name\r\n") << QStringList{};
    }
    void readsWhatSpreadsheetsWrite() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, rows);
        // Reads with no cell check and the default limits.
        const TCsvReadResult result = ReadCsvBytes(bytes, kColumns);
        QVERIFY2(result.Ok(), qPrintable(Why(result)));
        QCOMPARE(Dump(result.Table), rows);
    }

    void refusesMalformedFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("reason");
        const QString header = QStringLiteral("RoomNo,Name\r\n");
        const auto data = [&](const QByteArray& rows) { return header.toUtf8() + rows; };
        QTest::newRow("unterminated quote: where it opens")
            << data("101,a\r\n102,\"abc\r\n103,x\r\n") << 3 << 2 << GetMsg(Msg::CsvUnterminatedQuote);
        // The message carries the header's field count, 2, and the first extra field is column 3.
        QTest::newRow("more fields than the header")
            << data("101,a\r\n102,b,c\r\n") << 3 << 3 << GetMsg(Msg::CsvTooManyFields).arg(2);
        // The trailing comma opens an empty third field, which counts as one too many.
        QTest::newRow("trailing separator is one field too many")
            << data("101,a,\r\n") << 2 << 3 << GetMsg(Msg::CsvTooManyFields).arg(2);
        QTest::newRow("stray quote in an unquoted field")
            << data("101,ab\"c\r\n") << 2 << 2 << GetMsg(Msg::CsvStrayQuote);
        // A quote after a space is inside an unquoted field, so it counts as stray.
        QTest::newRow("space before the opening quote")
            << data("101, \"a\"\r\n") << 2 << 2 << GetMsg(Msg::CsvStrayQuote);
        QTest::newRow("text after the closing quote")
            << data("\"101\"x,a\r\n") << 2 << 1 << GetMsg(Msg::CsvTextAfterQuote);
        QTest::newRow("fault after a quoted line break counts the line")
            << data("101,\"a\r\nb\"\r\n102,x\"y\r\n") << 4 << 2 << GetMsg(Msg::CsvStrayQuote);
        // A byte that is not valid UTF-8 is refused rather than read in some other code page.
        QTest::newRow("ANSI code page, not UTF-8")
            << data("101,M\xFCller\r\n") << 2 << 2 << GetMsg(Msg::CsvNotUtf8);
        QTest::newRow("overlong UTF-8") << data("101,\xC0\xAF\r\n") << 2 << 2 << GetMsg(Msg::CsvNotUtf8);
        QTest::newRow("UTF-8 surrogate") << data("101,\xED\xA0\x80\r\n") << 2 << 2 << GetMsg(Msg::CsvNotUtf8);
        QTest::newRow("beyond U+10FFFF")
            << data("101,\xF4\x90\x80\x80\r\n") << 2 << 2 << GetMsg(Msg::CsvNotUtf8);
        QTest::newRow("UTF-8 cut short at the end")
            << data("101,\xE4\xB8") << 2 << 2 << GetMsg(Msg::CsvNotUtf8);
        // The control byte is named by its two hex digits.
        QTest::newRow("NUL byte") << data(Bytes("101,a\0b\r\n")) << 2 << 2
                                  << GetMsg(Msg::CsvControlByte).arg("00");
        QTest::newRow("control byte in quotes")
            << data("\"1\x1B\"\r\n") << 2 << 1 << GetMsg(Msg::CsvControlByte).arg("1B");
        QTest::newRow("binary junk") << Bytes("\x7F"
                                              "ELF\x02\x01\x01\0\0")
                                     << 1 << 1 << GetMsg(Msg::CsvControlByte).arg("7F");
        // A file starting FF FE is refused as UTF-16 for the whole file, so line and column are 0.
        QTest::newRow("UTF-16 text") << Bytes("\xFF\xFER\0o\0") << 0 << 0 << GetMsg(Msg::CsvUtf16);
        QTest::newRow("unknown column")
            << Bytes("RoomNo;Name;Floor\r\n") << 1 << 3 << Msg1(Msg::CsvUnknownColumn, "Floor");
        // The duplicate is found regardless of case and reported in the file's own spelling,
        // "name".
        QTest::newRow("duplicate column")
            << Bytes("RoomNo,Name,name\r\n") << 1 << 3 << Msg1(Msg::CsvDuplicateColumn, "name");
        QTest::newRow("empty caption") << Bytes("RoomNo,,Name\r\n") << 1 << 2 << GetMsg(Msg::CsvEmptyCaption);
        QTest::newRow("header after blank lines")
            << Bytes("\r\n\r\nRoomNo,Nam\r\n") << 3 << 2 << Msg1(Msg::CsvUnknownColumn, "Nam");
        // A missing column has no place in the header, so its column is 0 on the header line.
        QTest::newRow("missing required column")
            << Bytes("RoomNo,ExtRoomNo1\r\n101,1\r\n") << 1 << 0 << Msg1(Msg::CsvMissingColumn, "Name");
        QTest::newRow("empty file") << QByteArray() << 0 << 0 << GetMsg(Msg::CsvNoHeader);
        QTest::newRow("byte-order mark and blank lines only")
            << Bytes("\xEF\xBB\xBF\r\n\n") << 0 << 0 << GetMsg(Msg::CsvNoHeader);
    }
    void refusesMalformedFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, reason);
        const TCsvReadResult result = ReadCsvBytes(bytes, kColumns);
        QVERIFY(!result.Ok());
        QCOMPARE(result.Fault->Line, line);
        QCOMPARE(result.Fault->Column, column);
        QCOMPARE(result.Fault->Reason, reason);
        // A refused file gives no rows at all, not even those before the fault.
        QVERIFY(result.Table.Rows.empty());
    }

    void faultNamesLineAndColumn_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("data field: with its caption as the file writes it")
            << Bytes("roomno;NAME\r\n101;a\"b\r\n")
            << QStringLiteral("Line 2, column 2 (NAME): ") + GetMsg(Msg::CsvStrayQuote);
        QTest::newRow("field beyond the header: its number")
            << Bytes("RoomNo,Name\r\n1,2,3\r\n")
            << QStringLiteral("Line 2, column 3: ") + GetMsg(Msg::CsvTooManyFields).arg(2);
        QTest::newRow("the whole line")
            << Bytes("Name\r\n") << QStringLiteral("Line 1: ") + Msg1(Msg::CsvMissingColumn, "RoomNo");
        QTest::newRow("the whole file") << Bytes("") << GetMsg(Msg::CsvNoHeader);
        // "%3" stays in the finished text, so no further argument is substituted into it.
        QTest::newRow("a caption holding a placeholder stays as it is")
            << Bytes("RoomNo,Name,%3\r\n")
            << QStringLiteral("Line 1, column 3: ") + Msg1(Msg::CsvUnknownColumn, "%3");
    }
    void faultNamesLineAndColumn() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const TCsvReadResult result = ReadCsvBytes(bytes, kColumns);
        QVERIFY(!result.Ok());
        QCOMPARE(result.Fault->Message(), message);
    }

    // The limits are checked while reading: the fault is at the first row or field over a limit,
    // and a file within them reads whole.
    void limits_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<int>("maxRows");
        QTest::addColumn<int>("maxChars");
        QTest::addColumn<int>("line"); // 0 with an empty reason: read whole
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("reason");
        // threeRows is 28 bytes: 13 for the header line and 5 for each record.
        const QByteArray threeRows = Bytes("RoomNo,Name\r\n1,a\r\n2,b\r\n3,c\r\n");
        QTest::newRow("rows at the limit") << threeRows << qint64(1024) << 3 << 8 << 0 << 0 << QString();
        QTest::newRow("one row over")
            << threeRows << qint64(1024) << 2 << 8 << 4 << 0 << GetMsg(Msg::CsvTooManyRows).arg(2);
        QTest::newRow("bytes at the limit")
            << threeRows << qint64(threeRows.size()) << 3 << 8 << 0 << 0 << QString();
        // The size fault belongs to the whole file, so line and column are 0.
        QTest::newRow("one byte over") << threeRows << qint64(threeRows.size() - 1) << 3 << 8 << 0 << 0
                                       << GetMsg(Msg::CsvFileTooLarge).arg(1);
        // "RoomNo" is six characters, the longest caption.
        QTest::newRow("field at the limit")
            << Bytes("RoomNo,Name\r\n1,abcdef\r\n") << qint64(1024) << 3 << 6 << 0 << 0 << QString();
        QTest::newRow("field one over") << Bytes("RoomNo,Name\r\n1,abcdefg\r\n") << qint64(1024) << 3 << 6
                                        << 2 << 2 << GetMsg(Msg::CsvFieldTooLong).arg(6);
        QTest::newRow("quoted field over: the line it starts on")
            << Bytes("RoomNo,Name\r\n1,\"ab\r\n\r\ncd\"\r\n") << qint64(1024) << 3 << 6 << 2 << 2
            << GetMsg(Msg::CsvFieldTooLong).arg(6);
        QTest::newRow("caption over") << Bytes("RoomNo,Name\r\n") << qint64(1024) << 3 << 5 << 1 << 1
                                      << GetMsg(Msg::CsvFieldTooLong).arg(5);
        const QByteArray emoji = Bytes("\xF0\x9F\x98\x80");
        // Characters are counted in UTF-16 units: three emoji are 6 units and fit, four are 8 and
        // do not.
        QTest::newRow("characters beyond the basic plane count two: at the limit")
            << "RoomNo,Name\r\n1," + emoji.repeated(3) << qint64(1024) << 3 << 6 << 0 << 0 << QString();
        QTest::newRow("characters beyond the basic plane count two: over")
            << "RoomNo,Name\r\n1," + emoji.repeated(4) << qint64(1024) << 3 << 6 << 2 << 2
            << GetMsg(Msg::CsvFieldTooLong).arg(6);
        // Under the default limits.
        const TCsvLimits d;
        QByteArray millionLines = "RoomNo,Name\n";
        for (int i = 0; i < 1000000; ++i)
            millionLines += "1,a\n";
        QTest::newRow("a million lines") << millionLines << d.MaxFileBytes << d.MaxRows << d.MaxFieldChars
                                         << d.MaxRows + 2 << 0 << GetMsg(Msg::CsvTooManyRows).arg(d.MaxRows);
        QTest::newRow("a line of a megabyte")
            << "RoomNo,Name\n1," + QByteArray(1024 * 1024, 'x') << d.MaxFileBytes << d.MaxRows
            << d.MaxFieldChars << 2 << 2 << GetMsg(Msg::CsvFieldTooLong).arg(d.MaxFieldChars);
        // The second caption is already empty, so the fault comes at column 2 of the header rather
        // than from any size limit.
        QTest::newRow("a header of endless separators")
            << "RoomNo" + QByteArray(3 * 1024 * 1024, ',') << d.MaxFileBytes << d.MaxRows << d.MaxFieldChars
            << 1 << 2 << GetMsg(Msg::CsvEmptyCaption);
        // The line breaks inside the open quote count as characters of the field, so the field
        // limit is reached before the missing closing quote is.
        QTest::newRow("an unterminated quote over the whole file")
            << "RoomNo,Name\n1,\"" + QByteArray(3 * 1024 * 1024, '\n') << d.MaxFileBytes << d.MaxRows
            << d.MaxFieldChars << 2 << 2 << GetMsg(Msg::CsvFieldTooLong).arg(d.MaxFieldChars);
    }
    void limits() {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, maxBytes);
        QFETCH(int, maxRows);
        QFETCH(int, maxChars);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, reason);
        // No cell check is given, and the limits are passed as bytes, rows and characters per
        // field.
        const TCsvReadResult result = ReadCsvBytes(bytes, kColumns, {}, {maxBytes, maxRows, maxChars});
        // An empty reason marks a file that must read whole, and then line and column are not
        // checked.
        if (reason.isEmpty()) {
            QVERIFY2(result.Ok(), qPrintable(Why(result)));
            return;
        }
        QVERIFY(!result.Ok());
        QCOMPARE(result.Fault->Line, line);
        QCOMPARE(result.Fault->Column, column);
        QCOMPARE(result.Fault->Reason, reason);
    }

    // The caller's rules see each complete row in the file's order, every column the file holds
    // (also one a short record leaves empty), and the first refusal ends the reading.
    void cellCheck_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("refused"); // the value the check refuses
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("seen"); // "line:column=value" in the order checked
        const QByteArray file = Bytes("Name;roomno\r\nok;1\r\n\"two\r\nlines\";bad\r\nbad;3\r\n");
        // The check receives the kColumns index, 1 for Name and 0 for RoomNo, in the file's column
        // order. The fault takes the line of the refused cell, 4, while row.Line stays 3. Its
        // column 2 and caption "roomno" come from the file.
        QTest::newRow("file's column order, line of the cell")
            << file << "bad" << 4 << 2 << "roomno"
            << QStringList{"2:1=ok", "2:0=1", "3:1=two\r\nlines", "3:0=bad"};
        QTest::newRow("a cell on the line after the record's start")
            << Bytes("RoomNo,Name\r\n1,\"a\r\nb\"\r\n") << "a\r\nb" << 2 << 2 << "Name"
            << QStringList{"2:0=1", "2:1=a\r\nb"};
        // The short record's missing RoomNo is checked as an empty string and refused at its
        // header column, 2.
        QTest::newRow("an empty cell of a short record")
            << Bytes("Name,RoomNo\r\nx\r\n") << "" << 2 << 2 << "RoomNo" << QStringList{"2:1=x", "2:0="};
        // "none" matches no cell, so all six cells are visited and the read succeeds.
        QTest::newRow("all accepted")
            << file << "none" << 0 << 0 << ""
            << QStringList{"2:1=ok", "2:0=1", "3:1=two\r\nlines", "3:0=bad", "5:1=bad", "5:0=3"};
    }
    void cellCheck() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, refused);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, caption);
        QFETCH(QStringList, seen);
        QStringList calls;
        // Records every call and refuses only the value equal to refused. A non-empty return is
        // the refusal and becomes the fault's reason.
        const auto check = [&](const TCsvTable&, const TCsvRow& row, int c) -> QString {
            calls << QStringLiteral("%1:%2=%3").arg(row.Line).arg(c).arg(row.Fields[c]);
            return row.Fields[c] == refused ? QStringLiteral("not a room number") : QString();
        };
        const TCsvReadResult result = ReadCsvBytes(bytes, kColumns, check);
        // The calls are compared for refused files too, so no cell after the refusal may be
        // visited.
        QCOMPARE(calls, seen);
        if (line == 0) {
            QVERIFY(result.Ok());
            return;
        }
        QVERIFY(!result.Ok());
        QCOMPARE(result.Fault->Line, line);
        QCOMPARE(result.Fault->Column, column);
        QCOMPARE(result.Fault->Caption, caption);
        QCOMPARE(result.Fault->Reason, QStringLiteral("not a room number"));
        QVERIFY(result.Table.Rows.empty());
    }

    // A rule over all rows (a value that must be unique) is checked after reading, with the
    // table's fault for the cell.
    void cellFaultAfterReading() {
        const TCsvReadResult result =
            ReadCsvBytes(Bytes("ExtRoomNo2;NAME;RoomNo\n;a;101\n;b;102\n;c;101\n"), kColumns);
        QVERIFY(result.Ok());
        // For each kColumns entry, FileColumns holds its 1-based column in the file, or 0 when
        // absent. RoomNo is third, NAME second, ExtRoomNo1 absent and ExtRoomNo2 first.
        QCOMPARE(result.Table.FileColumns, (std::vector<int>{3, 2, 0, 1}));
        const TCsvFault fault = result.Table.CellFault(result.Table.Rows[2], 0, QStringLiteral("twice"));
        QCOMPARE(fault.Message(), QStringLiteral("Line 4, column 3 (RoomNo): twice"));
        // A column absent from the file gives a fault with the line alone.
        const TCsvFault absent = result.Table.CellFault(result.Table.Rows[2], 2, QStringLiteral("absent"));
        QCOMPARE(absent.Message(), QStringLiteral("Line 4: absent"));
    }

    void writesWhatSpreadsheetsOpen() {
        const QByteArray bytes = CsvBytes({"RoomNo", "Name"}, {{"101", "Smith, John"},
                                                               {"102", "say \"hi\""},
                                                               {"103", " pad"},
                                                               {"104", "a\nb"},
                                                               {"105", "x;y"},
                                                               {"106", QStringLiteral("M\u00FCller")},
                                                               {"", ""}});
        // The writer puts a UTF-8 byte-order mark first, separates with commas and ends every
        // record with CR LF, the last included. A field is quoted when it holds a comma, quote,
        // line break, semicolon or leading space, with inner quotes doubled. Non-ASCII alone is
        // not quoted, and two empty fields are written as a lone comma.
        QCOMPARE(bytes, Bytes("\xEF\xBB\xBFRoomNo,Name\r\n"
                              "101,\"Smith, John\"\r\n"
                              "102,\"say \"\"hi\"\"\"\r\n"
                              "103,\" pad\"\r\n"
                              "104,\"a\nb\"\r\n"
                              "105,\"x;y\"\r\n"
                              "106,M\xC3\xBCller\r\n"
                              ",\r\n"));
    }

    void roundTrip_data() {
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("plain") << QStringList{"101", "Smith", "201", "202"};
        QTest::newRow("separators") << QStringList{"1,2", "a;b", ",", ";"};
        QTest::newRow("quotes") << QStringList{"\"", "\"\"", "a\"b", "\"x\""};
        QTest::newRow("line breaks") << QStringList{"\r\n", "a\rb", "\n\n", "x\r"};
        QTest::newRow("spaces and tabs") << QStringList{" ", " a", "b\t", "\tc d "};
        QTest::newRow("empty beside text") << QStringList{"", "x", "", ""};
        QTest::newRow("non-ASCII") << QStringList{QStringLiteral("\u5F20\u4E09"),
                                                  QStringLiteral("\U0001F600"), QStringLiteral("\uFEFFx"),
                                                  QStringLiteral("\u00E9")};
    }
    void roundTrip() {
        QFETCH(QStringList, fields);
        QStringList header;
        for (const TCsvColumn& c : kColumns)
            header << c.Caption;
        // A fixed second record follows the tested one, and both must come back field for field.
        const std::vector<QStringList> rows{fields, {"last", "row", "", ""}};
        const TCsvReadResult result = ReadCsvBytes(CsvBytes(header, rows), kColumns);
        QVERIFY2(result.Ok(), qPrintable(Why(result)));
        // Equal counts show that no record was dropped or split by the fields' separators, quotes
        // or line breaks.
        QCOMPARE(result.Table.Rows.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            QCOMPARE(result.Table.Rows[i].Fields, rows[i]);
    }

    // A file read from disk is taken up to its size limit inclusive: exactly at the limit it reads
    // whole, one byte over it is refused.
    void fileAtItsSizeLimit_data() {
        QTest::addColumn<qint64>("overLimit"); // the file's size minus the limit
        QTest::newRow("exactly at the limit") << qint64(0);
        QTest::newRow("one byte under") << qint64(-1);
        QTest::newRow("one byte over") << qint64(1);
    }
    void fileAtItsSizeLimit() {
        QFETCH(qint64, overLimit);
        QTemporaryDir dir;
        const QString path = dir.filePath("names.csv");
        const QByteArray bytes = Bytes("RoomNo,Name\r\n101,a\r\n102,b\r\n");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        TCsvLimits limits;
        // A positive overLimit puts the limit below the file's size: 1 leaves the limit one byte
        // short.
        limits.MaxFileBytes = bytes.size() - overLimit;
        const TCsvReadResult result = ReadCsvFile(path, kColumns, {}, limits);
        if (overLimit > 0) {
            QVERIFY(!result.Ok());
            // One byte over gives the same size fault, with argument 1, as the in-memory row "one
            // byte over".
            QCOMPARE(result.Fault->Reason, GetMsg(Msg::CsvFileTooLarge).arg(1));
            return;
        }
        QVERIFY2(result.Ok(), qPrintable(Why(result)));
        QCOMPARE(Dump(result.Table), (QStringList{"2: 101|a||", "3: 102|b||"}));
    }

    void fileRoundTripAndFileFaults() {
        QTemporaryDir dir;
        const QString path = dir.filePath("names.csv");
        QString error;
        // The file is written with Name before RoomNo, and reading maps it back to kColumns order
        // with "a, b" whole.
        QVERIFY(WriteCsvFile(path, {"Name", "RoomNo"}, {{"a, b", "1"}, {"c", "2"}}, &error));
        TCsvReadResult result = ReadCsvFile(path, kColumns);
        QVERIFY2(result.Ok(), qPrintable(Why(result)));
        QCOMPARE(Dump(result.Table), (QStringList{"2: 1|a, b||", "3: 2|c||"}));

        // Over the limit by its size: refused without reading (a sparse gigabyte).
        QFile big(dir.filePath("big.csv"));
        // resize stretches the file to 1 GiB without writing data. Under the default limit it is
        // refused with the argument 4096.
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(qint64(1) << 30));
        big.close();
        result = ReadCsvFile(big.fileName(), kColumns);
        QVERIFY(!result.Ok());
        QCOMPARE(result.Fault->Message(), GetMsg(Msg::CsvFileTooLarge).arg(4096));

        result = ReadCsvFile(dir.filePath("missing.csv"), kColumns);
        QVERIFY(!result.Ok());
        QCOMPARE(result.Fault->Line, 0);
        QVERIFY(result.Fault->Message().contains(dir.filePath("missing.csv")));

        // Writing into a folder that does not exist returns false and fills in the error text.
        QVERIFY(!WriteCsvFile(dir.filePath("no/such/folder/x.csv"), {"Name"}, {}, &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstCsvFile)
#include "tst_csv_file.moc"
