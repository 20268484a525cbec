#include "fd_mapping_operations.h"

#include "devices/door_devices.h"
#include "devices/switch_device.h"
#include "i18n/messages.h"
#include "tables/record_table.h"
#include "util/str_utils.h"

#include "util/errors.h"

#include <vector>

namespace {
template <class TCommands, class TDevice>
void ReadFDMap(TBus& bus, TDevice& device) {
    using TRead = typename TCommands::Read;
    using TReply = typename TCommands::ReadReply;

    device.ClearMap();
    TRead header;
    header.SetFrameNum(0);
    const int frameCount = ExecuteForReply<TReply>(bus, header, Msg::UploadFail)->FrameCount();
    for (int frameNum = 1; frameNum <= frameCount; ++frameNum) {
        TRead request;
        request.SetFrameNum(frameNum);
        const std::unique_ptr<TReply> frame = ExecuteForReply<TReply>(bus, request, Msg::UploadFail);
        for (int i = 0; i < frame->GetFDCount(); ++i)
            device.AddMap(TFDMapItem(frame->SFDAddr(i), frame->EFDAddr1(i), frame->EFDAddr2(i)));
    }
}

// Every frame of the map, built and packed: frame 0, then the entries in frames of 15. A value
// that cannot be sent is refused here, before anything goes out, with its grid row and field
// named: a failure after frame 0 (which empties the device's list) would leave the device empty.
template <class TCommands, class TDevice>
std::vector<typename TCommands::Write> BuildFDMapFrames(const TDevice& device) {
    using TWrite = typename TCommands::Write;

    // A device keeps seven frames: more entries (only a hand-edited project holds them) would be
    // dropped by it while the exchange still completes, so they are refused before anything is sent.
    const qsizetype count = static_cast<qsizetype>(device.FDMapList().size());
    if (count > kFDMapMaxEntries)
        ShowErrorAndAbort(GetMsg(Msg::DownloadFail) + QLatin1Char('\n') +
                          GetMsg(Msg::FDMapTooLong).arg(kFDMapMaxEntries).arg(count));

    std::vector<TWrite> frames(1);
    frames.front().SetFrameNum(0); // tells the device that a new map follows
    int row = 0;
    for (const TFDMapItem& item : device.FDMapList()) {
        ++row;
        TWrite alone;
        alone.SetFrameNum(1);
        alone.AddFD(item.FDAddr(), item.EFDAddr1(), item.EFDAddr2());
        try {
            alone.DoPacking();
        } catch (const EConvertError& e) {
            ShowErrorAndAbort(GetMsg(Msg::DownloadFail) + QLatin1Char('\n') +
                              GetMsg(Msg::FDMapEntryRefused).arg(row).arg(e.Message()));
        }
        if (frames.size() == 1 || frames.back().GetFDCount() == kFDFrameEntries) {
            frames.emplace_back();
            frames.back().SetFrameNum(static_cast<int>(frames.size()) - 1);
        }
        frames.back().AddFD(item.FDAddr(), item.EFDAddr1(), item.EFDAddr2());
    }
    for (TWrite& frame : frames) {
        frame.SetWantReturnData(true);
        frame.SetTimeOutLen(static_cast<int>(kFDMapFrameTimeOut.count()));
        PackOrAbort(frame, Msg::DownloadFail);
    }
    return frames;
}

template <class TCommands, class TDevice>
void WriteFDMap(TBus& bus, const TDevice& device) {
    auto frames = BuildFDMapFrames<TCommands>(device);
    const int total = device.FDMapCount();
    // Frame 0 empties the device's map; the frames after it fill it again.
    bool cleared = false;
    TWriteTally sent;
    const TDeviceHoldsNote note([&] {
        return cleared ? GetMsg(Msg::DeviceHoldsListEntries).arg(sent.Text()).arg(total) : QString();
    });
    for (auto& frame : frames) {
        sent.Send(frame.GetFDCount(), [&] { ExecuteOrAbort(bus, frame, Msg::DownloadFail); });
        cleared = true;
    }
}
} // namespace

void UploadMapping(TDevice_Dor& device, TBus& bus, IProgress&) {
    ReadFDMap<TDorFDMapCommands>(bus, device);
}

void UploadMapping(TDevice_KLA& device, TBus& bus, IProgress&) {
    ReadFDMap<TKLAFDMapCommands>(bus, device);
}

void DownloadMapping(const TDevice_Dor& device, TBus& bus, IProgress&) {
    WriteFDMap<TDorFDMapCommands>(bus, device);
}

void DownloadMapping(const TDevice_KLA& device, TBus& bus, IProgress&) {
    WriteFDMap<TKLAFDMapCommands>(bus, device);
}

void CheckMappingDownload(const TDevice_Dor& device) {
    BuildFDMapFrames<TDorFDMapCommands>(device);
}

void CheckMappingDownload(const TDevice_KLA& device) {
    BuildFDMapFrames<TKLAFDMapCommands>(device);
}

namespace {
// The mapping table's fields a room number may already be used in, searched in this order.
const char* const kRoomFields[] = {"FDAddr", "EFDAddr1", "EFDAddr2"};
} // namespace

bool IsValidFDRoomNo(const QString& text) {
    return text.size() == 4 && IsDigitStr(text);
}

QString FDMapEntryError(const TFDMapItem& entry, const TFDMapItem& before, const TRecordTable* table) {
    const QString& room = entry.FDAddr();
    const QString& expand1 = entry.EFDAddr1();
    const QString& expand2 = entry.EFDAddr2();
    const auto invalid = [](const QString& value) {
        return GetMsg(Msg::InvalidRoomNo) + QLatin1Char(' ') + value;
    };
    const auto exists = [](const QString& value) {
        return GetMsg(Msg::RoomNoExists) + QLatin1Char(' ') + value;
    };
    const auto inTable = [table](const QString& value) {
        if (!table)
            return false;
        for (const char* field : kRoomFields)
            if (table->ValueExists(QLatin1String(field), value))
                return true;
        return false;
    };

    if (room.isEmpty())
        return GetMsg(Msg::InputRoomNo);
    if (expand1.isEmpty())
        return GetMsg(Msg::InputExpandRoomNo);
    if (!IsValidFDRoomNo(room))
        return invalid(room);
    if (!IsValidFDRoomNo(expand1))
        return invalid(expand1);
    if (!expand2.isEmpty() && !IsValidFDRoomNo(expand2))
        return invalid(expand2);
    // Only a value that is new to this entry is searched for: the entry's own values are in the
    // table already. The room and expansion 1 are never empty here, so "was empty" is "differs".
    if (before.FDAddr() != room && inTable(room))
        return exists(room);
    if (before.EFDAddr1() != expand1 && inTable(expand1))
        return exists(expand1);
    if (!expand2.isEmpty() && before.EFDAddr2() != expand2 && inTable(expand2))
        return exists(expand2);
    if (room == expand1)
        return exists(expand1);
    if (room == expand2)
        return exists(expand2);
    if (expand1 == expand2)
        return exists(expand2);
    return QString();
}
