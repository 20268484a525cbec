#pragma once

// The Vexa door station's name list and call-button map: the panel types a station can be fitted
// with, how the buttons of the chosen panels are numbered and where each sits in the station's
// 104-position map, the rules a name-list row must keep, and the bus steps that carry the panel
// text, the map (0x52/0x53 frame types "2".."5") and the extension rooms (0x56/0x57 floor-map
// frames).

#include "operations/device_sequences.h"
#include "operations/op_common.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

class TDevice_Vexa;

// ---- Panels

// A panel type: its text in the panel string, its buttons, one or two button columns, and the
// blocks of 8 map positions it takes ("---" is no panel and takes none).
struct TVexaPanelType {
    QString Text;
    int Buttons;
    int Columns;
    int Blocks;
};

// The main panel (place 0) and the four extension panels (places 1..4).
inline constexpr int kVexaPanelPlaces = 5;
inline constexpr int kVexaBlockPositions = 8;
inline constexpr int kVexaNameListRows = 104;
inline const QString kVexaNoPanel = QStringLiteral("---");
// What a station that has never been given a panel text is taken to have.
inline const QString kVexaDefaultPanelString = QStringLiteral("2S04S12---------");

// The fixed list of a place: main "D08", "D06", "D04", "S04", "S03", "---"; extensions "D24",
// "D16", "D08", "S12", "S08", "S04", "---". "---" is always the last item.
const QList<TVexaPanelType>& VexaPanelTypes(int place);
int VexaNoPanelItem(int place);

// The list position chosen in each place.
using TVexaPanelChoice = std::array<int, kVexaPanelPlaces>;

// Main "S04", extension 1 "S12", the rest "---".
TVexaPanelChoice VexaInitialPanelChoice();
const TVexaPanelType& VexaPanel(const TVexaPanelChoice& choice, int place);
// An extension place after a "---" one is "---" too (the lists after it are disabled).
TVexaPanelChoice VexaApplyChainRule(TVexaPanelChoice choice);
// Whether the list of a place can be chosen in: the main and the first extension always, a later
// extension only when the one before it is a panel.
bool VexaPanelPlaceEnabled(const TVexaPanelChoice& choice, int place);

// The panel string: the number of panels (the main place always counts), then the five type
// texts, e.g. "2S04S12---------".
QString VexaPanelString(const TVexaPanelChoice& choice);
// The choice a panel string names: characters 2-16 in groups of three; a group that names no
// type of its place's list chooses "---". The chain rule is not applied.
TVexaPanelChoice VexaPanelChoiceOf(const QString& panelString);

// ---- Buttons: index 1..N in panel order, each panel from its bottom row upwards (left, then
// right in a two-column panel). Positions 0..103 of the station's map.

int VexaButtonCount(const TVexaPanelChoice& choice);
// The map position of button index (1..N); -1 outside.
int VexaButtonPosition(const TVexaPanelChoice& choice, int index);
// The button index a map position carries when the map is read back; -1 for none. Positions past
// the last region count as the fourth extension's, so an index may exceed the buttons fitted.
int VexaButtonIndexAt(const TVexaPanelChoice& choice, int position);
// " [P2P03]": the panel's place (1 main, 2..5 extensions) and the button's number in it.
QString VexaButtonLabel(const TVexaPanelChoice& choice, int index);

// ---- Rows of the name list

struct TVexaNameRow {
    QString RoomNo;
    QString Name;
    QString ExtRoomNo1;
    QString ExtRoomNo2;
};

enum class TVexaRowField { RoomNo, ExtRoomNo1, ExtRoomNo2, BtnIndex, BtnPos };

struct TVexaRowProblem {
    TVexaRowField Field;
    QString Message;
};

// The rules a row must keep when it is posted, in order: its room number (four digits or "FEFE"),
// then each extension room (empty, or four digits that no other room of the list uses). The
// first broken rule, or nothing.
std::optional<TVexaRowProblem> VexaNameRowProblem(const QList<TVexaNameRow>& rows, int row);
// The same, showing the first broken rule's message and ending the action.
void CheckVexaNameRow(const QList<TVexaNameRow>& rows, int row);
// A row's call button and map position as a file gives them (the grid sets them from the panels):
// the button is the row's own (btnNo) or none (-1), and a row with a button has a position the
// map holds (0..103).
std::optional<TVexaRowProblem> VexaButtonProblem(int btnNo, int btnIndex, const QString& btnPos);

// ---- Bus steps

// The station's panel string, map and extension rooms into the model's name list: one entry per
// button index 1..104 whose position holds a room (the lowest position wins); the panel string is
// kept as the page shows it (16 characters, chain rule applied). The map is decoded
// before the model is touched; a failed read leaves the model as it was. Failure: "Upload
// failed,Please try again!".
void UploadButtons(TDevice_Vexa& device, TBus& bus, IProgress& progress);
// The model's panel string (as its panel choice reads), the map of the entries' rooms and the
// extension rooms of the entries that have any. Every frame is built before the first goes out.
// Failure: "Download failed,Please try again!".
void DownloadButtons(const TDevice_Vexa& device, TBus& bus, IProgress& progress);
// What "Download Buttons" refuses before sending: a room that is neither empty, four digits nor
// "FEFE", or an extension room that is neither empty nor four digits.
void CheckButtons(const TDevice_Vexa& device);

// The Vexa's parameter sequence with the name list added: the Upload reads the buttons last, and
// the area "buttons" is what "Download Buttons" sends.
TDeviceSequence WithVexaButtons(TDeviceSequence sequence);
