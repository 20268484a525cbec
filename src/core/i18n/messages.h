#pragma once

#include <QString>

// The program-wide message table: the original program's 133 texts, then our own, at fixed
// positions, English by default. Entries can change at run time (the language file replaces six),
// so every use reads the entry anew.
namespace Msg {
enum : int {
    Error = 0,
    Confirm = 1,
    Warnning = 2,
    UnNamed = 3,
    Unknown = 4,
    Com = 5,
    Device = 6,
    DeviceNotConnected = 11,
    NotReading = 12,
    DownloadSuccess = 13,
    UploadSuccess = 14,
    Close = 16,
    Uploading = 17,
    Downloading = 18,
    DownloadFail = 19,
    DownloadDeviceParamsFail = 20,
    DownloadPasswordFail = 21,
    DownloadAdvanceParamsFail = 22,
    DownloadProjectNameFail = 23,
    DownloadBlockFail = 24,
    UploadFail = 26,
    UploadDeviceInfoFail = 27,
    UploadPasswordFail = 28,
    UploadAdvanceParamsFail = 29,
    UploadProjectNameFail = 30,
    UploadBlockNameFail = 31,
    UploadDeviceParamsFail = 32,
    UploadUserInterfaceFail = 33,
    DataChangedSave = 34,
    DeleteCardAsk = 35,
    DeleteSelectedCardsAsk = 36,
    ClearCardListAsk = 37,
    DeletedSelectedCards = 38,
    NoCardSelected = 39,
    CardAdded = 40,
    BackupAccessDone = 41,
    RestoreAccessDone = 42,
    ManageCardSet = 43,
    CommFailure = 44,
    CommError = 45,
    CardExists = 47,
    CardLength8 = 50,
    CardDigits = 51,
    CardRange = 52,
    UserCodeLength4 = 53,
    UserCodeDigits = 54,
    ClearAccessAsk = 55,
    AccessRemoved = 56,
    ClearAccessFail = 57,
    AccessNotSupported = 62,
    AccessChangedSave = 63,
    Support = 64,
    NotSupport = 65,
    ImportCardsDone = 66,
    InputCardNo = 67,
    InputUserCode = 68,
    CardCountLimit = 78,
    InvalidFile = 80,
    UploadingDeviceProperty = 81,
    UploadingProjectName = 82,
    UploadingDeviceName = 83,
    FindNewDevice = 93,
    PageFormat = 94,
    Success = 95,
    Fail = 96,
    None = 98,
    StartTraceFail = 99,
    StopTraceFail = 100,
    InvalidDeviceModel = 101,
    DeleteRecordAsk = 102,
    InputRoomNo = 103,
    InputExpandRoomNo = 104,
    InvalidRoomNo = 105,
    RoomNoExists = 106,
    InputSystemPassword = 107,
    InputManagePassword = 108,
    InputUnlockPassword1 = 109,
    InputUnlockPassword2 = 110,
    SystemPasswordLength = 111,
    ManagePasswordLength = 112,
    UnlockPassword1Length = 113,
    UnlockPassword2Length = 114,
    SystemPasswordDigits = 115,
    ManagePasswordDigits = 116,
    UnlockPassword1Digits = 117,
    UnlockPassword2Digits = 118,
    UnlockPassword1Prefix = 119,
    UnlockPassword2Prefix = 120,
    OneGroundRow = 121,
    InvalidStartRoomNo = 122,
    InvalidEndRoomNo = 123,
    InvalidGL1Ip = 124, // GL2..GL7 follow at 125..130
    InvalidIp = 132,
    // Added after the original table: "%1" the field's caption, "%2".."%3" its range.
    ParamNotWholeNumber = 133,
    // "%1" the field's caption, "%2" the model's value, "%3" the allowed values.
    ParamNotListed = 134,
    // "%1" the project-file attribute, "%2" its value, "%3" the allowed values.
    ParamOutOfRange = 135,
    UnsupportedSpeed = 136, // %1 port, %2 speed
    SpeedNotSet = 137,      // %1 port, %2 speed, %3 the system's reason
    ToluParamsKept = 138,
    FDMapTooLong = 139, // %1 the device's limit, %2 the project's entries
    NotALift = 150,     // %1 the connected device's type
    // Further texts of our own, one block per part so that parts added side by side never take the
    // same position: 140..149 Garv, 150..159 lifts and trace, 160..169 switch and IP table,
    // 170..179 name list, 180..199 access cards, 200..219 the window and the command-line tool.
    Count = 256
};
} // namespace Msg

// The text at a position (empty for a position outside the table).
QString GetMsg(int position);
void SetMsg(int position, const QString& text);
// Puts the English defaults back (start-up, and tests).
void ResetMessages();
