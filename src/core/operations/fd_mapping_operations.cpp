#include "fd_mapping_operations.h"

#include "devices/door_devices.h"
#include "devices/switch_device.h"
#include "i18n/messages.h"

#include <optional>

namespace {
template <class TCommands, class TDevice>
void ReadFDMap(TDevice& device) {
    using TRead = typename TCommands::Read;
    using TReply = typename TCommands::ReadReply;

    device.ClearMap();
    TRead header;
    header.SetFrameNum(0);
    const int frameCount = ExecuteForReply<TReply>(header, Msg::UploadFail)->FrameCount();
    for (int frameNum = 1; frameNum <= frameCount; ++frameNum) {
        TRead request;
        request.SetFrameNum(frameNum);
        const std::unique_ptr<TReply> frame = ExecuteForReply<TReply>(request, Msg::UploadFail);
        for (int i = 0; i < frame->GetFDCount(); ++i)
            device.AddMap(TFDMapItem(frame->SFDAddr(i), frame->EFDAddr1(i), frame->EFDAddr2(i)));
    }
}

template <class TWrite>
void SendFDMapFrame(TWrite& frame) {
    frame.SetWantReturnData(true);
    frame.SetTimeOutLen(static_cast<int>(kFDMapFrameTimeOut.count()));
    ExecuteOrAbort(frame, Msg::DownloadFail);
}

template <class TCommands, class TDevice>
void WriteFDMap(const TDevice& device) {
    using TWrite = typename TCommands::Write;

    // A device keeps seven frames: more entries (only a hand-edited project holds them) would be
    // dropped by it while the exchange still completes, so they are refused before anything is sent.
    const qsizetype count = static_cast<qsizetype>(device.FDMapList().size());
    if (count > kFDMapMaxEntries)
        ShowErrorAndAbort(GetMsg(Msg::DownloadFail) + QLatin1Char('\n') +
                          GetMsg(Msg::FDMapTooLong).arg(kFDMapMaxEntries).arg(count));

    // Frame 0 tells the device that a new map follows.
    TWrite start;
    start.SetFrameNum(0);
    SendFDMapFrame(start);

    std::optional<TWrite> frame;
    int frameNum = 0;
    for (const TFDMapItem& item : device.FDMapList()) {
        if (!frame) {
            frame.emplace();
            frame->SetFrameNum(++frameNum);
        }
        frame->AddFD(item.FDAddr(), item.EFDAddr1(), item.EFDAddr2());
        if (frame->GetFDCount() == kFDFrameEntries) {
            SendFDMapFrame(*frame);
            frame.reset();
        }
    }
    if (frame)
        SendFDMapFrame(*frame);
}
} // namespace

void UploadMapping(TDevice_Dor& device, IProgress&) {
    ReadFDMap<TDorFDMapCommands>(device);
}

void UploadMapping(TDevice_KLA& device, IProgress&) {
    ReadFDMap<TKLAFDMapCommands>(device);
}

void DownloadMapping(const TDevice_Dor& device, IProgress&) {
    WriteFDMap<TDorFDMapCommands>(device);
}

void DownloadMapping(const TDevice_KLA& device, IProgress&) {
    WriteFDMap<TKLAFDMapCommands>(device);
}
