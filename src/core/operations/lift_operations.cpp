/*
 * Reads and writes a lift device: one 0x61 reply gives both the timer block and the identity, 0x68
 * gives the lift address, and 0x63 reads the map one row at a time for each lift and position.
 * Writing sends the timers with 0x60 and each map row with 0x62, after every frame has been
 * packed. The model numbers map rows lift * RowsPerLift + position while the frames carry only the
 * position, so writes reduce the index modulo RowsPerLift. DALIFTSequence and DALIFT2Sequence
 * share LiftSequence's steps and differ only in the bar's maximum.
 */
#include "lift_operations.h"

#include "base_operations.h"
#include "devices/lift_devices.h"
#include "i18n/messages.h"
#include "param_checks.h"
#include "protocol/lift_commands.h"
#include "protocol/protocol_consts.h"

#include <vector>

namespace {
TDevice_LiftBase& Lift(TBaseDevice& device) {
    // Throws std::bad_cast when the device is not a TDevice_LiftBase.
    return dynamic_cast<TDevice_LiftBase&>(device);
}

std::unique_ptr<TDeviceCmd_61_R> ReadLiftParams(TBus& bus, int failMsg) {
    TDeviceCmd_61_S cmd;
    return ExecuteForReply<TDeviceCmd_61_R>(bus, cmd, failMsg);
}

TDeviceCmd_60_S TimersCmd(const TDevice_LiftBase& device) {
    TDeviceCmd_60_S cmd;
    // The packer is set but not run here; DownloadLiftParams packs the command before anything is
    // sent.
    cmd.SetPacker(ParamBlockPacker(device, ParamBlock::LiftTimers));
    return cmd;
}

// The 0x62 frames of the model's map, each packed (a value that cannot travel ends the action
// before any of them is sent).
std::vector<TDeviceCmd_62_S> PackedMapEntries(const TDevice_LiftBase& device) {
    std::vector<TDeviceCmd_62_S> cmds(device.MapList().size());
    for (size_t i = 0; i < cmds.size(); ++i) {
        const TDALIFTItem& item = device.MapList()[i];
        TDeviceCmd_62_S& cmd = cmds[i];
        cmd.SetLIFTAddr(item.LiftAddr());
        // The model's index runs across all lifts: with 8 rows per lift, index 10 is lift 1's
        // position 2, so the frame carries 2 beside the lift address.
        cmd.SetAddrIndex(item.AddrIndex() % device.Dims().RowsPerLift);
        cmd.SetIntStr(item.IntStr());
        for (int n = 1; n <= TDALIFTItem::kRoomCount; ++n)
            cmd.SetRoomNo(n, item.RoomNo(n));
        PackOrAbort(cmd, Msg::DownloadDeviceParamsFail);
    }
    return cmds;
}

void SendMapEntries(TBus& bus, std::vector<TDeviceCmd_62_S>& cmds, IProgress& progress) {
    // Each row overwrites its own place in the device's map: the rows not sent keep what they held.
    TWriteTally taken;
    // The note stays empty until a frame has been counted: rows not sent still hold the device's
    // earlier values, so only a partial write needs telling.
    const TDeviceHoldsNote note([&] {
        return taken.Untouched()
                   ? QString()
                   : GetMsg(Msg::DeviceHoldsFrames).arg(taken.Text()).arg(static_cast<int>(cmds.size()));
    });
    for (TDeviceCmd_62_S& cmd : cmds) {
        taken.Send(1, [&] { ExecuteForSuccess(bus, cmd, Msg::DownloadDeviceParamsFail); });
        progress.Update(-1);
    }
}

TDeviceSequence LiftSequence() {
    TDeviceSequence s;
    s.Upload = {
        {TModelPart::DeviceParams,
         [](TBaseDevice& d, TBus& bus, IProgress& p) { UploadDeviceParams(Lift(d), bus, p); }},
        // The address shows on the information page beside the identity.
        {TModelPart::DeviceParams,
         [](TBaseDevice& d, TBus& bus, IProgress&) { UploadLiftAddress(Lift(d), bus); }},
        {TModelPart::Lists, [](TBaseDevice& d, TBus& bus, IProgress& p) { UploadMapTable(Lift(d), bus, p); }},
        {TModelPart::ProjectName,
         [](TBaseDevice& d, TBus& bus, IProgress& p) { UploadProjectName(d, bus, p, TTagCommands::Common); }},
        {TModelPart::DeviceName,
         [](TBaseDevice& d, TBus& bus, IProgress& p) { UploadDeviceName(d, bus, p, TTagCommands::Common); }},
    };
    s.UploadDeviceInfo = [](TBaseDevice& d, TBus& bus) { UploadDeviceInfo(Lift(d), bus); };
    // The tags area has no check; the parameter area's download also writes the map.
    s.Areas = {
        {TDownloadAreaId::Params, QStringLiteral("Download Parameter"),
         [](const TBaseDevice& d) { CheckParamFields(d); },
         [](TBaseDevice& d, TBus& bus, IProgress& p) { DownloadLiftParams(Lift(d), bus, p); },
         DownloadSuccessText},
        {TDownloadAreaId::Tags,
         QStringLiteral("Download Tags"),
         {},
         [](TBaseDevice& d, TBus& bus, IProgress&) { DownloadTags(d, TTagCommands::Common, bus); },
         DownloadSuccessText},
    };
    return s;
}
} // namespace

void UploadDeviceParams(TDevice_LiftBase& device, TBus& bus, IProgress& progress) {
    progress.SetTip(GetMsg(Msg::UploadingDeviceProperty));
    const std::unique_ptr<TDeviceCmd_61_R> reply = ReadLiftParams(bus, Msg::UploadDeviceParamsFail);
    // One reply serves both: the timer block is taken first, then the identity.
    TakeParams(*reply, ParamBlock::LiftTimers, device, Msg::UploadDeviceParamsFail);
    TakeIdentity(*reply, device);
}

void UploadDeviceInfo(TDevice_LiftBase& device, TBus& bus) {
    TakeIdentity(*ReadLiftParams(bus, Msg::UploadDeviceInfoFail), device);
    // The address is read after the identity, so a failed 0x68 leaves the identity already in the
    // model.
    UploadLiftAddress(device, bus);
}

void UploadLiftAddress(TDevice_LiftBase& device, TBus& bus) {
    TDeviceCmd_68_S cmd;
    const std::unique_ptr<TDeviceCmd_68_R> reply =
        ExecuteForReply<TDeviceCmd_68_R>(bus, cmd, Msg::UploadDeviceParamsFail);
    device.SetLIFTAddr(reply->LIFTAddr());
    device.SetLIFTAddrKnown(true);
}

void UploadMapTable(TDevice_LiftBase& device, TBus& bus, IProgress& progress) {
    progress.SetTip(GetMsg(Msg::UploadingDeviceProperty));
    const TLiftDims& dims = device.Dims();
    // Rows gather in a local list and replace the model's map only at the end, so a failed read
    // leaves the map unchanged.
    std::vector<TDALIFTItem> read;
    read.reserve(static_cast<size_t>(dims.Rows()));
    for (int lift = 0; lift < dims.Lifts; ++lift) {
        for (int pos = 0; pos < dims.RowsPerLift; ++pos) {
            TDeviceCmd_63_S cmd;
            cmd.SetLIFTAddr(lift);
            cmd.SetAddrIndex(pos);
            const std::unique_ptr<TDeviceCmd_63_R> reply =
                ExecuteForReply<TDeviceCmd_63_R>(bus, cmd, Msg::UploadDeviceParamsFail);
            TDALIFTItem item;
            item.SetLiftAddr(lift);
            // Stored as the index across all lifts: lift 2, position 3 with 8 rows per lift gives
            // 19.
            item.SetAddrIndex(lift * dims.RowsPerLift + pos);
            item.SetIntStr(reply->IntStr());
            for (int n = 1; n <= TDALIFTItem::kRoomCount; ++n)
                item.SetRoomNo(n, reply->RoomNo(n));
            read.push_back(std::move(item));
            progress.Update(-1);
        }
    }
    device.SetMapList(std::move(read));
}

void DownloadDeviceParams(const TDevice_LiftBase& device, TBus& bus) {
    TDeviceCmd_60_S cmd = TimersCmd(device);
    ExecuteForSuccess(bus, cmd, Msg::DownloadDeviceParamsFail);
}

void DownloadMapTable(const TDevice_LiftBase& device, TBus& bus, IProgress& progress) {
    std::vector<TDeviceCmd_62_S> cmds = PackedMapEntries(device);
    SendMapEntries(bus, cmds, progress);
}

void DownloadLiftParams(TDevice_LiftBase& device, TBus& bus, IProgress& progress) {
    // The model's map is rebuilt from LiftMapRows before packing, so the frames carry those rows.
    device.SetMapList(LiftMapRows(device));
    TDeviceCmd_60_S timers = TimersCmd(device);
    PackOrAbort(timers, Msg::DownloadDeviceParamsFail);
    // Both the timers and every map row are packed before the first frame goes out.
    std::vector<TDeviceCmd_62_S> entries = PackedMapEntries(device);

    progress.SetMax(device.Dims().DownloadProgressMax);
    progress.Update(0);
    // The page and the table went into the model before this ran.
    progress.Update(-1);
    progress.Update(-1);
    // The timers go out before any map row; a failure here sends no row.
    ExecuteForSuccess(bus, timers, Msg::DownloadDeviceParamsFail);
    progress.Update(-1);
    SendMapEntries(bus, entries, progress);
}

void LiftAction(const TDevice_LiftBase& device, int ctrlAddr, TBus& bus) {
    TDeviceCmd_67_S cmd;
    // As in a map write, the control address is reduced to its position within one lift.
    cmd.SetAddrIndex(ctrlAddr % device.Dims().RowsPerLift);
    ExecuteOrAbort(bus, cmd, Msg::Fail);
}

void StartLiftTrace(TBus& bus) {
    TDeviceCmd_64_S cmd;
    ExecuteOrAbort(bus, cmd, Msg::StartTraceFail);
    // The trace code is set only after the start command succeeds, since a failure ends the action
    // first.
    Bus::SetTraceCode(Bus::kLiftTraceCode);
}

void StopLiftTrace(TBus& bus) {
    TDeviceCmd_66_S cmd;
    ExecuteOrAbort(bus, cmd, Msg::StopTraceFail);
}

TDeviceSequence DALIFTSequence() {
    TDeviceSequence s = LiftSequence();
    // Same steps as every lift; only the upload bar's maximum comes from this model's dimensions.
    s.UploadProgressMax = kDALIFTDims.UploadProgressMax;
    return s;
}

TDeviceSequence DALIFT2Sequence() {
    TDeviceSequence s = LiftSequence();
    s.UploadProgressMax = kDALIFT2Dims.UploadProgressMax;
    return s;
}
