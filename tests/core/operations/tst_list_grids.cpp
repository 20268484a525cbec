// The lists' grid descriptions without widgets: a model's list shown in its table and saved back
// is the same list (column order, hidden columns, fixed rows, "Ground" rows, empty IP cells), and
// each typed cell obeys the rule the list's download checks.
#include "devices/door_devices.h"
#include "devices/garv_device.h"
#include "devices/lift_devices.h"
#include "devices/switch_device.h"
#include "i18n/messages.h"
#include "operations/list_grids.h"
#include "operations/switch_operations.h"
#include "protocol/switch_commands.h"
#include "tables/access_card_table.h"

#include <QtTest>
#include <functional>
#include <memory>

namespace {
using TMakeModel = std::function<std::unique_ptr<TBaseDevice>(bool filled)>;

// Pairs a list's grid with a factory: Make(true) builds a filled model and Make(false) one without
// the list's entries, used as the target of a round trip.
struct TCase {
    TListGrid Grid;
    TMakeModel Make;
    // The model's list as the grid shows it: what a round trip must keep.
    TListRows Shown(const TBaseDevice& model) const { return Grid.ModelRows(&model); }
};

TCase FloorMapCase() {
    // The grid is looked up by the model's type and the list's id, and the factory creates a model
    // of that same type.
    return {TypeListGrid(typeid(TDevice_Pirn), TListGridId::FloorMap), [](bool filled) {
                auto d = std::make_unique<TDevice_Pirn>();
                if (filled) {
                    d->AddMap(TFDMapItem("0101", "0102"));
                    d->AddMap(TFDMapItem("12", "ABCD", "0203")); // kept as it is, refused on download
                }
                return d;
            }};
}

TCase GarvCase(bool names) {
    // Both Garv grids share one factory that fills the input table and the name list, each with
    // one ordinary entry and one holding values the rules refuse, such as a label with a blank or
    // an empty room.
    return {names ? TypeListGrid(typeid(TDevice_Garv), TListGridId::GarvNames)
                  : TypeListGrid(typeid(TDevice_Garv), TListGridId::GarvInputs),
            [](bool filled) {
                auto d = std::make_unique<TDevice_Garv>();
                if (filled) {
                    d->AddMapItem(TGarvMapItem("GATE-NORTH", "0101", "12"));
                    d->AddMapItem(TGarvMapItem("b c!", "240", "999"));
                    d->AddNameListItem(TGarvNameListItem("0101", "Ann"));
                    d->AddNameListItem(TGarvNameListItem("", "a name longer than twenty characters"));
                }
                return d;
            }};
}

template <class TLift>
TCase LiftCase() {
    return {TypeListGrid(typeid(TLift), TListGridId::LiftMap), [](bool filled) {
                auto d = std::make_unique<TLift>();
                if (filled) {
                    std::vector<TDALIFTItem> list;
                    for (int r = 0; r < d->Dims().Rows(); ++r) {
                        TDALIFTItem item;
                        item.SetLiftAddr(r / d->Dims().RowsPerLift);
                        item.SetAddrIndex(r);
                        item.SetIntStr(r == 3 ? QStringLiteral("XYZ") : QStringLiteral("%1").arg(r, 2, 16));
                        for (int n = 1; n <= TDALIFTItem::kRoomCount; ++n)
                            item.SetRoomNo(n, r == 1       ? TDevice_LiftBase::kGroundRoomNo
                                              : n <= r % 4 ? QStringLiteral("%1").arg(100 * r + n, 4, 10,
                                                                                      QLatin1Char('0'))
                                                           : QString());
                        list.push_back(item);
                    }
                    d->SetMapList(std::move(list));
                }
                return d;
            }};
}

TCase IPTableCase() {
    return {TypeListGrid(typeid(TDevice_KLA), TListGridId::IPTable), [](bool filled) {
                auto d = std::make_unique<TDevice_KLA>();
                for (int a = 1; a <= kIPTableRows; ++a)
                    d->SetIPMap(a, filled ? (a % 7 == 0 ? kIPNoEntry : (a * 3) % 300) : 0);
                return d;
            }};
}

TCase VexaCase() {
    return {TypeListGrid(typeid(TDevice_Vexa), TListGridId::VexaNames), [](bool filled) {
                auto d = std::make_unique<TDevice_Vexa>();
                if (filled)
                    for (int b : {1, 2, 7, 104}) {
                        TVexaNameListItem item;
                        item.SetBtnNo(b);
                        item.SetBtnIndex(b);
                        item.SetBtnPos(b % 3);
                        item.SetRoomNo(QStringLiteral("%1").arg(b, 4, 10, QLatin1Char('0')));
                        item.SetOwnerName(QStringLiteral("Owner %1").arg(b));
                        item.SetExtRoom1(b == 7 ? QStringLiteral("0701") : QString());
                        d->AddNameList(item);
                    }
                return d;
            }};
}

// Fields come from the grid and must be defined before CreateDataSet builds the table.
std::unique_ptr<TRecordTable> TableOf(const TListGrid& grid) {
    auto t = std::make_unique<TRecordTable>(grid.Table);
    DefineListFields(grid, *t);
    t->CreateDataSet();
    return t;
}
} // namespace

Q_DECLARE_METATYPE(TCase)

class TestListGrids : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before every test function and data row, so ResetMessages runs before each
    // case.
    void init() { ResetMessages(); }

    void modelListRoundTrip_data() {
        QTest::addColumn<TCase>("list");
        QTest::newRow("floor map") << FloorMapCase();
        QTest::newRow("Garv input table") << GarvCase(false);
        QTest::newRow("Garv name list") << GarvCase(true);
        QTest::newRow("lift map") << LiftCase<TDevice_DALIFT>();
        QTest::newRow("lift map, second generation") << LiftCase<TDevice_DALIFT2>();
        QTest::newRow("IP table") << IPTableCase();
        QTest::newRow("Vexa name list") << VexaCase();
    }
    // Shown and saved back, the model's list is what it was, values the rules would refuse included.
    void modelListRoundTrip() {
        QFETCH(TCase, list);
        const auto original = list.Make(true);
        const auto table = TableOf(list.Grid);
        FillListTable(*table, list.Grid.ModelRows(original.get()));
        // The table has one field per grid column, hidden columns included.
        QCOMPARE(table->FieldCount(), static_cast<int>(list.Grid.Columns.size()));

        const auto saved = list.Make(false);
        // The empty model must differ from the filled one, or the last comparison would prove
        // nothing.
        QVERIFY(list.Shown(*original) != list.Shown(*saved));
        // Only the table's rows travel back; the saved model gets nothing from the original
        // directly.
        list.Grid.SetModelRows(*saved, ListTableRows(*table));
        QCOMPARE(list.Shown(*saved), list.Shown(*original));
    }

    // The rows a list shows without a model: the fixed rows of the lists that have them.
    void rowsWithoutModel() {
        // With a null model, only lists with fixed rows show rows. The IP table has one row per
        // address, the last keyed "246".
        const TListRows ip = TypeListGrid(typeid(TDevice_KLA), TListGridId::IPTable).ModelRows(nullptr);
        QCOMPARE(static_cast<int>(ip.size()), kIPTableRows);
        QCOMPARE(ip.back(), TListRow({QStringLiteral("246"), 246}));
        const TListRows vexa = TypeListGrid(typeid(TDevice_Vexa), TListGridId::VexaNames).ModelRows(nullptr);
        // The Vexa grid shows 104 fixed rows. Row 4 has room "0005" and BtnIndex −1, a row with a
        // room and no call button.
        QCOMPARE(static_cast<int>(vexa.size()), 104);
        QCOMPARE(vexa.at(4)
                     .at(TypeListGrid(typeid(TDevice_Vexa), TListGridId::VexaNames).ColumnOf("RoomNo"))
                     .toString(),
                 QStringLiteral("0005"));
        QCOMPARE(vexa.at(4)
                     .at(TypeListGrid(typeid(TDevice_Vexa), TListGridId::VexaNames).ColumnOf("BtnIndex"))
                     .toInt(),
                 -1);
        const TListRows lift = TypeListGrid(typeid(TDevice_DALIFT), TListGridId::LiftMap).ModelRows(nullptr);
        QCOMPARE(static_cast<int>(lift.size()), kDALIFTDims.Rows());
        // In the lift map, column 3 holds the type: row 0 starts as ground and row 1 as a room.
        QCOMPARE(lift.front().at(3).toString(), kLiftGround);
        QCOMPARE(lift.at(1).at(3).toString(), kLiftRoom);
        // The floor map has no fixed rows, so without a model it shows none.
        QVERIFY(TypeListGrid(typeid(TDevice_KLA), TListGridId::FloorMap).ModelRows(nullptr).empty());
    }

    void cellRules_data() {
        QTest::addColumn<TCase>("list");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // Holds the expected Msg id as an int.
        QTest::addColumn<int>("message"); // -1: taken
        QTest::newRow("Garv label") << GarvCase(false) << "InputAddr"
                                    << "GATE-7" << -1;
        QTest::newRow("Garv label with a blank") << GarvCase(false) << "InputAddr"
                                                 << "GATE 7" << int(Msg::InvalidInputAddress);
        QTest::newRow("Garv room no. of a name") << GarvCase(true) << "FDAddr"
                                                 << "01x1" << int(Msg::GarvInvalidRoomNo);
        QTest::newRow("lift room empty") << LiftCase<TDevice_DALIFT>() << "RoomNo3"
                                         << "" << -1;
        QTest::newRow("lift room of five") << LiftCase<TDevice_DALIFT>() << "RoomNo3"
                                           << "01234" << int(Msg::InvalidRoomNo);
        // "0203" is the second row's expansion room in the filled floor map, so typing it into the
        // first row is a duplicate; "0555" is used nowhere.
        QTest::newRow("floor map: another row's room") << FloorMapCase() << "EFDAddr1"
                                                       << "0203" << int(Msg::RoomNoExists);
        QTest::newRow("floor map: a new room") << FloorMapCase() << "EFDAddr1"
                                               << "0555" << -1;
        QTest::newRow("Vexa name: no rule") << VexaCase() << "Name"
                                            << "anything at all" << -1;
    }
    // A cell typed into the first row of a filled list.
    void cellRules() {
        QFETCH(TCase, list);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, message);
        const auto model = list.Make(true);
        const auto table = TableOf(list.Grid);
        FillListTable(*table, list.Grid.ModelRows(model.get()));
        table->First();
        table->Edit();
        // The table is in edit on row 0, so the rule sees the other rows as they stand.
        const QString problem = ListCellProblem(list.Grid, *table, field, value);
        if (message < 0)
            QCOMPARE(problem, QString());
        else
            QVERIFY2(problem.startsWith(GetMsg(message)), qPrintable(problem));
    }

    // The card table's fields are the card grid's columns.
    void cardTableFollowsItsGrid() {
        TAccessCardTable cards;
        // Field count, names and captions must match the card grid column by column, in the same
        // order.
        QCOMPARE(cards.Query().FieldCount(), static_cast<int>(CardGrid().Columns.size()));
        for (int c = 0; c < cards.Query().FieldCount(); ++c) {
            QCOMPARE(cards.Query().Field(c).Name(), CardGrid().Columns[size_t(c)].Field);
            QCOMPARE(cards.Query().Field(c).Caption(), CardGrid().Columns[size_t(c)].Caption);
        }
    }
};

QTEST_GUILESS_MAIN(TestListGrids)
#include "tst_list_grids.moc"
