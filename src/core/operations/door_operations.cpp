/*
 * Implements the door-station bus steps. Each upload sends a request, takes the reply through
 * ExecuteForReply with that step's failure message, and copies the fields into the model through
 * the parameter-block tables. Each download packs a parameter block from the model into a send
 * command. The "Download Parameter" overloads chain those downloads for each model, and the
 * password rules judge trimmed texts in four passes. At the end, the three sequence makers pair
 * Upload steps and download areas by casting the shared TBaseDevice to its model class; the Tolu's
 * parameter area only stores (Sends is false), and its download does nothing.
 */
#include "door_operations.h"

#include "device_sequences.h"
#include "devices/door_devices.h"
#include "fd_mapping_operations.h"
#include "i18n/messages.h"
#include "param_checks.h"
#include "protocol/pirn_commands.h"
#include "protocol/vexa_commands.h"
#include "util/str_utils.h"
#include "vexa_name_list_operations.h"

#include <array>

namespace {

// A template, so the one helper serves both the 0x51 and the 0x31 replies; region and location are
// set after the common identity.
template <class TReply>
void TakeDoorIdentity(const TReply& reply, TDevice_Dor& device) {
    TakeIdentity(reply, device);
    device.SetRegionNo(reply.RegionNo());
    device.SetLocationNo(reply.LocationNo());
}

// Only the Pirn's 0x31 reply carries the voltages, so only the Pirn's two read steps call this.
void TakeVoltages(const TDeviceCmd_31_R& reply, TDevice_Pirn& device) {
    device.SetStandbyVoltage(reply.StandbyVoltage());
    device.SetWorkVoltage(reply.WorkVoltage());
}

// The full Upload and the identity-only read use the same read command; failMsg picks the message
// that a failed read shows.
std::unique_ptr<TDeviceCmd_51_R> ReadVexaParams(TBus& bus, int failMsg) {
    TDeviceCmd_51_S cmd;
    return ExecuteForReply<TDeviceCmd_51_R>(bus, cmd, failMsg);
}

std::unique_ptr<TDeviceCmd_31_R> ReadPirnParams(TBus& bus, int failMsg) {
    TDeviceCmd_31_S cmd;
    return ExecuteForReply<TDeviceCmd_31_R>(bus, cmd, failMsg);
}

// Code points 0 to 0x20 count as blank: the space and every ASCII control character, tabs and line
// breaks included. Non-ASCII spaces are kept.
bool IsBlank(QChar c) {
    return c.unicode() <= 0x20;
}

// Without the leading and trailing blanks and control characters.
QString TrimBlanks(const QString& text) {
    // Example: "\t1234 " moves first to 1 and last to 5 and gives "1234". A text that is all
    // blanks gives "", which then breaks the emptiness rule.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsBlank(text.at(first)))
        ++first;
    while (last > first && IsBlank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

// Unlock passwords starting with these collide with the station's service codes.
bool HasForbiddenUnlockPrefix(const QString& text) {
    // Tested on the trimmed text: "8012" is refused and "0801" passes.
    return text.startsWith(QLatin1String("80")) || text.startsWith(QLatin1String("90")) ||
           text.startsWith(QLatin1String("91"));
}

// One password with the length it must have and the message of each rule, all given as
// message-table positions.
struct TPasswordSlot {
    QString Text;
    int Length;
    int EmptyMsg;
    int LengthMsg;
    int DigitsMsg;
    int PrefixMsg; // -1: no rule on the leading digits
};
} // namespace

// ---- Vexa

void UploadDeviceParams(TDevice_Vexa& device, TBus& bus, IProgress& progress) {
    progress.SetTip(GetMsg(Msg::UploadingDeviceProperty));
    // Both the parameters and the identity come from this one reply; the parameters are taken
    // first.
    const std::unique_ptr<TDeviceCmd_51_R> reply = ReadVexaParams(bus, Msg::UploadDeviceParamsFail);
    TakeParams(*reply, ParamBlock::VexaGeneral, device, Msg::UploadDeviceParamsFail);
    TakeDoorIdentity(*reply, device);
}

void UploadDeviceInfo(TDevice_Vexa& device, TBus& bus) {
    const std::unique_ptr<TDeviceCmd_51_R> reply = ReadVexaParams(bus, Msg::UploadDeviceInfoFail);
    TakeDoorIdentity(*reply, device);
}

void UploadAdvanceParams(TDevice_Vexa& device, TBus& bus) {
    TDeviceCmd_55_S cmd;
    const std::unique_ptr<TDeviceCmd_55_R> reply =
        ExecuteForReply<TDeviceCmd_55_R>(bus, cmd, Msg::UploadAdvanceParamsFail);
    TakeParams(*reply, ParamBlock::VexaAdvance, device, Msg::UploadAdvanceParamsFail);
}

void DownloadDeviceParams(const TDevice_Vexa& device, TBus& bus) {
    TDeviceCmd_50_S cmd;
    cmd.SetPacker(ParamBlockPacker(device, ParamBlock::VexaGeneral));
    // Sent with ExecuteOrAbort, whereas the advanced block uses ExecuteForSuccess, which the
    // header says also requires the station's success answer.
    ExecuteOrAbort(bus, cmd, Msg::DownloadDeviceParamsFail);
}

void DownloadAdvanceParams(const TDevice_Vexa& device, TBus& bus) {
    TDeviceCmd_54_S cmd;
    cmd.SetPacker(ParamBlockPacker(device, ParamBlock::VexaAdvance));
    ExecuteForSuccess(bus, cmd, Msg::DownloadAdvanceParamsFail);
}

// ---- Pirn

void UploadDeviceParams(TDevice_Pirn& device, TBus& bus, IProgress& progress) {
    progress.SetTip(GetMsg(Msg::UploadingDeviceProperty));
    const std::unique_ptr<TDeviceCmd_31_R> reply = ReadPirnParams(bus, Msg::UploadDeviceParamsFail);
    TakeParams(*reply, ParamBlock::PirnGeneral, device, Msg::UploadDeviceParamsFail);
    TakeDoorIdentity(*reply, device);
    TakeVoltages(*reply, device);
}

void UploadDeviceInfo(TDevice_Pirn& device, TBus& bus) {
    const std::unique_ptr<TDeviceCmd_31_R> reply = ReadPirnParams(bus, Msg::UploadDeviceInfoFail);
    TakeDoorIdentity(*reply, device);
    TakeVoltages(*reply, device);
}

void UploadPasswords(TDevice_Pirn& device, TBus& bus) {
    TDeviceCmd_39_S cmd;
    const std::unique_ptr<TDeviceCmd_39_R> reply =
        ExecuteForReply<TDeviceCmd_39_R>(bus, cmd, Msg::UploadPasswordFail);
    TakeParams(*reply, ParamBlock::PirnPasswords, device, Msg::UploadPasswordFail);
}

void UploadAdvanceParams(TDevice_Pirn& device, TBus& bus) {
    TDeviceCmd_3B_S cmd;
    const std::unique_ptr<TDeviceCmd_3B_R> reply =
        ExecuteForReply<TDeviceCmd_3B_R>(bus, cmd, Msg::UploadAdvanceParamsFail);
    TakeParams(*reply, ParamBlock::PirnAdvance, device, Msg::UploadAdvanceParamsFail);
}

void UploadUserInterface(TDevice_Pirn& device, TBus& bus) {
    TDeviceCmd_3D_S cmd;
    const std::unique_ptr<TDeviceCmd_3D_R> reply =
        ExecuteForReply<TDeviceCmd_3D_R>(bus, cmd, Msg::UploadUserInterfaceFail);
    TakeParams(*reply, ParamBlock::PirnDoorInput, device, Msg::UploadUserInterfaceFail);
}

void DownloadDeviceParams(const TDevice_Pirn& device, TBus& bus) {
    TDeviceCmd_30_S cmd;
    cmd.SetPacker(ParamBlockPacker(device, ParamBlock::PirnGeneral));
    ExecuteOrAbort(bus, cmd, Msg::DownloadDeviceParamsFail);
}

void DownloadPasswords(const TDevice_Pirn& device, TBus& bus) {
    TDeviceCmd_38_S cmd;
    cmd.SetPacker(ParamBlockPacker(device, ParamBlock::PirnPasswords));
    ExecuteForSuccess(bus, cmd, Msg::DownloadPasswordFail);
}

void DownloadAdvanceParams(const TDevice_Pirn& device, TBus& bus) {
    TDeviceCmd_3A_S cmd;
    cmd.SetPacker(ParamBlockPacker(device, ParamBlock::PirnAdvance));
    ExecuteForSuccess(bus, cmd, Msg::DownloadAdvanceParamsFail);
}

void DownloadUserInterface(const TDevice_Pirn& device, TBus& bus) {
    TDeviceCmd_3C_S cmd;
    cmd.SetPacker(ParamBlockPacker(device, ParamBlock::PirnDoorInput));
    ExecuteForSuccess(bus, cmd, Msg::DownloadDeviceParamsFail);
}

// ---- "Download Parameter"

void DownloadDoorParams(const TDevice_Vexa& device, TBus& bus, IProgress&) {
    // General block first, then the advanced one. An abort on 0x50 means 0x54 is never sent.
    DownloadDeviceParams(device, bus);
    DownloadAdvanceParams(device, bus);
}

// Sent in the order 0x30, 0x38, 0x3A, 0x3C; an abort part way leaves the blocks already sent in
// place on the station.
void DownloadDoorParams(const TDevice_Pirn& device, TBus& bus, IProgress&) {
    DownloadDeviceParams(device, bus);
    DownloadPasswords(device, bus);
    DownloadAdvanceParams(device, bus);
    DownloadUserInterface(device, bus);
}

// Nothing goes to the bus; the Tolu's params area is built with Sends false.
void DownloadDoorParams(const TDevice_Tolu&, TBus&, IProgress&) {}

QString DoorParamsDownloadedText(const TDevice_Vexa&) {
    return GetMsg(Msg::DownloadSuccess);
}

QString DoorParamsDownloadedText(const TDevice_Pirn&) {
    return GetMsg(Msg::DownloadSuccess);
}

QString DoorParamsDownloadedText(const TDevice_Tolu&) {
    return GetMsg(Msg::ToluParamsKept);
}

// ---- Password rules

int FirstBrokenPasswordRule(TPasswordRules rules, const TDoorPasswordTexts& texts) {
    // The rule kind outranks the slot: each pass runs over every judged slot before the next kind
    // of rule is tried. Example: a Pirn with a 7-character system password and an empty first
    // unlock password returns InputUnlockPassword1.
    const bool pirn = rules == TPasswordRules::Pirn;
    const std::array<TPasswordSlot, 4> all = {{
        {TrimBlanks(texts.SystemPassword), 8, Msg::InputSystemPassword, Msg::SystemPasswordLength,
         Msg::SystemPasswordDigits, -1},
        {TrimBlanks(texts.ManagePassword), 8, Msg::InputManagePassword, Msg::ManagePasswordLength,
         Msg::ManagePasswordDigits, -1},
        {TrimBlanks(texts.UnlockPassword1), 4, Msg::InputUnlockPassword1, Msg::UnlockPassword1Length,
         Msg::UnlockPassword1Digits, pirn ? int(Msg::UnlockPassword1Prefix) : -1},
        {TrimBlanks(texts.UnlockPassword2), 4, Msg::InputUnlockPassword2, Msg::UnlockPassword2Length,
         Msg::UnlockPassword2Digits, pirn ? int(Msg::UnlockPassword2Prefix) : -1},
    }};
    // The Tolu's system password is shown only, never judged.
    const std::size_t first = pirn ? 0 : 1;
    // Emptiness is checked after trimming, so a password of spaces only counts as empty.
    for (std::size_t i = first; i < all.size(); ++i)
        if (all[i].Text.isEmpty())
            return all[i].EmptyMsg;
    // The length is counted in QString characters after trimming. Example: " 1234 " passes the
    // 4-character unlock rule.
    for (std::size_t i = first; i < all.size(); ++i)
        if (all[i].Text.size() != all[i].Length)
            return all[i].LengthMsg;
    for (std::size_t i = first; i < all.size(); ++i)
        if (!IsDigitStr(all[i].Text))
            return all[i].DigitsMsg;
    // Only slots with a prefix message take part here, which means only the Pirn's two unlock
    // passwords.
    for (std::size_t i = first; i < all.size(); ++i)
        if (all[i].PrefixMsg >= 0 && HasForbiddenUnlockPrefix(all[i].Text))
            return all[i].PrefixMsg;
    // -1 means every judged slot passed all four passes.
    return -1;
}

void CheckPassword(TPasswordRules rules, const TDoorPasswordTexts& texts) {
    const int broken = FirstBrokenPasswordRule(rules, texts);
    // The returned position is turned into its text only here, so FirstBrokenPasswordRule itself
    // shows nothing.
    if (broken >= 0)
        ShowErrorAndAbort(GetMsg(broken));
}

// The values are passed as the model stores them; trimming happens only in
// FirstBrokenPasswordRule.
TDoorPasswordTexts PasswordTexts(const TDoorPasswords& device) {
    return {device.SystemPassword(), device.ManagePassword(), device.UnlockPassword1(),
            device.UnlockPassword2()};
}

// Nothing to check, so the Vexa's params area runs only CheckParamFields.
void ValidateDoorProject(const TDevice_Vexa&) {}

void ValidateDoorProject(const TDevice_Pirn& device) {
    CheckPassword(TPasswordRules::Pirn, PasswordTexts(device));
}

void ValidateDoorProject(const TDevice_Tolu& device) {
    CheckPassword(TPasswordRules::Tolu, PasswordTexts(device));
}

// ---- The sequences

namespace {
// dynamic_cast on a reference throws std::bad_cast for a model of another class instead of
// returning null. The lambdas below rely on being run only with the model class their sequence is
// registered under.
template <class TModel>
TModel& As(TBaseDevice& device) {
    return dynamic_cast<TModel&>(device);
}
template <class TModel>
const TModel& As(const TBaseDevice& device) {
    return dynamic_cast<const TModel&>(device);
}

// Casts to TDevice_Dor rather than to one concrete model, so one step serves both the Tolu and the
// Pirn.
TUploadStep MappingStep() {
    return {TModelPart::Mapping,
            [](TBaseDevice& d, TBus& bus, IProgress& p) { UploadMapping(As<TDevice_Dor>(d), bus, p); }};
}

// The mapping check runs on the model before anything is sent, and the area ends with the common
// success text.
TDownloadArea MappingArea() {
    return {TDownloadAreaId::Mapping, QStringLiteral("Download Mapping"),
            [](const TBaseDevice& d) { CheckMappingDownload(As<TDevice_Dor>(d)); },
            [](TBaseDevice& d, TBus& bus, IProgress& p) { DownloadMapping(As<TDevice_Dor>(d), bus, p); },
            DownloadSuccessText};
}

// "Download Parameter" of a door station: the pages' rules, then the model's commands.
template <class TModel>
TDownloadArea DoorParamsArea(bool sends = true) {
    // The check runs the pages' field rules first and then the model's project rules, so a Pirn or
    // Tolu password fault is shown only once the fields pass. With sends false, DoneText still
    // runs, giving the Tolu's "kept" text.
    return {TDownloadAreaId::Params,
            QStringLiteral("Download Parameter"),
            [](const TBaseDevice& d) {
                CheckParamFields(d);
                ValidateDoorProject(As<TModel>(d));
            },
            [](TBaseDevice& d, TBus& bus, IProgress& p) { DownloadDoorParams(As<TModel>(d), bus, p); },
            [](const TBaseDevice& d) { return DoorParamsDownloadedText(As<TModel>(d)); },
            sends};
}

template <class TModel>
TUploadStep DoorParamsStep() {
    // DeviceParams tells the editor to show the identity and the general parameters once this step
    // has run.
    return {TModelPart::DeviceParams,
            [](TBaseDevice& d, TBus& bus, IProgress& p) { UploadDeviceParams(As<TModel>(d), bus, p); }};
}

template <class TModel>
std::function<void(TBaseDevice&, TBus&)> DoorDeviceInfo() {
    // The identity-only read; the Tolu has none, so its UploadDeviceInfo stays empty.
    return [](TBaseDevice& d, TBus& bus) { UploadDeviceInfo(As<TModel>(d), bus); };
}
} // namespace

// The Vexa's tag steps and tags area use its own tag commands, while the Tolu and the Pirn use the
// common ones. The buttons step and area are added by WithVexaButtons, which receives the sequence
// and returns it.
TDeviceSequence VexaSequence() {
    TDeviceSequence s;
    s.Upload = {DoorParamsStep<TDevice_Vexa>(),
                AccessInfoStep(),
                {TModelPart::AdvanceParams, [](TBaseDevice& d, TBus& bus, IProgress&) {
                     UploadAdvanceParams(As<TDevice_Vexa>(d), bus);
                 }}};
    s.Upload += TagSteps(TTagCommands::Vexa);
    s.UploadDeviceInfo = DoorDeviceInfo<TDevice_Vexa>();
    s.Areas = {DoorParamsArea<TDevice_Vexa>(), TagsArea(TTagCommands::Vexa)};
    return WithVexaButtons(std::move(s));
}

// The Tolu exchanges none of its parameters with the station: its Upload reads the access summary,
// the tags and the floor map.
TDeviceSequence ToluSequence() {
    // With no DeviceParams step and no UploadDeviceInfo, nothing the Tolu's Upload does touches
    // its parameters or its identity.
    TDeviceSequence s;
    s.Upload = {AccessInfoStep()};
    s.Upload += TagSteps(TTagCommands::Common);
    s.Upload << MappingStep();
    s.Areas = {DoorParamsArea<TDevice_Tolu>(false), TagsArea(TTagCommands::Common), MappingArea()};
    return s;
}

TDeviceSequence PirnSequence() {
    TDeviceSequence s;
    // The passwords are read after the access summary and before the advanced parameters; the user
    // interface and the floor map follow the tags.
    s.Upload = {DoorParamsStep<TDevice_Pirn>(),
                AccessInfoStep(),
                {TModelPart::Passwords,
                 [](TBaseDevice& d, TBus& bus, IProgress&) { UploadPasswords(As<TDevice_Pirn>(d), bus); }},
                {TModelPart::AdvanceParams, [](TBaseDevice& d, TBus& bus, IProgress&) {
                     UploadAdvanceParams(As<TDevice_Pirn>(d), bus);
                 }}};
    s.Upload += TagSteps(TTagCommands::Common);
    s.Upload << TUploadStep{TModelPart::UserInterface,
                            [](TBaseDevice& d, TBus& bus, IProgress&) {
                                UploadUserInterface(As<TDevice_Pirn>(d), bus);
                            }}
             << MappingStep();
    s.UploadDeviceInfo = DoorDeviceInfo<TDevice_Pirn>();
    s.Areas = {DoorParamsArea<TDevice_Pirn>(), TagsArea(TTagCommands::Common), MappingArea()};
    return s;
}
