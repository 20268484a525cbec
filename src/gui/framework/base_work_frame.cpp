/*
 * Implements the common device editor frame. It owns the device model, asks the host for link
 * state, bus and tracing, and runs the project lifecycle (new, open, save, report) and the bus
 * operations (upload, single-area download, compare). Template steps move data between model and
 * controls: ShowDevice and ShowPart call the Show* overrides, and ReadProject calls ReadTags, then
 * ReadEdits. NoteUserChange sets the changed flag from watched controls unless FInternalEdit or
 * FShowing is active. New, open and save clear the flag, and QuerySave checks it. Initialize must
 * come first, because it creates the model through CreateDevice.
 */
#include "base_work_frame.h"

#include "app_pictures.h"
#include "compare_dialog.h"
#include "devices/base_device.h"
#include "devices/device_types.h"
#include "devices/door_devices.h"
#include "i18n/messages.h"
#include "operations/base_operations.h"
#include "operations/device_compare.h"
#include "report_document.h"
#include "user_action.h"
#include "user_dialogs.h"
#include "util/app_config.h"
#include "util/errors.h"
#include "util/xml_file.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <pugixml.hpp>

QString TextOrUnknown(const QString& text) {
    // Blank or whitespace-only text shows as Unknown; any other text is returned untrimmed.
    return text.trimmed().isEmpty() ? GetMsg(Msg::Unknown) : text;
}

QString VoltageText(double volts) {
    // Zero or negative volts show as Unknown. Otherwise the value is printed with two decimals in
    // a width of five: 12.3 gives "12.30", 3.3 gives " 3.30".
    return volts > 0 ? QString::asprintf("%5.2f", volts) : GetMsg(Msg::Unknown);
}

// ---- Guards

TBaseDeviceWorkFrame::TDeviceOperationGuard::TDeviceOperationGuard(TBaseDeviceWorkFrame& frame)
    : FFrame(frame) {
    // The wait cursor set here is restored in the destructor, so a thrown operation cannot leave
    // it in place.
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

TBaseDeviceWorkFrame::TDeviceOperationGuard::~TDeviceOperationGuard() {
    // This also runs when the guarded operation throws, so the progress bar and the Cancel button
    // never stay on screen after an abort.
    FFrame.FProgressBar->hide();
    FFrame.FBtnCancel->hide();
    FFrame.FTipLabel->clear();
    QApplication::restoreOverrideCursor();
}

// ---- Construction

TBaseDeviceWorkFrame::TBaseDeviceWorkFrame(QWidget* parent) : TBaseFrame(parent) {
    BuildControls();
}

TBaseDeviceWorkFrame::~TBaseDeviceWorkFrame() = default;

void TBaseDeviceWorkFrame::Initialize(const QString& deviceType, IWorkFrameHost* host) {
    FDeviceType = deviceType;
    FHost = host;
    FSaveFilter = ProjectFileFilter(deviceType);
    // mid(1) drops the first character of the type's extension.
    FSaveSuffix = ProjectFileExtension(deviceType).mid(1);
    FInternalEdit = false;
    FDataChanged = false;
    // CreateDevice runs last, once the type and the host are set.
    CreateDevice();
}

// ---- For descendants

void TBaseDeviceWorkFrame::SetDevice(std::unique_ptr<TBaseDevice> device) {
    FDevice = std::move(device);
}

bool TBaseDeviceWorkFrame::DeviceLinked() const {
    // Without a host the device counts as not linked.
    return FHost && FHost->DeviceLinked();
}

void TBaseDeviceWorkFrame::SetTracing(bool on, IWorkFrameHost::TTraceSink onReport) {
    // Without a host the request is dropped, together with its report sink.
    if (FHost)
        FHost->SetTracing(on, std::move(onReport));
}

TBus* TBaseDeviceWorkFrame::HostBus() const {
    return FHost ? FHost->Bus() : nullptr;
}

TBus& TBaseDeviceWorkFrame::Bus() const {
    // HostBus is null without a host; BusOrAbort decides what happens in that case.
    return BusOrAbort([this] { return HostBus(); });
}

bool TBaseDeviceWorkFrame::BusBusy() const {
    const TBus* bus = HostBus();
    // No host or no bus counts as not busy.
    return bus && bus->CommandInProgress();
}

int TBaseDeviceWorkFrame::AddPage(QWidget* page, const QString& caption) {
    return FWorkPage->addTab(page, caption);
}

void TBaseDeviceWorkFrame::NoteUserChange() {
    // FShowing is a counter, so nested ShowDevice and ShowPart calls keep changes suppressed until
    // the outermost call returns.
    if (FInternalEdit || FShowing > 0)
        return;
    FDataChanged = true;
}

void TBaseDeviceWorkFrame::MarkDataChanged() {
    // Unlike NoteUserChange, this sets the flag even while controls are being filled.
    FDataChanged = true;
}

void TBaseDeviceWorkFrame::WatchEdits(QWidget* root) {
    const auto note = [this] { NoteUserChange(); };
    // Only the signals a user's edit sends: a program filling the controls is either in ShowDevice
    // or holds FInternalEdit.
    for (QLineEdit* edit : root->findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textEdited, this, note);
    // valueChanged, currentIndexChanged and textChanged also fire on changes made by code. This is
    // why NoteUserChange checks FInternalEdit and FShowing. textEdited fires only for typing.
    for (QSpinBox* spin : root->findChildren<QSpinBox*>())
        connect(spin, &QSpinBox::valueChanged, this, note);
    for (QDoubleSpinBox* spin : root->findChildren<QDoubleSpinBox*>())
        connect(spin, &QDoubleSpinBox::valueChanged, this, note);
    for (QComboBox* combo : root->findChildren<QComboBox*>())
        connect(combo, &QComboBox::currentIndexChanged, this, note);
    // Only checkable buttons are connected, because toggled reports a state change only for them.
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
        if (button->isCheckable())
            connect(button, &QAbstractButton::toggled, this, note);
    for (QPlainTextEdit* edit : root->findChildren<QPlainTextEdit*>())
        connect(edit, &QPlainTextEdit::textChanged, this, note);
    for (QTextEdit* edit : root->findChildren<QTextEdit*>())
        connect(edit, &QTextEdit::textChanged, this, note);
}

void TBaseDeviceWorkFrame::WatchModel(QAbstractItemModel* model) {
    const auto note = [this] { NoteUserChange(); };
    connect(model, &QAbstractItemModel::dataChanged, this, note);
    connect(model, &QAbstractItemModel::rowsInserted, this, note);
    connect(model, &QAbstractItemModel::rowsRemoved, this, note);
    connect(model, &QAbstractItemModel::rowsMoved, this, note);
}

// ---- Project lifecycle

void TBaseDeviceWorkFrame::ShowProjectTitle(const QString& fileName) {
    emit ProjectTitleChanged(fileName);
}

void TBaseDeviceWorkFrame::ShowTags() {
    FEditProjectName->setText(FDevice->ProjectName());
    FEditDeviceName->setText(FDevice->DeviceName());
}

void TBaseDeviceWorkFrame::ReadTags() {
    FDevice->SetProjectName(FEditProjectName->text());
    FDevice->SetDeviceName(FEditDeviceName->text());
}

void TBaseDeviceWorkFrame::ReadProject() {
    // Tags are stored first. If ReadEdits then ends the action on a check, the tags are already in
    // the model.
    ReadTags();
    ReadEdits();
}

void TBaseDeviceWorkFrame::New() {
    FDevice->Init();
    ShowDevice();
    ShowProjectTitle(GetMsg(Msg::UnNamed));
    // The flag is cleared after ShowDevice, so changes reported through MarkDataChanged while
    // filling still leave a fresh project unchanged.
    FDataChanged = false;
}

void TBaseDeviceWorkFrame::OpenFile(const QString& fileName) {
    FDevice->LoadFromFile(fileName);
    ShowDevice();
    ShowProjectTitle(fileName);
    FDataChanged = false;
}

void TBaseDeviceWorkFrame::Save() {
    // A project that has never been saved goes through SaveAs, which asks for a file name.
    if (FDevice->DeviceFile().isEmpty()) {
        SaveAs();
        return;
    }
    ReadProject();
    FDevice->SaveToFile(FDevice->DeviceFile());
    FDataChanged = false;
}

void TBaseDeviceWorkFrame::SaveAs() {
    const QString fileName =
        UserDialogs().GetSaveFileNameFrom(this, QStringLiteral("Save"), FSaveFilter, FSaveSuffix,
                                          FDevice->DeviceFile(), {LoadLastFolder(), {}});
    // A cancelled dialog ends the action: nothing is written, and the changed flag stays as it
    // was.
    if (fileName.isEmpty())
        throw EAbort();
    // The controls are read into the model before writing, so the file holds what is on screen. A
    // check that fails here writes nothing.
    ReadProject();
    FDevice->SaveToFile(fileName);
    // The folder is a comfort for the next dialog; a settings file that cannot be written is no
    // reason to bother the user after a successful save.
    SaveLastFolder(QFileInfo(fileName).absolutePath(), nullptr);
    ShowProjectTitle(fileName);
    FDataChanged = false;
}

void TBaseDeviceWorkFrame::ExportReport() {
    const QString fileName = UserDialogs().GetSaveFileNameFrom(
        this, GetMsg(Msg::ReportTitle), QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"),
        ReportFileName(*FDevice), {LoadLastFolder(), {}});
    if (fileName.isEmpty())
        throw EAbort();
    ReadProject();
    // The report is built from the model after the controls have been read into it.
    if (!WriteReportPdf(*FDevice, fileName))
        ShowErrorAndAbort(GetMsg(Msg::ReportWriteFail).arg(fileName));
}

void TBaseDeviceWorkFrame::QuerySave() {
    // The question is asked only when something changed, and its default answer is Yes. If No is
    // chosen, the method returns with the changes unsaved.
    if (FDataChanged && AskYesNo(GetMsg(Msg::DataChangedSave), TAnswer::Yes))
        Save();
}

QList<QLabel*> TBaseDeviceWorkFrame::ValueLabels() const {
    // The ten fixed information labels plus any a descendant adds to FExtraValueLabels. All of
    // them are reset to Unknown on unlink.
    return QList<QLabel*>{
               FLabelModel,       FLabelHDVer,          FLabelSoftVer,       FLabelSerial,
               FLabelWorkVoltage, FLabelStandbyVoltage, FLabelAccessControl, FLabelAccessCardNumber,
               FLabelRegionNo,    FLabelLocationNo} +
           FExtraValueLabels;
}

void TBaseDeviceWorkFrame::OnDeviceUnLink() {
    for (QLabel* label : ValueLabels())
        label->setText(GetMsg(Msg::Unknown));
    FConnectNote->show();
}

void TBaseDeviceWorkFrame::OnDeviceLink() {
    FConnectNote->hide();
}

void TBaseDeviceWorkFrame::ShowLinkedModel(const QString& model) {
    FLabelModel->setText(TextOrUnknown(model));
}

bool TBaseDeviceWorkFrame::CheckNewDevice(TNewDeviceOffer offer) {
    // The identity on screen is captured before the upload below overwrites the model.
    const QString shownModel = FDevice->Model();
    const QString shownSerial = FDevice->Serial();
    UploadDeviceInfo();
    if (HasAccessModule(*FDevice)) {
        ::UploadAccessInfo(*FDevice, Bus());
        ShowAccessInfo();
    }
    // Only an identity read just now, with a serial number, tells one station from another.
    const bool sameStation = Sequence().UploadDeviceInfo && !shownSerial.isEmpty() &&
                             FDevice->Serial() == shownSerial && FDevice->Model() == shownModel;
    if (sameStation)
        return true;
    // The offer defaults to No. The method returns false even after a full read, because the
    // station was still a different one.
    if (offer == TNewDeviceOffer::OfferReading && AskYesNo(GetMsg(Msg::FindNewDevice), TAnswer::No))
        RunUpload();
    return false;
}

const TDeviceSequence& TBaseDeviceWorkFrame::Sequence() const {
    // A device type without a sequence gets this empty static one, so its step checks come out
    // false instead of dereferencing null.
    static const TDeviceSequence kNone;
    const TDeviceSequence* sequence = DeviceSequence(FDeviceType);
    return sequence ? *sequence : kNone;
}

void TBaseDeviceWorkFrame::UploadDeviceInfo() {
    // Without an identity step nothing is read, and the information labels keep their text.
    if (!Sequence().UploadDeviceInfo)
        return;
    Sequence().UploadDeviceInfo(*FDevice, Bus());
    ShowDeviceInfo();
}

const TDownloadArea& TBaseDeviceWorkFrame::AreaOrAbort(TDownloadAreaId id) const {
    const TDownloadArea* area = Sequence().Area(id);
    // A sequence that lacks the area is reported with both the area's name and the device type.
    if (!area)
        ShowErrorAndAbort(GetMsg(Msg::AreaNotOfType).arg(AreaName(id), FDeviceType));
    return *area;
}

void TBaseDeviceWorkFrame::RequireLinkFor(TDownloadAreaId id) {
    // Only areas that send data need a linked device.
    if (AreaOrAbort(id).Sends && !DeviceLinked())
        ShowErrorAndAbort(GetMsg(Msg::DeviceNotConnected));
}

void TBaseDeviceWorkFrame::CompareWithDevice() {
    if (!DeviceLinked())
        ShowErrorAndAbort(GetMsg(Msg::DeviceNotConnected));
    // The comparison uses the model as the controls show it.
    ReadProject();
    TComparison comparison;
    {
        // The guard covers only the read, so the dialog appears with a normal cursor and no
        // progress bar.
        TDeviceOperationGuard guard(*this);
        comparison = ::CompareWithDevice(*FDevice, Bus(), Progress());
    }
    TCompareDialog dialog(comparison, GetMsg(Msg::CompareWithDevice), this);
    // A declined dialog or an identical comparison sends nothing.
    if (UserDialogs().ExecDialog(dialog) != QDialog::Accepted || comparison.Same())
        return;
    const QList<const TDownloadArea*> areas = Sequence().Select(comparison.AreaIds());
    // All selected areas are checked before any of them is sent.
    CheckDownloadAreas(areas, *FDevice);
    QString done;
    {
        TDeviceOperationGuard guard(*this);
        // When several areas have a done text, the last non-empty one wins. It is shown once,
        // after the guard has closed.
        SendDownloadAreas(areas, *FDevice, Bus(), Progress(), [this, &done](const TDownloadArea& area) {
            if (const QString text = area.DoneText(*FDevice); !text.isEmpty())
                done = text;
        });
    }
    if (!done.isEmpty())
        ShowInfo(done);
}

void TBaseDeviceWorkFrame::DownloadArea(TDownloadAreaId id) {
    const TDownloadArea& area = AreaOrAbort(id);
    // The lookup, the link requirement and the checks all run before the guard, so their errors
    // appear without the wait cursor or the progress bar.
    RequireLinkFor(id);
    CheckDownloadAreas({&area}, *FDevice);
    {
        TDeviceOperationGuard guard(*this);
        RunDownloadArea(area, *FDevice, Bus(), Progress());
    }
    const QString done = area.DoneText(*FDevice);
    if (!done.isEmpty())
        ShowInfo(done);
}

// ---- Progress

void TBaseDeviceWorkFrame::SetMax(int max) {
    FProgressBar->setMaximum(max);
}

void TBaseDeviceWorkFrame::SetTip(const QString& tip) {
    FTipLabel->setText(tip);
    FTipLabel->show();
    FTipLabel->repaint();
}

void TBaseDeviceWorkFrame::UpdateProgress(int value) {
    // A value past the maximum leaves the bar full.
    FProgressBar->setValue(value < 0 ? FProgressBar->value() + 1 : value);
    FProgressBar->show();
    // Cancel stays enabled until a cancel has been requested.
    FBtnCancel->setEnabled(!CancelRequested());
    FBtnCancel->show();
    // Repainting at once lets the bar update while the operation blocks the window's thread.
    FProgressBar->repaint();
    ProcessPaintEventsOnly();
}

// ---- Buttons

QByteArray TBaseDeviceWorkFrame::ProjectContent() const {
    pugi::xml_document doc;
    // Returns an empty array when the saved bytes cannot be loaded as XML.
    if (!LoadXmlBuffer(FDevice->SaveToBytes(), doc, nullptr))
        return QByteArray();
    // The header names the computer and the time of writing, which say nothing about the project.
    doc.child("Root").remove_child("FileInfo");
    return XmlToBytes(doc);
}

void TBaseDeviceWorkFrame::RunUpload() {
    if (!DeviceLinked())
        ShowErrorAndAbort(GetMsg(Msg::DeviceNotConnected));
    // The name list goes into the project first: the Upload shows the buttons it read anew from
    // the model, and what the station does not hold (the names) comes back from there. The
    // parameter pages are read from the station whole.
    ReadButtons();
    // The snapshot is taken after ReadButtons. The comparison runs on every exit, including an
    // abort part-way through the upload, so partial changes still mark the project changed.
    const auto noteChanges = qScopeGuard([this, before = ProjectContent()] {
        if (ProjectContent() != before)
            FDataChanged = true;
    });
    // The guard is declared after noteChanges, so it is destroyed first: the progress controls are
    // hidden before the content comparison runs.
    TDeviceOperationGuard guard(*this);
    FTipLabel->hide();
    RunUploadSequence(Sequence(), *FDevice, Bus(), Progress(), [this](TModelPart part) { ShowPart(part); });
    // These are hidden here because the guard would only hide them after the success box is
    // closed.
    FProgressBar->hide();
    FBtnCancel->hide();
    // The last step's tip would stand under the box as if it were still going on.
    FTipLabel->clear();
    ShowInfo(GetMsg(Msg::UploadSuccess));
}

void TBaseDeviceWorkFrame::Btn_CancelClick() {
    // Disabling the button makes repeated clicks count as one request, and UpdateProgress keeps it
    // disabled for the rest of the operation.
    RequestCancel();
    FBtnCancel->setEnabled(false);
}

void TBaseDeviceWorkFrame::Btn_UploadClick() {
    RunUserAction([this] { RunUpload(); });
}

void TBaseDeviceWorkFrame::Btn_DownloadTagsClick() {
    RunUserAction([this] {
        ReadTags();
        DownloadArea(TDownloadAreaId::Tags);
    });
}

void TBaseDeviceWorkFrame::Btn_ClearTagsClick() {
    RunUserAction([this] {
        // This is decided before clearing, so clearing tags that are already empty marks nothing.
        // clear() does not emit textEdited, which is why the change is noted explicitly.
        const bool hadTags = !FEditProjectName->text().isEmpty() || !FEditDeviceName->text().isEmpty() ||
                             !FDevice->ProjectName().isEmpty() || !FDevice->DeviceName().isEmpty();
        FEditProjectName->clear();
        FEditDeviceName->clear();
        FDevice->SetProjectName(QString());
        FDevice->SetDeviceName(QString());
        if (hadTags)
            NoteUserChange();
    });
}

void TBaseDeviceWorkFrame::Btn_WriteRegionCodeClick() {
    RunUserAction([this] {
        // The guard covers both the write and the identity re-read, which refreshes the labels
        // with the new codes.
        TDeviceOperationGuard guard(*this);
        WriteRegionCodeTest(Bus());
        UploadDeviceInfo();
    });
}

// ---- Template steps with a body

void TBaseDeviceWorkFrame::ShowDevice() {
    // The rollback restores the old FShowing value on exit, even when a step throws.
    const QScopedValueRollback<int> showing(FShowing, FShowing + 1);
    ShowDeviceInfo();
    ShowTags();
    ShowDeviceParams();
    ShowPasswords();
    ShowAdvanceParams();
    ShowUserInterface();
    ShowButtons();
    ShowMapping();
    ShowLists();
}

void TBaseDeviceWorkFrame::ShowPart(TModelPart part) {
    const QScopedValueRollback<int> showing(FShowing, FShowing + 1);
    switch (part) {
    case TModelPart::DeviceParams:
        ShowDeviceInfo();
        ShowTags();
        ShowDeviceParams();
        break;
    case TModelPart::AccessInfo:
        ShowAccessInfo();
        break;
    case TModelPart::Passwords:
        ShowPasswords();
        break;
    case TModelPart::AdvanceParams:
        ShowAdvanceParams();
        break;
    case TModelPart::ProjectName:
        // The single-tag parts set just their own edit, leaving the other tag as it is.
        FEditProjectName->setText(FDevice->ProjectName());
        break;
    case TModelPart::DeviceName:
        FEditDeviceName->setText(FDevice->DeviceName());
        break;
    case TModelPart::UserInterface:
        ShowUserInterface();
        break;
    case TModelPart::Buttons:
        ShowButtons();
        break;
    case TModelPart::Mapping:
        ShowMapping();
        break;
    case TModelPart::Lists:
        ShowLists();
        break;
    }
}

void TBaseDeviceWorkFrame::ShowDeviceCardCount(int count) {
    // Models without access cards return null, and the count is ignored for them.
    if (TDevice_Dor* door = AccessCardModel(*FDevice)) {
        door->SetHaveAccess(true); // only a station with an access module holds cards
        door->SetCardCount(count);
        ShowAccessInfo();
    }
}

void TBaseDeviceWorkFrame::ShowAccessInfo() {
    const TDevice_Dor* door = AccessCardModel(*FDevice);
    if (!door)
        return;
    if (door->HaveAccess()) {
        FLabelAccessControl->setText(GetMsg(Msg::Support));
        FLabelAccessCardNumber->setText(QString::number(door->CardCount()));
    } else {
        FLabelAccessControl->setText(GetMsg(Msg::NotSupport));
        FLabelAccessCardNumber->setText(QStringLiteral("0"));
    }
}

void TBaseDeviceWorkFrame::ShowDeviceInfo() {
    FLabelModel->setText(TextOrUnknown(FDevice->Model()));
    FLabelHDVer->setText(TextOrUnknown(FDevice->HDVersion()));
    FLabelSoftVer->setText(TextOrUnknown(FDevice->SoftVersion()));
    FLabelSerial->setText(TextOrUnknown(FDevice->Serial()));
    FLabelWorkVoltage->setText(VoltageText(FDevice->WorkVoltage()));
    FLabelStandbyVoltage->setText(VoltageText(FDevice->StandbyVoltage()));
    // Before an identity has been read, the codes show their value or Unknown. Once a model is
    // read and the host has not reported region codes, both labels show NotSupport instead.
    const bool identityRead = !FDevice->Model().trimmed().isEmpty();
    const auto code = [this, identityRead](const QString& value) {
        return !FRegionCodesReported && identityRead ? GetMsg(Msg::NotSupport) : TextOrUnknown(value);
    };
    FLabelRegionNo->setText(code(FDevice->RegionNo()));
    FLabelLocationNo->setText(code(FDevice->LocationNo()));
}
