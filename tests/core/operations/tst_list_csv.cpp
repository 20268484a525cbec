// Every list in and out as CSV over its grid description: a list exported and imported into a new
// project gives the same project file; what spreadsheets write is read; a list of fixed rows
// changes only the rows and columns its file names; one bad row anywhere refuses the file with its
// line, column and the rule's own message.
#include "devices/door_devices.h"
#include "devices/garv_device.h"
#include "devices/lift_devices.h"
#include "devices/switch_device.h"
#include "i18n/messages.h"
#include "operations/fd_mapping_operations.h"
#include "operations/list_csv.h"
#include "operations/list_grids.h"
#include "operations/switch_operations.h"
#include "project_text.h"
#include "protocol/switch_commands.h"
#include "tables/access_card_table.h"

#include <QtTest>
#include <functional>
#include <memory>

namespace {
using TFill = std::function<void(TBaseDevice&)>;

// Pads to at least four decimal digits, so Four(7) gives "0007" and Four(104) gives "0104"; a
// number above 9999 keeps all its digits, because the width passed to arg is a minimum.
QString Four(int n) {
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

void FillFloorMap(TBaseDevice& d) {
    // dynamic_cast to a reference throws std::bad_cast if the model is not a TFDMapList, so this
    // filler only suits the floor-map lists it is paired with in the data table.
    auto& map = dynamic_cast<TFDMapList&>(d);
    map.AddMap(TFDMapItem("0101", "0102"));
    // The second entry carries two expansion rooms and the others one, so both a filled and an
    // empty expansion cell travel through the CSV.
    map.AddMap(TFDMapItem("0201", "0202", "0203"));
    map.AddMap(TFDMapItem("0301", "0302"));
}

void FillGarvMap(TBaseDevice& d) {
    // static_cast does no check: the caller must pass a Garv model.
    auto& garv = static_cast<TDevice_Garv&>(d);
    garv.AddMapItem(TGarvMapItem("GATE-NORTH", "0101", "12"));
    // The second entry leaves its third field empty, so the round trip also carries an empty cell.
    garv.AddMapItem(TGarvMapItem("7", "0102", ""));
}

void FillGarvNames(TBaseDevice& d) {
    auto& garv = static_cast<TDevice_Garv&>(d);
    // A comma, a double quote and leading and trailing blanks: each name needs CSV quoting or must
    // keep its spaces to come back unchanged.
    garv.AddNameListItem(TGarvNameListItem("0101", "Lee, Ann"));
    garv.AddNameListItem(TGarvNameListItem("0102", "O\"Brien"));
    garv.AddNameListItem(TGarvNameListItem("0103", " spaced "));
}

void FillLiftMap(TBaseDevice& d) {
    auto& lift = static_cast<TDevice_LiftBase&>(d);
    std::vector<TDALIFTItem> list;
    // One item per row of the model's dimensions. Row 1 is the ground row, with kGroundRoomNo in
    // every room slot. Any other row r fills its first r % 4 slots with Four(100 * (r % 90) + n)
    // and leaves the rest empty. For example, r = 6 gives "0601" and "0602", and r = 4 gives no
    // rooms.
    for (int r = 0; r < lift.Dims().Rows(); ++r) {
        TDALIFTItem item;
        // Integer division assigns RowsPerLift consecutive rows to each lift address.
        item.SetLiftAddr(r / lift.Dims().RowsPerLift);
        item.SetAddrIndex(r);
        // Hexadecimal, padded with spaces to two characters: r = 3 gives " 3" and r = 26 gives
        // "1a".
        item.SetIntStr(QStringLiteral("%1").arg(r, 2, 16));
        for (int n = 1; n <= TDALIFTItem::kRoomCount; ++n)
            item.SetRoomNo(n, r == 1       ? TDevice_LiftBase::kGroundRoomNo
                              : n <= r % 4 ? Four(100 * (r % 90) + n)
                                           : QString());
        list.push_back(item);
    }
    lift.SetMapList(std::move(list));
}

void FillIPTable(TBaseDevice& d) {
    auto& kla = static_cast<TDevice_KLA&>(d);
    // Every seventh address holds kIPNoEntry; the others hold (a * 3) % 240. For example, a = 5
    // gives 15 and a = 90 gives 270 % 240 = 30.
    for (int a = 1; a <= kIPTableRows; ++a)
        kla.SetIPMap(a, a % 7 == 0 ? kIPNoEntry : (a * 3) % 240);
}

void FillVexaButtons(TBaseDevice& d) {
    auto& vexa = static_cast<TDevice_Vexa&>(d);
    // Button number and index are equal. The position is b % 3, so 1 → 1, 2 → 2, 7 → 1 and 104 →
    // 2. Each owner name contains a comma, and only button 7 has an extension room. These values
    // are the ones vexaNamesKeepTheButtonsInTheProject expects to survive.
    for (int b : {1, 2, 7, 104}) {
        TVexaNameListItem item;
        item.SetBtnNo(b);
        item.SetBtnIndex(b);
        item.SetBtnPos(b % 3);
        item.SetRoomNo(Four(b));
        item.SetOwnerName(QStringLiteral("Owner %1, flat").arg(b));
        item.SetExtRoom1(b == 7 ? QStringLiteral("0701") : QString());
        vexa.AddNameList(item);
    }
}

// A data-table entry: the type name given to CreateDeviceModel and FindDeviceType, the list's name
// within that type, and an optional filler. An empty Type marks the card list, which badRowRefused
// handles without a model.
struct TList {
    QString Type;
    QString Name;
    TFill Fill;
};

// A project of the type, filled by list.Fill when it has one, its list's grid and the list's rows.
struct TBound {
    std::unique_ptr<TBaseDevice> Model;
    TListGrid Grid;
    TListRows Rows;
};

// Fill runs before the grid and rows are taken, so Rows hold the filled list; ReadListCsv later
// receives them as the list's current rows. FindDeviceType's result is dereferenced unchecked, and
// Q_ASSERT only checks in debug builds.
TBound Bind(const TList& list) {
    TBound b;
    b.Model = CreateDeviceModel(list.Type);
    if (list.Fill)
        list.Fill(*b.Model);
    const TListInfo* info = FindList(*FindDeviceType(list.Type), list.Name);
    Q_ASSERT(info);
    b.Grid = ProjectListGrid(*b.Model, *info);
    b.Rows = b.Grid.ModelRows(b.Model.get());
    return b;
}

// Gives the fault's message, or an empty string when there is none, as the failure text for
// QVERIFY2.
QString Why(const TListImport& import) {
    return import.Fault ? import.Fault->Message() : QString();
}

// The card grid belongs to no device model, so card tests pair it with no model and, where needed,
// no current rows.
TListGrid Cards() {
    return CardGrid();
}
} // namespace

// Lets QTest::addColumn<TList> and QFETCH carry a TList through the data table.
Q_DECLARE_METATYPE(TList)

class TestListCsv : public QObject {
    Q_OBJECT
private slots:
    void projectListRoundTrip_data() {
        QTest::addColumn<TList>("list");
        QTest::newRow("Pirn mapping") << TList{"Pirn", "mapping", FillFloorMap};
        QTest::newRow("Tolu mapping") << TList{"Tolu", "mapping", FillFloorMap};
        QTest::newRow("QV-KLA mapping") << TList{"QV-KLA", "mapping", FillFloorMap};
        QTest::newRow("QV-KLA iptable") << TList{"QV-KLA", "iptable", FillIPTable};
        QTest::newRow("Garv map") << TList{"Garv", "map", FillGarvMap};
        QTest::newRow("Garv names") << TList{"Garv", "names", FillGarvNames};
        QTest::newRow("DA-LIFT map") << TList{"DA-LIFT", "map", FillLiftMap};
        QTest::newRow("DA-LIFT_V2 map") << TList{"DA-LIFT_V2", "map", FillLiftMap};
        QTest::newRow("Vexa buttons") << TList{"Vexa", "buttons", FillVexaButtons};
    }
    // Exported from a filled project and imported into a new one, the list makes the same project
    // file; every list of every type is in the table.
    void projectListRoundTrip() {
        QFETCH(TList, list);
        const TBound source = Bind(list);
        // The isEmpty check below keeps a failed save from passing the final comparison as two
        // empty texts.
        const QString original = ProjectTextWithoutSaveTime(source.Model->SaveToBytes());
        QVERIFY(!original.isEmpty());
        const QByteArray csv = ListCsvBytes(source.Grid, source.Rows);

        // A model of the same type and list, left unfilled, becomes the import target.
        TBound target = Bind({list.Type, list.Name, {}});
        // The target must differ before the import; otherwise the final comparison could pass
        // without the import changing anything.
        QVERIFY(ProjectTextWithoutSaveTime(target.Model->SaveToBytes()) != original);
        // The target's current rows are passed along; for fixed-row lists they supply the rows the
        // file does not name.
        const TListImport import = ReadListCsv(target.Grid, csv, target.Rows);
        QVERIFY2(import.Ok(), qPrintable(Why(import)));
        // Writes the imported rows into the model; the project file is then saved and compared
        // with the source's.
        target.Grid.SetModelRows(*target.Model, import.Rows);
        QCOMPARE(ProjectTextWithoutSaveTime(target.Model->SaveToBytes()), original);
    }

    void everyListOfTheTypeTableHasAGrid() {
        for (const TDeviceTypeInfo& type : DeviceTypes())
            for (const TListInfo& list : type.Lists) {
                // A fresh model for each list, so no grid is built over a model another list has
                // changed.
                const auto model = type.CreateModel();
                const TListGrid grid = ProjectListGrid(*model, list);
                // Both callables must be set: every list a type declares must be readable from its
                // model and writable back to it.
                QVERIFY(grid.ModelRows && grid.SetModelRows);
            }
    }

    // A new list is its grid description with its rules: the table, CSV export and import, and
    // the same message for a bad cell typed or read, follow without anything else written.
    void aNewListIsOneDescription() {
        // A grid built by hand. The rule accepts exactly four characters that parse to a number
        // above zero. An empty cell gets InputRoomNo. "01x1" fails toInt and gives 0, and "12345"
        // has five characters, so both get InvalidRoomNo, as does "0000".
        TListGrid codes;
        codes.Table = QStringLiteral("Query_Codes");
        codes.KeyField = QStringLiteral("Code");
        TListColumn code;
        code.Field = QStringLiteral("Code");
        code.Caption = QStringLiteral("Door Code");
        code.Required = true;
        code.Rule = [](const TRecordTable&, const QString&, const QVariant& value) {
            const QString text = value.toString();
            if (text.isEmpty())
                return GetMsg(Msg::InputRoomNo);
            return text.size() == 4 && text.toInt() > 0 ? QString() : GetMsg(Msg::InvalidRoomNo);
        };
        TListColumn name;
        name.Field = QStringLiteral("Name");
        codes.Columns = {code, name};
        // Builds the duplicate-key message from the repeated key, e.g. RoomNoExists followed by "
        // 0101".
        codes.KeyTwice = [](const QString& key) {
            return GetMsg(Msg::RoomNoExists) + QLatin1Char(' ') + key;
        };
        // The second name contains a comma, so the export must quote it.
        const TListRows rows{{"0101", "Ann"}, {"0102", "Lee, Bob"}};

        TRecordTable table(codes.Table);
        // Fields are defined from the grid before CreateDataSet; the table is then filled and read
        // back as the same rows.
        DefineListFields(codes, table);
        table.CreateDataSet();
        FillListTable(table, rows);
        QCOMPARE(ListTableRows(table), rows);

        const QByteArray csv = ListCsvBytes(codes, rows);
        // The export writes a UTF-8 byte-order mark, column captions as the header, CR LF line
        // ends, and quotes only the cell with a comma. The Name column has no caption and is
        // headed by its field name.
        QCOMPARE(csv, QByteArray("\xEF\xBB\xBF"
                                 "Door Code,Name\r\n0101,Ann\r\n0102,\"Lee, Bob\"\r\n"));
        // No current rows are passed: this list has no fixed rows and is taken as the file gives
        // it.
        const TListImport back = ReadListCsv(codes, csv);
        QVERIFY2(back.Ok(), qPrintable(Why(back)));
        QCOMPARE(back.Rows, rows);

        // The table is put in edit on its first row, as the grid is while a user types, before the
        // cell rule is asked.
        table.First();
        table.Edit();
        QCOMPARE(ListCellProblem(codes, table, "Code", "01x1"), GetMsg(Msg::InvalidRoomNo));
        const std::pair<QByteArray, QString> bad[] = {
            {"Door Code,Name\n0101,Ann\n01x1,Bob\n", GetMsg(Msg::InvalidRoomNo)},
            {"Door Code,Name\n0101,Ann\n,Bob\n", GetMsg(Msg::InputRoomNo)},
            {"Name,Door Code\nAnn,0101\nBob,12345\n", GetMsg(Msg::InvalidRoomNo)},
            {"Door Code,Name\n0101,Ann\n0101,Bob\n", GetMsg(Msg::RoomNoExists) + " 0101"},
        };
        for (const auto& [file, reason] : bad) {
            const TListImport refused = ReadListCsv(codes, file);
            QVERIFY(!refused.Ok());
            QCOMPARE(refused.Fault->Reason, reason);
            QCOMPARE(refused.Fault->Line, 3);
        }
    }

    void cardListRoundTrip() {
        const TCardList cards{{"00012345", "1234"}, {"00000007", "0000"}, {"16777214", "9999"}};
        const TListImport import = ReadListCsv(Cards(), ListCsvBytes(Cards(), CardListRows(cards)));
        QVERIFY(import.Ok());
        // The card list has no fixed rows, so its rows come only from the file.
        QVERIFY(!import.Fixed);
        // CardListFromRows turns the imported rows back into cards, which must equal the cards
        // exported.
        QCOMPARE(CardListFromRows(import.Rows), cards);
    }

    // Semicolons, a byte-order mark, CR LF, quoted names with separators, columns in another
    // order and captions in other letter case: a spreadsheet's "Save as CSV".
    void spreadsheetFileImports() {
        // The last line holds only empty cells. FileRows is 2, so that line does not count as a
        // row.
        const QByteArray csv = "\xEF\xBB\xBF"
                               "name;ROOM NO.\r\n"
                               "\"Lee; Ann\";0101\r\n"
                               "\"Smith, Bob \"\"Jr\"\"\";0102\r\n"
                               ";\r\n";
        const TBound garv = Bind({"Garv", "names", FillGarvNames});
        // The filled list's three names are current, yet the result holds only the file's two
        // rows: a list without fixed rows is replaced, not merged.
        const TListImport import = ReadListCsv(garv.Grid, csv, garv.Rows);
        QVERIFY2(import.Ok(), qPrintable(Why(import)));
        QCOMPARE(import.FileRows, 2);
        // Rows come back in the grid's column order (room, then name) whatever the file's order,
        // and the doubled quotes in "Jr" read as one each.
        QCOMPARE(import.Rows, TListRows({{"0101", "Lee; Ann"}, {"0102", "Smith, Bob \"Jr\""}}));
    }

    // A list of fixed rows takes the cells the file names and nothing else: the rows it does not
    // name and the columns it leaves out stay as the list holds them, a row named with empty cells
    // is emptied there, and a key names its row whatever leading zeros a spreadsheet dropped.
    void fixedRowsChangeOnlyWhatTheFileNames_data() {
        QTest::addColumn<TList>("list");
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("changes"); // "row:field=value", rows from 0
        QTest::addColumn<int>("changed");         // the rows that differ afterwards
        const TList vexa{"Vexa", "buttons", FillVexaButtons};
        // Vexa Index n names row n − 1, so indexes 1, 2 and 7 change rows 0, 1 and 6. Only room
        // and name cells are given, so call buttons and positions stay.
        QTest::newRow("Vexa: rooms and names of three rows, call buttons kept")
            << vexa << QByteArray("Index;Room No.;Name Lable\r\n1;0111;Ann\r\n2;0112;Bob\r\n7;0117;Cy\r\n")
            << QStringList{"0:RoomNo=0111", "0:Name=Ann",    "1:RoomNo=0112",
                           "1:Name=Bob",    "6:RoomNo=0117", "6:Name=Cy"}
            << 3;
        // Index 7 has its name and its extension room "0701" emptied. Index 104 gets the name it
        // already holds, so only one row counts as changed.
        QTest::newRow("Vexa: a row emptied by empty cells, a row named as it is")
            << vexa << QByteArray("Index,Name Lable,ExtRoom No.1\n7,,\n104,\"Owner 104, flat\",\n")
            << QStringList{"6:Name=", "6:ExtRoomNo1="} << 1;
        // "050" names index 50 and therefore row 49, a row without a button in the filled list;
        // its leading zero does not matter.
        QTest::newRow("Vexa: a row without a button takes a name as typing does")
            << vexa << QByteArray("Index,Name Lable\n050,Di\n") << QStringList{"49:Name=Di"} << 1;
        const TList ip{"QV-KLA", "iptable", FillIPTable};
        // DorAddr 7 is row 6, which held kIPNoEntry and now holds 12. "010" is row 9, which held
        // 30 and is emptied.
        QTest::newRow("IP table: two addresses, one emptied")
            << ip << QByteArray("DorAddr,IP\r\n7,12\r\n010,\r\n") << QStringList{"6:IP=12", "9:IP="} << 2;
        const TList lift{"DA-LIFT", "map", FillLiftMap};
        // Lift Index counts from 0, so Index 3 is row 3. Its "0302" becomes "0777", and its other
        // rooms "0301" and "0303" stay.
        QTest::newRow("lift map: one room column of one position")
            << lift << QByteArray("Index;Room No.2\n3;0777\n") << QStringList{"3:RoomNo2=0777"} << 1;
        // The fill made row 1 the ground row. The file moves ground to row 2, and only the two
        // CtrlType cells are expected to change.
        QTest::newRow("lift map: the ground moved to another position, its rooms kept in the grid")
            << lift << QByteArray("Index,Type\n2,ground\n1,room\n")
            << QStringList{"1:CtrlType=Room", "2:CtrlType=Ground"} << 2;
    }
    void fixedRowsChangeOnlyWhatTheFileNames() {
        QFETCH(TList, list);
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, changes);
        QFETCH(int, changed);
        const TBound bound = Bind(list);
        const TListImport import = ReadListCsv(bound.Grid, csv, bound.Rows);
        QVERIFY2(import.Ok(), qPrintable(Why(import)));
        QVERIFY(import.Fixed);
        QCOMPARE(import.Changed, changed);
        // Expected rows start as the list held them; only the cells named in changes are
        // overwritten.
        TListRows expected = bound.Rows;
        for (const QString& change : changes) {
            // "6:Name=Cy" parses to row 6, field "Name" and value "Cy"; "6:Name=" expects that
            // cell emptied.
            const int row = change.section(':', 0, 0).toInt();
            const QString field = change.section(':', 1).section('=', 0, 0);
            // Checked first so a misspelt field fails with its name instead of indexing outside
            // the row.
            QVERIFY2(bound.Grid.ColumnOf(field) >= 0, qPrintable(field));
            expected[static_cast<size_t>(row)][bound.Grid.ColumnOf(field)] = change.section('=', 1);
        }
        QCOMPARE(import.Rows.size(), expected.size());
        // Cells compare by toString, so a number and its text form, such as 12 and "12", count as
        // equal.
        for (size_t r = 0; r < expected.size(); ++r)
            for (qsizetype c = 0; c < expected[r].size(); ++c)
                QVERIFY2(import.Rows[r].at(c).toString() == expected[r].at(c).toString(),
                         qPrintable(QStringLiteral("row %1, %2: %3, expected %4")
                                        .arg(r)
                                        .arg(bound.Grid.Columns[static_cast<size_t>(c)].Field,
                                             import.Rows[r].at(c).toString(), expected[r].at(c).toString())));
        // The question says how many rows change and that the others stay.
        QCOMPARE(ListImportQuestion(import, "/tmp/in.csv"),
                 GetCountMsg(Msg::ListImportAskFixed, import.FileRows)
                     .arg(QString::number(import.FileRows), "in.csv", QString::number(changed),
                          QString::number(static_cast<int>(expected.size()) - import.FileRows)));
    }

    // A Vexa file with only the key and the name: in the project the names are set and every
    // call button, position and room stays.
    void vexaNamesKeepTheButtonsInTheProject() {
        TBound vexa = Bind({"Vexa", "buttons", FillVexaButtons});
        // Button 7 is not named, so its name "Owner 7, flat" and extension room "0701" must stay.
        const TListImport import =
            ReadListCsv(vexa.Grid, "Index;Name Lable\r\n1;Ann\r\n2;Bob\r\n104;Cy\r\n", vexa.Rows);
        QVERIFY2(import.Ok(), qPrintable(Why(import)));
        vexa.Grid.SetModelRows(*vexa.Model, import.Rows);
        const auto& model = static_cast<const TDevice_Vexa&>(*vexa.Model);
        QStringList entries;
        for (const TVexaNameListItem& item : model.NameList())
            entries << QStringLiteral("%1/%2/%3/%4/%5/%6")
                           .arg(item.BtnNo())
                           .arg(item.BtnIndex())
                           .arg(item.BtnPos())
                           .arg(item.RoomNo(), item.OwnerName(), item.ExtRoom1());
        // The list still holds exactly its four items. Call button, index, position and room come
        // from FillVexaButtons; only the names of 1, 2 and 104 are new.
        QCOMPARE(entries, (QStringList{"1/1/1/0001/Ann/", "2/2/2/0002/Bob/", "7/7/1/0007/Owner 7, flat/0701",
                                       "104/104/2/0104/Cy/"}));
    }

    void badRowRefused_data() {
        QTest::addColumn<TList>("list");
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("reason");
        const TList names{"Garv", "names", {}};
        QTest::newRow("Garv room no.")
            << names << QByteArray("Room No.,Name\n0101,Ann\n0102,Bob\n01x3,Cy\n0104,Di\n") << 4 << 1
            << GetMsg(Msg::GarvInvalidRoomNo);
        // Here Room No. is the file's second column, so the duplicate is reported at column 2.
        QTest::newRow("Garv room no. twice") << names << QByteArray("Name,Room No.\nAnn,0101\nBob,0101\n")
                                             << 3 << 2 << GetMsg(Msg::GarvRoomNoExists);
        QTest::newRow("Garv name missing")
            << names << QByteArray("Room No.,Name\n0101,Ann\n0102,\n") << 3 << 2 << GetMsg(Msg::InputName);
        // The input "A-2" has neither IP index nor room; the fault is placed on the room column.
        QTest::newRow("Garv input without room")
            << TList{"Garv", "map", {}}
            << QByteArray("Input Addrress,IP Index,Room No.\nA-1,12,0101\nA-2,,\n") << 3 << 3
            << GetMsg(Msg::GarvInputRoomNo);
        QTest::newRow("Garv IP index that reads empty")
            << TList{"Garv", "map", {}}
            << QByteArray("Input Addrress,IP Index,Room No.\nA-1,12,0101\nA-2,240,0102\n") << 3 << 2
            << GetMsg(Msg::IpIndexReadsEmpty).arg("240");
        QTest::newRow("floor map: a room of another row")
            << TList{"Pirn", "mapping", {}}
            << QByteArray("FDAddr,EFDAddr1,EFDAddr2\n0101,0102,\n0201,0101,\n") << 3 << 2
            << GetMsg(Msg::RoomNoExists) + " 0101";
        // The empty cells are the expansion rooms, yet the fault is placed on column 1, the row's
        // FDAddr.
        QTest::newRow("floor map: no expansion room")
            << TList{"QV-KLA", "mapping", {}} << QByteArray("FDAddr,EFDAddr1,EFDAddr2\n0101,,\n") << 2 << 1
            << GetMsg(Msg::InputExpandRoomNo);
        // Writes kFDMapMaxEntries + 1 rows with distinct rooms: row i gets 1000 + 2i and 1001 +
        // 2i, e.g. "1000,1001" and then "1002,1003". The fault names the last line,
        // kFDMapMaxEntries + 2, and no column.
        QTest::newRow("floor map over its size") << TList{"Pirn", "mapping", {}} << [] {
            QByteArray csv = "FDAddr,EFDAddr1,EFDAddr2\n";
            for (int i = 0; i <= kFDMapMaxEntries; ++i)
                csv += Four(2 * i + 1000).toLatin1() + ',' + Four(2 * i + 1001).toLatin1() + ",\n";
            return csv;
        }() << kFDMapMaxEntries + 2 << 0 << GetMsg(Msg::CsvTooManyRows).arg(kFDMapMaxEntries);
        const TList lift{"DA-LIFT", "map", {}};
        // Type accepts only the listed items; "room" in lower case passes in other rows, so letter
        // case does not matter.
        QTest::newRow("lift type") << lift << QByteArray("Index,Type,Room No.1\n001,Room,0101\n002,Floor,\n")
                                   << 3 << 2 << GetMsg(Msg::CsvNotAnItem).arg("Floor", "Ground, Room");
        // A new map's ground position is row 0.
        QTest::newRow("lift: a second ground position")
            << lift << QByteArray("Index,Type\n5,ground\n") << 2 << 2 << GetMsg(Msg::OneGroundRow);
        QTest::newRow("lift room no.") << lift << QByteArray("Index,Type,Room No.1\n1,room,12345\n") << 2 << 3
                                       << GetMsg(Msg::InvalidRoomNo);
        const TList ip{"QV-KLA", "iptable", {}};
        // The table's last address is 246, as rowsWithoutModel shows, so 247 names no row.
        QTest::newRow("no such address")
            << ip << QByteArray("DorAddr,IP\n1,1\n247,3\n") << 3 << 1 << GetMsg(Msg::CsvNoSuchRow).arg("247");
        // "7" and "007" name the same address; the message quotes the key as the file wrote it.
        QTest::newRow("address twice")
            << ip << QByteArray("DorAddr,IP\n7,1\n007,3\n") << 3 << 1 << GetMsg(Msg::CsvKeyTwice).arg("007");
        QTest::newRow("IP number") << ip << QByteArray("DorAddr,IP\n7,1\n8,300\n") << 3 << 2
                                   << IPCellProblem("300");
        const TList vexa{"Vexa", "buttons", FillVexaButtons};
        QTest::newRow("Vexa call button")
            << vexa << QByteArray("Index,Call Button,Room No.,Name Lable\n1,x,0001,A\n") << 2 << 2
            << GetMsg(Msg::CsvNotWholeNumber).arg("x");
        // The message shows the room as "12A4", upper-cased from the file's "12a4".
        QTest::newRow("Vexa room no. 12A4, after a good row")
            << vexa << QByteArray("Index;Room No.;Name Lable\r\n1;0101;Ann\r\n2;12a4;Bob\r\n") << 3 << 2
            << GetMsg(Msg::InvalidRoomNo) + " 12A4";
        // Index is the third column, and the emptied room is in column 2.
        QTest::newRow("Vexa room no. emptied") << vexa << QByteArray("Name Lable,Room No.,Index\nAnn,,3\n")
                                               << 2 << 2 << GetMsg(Msg::InputRoomNo);
        // "0002" is the room of row 2 (button 2), so it cannot also be an extension room.
        QTest::newRow("Vexa extension room that is a room of the list")
            << vexa << QByteArray("Index,ExtRoom No.2\n1,0002\n") << 2 << 2
            << GetMsg(Msg::RoomNoExists) + " 0002";
        QTest::newRow("Vexa extension room that a later line makes a room")
            << vexa << QByteArray("Index,Room No.,ExtRoom No.1\n1,0001,5555\n3,5555,\n") << 2 << 3
            << GetMsg(Msg::RoomNoExists) + " 5555";
        QTest::newRow("Vexa extension room not four digits")
            << vexa << QByteArray("Index,ExtRoom No.1\n2,12\n") << 2 << 2
            << GetMsg(Msg::InvalidRoomNo) + " 12";
        QTest::newRow("Vexa call button of another row")
            << vexa << QByteArray("Index,Call Button\n5,6\n") << 2 << 2
            << GetMsg(Msg::NameListEntryValue)
                   .arg("BtnIndex")
                   .arg(5)
                   .arg("6")
                   .arg(GetMsg(Msg::NameListBtnIndexValues).arg(5));
        QTest::newRow("Vexa button position outside the map")
            << vexa << QByteArray("Index,Call Button,BtnPos\n5,5,104\n") << 2 << 3
            << GetMsg(Msg::NameListEntryValue)
                   .arg("BtnPos")
                   .arg(5)
                   .arg("104")
                   .arg(GetMsg(Msg::NameListBtnPosValues));
        // With no BtnPos column, the row's own position −1 is checked; since no file column holds
        // it, only the line is named.
        QTest::newRow("Vexa call button given, its position left out: the line")
            << vexa << QByteArray("Index,Call Button\n5,5\n") << 2 << 0
            << GetMsg(Msg::NameListEntryValue)
                   .arg("BtnPos")
                   .arg(5)
                   .arg("-1")
                   .arg(GetMsg(Msg::NameListBtnPosValues));
        // An empty Type sends badRowRefused to the card grid with no model.
        QTest::newRow("card number") << TList{"", "cards", {}}
                                     << QByteArray("Card No.,User Code\n00000012,0000\n16777215,0000\n") << 3
                                     << 1 << CardNoFaultText("16777215");
        QTest::newRow("card twice") << TList{"", "cards", {}}
                                    << QByteArray("Card No.,User Code\n00000012,0000\n00000012,1111\n") << 3
                                    << 1 << GetMsg(Msg::CardExists);
        // User Code comes first in this file, so its fault is at column 1.
        QTest::newRow("user code") << TList{"", "cards", {}}
                                   << QByteArray("User Code,Card No.\n12a4,00000012\n") << 2 << 1
                                   << GetMsg(*UserCodeFault("12a4"));
    }
    // One bad row anywhere refuses the whole file, naming that row's line and column with the
    // message typing the value into the grid gives.
    void badRowRefused() {
        QFETCH(TList, list);
        QFETCH(QByteArray, csv);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, reason);
        // Cards have neither model nor current rows; every other list is bound to a model filled
        // by its Fill, if any.
        const TBound bound = list.Type.isEmpty() ? TBound{nullptr, Cards(), {}} : Bind(list);
        const TListImport import = ReadListCsv(bound.Grid, csv, bound.Rows);
        QVERIFY(!import.Ok());
        // A refused file gives no rows at all, so nothing from its good lines can be applied.
        QVERIFY(import.Rows.empty());
        QCOMPARE(import.Fault->Reason, reason);
        QCOMPARE(import.Fault->Line, line);
        QCOMPARE(import.Fault->Column, column);
    }
};

QTEST_GUILESS_MAIN(TestListCsv)
#include "tst_list_csv.moc"
