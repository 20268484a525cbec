#include "door_param_frame.h"

#include "devices/door_devices.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Factory values of the "General Parameter" page.
constexpr int kDefaultMonTime = 30;
constexpr int kDefaultWaitTime = 30;
constexpr int kDefaultTalkTime = 90;
constexpr int kDefaultUnlockTime = 1;
constexpr int kDefaultMonCount = 2;
constexpr int kEnabledIndex = 1;      // CB_MonSpeak "Enabled", CB_MonUnlock "Enable"
constexpr int kNormallyOpenIndex = 0; // CB_UnlockRelay
constexpr int kRingOnceIndex = 0;
// The Pirn's factory room-number input: "自动模式" (automatic).
constexpr int kDefaultDoorInputIndex = 1;

constexpr int kSystemPasswordLen = 8;
constexpr int kManagePasswordLen = 8;
constexpr int kUnlockPasswordLen = 4;

const QStringList kMonUnlockItems = {QStringLiteral("Disable"), QStringLiteral("Enable"),
                                     QStringLiteral("Enable and Close"),
                                     QStringLiteral("Enable and Close in 5s")};
const QStringList kRelayItems = {QStringLiteral("Normally Open"), QStringLiteral("Normally Close")};
const QStringList kDisabledEnabled = {QStringLiteral("Disabled"), QStringLiteral("Enabled")};

// The Vexa's and the Pirn's address-extension and call-mode lists.
const QStringList kAddressExtendItems = {QStringLiteral("楼层扩展方式"), QStringLiteral("EEPROM对照表方式")};
const QStringList kCallModeItems = {QStringLiteral("分机摘机按呼叫键,直呼管理中心"),
                                    QStringLiteral("分机摘机按呼叫键,呼叫0099的分机")};
const QStringList kCameraPowerItems = {QStringLiteral("By key press"), QStringLiteral("Always")};

QLabel* NewLabel(const QString& caption, QWidget* buddy) {
    auto* label = new QLabel(caption, buddy->parentWidget());
    label->setBuddy(buddy);
    return label;
}

void SetName(QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
}
} // namespace

// ---- TBaseDorParamFrame

TBaseDorParamFrame::TBaseDorParamFrame(QWidget* parent) : TBaseFrame(parent) {
    FParamPageCtrl = new QTabWidget(this);
    SetName(FParamPageCtrl, "ParamPageCtrl");
    FPageGeneral = new QWidget(FParamPageCtrl);
    SetName(FPageGeneral, "Page_General");
    FParamPageCtrl->addTab(FPageGeneral, QStringLiteral("General Parameter"));

    QWidget* page = FPageGeneral;
    FEditMonTime = NewSpin("Edit_MonTime", 6, 600);
    FEditWaitTime = NewSpin("Edit_WaitTime", 10, 600);
    FEditTalkTime = NewSpin("Edit_TalkTime", 10, 600);
    FEditUnlockTime = NewSpin("Edit_UnlockTime", 1, 99);
    FEditMonCount = NewSpin("Edit_MonCount", 1, 9);
    FCBMonSpeak = NewCombo("CB_MonSpeak", kDisabledEnabled);
    FCBMonUnlock = NewCombo("CB_MonUnlock", kMonUnlockItems);
    FCBUnlockRelay = NewCombo("CB_UnlockRelay", kRelayItems);
    FCBRingNum = NewCombo("CB_RingNum", {QStringLiteral("Ring Once"), QStringLiteral("Ring Twice"),
                                         QStringLiteral("Ring Thrice"), QStringLiteral("Cycle Ring")});
    for (QWidget* w : {static_cast<QWidget*>(FEditMonTime), static_cast<QWidget*>(FEditWaitTime),
                       static_cast<QWidget*>(FEditTalkTime), static_cast<QWidget*>(FEditUnlockTime),
                       static_cast<QWidget*>(FEditMonCount), static_cast<QWidget*>(FCBMonSpeak),
                       static_cast<QWidget*>(FCBMonUnlock), static_cast<QWidget*>(FCBUnlockRelay),
                       static_cast<QWidget*>(FCBRingNum)})
        w->setParent(page);

    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    const auto row = [grid](int r, int c, const QString& caption, QWidget* control) {
        grid->addWidget(NewLabel(caption, control), r, c);
        grid->addWidget(control, r, c + 1);
    };
    row(0, 0, QStringLiteral("Monitor Timing "), FEditMonTime);
    row(1, 0, QStringLiteral("Wait Timing "), FEditWaitTime);
    row(2, 0, QStringLiteral("Talk Timing "), FEditTalkTime);
    row(3, 0, QStringLiteral("Unlock Timing"), FEditUnlockTime);
    row(4, 0, QStringLiteral("Mon Count"), FEditMonCount);
    row(0, 3, QStringLiteral("Mon Speak"), FCBMonSpeak);
    row(1, 3, QStringLiteral("Mon Unlock"), FCBMonUnlock);
    row(2, 3, QStringLiteral("Unlock Relay"), FCBUnlockRelay);
    row(3, 3, QStringLiteral("Ring Timing "), FCBRingNum);
    grid->setColumnMinimumWidth(2, 40);
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(5, 1);

    FBtnParameterDownload = new QPushButton(QStringLiteral("Download Parameter"), this);
    SetName(FBtnParameterDownload, "Btn_ParameterDownload");
    FBtnResetParams = new QPushButton(QStringLiteral("Restore To Default"), this);
    SetName(FBtnResetParams, "Btn_ResetParams");
    auto* buttons = new QGridLayout;
    buttons->setHorizontalSpacing(12);
    buttons->addWidget(FBtnParameterDownload, 0, 0);
    buttons->addWidget(new QLabel(QStringLiteral("Download all listed parameters to online Device"), this), 0,
                       1);
    buttons->addWidget(FBtnResetParams, 1, 0);
    buttons->addWidget(new QLabel(QStringLiteral("Retrieve default value of listed parameters"), this), 1, 1);
    buttons->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FParamPageCtrl, 1);
    layout->addLayout(buttons);
    EqualizeFieldWidths();
}

void TBaseDorParamFrame::EqualizeFieldWidths() {
    for (int i = 0; i < FParamPageCtrl->count(); ++i) {
        QWidget* page = FParamPageCtrl->widget(i);
        QList<QWidget*> fields;
        for (QWidget* w : page->findChildren<QWidget*>())
            if (qobject_cast<QComboBox*>(w) || qobject_cast<QSpinBox*>(w) ||
                (qobject_cast<QLineEdit*>(w) && !qobject_cast<QSpinBox*>(w->parentWidget())))
                fields << w;
        int width = 0;
        for (QWidget* w : fields)
            width = qMax(width, w->sizeHint().width());
        for (QWidget* w : fields)
            w->setMinimumWidth(width);
    }
}

QFormLayout* TBaseDorParamFrame::AddParamPage(const QString& caption, const char* objectName) {
    auto* page = new QWidget(FParamPageCtrl);
    SetName(page, objectName);
    FParamPageCtrl->addTab(page, caption);
    auto* form = new QFormLayout(page);
    form->setContentsMargins(16, 16, 16, 16);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return form;
}

QComboBox* TBaseDorParamFrame::NewCombo(const char* name, const QStringList& items) {
    auto* combo = new QComboBox(this);
    SetName(combo, name);
    combo->addItems(items);
    combo->setEditable(false);
    combo->setCurrentIndex(0);
    return combo;
}

QSpinBox* TBaseDorParamFrame::NewSpin(const char* name, int min, int max) {
    auto* spin = new QSpinBox(this);
    SetName(spin, name);
    spin->setRange(min, max);
    spin->setMinimumWidth(90);
    return spin;
}

QLineEdit* TBaseDorParamFrame::NewPasswordEdit(const char* name, int maxLength) {
    auto* edit = new QLineEdit(this);
    SetName(edit, name);
    edit->setMaxLength(maxLength);
    edit->setMinimumWidth(160);
    return edit;
}

void TBaseDorParamFrame::ShowCombo(QComboBox* combo, int value) {
    combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
}

int TBaseDorParamFrame::ComboValue(const QComboBox* combo, int current) {
    return combo->currentIndex() >= 0 ? combo->currentIndex() : current;
}

void TBaseDorParamFrame::CommitSpins(QWidget* page) {
    for (QSpinBox* spin : page->findChildren<QSpinBox*>())
        spin->interpretText();
}

void TBaseDorParamFrame::ShowGeneralParams(const TDevice_Dor& device) {
    FEditMonTime->setValue(device.MonTime());
    FEditWaitTime->setValue(device.WaitTime());
    FEditTalkTime->setValue(device.TalkTime());
    FEditUnlockTime->setValue(device.UnLockTime());
    ShowCombo(FCBMonSpeak, device.MonSpeak());
    ShowCombo(FCBMonUnlock, device.MonUnLock());
    ShowCombo(FCBUnlockRelay, device.UnLockMode());
    FEditMonCount->setValue(device.MonNum());
    ShowCombo(FCBRingNum, device.RingNum() - RingNumBase());
}

void TBaseDorParamFrame::ReadGeneralParams(TDevice_Dor& device) {
    CommitSpins(FPageGeneral);
    device.SetMonTime(FEditMonTime->value());
    device.SetWaitTime(FEditWaitTime->value());
    device.SetTalkTime(FEditTalkTime->value());
    device.SetUnLockTime(FEditUnlockTime->value());
    device.SetMonSpeak(ComboValue(FCBMonSpeak, device.MonSpeak()));
    device.SetMonUnLock(ComboValue(FCBMonUnlock, device.MonUnLock()));
    device.SetUnLockMode(ComboValue(FCBUnlockRelay, device.UnLockMode()));
    device.SetMonNum(FEditMonCount->value());
    if (FCBRingNum->currentIndex() >= 0)
        device.SetRingNum(FCBRingNum->currentIndex() + RingNumBase());
}

void TBaseDorParamFrame::ResetParams() {
    FEditMonTime->setValue(kDefaultMonTime);
    FEditWaitTime->setValue(kDefaultWaitTime);
    FEditTalkTime->setValue(kDefaultTalkTime);
    FEditUnlockTime->setValue(kDefaultUnlockTime);
    FCBMonSpeak->setCurrentIndex(kEnabledIndex);
    FCBMonUnlock->setCurrentIndex(kEnabledIndex);
    FCBUnlockRelay->setCurrentIndex(kNormallyOpenIndex);
    FCBRingNum->setCurrentIndex(kRingOnceIndex);
    FEditMonCount->setValue(kDefaultMonCount);
}

// ---- TVexaParamFrame

TVexaParamFrame::TVexaParamFrame(QWidget* parent) : TBaseDorParamFrame(parent) {
    QFormLayout* form = AddParamPage(QStringLiteral("Advanced"), "Page_Advanced");
    FCBAddressExtend = NewCombo("CB_AddressExtend", kAddressExtendItems);
    FCBCallMode = NewCombo("CB_CallMode", kCallModeItems);
    FCBCameraPower = NewCombo("CB_CameraPower", kCameraPowerItems);
    FCBInterCom = NewCombo("CB_InterCom", kDisabledEnabled);
    form->addRow(QStringLiteral("Address Extend"), FCBAddressExtend);
    form->addRow(QStringLiteral("Call Mode"), FCBCallMode);
    form->addRow(QStringLiteral("Camera Power"), FCBCameraPower);
    form->addRow(QStringLiteral("Internal Comm"), FCBInterCom);
    EqualizeFieldWidths();
}

void TVexaParamFrame::ShowAdvanceParams(const TDevice_Vexa& device) {
    ShowCombo(FCBAddressExtend, device.AddrExtend());
    ShowCombo(FCBCallMode, device.CallMode());
    ShowCombo(FCBCameraPower, device.CameraPower());
    ShowCombo(FCBInterCom, device.InterCom());
}

void TVexaParamFrame::ReadAdvanceParams(TDevice_Vexa& device) {
    device.SetAddrExtend(ComboValue(FCBAddressExtend, device.AddrExtend()));
    device.SetCallMode(ComboValue(FCBCallMode, device.CallMode()));
    device.SetCameraPower(ComboValue(FCBCameraPower, device.CameraPower()));
    device.SetInterCom(ComboValue(FCBInterCom, device.InterCom()));
}

void TVexaParamFrame::ResetParams() {
    TBaseDorParamFrame::ResetParams();
    for (QComboBox* combo : {FCBAddressExtend, FCBCallMode, FCBCameraPower, FCBInterCom})
        combo->setCurrentIndex(0);
}

// ---- TToluParamFrame

TToluParamFrame::TToluParamFrame(QWidget* parent) : TBaseDorParamFrame(parent) {
    QFormLayout* passwords = AddParamPage(QStringLiteral("Passwrod"), "Page_Password");
    FEditSystemPassword = NewPasswordEdit("Edit_SystemPassword", kSystemPasswordLen);
    // The station's system password is shown, never edited here.
    FEditSystemPassword->setEnabled(false);
    FEditSystemPassword->setReadOnly(true);
    FEditManagePassword = NewPasswordEdit("Edit_ManagePassword", kManagePasswordLen);
    FEditUnlockPassword1 = NewPasswordEdit("Edit_UnlockPassword1", kUnlockPasswordLen);
    FEditUnLockPassword2 = NewPasswordEdit("Edit_UnLockPassword2", kUnlockPasswordLen);
    FCBPassErrorAlarm = NewCombo("CB_PassErrorAlarm", kMonUnlockItems);
    FCBPassMode = NewCombo("CB_PassMode", kRelayItems);
    passwords->addRow(QStringLiteral("System Password"), FEditSystemPassword);
    passwords->addRow(QStringLiteral("Manage Password"), FEditManagePassword);
    passwords->addRow(QStringLiteral("Unlock Password 1"), FEditUnlockPassword1);
    passwords->addRow(QStringLiteral("Unlock Password 2"), FEditUnLockPassword2);
    passwords->addRow(QStringLiteral("Password Error Alarm"), FCBPassErrorAlarm);
    passwords->addRow(QStringLiteral("Password mode"), FCBPassMode);

    QFormLayout* advanced = AddParamPage(QStringLiteral("Advanced"), "Page_Advanced");
    // Several lists open with an item that reads as a heading; it is an ordinary item.
    FCBChannelExtend =
        NewCombo("CB_ChannelExtend",
                 {QStringLiteral("音,视频通道扩展:"), QStringLiteral("音频,视频单通道"),
                  QStringLiteral("音频四通道,视频单通道"), QStringLiteral("音频四通道,视频双通道"),
                  QStringLiteral("音频双通道,视频单通道"), QStringLiteral("音频双通道,视频双通道")});
    FCBAddressExtend = NewCombo(
        "CB_AddressExtend", {QStringLiteral("主机自动支持分机扩展功能(最多扩展2个分机),扩展方式有:"),
                             QStringLiteral("楼层扩展方式:  "), QStringLiteral("扩展分机一,楼层数加30;"),
                             QStringLiteral("扩展分机二,楼层数加60;"), QStringLiteral("EEPROM对照表方式;")});
    FCBCallMode =
        NewCombo("CB_CallMode",
                 {QStringLiteral("分机按呼叫键,呼叫管理中心;"),
                  QStringLiteral("分机按呼叫键,呼叫预设号码分机;"), QStringLiteral("分机管理呼叫预设号码;"),
                  QStringLiteral("KLA管理呼叫管理中心;或启动管理单元内户户通话时,也管理呼叫预设号码分机;")});
    FCBCameraPower =
        NewCombo("CB_CameraPower", {QStringLiteral("Normal "), QStringLiteral("Ten Minutes After Key Press"),
                                    QStringLiteral("Always ")});
    FCBVideoRecord = NewCombo("CB_VideoRecord", {QStringLiteral("Enable"), QStringLiteral("Disable")});
    FCBAudioRecord = NewCombo("CB_AudioRecord", {QStringLiteral("Enable"), QStringLiteral("Disable")});
    QStringList addresses{QStringLiteral("None")};
    for (int i = 1; i <= 8; ++i)
        addresses << QString::number(i);
    FCBSDorAddr = NewCombo("CB_SDorAddr", addresses);
    FCBInterCom = NewCombo("CB_InterCom", {QStringLiteral("Enabled"), QStringLiteral("Disabled")});
    advanced->addRow(QStringLiteral("Channel Extend"), FCBChannelExtend);
    advanced->addRow(QStringLiteral("Address Extend"), FCBAddressExtend);
    advanced->addRow(QStringLiteral("Call Mode"), FCBCallMode);
    advanced->addRow(QStringLiteral("Camera Power"), FCBCameraPower);
    advanced->addRow(QStringLiteral("Video Record"), FCBVideoRecord);
    advanced->addRow(QStringLiteral("Audio Record"), FCBAudioRecord);
    advanced->addRow(QStringLiteral("Slaver Addr"), FCBSDorAddr);
    advanced->addRow(QStringLiteral("Internal Comm"), FCBInterCom);
    EqualizeFieldWidths();
}

void TToluParamFrame::ShowPasswords(const TDevice_Tolu& device) {
    FEditSystemPassword->setText(device.SystemPassword());
    FEditManagePassword->setText(device.ManagePassword());
    FEditUnlockPassword1->setText(device.UnlockPassword1());
    FEditUnLockPassword2->setText(device.UnlockPassword2());
    ShowCombo(FCBPassErrorAlarm, device.PasswordErrorAlarm());
    ShowCombo(FCBPassMode, device.Passwordmode());
}

TDoorPasswordTexts TToluParamFrame::PageTexts() const {
    return {FEditSystemPassword->text(), FEditManagePassword->text(), FEditUnlockPassword1->text(),
            FEditUnLockPassword2->text()};
}

void TToluParamFrame::CheckPassword() const {
    ::CheckPassword(TPasswordRules::Tolu, PageTexts());
}

void TToluParamFrame::ReadPasswords(TDevice_Tolu& device) {
    CheckPassword();
    device.SetSystemPassword(FEditSystemPassword->text());
    device.SetManagePassword(FEditManagePassword->text());
    device.SetUnlockPassword1(FEditUnlockPassword1->text());
    device.SetUnlockPassword2(FEditUnLockPassword2->text());
    device.SetPasswordErrorAlarm(ComboValue(FCBPassErrorAlarm, device.PasswordErrorAlarm()));
    device.SetPasswordmode(ComboValue(FCBPassMode, device.Passwordmode()));
}

void TToluParamFrame::ShowAdvanceParams(const TDevice_Tolu& device) {
    ShowCombo(FCBChannelExtend, device.ChannelExtend());
    ShowCombo(FCBAddressExtend, device.AddrExtend());
    ShowCombo(FCBCallMode, device.CallMode());
    ShowCombo(FCBCameraPower, device.CameraPower());
    ShowCombo(FCBVideoRecord, device.VideoRecord());
    ShowCombo(FCBAudioRecord, device.AudioRecord());
    ShowCombo(FCBSDorAddr, device.SDorAddr());
    ShowCombo(FCBInterCom, device.InterCom());
}

void TToluParamFrame::ReadAdvanceParams(TDevice_Tolu& device) {
    device.SetChannelExtend(ComboValue(FCBChannelExtend, device.ChannelExtend()));
    device.SetAddrExtend(ComboValue(FCBAddressExtend, device.AddrExtend()));
    device.SetCallMode(ComboValue(FCBCallMode, device.CallMode()));
    device.SetCameraPower(ComboValue(FCBCameraPower, device.CameraPower()));
    device.SetVideoRecord(ComboValue(FCBVideoRecord, device.VideoRecord()));
    device.SetAudioRecord(ComboValue(FCBAudioRecord, device.AudioRecord()));
    device.SetSDorAddr(ComboValue(FCBSDorAddr, device.SDorAddr()));
    device.SetInterCom(ComboValue(FCBInterCom, device.InterCom()));
}

void TToluParamFrame::ResetParams() {
    TBaseDorParamFrame::ResetParams();
    for (QComboBox* combo : {FCBChannelExtend, FCBAddressExtend, FCBCallMode, FCBCameraPower, FCBVideoRecord,
                             FCBAudioRecord, FCBSDorAddr, FCBPassErrorAlarm, FCBPassMode, FCBInterCom})
        combo->setCurrentIndex(0);
}

// ---- TPirnParamFrame

TPirnParamFrame::TPirnParamFrame(QWidget* parent) : TBaseDorParamFrame(parent) {
    QFormLayout* passwords = AddParamPage(QStringLiteral("Passwrod"), "Page_Password");
    FEditSystemPassword = NewPasswordEdit("Edit_SystemPassword", kSystemPasswordLen);
    FEditManagePassword = NewPasswordEdit("Edit_ManagePassword", kManagePasswordLen);
    FEditUnlockPassword1 = NewPasswordEdit("Edit_UnlockPassword1", kUnlockPasswordLen);
    FEditUnLockPassword2 = NewPasswordEdit("Edit_UnLockPassword2", kUnlockPasswordLen);
    passwords->addRow(QStringLiteral("System Password"), FEditSystemPassword);
    passwords->addRow(QStringLiteral("Manage Password"), FEditManagePassword);
    passwords->addRow(QStringLiteral("Unlock Password 1"), FEditUnlockPassword1);
    passwords->addRow(QStringLiteral("Unlock Password 2"), FEditUnLockPassword2);

    QFormLayout* advanced = AddParamPage(QStringLiteral("Advanced"), "Page_Advanced");
    FCBAddressExtend = NewCombo("CB_AddressExtend", kAddressExtendItems);
    FCBCallMode = NewCombo("CB_CallMode", kCallModeItems);
    FCBCameraPower = NewCombo("CB_CameraPower", kCameraPowerItems);
    QStringList addresses;
    for (int i = 0; i <= 8; ++i)
        addresses << QString::number(i);
    FCBSDorAddr = NewCombo("CB_SDorAddr", addresses);
    FCBInterCom = NewCombo("CB_InterCom", kDisabledEnabled);
    FCBDoorInput = NewCombo(
        "CB_DoorInput", {QStringLiteral("标准模式"), QStringLiteral("自动模式"), QStringLiteral("两位模式")});
    advanced->addRow(QStringLiteral("Address Extend"), FCBAddressExtend);
    advanced->addRow(QStringLiteral("Call Mode"), FCBCallMode);
    advanced->addRow(QStringLiteral("Camera Power"), FCBCameraPower);
    advanced->addRow(QStringLiteral("Address"), FCBSDorAddr);
    advanced->addRow(QStringLiteral("Internal Comm"), FCBInterCom);
    advanced->addRow(QStringLiteral("RoomNo. Input"), FCBDoorInput);
    EqualizeFieldWidths();
}

void TPirnParamFrame::ShowPasswords(const TDevice_Pirn& device) {
    FEditSystemPassword->setText(device.SystemPassword());
    FEditManagePassword->setText(device.ManagePassword());
    FEditUnlockPassword1->setText(device.UnlockPassword1());
    FEditUnLockPassword2->setText(device.UnlockPassword2());
}

TDoorPasswordTexts TPirnParamFrame::PageTexts() const {
    return {FEditSystemPassword->text(), FEditManagePassword->text(), FEditUnlockPassword1->text(),
            FEditUnLockPassword2->text()};
}

void TPirnParamFrame::CheckPassword() const {
    ::CheckPassword(TPasswordRules::Pirn, PageTexts());
}

void TPirnParamFrame::ReadPasswords(TDevice_Pirn& device) {
    CheckPassword();
    device.SetSystemPassword(FEditSystemPassword->text());
    device.SetManagePassword(FEditManagePassword->text());
    device.SetUnlockPassword1(FEditUnlockPassword1->text());
    device.SetUnlockPassword2(FEditUnLockPassword2->text());
}

void TPirnParamFrame::ShowAdvanceParams(const TDevice_Pirn& device) {
    ShowCombo(FCBAddressExtend, device.AddrExtend());
    ShowCombo(FCBCallMode, device.CallMode());
    ShowCombo(FCBCameraPower, device.CameraPower());
    ShowCombo(FCBSDorAddr, device.SDorAddr());
    ShowCombo(FCBInterCom, device.InterCom());
}

void TPirnParamFrame::ShowUserInterface(const TDevice_Pirn& device) {
    ShowCombo(FCBDoorInput, device.DoorInput());
}

void TPirnParamFrame::ReadAdvanceParams(TDevice_Pirn& device) {
    device.SetAddrExtend(ComboValue(FCBAddressExtend, device.AddrExtend()));
    device.SetCallMode(ComboValue(FCBCallMode, device.CallMode()));
    device.SetCameraPower(ComboValue(FCBCameraPower, device.CameraPower()));
    device.SetSDorAddr(ComboValue(FCBSDorAddr, device.SDorAddr()));
    device.SetInterCom(ComboValue(FCBInterCom, device.InterCom()));
    ReadUserInterface(device);
}

void TPirnParamFrame::ReadUserInterface(TDevice_Pirn& device) {
    device.SetDoorInput(ComboValue(FCBDoorInput, device.DoorInput()));
}

void TPirnParamFrame::ResetParams() {
    TBaseDorParamFrame::ResetParams();
    for (QComboBox* combo : {FCBAddressExtend, FCBCallMode, FCBCameraPower, FCBSDorAddr, FCBInterCom})
        combo->setCurrentIndex(0);
    FCBDoorInput->setCurrentIndex(kDefaultDoorInputIndex);
}
