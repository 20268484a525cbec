// The Garv bus steps against scripted replies: the paged writing after the clear command, every
// page packed before anything goes out, the paged reading, the failures, the grid rules and the
// checks the download areas make on a whole list.
#include "devices/garv_device.h"
#include "i18n/messages.h"
#include "operation_recorders.h"
#include "operations/device_compare.h"
#include "operations/device_sequences.h"
#include "operations/garv_operations.h"
#include "protocol/cmd_manager.h"
#include "protocol/encodings.h"
#include "recording_message_ui.h"
#include "scripted_executor.h"
#include "transport/frame_codec.h"

#include <QtTest>
#include <algorithm>

namespace {
// The two lists, so one test runs the same steps for both.
struct TList {
    // True selects the name list and false the map; every code and page size below follows from
    // this one flag, so a test body runs unchanged for both lists.
    bool Names = false;
    // Each list has its own four commands: the download sends the clear code and then write codes,
    // the upload sends the size code and then read codes, as the tests below check by position in
    // the sent list.
    uint8_t ClearCode() const { return Names ? 0x88 : 0x85; }
    uint8_t WriteCode() const { return Names ? 0x86 : 0x82; }
    uint8_t SizeCode() const { return Names ? 0x87 : 0x84; }
    uint8_t ReadCode() const { return Names ? 0x89 : 0x83; }
    // Entries per page: 7 for the map, 3 for the name list. Page positions follow from it: 15 map
    // entries go out at positions 1, 8 and 15, and 4 names at 1 and 4.
    int PageEntries() const { return Names ? 3 : 7; }
};
// Only the exact text "names" gives the name list; any other text, "map" included, gives the map.
TList ListOf(const QString& name) {
    return TList{name == QLatin1String("names")};
}

// Map entry i has label "L-i", room 1000 + i as four digits and IP index 2 + i, except that every
// fifth entry (i = 0, 5, 10, ...) has none. For example, i = 3 gives "L-3", "1003", "5", and i = 5
// gives "L-5", "1005", empty.
TGarvMapItem MapEntry(int i) {
    return TGarvMapItem(QStringLiteral("L-%1").arg(i), IntToZeroPadStr(1000 + i, 4),
                        i % 5 == 0 ? QString() : QString::number(2 + i));
}
// Name entry i has room 2000 + i as four digits and the name "Resident i", so entry 7 is "2007",
// "Resident 7".
TGarvNameListItem NameEntry(int i) {
    return TGarvNameListItem(IntToZeroPadStr(2000 + i, 4), QStringLiteral("Resident %1").arg(i));
}

// Adds count entries numbered first, first + 1, and so on, to the list that list selects. The
// tests start at 900 or 100 so that entries left over from before differ from the ones an upload
// reads.
void Fill(TDevice_Garv& device, const TList& list, int count, int first = 0) {
    for (int i = first; i < first + count; ++i)
        list.Names ? device.AddNameListItem(NameEntry(i)) : device.AddMapItem(MapEntry(i));
}

// An entry as the station keeps it on the wire, written out from the byte layout.
QByteArray MapEntryBytes(const TGarvMapItem& item) {
    // Right-aligns the label in 8 bytes by putting 8 spaces in front and keeping the last 8:
    // "Gate" becomes four spaces then "Gate". A label longer than 8 would keep only its last 8
    // characters here.
    QByteArray b = (QByteArray(8, ' ') + item.CusLabel().toLatin1()).right(8);
    // An empty IP index is written as "?0". Any other index is split into its high and low nibble,
    // each added to 0x30: 12 gives 0x30 and 0x3C, the bytes the map/gate row expects.
    if (item.DorAddr().isEmpty())
        b += "?0";
    else
        b += QByteArray(1, char(0x30 + item.DorAddr().toInt() / 16)) +
             char(0x30 + item.DorAddr().toInt() % 16);
    // The room number follows as its room-number code; the layout rows expect 0x31 0x60 for
    // "0101".
    return b + RoomNoToBytes(item.FDAddr());
}
QByteArray NameEntryBytes(const TGarvNameListItem& item) {
    // A name entry is the four room digits as Latin-1 text, then the name padded with spaces to 20
    // bytes. QByteArray::leftJustified does not truncate by default, so a longer name would make
    // the entry longer than 24 bytes.
    return item.FDAddr().toLatin1() + item.Name().toLatin1().leftJustified(20, ' ');
}

// A page of entries first .. first+count-1 at its 1-based position, as written (0x82/0x86) or as
// the 0x89 reply carries it.
QByteArray Page(const TList& list, int position, int first, int count) {
    // Page header: "0", the 1-based position as two BCD bytes, then the entry count as one digit
    // byte. The entries follow back to back in the same byte layout used for writing and reading.
    QByteArray p = QByteArray("0") + IntToBcd(position, 2) + DigitByte(count);
    for (int i = first; i < first + count; ++i)
        p += list.Names ? NameEntryBytes(NameEntry(i)) : MapEntryBytes(MapEntry(i));
    return p;
}

// The size reply carries the entry count as two BCD bytes after a leading "0".
QByteArray SizeReply(int count) {
    return QByteArray("0") + IntToBcd(count, 2);
}

// Sends the chosen list through its own download function, so each test covers the map table and
// the name table alike.
void Download(const TList& list, const TDevice_Garv& device, TBus& bus, IProgress& progress) {
    list.Names ? DownloadNameTable(device, bus, progress) : DownloadInputTable(device, bus, progress);
}
// progressMax is passed by reference because the upload functions raise it by the number of pages
// they read. The tests check it against kGarvUploadProgressMax plus the page count.
void Upload(const TList& list, TDevice_Garv& device, TBus& bus, IProgress& progress, int& progressMax) {
    list.Names ? UploadNameTable(device, bus, progress, progressMax)
               : UploadInputTable(device, bus, progress, progressMax);
}

// Failure texts the recording UI must show word for word; a download failure after the clear gets
// a second line added to it.
const QString kDownloadFail = QStringLiteral("Download failed,Please try again!");
const QString kUploadFail = QStringLiteral("Upload failed,Please try again!");
} // namespace

class TstGarvOperations : public QObject {
    Q_OBJECT
private slots:
    // Registers the command set once, before any test runs, so the scripted bus can build and
    // parse frames for every code used here.
    void initTestCase() { RegisterAllCommands(); }
    // Runs before every test function, so each data row starts with fresh messages.
    void init() { ResetMessages(); }

    // The clear command (15000 ms), then pages at the 1-based position of their first entry
    // (5000 ms each); the bar counts the clear, every entry and a partly filled last page.
    void downloadClearsThenWritesPagesAtTheirPositions_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<int>("finalPosition");
        // Final position counts 1 for the clear, 1 per entry and 1 more when the last page is
        // partly filled. map/fifteen gives 1 + 15 + 1 = 17, names/six gives 1 + 6 = 7 since both
        // pages are full, and an empty list gives 1 for the clear alone.
        QTest::newRow("map/empty") << "map" << 0 << QList<int>{} << 1;
        QTest::newRow("map/seven") << "map" << 7 << QList<int>{1} << 8;
        QTest::newRow("map/fifteen") << "map" << 15 << QList<int>{1, 8, 15} << 17;
        QTest::newRow("names/empty") << "names" << 0 << QList<int>{} << 1;
        QTest::newRow("names/four") << "names" << 4 << QList<int>{1, 4} << 6;
        QTest::newRow("names/six") << "names" << 6 << QList<int>{1, 4} << 7;
    }
    void downloadClearsThenWritesPagesAtTheirPositions() {
        QFETCH(QString, list);
        QFETCH(int, count);
        QFETCH(QList<int>, positions);
        QFETCH(int, finalPosition);
        const TList l = ListOf(list);
        TScriptedExecutor bus;
        TCmdRecorder sent(bus);
        TRecordingMessageUI ui;
        // Every command gets a success reply echoing its own code, taken from byte 1 of the frame,
        // so the whole download runs through and only the sent commands are checked.
        bus.SetFallback([&](const QByteArray& frame) {
            return TScriptedExecutor::TStep{TScriptedExecutor::TStep::Reply,
                                            BuildFrame(uint8_t(frame.at(1)), "01")};
        });
        TDevice_Garv device;
        Fill(device, l, count);
        TRecordingProgress progress;

        QVERIFY(RunAction([&] { Download(l, device, bus, progress); }));

        QCOMPARE(sent.Sent.size(), 1 + positions.size());
        QCOMPARE(sent.Sent.at(0).Code, l.ClearCode());
        QCOMPARE(sent.Sent.at(0).Payload, QByteArray("0"));
        QCOMPARE(sent.Sent.at(0).TimeOutLen, 15000);
        for (int p = 0; p < positions.size(); ++p) {
            const TSentCmd& cmd = sent.Sent.at(1 + p);
            // Position is 1-based and first is 0-based. The last page holds what is left: for
            // map/fifteen the page at 15 has first 14 and qMin(7, 1) = 1 entry.
            const int first = positions.at(p) - 1;
            QCOMPARE(cmd.Code, l.WriteCode());
            QCOMPARE(cmd.Payload, Page(l, positions.at(p), first, qMin(l.PageEntries(), count - first)));
            QCOMPARE(cmd.TimeOutLen, 5000);
        }
        for (const TSentCmd& cmd : sent.Sent)
            QVERIFY(cmd.WantReturnData);
        // The maximum is set once to the entry count plus one for the clear, and never changed
        // during a download.
        QCOMPARE(progress.Maxes, QList<int>{count + 1});
        QCOMPARE(progress.Position, finalPosition);
        QCOMPARE(ui.Count(), 0);
    }

    // The byte layouts: a right-aligned label, the IP index in two nibble bytes ("?0" for none),
    // the room number as a room-number code; a name left-aligned in 20 bytes.
    void downloadLaysOutTheEntries_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QByteArray>("entry");
        // Expected entry bytes, written out directly rather than built by MapEntryBytes, so the
        // helper is itself checked against a fixed layout.
        QTest::newRow("map/gate") << "map" << QByteArray("    Gate\x30\x3C\x31\x60");
        QTest::newRow("map/noIpIndex") << "map" << QByteArray("    Gate?0\x31\x60");
        QTest::newRow("names/short") << "names" << (QByteArray("0101A") + QByteArray(19, ' '));
    }
    void downloadLaysOutTheEntries() {
        QFETCH(QString, list);
        QFETCH(QByteArray, entry);
        const TList l = ListOf(list);
        TScriptedExecutor bus;
        TCmdRecorder sent(bus);
        TRecordingMessageUI ui;
        bus.QueueReply(l.ClearCode(), "01");
        bus.QueueReply(l.WriteCode(), "01");
        TDevice_Garv device;
        // This row is told apart by its tag because the data has no column for the empty IP index;
        // it adds the same Gate entry without an index.
        const bool noIp = QTest::currentDataTag() == QLatin1String("map/noIpIndex");
        if (l.Names)
            device.AddNameListItem(TGarvNameListItem("0101", "A"));
        else
            device.AddMapItem(TGarvMapItem("Gate", "0101", noIp ? QString() : QStringLiteral("12")));

        QVERIFY(RunAction([&] { Download(l, device, bus, NullProgress()); }));

        // Page 1 holding one entry: "0", the position bytes 0x30 0x31, the count "1", then the
        // entry under test.
        QCOMPARE(sent.Sent.at(1).Payload, QByteArray("0\x30\x31") + "1" + entry);
    }

    // A value that cannot travel anywhere in the list stops the download before the clear
    // command, so the station keeps its list.
    void downloadPacksEveryPageBeforeTheClear_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("field");
        QTest::newRow("map/ipIndexNotANumber") << "map"
                                               << "dor";
        QTest::newRow("map/roomNoNotDigits") << "map"
                                             << "room";
        QTest::newRow("map/labelOutsideCodePage") << "map"
                                                  << "label";
        QTest::newRow("names/nameOutsideCodePage") << "names"
                                                   << "name";
    }
    void downloadPacksEveryPageBeforeTheClear() {
        QFETCH(QString, list);
        QFETCH(QString, field);
        const TList l = ListOf(list);
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TDevice_Garv device;
        // Nine entries make two map pages (7 + 2) or three name pages (3 + 3 + 3). Breaking entry
        // 8 puts the bad value on the last page, so a pass shows that every page is packed before
        // the clear goes out.
        Fill(device, l, 9);
        // The last page's last entry.
        if (l.Names)
            device.NameListItem(8)->SetName(QStringLiteral("\u4E2D"));
        else if (field == "dor")
            device.MapItem(8)->SetDorAddr("1a");
        else if (field == "room")
            device.MapItem(8)->SetFDAddr("01a1");
        else
            device.MapItem(8)->SetCusLabel(QStringLiteral("\u4E2D"));

        QVERIFY(!RunAction([&] { Download(l, device, bus, NullProgress()); }));

        // Not even the clear command left, so the station's list is untouched.
        QCOMPARE(bus.SentFrames().size(), 0);
        QCOMPARE(ui.Count(), 1);
        QVERIFY2(ui.LastText().startsWith(kDownloadFail), qPrintable(ui.LastText()));
    }

    // The first failed exchange ends the writing with its message; a refusing success code is a
    // failure too.
    void downloadStopsAtTheFirstFailure_data() {
        QTest::addColumn<QString>("list");
        // 0 makes the clear command fail; n lets the clear and pages 1 .. n-1 succeed, then page n
        // fails.
        QTest::addColumn<int>("failingCmd"); // 0: the clear command, n: page n
        QTest::addColumn<QString>("failure");
        for (const char* list : {"map", "names"}) {
            QTest::addRow("%s/clear/refused", list) << list << 0 << "refused";
            QTest::addRow("%s/clear/timeout", list) << list << 0 << "timeout";
            QTest::addRow("%s/page2/refused", list) << list << 2 << "refused";
            QTest::addRow("%s/page2/noReply", list) << list << 2 << "noReply";
        }
    }
    void downloadStopsAtTheFirstFailure() {
        QFETCH(QString, list);
        QFETCH(int, failingCmd);
        QFETCH(QString, failure);
        const TList l = ListOf(list);
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        // Success replies for every command before the failing one: the clear first, then write
        // codes for the earlier pages.
        for (int i = 0; i < failingCmd; ++i)
            bus.QueueReply(i == 0 ? l.ClearCode() : l.WriteCode(), "01");
        const uint8_t code = failingCmd == 0 ? l.ClearCode() : l.WriteCode();
        if (failure == "refused")
            bus.QueueReply(code, "00");
        else if (failure == "noReply")
            bus.QueueSuccess();
        else
            bus.QueueTimeOut();
        TDevice_Garv device;
        // Three full pages, so page 2 failing still leaves a page that was never sent.
        Fill(device, l, 3 * l.PageEntries());

        QVERIFY(!RunAction([&] { Download(l, device, bus, NullProgress()); }));

        // One frame per command up to and including the failing one; nothing goes out after a
        // failure.
        QCOMPARE(bus.SentFrames().size(), failingCmd + 1);
        // After the clear, what the device's list now holds: the pages acknowledged, and the page
        // whose reply never came may be there too.
        const int answered = (failingCmd - 1) * l.PageEntries();
        const QString count = failure == "noReply"
                                  ? QStringLiteral("%1 or %2").arg(answered).arg(answered + l.PageEntries())
                                  : QString::number(answered);
        const QString held =
            failingCmd == 0
                ? QString()
                : QLatin1Char('\n') + GetMsg(Msg::DeviceHoldsListEntries).arg(count).arg(3 * l.PageEntries());
        QCOMPARE(ui.Texts(), QStringList{kDownloadFail + held});
        QCOMPARE(ui.LastKind(), std::optional(TBoxKind::Error));
    }

    // The size command, then the pages at positions 1, 1 + page, ...; the entries replace the
    // model's list in order and the bar's maximum grows by the pages.
    void uploadReadsThePagesTheSizeCounts_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("positions");
        QTest::newRow("map/none") << "map" << 0 << QList<int>{};
        QTest::newRow("map/fifteen") << "map" << 15 << QList<int>{1, 8, 15};
        QTest::newRow("names/none") << "names" << 0 << QList<int>{};
        QTest::newRow("names/four") << "names" << 4 << QList<int>{1, 4};
    }
    void uploadReadsThePagesTheSizeCounts() {
        QFETCH(QString, list);
        QFETCH(int, count);
        QFETCH(QList<int>, positions);
        const TList l = ListOf(list);
        TScriptedExecutor bus;
        TCmdRecorder sent(bus);
        TRecordingMessageUI ui;
        bus.QueueReply(l.SizeCode(), SizeReply(count));
        for (int position : positions) {
            // Entries on the page at this position: qMin(PageEntries, count - position + 1). Map
            // position 15 of 15 gives 1, names position 4 of 4 gives 1.
            const int n = qMin(l.PageEntries(), count - position + 1);
            // Reply entries are numbered from 100 + position - 1, which matches expected, filled
            // from 100 in list order.
            QByteArray reply = Page(l, position, 100 + position - 1, n);
            bus.QueueReply(l.ReadCode(), reply);
        }
        TDevice_Garv device;
        // Two old entries from 900 must be gone after the upload, showing that the read entries
        // replace the list instead of being appended to it.
        Fill(device, l, 2, 900);
        TDevice_Garv expected;
        Fill(expected, l, count, 100);
        TRecordingProgress progress;
        // The upload adds one per page read, so map/fifteen ends at kGarvUploadProgressMax + 3 and
        // the position at 3.
        int progressMax = kGarvUploadProgressMax;

        QVERIFY(RunAction([&] { Upload(l, device, bus, progress, progressMax); }));

        if (l.Names)
            QCOMPARE(device.NameList(), expected.NameList());
        else
            QCOMPARE(device.MapList(), expected.MapList());
        QCOMPARE(sent.Sent.size(), 1 + positions.size());
        QCOMPARE(sent.Sent.at(0).Code, l.SizeCode());
        for (int p = 0; p < positions.size(); ++p) {
            QCOMPARE(sent.Sent.at(1 + p).Code, l.ReadCode());
            QCOMPARE(sent.Sent.at(1 + p).Payload, QByteArray("0") + IntToBcd(positions.at(p), 2));
        }
        QCOMPARE(progressMax, kGarvUploadProgressMax + positions.size());
        QCOMPARE(progress.Position, positions.size());
        QCOMPARE(ui.Count(), 0);
    }

    // An IP index read back as "?0" is empty: 240 does not survive the trip, which is why the
    // rules refuse it.
    void uploadReadsTheEmptyMarkAsNoIpIndex() {
        // 240 / 16 = 15 and 0x30 + 15 is '?', and 240 % 16 = 0 gives '0', so an index of 240 lays
        // out as the same "?0" that marks no index. This test reads "?0" back as empty.
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        bus.QueueReply(0x84, SizeReply(1));
        // Page at position 1 with one map entry: label Gate, the empty mark, room bytes for
        // "0101".
        bus.QueueReply(0x83, QByteArray("0\x30\x31") + "1" + "    Gate?0\x31\x60");
        TDevice_Garv device;
        int progressMax = kGarvUploadProgressMax;
        QVERIFY(RunAction([&] { UploadInputTable(device, bus, NullProgress(), progressMax); }));
        QCOMPARE(device.MapList(), std::vector<TGarvMapItem>{TGarvMapItem("Gate", "0101", "")});
    }

    // A failed exchange ends the reading; what was read before stays, the rest of the old list
    // is gone.
    void uploadFailureKeepsTheEntriesReadSoFar_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("failure");
        for (const char* list : {"map", "names"})
            for (const char* failure : {"timeout", "otherClass"})
                QTest::addRow("%s/%s", list, failure) << list << failure;
    }
    void uploadFailureKeepsTheEntriesReadSoFar() {
        QFETCH(QString, list);
        QFETCH(QString, failure);
        const TList l = ListOf(list);
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        // Two pages are announced; the first arrives and the second fails.
        const int count = 2 * l.PageEntries();
        bus.QueueReply(l.SizeCode(), SizeReply(count));
        bus.QueueReply(l.ReadCode(), Page(l, 1, 0, l.PageEntries()));
        if (failure == "timeout")
            bus.QueueTimeOut();
        else
            bus.QueueReply(l.SizeCode(), SizeReply(count));
        TDevice_Garv device;
        // One old entry; after the failure only the first page's entries remain, so the old entry
        // is gone as well.
        Fill(device, l, 1, 900);
        int progressMax = kGarvUploadProgressMax;

        QVERIFY(!RunAction([&] { Upload(l, device, bus, NullProgress(), progressMax); }));

        QCOMPARE(ui.Texts(), QStringList{kUploadFail});
        QCOMPARE(l.Names ? device.NameListCount() : device.MapCount(), l.PageEntries());
    }

    // The rules of the grids' fields and rows, as the editor and the download checks use them.
    void gridRules_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        const QString badAddr = "Invalid Input Address";
        const QString badRoom = "Invalid Room No.";
        // An empty value gets an empty message in every rule; the checks for missing fields sit in
        // the area checks further down.
        QTest::newRow("inputAddr/empty") << "inputAddr"
                                         << ""
                                         << "";
        // Lower-case letters and a hyphen pass as an input address; an underscore or a blank is
        // refused.
        QTest::newRow("inputAddr/lowerWithHyphen") << "inputAddr"
                                                   << "ab-1"
                                                   << "";
        QTest::newRow("inputAddr/underscore") << "inputAddr"
                                              << "A_1" << badAddr;
        QTest::newRow("inputAddr/blank") << "inputAddr"
                                         << "A 1" << badAddr;
        QTest::newRow("ipIndex/empty") << "ipIndex"
                                       << ""
                                       << "";
        QTest::newRow("ipIndex/1") << "ipIndex"
                                   << "1"
                                   << "Invalid IP Index:1 - valid are 2 to 254 except 240";
        QTest::newRow("ipIndex/2") << "ipIndex"
                                   << "2"
                                   << "";
        QTest::newRow("ipIndex/254") << "ipIndex"
                                     << "254"
                                     << "";
        QTest::newRow("ipIndex/255") << "ipIndex"
                                     << "255"
                                     << "Invalid IP Index:255 - valid are 2 to 254 except 240";
        // Four characters are refused even though they spell 12, which would pass as "12".
        QTest::newRow("ipIndex/fourChars") << "ipIndex"
                                           << "0012"
                                           << "Invalid IP Index:0012 - valid are 2 to 254 except 240";
        QTest::newRow("ipIndex/letter") << "ipIndex"
                                        << "1a"
                                        << "Invalid IP Index:1a - valid are 2 to 254 except 240";
        // 240 has its own message because it is written out as the empty mark, as the arithmetic
        // above uploadReadsTheEmptyMarkAsNoIpIndex shows.
        QTest::newRow("ipIndex/240") << "ipIndex"
                                     << "240"
                                     << "Invalid IP Index:240 - the device takes it for an empty IP "
                                        "index; valid are 2 to 254 except 240";
        QTest::newRow("roomNo/empty") << "roomNo"
                                      << ""
                                      << "";
        QTest::newRow("roomNo/fourDigits") << "roomNo"
                                           << "0101"
                                           << "";
        QTest::newRow("roomNo/threeDigits") << "roomNo"
                                            << "101" << badRoom;
        QTest::newRow("roomNo/letter") << "roomNo"
                                       << "01a1" << badRoom;
    }
    void gridRules() {
        QFETCH(QString, rule);
        QFETCH(QString, value);
        QFETCH(QString, message);
        // Any rule other than inputAddr and ipIndex goes to the room-number check.
        const QString problem = rule == "inputAddr" ? GarvInputAddrProblem(value)
                                : rule == "ipIndex" ? GarvIpIndexProblem(value)
                                                    : GarvRoomNoProblem(value);
        QCOMPARE(problem, message);
    }

    // The download areas judge the whole list, as a file may hold it, and name the entry; nothing
    // is sent when a rule is broken.
    void areasCheckTheWholeListFirst_data() {
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QString>("message");
        // Entries are counted from 1 in messages, so the broken item at index 1 is reported as
        // entry 2.
        QTest::newRow("map/ipIndex240") << "map"
                                        << "ip240"
                                        << "Maps entry 2: Invalid IP Index:240";
        QTest::newRow("map/noLabel") << "map"
                                     << "noLabel"
                                     << "Maps entry 2: Please Input Address";
        QTest::newRow("map/noRoom") << "map"
                                    << "noRoom"
                                    << "Maps entry 2: Please Input Room No.";
        QTest::newRow("map/badLabel") << "map"
                                      << "badLabel"
                                      << "Maps entry 2: Invalid Input Address";
        QTest::newRow("names/noName") << "names"
                                      << "noName"
                                      << "NameList entry 2: Please Input Name";
        QTest::newRow("names/badRoom") << "names"
                                       << "badRoom"
                                       << "NameList entry 2: Invalid Room No.";
        QTest::newRow("map/labelTooLong") << "map"
                                          << "longLabel"
                                          << "Maps entry 2: \"A-123456B\" is longer than 8 characters";
        QTest::newRow("names/nameTooLong")
            << "names"
            << "longName"
            << "NameList entry 2: \"Flat 1 Smith-Jones-Mo\" is longer than 20 characters";
        // One entry over the capacity this text names; the test adds kGarvNameListCapacity + 1
        // entries to reach it.
        QTest::newRow("names/tooMany") << "names"
                                       << "tooMany"
                                       << "A Garv keeps at most 252 name-list entries; this project has 253.";
    }
    void areasCheckTheWholeListFirst() {
        QFETCH(QString, area);
        QFETCH(QString, broken);
        QFETCH(QString, message);
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TDevice_Garv device;
        // Three entries with index 1 broken, or capacity + 1 for the tooMany row. The list is
        // checked as a whole, with no bus involved.
        Fill(device, ListOf(area), broken == "tooMany" ? kGarvNameListCapacity + 1 : 3);
        if (broken == "ip240")
            device.MapItem(1)->SetDorAddr("240");
        else if (broken == "noLabel")
            device.MapItem(1)->SetCusLabel("");
        else if (broken == "noRoom")
            device.MapItem(1)->SetFDAddr("");
        else if (broken == "badLabel")
            device.MapItem(1)->SetCusLabel("A_B");
        else if (broken == "longLabel")
            device.MapItem(1)->SetCusLabel("A-123456B");
        else if (broken == "longName")
            device.NameListItem(1)->SetName("Flat 1 Smith-Jones-Mo");
        else if (broken == "noName")
            device.NameListItem(1)->SetName("");
        else if (broken == "badRoom")
            device.NameListItem(1)->SetFDAddr("12");
        // The area found by the same name, "map" or "names", that ListOf takes; it must have a
        // whole-list check.
        const TDownloadArea* a = DeviceSequence("Garv")->Area(*AreaFromName(area));
        QVERIFY(a && a->Check);

        QVERIFY(!RunAction([&] { a->Check(device); }));

        QVERIFY2(ui.LastText().startsWith(message), qPrintable(ui.LastText()));
        QCOMPARE(bus.SentFrames().size(), 0);
        // A list that keeps every rule passes.
        ui.Clear();
        TDevice_Garv good;
        // A full name list at exactly the capacity must pass, the edge just below tooMany.
        Fill(good, ListOf(area), area == "names" ? kGarvNameListCapacity : 20);
        QVERIFY(RunAction([&] { a->Check(good); }));
    }

    // "Upload": 0x81 (identity), the map, the name list; never the tags. The bar starts at 4
    // and grows by each list's pages.
    void uploadSequenceReadsIdentityAndBothLists() {
        const TDeviceSequence* s = DeviceSequence("Garv");
        QVERIFY(s);
        QCOMPARE(s->AreaNames(), QStringList({"tags", "map", "names"}));
        TScriptedExecutor bus;
        TCmdRecorder sent(bus);
        TRecordingMessageUI ui;
        // Identity reply: "0", eight '0' bytes, hardware, software and model padded to 15, 8 and
        // 10 bytes, two BCD bytes, then "15004X". The serial is made from the BCD bytes and that
        // tail.
        QByteArray identity =
            QByteArray("0") + QByteArray(8, '0') + QByteArray("HW-1").leftJustified(15, ' ') +
            QByteArray("SW-2").leftJustified(8, ' ') + QByteArray("Garv").leftJustified(10, ' ') +
            IntToBcd(23, 1) + IntToBcd(1, 1) + "15004X";
        // Replies for two runs: identity, map size 8 read in pages at 1 and 8 (7 + 1), then one
        // name.
        for (int run = 0; run < 2; ++run) {
            bus.QueueReply(0x81, identity);
            bus.QueueReply(0x84, SizeReply(8));
            bus.QueueReply(0x83, Page(ListOf("map"), 1, 0, 7));
            bus.QueueReply(0x83, Page(ListOf("map"), 8, 7, 1));
            bus.QueueReply(0x87, SizeReply(1));
            bus.QueueReply(0x89, Page(ListOf("names"), 1, 0, 1));
        }
        TDevice_Garv device;
        TRecordingProgress progress;
        QList<TModelPart> parts;

        // Twice: the second run starts its maximum afresh.
        for (int run = 0; run < 2; ++run) {
            // Cleared so that each run records only its own maximums.
            progress.Maxes.clear();
            QVERIFY(RunAction([&] {
                RunUploadSequence(*s, device, bus, progress, [&](TModelPart part) { parts << part; });
            }));
            // Starts at 4, rises by 2 for the map pages, then by 1 for the name page: 4, 6, 7, the
            // same in both runs.
            QCOMPARE(progress.Maxes, QList<int>({4, 6, 7}));
        }

        // First run's commands in order; no tag command appears between them.
        QCOMPARE(sent.Codes().mid(0, 6), QList<uint8_t>({0x81, 0x84, 0x83, 0x83, 0x87, 0x89}));
        // The parts are reported in reading order, the identity as the device parameters.
        QCOMPARE(parts.mid(0, 3),
                 QList<TModelPart>({TModelPart::DeviceParams, TModelPart::Mapping, TModelPart::Lists}));
        QCOMPARE(device.Model().trimmed(), QStringLiteral("Garv"));
        QCOMPARE(device.HDVersion().trimmed(), QStringLiteral("HW-1"));
        QCOMPARE(device.SoftVersion().trimmed(), QStringLiteral("SW-2"));
        QCOMPARE(device.Serial(), QStringLiteral("230115004X")); // kept although not all digits
        QCOMPARE(device.MapCount(), 8);
        QCOMPARE(device.NameListCount(), 1);
        QCOMPARE(progress.Tips.first(), QStringLiteral("Uploading device property...."));
    }

    // What the Upload never reads is left out of a comparison, whatever the project holds: the
    // Garv's tags are "not compared" with or without a value, while its lists still are.
    void compareLeavesOutTheTagsTheUploadNeverReads_data() {
        QTest::addColumn<QString>("projectName");
        QTest::addColumn<QString>("deviceName");
        QTest::addColumn<bool>("mapDiffers");
        QTest::newRow("tags empty") << QString() << QString() << false;
        QTest::newRow("tags set") << "Site X"
                                  << "Gate 2" << false;
        QTest::newRow("tags set, map differs") << "Site X"
                                               << "Gate 2" << true;
    }
    void compareLeavesOutTheTagsTheUploadNeverReads() {
        QFETCH(QString, projectName);
        QFETCH(QString, deviceName);
        QFETCH(bool, mapDiffers);
        TDevice_Garv project;
        TDevice_Garv read; // as the Upload leaves it: no tags
        Fill(project, ListOf("map"), 3);
        Fill(read, ListOf("map"), mapDiffers ? 2 : 3);
        project.SetProjectName(projectName);
        project.SetDeviceName(deviceName);

        const TComparison result = CompareModels(project, read);

        // Both tag names are listed as not read back whatever their values, empty or set.
        QCOMPARE(result.NotReadBack, QStringList({"DevProjectName", "DeviceName"}));
        // Only a real difference in the map is reported: 2 entries read against 3 in the project.
        QCOMPARE(result.AreaNames(), mapDiffers ? QStringList{"map"} : QStringList());
        // Tag values must not appear in any report line.
        for (const QString& line : result.ReportLines())
            QVERIFY2(!line.contains(QLatin1String("Name:")), qPrintable(line));
    }

    // The type table's list of what a comparison cannot read back names each tag that a type's
    // Upload has no step for, and no tag that it reads.
    void typeTableNamesTheTagsEachUploadSkips() {
        for (const TDeviceTypeInfo& type : DeviceTypes()) {
            const TDeviceSequence* s = DeviceSequence(type);
            QVERIFY(s);
            // True when any upload step of the type fills the given part.
            const auto reads = [s](TModelPart part) {
                return std::any_of(s->Upload.begin(), s->Upload.end(),
                                   [part](const TUploadStep& step) { return step.Part == part; });
            };
            // Each tag is listed as not read back exactly when no upload step reads it, for every
            // type in the table.
            QCOMPARE(type.NotReadBack.contains(QStringLiteral("DevProjectName")),
                     !reads(TModelPart::ProjectName));
            QCOMPARE(type.NotReadBack.contains(QStringLiteral("DeviceName")), !reads(TModelPart::DeviceName));
        }
    }
};

// Runs the tests without a GUI application object; the moc include that follows is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstGarvOperations)
#include "tst_garv_operations.moc"
