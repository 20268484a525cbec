#include "door_devices.h"

#include "project_file.h"

using namespace ProjectFile;

// ---- TDevice_Dor ----

void TDevice_Dor::Init() {
    TBaseDevice::Init();
    FRegionNo.clear();
    FLocationNo.clear();
    FCardCount = 0;
    FHaveAccess = false;
    FMCard_Del.clear();
    FMCard_Add.clear();
    FMonTime = 30;
    FWaitTime = 30;
    FTalkTime = 90;
    FUnLockTime = 1;
    FMonSpeak = 1;
    FMonUnLock = 1;
    FUnLockMode = 0;
    FMonNum = 2;
    FRingNum = 1;
}

void TDevice_Dor::ReadDorParams(const pugi::xml_node& device) {
    FMonTime = ReadInt(device, "MonTime");
    FWaitTime = ReadInt(device, "WaitTime");
    FUnLockTime = ReadInt(device, "UnLockTime");
    FTalkTime = ReadInt(device, "TalkTime");
    FMonSpeak = ReadInt(device, "MonSpeak");
    FMonUnLock = ReadInt(device, "MonUnLock");
    FUnLockMode = ReadInt(device, "UnLockMode");
    FRingNum = ReadInt(device, "RingNum");
    FMonNum = ReadInt(device, "MonNum");
}

void TDevice_Dor::WriteDorParams(pugi::xml_node device) const {
    WriteInt(device, "MonTime", FMonTime);
    WriteInt(device, "WaitTime", FWaitTime);
    WriteInt(device, "UnLockTime", FUnLockTime);
    WriteInt(device, "TalkTime", FTalkTime);
    WriteInt(device, "MonSpeak", FMonSpeak);
    WriteInt(device, "MonUnLock", FMonUnLock);
    WriteInt(device, "UnLockMode", FUnLockMode);
    WriteInt(device, "RingNum", FRingNum);
    WriteInt(device, "MonNum", FMonNum);
    // For the reader's information only: the voltages are measured, never loaded.
    WriteFloat(device, "WorkVoltage", FWorkVoltage);
    WriteFloat(device, "StandbyVoltage", FStandbyVoltage);
}

// ---- TDevice_Vexa ----

void TDevice_Vexa::Init() {
    TDevice_Dor::Init();
    FCallMode = 0;
    FCameraPower = 0;
    FChannelExtend = 0;
    FAddrExtend = 0;
    FInterCom = 0;
}
void TDevice_Vexa::ReadDevice(const pugi::xml_node& device) {
    ReadDorParams(device);
    FChannelExtend = ReadInt(device, "ChannelExtend");
    FAddrExtend = ReadInt(device, "AddrExtend");
    FCallMode = ReadInt(device, "CallMode");
    FCameraPower = ReadInt(device, "CameraPower");
    FInterCom = ReadInt(device, "InterCom");

    FNameList.clear();
    ForEachElement(RequireChild(device, "NameList"), [this](const pugi::xml_node& entry) {
        TVexaNameListItem item;
        item.SetOwnerName(ReadStr(entry, "OwnerName"));
        item.SetRoomNo(ReadStr(entry, "RoomNo"));
        item.SetBtnIndex(ReadInt(entry, "BtnIndex"));
        item.SetBtnPos(ReadInt(entry, "BtnPos"));
        item.SetBtnNo(ReadInt(entry, "BtnNo"));
        FNameList.push_back(std::move(item));
    });
}

void TDevice_Vexa::WriteDevice(pugi::xml_node device) const {
    WriteDorParams(device);
    WriteInt(device, "ChannelExtend", FChannelExtend);
    WriteInt(device, "AddrExtend", FAddrExtend);
    WriteInt(device, "CallMode", FCallMode);
    WriteInt(device, "CameraPower", FCameraPower);
    WriteInt(device, "InterCom", FInterCom);

    pugi::xml_node list = device.append_child("NameList");
    for (const TVexaNameListItem& item : FNameList) {
        pugi::xml_node entry = list.append_child("FDMap");
        WriteStr(entry, "OwnerName", item.OwnerName());
        WriteStr(entry, "RoomNo", item.RoomNo());
        WriteInt(entry, "BtnIndex", item.BtnIndex());
        WriteInt(entry, "BtnPos", item.BtnPos());
        WriteInt(entry, "BtnNo", item.BtnNo());
    }
}

// ---- TDevice_Tolu ----

void TDevice_Tolu::Init() {
    TDevice_Dor::Init();
    FSystemPassword.clear();
    FManagePassword.clear();
    FUnlockPassword1.clear();
    FUnlockPassword2.clear();
    FPasswordmode = 0;
    FPasswordErrorAlarm = 0;
    FChannelExtend = 0;
    FAddrExtend = 0;
    FCallMode = 0;
    FCameraPower = 0;
    FVideoRecord = 0;
    FAudioRecord = 0;
    FSDorAddr = 0;
    FInterCom = 0;
}
void TDevice_Tolu::ReadDevice(const pugi::xml_node& device) {
    ReadDorParams(device);
    FChannelExtend = ReadInt(device, "ChannelExtend");
    FAddrExtend = ReadInt(device, "AddrExtend");
    FCallMode = ReadInt(device, "CallMode");
    FCameraPower = ReadInt(device, "CameraPower");
    FVideoRecord = ReadInt(device, "VideoRecord");
    FAudioRecord = ReadInt(device, "AudioRecord");
    FSDorAddr = ReadInt(device, "SDorAddr");
    FInterCom = ReadInt(device, "InterCom");
    FSystemPassword = ReadStr(device, "SystemPassword");
    FManagePassword = ReadStr(device, "ManagePassword");
    FUnlockPassword1 = ReadStr(device, "UnlockPassword1");
    FUnlockPassword2 = ReadStr(device, "UnlockPassword2");
    FPasswordmode = ReadInt(device, "Passwordmode");
    FPasswordErrorAlarm = ReadInt(device, "PasswordErrorAlarm");
    FFDMapList = ReadFDMaps(device);
}

void TDevice_Tolu::WriteDevice(pugi::xml_node device) const {
    WriteDorParams(device);
    WriteInt(device, "ChannelExtend", FChannelExtend);
    WriteInt(device, "AddrExtend", FAddrExtend);
    WriteInt(device, "CallMode", FCallMode);
    WriteInt(device, "CameraPower", FCameraPower);
    WriteInt(device, "VideoRecord", FVideoRecord);
    WriteInt(device, "AudioRecord", FAudioRecord);
    WriteInt(device, "SDorAddr", FSDorAddr);
    WriteInt(device, "InterCom", FInterCom);
    WriteStr(device, "SystemPassword", FSystemPassword);
    WriteStr(device, "ManagePassword", FManagePassword);
    WriteStr(device, "UnlockPassword1", FUnlockPassword1);
    WriteStr(device, "UnlockPassword2", FUnlockPassword2);
    WriteInt(device, "Passwordmode", FPasswordmode);
    WriteInt(device, "PasswordErrorAlarm", FPasswordErrorAlarm);
    WriteFDMaps(device, FFDMapList);
}

// ---- TDevice_Pirn ----

void TDevice_Pirn::Init() {
    TDevice_Dor::Init();
    FDoorInput = 1;
    FSystemPassword.clear();
    FManagePassword.clear();
    FUnlockPassword1.clear();
    FUnlockPassword2.clear();
    FCallMode = 0;
    FCameraPower = 0;
    FSDorAddr = 0;
    FAddrExtend = 0;
    FInterCom = 0;
}
void TDevice_Pirn::ReadDevice(const pugi::xml_node& device) {
    ReadDorParams(device);
    FAddrExtend = ReadInt(device, "AddrExtend");
    FCallMode = ReadInt(device, "CallMode");
    FCameraPower = ReadInt(device, "CameraPower");
    FSDorAddr = ReadInt(device, "SDorAddr");
    FInterCom = ReadInt(device, "InterCom");
    FSystemPassword = ReadStr(device, "SystemPassword");
    FManagePassword = ReadStr(device, "ManagePassword");
    FUnlockPassword1 = ReadStr(device, "UnlockPassword1");
    FUnlockPassword2 = ReadStr(device, "UnlockPassword2");
    FDoorInput = ReadInt(device, "DoorInput");
    FFDMapList = ReadFDMaps(device);
}

void TDevice_Pirn::WriteDevice(pugi::xml_node device) const {
    WriteDorParams(device);
    WriteInt(device, "AddrExtend", FAddrExtend);
    WriteInt(device, "CallMode", FCallMode);
    WriteInt(device, "CameraPower", FCameraPower);
    WriteInt(device, "SDorAddr", FSDorAddr);
    WriteInt(device, "InterCom", FInterCom);
    WriteStr(device, "SystemPassword", FSystemPassword);
    WriteStr(device, "ManagePassword", FManagePassword);
    WriteStr(device, "UnlockPassword1", FUnlockPassword1);
    WriteStr(device, "UnlockPassword2", FUnlockPassword2);
    WriteInt(device, "DoorInput", FDoorInput);
    WriteFDMaps(device, FFDMapList);
}
