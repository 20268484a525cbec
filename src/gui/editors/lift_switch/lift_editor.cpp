#include "lift_editor.h"

#include "app/user_action.h"
#include "devices/device_types.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "lift_trace_frame.h"
#include "operations/lift_operations.h"
#include "util/str_utils.h"
#include "widgets/grid_widgets.h"
#include "widgets/limit_typing.h"
#include "widgets/param_pages.h"
#include "widgets/param_spin_box.h"
#include "widgets/record_table_model.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kLIFTAddr = QStringLiteral("LIFTAddr");
const QString kCtrlAddr = QStringLiteral("CtrlAddr");
const QString kIntStr = QStringLiteral("IntStr");
const QString kCtrlType = QStringLiteral("CtrlType");
constexpr int kRoomNoLen = 4;
constexpr int kTwoDigits = 2;

QString RoomField(int n) {
    return QStringLiteral("RoomNo%1").arg(n);
}

QString ZeroPad(int value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

const auto kAllFields = [](const TParamField&) { return true; };

} // namespace

TLiftWorkFrame::TLiftWorkFrame(const TLiftDims& dims, QWidget* parent)
    : TBaseDeviceWorkFrame(parent), FDims(dims) {
    SetAccessRowsVisible(false);
    SetVoltageRowsVisible(false);
    GroupBox_RegionInfo()->hide();
    FLabelAddrNo = AddDeviceInfoRow(QStringLiteral("Address No."));
    FLabelAddrNo->setObjectName(QStringLiteral("Label_AddrNo"));

    BuildMapTable();
    BuildParamPage();

    FTraceFrame = new TDALIFTTraceFrame(this, WorkPage());
    FTracePage = AddPage(FTraceFrame, QStringLiteral("Trace"));
    FTraceFrame->setObjectName(QStringLiteral("Page_Trace"));
    connect(WorkPage(), &QTabWidget::currentChanged, this, &TLiftWorkFrame::WorkPageCurrentChanged);
}

TLiftWorkFrame::~TLiftWorkFrame() {
    if (FTraceFrame->Tracing() && DeviceLinked())
        FTraceFrame->Btn_StopTraceClick();
    // Pages removed while the widgets go are no page change of this (then gone) editor.
    disconnect(WorkPage(), nullptr, this, nullptr);
}

void TLiftWorkFrame::BuildParamPage() {
    FTimerPages = new TParamPages(Page_Param());
    FTimerPages->Build(TDevice_LiftBase::TimerFields(), {&TDevice_LiftBase::TimerPage()});
    // One page of timers: no tab to choose.
    FTimerPages->setTabBarAutoHide(true);
    FTimerPages->setDocumentMode(true);

    FBtnParameterDownload = new QPushButton(QStringLiteral("Download Parameter"), Page_Param());
    FBtnParameterDownload->setObjectName(QStringLiteral("Btn_ParameterDownload"));
    FBtnResetParams = new QPushButton(QStringLiteral("Restore To Default"), Page_Param());
    FBtnResetParams->setObjectName(QStringLiteral("Btn_ResetParams"));
    connect(FBtnParameterDownload, &QPushButton::clicked, this, &TLiftWorkFrame::Btn_ParameterDownloadClick);
    connect(FBtnResetParams, &QPushButton::clicked, this, &TLiftWorkFrame::Btn_ResetParamsClick);

    auto* top = new QHBoxLayout;
    top->addWidget(FTimerPages);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FBtnParameterDownload);
    buttons->addWidget(FBtnResetParams);
    top->addLayout(buttons);
    top->addStretch();

    auto* layout = qobject_cast<QVBoxLayout*>(Page_Param()->layout());
    layout->addLayout(top);
    layout->addWidget(FMapGridView, 1);
    WatchEdits(FTimerPages);
    WatchModel(FMapModel);
}

void TLiftWorkFrame::BuildMapTable() {
    TRecordTable& t = FQueryMapTable;
    t.AddField(kLIFTAddr, TFieldType::String, kTwoDigits, QStringLiteral("LIFT Addr"));
    t.AddField(kCtrlAddr, TFieldType::String, FDims.CtrlAddrDigits, QStringLiteral("Index"));
    // Shown whole as the file or the interface gives it; a code that is no byte is refused on download.
    t.AddField(kIntStr, TFieldType::String, 0, QStringLiteral("IntStr"));
    t.AddField(kCtrlType, TFieldType::String, 0, QStringLiteral("Type"));
    for (int n = 1; n <= TDALIFTItem::kRoomCount; ++n) {
        TRecordField& f =
            t.AddField(RoomField(n), TFieldType::String, 0, QStringLiteral("Room No.%1").arg(n));
        f.OnValidate = [this](TRecordField&, const QVariant& value) { Query_MapTableRoomNoValidate(value); };
    }
    t.SetKeyField(kCtrlAddr);
    t.AfterScroll = [this](TRecordTable&) { Query_MapTableAfterScroll(); };
    t.BeforePost = [this](TRecordTable&) { Query_MapTableBeforePost(); };
    t.CreateDataSet();

    FMapModel = new TRecordTableModel(t, this);
    FMapModel->SetColumnReadOnly(kLIFTAddr);
    FMapModel->SetColumnReadOnly(kCtrlAddr);
    FMapModel->SetColumnReadOnly(kIntStr);
    // The room numbers of a ground row cannot be edited.
    FMapModel->SetCellEditable([this](int row, const TRecordField& field) {
        if (!field.Name().startsWith(QLatin1String("RoomNo")))
            return true;
        const int type = FQueryMapTable.FieldByName(kCtrlType).Index();
        return FQueryMapTable.Value(row, type).toString() != kGround;
    });

    FMapGridView = new QTableView(Page_Param());
    FMapGridView->setObjectName(QStringLiteral("MapGridView"));
    FMapGridView->setModel(FMapModel);
    FMapModel->AttachView(FMapGridView);
    FMapGridView->setItemDelegate(
        new TCentredTextDelegate(FMapGridView, [](const QModelIndex&) { return kRoomNoLen; }));
    FMapGridView->setItemDelegateForColumn(FMapModel->ColumnOfField(kCtrlType),
                                           new TComboBoxDelegate({kGround, kRoom}, FMapGridView));
    FMapGridView->setSortingEnabled(false);
    FMapGridView->setSelectionMode(QAbstractItemView::SingleSelection);
    FMapGridView->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    FMapGridView->verticalHeader()->setDefaultSectionSize(22);
    FMapGridView->setColumnWidth(FMapModel->ColumnOfField(kLIFTAddr), 70);
    FMapGridView->setColumnWidth(FMapModel->ColumnOfField(kCtrlAddr), 20 + 12 * FDims.CtrlAddrDigits);
    FMapGridView->setColumnWidth(FMapModel->ColumnOfField(kIntStr), 55);
    FMapGridView->setColumnWidth(FMapModel->ColumnOfField(kCtrlType), 75);
    for (int n = 1; n <= TDALIFTItem::kRoomCount; ++n)
        FMapGridView->setColumnWidth(FMapModel->ColumnOfField(RoomField(n)), 75);

    FPopupMenu = new QMenu(FMapGridView);
    FPopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    FBtnLIFEAction = FPopupMenu->addAction(QStringLiteral("Action"));
    FBtnLIFEAction->setObjectName(QStringLiteral("Btn_LIFEAction"));
    connect(FBtnLIFEAction, &QAction::triggered, this, &TLiftWorkFrame::Btn_LIFEActionClick);
    FMapGridView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FMapGridView, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (ActionOffered())
            FPopupMenu->popup(FMapGridView->viewport()->mapToGlobal(pos));
    });
}

TDevice_LiftBase& TLiftWorkFrame::Lift() const {
    return dynamic_cast<TDevice_LiftBase&>(*Device());
}

TParamSpinBox* TLiftWorkFrame::Edit_F1Timer() const {
    return qobject_cast<TParamSpinBox*>(FTimerPages->Control(QStringLiteral("Edit_F1Timer")));
}

TParamSpinBox* TLiftWorkFrame::Edit_FnTimer() const {
    return qobject_cast<TParamSpinBox*>(FTimerPages->Control(QStringLiteral("Edit_FnTimer")));
}

TParamSpinBox* TLiftWorkFrame::Edit_F1nTimer() const {
    return qobject_cast<TParamSpinBox*>(FTimerPages->Control(QStringLiteral("Edit_F1nTimer")));
}

QWidget* TLiftWorkFrame::Page_Trace() const {
    return FTraceFrame;
}

QString TLiftWorkFrame::LiftAddrText() const {
    return ZeroPad(Lift().LIFTAddr(), kTwoDigits);
}

// ---- Template steps

void TLiftWorkFrame::CreateDevice() {
    std::unique_ptr<TBaseDevice> model = CreateDeviceModel(DeviceType());
    // The editor's dimensions and its type's model must agree.
    Q_ASSERT(dynamic_cast<TDevice_LiftBase&>(*model).Dims().Rows() == FDims.Rows());
    SetDevice(std::move(model));
    ShowDevice();
}

void TLiftWorkFrame::ShowDeviceInfo() {
    TBaseDeviceWorkFrame::ShowDeviceInfo();
    FLabelAddrNo->setText(Lift().LIFTAddrKnown() ? LiftAddrText() : GetMsg(Msg::Unknown));
    Query_MapTableAfterScroll();
}

void TLiftWorkFrame::ShowDeviceParams() {
    const auto filling = InternalEdit();
    FTimerPages->Show(Lift(), kAllFields);
    Edit_ProjectName()->setText(Lift().ProjectName());
    Edit_DeviceName()->setText(Lift().DeviceName());
}

void TLiftWorkFrame::ReadDeviceParams() {
    FTimerPages->Read(Lift(), kAllFields);
    Lift().SetProjectName(Edit_ProjectName()->text());
    Lift().SetDeviceName(Edit_DeviceName()->text());
}

void TLiftWorkFrame::ReadEdits() {
    ReadDeviceParams();
    SaveMapTable();
}

void TLiftWorkFrame::ResetParams() {
    FTimerPages->Restore(kAllFields);
}

// ---- The map table

void TLiftWorkFrame::LoadMapTable() {
    const auto filling = InternalEdit();
    const QScopedValueRollback<bool> loading(FLoadingMap, true);
    TRecordTable& t = FQueryMapTable;
    const auto atEnd = qScopeGuard([&t] {
        if (t.Active() && t.RecordCount() > 0)
            t.First();
    });
    TDisableControls suspended(t);
    t.Close();
    t.CreateDataSet();
    for (int r = 0; r < FDims.Rows(); ++r) {
        const TDALIFTItem* entry = Lift().MapItem(r);
        t.Append();
        t.SetFieldValue(kLIFTAddr, ZeroPad(r / FDims.RowsPerLift, kTwoDigits));
        t.SetFieldValue(kCtrlAddr, ZeroPad(r, FDims.CtrlAddrDigits));
        if (entry) {
            t.SetFieldValue(kIntStr, entry->IntStr());
            if (entry->RoomNo1() != TDevice_LiftBase::kGroundRoomNo) {
                t.SetFieldValue(kCtrlType, kRoom);
                for (int n = 1; n <= TDALIFTItem::kRoomCount; ++n)
                    t.SetFieldValue(RoomField(n), entry->RoomNo(n));
            } else {
                t.SetFieldValue(kCtrlType, kGround);
            }
        } else {
            t.SetFieldValue(kIntStr, TDevice_LiftBase::kDefaultIntStr);
            t.SetFieldValue(kCtrlType, r == 0 ? kGround : kRoom);
        }
        t.Post();
    }
}

void TLiftWorkFrame::SaveMapTable() {
    TRecordTable& t = FQueryMapTable;
    // A row still being edited counts with what was typed.
    t.CheckBrowseMode();
    const auto field = [&t](const QString& name) { return t.FieldByName(name).Index(); };
    std::vector<TDALIFTItem> list;
    for (int row = 0; row < t.RecordCount(); ++row) {
        TDALIFTItem item;
        item.SetLiftAddr(t.Value(row, field(kLIFTAddr)).toString().toInt());
        item.SetAddrIndex(t.Value(row, field(kCtrlAddr)).toString().toInt());
        item.SetIntStr(t.Value(row, field(kIntStr)).toString());
        const bool ground = t.Value(row, field(kCtrlType)).toString() == kGround;
        for (int n = 1; n <= TDALIFTItem::kRoomCount; ++n)
            item.SetRoomNo(n, ground ? TDevice_LiftBase::kGroundRoomNo
                                     : t.Value(row, field(RoomField(n))).toString());
        list.push_back(std::move(item));
    }
    Lift().SetMapList(std::move(list));
}

bool TLiftWorkFrame::ActionOffered() const {
    const TRecordTable& t = FQueryMapTable;
    return t.Active() && t.RecNo() >= 0 && Device() && t.AsString(kLIFTAddr) == LiftAddrText();
}

void TLiftWorkFrame::Query_MapTableAfterScroll() {
    FMapGridView->setContextMenuPolicy(ActionOffered() ? Qt::CustomContextMenu : Qt::NoContextMenu);
}

void TLiftWorkFrame::Query_MapTableRoomNoValidate(const QVariant& value) {
    // A value from a file or the device is shown as it is; the download refuses what cannot travel.
    if (FLoadingMap)
        return;
    const QString text = value.toString();
    if (!text.isEmpty() && (text.size() != kRoomNoLen || !IsDigitStr(text)))
        ShowErrorAndAbort(GetMsg(Msg::InvalidRoomNo));
}

void TLiftWorkFrame::Query_MapTableBeforePost() {
    if (FLoadingMap)
        return;
    TRecordTable& t = FQueryMapTable;
    if (t.AsString(kCtrlType) == kGround) {
        if (t.ValueExists(kCtrlType, kGround, t.FieldValue(kCtrlAddr))) {
            t.SetFieldValue(kCtrlType, kRoom);
            ShowErrorAndAbort(GetMsg(Msg::OneGroundRow));
        }
        for (int n = 1; n <= TDALIFTItem::kRoomCount; ++n)
            t.SetFieldValue(RoomField(n), QString());
        return;
    }
    QStringList rooms;
    for (int n = 1; n <= TDALIFTItem::kRoomCount; ++n)
        if (const QString room = t.AsString(RoomField(n)); !room.isEmpty())
            rooms << room;
    // Cleared first: the values are moved, and each is valid where it was.
    for (int n = 1; n <= TDALIFTItem::kRoomCount; ++n)
        t.SetFieldValue(RoomField(n), QString());
    for (int i = 0; i < rooms.size(); ++i)
        t.SetFieldValue(RoomField(i + 1), rooms.at(i));
}

// ---- Handlers

void TLiftWorkFrame::Btn_ParameterDownloadClick() {
    RunUserAction([this] {
        FQueryMapTable.CheckBrowseMode();
        if (!DeviceLinked())
            ShowErrorAndAbort(GetMsg(Msg::DeviceNotConnected));
        ReadDeviceParams();
        SaveMapTable();
        DownloadArea(TDownloadAreaId::Params);
    });
}

void TLiftWorkFrame::Btn_ResetParamsClick() {
    RunUserAction([this] { ResetParams(); });
}

void TLiftWorkFrame::Btn_LIFEActionClick() {
    RunUserAction([this] {
        if (!FQueryMapTable.Active() || !ActionOffered())
            return;
        if (!DeviceLinked())
            ShowErrorAndAbort(GetMsg(Msg::DeviceNotConnected));
        LiftAction(Lift(), FQueryMapTable.AsString(kCtrlAddr).toInt());
        ShowInfo(GetMsg(Msg::Success));
    });
}

bool TLiftWorkFrame::WorkPageChanging() {
    if (!FTraceFrame->Tracing() || !DeviceLinked())
        return true;
    FTraceFrame->Btn_StopTraceClick();
    return !FTraceFrame->Tracing();
}

// The page control has no veto before a change: a change it may not make is taken back.
void TLiftWorkFrame::WorkPageCurrentChanged(int index) {
    if (FRevertingPage)
        return;
    if (FCurrentPage == FTracePage && index != FTracePage && !WorkPageChanging()) {
        const QScopedValueRollback<bool> reverting(FRevertingPage, true);
        WorkPage()->setCurrentIndex(FTracePage);
        return;
    }
    FCurrentPage = index;
}
