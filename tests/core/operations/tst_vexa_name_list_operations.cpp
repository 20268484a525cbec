// The Vexa name list: panel strings and the chain rule, button numbering and map positions both
// ways, the row rules, and the button-map bus steps against scripted replies.
#include "devices/door_devices.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "operation_recorders.h"
#include "operations/device_compare.h"
#include "operations/device_sequences.h"
#include "operations/vexa_name_list_operations.h"
#include "protocol/cmd_manager.h"
#include "protocol/encodings.h"
#include "recording_message_ui.h"
#include "scripted_executor.h"
#include "transport/comm_thread.h"

#include <QtTest>

// Lets QTest keep TVexaNameRow values, and so the lists of them that rowRules_data puts in a
// column, as test data.
Q_DECLARE_METATYPE(TVexaNameRow)

namespace {
// Lists the map position of each button from 1 to the button count, in button order, so one panel
// string gives the whole list a data row expects; "1D04------------" gives {0, 4, 1, 5}.
QList<int> Positions(const QString& panelString) {
    const TVexaPanelChoice choice = VexaPanelChoiceOf(panelString);
    QList<int> out;
    for (int i = 1; i <= VexaButtonCount(choice); ++i)
        out << VexaButtonPosition(choice, i);
    return out;
}

// Counts from first to last, both included: Range(4, 7) is {4, 5, 6, 7}. When first is past last
// the list is empty.
QList<int> Range(int first, int last) {
    QList<int> out;
    for (int i = first; i <= last; ++i)
        out << i;
    return out;
}

// Sets the button number and the button index both to btn. A test that needs an entry without a
// button, such as noButton below, overwrites the index afterwards. Extension rooms left out stay
// empty strings.
TVexaNameListItem Entry(int btn, int pos, const QString& room, const QString& ext1 = {},
                        const QString& ext2 = {}) {
    TVexaNameListItem item;
    item.SetBtnNo(btn);
    item.SetBtnIndex(btn);
    item.SetBtnPos(pos);
    item.SetRoomNo(room);
    item.SetExtRoom1(ext1);
    item.SetExtRoom2(ext2);
    return item;
}

// Payload of a 0x53 reply: version, the frame type, the text.
QByteArray TextReply(char frameType, const QByteArray& text) {
    // A char added to a QByteArray appends that one byte, so TextReply('3', 70 bytes) is a 72-byte
    // payload.
    return QByteArray("0") + frameType + text;
}
} // namespace

// Qt runs the private slots in the order they are declared: initTestCase once before all of them,
// and init before each one, so every test function starts after ResetMessages.
class TstVexaNameListOperations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterAllCommands(); }
    void init() { ResetMessages(); }

    // The rows show the chain rule. An empty or unknown first place does not break the chain
    // ("5XXX..." keeps every later panel), but an empty place from the second on drops every later
    // panel and lowers the leading count ("4D08---D16S08---" becomes "1D08..."). D24 may not stand
    // in the first place, text past the sixteen characters is dropped, and empty text reads as
    // "1". In these rows the first two lists are always enabled, and each later list is enabled
    // when the place before it holds a panel.
    void panelStringAndChainRule_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("chosen");      // the choice the text names, chain rule applied
        QTest::addColumn<QList<bool>>("enabled"); // the five lists
        QTest::newRow("S04/S12") << "2S04S12---------"
                                 << "2S04S12---------" << QList<bool>{true, true, true, false, false};
        QTest::newRow("empty text: no panels")
            << ""
            << "1---------------" << QList<bool>{true, true, false, false, false};
        QTest::newRow("unknown texts are no panel")
            << "5XXXD24D16D08S04"
            << "5---D24D16D08S04" << QList<bool>{true, true, true, true, true};
        QTest::newRow("D24 is no main type")
            << "1D24---------"
            << "1---------------" << QList<bool>{true, true, false, false, false};
        QTest::newRow("gap: later panels dropped")
            << "4D08---D16S08---"
            << "1D08------------" << QList<bool>{true, true, false, false, false};
        QTest::newRow("station text with # filler")
            << "3D06D24S12------####"
            << "3D06D24S12------" << QList<bool>{true, true, true, true, false};
    }
    // Parses the stored text, applies the chain rule, and checks that the panel string prints back
    // as expected. It then checks the enabled flag of each of the kVexaPanelPlaces places, so
    // every enabled list must have one entry per place.
    void panelStringAndChainRule() {
        QFETCH(QString, stored);
        QFETCH(QString, chosen);
        QFETCH(QList<bool>, enabled);
        const TVexaPanelChoice choice = VexaApplyChainRule(VexaPanelChoiceOf(stored));
        QCOMPARE(VexaPanelString(choice), chosen);
        for (int place = 0; place < kVexaPanelPlaces; ++place)
            QCOMPARE(VexaPanelPlaceEnabled(choice, place), enabled.at(place));
    }

    // Double panels take an 8-position block two columns at a time and alternate left (0..3) and
    // right (4..7), so D08 gives 0, 4, 1, 5 and so on. Single panels take right-column runs only:
    // S03 gives 4, 5, 6. A missing main panel does not move the panels after it, which is why
    // "---, D08" matches "D08".
    void numberingAndPositionsBothWays_data() {
        QTest::addColumn<QString>("panels");
        QTest::addColumn<QList<int>>("positions"); // of buttons 1..N
        QTest::newRow("S04, S12") << "2S04S12---------"
                                  << Range(4, 7) + Range(12, 15) + Range(20, 23) + Range(28, 31);
        QTest::newRow("D08") << "1D08------------" << QList<int>{0, 4, 1, 5, 2, 6, 3, 7};
        QTest::newRow("---, D08") << "2---D08---------" << QList<int>{0, 4, 1, 5, 2, 6, 3, 7};
        QTest::newRow("D06") << "1D06------------" << QList<int>{0, 4, 1, 5, 2, 6};
        QTest::newRow("D04") << "1D04------------" << QList<int>{0, 4, 1, 5};
        QTest::newRow("S03") << "1S03------------" << QList<int>{4, 5, 6};
        QTest::newRow("S03, D24") << "2S03D24---------"
                                  << QList<int>{4,  5,  6,  8,  12, 9,  13, 10, 14, 11, 15, 16, 20, 17,
                                                21, 18, 22, 19, 23, 24, 28, 25, 29, 26, 30, 27, 31};
        QTest::newRow("D04, D16, S08")
            << "3D04D16S08------" << QList<int>{0,  4,  1,  5,  8,  12, 9,  13, 10, 14, 11, 15, 16, 20,
                                                17, 21, 18, 22, 19, 23, 28, 29, 30, 31, 36, 37, 38, 39};
        QTest::newRow("---, S04") << "2---S04---------" << Range(4, 7);
        QList<int> full{0, 4, 1, 5, 2, 6, 3, 7};
        // Builds the full map for one D08 and four D24 extensions, each extension filling 24
        // positions from 8 + 24 * ext. For ext 1 and k 9: 8 + 24 + 8 + 0 + 4 = 44, the right
        // column of the second block.
        for (int ext = 0; ext < 4; ++ext)
            for (int k = 0; k < 24; ++k)
                full << 8 + 24 * ext + 8 * (k / 8) + (k % 8) / 2 + (k % 2 ? 4 : 0);
        QTest::newRow("D08 and four D24: all 104") << "5D08D24D24D24D24" << full;
        QTest::newRow("S04 and four S04")
            << "5S04S04S04S04S04"
            << Range(4, 7) + Range(12, 15) + Range(20, 23) + Range(28, 31) + Range(36, 39);
    }
    // Checks both ways: button i sits at positions[i - 1], and the lookup from that position
    // returns i.
    void numberingAndPositionsBothWays() {
        QFETCH(QString, panels);
        QFETCH(QList<int>, positions);
        const TVexaPanelChoice choice = VexaPanelChoiceOf(panels);
        QCOMPARE(Positions(panels), positions);
        for (int i = 0; i < positions.size(); ++i)
            QCOMPARE(VexaButtonIndexAt(choice, positions.at(i)), i + 1);
        // Button numbers are 1-based, so both 0 and one past the count have no position and give
        // -1.
        QCOMPARE(VexaButtonPosition(choice, 0), -1);
        QCOMPARE(VexaButtonPosition(choice, int(positions.size()) + 1), -1);
    }

    // Positions that are no button's, as the map is read back.
    void positionsWithoutAButton_data() {
        QTest::addColumn<QString>("panels");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("index");
        // An index of -1 means the lookup finds no button. The other rows show positions that are
        // no button's own still giving a number: position 7 of a D06, which has six buttons, gives
        // 8, and position 44 with five S04 panels gives 21.
        QTest::newRow("left column of a one-column main panel") << "2S04S12---------" << 0 << -1;
        QTest::newRow("left column of one-column extension counts back") << "2S04S12---------" << 8 << 1;
        QTest::newRow("past the regions, last place no panel") << "2S04S12---------" << 40 << -1;
        QTest::newRow("past the regions count as extension 4") << "5S04S04S04S04S04" << 44 << 21;
        QTest::newRow("main and extension 1 without buttons") << "1---------------" << 4 << -1;
        QTest::newRow("D06: block positions past its buttons") << "1D06------------" << 7 << 8;
    }
    void positionsWithoutAButton() {
        QFETCH(QString, panels);
        QFETCH(int, position);
        QFETCH(int, index);
        QCOMPARE(VexaButtonIndexAt(VexaPanelChoiceOf(panels), position), index);
    }

    // The default choice is S04 then S12, as the download test's payload shows. Labels number the
    // buttons per panel, so button 7, the third after S04's four, is " [P2P03]". Button 16 is the
    // last of the 4 + 12 buttons, and button 17 has no label.
    void buttonLabels() {
        const TVexaPanelChoice choice = VexaPanelChoiceOf(kVexaDefaultPanelString);
        QCOMPARE(VexaButtonLabel(choice, 1), QStringLiteral(" [P1P01]"));
        QCOMPARE(VexaButtonLabel(choice, 7), QStringLiteral(" [P2P03]"));
        QCOMPARE(VexaButtonLabel(choice, 16), QStringLiteral(" [P2P12]"));
        QCOMPARE(VexaButtonLabel(choice, 17), QString());
    }

    // Row 1 is checked against row 0, whose room is 0102 and whose extensions are 0201 and 0202.
    // The messages show the value trimmed and upper-cased ("12a4" becomes "12A4"). FEFE may be a
    // room but not an extension. A room may repeat another row's room, but an extension may not
    // repeat any room or extension of any row, its own row included, and the room is checked
    // before the extensions.
    void rowRules_data() {
        QTest::addColumn<QList<TVexaNameRow>>("rows");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("message"); // empty: the row passes
        const TVexaNameRow other{QStringLiteral("0102"), {}, QStringLiteral("0201"), QStringLiteral("0202")};
        // Puts the fixed row first, so row 1 in each data row is always the row under test.
        auto rows = [&](TVexaNameRow r) { return QList<TVexaNameRow>{other, r}; };
        QTest::newRow("fine") << rows({"0101", "Ann Lee", "0301", "0302"}) << 1 << "";
        QTest::newRow("FEFE") << rows({"fefe", "", "", ""}) << 1 << "";
        QTest::newRow("empty room") << rows({"", "", "", ""}) << 1 << "Please input the RoomNo.";
        QTest::newRow("12a4") << rows({"12a4", "", "", ""}) << 1 << "Invalid RoomNo. 12A4";
        QTest::newRow("five digits") << rows({"01011", "", "", ""}) << 1 << "Invalid RoomNo. 01011";
        QTest::newRow("room of another row is fine") << rows({"0102", "", "", ""}) << 1 << "";
        QTest::newRow("ext 1 FEFE") << rows({"0101", "", "FEFE", ""}) << 1 << "Invalid RoomNo. FEFE";
        QTest::newRow("ext 1 own room")
            << rows({"0101", "", " 0101 ", ""}) << 1 << "This RoomNo. already exist! 0101";
        QTest::newRow("ext 1 other room")
            << rows({"0101", "", "0102", ""}) << 1 << "This RoomNo. already exist! 0102";
        QTest::newRow("ext 1 other ext 1")
            << rows({"0101", "", "0201", ""}) << 1 << "This RoomNo. already exist! 0201";
        QTest::newRow("ext 1 other ext 2")
            << rows({"0101", "", "0202", ""}) << 1 << "This RoomNo. already exist! 0202";
        QTest::newRow("ext 1 own ext 2")
            << rows({"0101", "", "0301", "0301"}) << 1 << "This RoomNo. already exist! 0301";
        QTest::newRow("ext 2 bad") << rows({"0101", "", "0301", "3a"}) << 1 << "Invalid RoomNo. 3A";
        QTest::newRow("ext 2 other ext 2")
            << rows({"0101", "", "", "0202"}) << 1 << "This RoomNo. already exist! 0202";
        QTest::newRow("ext 2 own room")
            << rows({"0101", "", "", "0101"}) << 1 << "This RoomNo. already exist! 0101";
        QTest::newRow("room rule first") << rows({"x", "", "0102", ""}) << 1 << "Invalid RoomNo. X";
    }
    // A failing check shows its message and throws EAbort. A passing one throws nothing, and the
    // recorder made for this run then has no text, which matches the empty message.
    void rowRules() {
        QFETCH(QList<TVexaNameRow>, rows);
        QFETCH(int, row);
        QFETCH(QString, message);
        TRecordingMessageUI ui;
        bool aborted = false;
        try {
            CheckVexaNameRow(rows, row);
        } catch (const EAbort&) {
            aborted = true;
        }
        QCOMPARE(aborted, !message.isEmpty());
        QCOMPARE(ui.LastText(), message);
    }

    // With no entries, five frames go out in this order: the panel text, in which each '-' is sent
    // as 'A' and "####" pads it to twenty characters; three map pages of 70, 70 and 68 0xFF bytes,
    // 208 in all, two for each of the 104 positions; and last the 0x56 start frame, which waits up
    // to 5000 ms for its reply.
    void emptyDownloadSendsPanelsBlankMapAndStartFrame() {
        TDevice_Vexa vexa;
        vexa.SetPanelType(kVexaDefaultPanelString);
        TScriptedExecutor bus;
        // One scripted success for each of the five frames. With fewer, the frame without a reply
        // would not get its success.
        bus.QueueSuccess(5);
        TCmdRecorder sent(bus);
        TRecordingMessageUI ui;
        DownloadButtons(vexa, bus, NullProgress());
        QCOMPARE(sent.Sent.size(), 5);
        QCOMPARE(sent.Sent[0].Code, uint8_t(0x52));
        QCOMPARE(sent.Sent[0].Payload, QByteArray("02") + "2S04S12AAAAAAAAA####");
        // Each page payload starts with the version '0' and its page character, so only the bytes
        // after those two belong to the map.
        const QList<QPair<char, int>> pages{{'3', 70}, {'4', 70}, {'5', 68}};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(sent.Sent[1 + i].Code, uint8_t(0x52));
            QCOMPARE(sent.Sent[1 + i].Payload,
                     QByteArray("0") + pages[i].first + QByteArray(pages[i].second, '\xFF'));
            QVERIFY(!sent.Sent[1 + i].WantReturnData);
        }
        QCOMPARE(sent.Sent[4].Code, uint8_t(0x56));
        QCOMPARE(sent.Sent[4].Payload, QByteArray("00"));
        QCOMPARE(sent.Sent[4].TimeOutLen, 5000);
        QVERIFY(sent.Sent[4].WantReturnData);
        QCOMPARE(ui.Count(), 0);
    }

    // A project written before the panel string was kept would send no panels at all.
    void downloadWithoutPanelStringSendsTheShownChoice() {
        TDevice_Vexa vexa;
        TScriptedExecutor bus;
        bus.QueueSuccess(5);
        TCmdRecorder sent(bus);
        DownloadButtons(vexa, bus, NullProgress());
        // The model's empty panel text is sent as the "1---------------" choice that the chain
        // rule makes of empty text, with '-' as 'A'.
        QCOMPARE(sent.Sent[0].Payload, QByteArray("02") + "1AAAAAAAAAAAAAAA####");
    }

    // Six frames go out: the panel text, three map pages, the start frame, and one data frame for
    // the three entries with extension rooms.
    void downloadWritesRoomsAndExtensionFrames() {
        TDevice_Vexa vexa;
        vexa.SetPanelType(kVexaDefaultPanelString);
        vexa.AddNameList(Entry(1, 4, "0101", "0111", ""));
        vexa.AddNameList(Entry(2, 5, "FEFE", "0121", "0122"));
        vexa.AddNameList(Entry(3, 6, "0203"));
        vexa.AddNameList(Entry(16, 103, "0999", "", "0998"));
        TVexaNameListItem noButton = Entry(17, -1, "0777", "0778", ""); // no button: not in the map
        noButton.SetBtnIndex(-1);
        vexa.AddNameList(noButton);
        TScriptedExecutor bus;
        bus.QueueSuccess(6);
        TCmdRecorder sent(bus);
        TRecordingMessageUI ui;
        DownloadButtons(vexa, bus, NullProgress());
        QCOMPARE(sent.Sent.size(), 6);
        // Cutting each page's two header bytes and joining the rest gives the 208-byte map.
        // Position p takes bytes 2p and 2p + 1, so button 1 at position 4 is bytes 8 to 9 and
        // position 103 is bytes 206 to 207.
        const QByteArray map =
            sent.Sent[1].Payload.mid(2) + sent.Sent[2].Payload.mid(2) + sent.Sent[3].Payload.mid(2);
        QCOMPARE(map.size(), 208);
        QCOMPARE(map.mid(8, 2), QByteArray("\x31\x31"));
        QCOMPARE(map.mid(10, 2), QByteArray("\xFE\xFE"));
        QCOMPARE(map.mid(12, 2), QByteArray("\x32\x33"));
        QCOMPARE(map.mid(206, 2), QByteArray("\x39\xC9"));
        // Only the four entries with a position write to the map, 4 × 2 = 8 bytes. The entry whose
        // index is -1 writes none.
        QCOMPARE(map.count('\xFF'), 208 - 8);
        // Frame 1: 0101, 0999, 0777 (FEFE and rooms without extensions left out).
        QCOMPARE(sent.Sent[5].Code, uint8_t(0x56));
        const QByteArray f = sent.Sent[5].Payload;
        // 92 = 2 header bytes + 15 rooms of two bytes at offsets 2..31 + 15 pairs of extension
        // rooms of four bytes at 32..91. A missing extension is FF FF, as the second entry's pair
        // shows.
        QCOMPARE(f.size(), 92);
        QCOMPARE(f.mid(2, 6), QByteArray("\x31\x31\x39\xC9\x37\xA7"));
        QCOMPARE(f.mid(32, 4), QByteArray("\x31\x41\xFF\xFF"));
        QCOMPARE(f.mid(36, 4), QByteArray("\xFF\xFF\x39\xC8"));
        QCOMPARE(ui.Count(), 0);
    }

    // Entries with extension rooms travel in frames of 15 after frame 0; a device keeps seven
    // such frames (105 entries), so a list of 104 rows always goes whole and more is refused.
    void downloadSendsTheExtensionFramesADeviceKeeps_data() {
        // Each data frame holds 15 entries, so the frame count is entries / 15 rounded up: 90
        // gives 6, 91 gives 7, and 105 exactly fills 7.
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("dataFrames"); // -1: refused before anything is sent
        QTest::newRow("90: six frames") << 90 << 6;
        QTest::newRow("91: seven frames") << 91 << 7;
        QTest::newRow("104, a full list: seven frames") << 104 << 7;
        QTest::newRow("105: seven frames") << 105 << 7;
        QTest::newRow("106: refused") << 106 << -1;
    }
    // Every entry has button 0 and position -1, so none reaches the map and all of them have
    // extension rooms. The fallback gives a default step to any frame, so the queue never limits
    // how many frames can go out.
    void downloadSendsTheExtensionFramesADeviceKeeps() {
        QFETCH(int, entries);
        QFETCH(int, dataFrames);
        TDevice_Vexa vexa;
        vexa.SetPanelType(kVexaDefaultPanelString);
        for (int i = 0; i < entries; ++i)
            vexa.AddNameList(Entry(0, -1, QString::number(1000 + i), QString::number(2000 + i)));
        TScriptedExecutor bus;
        bus.SetFallback([](const QByteArray&) { return TScriptedExecutor::TStep{}; });
        TCmdRecorder sent(bus);
        TRecordingMessageUI ui;
        // RunAction returns false when the action ends in an abort, which is how a refused
        // download shows up here.
        const bool done = RunAction([&] { DownloadButtons(vexa, bus, NullProgress()); });
        QCOMPARE(done, dataFrames >= 0);
        if (dataFrames < 0) {
            QCOMPARE(sent.Sent.size(), 0);
            QVERIFY2(ui.LastText().startsWith(GetMsg(Msg::DownloadFail)), qPrintable(ui.LastText()));
            return;
        }
        QCOMPARE(ui.Count(), 0);
        // The 0x56 frames are the start frame plus one frame per 15 entries.
        QCOMPARE(sent.Codes().count(uint8_t(0x56)), 1 + dataFrames);
    }

    // A room may be four digits, FEFE or empty, and an extension only four digits or empty. A
    // position must lie from 0 to 103, so 104 and -1 are refused while 103 passes. Unlike the row
    // rules, the messages quote the value exactly as stored ("12a4").
    void checkRefusesWhatCannotBeSent_data() {
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("ext1");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("message");
        QTest::newRow("room")
            << "12a4"
            << "" << 4 << "RoomNo of the name-list entry 1 is \"12a4\"; allowed: four digits, FEFE or empty";
        QTest::newRow("ext")
            << "0101"
            << "FEFE" << 4 << "ExtRoom1 of the name-list entry 1 is \"FEFE\"; allowed: four digits or empty";
        QTest::newRow("position past the map")
            << "0101"
            << "" << 500
            << "BtnPos of the name-list entry 1 is \"500\"; allowed: a map position from 0 to 103";
        QTest::newRow("position 104") << "0101"
                                      << "" << 104
                                      << "BtnPos of the name-list entry 1 is \"104\"; allowed: a map "
                                         "position from 0 to 103";
        QTest::newRow("negative position")
            << "0101"
            << "" << -1 << "BtnPos of the name-list entry 1 is \"-1\"; allowed: a map position from 0 to 103";
        QTest::newRow("fine") << "FEFE"
                              << "" << 103 << "";
    }
    // The "buttons" area's check (the button and `vuzura-cli write --only buttons`) refuses what the
    // name-list grid and every import refuse, with the grid's message.
    void buttonsAreaRefusesWhatTheGridRefuses_data() {
        // Entry 1 is room 0101 at position 4. The second entry's extension 0101 repeats that room,
        // and an empty room is refused with the grid's InputRoomNo text. No panel string is set on
        // this device.
        QTest::addColumn<QString>("room2");
        QTest::addColumn<QString>("ext2");
        QTest::addColumn<QString>("message");
        QTest::newRow("an extension room that is another button's room")
            << "0202"
            << "0101" << GetMsg(Msg::RoomNoExists) + " 0101";
        QTest::newRow("a button without a room") << ""
                                                 << "" << GetMsg(Msg::InputRoomNo);
        QTest::newRow("fine") << "0202"
                              << "0203"
                              << "";
    }
    void buttonsAreaRefusesWhatTheGridRefuses() {
        QFETCH(QString, room2);
        QFETCH(QString, ext2);
        QFETCH(QString, message);
        TDevice_Vexa vexa;
        vexa.AddNameList(Entry(1, 4, "0101"));
        vexa.AddNameList(Entry(2, 5, room2, ext2));
        TRecordingMessageUI ui;
        const TDownloadArea* area = DeviceSequence(QStringLiteral("Vexa"))->Area(TDownloadAreaId::Buttons);
        // Gets the Buttons area from the device sequence registered under that name and runs its
        // check alone. True means the check did not abort.
        QCOMPARE(RunAction([&] { area->Check(vexa); }), message.isEmpty());
        QCOMPARE(ui.LastText(), message);
    }

    // The area's check and the download itself refuse alike, and the download sends nothing.
    void checkRefusesWhatCannotBeSent() {
        QFETCH(QString, room);
        QFETCH(QString, ext1);
        QFETCH(int, position);
        QFETCH(QString, message);
        TDevice_Vexa vexa;
        // A single entry with button and index 1 at the given position, so every message names
        // entry 1.
        vexa.AddNameList(Entry(1, position, room, ext1));
        TRecordingMessageUI ui;
        QCOMPARE(RunAction([&] { CheckButtons(vexa); }), message.isEmpty());
        QCOMPARE(ui.LastText(), message);
        // Only the BtnPos rows are also run through DownloadButtons.
        if (message.isEmpty() || !message.startsWith(QLatin1String("BtnPos")))
            return;
        TScriptedExecutor bus;
        // No reply is queued, and none is needed: the refusal comes before any frame, so
        // SentFrames stays empty and the same message is shown.
        QVERIFY(!RunAction([&] { DownloadButtons(vexa, bus, NullProgress()); }));
        QCOMPARE(ui.LastText(), message);
        QCOMPARE(bus.SentFrames().size(), 0);
    }

    // A download that ends part-way keeps its message and says what the station took: panels and
    // map frames before the extension rooms' start frame, extension-room entries after it. The
    // frame that timed out may have been carried out: both counts are named.
    void partialDownloadSaysWhatTheStationTook_data() {
        // Seventeen entries with extension rooms give seven frames: panels, three map pages, the
        // start frame, and data frames of 15 and 2. The value taken is how many frames succeed
        // before one times out. With 5 the start frame has cleared the old entries, and the first
        // data frame, which may or may not have landed, leaves 0 or 15.
        QTest::addColumn<int>("taken");
        QTest::addColumn<QString>("note");
        QTest::newRow("nothing taken")
            << 0
            << "The station took 0 or 1 of the 7 frames; where the other frames would have written, it "
               "keeps what it held before.";
        QTest::newRow("panels and one map page")
            << 2
            << "The station took 2 or 3 of the 7 frames; where the other frames would have written, it "
               "keeps what it held before.";
        QTest::newRow("extension rooms cleared")
            << 5
            << "The station took the panels and the button map; its extension rooms now hold 0 or 15 of "
               "the 17 entries, the earlier ones were cleared.";
        QTest::newRow("one extension frame")
            << 6
            << "The station took the panels and the button map; its extension rooms now hold 15 or 17 of "
               "the 17 entries, the earlier ones were cleared.";
    }
    void partialDownloadSaysWhatTheStationTook() {
        QFETCH(int, taken);
        QFETCH(QString, note);
        TDevice_Vexa vexa;
        // Five D-type panels give 104 buttons, so each of buttons 1..17 has a position.
        vexa.SetPanelType(QStringLiteral("5D08D24D24D24D24"));
        const TVexaPanelChoice choice = VexaPanelChoiceOf(vexa.PanelType());
        // IntToZeroPadStr(100 + i, 4) gives rooms 0101..0117, and 500 + i gives extensions
        // 0501..0517.
        for (int i = 1; i <= 17; ++i)
            vexa.AddNameList(Entry(i, VexaButtonPosition(choice, i), IntToZeroPadStr(100 + i, 4),
                                   IntToZeroPadStr(500 + i, 4)));
        TScriptedExecutor bus;
        bus.QueueSuccess(taken);
        bus.QueueTimeOut();
        TRecordingMessageUI ui;
        QVERIFY(!RunAction([&] { DownloadButtons(vexa, bus, NullProgress()); }));
        // Exactly one text is shown: the failure message, a line break, and the note.
        QCOMPARE(ui.Texts(), QStringList{note.isEmpty() ? QStringLiteral("Download failed,Please try again!")
                                                        : "Download failed,Please try again!\n" + note});
    }

    // The station stores no names: an Upload keeps the name of every room still on it (a room
    // that moved takes its name along), and a reserved room's extension rooms, which never travel;
    // a room gone from the station takes its name with it.
    void uploadKeepsWhatOnlyTheProjectHolds() {
        TDevice_Vexa vexa;
        vexa.SetPanelType(kVexaDefaultPanelString);
        const auto named = [](TVexaNameListItem item, const QString& name) {
            item.SetOwnerName(name);
            return item;
        };
        vexa.AddNameList(named(Entry(1, 4, "0101", "0999"), "Ann Lee"));
        vexa.AddNameList(named(Entry(2, 5, "FEFE", "0121", "0122"), "Lobby"));
        vexa.AddNameList(named(Entry(3, 6, "0203"), "Bob"));
        vexa.AddNameList(named(Entry(6, 13, "0102"), "Cid"));
        TScriptedExecutor bus;
        // Replies come in the order the upload asks: panel text, map pages '3', '4' and '5', the
        // 0x57 reply "001", and then one 92-byte frame.
        bus.QueueReply(0x53, TextReply('2', "2S04S12---------"));
        QByteArray map(208, '\xFF');
        map.replace(8, 2, "\x31\x31");  // position 4: button 1, room 0101
        map.replace(10, 2, "\xFE\xFE"); // position 5: button 2, FEFE
        // With S04 then S12, buttons 1..4 are at 4..7 and 5..8 at 12..15, so position 20 is button
        // 9.
        map.replace(40, 2, "\x31\x32"); // position 20: button 9, room 0102 (moved)
        bus.QueueReply(0x53, TextReply('3', map.mid(0, 70)));
        bus.QueueReply(0x53, TextReply('4', map.mid(70, 70)));
        bus.QueueReply(0x53, TextReply('5', map.mid(140, 68)));
        bus.QueueReply(0x57, "001");
        QByteArray frame = QByteArray("01") + QByteArray(90, '\xFF');
        frame.replace(2, 2, "\x31\x31");          // 0101 ...
        frame.replace(32, 4, "\x31\x41\xFF\xFF"); // ... with 0111 as the station holds it
        bus.QueueReply(0x57, frame);
        TRecordingMessageUI ui;
        QVERIFY2(RunAction([&] { UploadButtons(vexa, bus, NullProgress()); }), qPrintable(ui.LastText()));
        // Three entries remain. Button 1 keeps "Ann Lee" but takes the station's extension 0111 in
        // place of 0999. FEFE keeps its project extensions. Room 0203 is not on the station, so it
        // is gone, and room 0102 moves from button 6 to button 9 with "Cid".
        QCOMPARE(vexa.NameListCount(), 3);
        QCOMPARE(vexa.NameList(0), named(Entry(1, 4, "0101", "0111"), "Ann Lee"));
        QCOMPARE(vexa.NameList(1), named(Entry(2, 5, "FEFE", "0121", "0122"), "Lobby"));
        QCOMPARE(vexa.NameList(2), named(Entry(9, 20, "0102"), "Cid"));
    }

    // What the station never holds is not compared, and the report says so.
    void namesAreNotCompared() {
        TDevice_Vexa device;
        device.AddNameList(Entry(1, 4, "0101"));
        TDevice_Vexa file;
        TVexaNameListItem item = Entry(1, 4, "0101");
        item.SetOwnerName(QStringLiteral("Ann Lee"));
        file.AddNameList(item);
        // The two models differ only in the owner name, which the station never returns.
        const TComparison same = CompareModels(file, device);
        QVERIFY2(same.Same(), qPrintable(same.ReportLines().join('\n')));
        QVERIFY(same.NotReadBack.contains(QStringLiteral("NameList OwnerName")));
        // A different room is read back, so the comparison now names the buttons area.
        device.NameList(0).SetRoomNo(QStringLiteral("0102"));
        QCOMPARE(CompareModels(file, device).AreaNames(), QStringList{"buttons"});
    }

    void uploadReadsPanelsMapAndExtensionRooms() {
        TDevice_Vexa vexa;
        // The project holds an entry the station does not, and the upload drops it.
        vexa.AddNameList(Entry(50, 50, "5555"));
        TScriptedExecutor bus;
        // Empty panel text from the station is taken as kVexaDefaultPanelString, whose S04 main
        // panel explains the positions below.
        bus.QueueReply(0x53, TextReply('2', "")); // a station without a panel text
        QByteArray map(208, '\xFF');
        map.replace(8, 2, "\x31\x31");  // position 4: button 1, room 0101
        map.replace(10, 2, "\xFE\xFE"); // position 5: button 2, FEFE
        map.replace(0, 2, "\x39\x39");  // position 0: no button of an S04
        map.replace(16, 2, "\x32\x32"); // position 8: counts back to button 1, after position 4
        map.replace(24, 2, "\x20\x20"); // position 12: not a room
        map.replace(26, 2, "\x31\x32"); // position 13: button 6, room 0102
        bus.QueueReply(0x53, TextReply('3', map.mid(0, 70)));
        // An empty second page is accepted and adds no buttons.
        bus.QueueReply(0x53, TextReply('4', QByteArray()));
        bus.QueueReply(0x53, TextReply('5', map.mid(140, 68)));
        bus.QueueReply(0x57, "001");
        QByteArray frame = QByteArray("01") + QByteArray(90, '\xFF');
        frame.replace(2, 4, "\x31\x31\x31\x32");
        frame.replace(32, 8, "\x31\x41\xFF\xFF\x31\x51\x31\x52");
        bus.QueueReply(0x57, frame);
        TRecordingMessageUI ui;
        try {
            UploadButtons(vexa, bus, NullProgress());
        } catch (const EAbort&) {
            QFAIL(qPrintable(ui.LastText()));
        }
        // Every queued reply is consumed: the upload reads exactly these six.
        QCOMPARE(bus.Pending(), 0);
        QCOMPARE(vexa.PanelType(), kVexaDefaultPanelString);
        QCOMPARE(vexa.NameListCount(), 3);
        // Button 1 appears once, from position 4, and position 8's room is not added. The frame's
        // extension pairs follow its rooms in order: 0101 gets one extension, 0102 gets two, and
        // FEFE gets none.
        QCOMPARE(vexa.NameList(0), Entry(1, 4, "0101", "0111", ""));
        QCOMPARE(vexa.NameList(1), Entry(2, 5, "FEFE"));
        QCOMPARE(vexa.NameList(2), Entry(6, 13, "0102", "0121", "0122"));
    }

    void uploadKeepsThePanelStringAsThePageShowsIt() {
        TDevice_Vexa vexa;
        TScriptedExecutor bus;
        // Text read back turns each 'A' into an empty place. Then the chain rule drops S12 after
        // the empty second place and sets the count to 1.
        bus.QueueReply(0x53, TextReply('2', "3D06AAAS12AAAAAA####"));
        for (char page : {'3', '4', '5'})
            bus.QueueReply(0x53, TextReply(page, QByteArray()));
        bus.QueueReply(0x57, "000");
        TRecordingMessageUI ui;
        UploadButtons(vexa, bus, NullProgress());
        QCOMPARE(vexa.PanelType(), QStringLiteral("1D06------------"));
        QCOMPARE(vexa.NameListCount(), 0);
    }

    // The timeout on the second map page aborts the upload after the panel text was already read.
    // The model keeps its old panel type and its one entry, and the message carries no note.
    void failedUploadLeavesTheModel() {
        TDevice_Vexa vexa;
        vexa.SetPanelType(QStringLiteral("1D08------------"));
        vexa.AddNameList(Entry(1, 0, "0101"));
        TScriptedExecutor bus;
        bus.QueueReply(0x53, TextReply('2', "2S04S12AAAAAAAAA####"));
        bus.QueueReply(0x53, TextReply('3', QByteArray(70, '\xFF')));
        bus.QueueTimeOut();
        TRecordingMessageUI ui;
        QVERIFY_THROWS_EXCEPTION(EAbort, UploadButtons(vexa, bus, NullProgress()));
        QCOMPARE(ui.LastText(), QStringLiteral("Upload failed,Please try again!"));
        QCOMPARE(vexa.PanelType(), QStringLiteral("1D08------------"));
        QCOMPARE(vexa.NameListCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TstVexaNameListOperations)
#include "tst_vexa_name_list_operations.moc"
