#include "door_editors.h"

#include "app/user_action.h"
#include "devices/door_devices.h"
#include "door_param_frame.h"
#include "editors/door/fd_mapping_frame.h"
#include "i18n/messages.h"
#include "operations/door_operations.h"

#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {
// A page whose frame is still to come.
QWidget* NewEmptyPage(QWidget* parent, const char* name) {
    auto* page = new QWidget(parent);
    page->setObjectName(QString::fromLatin1(name));
    return page;
}

template <class TModel>
TModel& ModelOf(TBaseDevice* device) {
    return dynamic_cast<TModel&>(*device);
}
} // namespace

// ---- Vexa

TVexaWorkFrame::TVexaWorkFrame(QWidget* parent) : TBaseDeviceWorkFrame(parent) {
    SetDeviceType(QStringLiteral("Vexa"));
    SetSaveDialog(QStringLiteral("Vexa Project File(*.vexa)"), QStringLiteral("vexa"));
    FParamFrame = new TVexaParamFrame(Page_Param());
    FParamFrame->setObjectName(QStringLiteral("ParamFrame"));
    Page_Param()->layout()->addWidget(FParamFrame);
    FNameListPage = NewEmptyPage(this, "Page_NameList");
    AddPage(FNameListPage, QStringLiteral("NameList"));
    FAccessPage = NewEmptyPage(this, "Page_Access");
    AddPage(FAccessPage, QStringLiteral("Access"));
    // The Vexa's identity reply carries no voltages.
    SetVoltageRowsVisible(false);
    WatchEdits(FParamFrame);
    connect(FParamFrame->Btn_ParameterDownload(), &QPushButton::clicked, this,
            &TVexaWorkFrame::ParamFrameBtn_ParameterDownloadClick);
    connect(FParamFrame->Btn_ResetParams(), &QPushButton::clicked, this,
            &TVexaWorkFrame::ParamFrameBtn_ResetParamsClick);
}

TDevice_Vexa& TVexaWorkFrame::Vexa() const {
    return ModelOf<TDevice_Vexa>(Device());
}

void TVexaWorkFrame::CreateDevice() {
    SetDevice(std::make_unique<TDevice_Vexa>());
}

void TVexaWorkFrame::ShowDeviceParams() {
    TInternalEdit filling(*this);
    FParamFrame->ShowGeneralParams(Vexa());
    Edit_ProjectName()->setText(Vexa().ProjectName());
    Edit_DeviceName()->setText(Vexa().DeviceName());
}

void TVexaWorkFrame::ShowAdvanceParams() {
    TInternalEdit filling(*this);
    FParamFrame->ShowAdvanceParams(Vexa());
}

void TVexaWorkFrame::ReadDeviceParams() {
    FParamFrame->ReadGeneralParams(Vexa());
    Vexa().SetProjectName(Edit_ProjectName()->text());
    Vexa().SetDeviceName(Edit_DeviceName()->text());
}

void TVexaWorkFrame::ReadAdvanceParams() {
    FParamFrame->ReadAdvanceParams(Vexa());
}

void TVexaWorkFrame::ReadEdits() {
    ReadDeviceParams();
    ReadAdvanceParams();
    ReadButtons();
}

void TVexaWorkFrame::ResetParams() {
    FParamFrame->ResetParams();
}

void TVexaWorkFrame::UploadDeviceParams() {
    ::UploadDeviceParams(Vexa(), Progress());
    ShowDeviceInfo();
    ShowDeviceParams();
}

void TVexaWorkFrame::UploadDeviceInfo() {
    ::UploadDeviceInfo(Vexa());
    ShowDeviceInfo();
}

void TVexaWorkFrame::UploadAdvanceParams() {
    ::UploadAdvanceParams(Vexa());
    ShowAdvanceParams();
}

void TVexaWorkFrame::UploadProjectName() {
    ::UploadProjectName(Vexa(), Progress());
    Edit_ProjectName()->setText(Vexa().ProjectName());
}

void TVexaWorkFrame::UploadDeviceName() {
    ::UploadDeviceName(Vexa(), Progress());
    Edit_DeviceName()->setText(Vexa().DeviceName());
}

void TVexaWorkFrame::DownloadProjectName() {
    ::DownloadProjectName(Vexa());
}

void TVexaWorkFrame::DownloadDeviceName() {
    ::DownloadDeviceName(Vexa());
    Edit_DeviceName()->setText(Vexa().DeviceName());
}

void TVexaWorkFrame::DownloadDeviceParams() {
    ::DownloadDeviceParams(Vexa());
}

void TVexaWorkFrame::DownloadAdvanceParams() {
    ::DownloadAdvanceParams(Vexa());
}

void TVexaWorkFrame::ParamFrameBtn_ParameterDownloadClick() {
    RunUserAction([this] {
        ReadDeviceParams();
        ReadAdvanceParams();
        {
            TDeviceOperationGuard guard(*this);
            DownloadDoorParams(Vexa(), Progress());
        }
        ShowInfo(DoorParamsDownloadedText(Vexa()));
    });
}

void TVexaWorkFrame::ParamFrameBtn_ResetParamsClick() {
    RunUserAction([this] { ResetParams(); });
}

// ---- Tolu

TToluWorkFrame::TToluWorkFrame(QWidget* parent) : TBaseDeviceWorkFrame(parent) {
    SetDeviceType(QStringLiteral("Tolu"));
    SetSaveDialog(QStringLiteral("Tolu Project File(*.tolu)"), QStringLiteral("tolu"));
    FParamFrame = new TToluParamFrame(Page_Param());
    FParamFrame->setObjectName(QStringLiteral("ParamFrame"));
    Page_Param()->layout()->addWidget(FParamFrame);
    FFDMappingFrame = new TPirnFDMappingFrame(this);
    FFDMappingFrame->setObjectName(QStringLiteral("FDMappingFrame"));
    FFDMappingFrame->SetProgress(&Progress());
    AddPage(FFDMappingFrame, QStringLiteral("Monitor Mapping"));
    FAccessPage = NewEmptyPage(this, "Page_Access");
    AddPage(FAccessPage, QStringLiteral("Access"));
    WatchEdits(FParamFrame);
    connect(FFDMappingFrame, &TFDMappingFrame::MappingChanged, this, [this] { MarkDataChanged(); });
    connect(FParamFrame->Btn_ParameterDownload(), &QPushButton::clicked, this,
            &TToluWorkFrame::ParamFrameBtn_ParameterDownloadClick);
    connect(FParamFrame->Btn_ResetParams(), &QPushButton::clicked, this,
            &TToluWorkFrame::ParamFrameBtn_ResetParamsClick);
}

TDevice_Tolu& TToluWorkFrame::Tolu() const {
    return ModelOf<TDevice_Tolu>(Device());
}

void TToluWorkFrame::CreateDevice() {
    auto tolu = std::make_unique<TDevice_Tolu>();
    FFDMappingFrame->SetDevice(tolu.get());
    SetDevice(std::move(tolu));
}

void TToluWorkFrame::ShowDeviceParams() {
    TInternalEdit filling(*this);
    FParamFrame->ShowGeneralParams(Tolu());
    Edit_ProjectName()->setText(Tolu().ProjectName());
    Edit_DeviceName()->setText(Tolu().DeviceName());
}

void TToluWorkFrame::ShowPasswords() {
    TInternalEdit filling(*this);
    FParamFrame->ShowPasswords(Tolu());
}

void TToluWorkFrame::ShowAdvanceParams() {
    TInternalEdit filling(*this);
    FParamFrame->ShowAdvanceParams(Tolu());
}

void TToluWorkFrame::ShowMapping() {
    FFDMappingFrame->ShowMapping();
}

void TToluWorkFrame::ReadDeviceParams() {
    FParamFrame->ReadGeneralParams(Tolu());
    Tolu().SetProjectName(Edit_ProjectName()->text());
    Tolu().SetDeviceName(Edit_DeviceName()->text());
}

void TToluWorkFrame::ReadPasswords() {
    FParamFrame->ReadPasswords(Tolu());
}

void TToluWorkFrame::ReadAdvanceParams() {
    FParamFrame->ReadAdvanceParams(Tolu());
}

void TToluWorkFrame::ReadMapping() {
    FFDMappingFrame->ReadMapping();
}

void TToluWorkFrame::ReadEdits() {
    ReadDeviceParams();
    ReadPasswords();
    ReadAdvanceParams();
    ReadMapping();
}

void TToluWorkFrame::ResetParams() {
    FParamFrame->ResetParams();
}

void TToluWorkFrame::UploadMapping() {
    FFDMappingFrame->UploadMapping();
}

void TToluWorkFrame::ParamFrameBtn_ParameterDownloadClick() {
    RunUserAction([this] {
        ReadDeviceParams();
        ReadPasswords();
        ReadAdvanceParams();
        DownloadDoorParams(Tolu(), Progress());
        // Nothing went to the station: say where the settings are, not "Download success!".
        ShowInfo(DoorParamsDownloadedText(Tolu()));
    });
}

void TToluWorkFrame::ParamFrameBtn_ResetParamsClick() {
    RunUserAction([this] { ResetParams(); });
}

// ---- Pirn

TPirnWorkFrame::TPirnWorkFrame(QWidget* parent) : TBaseDeviceWorkFrame(parent) {
    SetDeviceType(QStringLiteral("Pirn"));
    SetSaveDialog(QStringLiteral("Pirn Project File(*.pirn)"), QStringLiteral("pirn"));
    FParamFrame = new TPirnParamFrame(Page_Param());
    FParamFrame->setObjectName(QStringLiteral("ParamFrame"));
    Page_Param()->layout()->addWidget(FParamFrame);
    FFDMappingFrame = new TPirnFDMappingFrame(this);
    FFDMappingFrame->setObjectName(QStringLiteral("FDMappingFrame"));
    FFDMappingFrame->SetProgress(&Progress());
    AddPage(FFDMappingFrame, QStringLiteral("Monitor Mapping"));
    FAccessPage = NewEmptyPage(this, "Page_Access");
    AddPage(FAccessPage, QStringLiteral("Access"));
    WatchEdits(FParamFrame);
    connect(FFDMappingFrame, &TFDMappingFrame::MappingChanged, this, [this] { MarkDataChanged(); });
    connect(FParamFrame->Btn_ParameterDownload(), &QPushButton::clicked, this,
            &TPirnWorkFrame::ParamFrameBtn_ParameterDownloadClick);
    connect(FParamFrame->Btn_ResetParams(), &QPushButton::clicked, this,
            &TPirnWorkFrame::ParamFrameBtn_ResetParamsClick);
}

TDevice_Pirn& TPirnWorkFrame::Pirn() const {
    return ModelOf<TDevice_Pirn>(Device());
}

void TPirnWorkFrame::CreateDevice() {
    auto pirn = std::make_unique<TDevice_Pirn>();
    FFDMappingFrame->SetDevice(pirn.get());
    SetDevice(std::move(pirn));
}

void TPirnWorkFrame::ShowDeviceParams() {
    TInternalEdit filling(*this);
    FParamFrame->ShowGeneralParams(Pirn());
    Edit_ProjectName()->setText(Pirn().ProjectName());
    Edit_DeviceName()->setText(Pirn().DeviceName());
}

void TPirnWorkFrame::ShowPasswords() {
    TInternalEdit filling(*this);
    FParamFrame->ShowPasswords(Pirn());
}

void TPirnWorkFrame::ShowAdvanceParams() {
    TInternalEdit filling(*this);
    FParamFrame->ShowAdvanceParams(Pirn());
}

void TPirnWorkFrame::ShowUserInterface() {
    TInternalEdit filling(*this);
    FParamFrame->ShowUserInterface(Pirn());
}

void TPirnWorkFrame::ShowMapping() {
    FFDMappingFrame->ShowMapping();
}

void TPirnWorkFrame::ReadDeviceParams() {
    FParamFrame->ReadGeneralParams(Pirn());
    Pirn().SetProjectName(Edit_ProjectName()->text());
    Pirn().SetDeviceName(Edit_DeviceName()->text());
}

void TPirnWorkFrame::ReadPasswords() {
    FParamFrame->ReadPasswords(Pirn());
}

void TPirnWorkFrame::ReadAdvanceParams() {
    FParamFrame->ReadAdvanceParams(Pirn());
}

void TPirnWorkFrame::ReadUserInterface() {
    FParamFrame->ReadUserInterface(Pirn());
}

void TPirnWorkFrame::ReadMapping() {
    FFDMappingFrame->ReadMapping();
}

void TPirnWorkFrame::ReadEdits() {
    ReadDeviceParams();
    ReadPasswords();
    ReadAdvanceParams();
    ReadMapping();
}

void TPirnWorkFrame::ResetParams() {
    FParamFrame->ResetParams();
}

void TPirnWorkFrame::UploadDeviceParams() {
    ::UploadDeviceParams(Pirn(), Progress());
    ShowDeviceInfo();
    ShowDeviceParams();
}

void TPirnWorkFrame::UploadDeviceInfo() {
    ::UploadDeviceInfo(Pirn());
    ShowDeviceInfo();
}

void TPirnWorkFrame::UploadPasswords() {
    ::UploadPasswords(Pirn());
    ShowPasswords();
}

void TPirnWorkFrame::UploadAdvanceParams() {
    ::UploadAdvanceParams(Pirn());
    ShowAdvanceParams();
}

void TPirnWorkFrame::UploadUserInterface() {
    ::UploadUserInterface(Pirn());
    ShowUserInterface();
}

void TPirnWorkFrame::UploadMapping() {
    FFDMappingFrame->UploadMapping();
}

void TPirnWorkFrame::DownloadDeviceParams() {
    ::DownloadDeviceParams(Pirn());
}

void TPirnWorkFrame::DownloadPasswords() {
    ::DownloadPasswords(Pirn());
}

void TPirnWorkFrame::DownloadAdvanceParams() {
    ::DownloadAdvanceParams(Pirn());
}

void TPirnWorkFrame::DownloadUserInterface() {
    ::DownloadUserInterface(Pirn());
}

void TPirnWorkFrame::ParamFrameBtn_ParameterDownloadClick() {
    RunUserAction([this] {
        ReadDeviceParams();
        ReadPasswords();
        ReadAdvanceParams();
        {
            TDeviceOperationGuard guard(*this);
            DownloadDoorParams(Pirn(), Progress());
        }
        ShowInfo(DoorParamsDownloadedText(Pirn()));
    });
}

void TPirnWorkFrame::ParamFrameBtn_ResetParamsClick() {
    RunUserAction([this] { ResetParams(); });
}
