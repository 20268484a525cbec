#pragma once

// The bus steps of the lift editors (DA-LIFT, DA-LIFT_V2) and of the lift trace, GUI-free so that
// the command-line tool runs the same steps with the same messages. One implementation for both
// generations: the model's Dims() gives the map's size. Every step shows its own failure message
// and ends the user action (EAbort); what it stored before the failure stays stored.

#include "device_sequences.h"
#include "op_common.h"

class TDevice_LiftBase;
struct TLiftDims;

// 0x61: the three timers and the identity (model, versions, serial) into the model. Tip
// "Uploading device property....".
void UploadDeviceParams(TDevice_LiftBase& device, TBus& bus, IProgress& progress);
// 0x61 for the identity only, then UploadLiftAddress.
void UploadDeviceInfo(TDevice_LiftBase& device, TBus& bus);
// 0x68: the interface's own lift address into the model (and LIFTAddrKnown).
void UploadLiftAddress(TDevice_LiftBase& device, TBus& bus);
// 0x63 for every position, lift by lift, one progress step each. Only when every row has been
// read does the model's map change (it is replaced whole); a failure
// leaves the earlier map as it was.
void UploadMapTable(TDevice_LiftBase& device, TBus& bus, IProgress& progress);
// 0x60 with the three timers; the interface must answer success.
void DownloadDeviceParams(const TDevice_LiftBase& device, TBus& bus);
// 0x62 for every entry of the model's map in list order, one progress step each; each entry must
// be answered with success. Every entry is built and checked before the first goes out.
void DownloadMapTable(const TDevice_LiftBase& device, TBus& bus, IProgress& progress);
// "Download Parameter" once the page and the table are in the model: the map made whole as the
// table holds it (LiftMapRows), then 0x60 and every 0x62, all built and checked before the first
// goes out; the progress runs to the generation's maximum.
void DownloadLiftParams(TDevice_LiftBase& device, TBus& bus, IProgress& progress);

// 0x67 for the map row ctrlAddr (its position within its lift is sent). Fails with "Fail".
void LiftAction(const TDevice_LiftBase& device, int ctrlAddr, TBus& bus);

// 0x64 (fails with "Start trace failed,Please try again!"); on success the bus codec takes frames
// of code 0x65 as trace reports from then on. The caller switches the thread's collection on.
void StartLiftTrace(TBus& bus);
// 0x66 (fails with "Stop trace failed,Please try again!").
void StopLiftTrace(TBus& bus);

// The two generations' sequences: Upload (timers and identity, address, map, tags) and the areas
// "params" (timers and map) and "tags".
TDeviceSequence DALIFTSequence();
TDeviceSequence DALIFT2Sequence();
