#pragma once

// The QV-KLA switch editor's bus steps (0x70..0x75; the floor map's 0x76/0x77 are in
// fd_mapping_operations.h), the rules its "Advanced" and "GL IP Mapping" pages and its IP table
// apply, and its sequence: what "Upload" reads and what each download button sends. GUI-free, so
// that the command-line tool runs the same steps with the same messages. Every step shows its own
// failure message and ends the user action (EAbort); what it stored before the failure stays.

#include "device_sequences.h"
#include "op_common.h"

#include <QString>
#include <array>

class TDevice_KLA;

// ---- Rules

// The values the "Advanced" and "GL IP Mapping" pages are judged on.
struct TSwitchAdvanceTexts {
    QString StartRoom;
    QString EndRoom;
    std::array<int, 8> GLIPs{}; // GLIP0..GLIP7: 247..254, or 255 for none
};

// A room number of the served range: exactly four decimal digits.
bool IsSwitchRoomNo(const QString& text);
// The message (a message-table position) of the first rule the values break, or -1 when they
// pass. In order: the start room is a room number ("Invalid Start Room No."); the end room is a
// room number not below the start room ("Invalid End Room No."); GL1 names a guard lodge
// ("Invalid GL1 IP address"); then for k = 2..7, GLk "None" while GL(k+1) is not
// ("Invalid GLk IP address"). The guard lodges in use are GL1..GLn without a gap; GL8 has no
// message of its own.
int FirstBrokenSwitchAdvanceRule(const TSwitchAdvanceTexts& values);
// Returns when the values pass; otherwise shows the broken rule's message and ends the action.
void CheckSwitchAdvance(const TSwitchAdvanceTexts& values);
TSwitchAdvanceTexts SwitchAdvanceTexts(const TDevice_KLA& device);

// An IP number of the IP table: 0..246. An entry without one holds 255.
inline constexpr int kMaxIPNumber = 246;
inline constexpr int kIPTableRows = 246;
bool IsIPNumber(int value);
// An IP cell of the IP table as text: empty means no IP number (255 on the wire), and so does
// "255" typed; anything else must be a whole number 0..246. IPCellProblem gives the message for a
// text that is neither ("Invalid IP address" and what a valid one is), or an empty text.
// IPCellValue gives the entry for a cell: a number outside the range, as a file may hold one, is
// kept whole for the download's check. IPCellText gives the cell for an entry.
QString IPCellProblem(const QString& text);
int IPCellValue(const QString& text);
QString IPCellText(int value);
// The first address (1..246) whose entry is neither an IP number nor 255, or -1.
int FirstIPMapOutsideRange(const TDevice_KLA& device);
// Returns when every entry of addresses 1..246 is an IP number or 255; otherwise shows "Invalid
// IP address" with the address and its value and ends the action.
void CheckIPMaps(const TDevice_KLA& device);

// ---- Parameters

// 0x71: call timing and the identity (model, versions, serial) into the model. Tip "Uploading
// device property....".
void UploadDeviceParams(TDevice_KLA& device, TBus& bus, IProgress& progress);
// 0x71: the identity only.
void UploadDeviceInfo(TDevice_KLA& device, TBus& bus);
// 0x73: address extension, room range, IP-table use, IP-PW timing, the nine priorities and the
// eight guard-lodge IP bytes.
void UploadAdvanceParams(TDevice_KLA& device, TBus& bus);
// "Download Parameter" once the pages have passed their checks: 0x70, then 0x72, each answered
// with success. Both frames are packed before the first goes out.
void DownloadSwitchParams(const TDevice_KLA& device, TBus& bus, IProgress& progress);

// ---- IP table (16 pages of 16 slots, addresses 1..246)

// 16 times 0x75: every address's entry into the model, page by page ("Upload failed,Please try
// again!"; pages read before a failure stay in the model).
void UploadIPMapping(TDevice_KLA& device, TBus& bus, IProgress& progress);
// 16 times 0x74, each answered with success ("Download failed,Please try again!"). Every page is
// packed before the first goes out; pages sent before a failure stay written.
void DownloadIPMapping(const TDevice_KLA& device, TBus& bus, IProgress& progress);

// The switch's sequence: Upload reads 0x71, 0x73, the two tags, the floor map and the IP table
// (on a bar of 41); the areas are "params", "tags", "mapping" and "iptable".
TDeviceSequence KLASequence();
