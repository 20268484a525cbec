#include "list_grids.h"

#include "devices/garv_device.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "operations/fd_mapping_operations.h"
#include "operations/garv_operations.h"
#include "operations/switch_operations.h"
#include "operations/vexa_name_list_operations.h"
#include "protocol/switch_commands.h"
#include "util/str_utils.h"

#include <algorithm>

namespace {
QString ZeroPad(int value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

TListGrid NamedGrid(const char* table, const QString& keyField, const char* gridName) {
    TListGrid g;
    g.Table = QLatin1String(table);
    g.KeyField = keyField;
    g.GridName = gridName;
    return g;
}

TListColumn Text(const char* field, const QString& caption, int typingLimit) {
    TListColumn c;
    c.Field = QLatin1String(field);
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

TListColumn Wide(TListColumn c, int width) {
    c.Width = width;
    return c;
}

TListColumn Checked(TListColumn c, TCellRule rule) {
    c.Rule = std::move(rule);
    return c;
}

TListColumn RefusedStays(TListColumn c) {
    c.RefusedStays = true;
    return c;
}

// What the editor's post of a row demands of a cell: a value.
TListColumn Required(TListColumn c, int message) {
    c.FileRule = [message](const TRecordTable&, const QString&, const QVariant& value) {
        return value.toString().isEmpty() ? GetMsg(message) : QString();
    };
    return c;
}

// A rule on the typed value alone.
TCellRule ValueRule(QString (*problem)(const QString&)) {
    return [problem](const TRecordTable&, const QString&, const QVariant& value) {
        return problem(value.toString());
    };
}

// ---- Floor map
constexpr int kFDAddrSize = 10;
const QString kFDAddr = QStringLiteral("FDAddr");
const QString kEFDAddr1 = QStringLiteral("EFDAddr1");
const QString kEFDAddr2 = QStringLiteral("EFDAddr2");

// A cell edited in a posted row obeys the entry dialog's rules with the row's other cells as they
// stand; a new row is judged by the dialog before it is stored.
QString FDMapCellProblem(const TRecordTable& t, const QString& field, const QVariant& value) {
    if (t.State() != TTableState::Edit)
        return QString();
    const TFDMapItem before(t.AsString(kFDAddr), t.AsString(kEFDAddr1), t.AsString(kEFDAddr2));
    TFDMapItem entry = before;
    const QString text = value.toString();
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
constexpr int kLiftColumnWidth = 75;

QString LiftRoomNoProblem(const QString& text) {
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
enum { kVexaBtnNo, kVexaBtnIndex, kVexaRoomNo, kVexaName, kVexaBtnPos, kVexaExt1, kVexaExt2 };

// A row's rooms with every other row as it stands, then its call button and position.
std::optional<TListRowProblem> VexaRowRule(const TListRows& rows, int row) {
    QList<TVexaNameRow> names;
    names.reserve(static_cast<qsizetype>(rows.size()));
    for (const TListRow& r : rows)
        names << TVexaNameRow{r.at(kVexaRoomNo).toString(), r.at(kVexaName).toString(),
                              r.at(kVexaExt1).toString(), r.at(kVexaExt2).toString()};
    const TListRow& r = rows.at(static_cast<size_t>(row));
    std::optional<TVexaRowProblem> problem = VexaNameRowProblem(names, row);
    if (!problem)
        problem = VexaButtonProblem(r.at(kVexaBtnNo).toInt(), r.at(kVexaBtnIndex).toInt(),
                                    r.at(kVexaBtnPos).toString());
    if (!problem)
        return std::nullopt;
    static const QString kFields[] = {QStringLiteral("RoomNo"), QStringLiteral("ExtRoomNo1"),
                                      QStringLiteral("ExtRoomNo2"), QStringLiteral("BtnIndex"),
                                      QStringLiteral("BtnPos")};
    return TListRowProblem{kFields[static_cast<int>(problem->Field)], problem->Message};
}
} // namespace

TListGrid FDMapGridColumns() {
    TListGrid g = NamedGrid("Query_Mapping", kFDAddr, "NameListGrid");
    for (const char* field : {"FDAddr", "EFDAddr1", "EFDAddr2"})
        g.Columns.push_back(
            Checked(Sized(Centred(Text(field, {}, kFDAddrSize)), kFDAddrSize), FDMapCellProblem));
    g.Buttons = {{"Btn_AddMap", "Add", TListAction::Add},
                 {"Btn_EditMap", "Edit", TListAction::Edit},
                 {"Btn_DelMap", "Delete", TListAction::Delete},
                 {"Btn_DownloadMap", "Download Mapping", TListAction::Download, TDownloadAreaId::Mapping},
                 {"Btn_Print", "Print", TListAction::Print}};
    g.SelectRows = true;
    g.CentredHeader = true;
    g.MaxRows = kFDMapMaxEntries;
    g.KeyTwice = [](const QString& key) { return GetMsg(Msg::RoomNoExists) + QLatin1Char(' ') + key; };
    return g;
}

const TListGrid& GarvInputGrid() {
    static const TListGrid grid = [] {
        TListGrid g = NamedGrid("Query_Mapping", "InputAddr", "MapListGrid");
        g.Columns = {
            Required(Checked(Text("InputAddr", QStringLiteral("Input Addrress"), 8),
                             ValueRule(GarvInputAddrProblem)),
                     Msg::InputAddress),
            RefusedStays(
                Checked(Text("DorAddr", QStringLiteral("IP Index"), 3), ValueRule(GarvIpIndexProblem))),
            Required(Checked(Text("FDAddr", QStringLiteral("Room No."), 4), ValueRule(GarvRoomNoProblem)),
                     Msg::GarvInputRoomNo)};
        g.Buttons = {{"Btn_EditMap", "Edit", TListAction::Edit},
                     {"Btn_AddMap", "Add", TListAction::Add},
                     {"Btn_DownloadMap", "Download Mapping", TListAction::Download, TDownloadAreaId::Map},
                     {"Btn_DelMap", "Delete", TListAction::Delete},
                     {"Btn_Print", "Print", TListAction::Print}};
        BindEntries<TDevice_Garv, TGarvMapItem>(g, &TDevice_Garv::MapList, &TDevice_Garv::ClearMapList,
                                                &TDevice_Garv::AddMapItem,
                                                {{&TGarvMapItem::CusLabel, &TGarvMapItem::SetCusLabel},
                                                 {&TGarvMapItem::DorAddr, &TGarvMapItem::SetDorAddr},
                                                 {&TGarvMapItem::FDAddr, &TGarvMapItem::SetFDAddr}});
        return g;
    }();
    return grid;
}

const TListGrid& GarvNameGrid() {
    static const TListGrid grid = [] {
        TListGrid g = NamedGrid("Query_NameList", "FDAddr", "NameListGrid");
        g.Columns = {
            Required(Checked(Text("FDAddr", QStringLiteral("Room No."), 4), ValueRule(GarvRoomNoProblem)),
                     Msg::GarvInputRoomNo),
            Required(Text("Name", QStringLiteral("Name"), 20), Msg::InputName)};
        g.Buttons = {{"Btn_EditNameList", "Edit", TListAction::Edit},
                     {"Btn_AddNameList", "Add", TListAction::Add},
                     {"Btn_DownloadNameList", "Download", TListAction::Download, TDownloadAreaId::Names},
                     {"Btn_DeleteNameList", "Delete", TListAction::Delete},
                     {"Btn_PrintNameList", "Print", TListAction::Print}};
        g.MaxRows = kGarvNameListCapacity;
        g.KeyTwice = [](const QString&) { return GetMsg(Msg::GarvRoomNoExists); };
        BindEntries<TDevice_Garv, TGarvNameListItem>(
            g, &TDevice_Garv::NameList, &TDevice_Garv::ClearNameList, &TDevice_Garv::AddNameListItem,
            {{&TGarvNameListItem::FDAddr, &TGarvNameListItem::SetFDAddr},
             {&TGarvNameListItem::Name, &TGarvNameListItem::SetName}});
        return g;
    }();
    return grid;
}

TListGrid LiftMapGrid(const TLiftDims& dims) {
    TListGrid g = NamedGrid("Query_MapTable", "CtrlAddr", "MapGridView");
    // The position columns are the grid's own; IntStr is shown whole as the file or the device
    // gives it (a code that is no byte is refused on download).
    g.Columns = {
        Wide(Sized(ReadOnly(Text("LIFTAddr", QStringLiteral("LIFT Addr"), kLiftRoomNoLen)), kLiftAddrDigits),
             70),
        Wide(Sized(ReadOnly(Text("CtrlAddr", QStringLiteral("Index"), kLiftRoomNoLen)), dims.CtrlAddrDigits),
             20 + 12 * dims.CtrlAddrDigits),
        Wide(ReadOnly(Text("IntStr", QStringLiteral("IntStr"), kLiftRoomNoLen)), 55),
        Wide(Text("CtrlType", QStringLiteral("Type"), kLiftRoomNoLen), kLiftColumnWidth)};
    g.Columns.back().Editor = TCellEditor::Combo;
    g.Columns.back().Items = {kLiftGround, kLiftRoom};
    for (int n = 1; n <= TDALIFTItem::kRoomCount; ++n) {
        TListColumn room =
            Wide(Text("", QStringLiteral("Room No.%1").arg(n), kLiftRoomNoLen), kLiftColumnWidth);
        room.Field = QStringLiteral("RoomNo%1").arg(n);
        g.Columns.push_back(Checked(room, ValueRule(LiftRoomNoProblem)));
    }
    for (TListColumn& c : g.Columns)
        c.Centred = true;
    g.CentredHeader = true;
    g.ModelRows = [dims](const TBaseDevice* d) {
        const auto* lift = static_cast<const TDevice_LiftBase*>(d);
        TListRows rows;
        for (int r = 0; r < dims.Rows(); ++r) {
            const TDALIFTItem* entry = lift ? lift->MapItem(r) : nullptr;
            TListRow row{ZeroPad(r / dims.RowsPerLift, kLiftAddrDigits), ZeroPad(r, dims.CtrlAddrDigits)};
            if (!entry) {
                row << TDevice_LiftBase::kDefaultIntStr << (r == 0 ? kLiftGround : kLiftRoom);
            } else if (entry->RoomNo1() == TDevice_LiftBase::kGroundRoomNo) {
                row << entry->IntStr() << kLiftGround;
            } else {
                row << entry->IntStr() << kLiftRoom;
                for (int n = 1; n <= TDALIFTItem::kRoomCount; ++n)
                    row << entry->RoomNo(n);
            }
            while (row.size() < 4 + TDALIFTItem::kRoomCount)
                row << QVariant();
            rows.push_back(std::move(row));
        }
        return rows;
    };
    g.SetModelRows = [](TBaseDevice& d, const TListRows& rows) {
        std::vector<TDALIFTItem> list;
        for (const TListRow& row : rows) {
            TDALIFTItem item;
            item.SetLiftAddr(row.at(0).toString().toInt());
            item.SetAddrIndex(row.at(1).toString().toInt());
            item.SetIntStr(row.at(2).toString());
            const bool ground = row.at(3).toString() == kLiftGround;
            for (int n = 1; n <= TDALIFTItem::kRoomCount; ++n)
                item.SetRoomNo(n, ground ? TDevice_LiftBase::kGroundRoomNo : row.at(3 + n).toString());
            list.push_back(std::move(item));
        }
        static_cast<TDevice_LiftBase&>(d).SetMapList(std::move(list));
    };
    return g;
}

const TListGrid& IPTableGrid() {
    static const TListGrid grid = [] {
        TListGrid g = NamedGrid("Query_Mapping", "DorAddr", "NameListGridView");
        // The IP cell is text, so that it can be emptied (no IP number) and shows a file's value
        // whole.
        g.Columns = {Sized(ReadOnly(Text("DorAddr", {}, 0)), kDorAddrSize),
                     Sized(Text("IP", {}, 0), kIPCellSize)};
        // The switch editor checks a typed IP cell itself; a file's cell obeys the same rule.
        g.Columns[1].FileRule = [](const TRecordTable&, const QString&, const QVariant& value) {
            return IPCellProblem(value.toString());
        };
        g.Buttons = {
            {"Btn_Print", "Print", TListAction::Print},
            {"Btn_DownloadMap", "Download Mapping", TListAction::Download, TDownloadAreaId::IPTable}};
        g.ModelRows = [](const TBaseDevice* d) {
            const auto* kla = static_cast<const TDevice_KLA*>(d);
            TListRows rows;
            for (int address = 1; address <= kIPTableRows; ++address) {
                rows.push_back(
                    {ZeroPad(address, kDorAddrDigits), IPCellText(kla ? kla->IPMap(address) : address)});
            }
            return rows;
        };
        g.SetModelRows = [](TBaseDevice& d, const TListRows& rows) {
            auto& kla = static_cast<TDevice_KLA&>(d);
            for (const TListRow& row : rows)
                kla.SetIPMap(row.at(0).toString().toInt(), IPCellValue(row.at(1).toString()));
        };
        return g;
    }();
    return grid;
}

const TListGrid& VexaNameGrid() {
    static const TListGrid grid = [] {
        TListGrid g = NamedGrid("Query_NameList", "BtnNo", "NameListGrid");
        g.Columns = {ReadOnly(Text("BtnNo", QStringLiteral("Index"), kVexaRoomNoLimit)),
                     ReadOnly(Text("BtnIndex", QStringLiteral("Call Button"), kVexaRoomNoLimit)),
                     Text("RoomNo", QStringLiteral("Room No."), kVexaRoomNoLimit),
                     Text("Name", QStringLiteral("Name Lable"), kVexaNameLimit),
                     Text("BtnPos", {}, kVexaRoomNoLimit),
                     Text("ExtRoomNo1", QStringLiteral("ExtRoom No.1"), kVexaRoomNoLimit),
                     Text("ExtRoomNo2", QStringLiteral("ExtRoom No.2"), kVexaRoomNoLimit)};
        g.Columns[kVexaBtnNo].Type = TFieldType::Integer;
        g.Columns[kVexaBtnIndex].Type = TFieldType::Integer;
        g.Columns[kVexaBtnIndex].Editor = TCellEditor::ButtonPicture;
        g.Columns[kVexaBtnIndex].Width = TListColumn::kFitContents;
        g.Columns[kVexaBtnPos].Visible = false;
        for (TListColumn& c : g.Columns)
            c.Centred = true;
        g.Buttons = {{"Btn_DownloadMap", "Download Buttons", TListAction::Download, TDownloadAreaId::Buttons},
                     {"Btn_ExportNameList", "Export Name List"},
                     {"Btn_ImportNameList", "Import Name List"},
                     {"Btn_Print", "Print", TListAction::Print}};
        g.SelectRows = true;
        g.CentredHeader = true;
        g.RowRule = VexaRowRule;
        // Row i belongs to button number i: no button yet, the default room number; the model's
        // entries then by their button number.
        g.ModelRows = [](const TBaseDevice* d) {
            TListRows rows;
            for (int row = 1; row <= kVexaNameListRows; ++row)
                rows.push_back({row, -1, ZeroPad(row, kVexaRoomDigits), QVariant(), QString::number(-1),
                                QVariant(), QVariant()});
            const auto* vexa = static_cast<const TDevice_Vexa*>(d);
            const int entries = vexa ? std::min(vexa->NameListCount(), kVexaNameListRows) : 0;
            for (int i = 0; i < entries; ++i) {
                const TVexaNameListItem& item = vexa->NameList(i);
                if (item.BtnNo() < 1 || item.BtnNo() > kVexaNameListRows)
                    continue;
                rows[static_cast<size_t>(item.BtnNo() - 1)] = {item.BtnNo(),
                                                               item.BtnIndex(),
                                                               item.RoomNo(),
                                                               item.OwnerName(),
                                                               QString::number(item.BtnPos()),
                                                               item.ExtRoom1(),
                                                               item.ExtRoom2()};
            }
            return rows;
        };
        g.SetModelRows = [](TBaseDevice& d, const TListRows& rows) {
            auto& vexa = static_cast<TDevice_Vexa&>(d);
            vexa.ClearNameList();
            for (const TListRow& row : rows) {
                if (row.at(kVexaBtnIndex).toInt() < 1)
                    continue;
                TVexaNameListItem item;
                item.SetBtnNo(row.at(kVexaBtnNo).toInt());
                item.SetBtnIndex(row.at(kVexaBtnIndex).toInt());
                item.SetBtnPos(row.at(kVexaBtnPos).toInt());
                item.SetRoomNo(row.at(kVexaRoomNo).toString().toUpper().trimmed());
                item.SetOwnerName(row.at(kVexaName).toString());
                item.SetExtRoom1(row.at(kVexaExt1).toString().trimmed());
                item.SetExtRoom2(row.at(kVexaExt2).toString().trimmed());
                vexa.AddNameList(std::move(item));
            }
        };
        return g;
    }();
    return grid;
}
