/*
 * Tests the payloads of the Garv commands: map pages written with 0x82 and read back through 0x83,
 * name pages written with 0x86 and read back through 0x89, the page-size replies 0x84 and 0x87,
 * the 0x85 and 0x88 requests, and the 0x81 identity reply. Requests are built with setters and
 * AddMapItem or AddItem, then packed through Packed and compared byte by byte. Replies go through
 * ParseReply, and malformed ones through ParseReturnCmd on a built frame, which must give no
 * command. A page head is the version '0', a two-byte BCD-plus-0x30 position and a one-byte count.
 * GarvPageCount and GarvPagePosition decide how many pages a list needs and where each page
 * starts.
 */
#include "cmd_test_util.h"
#include "protocol/garv_commands.h"
#include "util/errors.h"

#include <QtTest>

class TstGarvCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterAllCommands(); }

    void mapEntryOnTheBus_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("dorAddr");
        QTest::addColumn<QByteArray>("entry");
        // Each entry is twelve bytes: the label right-aligned in eight space-padded bytes, the
        // door-station address in two bytes, and then floor 0101 as 0x31 0x60. Address 12 is 0x0C,
        // written as one hex half per byte plus 0x30, which gives 0x30 0x3C.
        QTest::newRow("Gate") << "Gate"
                              << "12" << (QByteArray("    Gate") + Hex("30 3C 31 60"));
        // An empty door-station address is written as '?' followed by '0'.
        QTest::newRow("no door-station address") << "B-1"
                                                 << "" << (QByteArray("     B-1") + "?0" + Hex("31 60"));
        // A label longer than eight characters loses its start. 254 = 0xFE becomes 0x3F 0x3E.
        QTest::newRow("long label keeps its end") << "ENTRANCE-A1"
                                                  << "254" << (QByteArray("RANCE-A1") + Hex("3F 3E 31 60"));
        QTest::newRow("address 0") << "X"
                                   << "0" << (QByteArray("       X") + Hex("30 30 31 60"));
    }
    void mapEntryOnTheBus() {
        QFETCH(QString, label);
        QFETCH(QString, dorAddr);
        QFETCH(QByteArray, entry);
        TDeviceCmd_82_S page;
        page.SetFrameNum(1);
        page.AddMapItem(TGarvMapEntry(label, QStringLiteral("0101"), dorAddr));
        QCOMPARE(page.GetMapCount(), 1);
        const QByteArray d = Packed(page);
        // The head for one entry at position 1: version 0x30, position 0x30 0x31, count 0x31.
        QCOMPARE(d.left(4), Hex("30 30 31 31"));
        QCOMPARE(d.mid(4), entry);
    }

    void mapPageRoundTrip() {
        TDeviceCmd_82_S page;
        page.SetFrameNum(8);
        const QList<TGarvMapEntry> entries = {
            TGarvMapEntry(QStringLiteral("Gate"), QStringLiteral("0101"), QStringLiteral("12")),
            TGarvMapEntry(QStringLiteral("B-1"), QStringLiteral("1230"), QString()),
            TGarvMapEntry(QStringLiteral("12345678"), QStringLiteral("0000"), QStringLiteral("255")),
        };
        for (const TGarvMapEntry& e : entries)
            page.AddMapItem(e);
        const QByteArray d = Packed(page);
        // Three twelve-byte entries follow the four-byte head.
        QCOMPARE(d.size(), 4 + 3 * kGarvMapEntryLen);
        // Position 8 becomes 0x30 0x38, and count 3 becomes 0x33.
        QCOMPARE(d.mid(1, 3), Hex("30 38 33"));
        // The read reply has the same layout: three bytes the host does not read, then the entries.
        auto r = ParseReply<TDeviceCmd_83_R>(0x83, d + "trailing");
        QVERIFY(r);
        QCOMPARE(r->MapList(), entries);
        // The '?0' written for an empty address reads back empty, so the entries compare equal.
        QCOMPARE(r->MapItem(1).DorAddr(), QString());
    }

    void mapPageRefusesUnencodable_data() {
        QTest::addColumn<QString>("dorAddr");
        QTest::addColumn<QString>("fdAddr");
        // Door addresses must be decimal 0 to 255 and floor addresses four digits. Adding a bad
        // entry succeeds; only packing throws.
        QTest::newRow("address with a letter") << "1A"
                                               << "0101";
        QTest::newRow("negative address") << "-1"
                                          << "0101";
        QTest::newRow("address above 255") << "256"
                                           << "0101";
        QTest::newRow("floor address of three digits") << "12"
                                                       << "101";
        QTest::newRow("empty floor address") << "12"
                                             << "";
    }
    void mapPageRefusesUnencodable() {
        QFETCH(QString, dorAddr);
        QFETCH(QString, fdAddr);
        TDeviceCmd_82_S page;
        page.SetFrameNum(1);
        page.AddMapItem(TGarvMapEntry(QStringLiteral("Gate"), fdAddr, dorAddr));
        QVERIFY_THROWS_EXCEPTION(EConvertError, page.DoPacking());
    }

    // 15 map entries are written in pages at positions 1, 8 and 15.
    void fifteenEntriesInThreePages() {
        const int count = 15;
        // At seven entries per page, fifteen entries need three pages.
        QCOMPARE(GarvPageCount(count, kGarvMapPageEntries), 3);
        QList<QByteArray> heads;
        for (int p = 1; p <= GarvPageCount(count, kGarvMapPageEntries); ++p) {
            TDeviceCmd_82_S page;
            page.SetFrameNum(GarvPagePosition(p, kGarvMapPageEntries));
            // Each page takes entries from its one-based position onward until it is full or the
            // list ends, so page three gets only entry 15.
            for (int i = page.FrameNum() - 1; i < count && page.GetMapCount() < kGarvMapPageEntries; ++i)
                page.AddMapItem(
                    TGarvMapEntry(QStringLiteral("L%1").arg(i), QStringLiteral("0101"), QString()));
            heads << Packed(page).left(4);
            QCOMPARE(page.CmdData().size(), 4 + page.GetMapCount() * kGarvMapEntryLen);
        }
        // The counts are 7, 7 and 1. Position 15 is the BCD pair 0x30 0x45.
        QCOMPARE(heads, QList<QByteArray>({Hex("30 30 31 37"), Hex("30 30 38 37"), Hex("30 30 45 31")}));
        // Zero entries need no page.
        QCOMPARE(GarvPageCount(0, kGarvNamePageEntries), 0);
        QCOMPARE(GarvPageCount(3, kGarvNamePageEntries), 1);
        // Positions are one-based entry numbers, and page 3 of a name list starts at entry 7.
        QCOMPARE(GarvPagePosition(3, kGarvNamePageEntries), 7);
    }

    // Name entries are 24 bytes: the floor address as four text characters, then the name padded
    // with spaces on the right or cut to 20 characters.
    void nameEntryOnTheBus() {
        TDeviceCmd_86_S page;
        page.SetFrameNum(4);
        page.AddItem(TGarvNameEntry(QStringLiteral("0101"), QStringLiteral("A")));
        page.AddItem(TGarvNameEntry(QStringLiteral("0102"), QStringLiteral("A name longer than twenty")));
        const QByteArray d = Packed(page);
        QCOMPARE(d.size(), 4 + 2 * kGarvNameEntryLen);
        // Position 4 and count 2 give 0x30 0x34 and 0x32.
        QCOMPARE(d.left(4), Hex("30 30 34 32"));
        QCOMPARE(d.mid(4, 24), QByteArray("0101A") + QByteArray(19, ' '));
        QCOMPARE(d.mid(28, 24), QByteArray("0102A name longer than t"));

        // The 0x89 reply has the same layout, so the packed request parses as one, and the cut
        // name stays cut.
        auto r = ParseReply<TDeviceCmd_89_R>(0x89, d);
        QVERIFY(r);
        QCOMPARE(r->FrameNum(), 4);
        QCOMPARE(r->GetCount(), 2);
        QCOMPARE(r->Item(0), TGarvNameEntry(QStringLiteral("0101"), QStringLiteral("A")));
        QCOMPARE(r->Item(1).Name(), QStringLiteral("A name longer than t"));
    }

    void nameEntryRefusesFloorAddressNotFourCharacters() {
        TDeviceCmd_86_S page;
        page.SetFrameNum(1);
        page.AddItem(TGarvNameEntry(QStringLiteral("101"), QStringLiteral("A")));
        // Here the floor address is plain text, yet three characters still throw at packing.
        QVERIFY_THROWS_EXCEPTION(EConvertError, page.DoPacking());
    }

    void namePageReply_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("count");
        QTest::newRow("count 0") << Hex("30 30 31 30") << 0;
        // A count byte below 0x30 reads as zero entries rather than failing, unlike the 0x3A count
        // refused for 0x87.
        QTest::newRow("count below 0") << Hex("30 30 31 2F") << 0;
        // Names are trimmed on both sides when read.
        QTest::newRow("one entry, name padded both sides")
            << (Hex("30 30 31 31") + "1203" + "  Smith             ") << 1;
    }
    void namePageReply() {
        QFETCH(QByteArray, payload);
        auto r = ParseReply<TDeviceCmd_89_R>(0x89, payload);
        QVERIFY(r);
        QCOMPARE(r->FrameNum(), 1);
        QTEST(r->GetCount(), "count");
        if (r->GetCount() == 1)
            QCOMPARE(r->Item(0), TGarvNameEntry(QStringLiteral("1203"), QStringLiteral("Smith")));
    }

    void sizeReplies() {
        // Size replies carry the version and a two-byte number, and 0x30 0x45 reads as 15.
        auto map = ParseReply<TDeviceCmd_84_R>(0x84, Hex("30 30 45"));
        QVERIFY(map);
        QCOMPARE(map->FrameNum(), 15);
        auto names = ParseReply<TDeviceCmd_87_R>(0x87, Hex("30 30 30"));
        QVERIFY(names);
        QCOMPARE(names->FrameNum(), 0);
        // A size of 0 means there are no pages to read.
        QCOMPARE(GarvPageCount(names->FrameNum(), kGarvNamePageEntries), 0);
    }

    void readRequests() {
        TDeviceCmd_83_S map;
        map.SetFrameNum(15);
        // Read requests carry the version and a two-byte position.
        QCOMPARE(Packed(map), Hex("30 30 45"));
        TDeviceCmd_89_S names;
        names.SetFrameNum(4);
        QCOMPARE(Packed(names), Hex("30 30 34"));
        TDeviceCmd_85_S clearMap;
        // These two requests carry only the version byte.
        QCOMPARE(Packed(clearMap), QByteArray("0"));
        TDeviceCmd_88_S clearNames;
        QCOMPARE(Packed(clearNames), QByteArray("0"));
    }

    void identityKeepsSerialWithLetters() {
        // The 0x81 reply needs 50 bytes. The eight bytes at offset 1 are not checked here.
        QByteArray d = Layout(50);
        Put(d, 1, "ABCDEFGH");
        Put(d, 9, "GARV-HW-1      ");
        Put(d, 24, "GARV-1.0");
        Put(d, 32, "Garv      ");
        // 0x31 and 0x32 become 01 and 02, one BCD pair per byte, and the six characters after them
        // are kept as they are, letters included.
        Put(d, 42, Hex("31 32"));
        Put(d, 44, "GV0001");
        auto r = ParseReply<TDeviceCmd_81_R>(0x81, d);
        QVERIFY(r);
        QCOMPARE(r->HDVersion(), QStringLiteral("GARV-HW-1      "));
        QCOMPARE(r->SoftVersion(), QStringLiteral("GARV-1.0"));
        QCOMPARE(r->Modal(), QStringLiteral("Garv      "));
        QCOMPARE(r->Serial(), QStringLiteral("0102GV0001"));
    }

    void shortRepliesAreRejected_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("payload");
        // One byte short of the 50 the identity reply needs.
        QTest::newRow("0x81 of 49 bytes") << 0x81 << Layout(49);
        // Three bytes are fewer than the four-byte head the map reply skips before its entries.
        QTest::newRow("0x83 of 3 bytes") << 0x83 << QByteArray("0xx");
        QTest::newRow("0x84 of 2 bytes") << 0x84 << Hex("30 30");
        QTest::newRow("0x87 count not BCD") << 0x87 << Hex("30 30 3A");
        // A count promising more entries than the payload holds is rejected, although extra bytes
        // after the last entry are allowed.
        QTest::newRow("0x89 count 2, one entry") << 0x89 << (Hex("30 30 31 32") + QByteArray(24, ' '));
        QTest::newRow("0x89 position not BCD") << 0x89 << Hex("30 3A 31 30");
        QTest::newRow("0x85 success code missing") << 0x85 << QByteArray("0");
    }
    void shortRepliesAreRejected() {
        QFETCH(int, code);
        QFETCH(QByteArray, payload);
        // A rejected payload gives no command at all, never a partly filled one.
        QVERIFY(!ParseReturnCmd(BuildFrame(static_cast<uint8_t>(code), payload)));
    }

    void mapPageReplyIgnoresTrailingPartEntry() {
        // The three bytes after the version are not read, so xyz does no harm, and the four
        // trailing bytes make no entry.
        auto r = ParseReply<TDeviceCmd_83_R>(0x83, QByteArray("0xyz") + "    Gate?0" + Hex("31 60") + "part");
        QVERIFY(r);
        QCOMPARE(r->GetMapCount(), 1);
        QCOMPARE(r->MapItem(0), TGarvMapEntry(QStringLiteral("Gate"), QStringLiteral("0101"), QString()));
    }
};

QTEST_GUILESS_MAIN(TstGarvCommands)
#include "tst_garv_commands.moc"
