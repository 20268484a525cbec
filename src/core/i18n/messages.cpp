#include "messages.h"

#include "util/xml_file.h"
#include <QRegularExpression>

#include <QStringList>
#include <array>
#include <mutex>

namespace {
// Texts are UTF-8; the source stays ASCII, other characters are written as \u escapes.
struct TDefault {
    int Position;
    const char* Text;
};

constexpr TDefault kDefaults[] = {
    {0, "Error"},
    {1, "Confirm"},
    {2, "Warnning"},
    {3, "UnNamed"},
    {4, "Unknown"},
    {5, "Com"},
    {6, "Device"},
    {11, "The device not connected"},
    {12, "Not reading"},
    {13, "Download success!"},
    {14, "Upload success!"},
    {16, "Close"},
    {17, "Uploading"},
    {18, "Downloading"},
    {19, "Download failed,Please try again!"},
    {20, "Download device params failed,Please try again!"},
    {21, "Download password failed,Please try again!"},
    {22, "Download advance params failed,Please try again!"},
    {23, "Download project name failed,Please try again!"},
    {24, "Download block failed,Please try again!"},
    {26, "Upload failed,Please try again!"},
    {27, "Upload device information failed,Please try again!"},
    {28, "Upload password failed,Please try again!"},
    {29, "Upload advance params failed,Please try again!"},
    {30, "Upload project name failed,Please try again!"},
    {31, "Upload block name failed,Please try again!"},
    {32, "Upload device params failed,Please try again!"},
    {33, "Upload user interface failed,Please try again!"},
    {34, "The device data has changed,Do you want save?"},
    {35, "Will delete this card,Whether to continue?"},
    {36, "Will delete the selected cards,Whether to continue?"},
    {37, "Will clear the list of all cards,Whether to continue?"},
    {38, "Successed delete selected cards from device"},
    {39, "There no card selected"},
    {40, "This card is added to device"},
    {41, "Backup access data completed"},
    {42, "Restore access data successed"},
    {43, "Successed set this manange card"},
    {44, "Communication Failure,Please try again!"},
    {45, "Communication error!"},
    {47, "This card No. already exist!"},
    {50, "Card No. length must be 8!"},
    {51, "Card No. must be composed of numbers!"},
    {52, "Card No. outside the normal range!"},
    {53, "User code length must be 4!"},
    {54, "User code must be composed of numbers!"},
    {55, "Will have to clear the access control data, Whether to continue?"},
    {56, "The acccess data have been removed!"},
    {57, "Clear Access Data Failure,Please try again!"},
    {62, "This device not support access"},
    {63, "The access data changed,Do you want save?"},
    {64, "Support"},
    {65, "Not Support"},
    {66, "Import completed, %d cards added"},
    {67, "Please input Card No."},
    {68, "Please input user code"},
    {78, "The card count must be less than 1000!"},
    {80, "Invalid file"},
    {81, "Uploading device property...."},
    {82, "Uploading project name"},
    {83, "Uploading device name"},
    {93, "Find a new device,read all info of this device or not?"},
    {94, "[P%dP%s]"},
    {95, "Success"},
    {96, "Fail"},
    {98, "None"},
    {99, "Start trace failed,Please try again!"},
    {100, "Stop trace failed,Please try again!"},
    {101, "Invalid device model,Please connect valid device"},
    {102, "Will delete this record,Whether to continue?"},
    {103, "Please input the RoomNo."},
    {104, "Please input the expand RoomNo."},
    {105, "Invalid RoomNo."},
    {106, "This RoomNo. already exist!"},
    {107, "Please input the system password"},
    {108, "Please input the manage password"},
    {109, "Please input the unlock password 1"},
    {110, "Please input the unlock password 2"},
    {111, "The system password should be 8-digit"},
    {112, "The manage password should be 8-digit"},
    {113, "The unlock password 1 should be 4-digit"},
    {114, "The unlock password 2 should be 4-digit"},
    {115, "The system password must be composed of numbers"},
    {116, "The manage password must be composed of numbers"},
    {117, "The unlock password 1 must be composed of numbers"},
    {118, "The unlock password 2 must be composed of numbers"},
    {119, "The unlock password 1 can't start with 80,90,91"},
    {120, "The unlock password 2 can't start with 80,90,91"},
    {121, "There is only one row can set ground type!"},
    {122, "Invalid Start Room No."},
    {123, "Invalid End Room No."},
    {124, "Invalid GL1 IP address"},
    {125, "Invalid GL2 IP address"},
    {126, "Invalid GL3 IP address"},
    {127, "Invalid GL4 IP address"},
    {128, "Invalid GL5 IP address"},
    {129, "Invalid GL6 IP address"},
    {130, "Invalid GL7 IP address"},
    {132, "Invalid IP address"},
    {133, "%1 must be a whole number from %2 to %3"},
    {134, "%1 holds the value %2, which is not one of its values %3"},
    {135, "%1=\"%2\" is outside %3"},
    {136, "Port %1 cannot run at %2 bit/s: this system offers only the standard speeds"},
    {137, "Port %1 cannot run at %2 bit/s: %3"},
    {138, "The parameters are stored in the open project; the Tolu station does not take them over the "
          "bus. Save the project to keep them."},
    {139, "A device keeps at most %1 floor-map entries; this project has %2."},
    {140, "Invalid Input Address"},
    {141, "Invalid IP Index:"},
    {142, "Invalid Room No."},
    {143, "Please Input Address"},
    {144, "Please Input Room No."},
    {145, "Please Input Name"},
    {146, "This Room No. already exists!"},
    {147, "Invalid IP Index:%1 - the device takes it for an empty IP index; valid are 2 to 254 "
          "except 240"},
    {148, "A Garv keeps at most %2 name-list entries; this project has %1."},
    {149, "%1 entry %2: %3"},
    {220, "The project name is longer than %1 characters"},
    {221, "The block name is longer than %1 characters"},
    {222, "\"%1\" is longer than %2 characters"},
    {160, "Address %1 holds the IP number %2; an IP number is 0..246 (255: none)."},
    {170, "%1 of the name-list entry %2 is \"%3\"; allowed: %4"},
    {171, "four digits, FEFE or empty"},
    {172, "four digits or empty"},
    {174, "%1 (its own button) or -1 (none)"},
    {173, "%1: %2"},
    {180, "Cannot save %1\n%2"},
    {181, "Master Card (for Add):"},
    {182, "Master Card (for Delete):"},
    {183, "Will restore %1 cards to the device, the old cards will be lost,Whether to continue?"},
    {184, " Code:"},
    {185, "The station holds %1 cards now. All of them will be erased and %2 cards written in their "
          "place, and its master cards set to those of the file (for adding: %3, for deleting: %4). "
          "Continue?"},
    {186, "The station holds %1 cards now. All of them will be erased and %2 cards written in their "
          "place. The file has no master cards: the station's master cards will be cleared. Continue?"},
    {187, "none"},
    {188, "Card No. outside the normal range! (%1: from %2 to %3)"},
    {189, "The station now holds the %1 cards; its master cards were erased with its earlier cards and "
          "are not all set again."},
    {200, "Monitor Mapping, row %1: %2"},
    {201, "The file is a %1 project, not a %2 project."},
    {202, "The file is not a %1 project."},
    {203, "The file does not exist."},
    {204, "%1: %2"},
    {205, "All Project Files"},
    {240, "Compare With Device"},
    {241, "%1: file %2, device %3"},
    {242, "%1 %2: only in the file"},
    {243, "%1 %2: only on the device"},
    {244, "The project and the device are the same."},
    {245, "Not read back from the device, so not compared: %1"},
    {246, "%1 (%2): %3 differences"},
    {247, "Download the Differing Areas"},
    {248, "Reading the device to compare"},
    {250, "Cancel"},
    {251, "Cancelled after %1 of %2 steps; the project holds what was read so far."},
    {252, "Cancelled after %1 of %2 steps; the device holds what was sent so far."},
    {255, "Cancelled after %1 of %2 steps; the device holds the cards sent so far."},
    {256, "Cancelled after %1 of %2 cards; nothing was saved."},
    {257, "Cancelled between two exchanges; what was done so far stays done."},
    {258, "Stop after the current exchange"},
    {260, "Station %1: waiting for a %2 device"},
    {261, "Station %1 done (serial %2) \u2014 connect the next one"},
    {262, "Station %1 FAILED (serial %2): %3 \u2014 connect the next one"},
    {263, "Station %1: the connected device is a %2, the project is for a %3 \u2014 connect the next one"},
    {264, "%1 station(s) done, %2 failed."},
    {265, "the read-back differs in %1 values"},
    {266, "Cannot write the provisioning log %1"},
    {230, "The user manual was not found: %1"},
    {231, "No program could be started to show the user manual: %1"},
    {150, "The connected device is not a lift interface: %1"},
    {270, "Permission denied on %1: the port belongs to the group %2. Join it with: sudo usermod -aG %2 "
          "$USER, then log out and in again."},
    {271, "Time"},
    {272, "Direction"},
    {273, "Bytes"},
    {274, "Command"},
    {275, "Fields"},
    {276, "Length"},
    {277, "PC → device"},
    {278, "device → PC"},
    {279, "All commands"},
    {280, "Both directions"},
    {281, "Follow"},
    {282, "Search"},
    {283, "Save As..."},
    {284, "Traffic log (*.txt);;CSV table (*.csv)"},
    {285, "does not decode:"},
    {286, "unknown code"},
    {287, "incomplete or damaged frame, %1 bytes"},
    {288, "stray byte %1"},
    {289, "%1 of %2 lines"},
    {290, "The file is larger than %1 MB; it is not read."},
    {291, "The file declares a document type or entities, which are not accepted."},
    {292, "not well-formed XML (UTF-16 text with an odd number of bytes: the file is cut short)"},
    {293, "not well-formed XML (bytes that are not valid text: a broken UTF-8 sequence or a lone UTF-16 "
          "surrogate)"},
    {294, "The file nests elements more than %1 levels deep."},
    {295, "The file holds a value longer than %1 characters."},
    {296, "not well-formed XML (%1 at offset %2)"},
    {297, "Cannot save %1\n%2"},
    {340, "The station now holds %1 of the %2 cards; its earlier cards were cleared."},
    {341, "The station's list now holds %1 of the %2 entries; its earlier entries were cleared."},
    {342, "The station took %1 of the %2 frames; where the other frames would have written, it keeps "
          "what it held before."},
    {343, "The station holds %1 cards now. All of them will be erased and %2 cards written in their "
          "place. Continue?"},
    {344, "a map position from 0 to 103"},
    {345, "An IP number is a whole number from 0 to 246; an empty cell (or 255) means the address has "
          "none."},
    {346, "The file is not a %1 project: its element <%2> is missing."},
    {347, "The station took the panels and the button map; its extension rooms now hold %1 of the %2 "
          "entries, the earlier ones were cleared."},
    {348, "%1 or %2"},
    {420, "Line %1, column %2: %3"},
    {421, "Line %1: %2"},
    {422, "%1 (%2)"},
    {423, "The file is larger than %1 KB; it is not read."},
    {424, "the quoted field is not closed before the end of the file"},
    {425, "more fields than the header's %1 columns"},
    {426, "a quote inside a field that does not start with one (put the field in quotes and double the "
          "quote)"},
    {427, "text after the closing quote"},
    {428, "bytes that are not UTF-8 text (save the file as \"CSV UTF-8\")"},
    {429, "a control character (byte 0x%1), not text"},
    {430, "the file is UTF-16 text (save it as \"CSV UTF-8\")"},
    {431, "unknown column \"%1\""},
    {432, "the column \"%1\" appears twice"},
    {433, "a column without a caption"},
    {434, "the file has no header row"},
    {435, "the column \"%1\" is missing"},
    {436, "more than %1 rows"},
    {437, "the field is longer than %1 characters"},
    {438, "Cannot read %1\n%2"},
    {439, "Export CSV..."},
    {440, "Import CSV..."},
    {441, "Replace the whole list with the %1 rows of %2?"},
    {442, "Set the %1 rows named in %2 (%3 of them change) and keep the other %4 rows as they are?"},
    {443, "\"%1\" is already in an earlier row"},
    {444, "the list has no row \"%1\""},
    {445, "\"%1\" is not a whole number"},
    {446, "%1 was not imported; the list is unchanged.\n%2"},
    {447, "Unknown list \"%1\" for %2 (lists: %3)"},
    {448, "CSV file (*.csv)"},
    {449, "\"%1\" is not one of: %2"},
    {450, "Export Report..."},
    {451, "Commissioning Report"},
    {452, "Date"},
    {453, "Program Version"},
    {454, "Device Type"},
    {455, "set"},
    {456, "not set"},
    {457, "Page %1 of %2"},
    {458, "Provisioning Result"},
    {459, "Cannot write the report %1"},
    {370, "Connected: %1; this project is for %2."},
    {371, "%1 (serial %2) is back; the project stays as it is."},
    {410, "Unknown area \"%1\" for %2 (areas: %3)"},
    {411, "A %2 project has no download area \"%1\""},
    {320, "echo \u2192 PC"},
    {321, "Show the converter's echo"},
    {322, "%1 holds %2=\"%3\", which is not one of %4; the port stays closed until it is corrected."},
    {323, "--echo needs auto, on or off, not \"%1\""},
    {324, "Port %1 cannot switch the RS-485 direction by RTS: its driver has no RS-485 mode (%2). The port "
          "stays closed; switch \"RS-485 direction by RTS\" off for a converter that turns its driver on by "
          "itself."},
    {325, "The converter on %1 holds what the device sends for up to %2 ms (its USB latency timer), so every "
          "exchange waits several times that. Lower it to 1 ms: echo 1 | sudo tee %3 (or a udev rule, see "
          "\"Converters\" in the manual)."},
    {326, "maker %1"},
    {327, "USB %1:%2"},
    {328, "serial number %1"},
    {329, "stable path %1"},
    {330, "Converter Echo"},
    {331, "auto (found by the ping)"},
    {332, "on (the converter echoes)"},
    {333, "off"},
    {334, "RS-485 direction by RTS"},
    {335, "latency timer %1 ms"},
    {336, "The converter on %1 returns no echo, yet Converter Echo is set \"on\": every exchange waits %2 ms "
          "for an echo that does not come. Set Converter Echo to \"auto\" in Com Setting (or --echo auto)."},
    {337, "The simulated device needs a pseudo-terminal, which Windows does not have: run vuzura-devsim on "
          "Linux and connect its port"},
    {400, "VE-Vuzura: configures building-intercom devices on an RS-485 bus."},
    {401, "Show this help."},
    {402, "Show the version."},
    {403, "Run against a simulated device of TYPE (%1)."},
    {404, "Use the serial device PATH for this run instead of the configured port."},
    {405, "Invalid BCD byte 0x%1"},
    {406, "A project file to open."},
    {407, "Unknown project file extension: %1"},
    {460, "Floor extension"},
    {461, "EEPROM lookup table"},
    {462, "Handset lifted and call key pressed: call the management centre"},
    {463, "Handset lifted and call key pressed: call station 0099"},
    {464, "Standard mode"},
    {465, "Automatic mode"},
    {466, "Two-digit mode"},
    {467, "Audio/video channel extension:"},
    {468, "Audio and video single channel"},
    {469, "Four audio channels, one video channel"},
    {470, "Four audio channels, two video channels"},
    {471, "Two audio channels, one video channel"},
    {472, "Two audio channels, two video channels"},
    {473, "The main unit supports up to 2 extension units; extension methods:"},
    {474, "Floor extension:"},
    {475, "Extension unit 1: floor number plus 30"},
    {476, "Extension unit 2: floor number plus 60"},
    {477, "EEPROM lookup table"},
    {478, "Call key calls the management centre"},
    {479, "Call key calls a preset station"},
    {480, "Management call to a preset number"},
    {481, "Switch management call to the centre, or to a preset station when room-to-room talking is on"},
    {482, " - valid are %1 to %2 except %3"},
    {483, "Import completed, %d card added"},
    {484, "Replace the whole list with the %1 row of %2?"},
    {485, "Set the %1 row named in %2 (changed: %3) and keep the other %4 rows as they are?"},
    {486, "%1 (%2): %3 difference"},
    {487, "the read-back differs in %1 value"},
};

std::mutex tableLock;
std::array<QString, Msg::Count>& Table() {
    static std::array<QString, Msg::Count> table = [] {
        std::array<QString, Msg::Count> t;
        for (const TDefault& d : kDefaults)
            t[d.Position] = QString::fromUtf8(d.Text);
        return t;
    }();
    return table;
}
} // namespace

QString GetMsg(int position) {
    if (position < 0 || position >= Msg::Count)
        return {};
    std::lock_guard guard(tableLock);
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

QString GetCountMsg(int position, qint64 count) {
    if (count == 1)
        for (const auto& [many, one] : kCountForms)
            if (many == position)
                return GetMsg(one);
    return GetMsg(position);
}

void SetMsg(int position, const QString& text) {
    if (position < 0 || position >= Msg::Count)
        return;
    std::lock_guard guard(tableLock);
    Table()[position] = text;
}

void ResetMessages() {
    std::lock_guard guard(tableLock);
    for (QString& s : Table())
        s.clear();
    for (const TDefault& d : kDefaults)
        Table()[d.Position] = QString::fromUtf8(d.Text);
}

namespace {
// The questions whose Yes deletes or overwrites what cannot be had back (reading a new device
// replaces the project's values with the station's).
constexpr int kDestructiveQuestions[] = {
    Msg::DeleteCardAsk,
    Msg::DeleteSelectedCardsAsk,
    Msg::ClearCardListAsk,
    Msg::ClearAccessAsk,
    Msg::DeleteRecordAsk,
    Msg::RestoreCardsAsk,
    Msg::ReplaceCardsAsk,
    Msg::ListImportAsk,
    Msg::ListImportAskFixed,
    Msg::ListImportAskOne,
    Msg::ListImportAskFixedOne,
    Msg::RestoreMasterCardsSet,
    Msg::RestoreMasterCardsCleared,
    Msg::FindNewDevice,
};
} // namespace

namespace {
// The text is the entry with any values in place of its "%1", "%2".
bool IsTextOfEntry(const QString& text, const QString& entry) {
    static const QRegularExpression kArgument(QStringLiteral("%\\d"));
    QString pattern;
    qsizetype from = 0;
    for (auto it = kArgument.globalMatch(entry); it.hasNext();) {
        const QRegularExpressionMatch argument = it.next();
        pattern += QRegularExpression::escape(entry.mid(from, argument.capturedStart() - from)) +
                   QStringLiteral(".*");
        from = argument.capturedEnd();
    }
    pattern += QRegularExpression::escape(entry.mid(from));
    const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern),
                                   QRegularExpression::DotMatchesEverythingOption);
    return whole.match(text).hasMatch();
}
} // namespace

bool IsDestructiveQuestion(const QString& text) {
    for (const int position : kDestructiveQuestions)
        if (IsTextOfEntry(text, GetMsg(position)))
            return true;
    return false;
}

QString XmlFaultText(const TXmlFault& fault) {
    using TKind = TXmlFault::TKind;
    constexpr qint64 kMegabyte = 1024 * 1024;
    switch (fault.Kind) {
    case TKind::None:
        return {};
    case TKind::System:
        return fault.Detail;
    case TKind::TooLarge:
        return GetMsg(Msg::FileTooLarge).arg(fault.Number / kMegabyte);
    case TKind::DocType:
        return GetMsg(Msg::FileHasDocType);
    case TKind::OddUtf16:
        return GetMsg(Msg::FileOddUtf16);
    case TKind::BadCharacters:
        return GetMsg(Msg::FileBadCharacters);
    case TKind::NestedTooDeep:
        return GetMsg(Msg::FileNestedTooDeep).arg(fault.Number);
    case TKind::ValueTooLong:
        return GetMsg(Msg::FileValueTooLong).arg(fault.Number);
    case TKind::NotWellFormed:
        return GetMsg(Msg::FileNotWellFormed).arg(fault.Detail).arg(fault.Number);
    }
    return {};
}
