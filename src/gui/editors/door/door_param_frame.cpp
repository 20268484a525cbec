/*
 * Fills in the door-station parameter frames. Each constructor passes its model type's field table
 * and the ordered list of pages to the base. The Show and Read methods move one page between
 * controls and a model through ShowPage and ReadPage. The password frames add a rule set that is
 * checked before the password page is read into the model. The Pirn splits its advanced page in
 * two for showing, by the DoorInput attribute.
 */
#include "door_param_frame.h"

#include "devices/door_devices.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
// The model type's table; it is a static of the type, so it outlives the model asked.
template <class TModel>
const TParamFields& TableOf() {
    return TModel().ParamFields();
}
} // namespace

// ---- TBaseDorParamFrame

void TBaseDorParamFrame::ShowGeneralParams(const TDevice_Dor& device) {
    ShowPage(device, ParamPage::General);
}

void TBaseDorParamFrame::ReadGeneralParams(TDevice_Dor& device) {
    ReadPage(device, ParamPage::General);
}

// ---- TVexaParamFrame

TVexaParamFrame::TVexaParamFrame(QWidget* parent)
    : TBaseDorParamFrame(TableOf<TDevice_Vexa>(), {&ParamPage::General, &ParamPage::Advanced}, parent) {}

void TVexaParamFrame::ShowAdvanceParams(const TDevice_Vexa& device) {
    ShowPage(device, ParamPage::Advanced);
}

void TVexaParamFrame::ReadAdvanceParams(TDevice_Vexa& device) {
    ReadPage(device, ParamPage::Advanced);
}

// ---- TDoorPasswordParamFrame

TDoorPasswordParamFrame::TDoorPasswordParamFrame(const TParamFields& fields, TPasswordRules rules,
                                                 QWidget* parent)
    : TBaseDorParamFrame(fields, {&ParamPage::General, &ParamPage::Password, &ParamPage::Advanced}, parent),
      FRules(rules) {}

void TDoorPasswordParamFrame::ShowPasswords(const TDevice_Dor& device) {
    ShowPage(device, ParamPage::Password);
}

TDoorPasswordTexts TDoorPasswordParamFrame::PageTexts() const {
    // Filled by position in the order system, manage, unlock 1, unlock 2, so this order must match
    // TDoorPasswordTexts.
    return {Edit_SystemPassword()->text(), Edit_ManagePassword()->text(), Edit_UnlockPassword1()->text(),
            Edit_UnLockPassword2()->text()};
}

// The leading :: calls the free CheckPassword with the frame's rules. Without it, the name would
// find this member, which takes no arguments.
void TDoorPasswordParamFrame::CheckPassword() const {
    ::CheckPassword(FRules, PageTexts());
}

void TDoorPasswordParamFrame::ReadPasswords(TDevice_Dor& device) {
    // The check runs before ReadPage, so the rules see the typed texts before they are written
    // into the model.
    CheckPassword();
    ReadPage(device, ParamPage::Password);
}

// ---- TToluParamFrame

TToluParamFrame::TToluParamFrame(QWidget* parent)
    : TDoorPasswordParamFrame(TableOf<TDevice_Tolu>(), TPasswordRules::Tolu, parent) {}

void TToluParamFrame::ShowAdvanceParams(const TDevice_Tolu& device) {
    ShowPage(device, ParamPage::Advanced);
}

void TToluParamFrame::ReadAdvanceParams(TDevice_Tolu& device) {
    ReadPage(device, ParamPage::Advanced);
}

// ---- TPirnParamFrame

TPirnParamFrame::TPirnParamFrame(QWidget* parent)
    : TDoorPasswordParamFrame(TableOf<TDevice_Pirn>(), TPasswordRules::Pirn, parent) {}

void TPirnParamFrame::ShowAdvanceParams(const TDevice_Pirn& device) {
    // Shows every field of the Advanced page except those carrying DoorInput. ShowUserInterface
    // shows the fields with that attribute.
    ParamPageCtrl()->Show(device,
                          TParamPages::OnPageExcept(ParamPage::Advanced, {QStringLiteral("DoorInput")}));
}

void TPirnParamFrame::ShowUserInterface(const TDevice_Pirn& device) {
    ParamPageCtrl()->Show(device, TParamPages::WithAttr("DoorInput"));
}

void TPirnParamFrame::ReadAdvanceParams(TDevice_Pirn& device) {
    ReadPage(device, ParamPage::Advanced);
}
