#pragma once

// The parameter pages of the door-station editors, built from the models' field tables
// (devices/door_devices.h). TBaseDorParamFrame holds the page control with the "General
// Parameter" page every door station shares and the two buttons below it; each model's frame
// names its pages ("Passwrod", "Advanced") and adds its own rules: the Tolu and the Pirn share
// the password page and check it with their rule sets.
//
// The frames only move values between their controls and a model (Show..., Read...); the editor
// (door_editors.h) decides when, and talks to the bus. Every method takes the model of the
// frame's type (TDevice_Vexa for TVexaParamFrame ...). Reading a page refuses a spin box whose
// text is no whole number in its range; a combo box showing no item (the model held a value
// outside its list) leaves the model's value as it was, and CheckListedValues refuses it before
// anything is sent.

#include "devices/param_fields.h"
#include "operations/door_operations.h"
#include "widgets/param_frame.h"
#include "widgets/param_spin_box.h"

class TDevice_Dor;
class TDevice_Vexa;
class TDevice_Tolu;
class TDevice_Pirn;

class TBaseDorParamFrame : public TParamFrame {
    Q_OBJECT
public:
    // The pages in their order, with the controls of the model's table placed on them.
    TBaseDorParamFrame(const TParamFields& fields, std::initializer_list<const TParamPage*> pages,
                       QWidget* parent = nullptr)
        : TParamFrame(fields, pages, parent) {}

    // The "General Parameter" page from / into the model's general fields.
    void ShowGeneralParams(const TDevice_Dor& device);
    void ReadGeneralParams(TDevice_Dor& device);

    // ---- Controls
    QWidget* Page_General() const { return ParamPageCtrl()->Page(ParamPage::General); }
    TParamSpinBox* Edit_MonTime() const { return Spin("Edit_MonTime"); }
    TParamSpinBox* Edit_WaitTime() const { return Spin("Edit_WaitTime"); }
    TParamSpinBox* Edit_TalkTime() const { return Spin("Edit_TalkTime"); }
    TParamSpinBox* Edit_UnlockTime() const { return Spin("Edit_UnlockTime"); }
    TParamSpinBox* Edit_MonCount() const { return Spin("Edit_MonCount"); }
    QComboBox* CB_MonSpeak() const { return Combo("CB_MonSpeak"); }
    QComboBox* CB_MonUnlock() const { return Combo("CB_MonUnlock"); }
    QComboBox* CB_UnlockRelay() const { return Combo("CB_UnlockRelay"); }
    QComboBox* CB_RingNum() const { return Combo("CB_RingNum"); }
};

// The Vexa's pages: "General Parameter", "Advanced".
class TVexaParamFrame : public TBaseDorParamFrame {
    Q_OBJECT
public:
    explicit TVexaParamFrame(QWidget* parent = nullptr);

    void ShowAdvanceParams(const TDevice_Vexa& device);
    void ReadAdvanceParams(TDevice_Vexa& device);

    QComboBox* CB_AddressExtend() const { return Combo("CB_AddressExtend"); }
    QComboBox* CB_CallMode() const { return Combo("CB_CallMode"); }
    QComboBox* CB_CameraPower() const { return Combo("CB_CameraPower"); }
    QComboBox* CB_InterCom() const { return Combo("CB_InterCom"); }
};

// The Tolu's and the Pirn's "Passwrod" page and its check, shared: "General Parameter",
// "Passwrod", "Advanced".
class TDoorPasswordParamFrame : public TBaseDorParamFrame {
    Q_OBJECT
public:
    // Everything on the "Passwrod" page: the four edits (the Tolu adds its two combo boxes).
    void ShowPasswords(const TDevice_Dor& device);
    // CheckPassword, then the page (the edits as typed) into the model.
    void ReadPasswords(TDevice_Dor& device);
    // The model's rule set on the page's edits; a broken rule ends the action after its box.
    void CheckPassword() const;
    TDoorPasswordTexts PageTexts() const;

    QLineEdit* Edit_SystemPassword() const { return Edit("Edit_SystemPassword"); }
    QLineEdit* Edit_ManagePassword() const { return Edit("Edit_ManagePassword"); }
    QLineEdit* Edit_UnlockPassword1() const { return Edit("Edit_UnlockPassword1"); }
    QLineEdit* Edit_UnLockPassword2() const { return Edit("Edit_UnLockPassword2"); }

protected:
    TDoorPasswordParamFrame(const TParamFields& fields, TPasswordRules rules, QWidget* parent);

private:
    TPasswordRules FRules;
};

// The Tolu: the system password is shown only; the ring pattern keeps the list position.
class TToluParamFrame : public TDoorPasswordParamFrame {
    Q_OBJECT
public:
    explicit TToluParamFrame(QWidget* parent = nullptr);

    void ShowAdvanceParams(const TDevice_Tolu& device);
    void ReadAdvanceParams(TDevice_Tolu& device);

    QComboBox* CB_PassErrorAlarm() const { return Combo("CB_PassErrorAlarm"); }
    QComboBox* CB_PassMode() const { return Combo("CB_PassMode"); }
    QComboBox* CB_ChannelExtend() const { return Combo("CB_ChannelExtend"); }
    QComboBox* CB_AddressExtend() const { return Combo("CB_AddressExtend"); }
    QComboBox* CB_CallMode() const { return Combo("CB_CallMode"); }
    QComboBox* CB_CameraPower() const { return Combo("CB_CameraPower"); }
    QComboBox* CB_VideoRecord() const { return Combo("CB_VideoRecord"); }
    QComboBox* CB_AudioRecord() const { return Combo("CB_AudioRecord"); }
    QComboBox* CB_SDorAddr() const { return Combo("CB_SDorAddr"); }
    QComboBox* CB_InterCom() const { return Combo("CB_InterCom"); }
};

// The Pirn: the room-number input on the "Advanced" page travels in a command of its own, so it
// is shown in a step of its own (ShowUserInterface); ReadAdvanceParams reads the whole page.
class TPirnParamFrame : public TDoorPasswordParamFrame {
    Q_OBJECT
public:
    explicit TPirnParamFrame(QWidget* parent = nullptr);

    // The "Advanced" page without the room-number input.
    void ShowAdvanceParams(const TDevice_Pirn& device);
    void ShowUserInterface(const TDevice_Pirn& device);
    void ReadAdvanceParams(TDevice_Pirn& device);

    QComboBox* CB_AddressExtend() const { return Combo("CB_AddressExtend"); }
    QComboBox* CB_CallMode() const { return Combo("CB_CallMode"); }
    QComboBox* CB_CameraPower() const { return Combo("CB_CameraPower"); }
    QComboBox* CB_SDorAddr() const { return Combo("CB_SDorAddr"); }
    QComboBox* CB_InterCom() const { return Combo("CB_InterCom"); }
    QComboBox* CB_DoorInput() const { return Combo("CB_DoorInput"); }
};
