/*
 * Defines the parameter tables of the door stations and the shared TDevice_Dor behaviour. Each
 * table is a function-local static vector built once. Each IntParam in it binds a project-file
 * attribute to a model member and its default, and optionally to a control on a page (row, column,
 * object name, caption, items or range) and to a position and coding in a wire block. The generic
 * helpers InitParamFields, ReadParamFields and WriteParamFields walk these tables, so table order
 * is the attribute order in the file. TDevice_Dor adds the floor map. The Vexa replaces it with
 * its name list and, after a device read, takes owner names back from the project.
 */
#include "door_devices.h"

#include "i18n/messages.h"
#include "project_file.h"
#include "protocol/pirn_commands.h"
#include "protocol/vexa_commands.h"

using namespace ProjectFile;

namespace {
// Item lists shared across tables; the Tolu reuses kRelayItems and kMonUnlockItems for its
// password-mode and password-alarm lists.
const QStringList kDisabledEnabled = {QStringLiteral("Disabled"), QStringLiteral("Enabled")};
const QStringList kMonUnlockItems = {QStringLiteral("Disable"), QStringLiteral("Enable"),
                                     QStringLiteral("Enable and Close"),
                                     QStringLiteral("Enable and Close in 5s")};
const QStringList kRelayItems = {QStringLiteral("Normally Open"), QStringLiteral("Normally Close")};
const QStringList kRingItems = {QStringLiteral("Ring Once"), QStringLiteral("Ring Twice"),
                                QStringLiteral("Ring Thrice"), QStringLiteral("Cycle Ring")};
// The Vexa's and the Pirn's address-extension, call-mode and camera-power lists. The stations'
// own item texts are Chinese; the message table holds them in English and a language file can
// put the originals back.
const TItemMessages kAddressExtendItems{{Msg::AddrExtendFloor, Msg::AddrExtendEeprom}};
const TItemMessages kCallModeItems{{Msg::CallModeCentre, Msg::CallMode0099}};
const QStringList kCameraPowerItems = {QStringLiteral("By key press"), QStringLiteral("Always")};

// The message-table items first, first + 1, ... (count of them).
TItemMessages MessageItems(int first, int count) {
    TItemMessages items;
    for (int i = 0; i < count; ++i)
        items.Positions.push_back(first + i);
    return items;
}

const TParamPage& kGeneral = ParamPage::General;
const TParamPage& kAdvanced = ParamPage::Advanced;
const TParamPage& kPassword = ParamPage::Password;

// Appends any range, so it takes both braced temporaries and the results of PasswordFields and
// AdvanceFields.
template <class T>
void Append(TParamFields& to, T&& more) {
    to.insert(to.end(), more.begin(), more.end());
}
} // namespace

// ---- TDevice_Dor

void TDevice_Dor::Init() {
    // ParamFields() is virtual, so InitParamFields puts the subclass's own defaults into every
    // field of its table.
    TBaseDevice::Init();
    FRegionNo.clear();
    FLocationNo.clear();
    // The card summary and master cards start empty in a new project.
    FCardCount = 0;
    FHaveAccess = false;
    FMCard_Del.clear();
    FMCard_Add.clear();
    InitParamFields(*this, ParamFields());
}

// The types differ here: the Vexa and Pirn pass ring offset 1, no ring restore and their own
// general block, while the Tolu passes 0, restore 0 and nullptr.
TParamFields TDevice_Dor::DorFields(int ringOffset, std::optional<int> ringRestore,
                                    const TParamBlock* general) {
    using T = TDevice_Dor;
    using enum TWireCoding;
    // Built apart from the list so that Restore can be set after the builder chain.
    TParamField ring =
        IntParam<T>("RingNum", &T::FRingNum, 1)
            .Combo(kGeneral, 3, 1, "CB_RingNum", QStringLiteral("Ring Timing "), kRingItems, ringOffset)
            .OnWire(general, 12, Digit);
    ring.Restore = ringRestore;
    // Vector order is the file's attribute order, which differs from the page layout: TalkTime is
    // on row 2 and UnLockTime on row 3. MonTime, WaitTime and TalkTime take wire offsets 1, 3 and
    // 5 with width 2, so each starts two places after the previous one.
    return {
        IntParam<T>("MonTime", &T::FMonTime, 30)
            .Spin(kGeneral, 0, 0, "Edit_MonTime", QStringLiteral("Monitor Timing "), 6, 600)
            .OnWire(general, 1, Bcd, 2),
        IntParam<T>("WaitTime", &T::FWaitTime, 30)
            .Spin(kGeneral, 1, 0, "Edit_WaitTime", QStringLiteral("Wait Timing "), 10, 600)
            .OnWire(general, 3, Bcd, 2),
        IntParam<T>("UnLockTime", &T::FUnLockTime, 1)
            .Spin(kGeneral, 3, 0, "Edit_UnlockTime", QStringLiteral("Unlock Timing"), 1, 99)
            .OnWire(general, 7, Bcd, 1),
        IntParam<T>("TalkTime", &T::FTalkTime, 90)
            .Spin(kGeneral, 2, 0, "Edit_TalkTime", QStringLiteral("Talk Timing "), 10, 600)
            .OnWire(general, 5, Bcd, 2),
        IntParam<T>("MonSpeak", &T::FMonSpeak, 1)
            .Combo(kGeneral, 0, 1, "CB_MonSpeak", QStringLiteral("Mon Speak"), kDisabledEnabled)
            .OnWire(general, 8, Digit),
        IntParam<T>("MonUnLock", &T::FMonUnLock, 1)
            .Combo(kGeneral, 1, 1, "CB_MonUnlock", QStringLiteral("Mon Unlock"), kMonUnlockItems)
            .OnWire(general, 9, Digit),
        IntParam<T>("UnLockMode", &T::FUnLockMode, 0)
            .Combo(kGeneral, 2, 1, "CB_UnlockRelay", QStringLiteral("Unlock Relay"), kRelayItems)
            .OnWire(general, 10, Digit),
        ring,
        IntParam<T>("MonNum", &T::FMonNum, 2)
            .Spin(kGeneral, 4, 0, "Edit_MonCount", QStringLiteral("Mon Count"), 1, 9)
            .OnWire(general, 11, Digit),
    };
}

// The voltages that WriteParams puts into the file are not in the table and are not read back, so
// a load keeps the model's own voltages.
void TDevice_Dor::ReadParams(const pugi::xml_node& device) {
    ReadParamFields(*this, device, ParamFields());
}

void TDevice_Dor::WriteParams(pugi::xml_node device) const {
    // The file order is: the shared door fields, then WorkVoltage and StandbyVoltage, then the
    // type's own fields.
    const std::span<const TParamField> fields(ParamFields());
    WriteParamFields(*this, device, fields.first(kDorFieldCount));
    WriteFloat(device, "WorkVoltage", FWorkVoltage);
    WriteFloat(device, "StandbyVoltage", FStandbyVoltage);
    WriteParamFields(*this, device, fields.subspan(kDorFieldCount));
}

// The Pirn's <Device> reading goes here: parameters, then the floor map, replacing whatever list
// the model held.
void TDevice_Dor::ReadDevice(const pugi::xml_node& device) {
    ReadParams(device);
    FFDMapList = ReadFDMaps(device);
}

// Same order as ReadDevice: parameter attributes first, then the FDMaps element.
void TDevice_Dor::WriteDevice(pugi::xml_node device) const {
    WriteParams(device);
    WriteFDMaps(device, FFDMapList);
}

namespace {
// The first three rows of the Vexa's and the Pirn's advanced page (the members are the model's own)
// and where their advanced block carries them.
template <class T>
TParamFields AdvanceFields(int T::*addrExtend, int T::*callMode, int T::*cameraPower,
                           const TParamBlock& block) {
    // CameraPower sits at block position 1 though it is the third row on the page; AddrExtend and
    // CallMode take positions 2 and 3.
    return {
        IntParam<T>("AddrExtend", addrExtend, 0)
            .Combo(kAdvanced, 0, 0, "CB_AddressExtend", QStringLiteral("Address Extend"), kAddressExtendItems)
            .OnWire(block, 2, TWireCoding::Digit),
        IntParam<T>("CallMode", callMode, 0)
            .Combo(kAdvanced, 1, 0, "CB_CallMode", QStringLiteral("Call Mode"), kCallModeItems)
            .OnWire(block, 3, TWireCoding::Digit),
        IntParam<T>("CameraPower", cameraPower, 0)
            .Combo(kAdvanced, 2, 0, "CB_CameraPower", QStringLiteral("Camera Power"), kCameraPowerItems)
            .OnWire(block, 1, TWireCoding::Digit),
    };
}
} // namespace

// ---- TDevice_Vexa

const TParamFields& TDevice_Vexa::ParamFields() const {
    using T = TDevice_Vexa;
    // Built once and shared by every Vexa model.
    static const TParamFields fields = [] {
        TParamFields f = DorFields(1, std::nullopt, &ParamBlock::VexaGeneral);
        // Kept in the file only: no control, and no command carries it.
        f.push_back(IntParam<T>("ChannelExtend", &T::FChannelExtend, 0));
        Append(f,
               AdvanceFields<T>(&T::FAddrExtend, &T::FCallMode, &T::FCameraPower, ParamBlock::VexaAdvance));
        // Continues the Vexa advance block at position 4, after the three AdvanceFields rows.
        Append(f, TParamFields{
                      IntParam<T>("InterCom", &T::FInterCom, 0)
                          .Combo(kAdvanced, 3, 0, "CB_InterCom", QStringLiteral("Internal Comm"),
                                 kDisabledEnabled)
                          .OnWire(ParamBlock::VexaAdvance, 4, TWireCoding::Digit),
                  });
        return f;
    }();
    return fields;
}
// Does not call TDevice_Dor::ReadDevice, so a Vexa project has no FDMaps list. The list is cleared
// first because the staged copy starts with the model's old entries.
void TDevice_Vexa::ReadDevice(const pugi::xml_node& device) {
    ReadParams(device);
    FNameList.clear();
    // PanelType is an attribute of the NameList element itself; each entry below is read in file
    // order.
    const pugi::xml_node names = RequireChild(device, "NameList");
    FPanelType = ReadStr(names, "PanelType");
    ForEachElement(names, [this](const pugi::xml_node& entry) {
        TVexaNameListItem item;
        item.SetOwnerName(ReadStr(entry, "OwnerName"));
        item.SetRoomNo(ReadStr(entry, "RoomNo"));
        item.SetBtnIndex(ReadInt(entry, "BtnIndex"));
        item.SetBtnPos(ReadInt(entry, "BtnPos"));
        item.SetBtnNo(ReadInt(entry, "BtnNo"));
        item.SetExtRoom1(ReadStr(entry, "ExtRoom1"));
        item.SetExtRoom2(ReadStr(entry, "ExtRoom2"));
        FNameList.push_back(std::move(item));
    });
}

// The station does not store owner names (NotReadBack names "NameList/OwnerName"). After a device
// read, each entry therefore takes the owner of an unused project entry with the same room,
// preferring the same button position. For example, project {"0101", BtnPos 2, owner A} and read
// {"0101", BtnPos 3}: the position pass fails, the room-only pass matches, and the entry gets
// owner A.
void TDevice_Vexa::KeepProjectOnlyParts(const TBaseDevice& project) {
    // The room number a button may call without a room of its own.
    const QString reserved = QStringLiteral("FEFE");
    const auto* vexa = dynamic_cast<const TDevice_Vexa*>(&project);
    // The dynamic_cast fails for a project of another type. The self check avoids copying the list
    // onto itself.
    if (!vexa || vexa == this)
        return;
    const std::vector<TVexaNameListItem>& kept = vexa->FNameList;
    // Marks project entries already used, so two read entries of room 0101 take the owners of two
    // different project entries.
    std::vector<bool> taken(kept.size(), false);
    // A blank room never matches; surrounding spaces and letter case are ignored, so " 0101"
    // matches "0101".
    const auto sameRoom = [](const QString& a, const QString& b) {
        return !a.trimmed().isEmpty() && a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
    };
    const auto find = [&](const TVexaNameListItem& item, bool samePosition) -> int {
        for (std::size_t i = 0; i < kept.size(); ++i)
            if (!taken[i] && sameRoom(kept[i].RoomNo(), item.RoomNo()) &&
                (!samePosition || kept[i].BtnPos() == item.BtnPos()))
                return static_cast<int>(i);
        return -1;
    };
    for (TVexaNameListItem& item : FNameList) {
        int match = find(item, true);
        // Many buttons may carry the reserved room: only its own position tells them apart.
        if (match < 0 && item.RoomNo().compare(reserved, Qt::CaseInsensitive) != 0)
            match = find(item, false);
        if (match < 0)
            continue;
        const TVexaNameListItem& from = kept[static_cast<std::size_t>(match)];
        taken[static_cast<std::size_t>(match)] = true;
        item.SetOwnerName(from.OwnerName());
        // Only reserved-room entries take their extension rooms from the project; other entries
        // keep the ones read from the device.
        if (item.RoomNo().compare(reserved, Qt::CaseInsensitive) == 0) {
            item.SetExtRoom1(from.ExtRoom1());
            item.SetExtRoom2(from.ExtRoom2());
        }
    }
}

// Writes NameList in place of FDMaps. Each entry element is named "FDMap", with the same
// attributes ReadDevice reads.
void TDevice_Vexa::WriteDevice(pugi::xml_node device) const {
    WriteParams(device);
    pugi::xml_node list = device.append_child("NameList");
    WriteStr(list, "PanelType", FPanelType);
    for (const TVexaNameListItem& item : FNameList) {
        pugi::xml_node entry = list.append_child("FDMap");
        WriteStr(entry, "OwnerName", item.OwnerName());
        WriteStr(entry, "RoomNo", item.RoomNo());
        WriteInt(entry, "BtnIndex", item.BtnIndex());
        WriteInt(entry, "BtnPos", item.BtnPos());
        WriteInt(entry, "BtnNo", item.BtnNo());
        WriteStr(entry, "ExtRoom1", item.ExtRoom1());
        WriteStr(entry, "ExtRoom2", item.ExtRoom2());
    }
}

// ---- TDevice_Tolu

const TParamFields& TDevice_Tolu::ParamFields() const {
    using T = TDevice_Tolu;
    // Built once; none of the Tolu's advanced or extra password rows below names a wire block.
    static const TParamFields fields = [] {
        // The Tolu keeps the ring pattern's list position; a new project shows "Ring Twice"
        // (model default 1) while "Restore To Default" puts "Ring Once".
        TParamFields f = DorFields(0, 0, nullptr);
        // Several lists open with an item that reads as a heading; it is an ordinary item.
        Append(f, TParamFields{
                      IntParam<T>("ChannelExtend", &T::FChannelExtend, 0)
                          .Combo(kAdvanced, 0, 0, "CB_ChannelExtend", QStringLiteral("Channel Extend"),
                                 MessageItems(Msg::ToluChannelExtendHeading, 6)),
                      IntParam<T>("AddrExtend", &T::FAddrExtend, 0)
                          .Combo(kAdvanced, 1, 0, "CB_AddressExtend", QStringLiteral("Address Extend"),
                                 MessageItems(Msg::ToluAddrExtendHeading, 5)),
                      IntParam<T>("CallMode", &T::FCallMode, 0)
                          .Combo(kAdvanced, 2, 0, "CB_CallMode", QStringLiteral("Call Mode"),
                                 MessageItems(Msg::ToluCallModeCentre, 4)),
                      IntParam<T>("CameraPower", &T::FCameraPower, 0)
                          .Combo(kAdvanced, 3, 0, "CB_CameraPower", QStringLiteral("Camera Power"),
                                 {QStringLiteral("Normal "), QStringLiteral("Ten Minutes After Key Press"),
                                  QStringLiteral("Always ")}),
                      IntParam<T>("VideoRecord", &T::FVideoRecord, 0)
                          .Combo(kAdvanced, 4, 0, "CB_VideoRecord", QStringLiteral("Video Record"),
                                 {QStringLiteral("Enable"), QStringLiteral("Disable")}),
                      IntParam<T>("AudioRecord", &T::FAudioRecord, 0)
                          .Combo(kAdvanced, 5, 0, "CB_AudioRecord", QStringLiteral("Audio Record"),
                                 {QStringLiteral("Enable"), QStringLiteral("Disable")}),
                      IntParam<T>("SDorAddr", &T::FSDorAddr, 0)
                          .Combo(kAdvanced, 6, 0, "CB_SDorAddr", QStringLiteral("Slaver Addr"),
                                 {QStringLiteral("None"), QStringLiteral("1"), QStringLiteral("2"),
                                  QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                  QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")}),
                      IntParam<T>("InterCom", &T::FInterCom, 0)
                          .Combo(kAdvanced, 7, 0, "CB_InterCom", QStringLiteral("Internal Comm"),
                                 {QStringLiteral("Enabled"), QStringLiteral("Disabled")}),
                  });
        // The Tolu passes true and no password block.
        Append(f, PasswordFields<T>(true, nullptr));
        // Appended after PasswordFields, so these two come last in the file even though the page
        // shows them on rows 5 and 4.
        Append(f,
               TParamFields{
                   IntParam<T>("Passwordmode", &T::FPasswordmode, 0)
                       .Combo(kPassword, 5, 0, "CB_PassMode", QStringLiteral("Password mode"), kRelayItems),
                   IntParam<T>("PasswordErrorAlarm", &T::FPasswordErrorAlarm, 0)
                       .Combo(kPassword, 4, 0, "CB_PassErrorAlarm", QStringLiteral("Password Error Alarm"),
                              kMonUnlockItems),
               });
        return f;
    }();
    return fields;
}

// ---- TDevice_Pirn

const TParamFields& TDevice_Pirn::ParamFields() const {
    using T = TDevice_Pirn;
    // Built once and shared by every Pirn model; it uses the same ring offset as the Vexa.
    static const TParamFields fields = [] {
        TParamFields f = DorFields(1, std::nullopt, &ParamBlock::PirnGeneral);
        Append(f,
               AdvanceFields<T>(&T::FAddrExtend, &T::FCallMode, &T::FCameraPower, ParamBlock::PirnAdvance));
        // Continues the Pirn advance block at positions 4 and 5, after AdvanceFields' 1 to 3.
        Append(f, TParamFields{
                      // The station's own address.
                      IntParam<T>("SDorAddr", &T::FSDorAddr, 0)
                          .Combo(kAdvanced, 3, 0, "CB_SDorAddr", QStringLiteral("Address"),
                                 {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                  QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                  QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")})
                          .OnWire(ParamBlock::PirnAdvance, 4, TWireCoding::Digit),
                      IntParam<T>("InterCom", &T::FInterCom, 0)
                          .Combo(kAdvanced, 4, 0, "CB_InterCom", QStringLiteral("Internal Comm"),
                                 kDisabledEnabled)
                          .OnWire(ParamBlock::PirnAdvance, 5, TWireCoding::Digit),
                  });
        // Unlike the Tolu, the Pirn's password fields are tied to its own password block.
        Append(f, PasswordFields<T>(false, &ParamBlock::PirnPasswords));
        // Appended last, so DoorInput is the final attribute in the file. It is carried alone at
        // position 1 of the PirnDoorInput block, and a new project starts with item 1.
        f.push_back(IntParam<T>("DoorInput", &T::FDoorInput, 1)
                        .Combo(kAdvanced, 5, 0, "CB_DoorInput", QStringLiteral("RoomNo. Input"),
                               MessageItems(Msg::DoorInputStandard, 3))
                        .OnWire(ParamBlock::PirnDoorInput, 1, TWireCoding::Digit));
        return f;
    }();
    return fields;
}
