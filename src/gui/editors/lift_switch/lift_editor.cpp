/*
 * Implements the shared lift editor. The constructor hides the access, voltage and region rows on
 * the Information page, builds the room-map grid and the timer frame on the Parameter page, and
 * adds the Trace page. The map table's BeforePost runs this editor's normalising hook before the
 * grid's own row rules. Rows reach the model only through SaveMapTable, from ReadEdits and from
 * the parameter download. They come back through LoadMapTable under InternalEdit. Leaving the
 * Trace page while a trace runs first tries to stop it; if the trace keeps running,
 * WorkPageCurrentChanged switches the tab back.
 */
#include "lift_editor.h"

#include "devices/device_types.h"
#include "framework/user_action.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "lift_trace_frame.h"
#include "operations/lift_operations.h"
#include "operations/list_grids.h"
#include "widgets/param_frame.h"
#include "widgets/param_spin_box.h"
#include "widgets/record_table_model.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace ListField;

namespace {
// Width of the lift address as shown in "Address No." and as compared with a map row's lift
// address, so lift 3 becomes "03".
constexpr int kTwoDigits = 2;

QString ZeroPad(int value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Field filter for the timer frame's Show and Read that accepts every timer field.
const auto kAllFields = [](const TParamField&) { return true; };

} // namespace

TLiftWorkFrame::TLiftWorkFrame(const TLiftDims& dims, std::type_index modelType, QWidget* parent)
    : TBaseDeviceWorkFrame(parent), FDims(dims), FModelType(modelType) {
    SetAccessRowsVisible(false);
    SetVoltageRowsVisible(false);
    GroupBox_RegionInfo()->hide();
    FLabelAddrNo = AddDeviceInfoRow(QStringLiteral("Address No."));
    FLabelAddrNo->setObjectName(QStringLiteral("Label_AddrNo"));

    // BuildMapTable must come first: BuildParamPage adds FMapList to the page layout and watches
    // its model, and would otherwise use a null pointer.
    BuildMapTable();
    BuildParamPage();

    FTraceFrame = new TDALIFTTraceFrame(this, WorkPage());
    FTracePage = AddPage(FTraceFrame, QStringLiteral("Trace"));
    FTraceFrame->setObjectName(QStringLiteral("Page_Trace"));
    // Page changes are tracked so that leaving the Trace page can be vetoed after the fact;
    // FCurrentPage starts at page 0.
    connect(WorkPage(), &QTabWidget::currentChanged, this, &TLiftWorkFrame::WorkPageCurrentChanged);
}

TLiftWorkFrame::~TLiftWorkFrame() {
    // While linked, a trace still running is stopped on the device, and the trace sink is cleared
    // before the editor goes.
    if (FTraceFrame->Tracing() && DeviceLinked())
        FTraceFrame->Btn_StopTraceClick();
    // Pages removed while the widgets go are no page change of this (then gone) editor.
    disconnect(WorkPage(), nullptr, this, nullptr);
}

void TLiftWorkFrame::BuildParamPage() {
    FTimerFrame = new TParamFrame(TDevice_LiftBase::TimerFields(), {&TDevice_LiftBase::TimerPage()},
                                  Page_Param(), TParamFrame::TButtonPlace::Beside);
    // One page of timers: no tab to choose.
    TimerPages()->setTabBarAutoHide(true);
    TimerPages()->setDocumentMode(true);
    connect(Btn_ParameterDownload(), &QPushButton::clicked, this,
            &TLiftWorkFrame::Btn_ParameterDownloadClick);
    connect(Btn_ResetParams(), &QPushButton::clicked, this, &TLiftWorkFrame::Btn_ResetParamsClick);

    auto* layout = qobject_cast<QVBoxLayout*>(Page_Param()->layout());
    layout->addWidget(FTimerFrame);
    layout->addWidget(FMapList, 1);
    WatchEdits(FTimerFrame);
    WatchModel(MapModel());
}

void TLiftWorkFrame::BuildMapTable() {
    // The grid description is chosen by the model type, so each lift generation gets its own map
    // columns.
    FMapList = new TListGridFrame(TypeListGrid(FModelType, TListGridId::LiftMap), Page_Param());
    TRecordTable& t = FMapList->Table();
    t.AfterScroll = [this](TRecordTable&) { Query_MapTableAfterScroll(); };
    // The editor's hook first: a second ground row is set back to a room row before the map's
    // row rule would hold it in edit.
    t.BeforePost = [this, rules = t.BeforePost](TRecordTable& table) {
        Query_MapTableBeforePost();
        if (rules)
            rules(table);
    };
    // The room columns are the map's typed columns besides the type (the position columns are
    // read-only in the map's description).
    for (const TListColumn& column : FMapList->Grid().Columns)
        if (!column.ReadOnly && column.Field != kCtrlType)
            FRoomFields << column.Field;
    // A ground row holds no room numbers: its type is the only cell it lets the user type in.
    MapModel()->SetCellEditable([this](int row, const TRecordField& field) {
        // Columns other than room numbers are not restricted by this hook.
        if (!FRoomFields.contains(field.Name()))
            return true;
        const TRecordTable& table = FMapList->Table();
        // The row's type is read from the stored values, so a "Ground" row locks all its room
        // cells.
        return table.Value(row, table.FieldByName(kCtrlType).Index()).toString() != kGround;
    });
    QTableView* view = MapGridView();
    view->verticalHeader()->setDefaultSectionSize(22);

    FPopupMenu = new QMenu(view);
    FPopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    FBtnLIFEAction = FPopupMenu->addAction(QStringLiteral("Action"));
    FBtnLIFEAction->setObjectName(QStringLiteral("Btn_LIFEAction"));
    connect(FBtnLIFEAction, &QAction::triggered, this, &TLiftWorkFrame::Btn_LIFEActionClick);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The menu appears only on a row of the connected lift; Query_MapTableAfterScroll also
        // turns the policy off on other rows.
        if (ActionOffered())
            FPopupMenu->popup(MapGridView()->viewport()->mapToGlobal(pos));
    });
}

TDevice_LiftBase& TLiftWorkFrame::Lift() const {
    return DeviceAs<TDevice_LiftBase>();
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
    // The map list takes the raw pointer while model still owns it, because SetDevice moves the
    // ownership away.
    FMapList->SetDevice(model.get());
    SetDevice(std::move(model));
    // The editor's dimensions and its type's model must agree.
    Q_ASSERT(Lift().Dims().Rows() == FDims.Rows());
    ShowDevice();
}

void TLiftWorkFrame::ShowDeviceInfo() {
    TBaseDeviceWorkFrame::ShowDeviceInfo();
    // An address not yet known shows the "Unknown" text. The Action menu is rechecked because it
    // depends on the model's lift address.
    FLabelAddrNo->setText(Lift().LIFTAddrKnown() ? LiftAddrText() : GetMsg(Msg::Unknown));
    Query_MapTableAfterScroll();
}

void TLiftWorkFrame::ShowDeviceParams() {
    // The guard lasts until return, so the timer spins filled here are not taken as user edits.
    const auto filling = InternalEdit();
    FTimerFrame->Show(Lift(), kAllFields);
}

void TLiftWorkFrame::ReadDeviceParams() {
    FTimerFrame->Read(Lift(), kAllFields);
}

void TLiftWorkFrame::ReadEdits() {
    ReadDeviceParams();
    SaveMapTable();
}

void TLiftWorkFrame::ResetParams() {
    FTimerFrame->ResetParams();
}

// ---- The map table

void TLiftWorkFrame::LoadMapTable() {
    const auto filling = InternalEdit();
    FMapList->Load();
}

void TLiftWorkFrame::SaveMapTable() {
    FMapList->Save();
}

bool TLiftWorkFrame::ActionOffered() const {
    const TRecordTable& t = FMapList->Table();
    // Action needs an active table, a current record, a model, and a row whose lift address equals
    // the padded model address; for example, lift 3 matches only rows reading "03".
    return t.Active() && t.RecNo() >= 0 && Device() && t.AsString(kLiftAddr) == LiftAddrText();
}

void TLiftWorkFrame::Query_MapTableAfterScroll() {
    MapGridView()->setContextMenuPolicy(ActionOffered() ? Qt::CustomContextMenu : Qt::NoContextMenu);
}

void TLiftWorkFrame::Query_MapTableBeforePost() {
    if (FMapList->Filling())
        return;
    TRecordTable& t = FMapList->Table();
    if (t.AsString(kCtrlType) == kGround) {
        // A second "Ground" row is set back to "Room" before the abort, so the row in edit can
        // still be posted.
        if (t.ValueExists(kCtrlType, kGround, t.FieldValue(kCtrlAddr))) {
            t.SetFieldValue(kCtrlType, kRoom);
            ShowErrorAndAbort(GetMsg(Msg::OneGroundRow));
        }
        // A "Ground" row never keeps room numbers.
        for (const QString& field : FRoomFields)
            t.SetFieldValue(field, QString());
        return;
    }
    // The room numbers are compacted to the front. For example, "", "1201", "", "1305" becomes
    // "1201", "1305", "", "".
    QStringList rooms;
    for (const QString& field : FRoomFields)
        if (const QString room = t.AsString(field); !room.isEmpty())
            rooms << room;
    // Cleared first: the values are moved, and each is valid where it was.
    for (const QString& field : FRoomFields)
        t.SetFieldValue(field, QString());
    for (int i = 0; i < rooms.size(); ++i)
        t.SetFieldValue(FRoomFields.at(i), rooms.at(i));
}

// ---- Handlers

void TLiftWorkFrame::Btn_ParameterDownloadClick() {
    RunUserAction([this] {
        // A row still in edit is settled before the link check, so a refused cell ends the action
        // first.
        FMapList->Table().CheckBrowseMode();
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
        if (!FMapList->Table().Active() || !ActionOffered())
            return;
        if (!DeviceLinked())
            ShowErrorAndAbort(GetMsg(Msg::DeviceNotConnected));
        // The command targets the current row's control address, read as an integer.
        LiftAction(Lift(), FMapList->Table().AsString(kCtrlAddr).toInt(), Bus());
        ShowInfo(GetMsg(Msg::Success));
    });
}

bool TLiftWorkFrame::WorkPageChanging() {
    // With no trace running, or with no link to stop it on, the page may change at once.
    if (!FTraceFrame->Tracing() || !DeviceLinked())
        return true;
    FTraceFrame->Btn_StopTraceClick();
    // The result is true only if the stop actually ended the trace; a stop that aborted leaves
    // Tracing true.
    return !FTraceFrame->Tracing();
}

// The page control has no veto before a change: a change it may not make is taken back.
void TLiftWorkFrame::WorkPageCurrentChanged(int index) {
    // The setCurrentIndex below emits currentChanged again; this flag makes that nested call do
    // nothing.
    if (FRevertingPage)
        return;
    // Only leaving the Trace page is checked; every other change is simply recorded.
    if (FCurrentPage == FTracePage && index != FTracePage && !WorkPageChanging()) {
        const QScopedValueRollback<bool> reverting(FRevertingPage, true);
        WorkPage()->setCurrentIndex(FTracePage);
        return;
    }
    FCurrentPage = index;
}
