/*
 * Carries out the bus steps that the device editors share: reading and writing the two installer
 * tags through one of two command families, loading the access summary into a door-station model,
 * and a fixed region-code test write. TTagCommands picks the family on each call, and templates
 * let both families share one read path and one write path. Each exchange goes through
 * ExecuteForReply, PackOrAbort or ExecuteOrAbort with a message specific to its step.
 */
#include "base_operations.h"

#include "devices/base_device.h"
#include "devices/device_types.h"
#include "devices/door_devices.h"
#include "i18n/messages.h"
#include "protocol/access_commands.h"
#include "protocol/pirn_commands.h"
#include "protocol/vexa_commands.h"

#include <utility>

namespace {
constexpr char kProjectNameFrame = '0';
constexpr char kDeviceNameFrame = '1';

// The text-block reply of either family: both carry the two names of the requested frame.
template <class TRead, class TReply>
std::pair<QString, QString> ReadNames(TBus& bus, char frameType, int failMsg) {
    // Both families return the project and device names in one reply, and the caller keeps the one
    // that matches the frame it asked for.
    TRead cmd;
    cmd.SetFrameType(frameType);
    const std::unique_ptr<TReply> reply = ExecuteForReply<TReply>(bus, cmd, failMsg);
    return {reply->ProjectName(), reply->DeviceName()};
}

std::pair<QString, QString> ReadTextBlock(TBus& bus, TTagCommands commands, char frameType, int failMsg) {
    return commands == TTagCommands::Vexa
               ? ReadNames<TDeviceCmd_53_S, TDeviceCmd_53_R>(bus, frameType, failMsg)
               : ReadNames<TDeviceCmd_36_S, TDeviceCmd_36_R>(bus, frameType, failMsg);
}

template <class TWrite>
void WriteTextBlocks(TBus& bus, const TBaseDevice& device) {
    TWrite project;
    TWrite block;
    // Both commands carry the same two names and differ only in frame type, '0' or '1'.
    const std::pair<TWrite*, char> frames[] = {{&project, kProjectNameFrame}, {&block, kDeviceNameFrame}};
    for (const auto& [cmd, frameType] : frames) {
        cmd->SetFrameType(frameType);
        cmd->SetProjectName(device.ProjectName());
        cmd->SetDeviceName(device.DeviceName());
    }
    // Each pack and each send has its own message, so the failure text names which tag failed.
    PackOrAbort(project, Msg::DownloadProjectNameFail);
    PackOrAbort(block, Msg::DownloadBlockFail);
    ExecuteOrAbort(bus, project, Msg::DownloadProjectNameFail);
    ExecuteOrAbort(bus, block, Msg::DownloadBlockFail);
}
} // namespace

void UploadProjectName(TBaseDevice& device, TBus& bus, IProgress& progress, TTagCommands commands) {
    progress.SetTip(GetMsg(Msg::UploadingProjectName));
    // Frame '0' is read and only its project name is kept.
    device.SetProjectName(ReadTextBlock(bus, commands, kProjectNameFrame, Msg::UploadProjectNameFail).first);
}

void UploadDeviceName(TBaseDevice& device, TBus& bus, IProgress& progress, TTagCommands commands) {
    progress.SetTip(GetMsg(Msg::UploadingDeviceName));
    // Frame '1' is read and only its device name is kept.
    device.SetDeviceName(ReadTextBlock(bus, commands, kDeviceNameFrame, Msg::UploadBlockNameFail).second);
}

bool HasAccessModule(const TBaseDevice& device) {
    const TDeviceTypeInfo* type = FindDeviceType(device);
    // A type missing from the table counts as having no module.
    return type && type->AccessCards;
}

void UploadAccessInfo(TBaseDevice& device, TBus& bus) {
    // The type table says whose model keeps the access summary; the others have none to read.
    TDevice_Dor* door = AccessCardModel(device);
    // With no door model, it returns without any bus exchange.
    if (!door)
        return;
    TDeviceCmd_C0_S cmd;
    const std::unique_ptr<TDeviceCmd_C0_R> reply =
        ExecuteForReply<TDeviceCmd_C0_R>(bus, cmd, Msg::CommFailure);
    // The setters run only once the reply is in hand, and they copy all four fields together.
    door->SetCardCount(reply->CardCount());
    door->SetHaveAccess(reply->HavAccess());
    door->SetMCard_Add(reply->MCard_Add());
    door->SetMCard_Del(reply->MCard_Del());
}

void CheckTags(const TBaseDevice& device) {
    // The limit is inclusive: 20 characters pass, and 21 abort with the limit named in the
    // message.
    if (device.ProjectName().size() > kTagMaxLength)
        ShowErrorAndAbort(GetMsg(Msg::ProjectNameTooLong).arg(kTagMaxLength));
    if (device.DeviceName().size() > kTagMaxLength)
        ShowErrorAndAbort(GetMsg(Msg::BlockNameTooLong).arg(kTagMaxLength));
}

void DownloadTags(const TBaseDevice& device, TTagCommands commands, TBus& bus) {
    if (commands == TTagCommands::Vexa)
        WriteTextBlocks<TDeviceCmd_52_S>(bus, device);
    else
        WriteTextBlocks<TDeviceCmd_33_S>(bus, device);
}

void WriteRegionCodeTest(TBus& bus) {
    TDeviceCmd_40_S cmd;
    cmd.SetRegionNo(kTestRegionNo);
    cmd.SetLocationNo(kTestLocationNo);
    ExecuteOrAbort(bus, cmd, Msg::DownloadFail);
}
