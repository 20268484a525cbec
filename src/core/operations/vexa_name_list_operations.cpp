/*
 * Implements the Vexa door station's name list. This covers the panel choices per place, the
 * mapping between button numbers and map positions, row checks for the editor, and the Buttons
 * download and upload. A panel choice holds one item index per place: place 0 uses the main type
 * list and the other places use the extension list. Places lay out regions of kVexaBlockPositions
 * per block, one after another, and buttons are numbered from 1 across the places in order.
 * DownloadButtons packs the panel frame, three map pages and the extension-room frames before
 * sending any of them. UploadButtons reads the same frames back and rebuilds the name list through
 * VexaButtonIndexAt, keeping the parts that exist only in the project.
 */
#include "vexa_name_list_operations.h"

#include "devices/door_devices.h"
#include "i18n/messages.h"
#include "protocol/encodings.h"
#include "protocol/vexa_commands.h"
#include "util/errors.h"
#include "util/str_utils.h"
#include "util/text_codec.h"

#include <optional>
#include <vector>

namespace {
// The map's pages: frame type, first position, positions.
struct TMapPage {
    // The frame type that selects this page in the 0x52/0x53 exchange.
    char FrameType;
    int First;
    int Count;
};
// The pages cover positions 0-34, 35-69 and 70-103 back to back, 104 positions in all.
constexpr std::array<TMapPage, 3> kMapPages{{{'3', 0, 35}, {'4', 35, 35}, {'5', 70, 34}}};
constexpr char kPanelFrameType = '2';
// Each map position takes two bytes in the map and in the pages.
constexpr int kSlotLen = 2;
// Characters 2-16 of a panel string: five texts of three.
constexpr int kPanelTextLen = 3;

// The first position of each place's region and the buttons of the places before it.
struct TRegions {
    std::array<int, kVexaPanelPlaces> Start{};
    std::array<int, kVexaPanelPlaces> ButtonsBefore{};
};

// Regions are laid end to end in place order. For example, with D08 (one block) at place 0 and D16
// (two blocks) at place 1: Start[1] is kVexaBlockPositions, Start[2] is 3*kVexaBlockPositions, and
// ButtonsBefore[1] is 8.
TRegions RegionsOf(const TVexaPanelChoice& choice) {
    TRegions r;
    int start = 0;
    int buttons = 0;
    for (int place = 0; place < kVexaPanelPlaces; ++place) {
        r.Start[place] = start;
        r.ButtonsBefore[place] = buttons;
        start += kVexaBlockPositions * VexaPanel(choice, place).Blocks;
        buttons += VexaPanel(choice, place).Buttons;
    }
    return r;
}

// The place (0..4) whose panel holds button index, and the button's number in it from 0.
std::optional<std::pair<int, int>> PlaceOfButton(const TVexaPanelChoice& choice, int index) {
    // Buttons are numbered from 1, and a place owns the range (before, before+buttons]. With D08
    // then D16, index 8 gives (0,7) and index 9 gives (1,0). Index 0, an index past the total, or
    // a place without a panel never matches.
    int before = 0;
    for (int place = 0; place < kVexaPanelPlaces; ++place) {
        const int buttons = VexaPanel(choice, place).Buttons;
        if (index > before && index <= before + buttons)
            return std::make_pair(place, index - before - 1);
        before += buttons;
    }
    return std::nullopt;
}

std::optional<TVexaRowProblem> NotUsedElsewhere(const QList<TVexaNameRow>& rows, int row,
                                                const QString& value, bool ext1) {
    for (int i = 0; i < rows.size(); ++i) {
        const TVexaNameRow& r = rows.at(i);
        // value arrives trimmed and uppercased. Every row's RoomNo is searched, the own row
        // included, along with the other extension column of the own row. The field being checked
        // is skipped only in its own row. For example, ExtRoomNo1 equal to the same row's
        // ExtRoomNo2 is reported.
        const bool taken = r.RoomNo.trimmed().toUpper() == value ||
                           ((!ext1 || i != row) && r.ExtRoomNo1.trimmed().toUpper() == value) ||
                           ((ext1 || i != row) && r.ExtRoomNo2.trimmed().toUpper() == value);
        if (taken)
            return TVexaRowProblem{ext1 ? TVexaRowField::ExtRoomNo1 : TVexaRowField::ExtRoomNo2,
                                   GetMsg(Msg::RoomNoExists) + QLatin1Char(' ') + value};
    }
    return std::nullopt;
}

std::optional<TVexaRowProblem> ExtRoomProblem(const QList<TVexaNameRow>& rows, int row, const QString& text,
                                              bool ext1) {
    const QString value = text.trimmed().toUpper();
    // A blank extension room means none and is accepted.
    if (value.isEmpty())
        return std::nullopt;
    // A non-empty value that fails IsFourDigits is reported before any duplicate search.
    if (!IsFourDigits(value))
        return TVexaRowProblem{ext1 ? TVexaRowField::ExtRoomNo1 : TVexaRowField::ExtRoomNo2,
                               GetMsg(Msg::InvalidRoomNo) + QLatin1Char(' ') + value};
    return NotUsedElsewhere(rows, row, value, ext1);
}

void SendWrite(TBus& bus, TBaseDeviceCmd& cmd) {
    ExecuteOrAbort(bus, cmd, Msg::DownloadFail);
}

void SendFDFrame(TBus& bus, TDeviceCmd_56_S& frame) {
    // Each extension-room frame asks for return data and gets 5000 as its time-out length.
    frame.SetWantReturnData(true);
    frame.SetTimeOutLen(5000);
    ExecuteOrAbort(bus, frame, Msg::DownloadFail);
}

[[noreturn]] void EntryValueFails(const TVexaNameListItem& item, const char* attribute, const QString& value,
                                  int allowedMsg) {
    // The message names the attribute, the entry's BtnNo, the rejected value and the text of the
    // allowed values.
    ShowErrorAndAbort(GetMsg(Msg::NameListEntryValue)
                          .arg(QLatin1String(attribute))
                          .arg(item.BtnNo())
                          .arg(value)
                          .arg(GetMsg(allowedMsg)));
}

void CheckEntryValue(const TVexaNameListItem& item, const char* attribute, const QString& value,
                     bool reservedAllowed) {
    // Empty is allowed in all three fields. kReservedRoomNo is allowed only where reservedAllowed
    // is set (RoomNo), and the allowed-values message is chosen to match.
    const bool fine = value.isEmpty() || IsFourDigits(value) || (reservedAllowed && value == kReservedRoomNo);
    if (!fine)
        EntryValueFails(item, attribute, value,
                        reservedAllowed ? Msg::NameListRoomValues : Msg::NameListExtRoomValues);
}

// A button's room goes into the map cell of its position; a position outside the map would
// leave the button without its room while the download reports success.
void CheckEntryPosition(const TVexaNameListItem& item) {
    // Only entries with BtnIndex 1 or more are written into the map, so only they need a position
    // in 0..kVexaNameListRows-1.
    if (item.BtnIndex() >= 1 && (item.BtnPos() < 0 || item.BtnPos() >= kVexaNameListRows))
        EntryValueFails(item, "BtnPos", QString::number(item.BtnPos()), Msg::NameListBtnPosValues);
}
} // namespace

// ---- Panels

const QList<TVexaPanelType>& VexaPanelTypes(int place) {
    // Entries are {Text, Buttons, Columns, Blocks}. The no-panel entry comes last in both lists,
    // which VexaNoPanelItem depends on. Item indexes belong to each list, so D08 is item 0 on the
    // main list but item 2 on the extension list.
    static const QList<TVexaPanelType> main{
        {QStringLiteral("D08"), 8, 2, 1}, {QStringLiteral("D06"), 6, 2, 1}, {QStringLiteral("D04"), 4, 2, 1},
        {QStringLiteral("S04"), 4, 1, 1}, {QStringLiteral("S03"), 3, 1, 1}, {kVexaNoPanel, 0, 0, 0}};
    static const QList<TVexaPanelType> extension{{QStringLiteral("D24"), 24, 2, 3},
                                                 {QStringLiteral("D16"), 16, 2, 2},
                                                 {QStringLiteral("D08"), 8, 2, 1},
                                                 {QStringLiteral("S12"), 12, 1, 3},
                                                 {QStringLiteral("S08"), 8, 1, 2},
                                                 {QStringLiteral("S04"), 4, 1, 1},
                                                 {kVexaNoPanel, 0, 0, 0}};
    // Place 0 uses the main list and every other place uses the extension list.
    return place == 0 ? main : extension;
}

int VexaNoPanelItem(int place) {
    // The last item index: 5 for place 0 and 6 for any other place.
    return static_cast<int>(VexaPanelTypes(place).size()) - 1;
}

TVexaPanelChoice VexaInitialPanelChoice() {
    return VexaPanelChoiceOf(kVexaDefaultPanelString);
}

const TVexaPanelType& VexaPanel(const TVexaPanelChoice& choice, int place) {
    const QList<TVexaPanelType>& types = VexaPanelTypes(place);
    const int item = choice.at(static_cast<size_t>(place));
    // A stored item outside the list falls back to no panel, so a bad choice never indexes past
    // the list.
    return types.at(item >= 0 && item < types.size() ? item : VexaNoPanelItem(place));
}

TVexaPanelChoice VexaApplyChainRule(TVexaPanelChoice choice) {
    // Place 1 is never cleared. Each later place is cleared when any place from 1 up to it has no
    // panel. For example, place 2 empty and place 3 D08 turns place 3 into no panel.
    for (int place = 2; place < kVexaPanelPlaces; ++place)
        if (!VexaPanelPlaceEnabled(choice, place))
            choice[static_cast<size_t>(place)] = VexaNoPanelItem(place);
    return choice;
}

bool VexaPanelPlaceEnabled(const TVexaPanelChoice& choice, int place) {
    if (place <= 1)
        return true;
    for (int before = 1; before < place; ++before)
        if (VexaPanel(choice, before).Text == kVexaNoPanel)
            return false;
    return true;
}

QString VexaPanelString(const TVexaPanelChoice& choice) {
    // The count starts at 1 for place 0 whatever it holds and adds one per extension place with a
    // panel. It is followed by all five texts, including the no-panel ones.
    int panels = 1;
    QString types;
    for (int place = 0; place < kVexaPanelPlaces; ++place) {
        types += VexaPanel(choice, place).Text;
        if (place > 0 && VexaPanel(choice, place).Text != kVexaNoPanel)
            ++panels;
    }
    return QString::number(panels) + types;
}

TVexaPanelChoice VexaPanelChoiceOf(const QString& panelString) {
    TVexaPanelChoice choice{};
    for (int place = 0; place < kVexaPanelPlaces; ++place) {
        // Character 0 (the count) is skipped and the five texts are read at 1, 4, 7, 10 and 13. A
        // short or unknown text leaves the place at no panel.
        const QString text = panelString.mid(1 + kPanelTextLen * place, kPanelTextLen);
        const QList<TVexaPanelType>& types = VexaPanelTypes(place);
        int item = VexaNoPanelItem(place);
        for (int i = 0; i < types.size(); ++i)
            if (types.at(i).Text == text)
                item = i;
        choice[static_cast<size_t>(place)] = item;
    }
    return choice;
}

// ---- Buttons

int VexaButtonCount(const TVexaPanelChoice& choice) {
    int count = 0;
    for (int place = 0; place < kVexaPanelPlaces; ++place)
        count += VexaPanel(choice, place).Buttons;
    return count;
}

int VexaButtonPosition(const TVexaPanelChoice& choice, int index) {
    const auto placed = PlaceOfButton(choice, index);
    if (!placed)
        return -1;
    const auto [place, k] = *placed;
    const int start = RegionsOf(choice).Start[static_cast<size_t>(place)];
    if (VexaPanel(choice, place).Columns == 2)
        return start + 8 * (k / 8) + (k % 8) / 2 + (k % 2 == 1 ? 4 : 0);
    // One column: four buttons per block at positions 4..7. So k=0 goes to 4 and k=5 to 8+4+1=13.
    // An index with no place has already returned -1.
    return start + 8 * (k / 4) + 4 + k % 4;
}

int VexaButtonIndexAt(const TVexaPanelChoice& choice, int position) {
    // When places 0 and 1 together have no buttons, no position maps to a button.
    if (VexaPanel(choice, 0).Buttons + VexaPanel(choice, 1).Buttons == 0)
        return -1;
    const TRegions regions = RegionsOf(choice);
    // Places 0 to kVexaPanelPlaces-2 are searched by region. A position in none of them is
    // measured from the last place's start, and d is negative only for a negative position.
    int place = kVexaPanelPlaces - 1;
    for (int p = 0; p < kVexaPanelPlaces - 1; ++p) {
        const int start = regions.Start[static_cast<size_t>(p)];
        if (position >= start && position < start + kVexaBlockPositions * VexaPanel(choice, p).Blocks) {
            place = p;
            break;
        }
    }
    const int d = position - regions.Start[static_cast<size_t>(place)];
    if (d < 0)
        return -1;
    const int b = d / 8;
    const int m = d % 8;
    int k;
    switch (VexaPanel(choice, place).Columns) {
    case 2:
        // The reverse of the two-column layout: m<4 gives even k and m>=4 gives odd k. For
        // example, d=12 gives b=1, m=4 and k=9.
        k = m < 4 ? 8 * b + 2 * m : 8 * b + 2 * (m - 4) + 1;
        break;
    case 1:
        // For positions 4..7 of a block this reverses the one-column layout. For example, d=13
        // gives b=1, m=5 and k=5.
        k = 4 * b + m - 4;
        break;
    default: // no panel in the last place: the positions after the regions carry nothing
        return -1;
    }
    const int before = k + regions.ButtonsBefore[static_cast<size_t>(place)];
    // The place's earlier buttons are added back and the result is 1-based; a negative sum means
    // no button.
    return before < 0 ? -1 : before + 1;
}

QString VexaButtonLabel(const TVexaPanelChoice& choice, int index) {
    const auto placed = PlaceOfButton(choice, index);
    if (!placed)
        return QString();
    // Place and button are both shown from 1, with the button number padded to width 2 by
    // IntToZeroPadStr. An index outside every panel gives an empty label.
    return QLatin1Char(' ') + QString::asprintf("[P%dP%s]", placed->first + 1,
                                                qPrintable(IntToZeroPadStr(placed->second + 1, 2)));
}

// ---- Rows

std::optional<TVexaRowProblem> VexaNameRowProblem(const QList<TVexaNameRow>& rows, int row) {
    const TVexaNameRow& r = rows.at(row);
    const QString roomNo = r.RoomNo.toUpper();
    // An empty RoomNo asks for input. Otherwise it must be four characters and either the reserved
    // room or all digits.
    if (roomNo.isEmpty())
        return TVexaRowProblem{TVexaRowField::RoomNo, GetMsg(Msg::InputRoomNo)};
    if (roomNo.size() != 4 || (roomNo != kReservedRoomNo && !IsDigitStr(roomNo)))
        return TVexaRowProblem{TVexaRowField::RoomNo, GetMsg(Msg::InvalidRoomNo) + QLatin1Char(' ') + roomNo};
    // ExtRoomNo1 is checked before ExtRoomNo2, and the first problem found is the one returned.
    if (auto problem = ExtRoomProblem(rows, row, r.ExtRoomNo1, true))
        return problem;
    return ExtRoomProblem(rows, row, r.ExtRoomNo2, false);
}

void CheckVexaNameRow(const QList<TVexaNameRow>& rows, int row) {
    if (const auto problem = VexaNameRowProblem(rows, row))
        ShowErrorAndAbort(problem->Message);
}

std::optional<TVexaRowProblem> VexaButtonProblem(int btnNo, int btnIndex, const QString& btnPos) {
    const auto entryValue = [btnNo](const char* attribute, const QString& value, const QString& allowed) {
        return GetMsg(Msg::NameListEntryValue)
            .arg(QLatin1String(attribute))
            .arg(btnNo)
            .arg(value)
            .arg(allowed);
    };
    // BtnIndex must equal btnNo or be -1 (not placed). For example, btnNo 3 with btnIndex 5 is
    // rejected.
    if (btnIndex != btnNo && btnIndex != -1)
        return TVexaRowProblem{TVexaRowField::BtnIndex,
                               entryValue("BtnIndex", QString::number(btnIndex),
                                          GetMsg(Msg::NameListBtnIndexValues).arg(btnNo))};
    bool whole = false;
    const int position = btnPos.trimmed().toInt(&whole);
    // The position is checked only for a placed button. It must parse as a whole number in
    // 0..kVexaNameListRows-1, so btnIndex 3 with btnPos "x" is rejected.
    if (btnIndex >= 1 && (!whole || position < 0 || position >= kVexaNameListRows))
        return TVexaRowProblem{TVexaRowField::BtnPos,
                               entryValue("BtnPos", btnPos, GetMsg(Msg::NameListBtnPosValues))};
    return std::nullopt;
}

// ---- Bus steps

void CheckButtons(const TDevice_Vexa& device) {
    // Entries are checked in list order, three room fields then the position, and the first
    // failure aborts.
    for (const TVexaNameListItem& item : device.NameList()) {
        CheckEntryValue(item, "RoomNo", item.RoomNo(), true);
        CheckEntryValue(item, "ExtRoom1", item.ExtRoom1(), false);
        CheckEntryValue(item, "ExtRoom2", item.ExtRoom2(), false);
        CheckEntryPosition(item);
    }
}

void DownloadButtons(const TDevice_Vexa& device, TBus& bus, IProgress&) {
    // The panel text as the name-list page keeps it: a project without one (written before it was
    // kept) would otherwise leave the station with no panels at all.
    TDeviceCmd_52_S panels;
    panels.SetFrameType(kPanelFrameType);
    panels.SetMapType(
        TextToBusBytes(VexaPanelString(VexaApplyChainRule(VexaPanelChoiceOf(device.PanelType())))));
    PackOrAbort(panels, Msg::DownloadFail);

    // The map starts as kVexaNameListRows positions of filler. Positions without a button go out
    // as filler.
    QByteArray map;
    for (int p = 0; p < kVexaNameListRows; ++p)
        map += QByteArray(kSlotLen, kFiller);
    for (const TVexaNameListItem& item : device.NameList()) {
        // The position is checked before replace so that a slot is never written outside the map.
        CheckEntryPosition(item);
        if (item.BtnIndex() < 1)
            continue;
        QByteArray slot;
        // A room that RoomNoToButtonSlot rejects ends the download with the failure message and
        // the error's own text.
        try {
            slot = RoomNoToButtonSlot(item.RoomNo());
        } catch (const EVuzuraError& e) {
            ShowErrorAndAbort(GetMsg(Msg::DownloadFail) + QLatin1Char('\n') + e.Message());
        }
        // When two entries share a position, the later one in the list overwrites the earlier.
        map.replace(kSlotLen * item.BtnPos(), kSlotLen, slot);
    }
    std::vector<TDeviceCmd_52_S> pages(kMapPages.size());
    for (size_t i = 0; i < kMapPages.size(); ++i) {
        pages[i].SetFrameType(kMapPages[i].FrameType);
        // Each page takes its own slice of the map, First to First+Count positions.
        pages[i].SetMapStr(map.mid(kSlotLen * kMapPages[i].First, kSlotLen * kMapPages[i].Count));
        PackOrAbort(pages[i], Msg::DownloadFail);
    }

    std::vector<TDeviceCmd_56_S> frames(1);
    // Frame 0 is the empty header; entry frames are numbered from 1 in the order they are created.
    frames[0].SetFrameNum(0);
    for (const TVexaNameListItem& item : device.NameList()) {
        const QString roomNo = item.RoomNo();
        // Rows without a room, with the reserved room, or without any extension room send no
        // entry.
        if (roomNo.isEmpty() || roomNo.compare(kReservedRoomNo, Qt::CaseInsensitive) == 0 ||
            (item.ExtRoom1().isEmpty() && item.ExtRoom2().isEmpty()))
            continue;
        // A new entry frame starts when only the header exists or the last frame holds
        // kFDFrameEntries.
        if (frames.size() == 1 || frames.back().GetFDCount() == kFDFrameEntries) {
            frames.emplace_back();
            frames.back().SetFrameNum(static_cast<int>(frames.size()) - 1);
        }
        frames.back().AddFD(roomNo, item.ExtRoom1(), item.ExtRoom2());
    }
    // Too many entry frames aborts before anything is sent. The message gives the most entries
    // allowed and the actual count, which is the full frames times kFDFrameEntries plus the
    // entries in the last frame.
    if (static_cast<int>(frames.size()) - 1 > kFDMaxFrameCount)
        ShowErrorAndAbort(
            GetMsg(Msg::DownloadFail) + QLatin1Char('\n') +
            GetMsg(Msg::FDMapTooLong)
                .arg(kFDMaxFrameCount * kFDFrameEntries)
                .arg((static_cast<int>(frames.size()) - 2) * kFDFrameEntries + frames.back().GetFDCount()));
    for (TDeviceCmd_56_S& frame : frames)
        PackOrAbort(frame, Msg::DownloadFail);

    // Frame 0 of the extension rooms empties the station's list of them before the others fill it.
    const int frameTotal = 1 + static_cast<int>(pages.size()) + static_cast<int>(frames.size());
    int entryTotal = 0;
    for (const TDeviceCmd_56_S& frame : frames)
        entryTotal += frame.GetFDCount();
    TWriteTally framesTaken;
    TWriteTally entriesTaken;
    bool extRoomsCleared = false;
    const TDeviceHoldsNote note([&] {
        if (extRoomsCleared)
            return GetMsg(Msg::DeviceHoldsExtRooms).arg(entriesTaken.Text()).arg(entryTotal);
        return framesTaken.Untouched()
                   ? QString()
                   : GetMsg(Msg::DeviceHoldsFrames).arg(framesTaken.Text()).arg(frameTotal);
    });
    // The order is the panel frame, then the map pages, then the header frame, then the entry
    // frames.
    framesTaken.Send(1, [&] { SendWrite(bus, panels); });
    for (TDeviceCmd_52_S& page : pages)
        framesTaken.Send(1, [&] { SendWrite(bus, page); });
    // Frame 0 carries no entries: until it is answered the count is of frames.
    framesTaken.Send(1, [&] { SendFDFrame(bus, frames.front()); });
    // Set only after frame 0's send has returned. From then on the note counts entries out of
    // entryTotal instead of frames.
    extRoomsCleared = true;
    for (size_t i = 1; i < frames.size(); ++i)
        entriesTaken.Send(frames[i].GetFDCount(), [&] { SendFDFrame(bus, frames[i]); });
}

void UploadButtons(TDevice_Vexa& device, TBus& bus, IProgress&) {
    TDeviceCmd_53_S panelRequest;
    panelRequest.SetFrameType(kPanelFrameType);
    QString panelString =
        BusBytesToText(ExecuteForReply<TDeviceCmd_53_R>(bus, panelRequest, Msg::UploadFail)->MapType());
    // A station that answers with an empty panel text is read as the default panel string.
    if (panelString.isEmpty())
        panelString = kVexaDefaultPanelString;

    // Each page keeps its own positions: a short page leaves its missing ones empty instead of
    // moving the pages after it.
    QByteArray map;
    for (const TMapPage& page : kMapPages) {
        TDeviceCmd_53_S request;
        request.SetFrameType(page.FrameType);
        QByteArray bytes = ExecuteForReply<TDeviceCmd_53_R>(bus, request, Msg::UploadFail)->MapStr();
        // The reply is cut to the page's length and padded with filler. For example, page '5' (34
        // positions) answered with 60 bytes gives 30 positions plus 4 of filler.
        bytes = bytes.left(kSlotLen * page.Count);
        bytes.append(QByteArray(kSlotLen * page.Count - bytes.size(), kFiller));
        map += bytes;
    }

    TDeviceCmd_57_S header;
    header.SetFrameNum(0);
    // Frame 0's reply gives the number of entry frames, and those are requested as frames 1 to
    // that number.
    const int frameCount = ExecuteForReply<TDeviceCmd_57_R>(bus, header, Msg::UploadFail)->FrameCount();
    std::vector<std::unique_ptr<TDeviceCmd_57_R>> frames;
    for (int n = 1; n <= frameCount; ++n) {
        TDeviceCmd_57_S request;
        request.SetFrameNum(n);
        frames.push_back(ExecuteForReply<TDeviceCmd_57_R>(bus, request, Msg::UploadFail));
    }

    const TVexaPanelChoice choice = VexaPanelChoiceOf(panelString);
    std::array<std::optional<TVexaNameListItem>, kVexaNameListRows> byIndex;
    for (int p = 0; p < kVexaNameListRows; ++p) {
        const QString roomNo = ButtonSlotToRoomNo(map.mid(kSlotLen * p, kSlotLen));
        const int index = VexaButtonIndexAt(choice, p);
        // Positions that are empty, or that lie under no button, yield no entry.
        if (roomNo.isEmpty() || index < 1)
            continue;
        TVexaNameListItem item;
        item.SetRoomNo(roomNo);
        item.SetBtnPos(p);
        item.SetBtnIndex(index);
        item.SetBtnNo(index);
        // The extension rooms come from every frame entry whose SFDAddr matches this room, so the
        // last match wins.
        for (const auto& frame : frames)
            for (int i = 0; i < frame->GetFDCount(); ++i)
                if (frame->SFDAddr(i) == roomNo) {
                    item.SetExtRoom1(frame->EFDAddr1(i));
                    item.SetExtRoom2(frame->EFDAddr2(i));
                }
        // The first position found for an index is kept. An index above kVexaNameListRows is
        // dropped.
        if (index <= kVexaNameListRows && !byIndex[static_cast<size_t>(index - 1)])
            byIndex[static_cast<size_t>(index - 1)] = std::move(item);
    }

    // The names (and a reserved room's extension rooms) live in the project alone: the rooms still
    // on the station keep theirs.
    TDevice_Vexa read;
    // The rebuilt list follows button-index order, not position order.
    for (auto& item : byIndex)
        if (item)
            read.AddNameList(std::move(*item));
    // read is handed the model before the model's name list is cleared below.
    read.KeepProjectOnlyParts(device);

    device.ClearNameList();
    // As the page keeps it: a station's text may carry the "#" filler and panels after a gap.
    device.SetPanelType(VexaPanelString(VexaApplyChainRule(choice)));
    for (const TVexaNameListItem& item : read.NameList())
        device.AddNameList(item);
}

TDeviceSequence WithVexaButtons(TDeviceSequence sequence) {
    // The Buttons step is appended after the sequence's existing Upload steps. The reference cast
    // throws std::bad_cast for a device that is not a TDevice_Vexa.
    sequence.Upload << TUploadStep{TModelPart::Buttons, [](TBaseDevice& d, TBus& bus, IProgress& p) {
                                       UploadButtons(dynamic_cast<TDevice_Vexa&>(d), bus, p);
                                   }};
    // The new area runs CheckButtons before DownloadButtons sends anything.
    sequence.Areas << TDownloadArea{
        TDownloadAreaId::Buttons, QStringLiteral("Download Buttons"),
        [](const TBaseDevice& d) { CheckButtons(dynamic_cast<const TDevice_Vexa&>(d)); },
        [](TBaseDevice& d, TBus& bus, IProgress& p) {
            DownloadButtons(dynamic_cast<const TDevice_Vexa&>(d), bus, p);
        },
        DownloadSuccessText};
    return sequence;
}
