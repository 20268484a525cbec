#pragma once

// The floor (FD) map on the bus, the "Monitor Mapping" of the Tolu and Pirn door stations and of
// the QV-KLA switch. Both keep the list in the same frames: a start frame 0, then frames of up to
// 15 entries (a device holds at most 7 such frames). The door stations carry the addresses as BCD
// fields in 0x3E/0x3F, the switch as room-number codes in 0x76/0x77; nothing else differs.
//
// Each step shows its failure message and ends the user action (EAbort). What happened before
// stays: frames already written stay on the device, entries already read stay in the model.

#include "operations/op_common.h"
#include "protocol/pirn_commands.h"
#include "protocol/switch_commands.h"

#include <chrono>

class TDevice_Dor;
class TDevice_KLA;

// The command pair that carries a floor map: the write request, the read request and its reply.
template <class TWrite, class TRead, class TReadReply>
struct TFDMapCommands {
    using Write = TWrite;
    using Read = TRead;
    using ReadReply = TReadReply;
};

using TDorFDMapCommands = TFDMapCommands<TDeviceCmd_3E_S, TDeviceCmd_3F_S, TDeviceCmd_3F_R>;
using TKLAFDMapCommands = TFDMapCommands<TDeviceCmd_76_S, TDeviceCmd_77_S, TDeviceCmd_77_R>;

// Every written frame waits this long for its reply: the device stores the frame before it
// answers. Reading uses the default time-out.
inline constexpr std::chrono::milliseconds kFDMapFrameTimeOut{5000};
// A device keeps at most seven frames of kFDFrameEntries entries.
inline constexpr int kFDMapMaxFrames = 7;
inline constexpr int kFDMapMaxEntries = kFDMapMaxFrames * kFDFrameEntries;

// Reads the device's floor map into the model: the list is cleared, frame 0 gives the number of
// frames n, frames 1..n are appended entry by entry. Failure: "Upload failed,Please try again!",
// with the entries read so far left in the model. The progress bar is left where it is (the
// editor's "Upload" counts the whole read as one step).
void UploadMapping(TDevice_Dor& device, TBus& bus, IProgress& progress);
void UploadMapping(TDevice_KLA& device, TBus& bus, IProgress& progress);

// Writes the model's floor map to the device: frame 0 alone, then the entries in list order in
// frames 1, 2, ... of 15, the last one partly filled; an empty list sends frame 0 only. Every
// frame asks for the reply and waits kFDMapFrameTimeOut; only the completed exchange counts (the
// door stations' success code is not inspected, the switch's reply has no class). Failure:
// "Download failed,Please try again!". The caller announces the success.
// Every frame is built and packed before frame 0 (which empties the device's list) goes out; an
// entry that cannot be sent is refused first, with its row and field named, and nothing is sent.
void DownloadMapping(const TDevice_Dor& device, TBus& bus, IProgress& progress);
void DownloadMapping(const TDevice_KLA& device, TBus& bus, IProgress& progress);
// The refusals of DownloadMapping without sending anything (the "mapping" area's check).
void CheckMappingDownload(const TDevice_Dor& device);
void CheckMappingDownload(const TDevice_KLA& device);

class TRecordTable;
class TFDMapItem;

// A room number as the floor map carries it: exactly four characters "0".."9".
bool IsValidFDRoomNo(const QString& text);

// The rules of one entry, as the dialog's OK and the grid's cells apply them: the first broken
// rule's message, empty when all pass. before holds the entry's values before editing (empty
// when adding); a value left as it was is not searched for in table (which may be null).
QString FDMapEntryError(const TFDMapItem& entry, const TFDMapItem& before, const TRecordTable* table);
