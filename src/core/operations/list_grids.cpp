/*
 * Builds the grid description of each project list: its columns with typing limits, cell rules and
 * row rules, plus ModelRows, which reads the model's list into rows, and SetModelRows, which
 * writes rows back. Small column builders each set one property and return the column, so a column
 * is composed by nesting them. GridOf picks a description by list id; ProjectListGrid adds the
 * list's area, and TypeListGrid finds the list of a model type and builds it against a model the
 * type creates. The lift map, IP table and Vexa grids have fixed rows, and their ModelRows always
 * give the same count of rows; the floor map and Garv lists are bound through BindEntries, which
 * clears the model's list and adds one entry per row.
 */
#include "list_grids.h"

#include "devices/door_devices.h"
#include "devices/garv_device.h"
#include "devices/lift_devices.h"
#include "devices/switch_device.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "operations/fd_mapping_operations.h"
#include "operations/garv_operations.h"
#include "operations/switch_operations.h"
#include "operations/vexa_name_list_operations.h"
#include "protocol/switch_commands.h"
#include "tables/access_card_table.h"
#include "util/str_utils.h"

#include <algorithm>
#include <stdexcept>

using namespace ListField;

namespace {
// Pads on the left with zeros to width, e.g. ZeroPad(7, 3) gives "007"; a wider value is not cut,
// so ZeroPad(1234, 3) gives "1234".
QString ZeroPad(int value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Only the id, the table name and the key field are set; every other property keeps its default
// until the caller sets it.
TListGrid NamedGrid(TListGridId id, const char* table, const QString& keyField) {
    TListGrid g;
    g.Id = id;
    g.Table = QLatin1String(table);
    g.KeyField = keyField;
    return g;
}

// One text of a list entry, the cell of a field of its row.
template <class TItem>
struct TEntryText {
    // The field names the row's cell; Get and Set are the entry class's accessors for that text.
    QString Field;
    const QString& (TItem::*Get)() const;
    void (TItem::*Set)(const QString&);
};

// Binds a grid to a list of entries, one row per entry with these texts: the rows from the
// entries, and the list anew from the rows. list gives the model's list (null: no model).
template <class TList, class TItem>
void BindEntries(TListGrid& grid, const TList* (*list)(const TBaseDevice*),
                 const std::vector<TItem>& (TList::*entries)() const, void (TList::*clear)(),
                 void (TList::*add)(TItem), std::vector<TEntryText<TItem>> texts) {
    // The field list is taken once here, so each caller sets the grid's columns before binding.
    const QStringList fields = grid.Fields();
    grid.ModelRows = [list, entries, texts, fields](const TBaseDevice* d) {
        TListRows rows;
        // A null model, or one whose list accessor returns null, gives no rows.
        if (const TList* model = list(d))
            for (const TItem& item : (model->*entries)()) {
                TListRowMaker row(fields);
                for (const TEntryText<TItem>& text : texts)
                    row.Set(text.Field, (item.*(text.Get))());
                rows.push_back(row.Row());
            }
        return rows;
    };
    grid.SetModelRows = [list, clear, add, texts, fields](TBaseDevice& d, const TListRows& rows) {
        // The accessor returns a const list, but d is a writable model, so the cast only drops the
        // const of the accessor's result; list(&d) must not be null here.
        auto& model = const_cast<TList&>(*list(&d));
        (model.*clear)();
        // The list is cleared first and filled in row order, so afterwards it holds exactly the
        // rows given, one entry per row.
        for (const TListRow& row : rows) {
            const TListRowView cells(fields, row);
            TItem item;
            for (const TEntryText<TItem>& text : texts)
                (item.*(text.Set))(cells.Text(text.Field));
            (model.*add)(std::move(item));
        }
    };
}

// The model as the class of its list: a class the description was made for.
template <class TModel>
const TModel* ModelOf(const TBaseDevice* d) {
    // An unchecked cast: the grid that uses it must only ever be given models of this class; null
    // stays null.
    return static_cast<const TModel*>(d);
}

// The floor map a door station or the switch keeps, whichever the model is.
const TFDMapList* FloorMapOf(const TBaseDevice* d) {
    // A checked cast: a model that keeps no floor map, or a null one, gives null, and BindEntries
    // then reads no rows.
    return dynamic_cast<const TFDMapList*>(d);
}

// The base of every column; the builders below take a column by value and return the changed copy,
// so they nest, as in Checked(Sized(Centred(Text(...)), n), rule).
TListColumn Text(const QString& field, const QString& caption, int typingLimit) {
    TListColumn c;
    c.Field = field;
    c.Caption = caption;
    c.TypingLimit = typingLimit;
    return c;
}

TListColumn Centred(TListColumn c) {
    c.Centred = true;
    return c;
}

TListColumn ReadOnly(TListColumn c) {
    c.ReadOnly = true;
    return c;
}

TListColumn Sized(TListColumn c, int size) {
    c.Size = size;
    return c;
}

// Replaces any rule set before; to keep an earlier rule, Required wraps it instead, so Required
// goes outside Checked.
TListColumn Checked(TListColumn c, TCellRule rule) {
    c.Rule = std::move(rule);
    return c;
}

TListColumn Judged(TListColumn c, TRuleTime when) {
    c.When = when;
    return c;
}

// A column whose cell must hold a value: message for an empty one, otherwise its own rule (if any).
TListColumn Required(TListColumn c, int message) {
    // The earlier rule is copied into the new one: an empty value gives the message, any other
    // value gets the earlier rule's answer, or no problem when there was none.
    c.Rule = [message, rule = c.Rule](const TRecordTable& t, const QString& field, const QVariant& value) {
        if (value.toString().isEmpty())
            return GetMsg(message);
        return rule ? rule(t, field, value) : QString();
    };
    c.Required = true;
    return c;
}

// A rule on the typed value alone.
TCellRule ValueRule(QString (*problem)(const QString&)) {
    // The table and the field are ignored; only the value's text is judged.
    return [problem](const TRecordTable&, const QString&, const QVariant& value) {
        return problem(value.toString());
    };
}

// ---- Floor map
constexpr int kFDAddrSize = 10;

// A cell edited in a posted row obeys the entry dialog's rules with the row's other cells as they
// stand; a new row is judged by the dialog before it is stored.
QString FDMapCellProblem(const TRecordTable& t, const QString& field, const QVariant& value) {
    // Outside the edit state (a new row) no problem is reported here.
    if (t.State() != TTableState::Edit)
        return QString();
    // The row as it stands before the change, so that the entry check can compare the edited entry
    // with it.
    const TFDMapItem before(t.AsString(kFDAddr), t.AsString(kEFDAddr1), t.AsString(kEFDAddr2));
    TFDMapItem entry = before;
    const QString text = value.toString();
    // Any field other than the first two is taken as the second extra address.
    if (field == kFDAddr)
        entry.SetFDAddr(text);
    else if (field == kEFDAddr1)
        entry.SetEFDAddr1(text);
    else
        entry.SetEFDAddr2(text);
    return FDMapEntryError(entry, before, &t);
}

// ---- Lift map
constexpr int kLiftAddrDigits = 2;
constexpr int kLiftRoomNoLen = 4;

QString LiftRoomNoProblem(const QString& text) {
    // An empty cell is allowed; otherwise exactly four digits, so "0102" passes while "102" and
    // "01A2" are refused.
    if (!text.isEmpty() && (text.size() != kLiftRoomNoLen || !IsDigitStr(text)))
        return GetMsg(Msg::InvalidRoomNo);
    return QString();
}

// ---- IP table
constexpr int kDorAddrSize = 10;
constexpr int kDorAddrDigits = 3;
constexpr int kIPCellSize = 10;

// ---- Vexa name list
constexpr int kVexaRoomNoLimit = 10;
constexpr int kVexaNameLimit = 20;
constexpr int kVexaRoomDigits = 4;

// A row's rooms with every other row as it stands, then its call button and position.
TRowRule VexaRowRule(const QStringList& fields) {
    // Every row is read into name rows so that the room check sees the whole list as it will
    // stand.
    return [fields](const TListRows& rows, int row) -> std::optional<TListRowProblem> {
        QList<TVexaNameRow> names;
        names.reserve(static_cast<qsizetype>(rows.size()));
        for (const TListRow& r : rows) {
            const TListRowView cells(fields, r);
            names << TVexaNameRow{cells.Text(kRoomNo), cells.Text(kName), cells.Text(kExtRoomNo1),
                                  cells.Text(kExtRoomNo2)};
        }
        const TListRowView cells(fields, rows.at(static_cast<size_t>(row)));
        std::optional<TVexaRowProblem> problem = VexaNameRowProblem(names, row);
        // The button check runs only when the room check passes, so at most one problem is
        // reported.
        if (!problem)
            problem = VexaButtonProblem(cells.Int(kBtnNo), cells.Int(kBtnIndex), cells.Text(kBtnPos));
        if (!problem)
            return std::nullopt;
        // Indexed by the problem's field value, so the order of this array must follow the order
        // of those values.
        const QString problemFields[] = {kRoomNo, kExtRoomNo1, kExtRoomNo2, kBtnIndex, kBtnPos};
        return TListRowProblem{problemFields[static_cast<int>(problem->Field)], problem->Message};
    };
}

// ---- The descriptions

TListGrid FDMapGrid() {
    // Three equal address columns, the first being the key; the row count is limited to the floor
    // map's maximum.
    TListGrid g = NamedGrid(TListGridId::FloorMap, "Query_Mapping", kFDAddr);
    for (const QString& field : {kFDAddr, kEFDAddr1, kEFDAddr2})
        g.Columns.push_back(
            Checked(Sized(Centred(Text(field, {}, kFDAddrSize)), kFDAddrSize), FDMapCellProblem));
    g.SelectRows = true;
    g.CentredHeader = true;
    g.MaxRows = kFDMapMaxEntries;
    // The key follows the message after a space, e.g. key "0101" gives the message, a space and
    // "0101".
    g.KeyTwice = [](const QString& key) { return GetMsg(Msg::RoomNoExists) + QLatin1Char(' ') + key; };
    BindEntries<TFDMapList, TFDMapItem>(g, FloorMapOf, &TFDMapList::FDMapList, &TFDMapList::ClearMap,
                                        &TFDMapList::AddMap,
                                        {{kFDAddr, &TFDMapItem::FDAddr, &TFDMapItem::SetFDAddr},
                                         {kEFDAddr1, &TFDMapItem::EFDAddr1, &TFDMapItem::SetEFDAddr1},
                                         {kEFDAddr2, &TFDMapItem::EFDAddr2, &TFDMapItem::SetEFDAddr2}});
    return g;
}

TListGrid GarvInputGrid() {
    // The input address and room number must be filled; the IP index may stay empty and is judged
    // with the Stays timing.
    TListGrid g = NamedGrid(TListGridId::GarvInputs, "Query_Mapping", kInputAddr);
    g.Columns = {Required(Checked(Text(kInputAddr, QStringLiteral("Input Addrress"), 8),
                                  ValueRule(GarvInputAddrProblem)),
                          Msg::InputAddress),
                 Judged(Checked(Text(kDorAddr, QStringLiteral("IP Index"), 3), ValueRule(GarvIpIndexProblem)),
                        TRuleTime::Stays),
                 Required(Checked(Text(kFDAddr, QStringLiteral("Room No."), 4), ValueRule(GarvRoomNoProblem)),
                          Msg::GarvInputRoomNo)};
    BindEntries<TDevice_Garv, TGarvMapItem>(
        g, ModelOf<TDevice_Garv>, &TDevice_Garv::MapList, &TDevice_Garv::ClearMapList,
        &TDevice_Garv::AddMapItem,
        {{kInputAddr, &TGarvMapItem::CusLabel, &TGarvMapItem::SetCusLabel},
         {kDorAddr, &TGarvMapItem::DorAddr, &TGarvMapItem::SetDorAddr},
         {kFDAddr, &TGarvMapItem::FDAddr, &TGarvMapItem::SetFDAddr}});
    return g;
}

TListGrid GarvNameGrid() {
    TListGrid g = NamedGrid(TListGridId::GarvNames, "Query_NameList", kFDAddr);
    g.Columns = {Required(Checked(Text(kFDAddr, QStringLiteral("Room No."), 4), ValueRule(GarvRoomNoProblem)),
                          Msg::GarvInputRoomNo),
                 Required(Text(kName, QStringLiteral("Name"), 20), Msg::InputName)};
    g.MaxRows = kGarvNameListCapacity;
    // The duplicate message ignores the key itself.
    g.KeyTwice = [](const QString&) { return GetMsg(Msg::GarvRoomNoExists); };
    BindEntries<TDevice_Garv, TGarvNameListItem>(
        g, ModelOf<TDevice_Garv>, &TDevice_Garv::NameList, &TDevice_Garv::ClearNameList,
        &TDevice_Garv::AddNameListItem,
        {{kFDAddr, &TGarvNameListItem::FDAddr, &TGarvNameListItem::SetFDAddr},
         {kName, &TGarvNameListItem::Name, &TGarvNameListItem::SetName}});
    return g;
}

TListGrid LiftMapGrid(const TLiftDims& dims) {
    // The index column is the key; fixed rows mean an import sets existing positions by it rather
    // than adding rows.
    TListGrid g = NamedGrid(TListGridId::LiftMap, "Query_MapTable", kCtrlAddr);
    // The position columns are the grid's own; IntStr is shown whole as the file or the device
    // gives it (a code that is no byte is refused on download).
    g.Columns = {
        Sized(ReadOnly(Text(kLiftAddr, QStringLiteral("LIFT Addr"), kLiftRoomNoLen)), kLiftAddrDigits),
        Sized(ReadOnly(Text(kCtrlAddr, QStringLiteral("Index"), kLiftRoomNoLen)), dims.CtrlAddrDigits),
        ReadOnly(Text(kIntStr, QStringLiteral("IntStr"), kLiftRoomNoLen)),
        Text(kCtrlType, QStringLiteral("Type"), kLiftRoomNoLen)};
    // The type column is a choice between the two lift types.
    g.Columns.back().Editor = TCellEditor::Combo;
    g.Columns.back().Items = {kLiftGround, kLiftRoom};
    // One room column per room of an entry, named by LiftRoomField, each empty or four digits.
    for (int n = 1; n <= TDALIFTItem::kRoomCount; ++n) {
        TListColumn room = Text("", QStringLiteral("Room No.%1").arg(n), kLiftRoomNoLen);
        room.Field = LiftRoomField(n);
        g.Columns.push_back(Checked(room, ValueRule(LiftRoomNoProblem)));
    }
    // Every column is centred, including the read-only ones set above.
    for (TListColumn& c : g.Columns)
        c.Centred = true;
    g.FixedRows = true;
    g.CentredHeader = true;
    // At most one position is the ground position.
    g.RowRule = [fields = g.Fields()](const TListRows& rows, int row) -> std::optional<TListRowProblem> {
        // The rule runs only when the judged row itself is ground; e.g. with rows 0 and 5 ground,
        // judging row 5 finds row 0 and reports on the type column.
        const auto ground = [&](const TListRow& r) {
            return TListRowView(fields, r).Text(kCtrlType) == kLiftGround;
        };
        if (!ground(rows.at(static_cast<size_t>(row))))
            return std::nullopt;
        for (size_t r = 0; r < rows.size(); ++r)
            if (static_cast<int>(r) != row && ground(rows[r]))
                return TListRowProblem{kCtrlType, GetMsg(Msg::OneGroundRow)};
        return std::nullopt;
    };
    g.ModelRows = [dims, fields = g.Fields()](const TBaseDevice* d) {
        const auto* lift = static_cast<const TDevice_LiftBase*>(d);
        TListRows rows;
        // Always dims.Rows() rows, whatever the model holds.
        for (int r = 0; r < dims.Rows(); ++r) {
            const TDALIFTItem* entry = lift ? lift->MapItem(r) : nullptr;
            TListRowMaker row(fields);
            // The lift address is the row divided by the rows per lift, e.g. with 16 rows per
            // lift, row 35 gives lift "02" and index 35 padded to the index digits.
            row.Set(kLiftAddr, ZeroPad(r / dims.RowsPerLift, kLiftAddrDigits))
                .Set(kCtrlAddr, ZeroPad(r, dims.CtrlAddrDigits));
            // A null model or a position without an entry gets the default code; row 0 is ground
            // and the others are rooms with empty room cells.
            if (!entry) {
                row.Set(kIntStr, TDevice_LiftBase::kDefaultIntStr)
                    .Set(kCtrlType, r == 0 ? kLiftGround : kLiftRoom);
            } else if (entry->RoomNo1() == TDevice_LiftBase::kGroundRoomNo) {
                row.Set(kIntStr, entry->IntStr()).Set(kCtrlType, kLiftGround);
            } else {
                row.Set(kIntStr, entry->IntStr()).Set(kCtrlType, kLiftRoom);
                for (int n = 1; n <= TDALIFTItem::kRoomCount; ++n)
                    row.Set(LiftRoomField(n), entry->RoomNo(n));
            }
            rows.push_back(row.Row());
        }
        return rows;
    };
    // The whole map is built from the rows and then replaces the model's list in one call.
    g.SetModelRows = [fields = g.Fields()](TBaseDevice& d, const TListRows& rows) {
        std::vector<TDALIFTItem> list;
        for (const TListRow& row : rows) {
            const TListRowView cells(fields, row);
            TDALIFTItem item;
            // The padded texts are read back as numbers; a text that is not one gives 0.
            item.SetLiftAddr(cells.Text(kLiftAddr).toInt());
            item.SetAddrIndex(cells.Text(kCtrlAddr).toInt());
            item.SetIntStr(cells.Text(kIntStr));
            const bool ground = cells.Text(kCtrlType) == kLiftGround;
            for (int n = 1; n <= TDALIFTItem::kRoomCount; ++n)
                item.SetRoomNo(n, ground ? TDevice_LiftBase::kGroundRoomNo : cells.Text(LiftRoomField(n)));
            list.push_back(std::move(item));
        }
        static_cast<TDevice_LiftBase&>(d).SetMapList(std::move(list));
    };
    return g;
}

TListGrid IPTableGrid() {
    // The key is the door address; only the IP cell can be edited.
    TListGrid g = NamedGrid(TListGridId::IPTable, "Query_Mapping", kDorAddr);
    // The IP cell is text, so that it can be emptied (no IP number) and shows a file's value
    // whole; a typed one is judged when its row is posted.
    g.Columns = {
        Sized(ReadOnly(Text(kDorAddr, {}, 0)), kDorAddrSize),
        Judged(Checked(Sized(Text(kIP, {}, 0), kIPCellSize), ValueRule(IPCellProblem)), TRuleTime::Posted)};
    g.FixedRows = true;
    g.ModelRows = [fields = g.Fields()](const TBaseDevice* d) {
        const auto* kla = static_cast<const TDevice_KLA*>(d);
        TListRows rows;
        // Always addresses 1 to kIPTableRows; without a model each cell shows IPCellText of its
        // own address.
        for (int address = 1; address <= kIPTableRows; ++address)
            rows.push_back(TListRowMaker(fields)
                               .Set(kDorAddr, ZeroPad(address, kDorAddrDigits))
                               .Set(kIP, IPCellText(kla ? kla->IPMap(address) : address))
                               .Row());
        return rows;
    };
    g.SetModelRows = [fields = g.Fields()](TBaseDevice& d, const TListRows& rows) {
        auto& kla = static_cast<TDevice_KLA&>(d);
        // Each row sets the address it names; an address not among the rows keeps its value in the
        // model.
        for (const TListRow& row : rows) {
            const TListRowView cells(fields, row);
            kla.SetIPMap(cells.Text(kDorAddr).toInt(), IPCellValue(cells.Text(kIP)));
        }
    };
    return g;
}

TListGrid VexaNameGrid() {
    TListGrid g = NamedGrid(TListGridId::VexaNames, "Query_NameList", kBtnNo);
    g.Columns = {ReadOnly(Text(kBtnNo, QStringLiteral("Index"), kVexaRoomNoLimit)),
                 ReadOnly(Text(kBtnIndex, QStringLiteral("Call Button"), kVexaRoomNoLimit)),
                 Text(kRoomNo, QStringLiteral("Room No."), kVexaRoomNoLimit),
                 Text(kName, QStringLiteral("Name Lable"), kVexaNameLimit),
                 Text(kBtnPos, {}, kVexaRoomNoLimit),
                 Text(kExtRoomNo1, QStringLiteral("ExtRoom No.1"), kVexaRoomNoLimit),
                 Text(kExtRoomNo2, QStringLiteral("ExtRoom No.2"), kVexaRoomNoLimit)};
    for (TListColumn& c : g.Columns) {
        c.Centred = true;
        // The button number and call button hold whole numbers; the button position is kept in a
        // hidden column.
        if (c.Field == kBtnNo || c.Field == kBtnIndex)
            c.Type = TFieldType::Integer;
        if (c.Field == kBtnIndex)
            c.Editor = TCellEditor::ButtonPicture;
        if (c.Field == kBtnPos)
            c.Visible = false;
    }
    g.FixedRows = true;
    g.SelectRows = true;
    g.CentredHeader = true;
    g.RowRule = VexaRowRule(g.Fields());
    // Row i belongs to button number i: no button yet, the default room number; the model's
    // entries then by their button number.
    g.ModelRows = [fields = g.Fields()](const TBaseDevice* d) {
        TListRows rows;
        // Default rows first: no call button (-1), no position, and the room number padded to four
        // digits, e.g. row 7 gives "0007".
        for (int row = 1; row <= kVexaNameListRows; ++row)
            rows.push_back(TListRowMaker(fields)
                               .Set(kBtnNo, row)
                               .Set(kBtnIndex, -1)
                               .Set(kRoomNo, ZeroPad(row, kVexaRoomDigits))
                               .Set(kBtnPos, QString::number(-1))
                               .Row());
        const auto* vexa = static_cast<const TDevice_Vexa*>(d);
        // At most kVexaNameListRows entries are read, none when there is no model.
        const int entries = vexa ? std::min(vexa->NameListCount(), kVexaNameListRows) : 0;
        for (int i = 0; i < entries; ++i) {
            const TVexaNameListItem& item = vexa->NameList(i);
            // An entry whose button number is out of range is skipped; a later entry with the same
            // number replaces the earlier row.
            if (item.BtnNo() < 1 || item.BtnNo() > kVexaNameListRows)
                continue;
            rows[static_cast<size_t>(item.BtnNo() - 1)] = TListRowMaker(fields)
                                                              .Set(kBtnNo, item.BtnNo())
                                                              .Set(kBtnIndex, item.BtnIndex())
                                                              .Set(kRoomNo, item.RoomNo())
                                                              .Set(kName, item.OwnerName())
                                                              .Set(kBtnPos, QString::number(item.BtnPos()))
                                                              .Set(kExtRoomNo1, item.ExtRoom1())
                                                              .Set(kExtRoomNo2, item.ExtRoom2())
                                                              .Row();
        }
        return rows;
    };
    g.SetModelRows = [fields = g.Fields()](TBaseDevice& d, const TListRows& rows) {
        auto& vexa = static_cast<TDevice_Vexa&>(d);
        // The list is rebuilt from the rows, not updated in place.
        vexa.ClearNameList();
        for (const TListRow& row : rows) {
            const TListRowView cells(fields, row);
            // A row without a call button, such as a default row with -1, is not stored, so its
            // other cells are dropped.
            if (cells.Int(kBtnIndex) < 1)
                continue;
            TVexaNameListItem item;
            item.SetBtnNo(cells.Int(kBtnNo));
            item.SetBtnIndex(cells.Int(kBtnIndex));
            item.SetBtnPos(cells.Int(kBtnPos));
            // The room number is upper-cased and trimmed, the extra rooms only trimmed, and the
            // name kept as typed.
            item.SetRoomNo(cells.Text(kRoomNo).toUpper().trimmed());
            item.SetOwnerName(cells.Text(kName));
            item.SetExtRoom1(cells.Text(kExtRoomNo1).trimmed());
            item.SetExtRoom2(cells.Text(kExtRoomNo2).trimmed());
            vexa.AddNameList(std::move(item));
        }
    };
    return g;
}

TListGrid GridOf(TListGridId grid, const TBaseDevice& model) {
    switch (grid) {
    case TListGridId::FloorMap:
        return FDMapGrid();
    case TListGridId::GarvInputs:
        return GarvInputGrid();
    case TListGridId::GarvNames:
        return GarvNameGrid();
    case TListGridId::LiftMap:
        // Only the lift map uses the model, cast without a check, so this id needs a lift model.
        return LiftMapGrid(static_cast<const TDevice_LiftBase&>(model).Dims());
    case TListGridId::IPTable:
        return IPTableGrid();
    case TListGridId::VexaNames:
        return VexaNameGrid();
    case TListGridId::Cards:
        return CardGrid();
    }
    // Reached only for an id that has no case above.
    throw std::logic_error("a list without a grid description");
}
} // namespace

TListGrid ProjectListGrid(const TBaseDevice& model, const TListInfo& list) {
    // The description comes from the id; the area is taken from the type's list entry.
    TListGrid grid = GridOf(list.Grid, model);
    grid.Area = list.Area;
    return grid;
}

// The first list of the type that uses this grid, or null when it has none.
const TListInfo* ListWithGrid(const TDeviceTypeInfo& type, TListGridId grid) {
    for (const TListInfo& list : type.Lists)
        if (list.Grid == grid)
            return &list;
    return nullptr;
}

TListGrid TypeListGrid(std::type_index modelType, TListGridId grid) {
    // Throws when the type is unknown or has no such list; otherwise the grid is built against a
    // model the type creates.
    const TDeviceTypeInfo* type = FindDeviceType(modelType);
    const TListInfo* list = type ? ListWithGrid(*type, grid) : nullptr;
    if (!list)
        throw std::logic_error("a type without the list");
    return ProjectListGrid(*type->CreateModel(), *list);
}

// The field of room n, e.g. 3 gives "RoomNo3"; the lift grid's columns and rows both use it.
QString ListField::LiftRoomField(int n) {
    return QStringLiteral("RoomNo%1").arg(n);
}
