#pragma once

#include "base_device.h"
#include "list_items.h"

#include <optional>
#include <vector>

// Door stations: the common parameters and the floor-mapping list.
class TDevice_Dor : public TBaseDevice, public TFDMapList {
public:
    // The base defaults, then the door-station ones; clears the region and location codes.
    void Init() override;

    // Filled from the access-module state by the editor; not kept in project files.
    int CardCount() const { return FCardCount; }
    void SetCardCount(int value) { FCardCount = value; }
    bool HaveAccess() const { return FHaveAccess; }
    void SetHaveAccess(bool value) { FHaveAccess = value; }
    // Manager card numbers (eight digits) for deleting and for adding cards.
    const QString& MCard_Del() const { return FMCard_Del; }
    void SetMCard_Del(const QString& value) { FMCard_Del = value; }
    const QString& MCard_Add() const { return FMCard_Add; }
    void SetMCard_Add(const QString& value) { FMCard_Add = value; }
    // Time limits in seconds.
    int MonTime() const { return FMonTime; }
    void SetMonTime(int value) { FMonTime = value; }
    int WaitTime() const { return FWaitTime; }
    void SetWaitTime(int value) { FWaitTime = value; }
    int TalkTime() const { return FTalkTime; }
    void SetTalkTime(int value) { FTalkTime = value; }
    int UnLockTime() const { return FUnLockTime; }
    void SetUnLockTime(int value) { FUnLockTime = value; }
    // Indexes of the editor's choice lists.
    int MonSpeak() const { return FMonSpeak; }
    void SetMonSpeak(int value) { FMonSpeak = value; }
    int MonUnLock() const { return FMonUnLock; }
    void SetMonUnLock(int value) { FMonUnLock = value; }
    int UnLockMode() const { return FUnLockMode; }
    void SetUnLockMode(int value) { FUnLockMode = value; }
    int MonNum() const { return FMonNum; }
    void SetMonNum(int value) { FMonNum = value; }
    // Vexa and Pirn: 1 once, 2 twice, 3 three times, 4 cycling; Tolu: 0..3 in that order.
    int RingNum() const { return FRingNum; }
    void SetRingNum(int value) { FRingNum = value; }

protected:
    // The project file of a door station: the parameters, then the floor map (the Vexa keeps its
    // name list instead).
    void ReadDevice(const pugi::xml_node& device) override;
    void WriteDevice(pugi::xml_node device) const override;

    TDevice_Dor() = default;

    // The run of attributes every door station starts with (MonTime .. MonNum) on the
    // "General Parameter" page. ringOffset is the model value of "Ring Once" (the station's own
    // numbering 1..4 on the Vexa and Pirn, the list position on the Tolu); ringRestore the value
    // "Restore To Default" puts on the page where it is not the model default; general the block
    // that carries them (none on the Tolu).
    static TParamFields DorFields(int ringOffset, std::optional<int> ringRestore, const TParamBlock* general);
    static constexpr std::size_t kDorFieldCount = 9;

    // The model's whole parameter block: the door run, the two voltages (written for the
    // reader's information, never read back), then the model's own fields.
    void ReadParams(const pugi::xml_node& device);
    void WriteParams(pugi::xml_node device) const;

    int FCardCount = 0;
    bool FHaveAccess = false;
    QString FMCard_Del;
    QString FMCard_Add;
    int FMonTime = 0;
    int FWaitTime = 0;
    int FTalkTime = 0;
    int FUnLockTime = 0;
    int FMonSpeak = 0;
    int FMonUnLock = 0;
    int FUnLockMode = 0;
    int FMonNum = 0;
    int FRingNum = 0;
};

// The four passwords of the Tolu and the Pirn, kept, shown and judged alike.
class TDoorPasswords {
public:
    // Eight characters each.
    const QString& SystemPassword() const { return FSystemPassword; }
    void SetSystemPassword(const QString& value) { FSystemPassword = value; }
    const QString& ManagePassword() const { return FManagePassword; }
    void SetManagePassword(const QString& value) { FManagePassword = value; }
    // Four characters each.
    const QString& UnlockPassword1() const { return FUnlockPassword1; }
    void SetUnlockPassword1(const QString& value) { FUnlockPassword1 = value; }
    const QString& UnlockPassword2() const { return FUnlockPassword2; }
    void SetUnlockPassword2(const QString& value) { FUnlockPassword2 = value; }

protected:
    // The four attributes in file order, on the first rows of the "Passwrod" page, carried by the
    // block (none on the Tolu) at their fixed lengths. The Tolu only shows the station's system
    // password.
    template <class TModel>
    static TParamFields PasswordFields(bool systemShownOnly, const TParamBlock* block) {
        constexpr TWireCoding text = TWireCoding::Text;
        TParamField system = TextParam<TModel>("SystemPassword", &TDoorPasswords::FSystemPassword)
                                 .Edit(ParamPage::Password, 0, 0, "Edit_SystemPassword",
                                       QStringLiteral("System Password"), kSystemPasswordLen)
                                 .OnWire(block, 1, text, kSystemPasswordLen);
        if (systemShownOnly)
            system.ReadOnlyOnPage();
        return {system,
                TextParam<TModel>("ManagePassword", &TDoorPasswords::FManagePassword)
                    .Edit(ParamPage::Password, 1, 0, "Edit_ManagePassword", QStringLiteral("Manage Password"),
                          kManagePasswordLen)
                    .OnWire(block, 9, text, kManagePasswordLen),
                TextParam<TModel>("UnlockPassword1", &TDoorPasswords::FUnlockPassword1)
                    .Edit(ParamPage::Password, 2, 0, "Edit_UnlockPassword1",
                          QStringLiteral("Unlock Password 1"), kUnlockPasswordLen)
                    .OnWire(block, 17, text, kUnlockPasswordLen),
                TextParam<TModel>("UnlockPassword2", &TDoorPasswords::FUnlockPassword2)
                    .Edit(ParamPage::Password, 3, 0, "Edit_UnLockPassword2",
                          QStringLiteral("Unlock Password 2"), kUnlockPasswordLen)
                    .OnWire(block, 21, text, kUnlockPasswordLen)};
    }

    QString FSystemPassword;
    QString FManagePassword;
    QString FUnlockPassword1;
    QString FUnlockPassword2;

private:
    static constexpr int kSystemPasswordLen = 8;
    static constexpr int kManagePasswordLen = 8;
    static constexpr int kUnlockPasswordLen = 4;
};

// Vexa door station: adds the name list / call-button map.
class TDevice_Vexa final : public TDevice_Dor {
public:
    TDevice_Vexa() { Init(); }
    void LoadFromBytes(const QByteArray& bytes, const QString& fileName) override {
        LoadStaged(*this, bytes, fileName);
    }
    // The door run, then ChannelExtend (file only), AddrExtend, CallMode, CameraPower, InterCom.
    const TParamFields& ParamFields() const override;

    int CallMode() const { return FCallMode; }
    void SetCallMode(int value) { FCallMode = value; }
    int CameraPower() const { return FCameraPower; }
    void SetCameraPower(int value) { FCameraPower = value; }
    int ChannelExtend() const { return FChannelExtend; }
    void SetChannelExtend(int value) { FChannelExtend = value; }
    int AddrExtend() const { return FAddrExtend; }
    void SetAddrExtend(int value) { FAddrExtend = value; }
    int InterCom() const { return FInterCom; }
    void SetInterCom(int value) { FInterCom = value; }
    // The panel string chosen in the name-list editor ("2S04S12---------"); kept in the project
    // file as the NameList element's PanelType (empty in files written before it was kept).
    const QString& PanelType() const { return FPanelType; }
    void SetPanelType(const QString& value) { FPanelType = value; }

    void AddNameList(TVexaNameListItem item) { FNameList.push_back(std::move(item)); }
    void ClearNameList() { FNameList.clear(); }
    int NameListCount() const { return static_cast<int>(FNameList.size()); }
    // Entry i (0-based); throws std::out_of_range outside 0..NameListCount()-1.
    const TVexaNameListItem& NameList(int i) const { return FNameList.at(static_cast<std::size_t>(i)); }
    TVexaNameListItem& NameList(int i) { return FNameList.at(static_cast<std::size_t>(i)); }
    const std::vector<TVexaNameListItem>& NameList() const { return FNameList; }
    // The station keeps no names, and no extension rooms for the reserved room "FEFE" (its entries
    // never travel in the floor-map frames). Each entry read from the station takes them from the
    // project's entry of the same room: the one at the same map position, else the first one not
    // yet taken. A room the station no longer has takes nothing.
    void KeepProjectOnlyParts(const TBaseDevice& project) override;

protected:
    void ReadDevice(const pugi::xml_node& device) override;
    void WriteDevice(pugi::xml_node device) const override;

    std::vector<TVexaNameListItem> FNameList;
    int FCallMode = 0;
    int FCameraPower = 0;
    int FChannelExtend = 0;
    int FAddrExtend = 0;
    int FInterCom = 0;
    QString FPanelType;
};

// Tolu door station: passwords and recording options.
class TDevice_Tolu final : public TDevice_Dor, public TDoorPasswords {
public:
    TDevice_Tolu() { Init(); }
    void LoadFromBytes(const QByteArray& bytes, const QString& fileName) override {
        LoadStaged(*this, bytes, fileName);
    }
    // The door run, the advanced settings, the passwords, Passwordmode, PasswordErrorAlarm.
    const TParamFields& ParamFields() const override;

    int Passwordmode() const { return FPasswordmode; }
    void SetPasswordmode(int value) { FPasswordmode = value; }
    int PasswordErrorAlarm() const { return FPasswordErrorAlarm; }
    void SetPasswordErrorAlarm(int value) { FPasswordErrorAlarm = value; }
    int ChannelExtend() const { return FChannelExtend; }
    void SetChannelExtend(int value) { FChannelExtend = value; }
    int AddrExtend() const { return FAddrExtend; }
    void SetAddrExtend(int value) { FAddrExtend = value; }
    int CallMode() const { return FCallMode; }
    void SetCallMode(int value) { FCallMode = value; }
    int CameraPower() const { return FCameraPower; }
    void SetCameraPower(int value) { FCameraPower = value; }
    int VideoRecord() const { return FVideoRecord; }
    void SetVideoRecord(int value) { FVideoRecord = value; }
    int AudioRecord() const { return FAudioRecord; }
    void SetAudioRecord(int value) { FAudioRecord = value; }
    // The station's own address.
    int SDorAddr() const { return FSDorAddr; }
    void SetSDorAddr(int value) { FSDorAddr = value; }
    int InterCom() const { return FInterCom; }
    void SetInterCom(int value) { FInterCom = value; }

protected:
    int FPasswordmode = 0;
    int FPasswordErrorAlarm = 0;
    int FChannelExtend = 0;
    int FAddrExtend = 0;
    int FCallMode = 0;
    int FCameraPower = 0;
    int FVideoRecord = 0;
    int FAudioRecord = 0;
    int FSDorAddr = 0;
    int FInterCom = 0;
};

// Pirn door station: passwords and the room-number input mode.
class TDevice_Pirn final : public TDevice_Dor, public TDoorPasswords {
public:
    TDevice_Pirn() { Init(); }
    void LoadFromBytes(const QByteArray& bytes, const QString& fileName) override {
        LoadStaged(*this, bytes, fileName);
    }
    // The door run, the advanced settings, the passwords, DoorInput.
    const TParamFields& ParamFields() const override;

    // Room-number input: 0 standard, 1 automatic, 2 two-digit.
    int DoorInput() const { return FDoorInput; }
    void SetDoorInput(int value) { FDoorInput = value; }
    int CallMode() const { return FCallMode; }
    void SetCallMode(int value) { FCallMode = value; }
    int CameraPower() const { return FCameraPower; }
    void SetCameraPower(int value) { FCameraPower = value; }
    // The station's own address.
    int SDorAddr() const { return FSDorAddr; }
    void SetSDorAddr(int value) { FSDorAddr = value; }
    int AddrExtend() const { return FAddrExtend; }
    void SetAddrExtend(int value) { FAddrExtend = value; }
    int InterCom() const { return FInterCom; }
    void SetInterCom(int value) { FInterCom = value; }

protected:
    int FDoorInput = 0;
    int FCallMode = 0;
    int FCameraPower = 0;
    int FSDorAddr = 0;
    int FAddrExtend = 0;
    int FInterCom = 0;
};
