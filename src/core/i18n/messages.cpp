/*
 * Keeps one process-wide table of display texts, indexed by the integer positions of the Msg
 * enumeration, and answers lookups from it. The table is built from the compile-time rows of
 * kDefaults the first time Table() is called, and a static_assert rejects a build where two rows
 * share a position or a row lies outside 0..Msg::Count-1. GetMsg reads an entry, SetMsg replaces
 * one and ResetMessages puts every default back; all three hold tableLock while they touch the
 * table. GetCountMsg swaps in the form for a count of one where kCountForms pairs it, and
 * XmlFaultText turns a TXmlFault into text through the same table.
 */
#include "messages.h"

#include "util/xml_file.h"

#include <QStringList>
#include <array>
#include <iterator>
#include <mutex>

namespace {
// Texts are UTF-8; the source stays ASCII, other characters are written as \u escapes.
struct TDefault {
    // Index into the table, one of the Msg values. Some rows add an offset to a named base for
    // consecutive entries the enumeration names only by their first, e.g. Msg::InvalidGL1Ip + 3 is
    // position 127, the GL4 text.
    int Position;
    // A UTF-8 string literal, turned into a QString by QString::fromUtf8 each time the table is
    // filled. Only a null-terminated literal fits here, because fromUtf8 reads up to the
    // terminator.
    const char* Text;
};

// The order of rows does not matter, because each row is written to its own position. Positions
// that no row names, such as 7..10, 15, 25 or 488..489, stay as empty QStrings, so GetMsg returns
// an empty text for them until SetMsg gives them one.
constexpr TDefault kDefaults[] = {
    {Msg::Error, "Error"},
    {Msg::Confirm, "Confirm"},
    {Msg::Warnning, "Warnning"},
    {Msg::UnNamed, "UnNamed"},
    {Msg::Unknown, "Unknown"},
    {Msg::Com, "Com"},
    {Msg::Device, "Device"},
    {Msg::DeviceNotConnected, "The device not connected"},
    {Msg::NotReading, "Not reading"},
    {Msg::DownloadSuccess, "Download success!"},
    {Msg::UploadSuccess, "Upload success!"},
    {Msg::Close, "Close"},
    {Msg::Uploading, "Uploading"},
    {Msg::Downloading, "Downloading"},
    {Msg::DownloadFail, "Download failed,Please try again!"},
    {Msg::DownloadDeviceParamsFail, "Download device params failed,Please try again!"},
    {Msg::DownloadPasswordFail, "Download password failed,Please try again!"},
    {Msg::DownloadAdvanceParamsFail, "Download advance params failed,Please try again!"},
    {Msg::DownloadProjectNameFail, "Download project name failed,Please try again!"},
    {Msg::DownloadBlockFail, "Download block failed,Please try again!"},
    {Msg::UploadFail, "Upload failed,Please try again!"},
    {Msg::UploadDeviceInfoFail, "Upload device information failed,Please try again!"},
    {Msg::UploadPasswordFail, "Upload password failed,Please try again!"},
    {Msg::UploadAdvanceParamsFail, "Upload advance params failed,Please try again!"},
    {Msg::UploadProjectNameFail, "Upload project name failed,Please try again!"},
    {Msg::UploadBlockNameFail, "Upload block name failed,Please try again!"},
    {Msg::UploadDeviceParamsFail, "Upload device params failed,Please try again!"},
    {Msg::UploadUserInterfaceFail, "Upload user interface failed,Please try again!"},
    {Msg::DataChangedSave, "The device data has changed,Do you want save?"},
    {Msg::DeleteCardAsk, "Will delete this card,Whether to continue?"},
    {Msg::DeleteSelectedCardsAsk, "Will delete the selected cards,Whether to continue?"},
    {Msg::ClearCardListAsk, "Will clear the list of all cards,Whether to continue?"},
    {Msg::DeletedSelectedCards, "Successed delete selected cards from device"},
    {Msg::NoCardSelected, "There no card selected"},
    {Msg::CardAdded, "This card is added to device"},
    {Msg::BackupAccessDone, "Backup access data completed"},
    {Msg::RestoreAccessDone, "Restore access data successed"},
    {Msg::ManageCardSet, "Successed set this manange card"},
    {Msg::CommFailure, "Communication Failure,Please try again!"},
    {Msg::CommError, "Communication error!"},
    {Msg::CardExists, "This card No. already exist!"},
    {Msg::CardLength8, "Card No. length must be 8!"},
    {Msg::CardDigits, "Card No. must be composed of numbers!"},
    {Msg::CardRange, "Card No. outside the normal range!"},
    {Msg::UserCodeLength4, "User code length must be 4!"},
    {Msg::UserCodeDigits, "User code must be composed of numbers!"},
    {Msg::ClearAccessAsk, "Will have to clear the access control data, Whether to continue?"},
    {Msg::AccessRemoved, "The acccess data have been removed!"},
    {Msg::ClearAccessFail, "Clear Access Data Failure,Please try again!"},
    {Msg::AccessNotSupported, "This device not support access"},
    {Msg::AccessChangedSave, "The access data changed,Do you want save?"},
    {Msg::Support, "Support"},
    {Msg::NotSupport, "Not Support"},
    {Msg::ImportCardsDone, "Import completed, %d cards added"},
    {Msg::InputCardNo, "Please input Card No."},
    {Msg::InputUserCode, "Please input user code"},
    {Msg::CardCountLimit, "The card count must be less than 1000!"},
    {Msg::InvalidFile, "Invalid file"},
    {Msg::UploadingDeviceProperty, "Uploading device property...."},
    {Msg::UploadingProjectName, "Uploading project name"},
    {Msg::UploadingDeviceName, "Uploading device name"},
    {Msg::FindNewDevice, "Find a new device,read all info of this device or not?"},
    {Msg::PageFormat, "[P%dP%s]"},
    {Msg::Success, "Success"},
    {Msg::Fail, "Fail"},
    {Msg::None, "None"},
    {Msg::StartTraceFail, "Start trace failed,Please try again!"},
    {Msg::StopTraceFail, "Stop trace failed,Please try again!"},
    {Msg::InvalidDeviceModel, "Invalid device model,Please connect valid device"},
    {Msg::DeleteRecordAsk, "Will delete this record,Whether to continue?"},
    {Msg::InputRoomNo, "Please input the RoomNo."},
    {Msg::InputExpandRoomNo, "Please input the expand RoomNo."},
    {Msg::InvalidRoomNo, "Invalid RoomNo."},
    {Msg::RoomNoExists, "This RoomNo. already exist!"},
    {Msg::InputSystemPassword, "Please input the system password"},
    {Msg::InputManagePassword, "Please input the manage password"},
    {Msg::InputUnlockPassword1, "Please input the unlock password 1"},
    {Msg::InputUnlockPassword2, "Please input the unlock password 2"},
    {Msg::SystemPasswordLength, "The system password should be 8-digit"},
    {Msg::ManagePasswordLength, "The manage password should be 8-digit"},
    {Msg::UnlockPassword1Length, "The unlock password 1 should be 4-digit"},
    {Msg::UnlockPassword2Length, "The unlock password 2 should be 4-digit"},
    {Msg::SystemPasswordDigits, "The system password must be composed of numbers"},
    {Msg::ManagePasswordDigits, "The manage password must be composed of numbers"},
    {Msg::UnlockPassword1Digits, "The unlock password 1 must be composed of numbers"},
    {Msg::UnlockPassword2Digits, "The unlock password 2 must be composed of numbers"},
    {Msg::UnlockPassword1Prefix, "The unlock password 1 can't start with 80,90,91"},
    {Msg::UnlockPassword2Prefix, "The unlock password 2 can't start with 80,90,91"},
    {Msg::OneGroundRow, "There is only one row can set ground type!"},
    {Msg::InvalidStartRoomNo, "Invalid Start Room No."},
    {Msg::InvalidEndRoomNo, "Invalid End Room No."},
    {Msg::InvalidGL1Ip, "Invalid GL1 IP address"},
    {Msg::InvalidGL1Ip + 1, "Invalid GL2 IP address"},
    {Msg::InvalidGL1Ip + 2, "Invalid GL3 IP address"},
    {Msg::InvalidGL1Ip + 3, "Invalid GL4 IP address"},
    {Msg::InvalidGL1Ip + 4, "Invalid GL5 IP address"},
    {Msg::InvalidGL1Ip + 5, "Invalid GL6 IP address"},
    {Msg::InvalidGL1Ip + 6, "Invalid GL7 IP address"},
    {Msg::InvalidIp, "Invalid IP address"},
    {Msg::ParamNotWholeNumber, "%1 must be a whole number from %2 to %3"},
    {Msg::ParamNotListed, "%1 holds the value %2, which is not one of its values %3"},
    {Msg::ParamOutOfRange, "%1=\"%2\" is outside %3"},
    {Msg::UnsupportedSpeed, "Port %1 cannot run at %2 bit/s: this system offers only the standard speeds"},
    {Msg::SpeedNotSet, "Port %1 cannot run at %2 bit/s: %3"},
    {Msg::ToluParamsKept,
     "The parameters are stored in the open project; the Tolu station does not take them over the "
     "bus. Save the project to keep them."},
    {Msg::FDMapTooLong, "A device keeps at most %1 floor-map entries; this project has %2."},
    {Msg::InvalidInputAddress, "Invalid Input Address"},
    {Msg::InvalidIpIndex, "Invalid IP Index:"},
    {Msg::GarvInvalidRoomNo, "Invalid Room No."},
    {Msg::InputAddress, "Please Input Address"},
    {Msg::GarvInputRoomNo, "Please Input Room No."},
    {Msg::InputName, "Please Input Name"},
    {Msg::GarvRoomNoExists, "This Room No. already exists!"},
    {Msg::IpIndexReadsEmpty,
     "Invalid IP Index:%1 - the device takes it for an empty IP index; valid are 2 to 254 "
     "except 240"},
    {Msg::GarvNameListTooLong, "A Garv keeps at most %2 name-list entries; this project has %1."},
    {Msg::GarvListEntry, "%1 entry %2: %3"},
    {Msg::ProjectNameTooLong, "The project name is longer than %1 characters"},
    {Msg::BlockNameTooLong, "The block name is longer than %1 characters"},
    {Msg::TextTooLong, "\"%1\" is longer than %2 characters"},
    {Msg::IPMapOutsideRange, "Address %1 holds the IP number %2; an IP number is 0..246 (255: none)."},
    {Msg::NameListEntryValue, "%1 of the name-list entry %2 is \"%3\"; allowed: %4"},
    {Msg::NameListRoomValues, "four digits, FEFE or empty"},
    {Msg::NameListExtRoomValues, "four digits or empty"},
    {Msg::NameListBtnIndexValues, "%1 (its own button) or -1 (none)"},
    {Msg::NameListFileError, "%1: %2"},
    {Msg::AccessFileSaveFail, "Cannot save %1\n%2"},
    {Msg::MasterCardAddCaption, "Master Card (for Add):"},
    {Msg::MasterCardDelCaption, "Master Card (for Delete):"},
    {Msg::RestoreCardsAsk,
     "Will restore %1 cards to the device, the old cards will be lost,Whether to continue?"},
    {Msg::CardCodeSuffix, " Code:"},
    {Msg::RestoreMasterCardsSet,
     "The station holds %1 cards now. All of them will be erased and %2 cards written in their "
     "place, and its master cards set to those of the file (for adding: %3, for deleting: %4). "
     "Continue?"},
    {Msg::RestoreMasterCardsCleared,
     "The station holds %1 cards now. All of them will be erased and %2 cards written in their "
     "place. The file has no master cards: the station's master cards will be cleared. Continue?"},
    {Msg::MasterCardNone, "none"},
    {Msg::CardRangeInBox, "Card No. outside the normal range! (%1: from %2 to %3)"},
    {Msg::DeviceHoldsCardsNoMasters,
     "The station now holds the %1 cards; its master cards were erased with its earlier cards and "
     "are not all set again."},
    {Msg::FDMapEntryRefused, "Monitor Mapping, row %1: %2"},
    {Msg::ProjectOfOtherType, "The file is a %1 project, not a %2 project."},
    {Msg::ProjectNotOfType, "The file is not a %1 project."},
    {Msg::FileDoesNotExist, "The file does not exist."},
    {Msg::PortPanelReason, "%1: %2"},
    {Msg::AllProjectFiles, "All Project Files"},
    {Msg::CompareWithDevice, "Compare With Device"},
    {Msg::DiffValue, "%1: file %2, device %3"},
    {Msg::DiffOnlyInFile, "%1 %2: only in the file"},
    {Msg::DiffOnlyOnDevice, "%1 %2: only on the device"},
    {Msg::DiffSame, "The project and the device are the same."},
    {Msg::DiffNotReadBack, "Not read back from the device, so not compared: %1"},
    {Msg::DiffAreaHeading, "%1 (%2): %3 differences"},
    {Msg::DiffDownloadAreas, "Download the Differing Areas"},
    {Msg::DiffReading, "Reading the device to compare"},
    {Msg::CancelButton, "Cancel"},
    {Msg::CancelledUpload, "Cancelled after %1 of %2 steps; the project holds what was read so far."},
    {Msg::CancelledDownload, "Cancelled after %1 of %2 steps; the device holds what was sent so far."},
    {Msg::CancelledCardRestore, "Cancelled after %1 of %2 steps; the device holds the cards sent so far."},
    {Msg::CancelledCardBackup, "Cancelled after %1 of %2 cards; nothing was saved."},
    {Msg::CancelledBeforeExchange, "Cancelled between two exchanges; what was done so far stays done."},
    {Msg::CancelHint, "Stop after the current exchange"},
    {Msg::ProvisionWaiting, "Station %1: waiting for a %2 device"},
    {Msg::ProvisionDone, "Station %1 done (serial %2) \u2014 connect the next one"},
    {Msg::ProvisionFailed, "Station %1 FAILED (serial %2): %3 \u2014 connect the next one"},
    {Msg::ProvisionWrongType,
     "Station %1: the connected device is a %2, the project is for a %3 \u2014 connect the next one"},
    {Msg::ProvisionSummary, "%1 station(s) done, %2 failed."},
    {Msg::ProvisionDiffers, "the read-back differs in %1 values"},
    {Msg::ProvisionLogFail, "Cannot write the provisioning log %1"},
    {Msg::HelpFileMissing, "The user manual was not found: %1"},
    {Msg::HelpViewerFailed, "No program could be started to show the user manual: %1"},
    {Msg::NotALift, "The connected device is not a lift interface: %1"},
    {Msg::PortPermissionDenied,
     "Permission denied on %1: the port belongs to the group %2. Join it with: sudo usermod -aG %2 "
     "$USER, then log out and in again."},
    {Msg::LogColTime, "Time"},
    {Msg::LogColDirection, "Direction"},
    {Msg::LogColBytes, "Bytes"},
    {Msg::LogColCommand, "Command"},
    {Msg::LogColFields, "Fields"},
    {Msg::LogColLength, "Length"},
    {Msg::LogSent, "PC → device"},
    {Msg::LogReceived, "device → PC"},
    {Msg::LogAllCommands, "All commands"},
    {Msg::LogBothDirections, "Both directions"},
    {Msg::LogFollow, "Follow"},
    {Msg::LogSearch, "Search"},
    {Msg::LogSaveAs, "Save As..."},
    {Msg::LogSaveFilter, "Traffic log (*.txt);;CSV table (*.csv)"},
    {Msg::LogNotDecoded, "does not decode:"},
    {Msg::LogUnknownCode, "unknown code"},
    {Msg::LogDamagedFrame, "incomplete or damaged frame, %1 bytes"},
    {Msg::LogStrayByte, "stray byte %1"},
    {Msg::LogRowsShown, "%1 of %2 lines"},
    {Msg::FileTooLarge, "The file is larger than %1 MB; it is not read."},
    {Msg::FileHasDocType, "The file declares a document type or entities, which are not accepted."},
    {Msg::FileOddUtf16,
     "not well-formed XML (UTF-16 text with an odd number of bytes: the file is cut short)"},
    {Msg::FileBadCharacters,
     "not well-formed XML (bytes that are not valid text: a broken UTF-8 sequence or a lone UTF-16 "
     "surrogate)"},
    {Msg::FileNestedTooDeep, "The file nests elements more than %1 levels deep."},
    {Msg::FileValueTooLong, "The file holds a value longer than %1 characters."},
    {Msg::FileNotWellFormed, "not well-formed XML (%1 at offset %2)"},
    {Msg::ProjectFileSaveFail, "Cannot save %1\n%2"},
    {Msg::DeviceHoldsCards, "The station now holds %1 of the %2 cards; its earlier cards were cleared."},
    {Msg::DeviceHoldsListEntries,
     "The station's list now holds %1 of the %2 entries; its earlier entries were cleared."},
    {Msg::DeviceHoldsFrames,
     "The station took %1 of the %2 frames; where the other frames would have written, it keeps "
     "what it held before."},
    {Msg::ReplaceCardsAsk,
     "The station holds %1 cards now. All of them will be erased and %2 cards written in their "
     "place. Continue?"},
    {Msg::NameListBtnPosValues, "a map position from 0 to 103"},
    {Msg::IpCellRule,
     "An IP number is a whole number from 0 to 246; an empty cell (or 255) means the address has "
     "none."},
    {Msg::ProjectElementMissing, "The file is not a %1 project: its element <%2> is missing."},
    {Msg::DeviceHoldsExtRooms,
     "The station took the panels and the button map; its extension rooms now hold %1 of the %2 "
     "entries, the earlier ones were cleared."},
    {Msg::HeldOneOrOther, "%1 or %2"},
    {Msg::CsvFault, "Line %1, column %2: %3"},
    {Msg::CsvLineFault, "Line %1: %2"},
    {Msg::CsvColumnCaption, "%1 (%2)"},
    {Msg::CsvFileTooLarge, "The file is larger than %1 KB; it is not read."},
    {Msg::CsvUnterminatedQuote, "the quoted field is not closed before the end of the file"},
    {Msg::CsvTooManyFields, "more fields than the header's %1 columns"},
    {Msg::CsvStrayQuote,
     "a quote inside a field that does not start with one (put the field in quotes and double the "
     "quote)"},
    {Msg::CsvTextAfterQuote, "text after the closing quote"},
    {Msg::CsvNotUtf8, "bytes that are not UTF-8 text (save the file as \"CSV UTF-8\")"},
    {Msg::CsvControlByte, "a control character (byte 0x%1), not text"},
    {Msg::CsvUtf16, "the file is UTF-16 text (save it as \"CSV UTF-8\")"},
    {Msg::CsvUnknownColumn, "unknown column \"%1\""},
    {Msg::CsvDuplicateColumn, "the column \"%1\" appears twice"},
    {Msg::CsvEmptyCaption, "a column without a caption"},
    {Msg::CsvNoHeader, "the file has no header row"},
    {Msg::CsvMissingColumn, "the column \"%1\" is missing"},
    {Msg::CsvTooManyRows, "more than %1 rows"},
    {Msg::CsvFieldTooLong, "the field is longer than %1 characters"},
    {Msg::CsvReadFail, "Cannot read %1\n%2"},
    {Msg::ExportCsvCaption, "Export CSV..."},
    {Msg::ImportCsvCaption, "Import CSV..."},
    {Msg::ListImportAsk, "Replace the whole list with the %1 rows of %2?"},
    {Msg::ListImportAskFixed,
     "Set the %1 rows named in %2 (%3 of them change) and keep the other %4 rows as they are?"},
    {Msg::CsvKeyTwice, "\"%1\" is already in an earlier row"},
    {Msg::CsvNoSuchRow, "the list has no row \"%1\""},
    {Msg::CsvNotWholeNumber, "\"%1\" is not a whole number"},
    {Msg::ListImportRefused, "%1 was not imported; the list is unchanged.\n%2"},
    {Msg::ListUnknown, "Unknown list \"%1\" for %2 (lists: %3)"},
    {Msg::CsvFileFilter, "CSV file (*.csv)"},
    {Msg::CsvNotAnItem, "\"%1\" is not one of: %2"},
    {Msg::ExportReportItem, "Export Report..."},
    {Msg::ReportTitle, "Commissioning Report"},
    {Msg::ReportDate, "Date"},
    {Msg::ReportProgramVersion, "Program Version"},
    {Msg::ReportDeviceType, "Device Type"},
    {Msg::PasswordSet, "set"},
    {Msg::PasswordNotSet, "not set"},
    {Msg::ReportPageOf, "Page %1 of %2"},
    {Msg::ReportResult, "Provisioning Result"},
    {Msg::ReportWriteFail, "Cannot write the report %1"},
    {Msg::DeviceModelMismatch, "Connected: %1; this project is for %2."},
    {Msg::StationBack, "%1 (serial %2) is back; the project stays as it is."},
    {Msg::AreaUnknown, "Unknown area \"%1\" for %2 (areas: %3)"},
    {Msg::AreaNotOfType, "A %2 project has no download area \"%1\""},
    {Msg::NoBus, "No bus to run on"},
    {Msg::CardPageWithoutEditor, "The card page has no editor"},
    {Msg::LogEcho, "echo \u2192 PC"},
    {Msg::LogShowEcho, "Show the converter's echo"},
    {Msg::SettingNotAllowed,
     "%1 holds %2=\"%3\", which is not one of %4; the port stays closed until it is corrected."},
    {Msg::EchoOptionBad, "--echo needs auto, on or off, not \"%1\""},
    {Msg::Rs485NotSupported,
     "Port %1 cannot switch the RS-485 direction by RTS: its driver has no RS-485 mode (%2). The port "
     "stays closed; switch \"RS-485 direction by RTS\" off for a converter that turns its driver on by "
     "itself."},
    {Msg::LatencyTimerHigh,
     "The converter on %1 holds what the device sends for up to %2 ms (its USB latency timer), so every "
     "exchange waits several times that. Lower it to 1 ms: echo 1 | sudo tee %3 (or a udev rule, see "
     "\"Converters\" in the manual)."},
    {Msg::PortMaker, "maker %1"},
    {Msg::PortUsbId, "USB %1:%2"},
    {Msg::PortSerialNumber, "serial number %1"},
    {Msg::PortStablePath, "stable path %1"},
    {Msg::ComSettingEcho, "Converter Echo"},
    {Msg::EchoAuto, "auto (found by the ping)"},
    {Msg::EchoOn, "on (the converter echoes)"},
    {Msg::EchoOff, "off"},
    {Msg::ComSettingRs485Rts, "RS-485 direction by RTS"},
    {Msg::PortLatencyTimer, "latency timer %1 ms"},
    {Msg::EchoNotReturned,
     "The converter on %1 returns no echo, yet Converter Echo is set \"on\": every exchange waits %2 ms "
     "for an echo that does not come. Set Converter Echo to \"auto\" in Com Setting (or --echo auto)."},
    {Msg::SimNeedsPty,
     "The simulated device needs a pseudo-terminal, which Windows does not have: run vuzura-devsim on "
     "Linux and connect its port"},
    {Msg::HelpDescription, "VE-Vuzura: configures building-intercom devices on an RS-485 bus."},
    {Msg::HelpOptionHelp, "Show this help."},
    {Msg::HelpOptionVersion, "Show the version."},
    {Msg::HelpOptionDemo, "Run against a simulated device of TYPE (%1)."},
    {Msg::HelpOptionPort, "Use the serial device PATH for this run instead of the configured port."},
    {Msg::InvalidBcdByte, "Invalid BCD byte 0x%1"},
    {Msg::HelpArgumentFile, "A project file to open."},
    {Msg::ProjectExtensionUnknown, "Unknown project file extension: %1"},
    {Msg::AddrExtendFloor, "Floor extension"},
    {Msg::AddrExtendEeprom, "EEPROM lookup table"},
    {Msg::CallModeCentre, "Handset lifted and call key pressed: call the management centre"},
    {Msg::CallMode0099, "Handset lifted and call key pressed: call station 0099"},
    {Msg::DoorInputStandard, "Standard mode"},
    {Msg::DoorInputAuto, "Automatic mode"},
    {Msg::DoorInputTwoDigit, "Two-digit mode"},
    {Msg::ToluChannelExtendHeading, "Audio/video channel extension:"},
    {Msg::ToluChannelExtendHeading + 1, "Audio and video single channel"},
    {Msg::ToluChannelExtendHeading + 2, "Four audio channels, one video channel"},
    {Msg::ToluChannelExtendHeading + 3, "Four audio channels, two video channels"},
    {Msg::ToluChannelExtendHeading + 4, "Two audio channels, one video channel"},
    {Msg::ToluChannelExtendHeading + 5, "Two audio channels, two video channels"},
    {Msg::ToluAddrExtendHeading, "The main unit supports up to 2 extension units; extension methods:"},
    {Msg::ToluAddrExtendHeading + 1, "Floor extension:"},
    {Msg::ToluAddrExtendHeading + 2, "Extension unit 1: floor number plus 30"},
    {Msg::ToluAddrExtendHeading + 3, "Extension unit 2: floor number plus 60"},
    {Msg::ToluAddrExtendHeading + 4, "EEPROM lookup table"},
    {Msg::ToluCallModeCentre, "Call key calls the management centre"},
    {Msg::ToluCallModeCentre + 1, "Call key calls a preset station"},
    {Msg::ToluCallModeCentre + 2, "Management call to a preset number"},
    {Msg::ToluCallModeCentre + 3,
     "Switch management call to the centre, or to a preset station when room-to-room talking is on"},
    {Msg::IpIndexRange, " - valid are %1 to %2 except %3"},
    {Msg::ImportCardDone, "Import completed, %d card added"},
    {Msg::ListImportAskOne, "Replace the whole list with the %1 row of %2?"},
    {Msg::ListImportAskFixedOne,
     "Set the %1 row named in %2 (changed: %3) and keep the other %4 rows as they are?"},
    {Msg::DiffAreaHeadingOne, "%1 (%2): %3 difference"},
    {Msg::ProvisionDiffersOne, "the read-back differs in %1 value"},
};

// Each position has one text: a row named twice would silently replace the first.
constexpr bool EachPositionOnce() {
    // Compares each row with every later row, so a duplicate is found wherever the two rows sit in
    // the list. The work grows with the square of the row count, but it runs only at compile time.
    for (size_t i = 0; i < std::size(kDefaults); ++i) {
        // The range test comes first, so a negative row or one at Msg::Count or beyond fails the
        // build. Without it, the fill loops would index the std::array out of bounds.
        if (kDefaults[i].Position < 0 || kDefaults[i].Position >= Msg::Count)
            return false;
        // Starts at i + 1 so that no row is compared with itself and no pair is compared twice.
        for (size_t j = i + 1; j < std::size(kDefaults); ++j)
            if (kDefaults[i].Position == kDefaults[j].Position)
                return false;
    }
    // Reached only when every row lies inside the table and no two rows share a position.
    return true;
}
// Evaluated at compile time. A second row for a position already used, e.g. another {Msg::Error,
// ...}, stops the build. Without this check, the later row would overwrite the earlier one in the
// fill loop and the first text would never be seen.
static_assert(EachPositionOnce(), "a message position has two texts, or lies outside the table");

// Guards every read and write of the table by GetMsg, SetMsg and ResetMessages. A SetMsg on one
// thread therefore never overlaps a copy taken by GetMsg on another.
std::mutex tableLock;
// Returns a reference to a function-local static, so all callers share one table for the life of
// the process. Each caller shown takes tableLock before calling it, and the reference is only used
// while that lock is held.
std::array<QString, Msg::Count>& Table() {
    // An immediately invoked lambda builds the whole array before the static is bound. The
    // language runs this initialization once, even when several threads make the first call.
    static std::array<QString, Msg::Count> table = [] {
        // Every element starts as an empty QString, which is what a position without a default row
        // keeps.
        std::array<QString, Msg::Count> t;
        // Writes by position, not by row order. The static_assert above ensures no later row lands
        // on a slot an earlier one filled.
        for (const TDefault& d : kDefaults)
            t[d.Position] = QString::fromUtf8(d.Text);
        // Returned by value into the static, so the table is complete before any lookup can see
        // it.
        return t;
    }();
    // The caller indexes this array directly, so the position must already be inside
    // 0..Msg::Count-1, which GetMsg and SetMsg test first.
    return table;
}
} // namespace

// Returns a copy of the current entry, so a later SetMsg does not change a text the caller already
// holds. Example: GetMsg(Msg::CommError) gives "Communication error!" until SetMsg(Msg::CommError,
// ...) replaces it.
QString GetMsg(int position) {
    // Out-of-range positions, e.g. -1 or Msg::Count (490), give an empty QString without taking
    // the lock or building the table.
    if (position < 0 || position >= Msg::Count)
        return {};
    // Taken before Table() so that the copy in the return statement is made while no SetMsg or
    // ResetMessages can be writing the same slot.
    std::lock_guard guard(tableLock);
    // The QString return type makes the caller's value its own object, built while the guard still
    // holds the lock.
    return Table()[position];
}

namespace {
// Entries that name a count, each with its form for a count of one.
constexpr std::pair<int, int> kCountForms[] = {
    {Msg::ImportCardsDone, Msg::ImportCardDone},           {Msg::ListImportAsk, Msg::ListImportAskOne},
    {Msg::ListImportAskFixed, Msg::ListImportAskFixedOne}, {Msg::DiffAreaHeading, Msg::DiffAreaHeadingOne},
    {Msg::ProvisionDiffers, Msg::ProvisionDiffersOne},
};
} // namespace

// Only a count of exactly 1 switches forms; 0, 2 and negative counts all use the entry at
// position. Example: GetCountMsg(Msg::ImportCardsDone, 1) finds the pair (66, 483) and returns the
// text at 483, "Import completed, %d card added", while a count of 5 returns the text at 66. The
// count only chooses the text; the caller still fills the placeholders.
QString GetCountMsg(int position, qint64 count) {
    // A linear search over the five pairs of kCountForms. A position that is not a "many" entry
    // there falls through to its own text even for a count of one.
    if (count == 1)
        for (const auto& [many, one] : kCountForms)
            if (many == position)
                return GetMsg(one);
    // Goes through GetMsg, so a text replaced by SetMsg in either form is the one returned.
    return GetMsg(position);
}

// Replaces one entry for every later GetMsg and GetCountMsg until the next SetMsg on that position
// or a ResetMessages call. Positions without a default row can also be given a text here.
void SetMsg(int position, const QString& text) {
    // An out-of-range position is ignored without any sign to the caller, matching GetMsg's empty
    // result for the same positions.
    if (position < 0 || position >= Msg::Count)
        return;
    // Held across the assignment so that a concurrent GetMsg gets either the old text or the new
    // one, never a partly written QString.
    std::lock_guard guard(tableLock);
    // Assigning an empty text is allowed; GetMsg then returns an empty text for this position.
    Table()[position] = text;
}

// Restores the table to exactly what the first call to Table() built.
void ResetMessages() {
    // One lock covers both loops, so no reader sees the table between the clearing and the
    // refilling.
    std::lock_guard guard(tableLock);
    // Clears every slot first, not only those with defaults. Otherwise a text set with SetMsg at a
    // position without a default row, e.g. 7, would survive the reset.
    for (QString& s : Table())
        s.clear();
    // The same conversion as the initial fill, so a reset table matches a freshly built one entry
    // by entry.
    for (const TDefault& d : kDefaults)
        Table()[d.Position] = QString::fromUtf8(d.Text);
}

// Each case reads its text through GetMsg when it runs, so a text replaced by SetMsg shows in the
// next fault message.
QString XmlFaultText(const TXmlFault& fault) {
    using TKind = TXmlFault::TKind;
    // 1024 * 1024 bytes, used to express a byte count in megabytes.
    constexpr qint64 kMegabyte = 1024 * 1024;
    switch (fault.Kind) {
    // No fault gives an empty QString, the same result GetMsg gives for a position outside the
    // table.
    case TKind::None:
        return {};
    // The system's own reason is passed on as given; no table entry is involved, so SetMsg cannot
    // change it.
    case TKind::System:
        return fault.Detail;
    // Number is divided by kMegabyte before it fills %1. Example: 16777216 shows as "The file is
    // larger than 16 MB; it is not read."
    case TKind::TooLarge:
        return GetMsg(Msg::FileTooLarge).arg(fault.Number / kMegabyte);
    // A fixed text without placeholders; the fault's Number and Detail are not used.
    case TKind::DocType:
        return GetMsg(Msg::FileHasDocType);
    // Also fixed; nothing from the fault is added.
    case TKind::OddUtf16:
        return GetMsg(Msg::FileOddUtf16);
    // Also fixed; the text itself names the two kinds of bad bytes.
    case TKind::BadCharacters:
        return GetMsg(Msg::FileBadCharacters);
    // Number fills %1 unchanged, as the nesting limit in levels.
    case TKind::NestedTooDeep:
        return GetMsg(Msg::FileNestedTooDeep).arg(fault.Number);
    // Number fills %1 unchanged, as the limit in characters.
    case TKind::ValueTooLong:
        return GetMsg(Msg::FileValueTooLong).arg(fault.Number);
    // The first arg fills %1 with the parser's reason and the second fills %2 with Number as the
    // byte offset. Example: a Detail of "unexpected end" and a Number of 40 give "not well-formed
    // XML (unexpected end at offset 40)".
    case TKind::NotWellFormed:
        return GetMsg(Msg::FileNotWellFormed).arg(fault.Detail).arg(fault.Number);
    }
    // Reached only when Kind matches none of the cases above; the result is then an empty text, as
    // for None.
    return {};
}
