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
    // The Garv editor's grid rules; InvalidIpIndex is followed directly by the value.
    InvalidInputAddress = 140,
    InvalidIpIndex = 141,
    GarvInvalidRoomNo = 142,
    InputAddress = 143,
    GarvInputRoomNo = 144,
    InputName = 145,
    GarvRoomNoExists = 146,
    IpIndexReadsEmpty = 147,   // %1 the IP index that travels as the empty mark
    GarvNameListTooLong = 148, // %1 the project's entries, %2 the device's limit
    GarvListEntry = 149,       // %1 the project-file list, %2 the entry (from 1), %3 the broken rule's text
    // The Vexa name list: %1 the project-file attribute, %2 the entry's BtnNo, %3 its value, %4
    // the allowed values (NameListRoomValues or NameListExtRoomValues).
    NameListEntryValue = 170,
    NameListRoomValues = 171,
    NameListExtRoomValues = 172,
    NameListFileError = 173,      // %1 the file, %2 the system's reason
    NameListBtnIndexValues = 174, // the allowed call buttons of a row (after NameListEntryValue): %1 its own
    // Access cards (180..199). "%1" the file, "%2" the system's reason.
    AccessFileSaveFail = 180,
    MasterCardAddCaption = 181,
    MasterCardDelCaption = 182,
    RestoreCardsAsk = 183, // %1 the number of cards
    // Appended to "Download failed,Please try again!", then the code in two hexadecimal digits.
    CardCodeSuffix = 184,
    // The restore questions: %1 cards on the station now, %2 cards to be written, then (set) the
    // file's master cards for adding and for deleting.
    RestoreMasterCardsSet = 185,
    RestoreMasterCardsCleared = 186,
    MasterCardNone = 187,            // in place of a master card the file does not have
    CardRangeInBox = 188,            // %1 the box or column, %2 and %3 the lowest and highest card number
    DeviceHoldsCardsNoMasters = 189, // %1 the cards written
    NotALift = 150,                  // %1 the connected device's type
    // Further texts of our own, one block per part so that parts added side by side never take the
    // same position: 140..149 Garv, 150..159 lifts and trace, 160..169 switch and IP table,
    // 170..179 name list, 180..199 access cards, 200..219 the window and the command-line tool,
    // 220..229 the sequences shared by every type, 230..239 the user manual.
    ProjectNameTooLong = 220, // %1 the tag's limit
    BlockNameTooLong = 221,   // %1 the tag's limit
    TextTooLong = 222,        // %1 the value, %2 the most characters its place on the wire holds
    // The switch and its IP table: "%1" the address, "%2" its IP-table entry.
    IPMapOutsideRange = 160,
    // 170..179 name list, 180..199 access cards, 200..219 the window and the command-line tool.
    FDMapEntryRefused = 200,  // %1 the grid row (1-based), %2 the field and why it cannot be sent
    ProjectOfOtherType = 201, // %1 the file's device type, %2 the editor's
    ProjectNotOfType = 202,   // %1 the editor's device type
    FileDoesNotExist = 203,
    PortPanelReason = 204, // %1 the panel's "Com", %2 why the port cannot be opened
    AllProjectFiles = 205, // title of the open dialog's filter for every project type
    // 230..239 the user manual.
    HelpFileMissing = 230,  // %1 the manual's full path
    HelpViewerFailed = 231, // %1 the manual's full path
    // Comparing a project with its device (240..249): "%1" a project-file attribute (with its
    // list and entry key), "%2" the file's value, "%3" the device's.
    CompareWithDevice = 240, // the File menu item
    DiffValue = 241,
    DiffOnlyInFile = 242,   // %1 the list, %2 the entry's key
    DiffOnlyOnDevice = 243, // %1 the list, %2 the entry's key
    DiffSame = 244,
    DiffNotReadBack = 245,   // %1 the attributes and lists the device never reports
    DiffAreaHeading = 246,   // %1 the area's name, %2 its button, %3 the number of differences
    DiffDownloadAreas = 247, // the dialog's button
    DiffReading = 248,
    // Cancelling a sequence between two exchanges (250..259): "%1" the position, "%2" the maximum.
    CancelButton = 250,
    CancelledUpload = 251,
    CancelledDownload = 252,
    CancelledCardRestore = 255,
    CancelledCardBackup = 256,
    CancelledBeforeExchange = 257,
    CancelHint = 258, // the Cancel button's tool tip
    // Provisioning a series of stations (260..269).
    ProvisionWaiting = 260,   // %1 the station's number, %2 the project's device type
    ProvisionDone = 261,      // %1 the station's number, %2 the serial number
    ProvisionFailed = 262,    // %1 the station's number, %2 the serial number, %3 why
    ProvisionWrongType = 263, // %1 the station's number, %2 the device's type, %3 the project's
    ProvisionSummary = 264,   // %1 stations done, %2 of them failed
    ProvisionDiffers = 265,   // %1 the number of differences
    ProvisionLogFail = 266,   // %1 the log file
    // The traffic view and the package (270..289).
    PortPermissionDenied = 270, // %1 the device path, %2 the group that owns it
    LogColTime = 271,
    LogColDirection = 272,
    LogColBytes = 273,
    LogColCommand = 274,
    LogColFields = 275,
    LogColLength = 276,
    LogSent = 277,
    LogReceived = 278,
    LogAllCommands = 279,
    LogBothDirections = 280,
    LogFollow = 281,
    LogSearch = 282,
    LogSaveAs = 283,
    LogSaveFilter = 284, // the text and CSV filters of the save dialog
    LogNotDecoded = 285, // before the payload of a reply its class cannot parse
    LogUnknownCode = 286,
    LogDamagedFrame = 287, // %1 the bytes left from the frame's start
    LogStrayByte = 288,    // %1 the byte in hexadecimal
    LogRowsShown = 289,    // %1 rows shown, %2 rows taken
    // Files under failure and hostile input (290..309). "%1" a limit.
    FileTooLarge = 290,
    FileHasDocType = 291,
    FileOddUtf16 = 292,
    FileBadCharacters = 293,
    FileNestedTooDeep = 294,
    FileValueTooLong = 295,
    FileNotWellFormed = 296,   // %1 the parser's reason, %2 the byte offset
    ProjectFileSaveFail = 297, // %1 the file, %2 the system's reason
    // What a device holds after a failed or partial write, card questions and values that cannot
    // travel (340..369).
    DeviceHoldsCards = 340,       // %1 cards written, %2 cards meant to be written
    DeviceHoldsListEntries = 341, // %1 entries written, %2 entries meant to be written
    DeviceHoldsFrames = 342,      // %1 frames taken, %2 frames of the download
    ReplaceCardsAsk = 343,        // %1 cards on the station now, %2 cards to be written
    NameListBtnPosValues = 344,   // the allowed values of a button position (after NameListEntryValue)
    IpCellRule = 345,             // what an IP cell of the IP table takes
    ProjectElementMissing = 346,  // %1 the editor's device type, %2 the element missing
    DeviceHoldsExtRooms = 347,    // %1 extension-room entries written, %2 meant to be written
    HeldOneOrOther = 348,         // a count after a frame whose answer was lost: %1 or %2
    // Lists in and out as CSV (420..439): "%1" the line, "%2" the column, "%3" what is wrong.
    CsvFault = 420,         // %1 the line, %2 the column, %3 the reason
    CsvLineFault = 421,     // %1 the line, %2 the reason
    CsvColumnCaption = 422, // %1 the column's number, %2 its caption in the file
    CsvFileTooLarge = 423,  // %1 the limit in KB
    CsvUnterminatedQuote = 424,
    CsvTooManyFields = 425, // %1 the header's number of columns
    CsvStrayQuote = 426,
    CsvTextAfterQuote = 427,
    CsvNotUtf8 = 428,
    CsvControlByte = 429, // %1 the byte in hexadecimal
    CsvUtf16 = 430,
    CsvUnknownColumn = 431,   // %1 the caption
    CsvDuplicateColumn = 432, // %1 the caption
    CsvEmptyCaption = 433,
    CsvNoHeader = 434,
    CsvMissingColumn = 435, // %1 the caption
    CsvTooManyRows = 436,   // %1 the limit
    CsvFieldTooLong = 437,  // %1 the limit in characters
    CsvReadFail = 438,      // %1 the file, %2 the system's reason
    ExportCsvCaption = 439,
    ImportCsvCaption = 440,
    ListImportAsk = 441,      // %1 the rows in the file, %2 the file
    ListImportAskFixed = 442, // a list of fixed rows: %1 the rows named, %2 the file, %3 the rows that
                              // change, %4 the rows not named (they stay as they are)
    CsvKeyTwice = 443,        // %1 the value
    CsvNoSuchRow = 444,       // %1 the key
    CsvNotWholeNumber = 445,  // %1 the text
    ListImportRefused = 446,  // %1 the file, %2 the fault
    ListUnknown = 447,        // %1 the name given, %2 the file's type, %3 the type's lists
    CsvFileFilter = 448,
    CsvNotAnItem = 449, // %1 the text, %2 the values allowed
    // Commissioning reports and printed lists (450..459).
    ExportReportItem = 450,
    ReportTitle = 451,
    ReportDate = 452,
    ReportProgramVersion = 453,
    ReportDeviceType = 454,
    PasswordSet = 455,
    PasswordNotSet = 456,
    ReportPageOf = 457,    // %1 the page, %2 the pages
    ReportResult = 458,    // the provisioning run's result line
    ReportWriteFail = 459, // %1 the file
    // The window's own texts (370..399).
    DeviceModelMismatch =
        370,           // second line of InvalidDeviceModel: %1 the device's model text, %2 the project's type
    StationBack = 371, // the status line: %1 the model text, %2 the serial number
    // Download areas and type capabilities (410..419).
    AreaUnknown = 410,   // %1 the name given, %2 the device type, %3 the type's areas
    AreaNotOfType = 411, // %1 the area, %2 the device type
    // The bus (310..319).
    NoBus = 310,                 // a sequence started where no bus was given
    CardPageWithoutEditor = 311, // the card page made without its editor
    // Serial converters (320..339).
    LogEcho = 320,           // the traffic view's direction of a line the converter echoed
    LogShowEcho = 321,       // the traffic view's switch for those lines
    SettingNotAllowed = 322, // %1 the settings file, %2 the attribute, %3 its value, %4 the allowed values
    EchoOptionBad = 323,     // %1 the value given
    Rs485NotSupported = 324, // %1 the port, %2 the driver's reason
    LatencyTimerHigh = 325,  // %1 the port, %2 the timer in ms, %3 the file that sets it
    PortMaker = 326,         // %1 the maker
    PortUsbId = 327,         // %1 vendor, %2 product (four hexadecimal digits each)
    PortSerialNumber = 328,  // %1 the serial number
    PortStablePath = 329,    // %1 the path under /dev/serial/by-id
    ComSettingEcho = 330,    // the Com Setting dialog's caption for the echo setting
    EchoAuto = 331,
    EchoOn = 332,
    EchoOff = 333,
    ComSettingRs485Rts = 334, // the Com Setting dialog's check box
    PortLatencyTimer = 335,   // %1 the timer in ms
    EchoNotReturned = 336,    // %1 the port, %2 the margin each exchange waits for it, in ms
    SimNeedsPty = 337,        // the simulated device asked for on a system without pseudo-terminals
    // The desktop program's help, and a field the wire encoding cannot read (400..409).
    HelpDescription = 400,
    HelpOptionHelp = 401,
    HelpOptionVersion = 402,
    HelpOptionDemo = 403, // %1 the device types
    HelpOptionPort = 404,
    InvalidBcdByte = 405, // %1 the byte, two hexadecimal digits
    HelpArgumentFile = 406,
    ProjectExtensionUnknown = 407, // %1 the file named
    // The door stations' item lists (460..481), which a language file may put back into the
    // station's own Chinese texts: the Vexa's and the Pirn's address extension and call mode,
    // the Pirn's room-number input, the Tolu's channel extension, address extension and call mode.
    AddrExtendFloor = 460,
    AddrExtendEeprom = 461,
    CallModeCentre = 462,
    CallMode0099 = 463,
    DoorInputStandard = 464,
    DoorInputAuto = 465,
    DoorInputTwoDigit = 466,
    ToluChannelExtendHeading = 467, // ToluChannelExtend.. follow at 468..472
    ToluAddrExtendHeading = 473,    // ToluAddrExtend.. follow at 474..477
    ToluCallModeCentre = 478,       // ToluCallMode.. follow at 479..481
    // Texts that name a range or a count (482..489).
    IpIndexRange = 482, // after "Invalid IP Index:" and the value: %1..%2 the range, %3 the index left out
    // The forms for a count of one of entries that name a count (GetCountMsg).
    ImportCardDone = 483,
    ListImportAskOne = 484,
    ListImportAskFixedOne = 485,
    DiffAreaHeadingOne = 486,
    ProvisionDiffersOne = 487,
    // 240..269 comparing a project with its device, cancelling a transfer, provisioning a series;
    // 270..289 the traffic view and the package (serial-port permission); 290..309 faults, bad
    // files and hostile input; 310..319 the communication thread and its timing; 320..339 serial
    // converters (echo, latency, RS-485 direction, stable port names); 340..369 what a device
    // holds after a failed or partial write, card questions and values that cannot travel;
    // 370..399 the window's own texts (sizes, model mismatch, grid editing, cancel); 400..409 the
    // package and the programs' help; 410..419 download areas and type capabilities; 420..459
    // lists in and out (CSV, reports, printing); 460..481 the door stations' item lists; 482..489
    // texts that name a range or a count.
    Count = 490
};
} // namespace Msg

// The text at a position (empty for a position outside the table).
QString GetMsg(int position);
// The entry for a count: for a count of one its own form where the table has one ("1 card"),
// else the entry itself.
QString GetCountMsg(int position, qint64 count);
void SetMsg(int position, const QString& text);
// Puts the English defaults back (start-up, and tests).
void ResetMessages();

// Why a file was not read, in the words of the message table (positions 290..296; a system
// reason as the system gives it).
struct TXmlFault;
QString XmlFaultText(const TXmlFault& fault);
