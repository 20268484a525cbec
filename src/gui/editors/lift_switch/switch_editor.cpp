/*
 * Builds the network-switch editor: a parameter frame laid out from the model type's field table,
 * and a work frame that hosts it beside a floor-map page and an IP-table page. The work frame
 * routes the base frame's template steps (show, read, reset) to the parameter frame or the two
 * sub-frames. It creates the device itself and gives both sub-frames the same model before
 * ownership passes to the base. Advanced parameters are checked on a copy of the model before the
 * real model is written, so a rejected page leaves it unchanged.
 */
#include "switch_editor.h"

#include "devices/switch_device.h"
#include "editors/fd_mapping/fd_mapping_frame.h"
#include "framework/user_action.h"
#include "ip_table_frame.h"
#include "operations/switch_operations.h"
#include "widgets/grid_widgets.h"
#include "widgets/param_spin_box.h"
#include "widgets/record_table_model.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The pages besides "General Parameter".
const auto kAdvancePages = [](const TParamField& f) {
    // Show and Read both use this one predicate, so the advanced group covers the same fields in
    // both directions.
    return f.Page == &ParamPage::Advanced || f.Page == &KLAParamPage::CallPriority ||
           f.Page == &KLAParamPage::GLIPMapping;
};
// Used as both minimum and maximum, so the two room edits keep this exact width inside the joined
// row.
constexpr int kRoomEditWidth = 70;

// The model type's table; a static of the type, so it outlives the model asked.
const TParamFields& KLAFields() {
    return TDevice_KLA().ParamFields();
}
} // namespace

// ---- TKLAParamFrame

TKLAParamFrame::TKLAParamFrame(QWidget* parent)
    : TParamFrame(KLAFields(),
                  {&ParamPage::General, &ParamPage::Advanced, &KLAParamPage::CallPriority,
                   &KLAParamPage::GLIPMapping},
                  parent) {
    // Runs after the base constructor has built the pages, because it moves widgets that already
    // sit in the Advanced page's grid.
    JoinRoomRange();
}

void TKLAParamFrame::JoinRoomRange() {
    // Requires the Advanced page's layout to be a QGridLayout that holds the start-room edit.
    QWidget* page = ParamPageCtrl()->Page(ParamPage::Advanced);
    auto* grid = qobject_cast<QGridLayout*>(page->layout());
    QLineEdit* start = Edit_StartRoom();
    QLineEdit* end = Edit_EndRoom();
    QLabel* dash = nullptr;
    // The "-" caption is recognised as the label whose buddy is the end-room edit.
    for (QLabel* label : page->findChildren<QLabel*>())
        if (label->buddy() == end)
            dash = label;
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    // The start edit's cell is read before it is taken out of the grid; the new range row takes
    // that cell.
    grid->getItemPosition(grid->indexOf(start), &row, &column, &rowSpan, &columnSpan);
    auto* range = new QWidget(page);
    auto* line = new QHBoxLayout(range);
    line->setContentsMargins(0, 0, 0, 0);
    // The order start, dash, end gives the row "start - end". Each widget is detached from the
    // grid and added to the row layout, which reparents it into the range widget.
    for (QWidget* w :
         {static_cast<QWidget*>(start), static_cast<QWidget*>(dash), static_cast<QWidget*>(end)}) {
        grid->removeWidget(w);
        line->addWidget(w);
    }
    for (QLineEdit* edit : {start, end}) {
        edit->setMinimumWidth(kRoomEditWidth);
        edit->setMaximumWidth(kRoomEditWidth);
    }
    // The trailing stretch keeps the three widgets packed to the left instead of spread across the
    // cell.
    line->addStretch();
    grid->addWidget(range, row, column);
}

QComboBox* TKLAParamFrame::CB_GLIP(int i) const {
    // Looks the control up by its composed name, so i = 3 gives "CB_GLIP3". qobject_cast yields
    // null if no combo box has that name.
    return qobject_cast<QComboBox*>(Control(QStringLiteral("CB_GLIP%1").arg(i)));
}

void TKLAParamFrame::ShowDeviceParams(const TDevice_KLA& device) {
    ShowPage(device, ParamPage::General);
}

void TKLAParamFrame::ReadDeviceParams(TDevice_KLA& device) {
    ReadPage(device, ParamPage::General);
}

void TKLAParamFrame::ShowAdvanceParams(const TDevice_KLA& device) {
    Show(device, kAdvancePages);
}

void TKLAParamFrame::ReadAdvanceParams(TDevice_KLA& device) {
    // The rules judge the pages as shown: read into a copy first, so a broken rule leaves the model
    // as it was.
    TDevice_KLA shown(device);
    Read(shown, kAdvancePages);
    CheckSwitchAdvance(SwitchAdvanceTexts(shown));
    // Reached only when the check has accepted the copy. The same pages are then read a second
    // time, now into the real model.
    Read(device, kAdvancePages);
}

void TKLAParamFrame::ResetParams() {
    TParamFrame::ResetParams();
    // The room range is the one text the pages restore.
    for (const TParamField& f : ParamPageCtrl()->Fields())
        if (f.Type == TParamType::Text && f.Control == TParamControl::Edit)
            Edit(f.ControlName)->setText(f.DefaultText);
}

// ---- TKLAWorkFrame

TKLAWorkFrame::TKLAWorkFrame(QWidget* parent) : TBaseDeviceWorkFrame(parent) {
    // The parameter frame is parented to the "Parameter" page and added to that page's layout.
    FParamFrame = new TKLAParamFrame(Page_Param());
    FParamFrame->setObjectName(QStringLiteral("ParamFrame"));
    Page_Param()->layout()->addWidget(FParamFrame);
    FFDMappingFrame = new TKLAFDMappingFrame(this);
    FFDMappingFrame->setObjectName(QStringLiteral("FDMappingFrame"));
    FFDMappingFrame->SetProgress(&Progress());
    // The lambda calls HostBus on every use, so the sub-frame always gets the host's current bus,
    // or null when there is no host.
    FFDMappingFrame->SetBus([this] { return HostBus(); });
    AddPage(FFDMappingFrame, QStringLiteral("Monitor Mapping"));
    FIPTableFrame = new TKLAIPTableFrame(this);
    FIPTableFrame->SetProgress(&Progress());
    FIPTableFrame->SetBus([this] { return HostBus(); });
    // IP-table downloads go through the base DownloadArea, so they get the same area lookup, link
    // requirement, checks and progress guard as the other downloads.
    FIPTableFrame->SetDownloader([this] { DownloadArea(TDownloadAreaId::IPTable); });
    AddPage(FIPTableFrame, QStringLiteral("IP Mapping"));

    SetAccessRowsVisible(false);
    SetVoltageRowsVisible(false);
    GroupBox_RegionInfo()->hide();

    // Called after the parameter frame is complete. findChildren then finds every page control,
    // including the room edits that JoinRoomRange moved, because they stay descendants of the
    // page.
    WatchEdits(FParamFrame);
    WatchModel(FIPTableFrame->MappingModel());
    // The floor map uses MarkDataChanged, which sets the flag even while the frame is filling
    // controls. The watched IP model goes through NoteUserChange, which ignores changes made
    // during filling.
    connect(FFDMappingFrame, &TFDMappingFrame::MappingChanged, this, [this] { MarkDataChanged(); });
    connect(FParamFrame->Btn_ParameterDownload(), &QPushButton::clicked, this,
            &TKLAWorkFrame::ParamFrameBtn_ParameterDownloadClick);
    connect(FParamFrame->Btn_ResetParams(), &QPushButton::clicked, this,
            &TKLAWorkFrame::ParamFrameBtn_ResetParamsClick);
}

TDevice_KLA& TKLAWorkFrame::KLA() const {
    return DeviceAs<TDevice_KLA>();
}

void TKLAWorkFrame::CreateDevice() {
    // Both sub-frames keep the raw pointer. Moving the unique_ptr into the base does not move the
    // object, so the pointer stays valid for as long as the base owns the model.
    auto kla = std::make_unique<TDevice_KLA>();
    FFDMappingFrame->SetDevice(kla.get());
    FIPTableFrame->SetDevice(kla.get());
    SetDevice(std::move(kla));
}

void TKLAWorkFrame::ShowPart(TModelPart part) {
    TBaseDeviceWorkFrame::ShowPart(part);
    if (part == TModelPart::Lists)
        SetSavedSerial(KLA().Serial());
}

void TKLAWorkFrame::ShowDeviceParams() {
    // The returned object is held until the method ends. It covers the control filling, so the
    // watched signals this fill raises do not mark the project changed.
    const auto filling = InternalEdit();
    FParamFrame->ShowDeviceParams(KLA());
}

void TKLAWorkFrame::ShowAdvanceParams() {
    const auto filling = InternalEdit();
    FParamFrame->ShowAdvanceParams(KLA());
}

void TKLAWorkFrame::ShowMapping() {
    FFDMappingFrame->ShowMapping();
}

void TKLAWorkFrame::ShowLists() {
    FIPTableFrame->LoadMapping();
}

void TKLAWorkFrame::ReadDeviceParams() {
    FParamFrame->ReadDeviceParams(KLA());
}

void TKLAWorkFrame::ReadAdvanceParams() {
    FParamFrame->ReadAdvanceParams(KLA());
}

void TKLAWorkFrame::ReadMapping() {
    FFDMappingFrame->ReadMapping();
}

void TKLAWorkFrame::ReadEdits() {
    // If an advanced-page rule is broken, the reads stop here, before the mapping and the IP table
    // are read.
    ReadDeviceParams();
    ReadAdvanceParams();
    ReadMapping();
    FIPTableFrame->SaveMapping();
}

void TKLAWorkFrame::ResetParams() {
    FParamFrame->ResetParams();
}

void TKLAWorkFrame::ParamFrameBtn_ParameterDownloadClick() {
    RunUserAction([this] {
        // Every check and read runs before DownloadArea. A check that ends the action therefore
        // stops it before anything is sent.
        FParamFrame->CheckListedValues(KLA());
        ReadDeviceParams();
        ReadAdvanceParams();
        DownloadArea(TDownloadAreaId::Params);
    });
}

void TKLAWorkFrame::ParamFrameBtn_ResetParamsClick() {
    RunUserAction([this] { ResetParams(); });
}
