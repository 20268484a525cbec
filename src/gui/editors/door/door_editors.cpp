/*
 * Builds the Vexa, Tolu and Pirn editors on the base device frame. Each constructor places a
 * parameter frame on the "Parameter" page, adds its own pages, and wires the pages' edits and
 * buttons to the base. Each editor creates its model in CreateDevice, lends a raw pointer to the
 * pages that need it, and hands ownership to the base through SetDevice, so the pages must get the
 * pointer before the move. Show steps copy model values into controls and Read steps copy them
 * back. Each download button reads the pages into the model before DownloadArea sends the matching
 * area.
 */
#include "door_editors.h"

#include "access/access_frame.h"
#include "devices/door_devices.h"
#include "door_param_frame.h"
#include "editors/fd_mapping/fd_mapping_frame.h"
#include "framework/user_action.h"
#include "i18n/messages.h"
#include "operations/door_operations.h"
#include "vexa_name_list_frame.h"
#include "widgets/record_table_model.h"

#include <QLayout>
#include <QPushButton>

namespace {
// The "Access" page, with the editor's progress bar, tip label and the editor itself.
TAccessFrame* NewAccessFrame(TBaseDeviceWorkFrame& owner) {
    // The access page uses the owner's progress bar and tip label rather than keeping its own.
    auto* frame = new TAccessFrame(&owner);
    frame->SetProgressBar(owner.ProgressBar());
    frame->SetTipLabel(owner.TipLabel());
    frame->SetOwnerFrame(&owner);
    return frame;
}
} // namespace

// ---- Vexa

TVexaWorkFrame::TVexaWorkFrame(QWidget* parent) : TBaseDeviceWorkFrame(parent) {
    // Page_Param() must already have a layout here, because this constructor adds to it without
    // creating one.
    FParamFrame = new TVexaParamFrame(Page_Param());
    FParamFrame->setObjectName(QStringLiteral("ParamFrame"));
    Page_Param()->layout()->addWidget(FParamFrame);
    FNameListFrame = new TVexaNameListFrame(this);
    // The name list reaches the bus and the download through callbacks. It asks for HostBus() at
    // the moment of use, and its download runs through this editor's DownloadArea with the buttons
    // area.
    FNameListFrame->SetProgress(&Progress());
    FNameListFrame->SetBus([this] { return HostBus(); });
    FNameListFrame->SetDownloadRunner([this] { DownloadArea(TDownloadAreaId::Buttons); });
    AddPage(FNameListFrame, QStringLiteral("NameList"));
    FAccessFrame = NewAccessFrame(*this);
    AddPage(FAccessFrame, QStringLiteral("Access"));
    // The Vexa's identity reply carries no voltages.
    SetVoltageRowsVisible(false);
    // Registers both pages' edits and the name-list model with the base's watchers.
    WatchEdits(FParamFrame);
    WatchEdits(FNameListFrame);
    WatchModel(FNameListFrame->NameListModel());
    connect(FParamFrame->Btn_ParameterDownload(), &QPushButton::clicked, this,
            &TVexaWorkFrame::ParamFrameBtn_ParameterDownloadClick);
    connect(FParamFrame->Btn_ResetParams(), &QPushButton::clicked, this,
            &TVexaWorkFrame::ParamFrameBtn_ResetParamsClick);
}

TDevice_Vexa& TVexaWorkFrame::Vexa() const {
    return DeviceAs<TDevice_Vexa>();
}

void TVexaWorkFrame::CreateDevice() {
    auto vexa = std::make_unique<TDevice_Vexa>();
    // The name list gets the raw pointer before std::move empties vexa. Afterwards the base owns
    // the model, so that pointer stays valid only while the base keeps this model.
    FNameListFrame->SetDevice(vexa.get());
    SetDevice(std::move(vexa));
}

void TVexaWorkFrame::ShowButtons() {
    FNameListFrame->LoadButtons();
}

void TVexaWorkFrame::ReadButtons() {
    FNameListFrame->SaveButtons();
}

void TVexaWorkFrame::ShowDeviceParams() {
    // The returned guard is kept in a named local so it lives until the page is filled. An unnamed
    // result would be destroyed at the end of its own statement.
    const auto filling = InternalEdit();
    FParamFrame->ShowGeneralParams(Vexa());
}

void TVexaWorkFrame::ShowAdvanceParams() {
    const auto filling = InternalEdit();
    FParamFrame->ShowAdvanceParams(Vexa());
}

void TVexaWorkFrame::ReadDeviceParams() {
    FParamFrame->ReadGeneralParams(Vexa());
}

void TVexaWorkFrame::ReadAdvanceParams() {
    FParamFrame->ReadAdvanceParams(Vexa());
}

// Reads the general page, then the advanced page, then the name list's buttons.
void TVexaWorkFrame::ReadEdits() {
    ReadDeviceParams();
    ReadAdvanceParams();
    ReadButtons();
}

void TVexaWorkFrame::ResetParams() {
    FParamFrame->ResetParams();
}

void TVexaWorkFrame::ParamFrameBtn_ParameterDownloadClick() {
    RunUserAction([this] {
        // Requires the link first, then checks listed values, and only then reads both parameter
        // pages into the model and sends the params area.
        RequireLinkFor(TDownloadAreaId::Params);
        FParamFrame->CheckListedValues(Vexa());
        ReadDeviceParams();
        ReadAdvanceParams();
        DownloadArea(TDownloadAreaId::Params);
    });
}

void TVexaWorkFrame::ParamFrameBtn_ResetParamsClick() {
    RunUserAction([this] { ResetParams(); });
}

// ---- Tolu and Pirn

void TFDMapDoorWorkFrame::EmbedPages(TDoorPasswordParamFrame* paramFrame, std::type_index modelType) {
    // FBaseParamFrame points at the same widget as the descendant's FParamFrame, typed as the
    // shared password frame, so the general and password steps here serve both Tolu and Pirn.
    FBaseParamFrame = paramFrame;
    paramFrame->setObjectName(QStringLiteral("ParamFrame"));
    Page_Param()->layout()->addWidget(paramFrame);
    // The mapping frame gets the model class here and the model itself later, in SetMappedDevice.
    FFDMappingFrame = new TPirnFDMappingFrame(modelType, this);
    FFDMappingFrame->setObjectName(QStringLiteral("FDMappingFrame"));
    FFDMappingFrame->SetProgress(&Progress());
    FFDMappingFrame->SetBus([this] { return HostBus(); });
    AddPage(FFDMappingFrame, QStringLiteral("Monitor Mapping"));
    FAccessFrame = NewAccessFrame(*this);
    AddPage(FAccessFrame, QStringLiteral("Access"));
    // Only the parameter frame is watched for edits. Map changes arrive through MappingChanged and
    // mark the data changed directly.
    WatchEdits(paramFrame);
    connect(FFDMappingFrame, &TFDMappingFrame::MappingChanged, this, [this] { MarkDataChanged(); });
    connect(paramFrame->Btn_ParameterDownload(), &QPushButton::clicked, this,
            &TFDMapDoorWorkFrame::ParamFrameBtn_ParameterDownloadClick);
    connect(paramFrame->Btn_ResetParams(), &QPushButton::clicked, this,
            &TFDMapDoorWorkFrame::ParamFrameBtn_ResetParamsClick);
}

void TFDMapDoorWorkFrame::SetMappedDevice(std::unique_ptr<TDevice_Dor> device) {
    // As with the Vexa, the pointer is taken before the move leaves device empty.
    FFDMappingFrame->SetDevice(device.get());
    SetDevice(std::move(device));
}

TDevice_Dor& TFDMapDoorWorkFrame::Door() const {
    return DeviceAs<TDevice_Dor>();
}

void TFDMapDoorWorkFrame::ShowDeviceParams() {
    const auto filling = InternalEdit();
    FBaseParamFrame->ShowGeneralParams(Door());
}

void TFDMapDoorWorkFrame::ShowPasswords() {
    const auto filling = InternalEdit();
    FBaseParamFrame->ShowPasswords(Door());
}

void TFDMapDoorWorkFrame::ReadPasswords() {
    FBaseParamFrame->ReadPasswords(Door());
}

void TFDMapDoorWorkFrame::ShowMapping() {
    FFDMappingFrame->ShowMapping();
}

void TFDMapDoorWorkFrame::ReadDeviceParams() {
    FBaseParamFrame->ReadGeneralParams(Door());
}

// Reads the general page, then the passwords (whose read runs the password check first), then the
// advanced page, which each descendant overrides for its own model type.
void TFDMapDoorWorkFrame::ReadParamPages() {
    ReadDeviceParams();
    ReadPasswords();
    ReadAdvanceParams();
}

void TFDMapDoorWorkFrame::ReadMapping() {
    FFDMappingFrame->ReadMapping();
}

// The mapping is read after all parameter pages.
void TFDMapDoorWorkFrame::ReadEdits() {
    ReadParamPages();
    ReadMapping();
}

void TFDMapDoorWorkFrame::ResetParams() {
    FBaseParamFrame->ResetParams();
}

void TFDMapDoorWorkFrame::ParamFrameBtn_ParameterDownloadClick() {
    RunUserAction([this] {
        RequireLinkFor(TDownloadAreaId::Params);
        // A list value outside its list would go out as it is; the Tolu keeps it in the project.
        if (Sequence().Area(TDownloadAreaId::Params)->Sends)
            FBaseParamFrame->CheckListedValues(Door());
        ReadParamPages();
        DownloadArea(TDownloadAreaId::Params);
    });
}

void TFDMapDoorWorkFrame::ParamFrameBtn_ResetParamsClick() {
    RunUserAction([this] { ResetParams(); });
}

// ---- Tolu

TToluWorkFrame::TToluWorkFrame(QWidget* parent) : TFDMapDoorWorkFrame(parent) {
    // The frame is created before EmbedPages so the shared part receives it. typeid(TDevice_Tolu)
    // converts to the std::type_index the mapping page takes.
    FParamFrame = new TToluParamFrame(Page_Param());
    EmbedPages(FParamFrame, typeid(TDevice_Tolu));
}

TDevice_Tolu& TToluWorkFrame::Tolu() const {
    return DeviceAs<TDevice_Tolu>();
}

void TToluWorkFrame::CreateDevice() {
    SetMappedDevice(std::make_unique<TDevice_Tolu>());
}

void TToluWorkFrame::ShowAdvanceParams() {
    const auto filling = InternalEdit();
    FParamFrame->ShowAdvanceParams(Tolu());
}

void TToluWorkFrame::ReadAdvanceParams() {
    FParamFrame->ReadAdvanceParams(Tolu());
}

// ---- Pirn

TPirnWorkFrame::TPirnWorkFrame(QWidget* parent) : TFDMapDoorWorkFrame(parent) {
    // Built the same way as the Tolu, with the Pirn's frame and model class.
    FParamFrame = new TPirnParamFrame(Page_Param());
    EmbedPages(FParamFrame, typeid(TDevice_Pirn));
}

TDevice_Pirn& TPirnWorkFrame::Pirn() const {
    return DeviceAs<TDevice_Pirn>();
}

void TPirnWorkFrame::CreateDevice() {
    SetMappedDevice(std::make_unique<TDevice_Pirn>());
}

void TPirnWorkFrame::ShowAdvanceParams() {
    // The room-number input is left out here and shown by ShowUserInterface, but ReadAdvanceParams
    // still reads it with the rest of the page.
    const auto filling = InternalEdit();
    FParamFrame->ShowAdvanceParams(Pirn());
}

void TPirnWorkFrame::ShowUserInterface() {
    const auto filling = InternalEdit();
    FParamFrame->ShowUserInterface(Pirn());
}

void TPirnWorkFrame::ReadAdvanceParams() {
    FParamFrame->ReadAdvanceParams(Pirn());
}
