#include "base_operations.h"

#include "devices/base_device.h"
#include "devices/door_devices.h"
#include "i18n/messages.h"
#include "protocol/access_commands.h"
#include "protocol/pirn_commands.h"

namespace {
constexpr char kProjectNameFrame = '0';
constexpr char kDeviceNameFrame = '1';

std::unique_ptr<TDeviceCmd_36_R> ReadTextBlock(char frameType, int failMsg) {
    TDeviceCmd_36_S cmd;
    cmd.SetFrameType(frameType);
    return ExecuteForReply<TDeviceCmd_36_R>(cmd, failMsg);
}

void WriteTextBlock(const TBaseDevice& device, char frameType, int failMsg) {
    TDeviceCmd_33_S cmd;
    cmd.SetFrameType(frameType);
    cmd.SetProjectName(device.ProjectName());
    cmd.SetDeviceName(device.DeviceName());
    ExecuteOrAbort(cmd, failMsg);
}
} // namespace

void UploadProjectName(TBaseDevice& device, IProgress& progress) {
    progress.SetTip(GetMsg(Msg::UploadingProjectName));
    const std::unique_ptr<TDeviceCmd_36_R> reply =
        ReadTextBlock(kProjectNameFrame, Msg::UploadProjectNameFail);
    device.SetProjectName(reply->ProjectName());
    device.SetDataChanged(true);
}

void UploadDeviceName(TBaseDevice& device, IProgress& progress) {
    progress.SetTip(GetMsg(Msg::UploadingDeviceName));
    const std::unique_ptr<TDeviceCmd_36_R> reply = ReadTextBlock(kDeviceNameFrame, Msg::UploadBlockNameFail);
    device.SetDeviceName(reply->DeviceName());
    device.SetDataChanged(true);
}

bool HasAccessModule(const TBaseDevice& device) {
    return dynamic_cast<const TDevice_Dor*>(&device) != nullptr;
}

void UploadAccessInfo(TBaseDevice& device) {
    auto* door = dynamic_cast<TDevice_Dor*>(&device);
    if (!door)
        return;
    TDeviceCmd_C0_S cmd;
    const std::unique_ptr<TDeviceCmd_C0_R> reply = ExecuteForReply<TDeviceCmd_C0_R>(cmd, Msg::CommFailure);
    door->SetCardCount(reply->CardCount());
    door->SetHaveAccess(reply->HavAccess());
    door->SetMCard_Add(reply->MCard_Add());
    door->SetMCard_Del(reply->MCard_Del());
}

void DownloadProjectName(const TBaseDevice& device) {
    WriteTextBlock(device, kProjectNameFrame, Msg::DownloadProjectNameFail);
}

void DownloadDeviceName(const TBaseDevice& device) {
    WriteTextBlock(device, kDeviceNameFrame, Msg::DownloadBlockFail);
}

void WriteRegionCodeTest() {
    TDeviceCmd_40_S cmd;
    cmd.SetRegionNo(kTestRegionNo);
    cmd.SetLocationNo(kTestLocationNo);
    ExecuteOrAbort(cmd, Msg::DownloadFail);
}
