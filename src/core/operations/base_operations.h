#pragma once

// The bus steps every device editor shares: the two installer tags (0x36 read, 0x33 write), the
// access-module summary of a door station (0xC0) and the region-code test write (0x40). Each step
// shows its own failure message and ends the user action (EAbort); what it stored before stays.

#include "operations/op_common.h"

class TBaseDevice;

// 0x36 with frame type "0": the project name into the model; raises the model's DataChanged.
void UploadProjectName(TBaseDevice& device, IProgress& progress);
// 0x36 with frame type "1": the block (device) name into the model; raises the model's DataChanged.
void UploadDeviceName(TBaseDevice& device, IProgress& progress);

// True for the door-station models, the only ones with an access-card module.
bool HasAccessModule(const TBaseDevice& device);
// 0xC0: card count, access support and the two manager cards into a door-station model. Does
// nothing for other models.
void UploadAccessInfo(TBaseDevice& device);

// 0x33 with frame type "0" / "1": the model's project name / block name to the device.
void DownloadProjectName(const TBaseDevice& device);
void DownloadDeviceName(const TBaseDevice& device);

// 0x40 with the fixed test values region 1000 and location 2000.
inline constexpr int kTestRegionNo = 1000;
inline constexpr int kTestLocationNo = 2000;
void WriteRegionCodeTest();
