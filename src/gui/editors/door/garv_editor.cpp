#include "garv_editor.h"

#include "app/user_action.h"
#include "devices/garv_device.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "operations/garv_operations.h"
#include "util/errors.h"
#include "widgets/grid_widgets.h"
#include "widgets/limit_typing.h"
#include "widgets/record_table_model.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kInputAddr = QStringLiteral("InputAddr");
const QString kDorAddr = QStringLiteral("DorAddr");
const QString kFDAddr = QStringLiteral("FDAddr");
const QString kName = QStringLiteral("Name");

// What the user may type per field. The tables keep values whole (no field size), so a longer
// value from a file or the device is shown as it is.
const QHash<QString, int> kTypingLimits = {{kInputAddr, 8}, {kDorAddr, 3}, {kFDAddr, 4}, {kName, 20}};

// The in-place editor types no more than its field takes.
class TLimitedTextDelegate : public QStyledItemDelegate {
public:
    TLimitedTextDelegate(TRecordTableModel* model, QObject* parent)
        : QStyledItemDelegate(parent), FModel(model) {}

protected:
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto* edit = qobject_cast<QLineEdit*>(editor);
        const int field = FModel->FieldOfColumn(index.column());
        if (edit && field >= 0 && FModel->Table())
            LimitTyping(edit, kTypingLimits.value(FModel->Table()->Field(field).Name(), 0));
        return editor;
    }

private:
    TRecordTableModel* FModel;
};

QTableView* NewGrid(QWidget* parent, const char* name, TRecordTableModel* model) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setModel(model);
    model->AttachView(grid);
    grid->setItemDelegate(new TLimitedTextDelegate(model, grid));
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return grid;
}

// A page of one list: the buttons in a row above the grid.
void LayOutListPage(QWidget* page, QTableView* grid, std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    for (QPushButton* button : buttons)
        row->addWidget(button);
    row->addStretch();
    QLayout* layout = page->layout() ? page->layout() : new QVBoxLayout(page);
    auto* box = static_cast<QVBoxLayout*>(layout);
    box->addLayout(row);
    box->addWidget(grid, 1);
}

void Refuse(const QString& problem) {
    if (!problem.isEmpty())
        ShowErrorAndAbort(problem);
}
} // namespace

TGarvWorkFrame::TGarvWorkFrame(QWidget* parent) : TBaseDeviceWorkFrame(parent) {
    // The station reports neither voltages nor an access module.
    SetVoltageRowsVisible(false);
    SetAccessRowsVisible(false);
    BuildInputTable();
    BuildNameTable();
}

TGarvWorkFrame::~TGarvWorkFrame() = default;

void TGarvWorkFrame::BuildInputTable() {
    TRecordTable& t = FQueryMapping;
    t.AddField(kInputAddr, TFieldType::String, 0, QStringLiteral("Input Addrress")).OnValidate =
        [this](TRecordField&, const QVariant& v) { Query_MappingInputAddrValidate(v); };
    t.AddField(kDorAddr, TFieldType::String, 0, QStringLiteral("IP Index")).OnValidate =
        [this](TRecordField&, const QVariant& v) { Query_MappingDorAddrValidate(v); };
    t.AddField(kFDAddr, TFieldType::String, 0, QStringLiteral("Room No.")).OnValidate =
        [this](TRecordField&, const QVariant& v) { Query_MappingFDAddrValidate(v); };
    t.SetKeyField(kInputAddr);
    t.BeforePost = [this](TRecordTable&) { Query_MappingBeforePost(); };
    t.AfterPost = [this](TRecordTable&) {
        if (!FInLoading)
            MarkDataChanged();
    };
    t.AfterDelete = [this](TRecordTable&) { MarkDataChanged(); };
    t.CreateDataSet();

    Page_Param()->setObjectName(QStringLiteral("Page_InputTable"));
    WorkPage()->setTabText(WorkPage()->indexOf(Page_Param()), QStringLiteral("Input Table"));
    FBtnEditMap = NewButton(Page_Param(), "Btn_EditMap", "Edit");
    FBtnAddMap = NewButton(Page_Param(), "Btn_AddMap", "Add");
    FBtnDownloadMap = NewButton(Page_Param(), "Btn_DownloadMap", "Download Mapping");
    FBtnDelMap = NewButton(Page_Param(), "Btn_DelMap", "Delete");
    FBtnPrint = NewButton(Page_Param(), "Btn_Print", "Print");
    connect(FBtnEditMap, &QPushButton::clicked, this, &TGarvWorkFrame::Btn_EditMapClick);
    connect(FBtnAddMap, &QPushButton::clicked, this, &TGarvWorkFrame::Btn_AddMapClick);
    connect(FBtnDownloadMap, &QPushButton::clicked, this, &TGarvWorkFrame::Btn_DownloadMapClick);
    connect(FBtnDelMap, &QPushButton::clicked, this, &TGarvWorkFrame::Btn_DelMapClick);
    FMappingModel = new TRecordTableModel(FQueryMapping, this);
    FMapListGrid = NewGrid(Page_Param(), "MapListGrid", FMappingModel);
    LayOutListPage(Page_Param(), FMapListGrid,
                   {FBtnEditMap, FBtnAddMap, FBtnDownloadMap, FBtnDelMap, FBtnPrint});
}

void TGarvWorkFrame::BuildNameTable() {
    TRecordTable& t = FQueryNameList;
    t.AddField(kFDAddr, TFieldType::String, 0, QStringLiteral("Room No.")).OnValidate =
        [this](TRecordField&, const QVariant& v) { Query_NameListFDAddrValidate(v); };
    t.AddField(kName, TFieldType::String, 0, QStringLiteral("Name"));
    t.SetKeyField(kFDAddr);
    t.BeforeInsert = [this](TRecordTable&) { Query_NameListBeforeInsert(); };
    t.AfterInsert = [this](TRecordTable&) { Query_NameListAfterInsert(); };
    t.BeforePost = [this](TRecordTable&) { Query_NameListBeforePost(); };
    t.AfterPost = [this](TRecordTable&) {
        if (!FInLoading)
            MarkDataChanged();
    };
    t.AfterDelete = [this](TRecordTable&) { MarkDataChanged(); };
    t.CreateDataSet();

    FPageNameList = new QWidget(WorkPage());
    FPageNameList->setObjectName(QStringLiteral("Page_NameList"));
    FBtnEditNameList = NewButton(FPageNameList, "Btn_EditNameList", "Edit");
    FBtnAddNameList = NewButton(FPageNameList, "Btn_AddNameList", "Add");
    FBtnDownloadNameList = NewButton(FPageNameList, "Btn_DownloadNameList", "Download");
    FBtnDeleteNameList = NewButton(FPageNameList, "Btn_DeleteNameList", "Delete");
    FBtnPrintNameList = NewButton(FPageNameList, "Btn_PrintNameList", "Print");
    connect(FBtnEditNameList, &QPushButton::clicked, this, &TGarvWorkFrame::Btn_EditNameListClick);
    connect(FBtnAddNameList, &QPushButton::clicked, this, &TGarvWorkFrame::Btn_AddNameListClick);
    connect(FBtnDownloadNameList, &QPushButton::clicked, this, &TGarvWorkFrame::Btn_DownloadNameListClick);
    connect(FBtnDeleteNameList, &QPushButton::clicked, this, &TGarvWorkFrame::Btn_DeleteNameListClick);
    FNameListModel = new TRecordTableModel(FQueryNameList, this);
    FNameListGrid = NewGrid(FPageNameList, "NameListGrid", FNameListModel);
    LayOutListPage(
        FPageNameList, FNameListGrid,
        {FBtnEditNameList, FBtnAddNameList, FBtnDownloadNameList, FBtnDeleteNameList, FBtnPrintNameList});
    AddPage(FPageNameList, QStringLiteral("Name List"));
}

TDevice_Garv& TGarvWorkFrame::Garv() const {
    return static_cast<TDevice_Garv&>(*Device());
}

void TGarvWorkFrame::CreateDevice() {
    SetDevice(std::make_unique<TDevice_Garv>());
}

// ---- Template steps

void TGarvWorkFrame::ShowDevice() {
    const auto filling = InternalEdit();
    ShowDeviceInfo();
    ShowDeviceParams();
    LoadInputTable();
    LoadNameTable();
}

void TGarvWorkFrame::ShowDeviceParams() {
    const auto filling = InternalEdit();
    Edit_ProjectName()->setText(Device()->ProjectName());
    Edit_DeviceName()->setText(Device()->DeviceName());
}

void TGarvWorkFrame::ShowPart(TModelPart part) {
    TBaseDeviceWorkFrame::ShowPart(part);
    if (part == TModelPart::Lists)
        SetSavedSerial(Device()->Serial());
}

void TGarvWorkFrame::ReadDeviceParams() {
    Device()->SetProjectName(Edit_ProjectName()->text());
    Device()->SetDeviceName(Edit_DeviceName()->text());
}

void TGarvWorkFrame::ReadEdits() {
    ReadDeviceParams();
    SaveInputTable();
    SaveNameTable();
}

// ---- Tables and model

void TGarvWorkFrame::LoadInputTable() {
    const QScopedValueRollback<bool> loading(FInLoading, true);
    TDisableControls suspended(FQueryMapping);
    FQueryMapping.Close();
    FQueryMapping.CreateDataSet();
    for (const TGarvMapItem& item : Garv().MapList()) {
        FQueryMapping.Append();
        FQueryMapping.SetFieldValue(kInputAddr, item.CusLabel());
        FQueryMapping.SetFieldValue(kDorAddr, item.DorAddr());
        FQueryMapping.SetFieldValue(kFDAddr, item.FDAddr());
        FQueryMapping.Post();
    }
    FQueryMapping.First();
}

void TGarvWorkFrame::LoadNameTable() {
    const QScopedValueRollback<bool> loading(FInLoading, true);
    TDisableControls suspended(FQueryNameList);
    FQueryNameList.Close();
    FQueryNameList.CreateDataSet();
    for (const TGarvNameListItem& item : Garv().NameList()) {
        FQueryNameList.Append();
        FQueryNameList.SetFieldValue(kFDAddr, item.FDAddr());
        FQueryNameList.SetFieldValue(kName, item.Name());
        FQueryNameList.Post();
    }
    FQueryNameList.First();
}

void TGarvWorkFrame::SaveInputTable() {
    FQueryMapping.CheckBrowseMode();
    Garv().ClearMapList();
    // By position, so the user's current row stays where it is.
    const int inputAddr = FQueryMapping.FieldByName(kInputAddr).Index();
    const int dorAddr = FQueryMapping.FieldByName(kDorAddr).Index();
    const int fdAddr = FQueryMapping.FieldByName(kFDAddr).Index();
    for (int row = 0; row < FQueryMapping.RecordCount(); ++row)
        Garv().AddMapItem(TGarvMapItem(FQueryMapping.Value(row, inputAddr).toString(),
                                       FQueryMapping.Value(row, fdAddr).toString(),
                                       FQueryMapping.Value(row, dorAddr).toString()));
}

void TGarvWorkFrame::SaveNameTable() {
    FQueryNameList.CheckBrowseMode();
    Garv().ClearNameList();
    const int fdAddr = FQueryNameList.FieldByName(kFDAddr).Index();
    const int name = FQueryNameList.FieldByName(kName).Index();
    for (int row = 0; row < FQueryNameList.RecordCount(); ++row)
        Garv().AddNameListItem(TGarvNameListItem(FQueryNameList.Value(row, fdAddr).toString(),
                                                 FQueryNameList.Value(row, name).toString()));
}

// ---- Table hooks

void TGarvWorkFrame::Query_MappingInputAddrValidate(const QVariant& value) {
    Refuse(GarvInputAddrProblem(value.toString()));
}

void TGarvWorkFrame::Query_MappingDorAddrValidate(const QVariant& value) {
    Refuse(GarvIpIndexProblem(value.toString()));
}

void TGarvWorkFrame::Query_MappingFDAddrValidate(const QVariant& value) {
    Refuse(GarvRoomNoProblem(value.toString()));
}

void TGarvWorkFrame::Query_MappingBeforePost() {
    if (FInLoading)
        return;
    Refuse(GarvMapRowProblem(FQueryMapping.AsString(kInputAddr), FQueryMapping.AsString(kFDAddr)));
    FQueryMapping.SetFieldValue(kInputAddr, FQueryMapping.AsString(kInputAddr).toUpper());
}

void TGarvWorkFrame::Query_NameListBeforeInsert() {
    // Rows from the model are all shown, however many; the download's check judges their count.
    if (!FInLoading && FQueryNameList.RecordCount() >= kGarvNameListCapacity)
        throw EAbort();
}

void TGarvWorkFrame::Query_NameListAfterInsert() {
    if (!FInLoading)
        FocusField(FNameListGrid, FNameListModel, kFDAddr);
}

void TGarvWorkFrame::Query_NameListBeforePost() {
    if (FInLoading)
        return;
    const QString roomNo = FQueryNameList.AsString(kFDAddr);
    Refuse(GarvNameRowProblem(roomNo, FQueryNameList.AsString(kName)));
    if (FQueryNameList.State() == TTableState::Insert && FQueryNameList.ValueExists(kFDAddr, roomNo)) {
        FocusField(FNameListGrid, FNameListModel, kFDAddr);
        ShowErrorAndAbort(GetMsg(Msg::GarvRoomNoExists));
    }
}

void TGarvWorkFrame::Query_NameListFDAddrValidate(const QVariant& value) {
    Refuse(GarvRoomNoProblem(value.toString()));
}

void TGarvWorkFrame::FocusField(QTableView* grid, TRecordTableModel* model, const QString& field) {
    grid->setFocus();
    const int row = model->Table() ? model->Table()->RecNo() : -1;
    const int column = model->ColumnOfField(field);
    if (row >= 0 && row < model->rowCount() && column >= 0)
        grid->setCurrentIndex(model->index(row, column));
}

// ---- Buttons

void TGarvWorkFrame::Btn_AddMapClick() {
    RunUserAction([this] {
        FQueryMapping.Last();
        FQueryMapping.Insert();
        FocusField(FMapListGrid, FMappingModel, kInputAddr);
    });
}

void TGarvWorkFrame::Btn_EditMapClick() {
    RunUserAction([this] {
        FQueryMapping.Edit();
        FocusField(FMapListGrid, FMappingModel, kInputAddr);
    });
}

void TGarvWorkFrame::Btn_DelMapClick() {
    RunUserAction([this] {
        if (!FQueryMapping.IsEmpty() && AskYesNo(GetMsg(Msg::DeleteRecordAsk)))
            FQueryMapping.Delete();
    });
}

void TGarvWorkFrame::Btn_DownloadMapClick() {
    RunUserAction([this] {
        if (FQueryMapping.State() == TTableState::Edit || FQueryMapping.State() == TTableState::Insert)
            FQueryMapping.Post();
        if (!DeviceLinked())
            ShowErrorAndAbort(GetMsg(Msg::DeviceNotConnected));
        SaveInputTable();
        DownloadArea(TDownloadAreaId::Map);
    });
}

void TGarvWorkFrame::Btn_AddNameListClick() {
    RunUserAction([this] {
        FQueryNameList.Last();
        FQueryNameList.Insert();
        FocusField(FNameListGrid, FNameListModel, kFDAddr);
    });
}

void TGarvWorkFrame::Btn_EditNameListClick() {
    RunUserAction([this] {
        FQueryNameList.Edit();
        FocusField(FNameListGrid, FNameListModel, kFDAddr);
    });
}

void TGarvWorkFrame::Btn_DeleteNameListClick() {
    RunUserAction([this] {
        if (!FQueryNameList.IsEmpty() && AskYesNo(GetMsg(Msg::DeleteRecordAsk)))
            FQueryNameList.Delete();
    });
}

void TGarvWorkFrame::Btn_DownloadNameListClick() {
    RunUserAction([this] {
        if (FQueryNameList.State() == TTableState::Edit || FQueryNameList.State() == TTableState::Insert)
            FQueryNameList.Post();
        if (!DeviceLinked())
            ShowErrorAndAbort(GetMsg(Msg::DeviceNotConnected));
        SaveNameTable();
        DownloadArea(TDownloadAreaId::Names);
    });
}
