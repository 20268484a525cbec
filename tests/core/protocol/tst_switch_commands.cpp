/*
 * Checks the switch (TDevice_KLA) commands in the same way: requests are packed from a model block
 * or set directly, and replies are parsed by command code and read back with TakenFrom. Besides
 * timing and identity, it covers the routing block with its raw IP bytes, the paged IP-table
 * requests 0x74 and 0x75 with their slot and index rules, and the 0x76/0x77 floor map. That floor
 * map shares the 92-byte frame of the door station's 0x3E but encodes its floors differently.
 * SetDefaultRouting gives the routing tests one base model, which single rows then change.
 */
#include "cmd_test_util.h"
#include "devices/switch_device.h"
#include "protocol/switch_commands.h"
#include "util/errors.h"

#include <QtTest>

namespace {

// A 0x71 reply of 50 bytes: MonTime 30, WaitTime 30, TalkTime 90, MonNum 2, RingNum 4.
QByteArray Reply71(const QByteArray& serialText = "KLA001") {
    // Fifty bytes is the full 0x71 layout; 49 bytes is rejected below.
    QByteArray d = Layout(50);
    // Bytes 1 to 8 repeat the body of the 0x70 request in basicParameters after its leading '0'.
    Put(d, 1, Hex("30 60 30 60 30 C0"));
    Put(d, 7, "24");
    Put(d, 9, "KLA-HW-1       ");
    Put(d, 24, "KLA-2.10");
    Put(d, 32, "QV-KLA    ");
    // The pair at 42 and the text at 44 together form the serial; serialText replaces only the
    // text part.
    Put(d, 42, Hex("31 32"));
    Put(d, 44, serialText);
    return d;
}

// The routing parameters of a new switch project.
void SetDefaultRouting(TDevice_KLA& cmd) {
    cmd.SetAddrExtend(0);
    cmd.SetStartRoom(QStringLiteral("0101"));
    cmd.SetEndRoom(QStringLiteral("0801"));
    cmd.SetUseIPList(false);
    cmd.SetIP_PW_TIMER(5);
    cmd.SetGL_QV(4);
    cmd.SetGL_Dor(2);
    cmd.SetDM_QV(3);
    cmd.SetDor_QV(3);
    cmd.SetDor_GL(2);
    cmd.SetQV_GL(1);
    cmd.SetIN_IP(1);
    cmd.SetOU_IP(1);
    cmd.SetGL_MN(1);
    // GLIP0 254 and 255 in each later slot pack as FE followed by FF bytes.
    cmd.SetGLIP0(254);
    for (int k = 1; k < TDevice_KLA::kGLIPCount; ++k)
        cmd.SetGLIP(k, 255);
}

} // namespace

// Qt test slots for the switch commands; each *_data slot feeds rows to the slot of the same name.
class TstSwitchCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterAllCommands(); }

    void basicParameters() {
        TDevice_KLA kla;
        kla.SetMonTime(30);
        kla.SetWaitTime(30);
        kla.SetTalkTime(90);
        kla.SetMonNum(2);
        kla.SetRingNum(4);
        QCOMPARE(PackedFrom<TDeviceCmd_70_S>(kla, ParamBlock::SwitchTiming),
                 Hex("30 30 60 30 60 30 C0 32 34"));
    }

    // Unlike the door stations and lifts, the switch keeps a serial with letters.
    void identityReply_data() {
        // Each row changes part of Reply71; MonTime and the text fields must decode in every row.
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("talkTime");
        QTest::addColumn<int>("ringNum");
        QTest::addColumn<QString>("serial");
        // The pair at 42 contributes "0102" ahead of the text, which keeps its letters.
        QTest::newRow("letters kept") << Reply71() << 90 << 4 << "0102KLA001";
        QByteArray badTalk = Reply71();
        Put(badTalk, 5, Hex("3A 30"));
        // A bad talk time at 5 zeroes TalkTime and RingNum, the rest of its step, while MonTime
        // before it stays 30.
        QTest::newRow("bad talk time, rest of step 0") << badTalk << 0 << 0 << "0102KLA001";
        QByteArray badSerial = Reply71();
        Put(badSerial, 42, Hex("31 FF"));
        // Only the second byte of the pair is bad, so the serial stops at "01" and the text is
        // dropped.
        QTest::newRow("bad serial pair keeps the first") << badSerial << 90 << 4 << "01";
    }
    void identityReply() {
        QFETCH(QByteArray, payload);
        auto r = ParseReply<TDeviceCmd_71_R>(0x71, payload);
        QVERIFY(r);
        const auto kla = TakenFrom<TDevice_KLA>(*r, ParamBlock::SwitchTiming);
        QCOMPARE(kla->MonTime(), 30);
        QTEST(kla->TalkTime(), "talkTime");
        QTEST(kla->RingNum(), "ringNum");
        QTEST(r->Serial(), "serial");
        QCOMPARE(r->HDVersion(), QStringLiteral("KLA-HW-1       "));
        QCOMPARE(r->SoftVersion(), QStringLiteral("KLA-2.10"));
        QCOMPARE(r->Modal(), QStringLiteral("QV-KLA    "));
    }

    void routingOfTheDefaultModel() {
        TDevice_KLA cmd;
        SetDefaultRouting(cmd);
        // After '0', the routing values go out as digit characters, and the eight IP bytes follow
        // as raw bytes.
        QCOMPARE(PackedFrom<TDeviceCmd_72_S>(cmd, ParamBlock::SwitchRouting),
                 QByteArray("000101080105423321111") + Hex("FE FF FF FF FF FF FF FF"));
    }

    void routingRoundTrip() {
        TDevice_KLA cmd;
        SetDefaultRouting(cmd);
        // UseIPList, AddrExtend and one IP byte are changed so the round trip carries values other
        // than the defaults.
        cmd.SetUseIPList(true);
        cmd.SetAddrExtend(1);
        cmd.SetGLIP(3, 250);
        auto reply =
            ParseReply<TDeviceCmd_73_R>(0x73, PackedFrom<TDeviceCmd_72_S>(cmd, ParamBlock::SwitchRouting));
        QVERIFY(reply);
        const auto r = TakenFrom<TDevice_KLA>(*reply, ParamBlock::SwitchRouting);
        QCOMPARE(r->AddrExtend(), 1);
        QCOMPARE(r->StartRoom(), QStringLiteral("0101"));
        QCOMPARE(r->EndRoom(), QStringLiteral("0801"));
        QVERIFY(r->UseIPList());
        QCOMPARE(r->IP_PW_TIMER(), 5);
        QCOMPARE(r->GL_QV(), 4);
        QCOMPARE(r->GL_Dor(), 2);
        QCOMPARE(r->DM_QV(), 3);
        QCOMPARE(r->Dor_QV(), 3);
        QCOMPARE(r->Dor_GL(), 2);
        QCOMPARE(r->QV_GL(), 1);
        QCOMPARE(r->IN_IP(), 1);
        QCOMPARE(r->OU_IP(), 1);
        QCOMPARE(r->GL_MN(), 1);
        QCOMPARE(r->GLIP0(), 254);
        QCOMPARE(r->GLIP(3), 250);
        // An IP slot that was never changed comes back as the default 255.
        QCOMPARE(r->GLIP7(), 255);
    }

    // Rooms must be exactly four characters and IP bytes must fit in 0..255; each row breaks one
    // rule while keeping the other valid.
    void routingRefusesUnencodable_data() {
        QTest::addColumn<QString>("startRoom");
        QTest::addColumn<int>("glip");
        QTest::newRow("room of three characters") << "101" << 255;
        QTest::newRow("room of five characters") << "01011" << 255;
        QTest::newRow("IP byte above 255") << "0101" << 256;
    }
    void routingRefusesUnencodable() {
        QFETCH(QString, startRoom);
        QFETCH(int, glip);
        TDevice_KLA kla;
        SetDefaultRouting(kla);
        kla.SetStartRoom(startRoom);
        kla.SetGLIP(2, glip);
        TDeviceCmd_72_S cmd;
        cmd.SetPacker(ParamBlockPacker(kla, ParamBlock::SwitchRouting));
        // SetStartRoom and SetGLIP accept these values without throwing; only DoPacking refuses
        // them.
        QVERIFY_THROWS_EXCEPTION(EConvertError, cmd.DoPacking());
    }

    // A page packs to 34 bytes: '0', the page index, then sixteen two-byte slots.
    void ipPageSlots() {
        TDeviceCmd_74_S cmd;
        cmd.SetPageIndex(1);
        cmd.SetAddr(0, 1);
        cmd.SetAddr(1, 200);
        cmd.SetAddr(2, 255);
        const QByteArray d = Packed(cmd);
        QCOMPARE(d.size(), 34);
        // Value 255 packs as FF FF, the same bytes as an unset slot.
        QCOMPARE(d.left(8), Hex("30 31 30 31 3C 38 FF FF"));
        // Entries never set stay "no entry".
        QCOMPARE(d.mid(8), QByteArray(26, kFiller));
        // Slot indexes run 0..15, and index 16 throws at SetAddr itself rather than at packing.
        QVERIFY_THROWS_EXCEPTION(EConvertError, cmd.SetAddr(16, 1));
    }

    // Page 16 carries table indexes 241..246; its last ten slots carry nothing.
    void ipLastPage() {
        // Slots whose IPTableIndex is -1 are left unset, so only the first six slots get values.
        TDeviceCmd_74_S cmd;
        cmd.SetPageIndex(kIPPages);
        for (int k = 0; k < kIPPageSlots; ++k) {
            const int index = IPTableIndex(kIPPages, k);
            if (index >= 0)
                cmd.SetAddr(k, index);
        }
        QCOMPARE(IPTableIndex(kIPPages, 5), 246);
        QCOMPARE(IPTableIndex(kIPPages, 6), -1);
        QCOMPARE(IPTableIndex(1, 0), 1);
        const QByteArray d = Packed(cmd);
        // Page 16 packs as the index character '@'.
        QCOMPARE(d.left(2), QByteArray("0@"));
        QCOMPARE(d.mid(2, 12), Hex("3F 31 3F 32 3F 33 3F 34 3F 35 3F 36"));
        QCOMPARE(d.mid(14), QByteArray(20, kFiller));
    }

    // Each row puts one two-byte reading into slot 7 of a page whose other slots are '0' '0',
    // which read as 0.
    void ipPageReadings_data() {
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<int>("value");
        QTest::newRow("1") << Hex("30 31") << 1;
        QTest::newRow("200") << Hex("3C 38") << 200;
        QTest::newRow("device's empty slot 3F 3F") << Hex("3F 3F") << 255;
        // Filler FF FF is not treated as empty on reading and comes back as 3519.
        QTest::newRow("filler FF FF") << Hex("FF FF") << 3519;
    }
    void ipPageReadings() {
        QFETCH(QByteArray, slot);
        QByteArray d = QByteArray("03") + QByteArray(32, '0');
        Put(d, 2 + 2 * 7, slot);
        auto r = ParseReply<TDeviceCmd_75_R>(0x75, d);
        QVERIFY(r);
        QCOMPARE(r->PageIndex(), 3);
        QTEST(r->Addr(7), "value");
        QCOMPARE(r->Addr(6), 0);
    }

    void ipPageRoundTrip() {
        TDeviceCmd_74_S cmd;
        cmd.SetPageIndex(2);
        for (int k = 0; k < kIPPageSlots; ++k)
            cmd.SetAddr(k, 16 * k + 1);
        auto r = ParseReply<TDeviceCmd_75_R>(0x75, Packed(cmd));
        QVERIFY(r);
        QCOMPARE(r->Addrs(), cmd.Addrs());
        TDeviceCmd_75_S req;
        // A 0x75 request carries only '0' and the page index, with 16 giving '@' as it does for
        // 0x74.
        req.SetPageIndex(16);
        QCOMPARE(Packed(req), QByteArray("0@"));
    }

    // The 0x76 frame has the same 92-byte layout as 0x3E, but floor "0101" packs as 31 60 here
    // instead of 31 31.
    void floorMapEntryAsRoomCode() {
        TDeviceCmd_76_S frame;
        frame.SetFrameNum(1);
        frame.AddFD(QStringLiteral("0101"), QString(), QString());
        const QByteArray d = Packed(frame);
        QCOMPARE(d.size(), 92);
        QCOMPARE(d.left(4), Hex("30 31 31 60"));
        QCOMPARE(d.mid(4), QByteArray(88, kFiller));
    }

    void floorMapRoundTrip() {
        TDeviceCmd_76_S frame;
        frame.SetFrameNum(2);
        // A mix of empty and set extensions, including "0000", must come back entry for entry.
        frame.AddFD(QStringLiteral("0101"), QStringLiteral("1230"), QString());
        frame.AddFD(QStringLiteral("0830"), QString(), QStringLiteral("0000"));
        auto r = ParseReply<TDeviceCmd_77_R>(0x77, Packed(frame));
        QVERIFY(r);
        QCOMPARE(r->FrameNum(), 2);
        QCOMPARE(r->SFDList(), frame.SFDList());
        QCOMPARE(r->EFDList1(), frame.EFDList1());
        QCOMPARE(r->EFDList2(), frame.EFDList2());

        // A three-byte payload with frame number '0' is a header, and count byte '2' gives two
        // frames.
        auto header = ParseReply<TDeviceCmd_77_R>(0x77, QByteArray("002"));
        QVERIFY(header);
        QCOMPARE(header->FrameCount(), 2);
    }

    void floorMapRefusesRoomThatIsNotFourDigits() {
        TDeviceCmd_76_S frame;
        frame.SetFrameNum(1);
        // Extension "FEFE" is not four decimal digits, so packing throws.
        frame.AddFD(QStringLiteral("0101"), QStringLiteral("FEFE"), QString());
        QVERIFY_THROWS_EXCEPTION(EConvertError, frame.DoPacking());
    }

    void shortRepliesAreRejected_data() {
        // Each payload is one byte short of its full layout or lacks the success code.
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("0x71 of 49 bytes") << 0x71 << Reply71().left(49);
        QTest::newRow("0x73 of 28 bytes")
            << 0x73 << QByteArray("000101080105423321111") + QByteArray(7, kFiller);
        QTest::newRow("0x75 of 33 bytes") << 0x75 << QByteArray("01") + QByteArray(31, '0');
        QTest::newRow("0x77 data frame of 91 bytes") << 0x77 << QByteArray("01") + QByteArray(89, kFiller);
        QTest::newRow("0x72 success code missing") << 0x72 << QByteArray("0");
    }
    void shortRepliesAreRejected() {
        QFETCH(int, code);
        QFETCH(QByteArray, payload);
        QVERIFY(!ParseReturnCmd(BuildFrame(static_cast<uint8_t>(code), payload)));
    }
};

QTEST_GUILESS_MAIN(TstSwitchCommands)
#include "tst_switch_commands.moc"
