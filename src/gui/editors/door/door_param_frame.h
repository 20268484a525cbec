#pragma once

// The parameter pages of the door-station editors. TBaseDorParamFrame holds the page control with
// the "General Parameter" page every door station shares and the two buttons below it; each
// model's frame adds its pages ("Passwrod", "Advanced").
//
// The frames only move values between their controls and a model (Show..., Read...); the editor
// (door_editors.h) decides when, and talks to the bus. Every combo box is a fixed list whose
// position is the model value, except the ring pattern (RingNumBase). A combo box showing no item
// (the model held a value outside its list) leaves the model's value as it was when read back.

#include "app/base_work_frame.h"
#include "operations/door_operations.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TDevice_Dor;
class TDevice_Vexa;
class TDevice_Tolu;
class TDevice_Pirn;

class TBaseDorParamFrame : public TBaseFrame {
    Q_OBJECT
public:
    explicit TBaseDorParamFrame(QWidget* parent = nullptr);

    // The "General Parameter" page from / into the model's general fields.
    void ShowGeneralParams(const TDevice_Dor& device);
    void ReadGeneralParams(TDevice_Dor& device);
    // Puts the page controls to the factory values; the model is left alone.
    virtual void ResetParams();

    // The model value of the ring pattern's first item "Ring Once": 1 on the Vexa and Pirn (the
    // station's own numbering 1..4), 0 on the Tolu, which keeps the list position.
    virtual int RingNumBase() const { return 1; }

    // ---- Controls
    QTabWidget* ParamPageCtrl() const { return FParamPageCtrl; }
    QWidget* Page_General() const { return FPageGeneral; }
    QSpinBox* Edit_MonTime() const { return FEditMonTime; }
    QSpinBox* Edit_WaitTime() const { return FEditWaitTime; }
    QSpinBox* Edit_TalkTime() const { return FEditTalkTime; }
    QSpinBox* Edit_UnlockTime() const { return FEditUnlockTime; }
    QComboBox* CB_MonSpeak() const { return FCBMonSpeak; }
    QComboBox* CB_MonUnlock() const { return FCBMonUnlock; }
    QComboBox* CB_UnlockRelay() const { return FCBUnlockRelay; }
    QSpinBox* Edit_MonCount() const { return FEditMonCount; }
    QComboBox* CB_RingNum() const { return FCBRingNum; }
    QPushButton* Btn_ParameterDownload() const { return FBtnParameterDownload; }
    QPushButton* Btn_ResetParams() const { return FBtnResetParams; }

protected:
    // A further page after the existing ones, with a two-column form; returns the form.
    QFormLayout* AddParamPage(const QString& caption, const char* objectName);
    // A fixed-list combo box / a whole-number spin box / a password edit, named for lookup.
    QComboBox* NewCombo(const char* name, const QStringList& items);
    QSpinBox* NewSpin(const char* name, int min, int max);
    QLineEdit* NewPasswordEdit(const char* name, int maxLength);

    // The model value into a combo box (no item when it is outside the list), and back: the
    // position, or current when no item is shown.
    static void ShowCombo(QComboBox* combo, int value);
    static int ComboValue(const QComboBox* combo, int current);
    // Gives the entry fields of each page the width of the page's widest, so they line up; run at
    // the end of each constructor.
    void EqualizeFieldWidths();
    // Commits the text being typed into the spin boxes of a page.
    static void CommitSpins(QWidget* page);

private:
    QTabWidget* FParamPageCtrl = nullptr;
    QWidget* FPageGeneral = nullptr;
    QSpinBox* FEditMonTime = nullptr;
    QSpinBox* FEditWaitTime = nullptr;
    QSpinBox* FEditTalkTime = nullptr;
    QSpinBox* FEditUnlockTime = nullptr;
    QComboBox* FCBMonSpeak = nullptr;
    QComboBox* FCBMonUnlock = nullptr;
    QComboBox* FCBUnlockRelay = nullptr;
    QSpinBox* FEditMonCount = nullptr;
    QComboBox* FCBRingNum = nullptr;
    QPushButton* FBtnParameterDownload = nullptr;
    QPushButton* FBtnResetParams = nullptr;
};

// The Vexa's pages: "General Parameter", "Advanced".
class TVexaParamFrame : public TBaseDorParamFrame {
    Q_OBJECT
public:
    explicit TVexaParamFrame(QWidget* parent = nullptr);

    void ShowAdvanceParams(const TDevice_Vexa& device);
    void ReadAdvanceParams(TDevice_Vexa& device);
    void ResetParams() override;

    QComboBox* CB_AddressExtend() const { return FCBAddressExtend; }
    QComboBox* CB_CallMode() const { return FCBCallMode; }
    QComboBox* CB_CameraPower() const { return FCBCameraPower; }
    QComboBox* CB_InterCom() const { return FCBInterCom; }

private:
    QComboBox* FCBAddressExtend = nullptr;
    QComboBox* FCBCallMode = nullptr;
    QComboBox* FCBCameraPower = nullptr;
    QComboBox* FCBInterCom = nullptr;
};

// The Tolu's pages: "General Parameter", "Passwrod", "Advanced".
class TToluParamFrame : public TBaseDorParamFrame {
    Q_OBJECT
public:
    explicit TToluParamFrame(QWidget* parent = nullptr);

    int RingNumBase() const override { return 0; }

    // The four edits and the two password combo boxes.
    void ShowPasswords(const TDevice_Tolu& device);
    // CheckPassword, then the four edits (as typed) and the two combo positions into the model.
    void ReadPasswords(TDevice_Tolu& device);
    // The Tolu's password rules on the page's edits; a broken rule ends the action after its box.
    void CheckPassword() const;
    TDoorPasswordTexts PageTexts() const;
    void ShowAdvanceParams(const TDevice_Tolu& device);
    void ReadAdvanceParams(TDevice_Tolu& device);
    void ResetParams() override;

    QLineEdit* Edit_SystemPassword() const { return FEditSystemPassword; }
    QLineEdit* Edit_ManagePassword() const { return FEditManagePassword; }
    QLineEdit* Edit_UnlockPassword1() const { return FEditUnlockPassword1; }
    QLineEdit* Edit_UnLockPassword2() const { return FEditUnLockPassword2; }
    QComboBox* CB_PassErrorAlarm() const { return FCBPassErrorAlarm; }
    QComboBox* CB_PassMode() const { return FCBPassMode; }
    QComboBox* CB_ChannelExtend() const { return FCBChannelExtend; }
    QComboBox* CB_AddressExtend() const { return FCBAddressExtend; }
    QComboBox* CB_CallMode() const { return FCBCallMode; }
    QComboBox* CB_CameraPower() const { return FCBCameraPower; }
    QComboBox* CB_VideoRecord() const { return FCBVideoRecord; }
    QComboBox* CB_AudioRecord() const { return FCBAudioRecord; }
    QComboBox* CB_SDorAddr() const { return FCBSDorAddr; }
    QComboBox* CB_InterCom() const { return FCBInterCom; }

private:
    QLineEdit* FEditSystemPassword = nullptr;
    QLineEdit* FEditManagePassword = nullptr;
    QLineEdit* FEditUnlockPassword1 = nullptr;
    QLineEdit* FEditUnLockPassword2 = nullptr;
    QComboBox* FCBPassErrorAlarm = nullptr;
    QComboBox* FCBPassMode = nullptr;
    QComboBox* FCBChannelExtend = nullptr;
    QComboBox* FCBAddressExtend = nullptr;
    QComboBox* FCBCallMode = nullptr;
    QComboBox* FCBCameraPower = nullptr;
    QComboBox* FCBVideoRecord = nullptr;
    QComboBox* FCBAudioRecord = nullptr;
    QComboBox* FCBSDorAddr = nullptr;
    QComboBox* FCBInterCom = nullptr;
};

// The Pirn's pages: "General Parameter", "Passwrod", "Advanced".
class TPirnParamFrame : public TBaseDorParamFrame {
    Q_OBJECT
public:
    explicit TPirnParamFrame(QWidget* parent = nullptr);

    void ShowPasswords(const TDevice_Pirn& device);
    // CheckPassword, then the four edits (as typed) into the model.
    void ReadPasswords(TDevice_Pirn& device);
    // The Pirn's fourteen password rules on the page's edits; a broken rule ends the action.
    void CheckPassword() const;
    TDoorPasswordTexts PageTexts() const;
    // The "Advanced" page without the room-number input, which is the user-interface group.
    void ShowAdvanceParams(const TDevice_Pirn& device);
    void ShowUserInterface(const TDevice_Pirn& device);
    // The whole "Advanced" page, room-number input included.
    void ReadAdvanceParams(TDevice_Pirn& device);
    void ReadUserInterface(TDevice_Pirn& device);
    void ResetParams() override;

    QLineEdit* Edit_SystemPassword() const { return FEditSystemPassword; }
    QLineEdit* Edit_ManagePassword() const { return FEditManagePassword; }
    QLineEdit* Edit_UnlockPassword1() const { return FEditUnlockPassword1; }
    QLineEdit* Edit_UnLockPassword2() const { return FEditUnLockPassword2; }
    QComboBox* CB_AddressExtend() const { return FCBAddressExtend; }
    QComboBox* CB_CallMode() const { return FCBCallMode; }
    QComboBox* CB_CameraPower() const { return FCBCameraPower; }
    QComboBox* CB_SDorAddr() const { return FCBSDorAddr; }
    QComboBox* CB_InterCom() const { return FCBInterCom; }
    QComboBox* CB_DoorInput() const { return FCBDoorInput; }

private:
    QLineEdit* FEditSystemPassword = nullptr;
    QLineEdit* FEditManagePassword = nullptr;
    QLineEdit* FEditUnlockPassword1 = nullptr;
    QLineEdit* FEditUnLockPassword2 = nullptr;
    QComboBox* FCBAddressExtend = nullptr;
    QComboBox* FCBCallMode = nullptr;
    QComboBox* FCBCameraPower = nullptr;
    QComboBox* FCBSDorAddr = nullptr;
    QComboBox* FCBInterCom = nullptr;
    QComboBox* FCBDoorInput = nullptr;
};
