#pragma once

// The bus steps of the Garv extended door station (0x81..0x89) and the rules its editor's grids
// apply to the two lists, GUI-free so that the command-line tool sends the same pages after the
// same checks.
//
// The label map travels in pages of 7 entries, the name list in pages of 3, each page addressed
// by the 1-based position of its first entry (1, 8, 15, ... and 1, 4, 7, ...). Writing a list
// clears it on the device first; every page is built and packed before the clear command goes
// out, so a value that cannot travel leaves the device's list untouched.
//
// Each step shows its failure message and ends the user action (EAbort). What happened before
// stays: pages already written stay on the device, entries already read stay in the model.

#include "operations/op_common.h"

#include <QString>
#include <chrono>

class TDevice_Garv;
struct TDeviceSequence;

// The device takes a list's clear command slowly, and each written page before it answers.
inline constexpr std::chrono::milliseconds kGarvClearTimeOut{15000};
inline constexpr std::chrono::milliseconds kGarvPageTimeOut{5000};
// The name list holds at most this many entries ("Add" adds no more).
inline constexpr int kGarvNameListCapacity = 252;
// The IP indexes a map entry takes.
inline constexpr int kGarvIpIndexMin = 2;
inline constexpr int kGarvIpIndexMax = 254;
// The IP index whose two bytes on the bus (0x30 + 15, 0x30 + 0) are the mark of an empty one: it
// would come back empty, so the rules refuse it.
inline constexpr int kGarvIpIndexReadsEmpty = 240;
// The Upload's progress bar starts with this maximum; each list read raises it by its pages.
inline constexpr int kGarvUploadProgressMax = 4;

// ---- Grid rules. Each returns the message of the broken rule, or an empty text when the value
// passes; an empty value passes every field rule.

// Upper-cased, only "-", "0".."9" and "A".."Z".
QString GarvInputAddrProblem(const QString& value);
// At most 3 digits, a number from 2 to 254, not 240: "Invalid IP Index:" and the value.
QString GarvIpIndexProblem(const QString& value);
// Exactly four decimal digits (both lists).
QString GarvRoomNoProblem(const QString& value);
// The row rules before a post, in order: the input address, then the room number must be given.
QString GarvMapRowProblem(const QString& inputAddr, const QString& roomNo);
// The room number, then the name must be given.
QString GarvNameRowProblem(const QString& roomNo, const QString& name);

// The rules above on every entry of the model's list, as a file or the device may have filled
// it (the grids judge only what the user types): the first broken one is shown with the list and
// the entry, and ends the action. The name list must also fit the device, and no label may be
// longer than eight characters, no name longer than twenty.
void CheckGarvMapList(const TDevice_Garv& device);
void CheckGarvNameList(const TDevice_Garv& device);

// ---- Bus steps

// 0x81: model, versions and serial into the model. Tip "Uploading
// device property....". Failure: "Upload device params failed,Please try again!".
void UploadDeviceParams(TDevice_Garv& device, TBus& bus, IProgress& progress);
// 0x81, the same fields. Failure: "Upload device information failed,Please try again!".
void UploadDeviceInfo(TDevice_Garv& device, TBus& bus);

// Reads a list into the model: cleared first, then the size command, then its pages, each
// appended in order with the bar advanced. progressMax is the bar's maximum before; it is raised
// by the number of pages. Failure: "Upload failed,Please try again!".
void UploadInputTable(TDevice_Garv& device, TBus& bus, IProgress& progress, int& progressMax);
void UploadNameTable(TDevice_Garv& device, TBus& bus, IProgress& progress, int& progressMax);

// Writes a list: the bar's maximum is the entry count + 1; every page is packed, then the clear
// command and the pages go out, each answered with success. Failure: "Download failed,Please try
// again!" (with the reason when a value cannot be packed). The caller announces the success.
void DownloadInputTable(const TDevice_Garv& device, TBus& bus, IProgress& progress);
void DownloadNameTable(const TDevice_Garv& device, TBus& bus, IProgress& progress);

// What the editor's "Upload" and download buttons send: Upload reads the identity, the map and
// the name list (not the tags); the areas are "tags", "map" ("Download Mapping") and
// "names" ("Download"), each checking its whole list first.
TDeviceSequence GarvSequence();
