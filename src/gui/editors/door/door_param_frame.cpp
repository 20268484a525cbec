#include "door_param_frame.h"

#include "devices/door_devices.h"
#include "widgets/grid_widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const auto kAll = [](const TParamField&) { return true; };
// The model type's table; it is a static of the type, so it outlives the model asked.
template <class TModel>
const TParamFields& TableOf() {
    return TModel().ParamFields();
}
} // namespace

// ---- TBaseDorParamFrame

TBaseDorParamFrame::TBaseDorParamFrame(const TParamFields& fields,
                                       std::initializer_list<const TParamPage*> pages, QWidget* parent)
    : TBaseFrame(parent) {
    FParamPageCtrl = new TParamPages(this);
    FParamPageCtrl->Build(fields, pages);

    const TParamFrameButtons buttons = LayOutParamFrame(this, FParamPageCtrl);
    FBtnParameterDownload = buttons.Download;
    FBtnResetParams = buttons.Reset;
}

TParamSpinBox* TBaseDorParamFrame::Spin(const char* name) const {
    return qobject_cast<TParamSpinBox*>(Control(QString::fromLatin1(name)));
}

QComboBox* TBaseDorParamFrame::Combo(const char* name) const {
    return qobject_cast<QComboBox*>(Control(QString::fromLatin1(name)));
}

QLineEdit* TBaseDorParamFrame::Edit(const char* name) const {
    return qobject_cast<QLineEdit*>(Control(QString::fromLatin1(name)));
}

void TBaseDorParamFrame::ShowGeneralParams(const TDevice_Dor& device) {
    FParamPageCtrl->Show(device, TParamPages::OnPage(ParamPage::General));
}

void TBaseDorParamFrame::ReadGeneralParams(TDevice_Dor& device) {
    FParamPageCtrl->Read(device, TParamPages::OnPage(ParamPage::General));
}

void TBaseDorParamFrame::ResetParams() {
    FParamPageCtrl->Restore(kAll);
}

void TBaseDorParamFrame::CheckListedValues(const TBaseDevice& device) {
    FParamPageCtrl->CheckListed(device, kAll);
}

// ---- TVexaParamFrame

TVexaParamFrame::TVexaParamFrame(QWidget* parent)
    : TBaseDorParamFrame(TableOf<TDevice_Vexa>(), {&ParamPage::General, &ParamPage::Advanced}, parent) {}

void TVexaParamFrame::ShowAdvanceParams(const TDevice_Vexa& device) {
    ParamPageCtrl()->Show(device, TParamPages::OnPage(ParamPage::Advanced));
}

void TVexaParamFrame::ReadAdvanceParams(TDevice_Vexa& device) {
    ParamPageCtrl()->Read(device, TParamPages::OnPage(ParamPage::Advanced));
}

// ---- TDoorPasswordParamFrame

TDoorPasswordParamFrame::TDoorPasswordParamFrame(const TParamFields& fields, TPasswordRules rules,
                                                 QWidget* parent)
    : TBaseDorParamFrame(fields, {&ParamPage::General, &ParamPage::Password, &ParamPage::Advanced}, parent),
      FRules(rules) {}

void TDoorPasswordParamFrame::ShowPasswords(const TDevice_Dor& device) {
    ParamPageCtrl()->Show(device, TParamPages::OnPage(ParamPage::Password));
}

TDoorPasswordTexts TDoorPasswordParamFrame::PageTexts() const {
    return {Edit_SystemPassword()->text(), Edit_ManagePassword()->text(), Edit_UnlockPassword1()->text(),
            Edit_UnLockPassword2()->text()};
}

void TDoorPasswordParamFrame::CheckPassword() const {
    ::CheckPassword(FRules, PageTexts());
}

void TDoorPasswordParamFrame::ReadPasswords(TDevice_Dor& device) {
    CheckPassword();
    ParamPageCtrl()->Read(device, TParamPages::OnPage(ParamPage::Password));
}

// ---- TToluParamFrame

TToluParamFrame::TToluParamFrame(QWidget* parent)
    : TDoorPasswordParamFrame(TableOf<TDevice_Tolu>(), TPasswordRules::Tolu, parent) {}

void TToluParamFrame::ShowAdvanceParams(const TDevice_Tolu& device) {
    ParamPageCtrl()->Show(device, TParamPages::OnPage(ParamPage::Advanced));
}

void TToluParamFrame::ReadAdvanceParams(TDevice_Tolu& device) {
    ParamPageCtrl()->Read(device, TParamPages::OnPage(ParamPage::Advanced));
}

// ---- TPirnParamFrame

TPirnParamFrame::TPirnParamFrame(QWidget* parent)
    : TDoorPasswordParamFrame(TableOf<TDevice_Pirn>(), TPasswordRules::Pirn, parent) {}

void TPirnParamFrame::ShowAdvanceParams(const TDevice_Pirn& device) {
    ParamPageCtrl()->Show(device,
                          TParamPages::OnPageExcept(ParamPage::Advanced, {QStringLiteral("DoorInput")}));
}

void TPirnParamFrame::ShowUserInterface(const TDevice_Pirn& device) {
    ParamPageCtrl()->Show(device, TParamPages::WithAttr("DoorInput"));
}

void TPirnParamFrame::ReadAdvanceParams(TDevice_Pirn& device) {
    ParamPageCtrl()->Read(device, TParamPages::OnPage(ParamPage::Advanced));
}
