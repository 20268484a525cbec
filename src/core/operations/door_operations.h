#pragma once

// The bus steps of the door-station parameter editors (Vexa, Tolu, Pirn) and the password rules
// their read steps apply, GUI-free so that the command-line tool runs the same steps with the
// same messages. Every step shows its own failure message and ends the user action (EAbort);
// what it stored before the failure stays stored.
//
// The functions are overloads on the model type; the three sequences at the end say which of them
// a type's editor runs.
//
// The Tolu exchanges none of its parameters with the station (which commands would carry them
// is not settled): it has no upload or download steps here, only its password rules.

#include "operations/op_common.h"

#include <QString>

struct TDeviceSequence;
class TDevice_Vexa;
class TDevice_Tolu;
class TDevice_Pirn;
class TDoorPasswords;

// ---- Vexa (0x50..0x55)

// 0x51: the nine general parameters and the identity (model, versions, serial, region and
// location) into the model; the voltages stay as they are (the reply has none). Tip "Uploading
// device property....".
void UploadDeviceParams(TDevice_Vexa& device, TBus& bus, IProgress& progress);
// 0x51: the identity only.
void UploadDeviceInfo(TDevice_Vexa& device, TBus& bus);
// 0x55: call mode, camera power, address extension, room-to-room talking.
void UploadAdvanceParams(TDevice_Vexa& device, TBus& bus);
// 0x50: the nine general parameters (ring pattern 1..4 as the model keeps it).
void DownloadDeviceParams(const TDevice_Vexa& device, TBus& bus);
// 0x54: the four advanced settings; the station must answer success.
void DownloadAdvanceParams(const TDevice_Vexa& device, TBus& bus);

// ---- Pirn (0x30, 0x31, 0x38..0x3D)

// 0x31: the nine general parameters, the identity and both voltages into the model. Tip
// "Uploading device property....".
void UploadDeviceParams(TDevice_Pirn& device, TBus& bus, IProgress& progress);
// 0x31: identity and voltages only.
void UploadDeviceInfo(TDevice_Pirn& device, TBus& bus);
// 0x39: the four passwords.
void UploadPasswords(TDevice_Pirn& device, TBus& bus);
// 0x3B: camera power, address extension, call mode, own address, room-to-room talking.
void UploadAdvanceParams(TDevice_Pirn& device, TBus& bus);
// 0x3D: the room-number input mode.
void UploadUserInterface(TDevice_Pirn& device, TBus& bus);
// 0x30: the nine general parameters.
void DownloadDeviceParams(const TDevice_Pirn& device, TBus& bus);
// 0x38: the four passwords (8, 8, 4 and 4 characters); the station must answer success.
void DownloadPasswords(const TDevice_Pirn& device, TBus& bus);
// 0x3A: the five advanced settings; the station must answer success.
void DownloadAdvanceParams(const TDevice_Pirn& device, TBus& bus);
// 0x3C: the room-number input mode; the station must answer success. Fails with the message
// of the device parameters.
void DownloadUserInterface(const TDevice_Pirn& device, TBus& bus);

// ---- "Download Parameter": what the button sends once the pages have passed their checks
// and are stored in the model. Vexa: 0x50, 0x54. Pirn: 0x30, 0x38, 0x3A, 0x3C. Tolu: nothing
// (its settings live in the project file only). The caller announces the outcome
// (DoorParamsDownloadedText).
void DownloadDoorParams(const TDevice_Vexa& device, TBus& bus, IProgress& progress);
void DownloadDoorParams(const TDevice_Pirn& device, TBus& bus, IProgress& progress);
void DownloadDoorParams(const TDevice_Tolu& device, TBus& bus, IProgress& progress);

// The information text after a "Download Parameter" that has passed: "Download success!" for
// the Vexa and the Pirn; for the Tolu, which sends nothing, that its parameters stay in the
// project file.
QString DoorParamsDownloadedText(const TDevice_Vexa& device);
QString DoorParamsDownloadedText(const TDevice_Pirn& device);
QString DoorParamsDownloadedText(const TDevice_Tolu& device);

// ---- Password rules

// The four password edits of a Pirn or Tolu parameter page, as typed.
struct TDoorPasswordTexts {
    QString SystemPassword;
    QString ManagePassword;
    QString UnlockPassword1;
    QString UnlockPassword2;
};

// Pirn: fourteen rules on all four passwords. Tolu: the same rules on the manage and the two
// unlock passwords without the leading-digit rule; the system password is only shown.
enum class TPasswordRules { Pirn, Tolu };

// The message (a message-table position) of the first rule the texts break, in rule order, or
// -1 when they pass. Texts are judged without leading and trailing blanks: every emptiness rule
// comes first, then the lengths (8, 8, 4, 4), then digits only, then the unlock passwords'
// forbidden leading "80", "90" and "91" (the station's service codes).
int FirstBrokenPasswordRule(TPasswordRules rules, const TDoorPasswordTexts& texts);
// Returns when the texts pass; otherwise shows the broken rule's message and ends the action.
void CheckPassword(TPasswordRules rules, const TDoorPasswordTexts& texts);

// The password texts a Tolu or Pirn model holds.
TDoorPasswordTexts PasswordTexts(const TDoorPasswords& device);

// The checks the editor's read steps make, on a model read from a project file: the password
// rules of the Pirn and the Tolu; the Vexa has none.
void ValidateDoorProject(const TDevice_Vexa& device);
void ValidateDoorProject(const TDevice_Pirn& device);
void ValidateDoorProject(const TDevice_Tolu& device);

// ---- What the editors' "Upload" and download buttons send (device_sequences.h)

// Upload: parameters and identity, access summary, advanced parameters, tags, buttons; the areas
// "params", "tags" and "buttons".
TDeviceSequence VexaSequence();
// Upload: access summary, tags, floor map; the areas "params" (kept in the project file only),
// "tags" and "mapping".
TDeviceSequence ToluSequence();
// Upload: parameters, access summary, passwords, advanced parameters, tags, user interface, floor
// map; the areas "params", "tags" and "mapping".
TDeviceSequence PirnSequence();
