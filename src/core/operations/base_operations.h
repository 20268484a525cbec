#pragma once

// The bus steps every device editor shares: the two installer tags, the
// access-module summary of a door station (0xC0) and the region-code test write (0x40). Each step
// shows its own failure message and ends the user action (EAbort); what it stored before stays.

#include "operations/op_common.h"

class TBaseDevice;

// The commands that carry the installer tags: 0x36 / 0x33 on every type but the Vexa, which
// carries them in 0x53 / 0x52.
enum class TTagCommands { Common, Vexa };

// Reads frame type "0": the project name into the model. Tip "Uploading project name".
void UploadProjectName(TBaseDevice& device, TBus& bus, IProgress& progress, TTagCommands commands);
// Reads frame type "1": the block (device) name into the model. Tip "Uploading device name".
void UploadDeviceName(TBaseDevice& device, TBus& bus, IProgress& progress, TTagCommands commands);

// True for the types with an access-card module (a column of the type table).
bool HasAccessModule(const TBaseDevice& device);
// 0xC0: card count, access support and the two manager cards into a door-station model. Does
// nothing for other models.
void UploadAccessInfo(TBaseDevice& device, TBus& bus);

// The editors take at most this many characters for each tag.
inline constexpr int kTagMaxLength = 20;
// Refuses a tag longer than kTagMaxLength with its message ("Download Tags" checks it before
// anything is sent; a project file may hold longer tags, which are kept and shown whole).
void CheckTags(const TBaseDevice& device);

// Writes frame type "0" (the project name) then "1" (the block name); both frames are packed
// before the first goes out, so a name the code page cannot carry leaves the device untouched.
void DownloadTags(const TBaseDevice& device, TTagCommands commands, TBus& bus);

// 0x40 with the fixed test values region 1000 and location 2000.
inline constexpr int kTestRegionNo = 1000;
inline constexpr int kTestLocationNo = 2000;
void WriteRegionCodeTest(TBus& bus);
