// Every list in and out as CSV over its grid description: a list exported and imported into a new
// project gives the same project file; what spreadsheets write is read; one bad row anywhere
// refuses the file with its line, column and the rule's own message.
#include "devices/garv_device.h"
#include "i18n/messages.h"
#include "operations/fd_mapping_operations.h"
#include "operations/list_csv.h"
#include "operations/list_grids.h"
#include "operations/switch_operations.h"
#include "protocol/switch_commands.h"
#include "tables/access_card_table.h"

#include <QtTest>
#include <functional>
#include <memory>

namespace {
using TFill = std::function<void(TBaseDevice&)>;

QString Four(int n) {
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

void FillFloorMap(TBaseDevice& d) {
    auto& map = dynamic_cast<TFDMapList&>(d);
    map.AddMap(TFDMapItem("0101", "0102"));
    map.AddMap(TFDMapItem("0201", "0202", "0203"));
    map.AddMap(TFDMapItem("0301", "0302"));
}

void FillGarvMap(TBaseDevice& d) {
    auto& garv = static_cast<TDevice_Garv&>(d);
    garv.AddMapItem(TGarvMapItem("GATE-NORTH", "0101", "12"));
    garv.AddMapItem(TGarvMapItem("7", "0102", ""));
}

void FillGarvNames(TBaseDevice& d) {
    auto& garv = static_cast<TDevice_Garv&>(d);
    garv.AddNameListItem(TGarvNameListItem("0101", "Lee, Ann"));
    garv.AddNameListItem(TGarvNameListItem("0102", "O\"Brien"));
    garv.AddNameListItem(TGarvNameListItem("0103", " spaced "));
}

void FillLiftMap(TBaseDevice& d) {
    auto& lift = static_cast<TDevice_LiftBase&>(d);
    std::vector<TDALIFTItem> list;
    for (int r = 0; r < lift.Dims().Rows(); ++r) {
        TDALIFTItem item;
        item.SetLiftAddr(r / lift.Dims().RowsPerLift);
        item.SetAddrIndex(r);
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
    for (int a = 1; a <= kIPTableRows; ++a)
        kla.SetIPMap(a, a % 7 == 0 ? kIPNoEntry : (a * 3) % 240);
}

void FillVexaButtons(TBaseDevice& d) {
    auto& vexa = static_cast<TDevice_Vexa&>(d);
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

struct TList {
    QString Type;
    QString Name;
    TFill Fill;
};

// The list's grid and the rows a new project of the type would give.
struct TBound {
    std::unique_ptr<TBaseDevice> Model;
    TListGrid Grid;
    TListRows Empty;
};

TBound Bind(const TList& list) {
    TBound b;
    b.Model = CreateDeviceModel(list.Type);
    const TListInfo* info = FindList(*FindDeviceType(list.Type), list.Name);
    Q_ASSERT(info);
    b.Grid = ProjectListGrid(*b.Model, *info);
    b.Empty = NewProjectRows(b.Grid, *b.Model);
    return b;
}

TListGrid Cards() {
    return CardGrid();
}
} // namespace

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
        TBound source = Bind(list);
        list.Fill(*source.Model);
        const QByteArray original = source.Model->SaveToBytes();
        const QByteArray csv = ListCsvBytes(source.Grid, source.Grid.ModelRows(source.Model.get()));

        TBound target = Bind(list);
        QVERIFY(target.Model->SaveToBytes() != original);
        const TListImport import = ReadListCsv(target.Grid, csv, target.Empty);
        QVERIFY2(import.Ok(), qPrintable(import.Fault ? import.Fault->Message() : QString()));
        target.Grid.SetModelRows(*target.Model, import.Rows);
        QCOMPARE(target.Model->SaveToBytes(), original);
    }

    void everyListOfTheTypeTableHasAGrid() {
        for (const TDeviceTypeInfo& type : DeviceTypes())
            for (const TListInfo& list : type.Lists) {
                const auto model = type.CreateModel();
                const TListGrid grid = ProjectListGrid(*model, list);
                QVERIFY(grid.ModelRows && grid.SetModelRows);
            }
    }

    void cardListRoundTrip() {
        const TCardList cards{{"00012345", "1234"}, {"00000007", "0000"}, {"16777214", "9999"}};
        const TListImport import = ReadListCsv(Cards(), ListCsvBytes(Cards(), CardListRows(cards)));
        QVERIFY(import.Ok());
        QVERIFY(!import.Fixed);
        QCOMPARE(CardListFromRows(import.Rows), cards);
    }

    // Semicolons, a byte-order mark, CR LF, quoted names with separators, columns in another
    // order and captions in other letter case: a spreadsheet's "Save as CSV".
    void spreadsheetFileImports() {
        const QByteArray csv = "\xEF\xBB\xBF"
                               "name;ROOM NO.\r\n"
                               "\"Lee; Ann\";0101\r\n"
                               "\"Smith, Bob \"\"Jr\"\"\";0102\r\n"
                               ";\r\n";
        const TBound garv = Bind({"Garv", "names", {}});
        const TListImport import = ReadListCsv(garv.Grid, csv, garv.Empty);
        QVERIFY2(import.Ok(), qPrintable(import.Fault ? import.Fault->Message() : QString()));
        QCOMPARE(import.FileRows, 2);
        QCOMPARE(import.Rows, TListRows({{"0101", "Lee; Ann"}, {"0102", "Smith, Bob \"Jr\""}}));
    }

    // A fixed-row list sets the rows the file names (leading zeros dropped by a spreadsheet still
    // name their row) and gives every other row as a new project has it.
    void fixedRowsByKey() {
        TBound kla = Bind({"QV-KLA", "iptable", {}});
        const TListImport import = ReadListCsv(kla.Grid, "DorAddr,IP\r\n7,12\r\n010,\r\n", kla.Empty);
        QVERIFY(import.Ok());
        QVERIFY(import.Fixed);
        QCOMPARE(import.FileRows, 2);
        QCOMPARE(import.Rows.size(), kla.Empty.size());
        for (size_t r = 0; r < import.Rows.size(); ++r) {
            const QString ip = r == 6   ? QStringLiteral("12")
                               : r == 9 ? QString()
                                        : kla.Empty[r].at(1).toString();
            QCOMPARE(import.Rows[r].at(0).toString(), kla.Empty[r].at(0).toString());
            QCOMPARE(import.Rows[r].at(1).toString(), ip);
        }
        // Only the editable columns: the call button and position stay as a new project has them.
        TBound vexa = Bind({"Vexa", "buttons", {}});
        const TListImport names =
            ReadListCsv(vexa.Grid, "Index,Room No.,Name Lable\n3,0303,Ann\n", vexa.Empty);
        QVERIFY2(names.Ok(), qPrintable(names.Fault ? names.Fault->Message() : QString()));
        QCOMPARE(names.Rows[2].at(vexa.Grid.ColumnOf("Name")).toString(), QStringLiteral("Ann"));
        QCOMPARE(names.Rows[2].at(vexa.Grid.ColumnOf("BtnIndex")),
                 vexa.Empty[2].at(vexa.Grid.ColumnOf("BtnIndex")));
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
        QTest::newRow("Garv room no. twice") << names << QByteArray("Name,Room No.\nAnn,0101\nBob,0101\n")
                                             << 3 << 2 << GetMsg(Msg::GarvRoomNoExists);
        QTest::newRow("Garv name missing")
            << names << QByteArray("Room No.,Name\n0101,Ann\n0102,\n") << 3 << 2 << GetMsg(Msg::InputName);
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
        QTest::newRow("floor map: no expansion room")
            << TList{"QV-KLA", "mapping", {}} << QByteArray("FDAddr,EFDAddr1,EFDAddr2\n0101,,\n") << 2 << 1
            << GetMsg(Msg::InputExpandRoomNo);
        QTest::newRow("floor map over its size") << TList{"Pirn", "mapping", {}} << [] {
            QByteArray csv = "FDAddr,EFDAddr1,EFDAddr2\n";
            for (int i = 0; i <= kFDMapMaxEntries; ++i)
                csv += Four(2 * i + 1000).toLatin1() + ',' + Four(2 * i + 1001).toLatin1() + ",\n";
            return csv;
        }() << kFDMapMaxEntries + 2 << 0 << GetMsg(Msg::CsvTooManyRows).arg(kFDMapMaxEntries);
        const TList lift{"DA-LIFT", "map", {}};
        QTest::newRow("lift type") << lift << QByteArray("Index,Type,Room No.1\n001,Room,0101\n002,Floor,\n")
                                   << 3 << 2 << GetMsg(Msg::CsvNotAnItem).arg("Floor", "Ground, Room");
        QTest::newRow("lift room no.") << lift << QByteArray("Index,Type,Room No.1\n1,room,12345\n") << 2 << 3
                                       << GetMsg(Msg::InvalidRoomNo);
        const TList ip{"QV-KLA", "iptable", {}};
        QTest::newRow("no such address")
            << ip << QByteArray("DorAddr,IP\n1,1\n247,3\n") << 3 << 1 << GetMsg(Msg::CsvNoSuchRow).arg("247");
        QTest::newRow("address twice")
            << ip << QByteArray("DorAddr,IP\n7,1\n007,3\n") << 3 << 1 << GetMsg(Msg::CsvKeyTwice).arg("007");
        QTest::newRow("IP number") << ip << QByteArray("DorAddr,IP\n7,1\n8,300\n") << 3 << 2
                                   << IPCellProblem("300");
        QTest::newRow("Vexa call button") << TList{"Vexa", "buttons", {}}
                                          << QByteArray("Index,Call Button,Room No.,Name Lable\n1,x,0001,A\n")
                                          << 2 << 2 << GetMsg(Msg::CsvNotWholeNumber).arg("x");
        QTest::newRow("card number") << TList{"", "cards", {}}
                                     << QByteArray("Card No.,User Code\n00000012,0000\n16777215,0000\n") << 3
                                     << 1 << CardNoFaultText("16777215");
        QTest::newRow("card twice") << TList{"", "cards", {}}
                                    << QByteArray("Card No.,User Code\n00000012,0000\n00000012,1111\n") << 3
                                    << 1 << GetMsg(Msg::CardExists);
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
        const TBound bound = list.Type.isEmpty() ? TBound{nullptr, Cards(), {}} : Bind(list);
        const TListImport import = ReadListCsv(bound.Grid, csv, bound.Empty);
        QVERIFY(!import.Ok());
        QVERIFY(import.Rows.empty());
        QCOMPARE(import.Fault->Reason, reason);
        QCOMPARE(import.Fault->Line, line);
        QCOMPARE(import.Fault->Column, column);
    }
};

QTEST_GUILESS_MAIN(TestListCsv)
#include "tst_list_csv.moc"
