/*
 * Qt test cases for the Vexa command set. Each slot either packs a command object and compares its
 * payload bytes with a hex expectation, or parses a hand-built reply payload and checks the fields
 * read out of it. Parameter blocks move between a TDevice_Vexa and the commands through ParamBlock
 * keys, so one model type serves the 0x50 write, the 0x51 identity reply and the 0x54/0x55
 * advanced pair. Data-driven slots pair a _data slot that fills rows with a slot that fetches
 * them, and commands are registered before any slot runs.
 */
#include "cmd_test_util.h"
#include "devices/door_devices.h"
#include "protocol/vexa_commands.h"
#include "util/errors.h"

#include <QtTest>

namespace {

// A 0x51 reply of exactly 58 bytes: parameters as in the 0x30 example, serial "1234567890",
// region 0012, location 3400.
QByteArray Reply51() {
    // Layout gives the 58-byte buffer, and the Puts fill it at fixed offsets: 1–12 parameter
    // bytes, 13–27 a 15-byte hardware version, 28–35 an 8-byte software version, 36–45 a 10-byte
    // model, 46–53 the serial, and 54–57 region and location.
    QByteArray d = Layout(58);
    // Bytes 1–12 (these seven and the five at offset 8) equal bytes 1–12 of the block expected in
    // basicParametersHaveThePirnLayout, so TalkTime 90 and MonNum 2 read back.
    Put(d, 1, Hex("30 60 30 60 30 C0 31"));
    Put(d, 8, "11021");
    Put(d, 13, "VX-HW-3        ");
    Put(d, 28, "VX-SW-1 ");
    Put(d, 36, "Vexa      ");
    Put(d, 46, Hex("42 64"));
    Put(d, 48, "567890");
    Put(d, 54, Hex("30 42 64 30"));
    return d;
}

} // namespace

class TstVexaCommands : public QObject {
    Q_OBJECT
private slots:
    // Qt runs this once before the first test slot, so every command is registered before any slot
    // builds or parses one.
    void initTestCase() { RegisterAllCommands(); }

    // The nine setters fill the VexaGeneral block. The 13 expected bytes are compared whole, so a
    // change in the order or width of any field fails here.
    void basicParametersHaveThePirnLayout() {
        TDevice_Vexa cmd;
        cmd.SetMonTime(30);
        cmd.SetWaitTime(30);
        cmd.SetTalkTime(90);
        cmd.SetUnLockTime(1);
        cmd.SetMonSpeak(1);
        cmd.SetMonUnLock(1);
        cmd.SetUnLockMode(0);
        cmd.SetMonNum(2);
        cmd.SetRingNum(1);
        QCOMPARE(PackedFrom<TDeviceCmd_50_S>(cmd, ParamBlock::VexaGeneral),
                 Hex("30 30 60 30 60 30 C0 31 31 31 30 32 31"));
    }

    // Reads both parts of the reply: the parameter block, taken out into a TDevice_Vexa, and the
    // text fields, whose trailing spaces are kept as they stand in the payload.
    void identityReplyOf58Bytes() {
        auto r = ParseReply<TDeviceCmd_51_R>(0x51, Reply51());
        QVERIFY(r);
        const auto vexa = TakenFrom<TDevice_Vexa>(*r, ParamBlock::VexaGeneral);
        QCOMPARE(vexa->TalkTime(), 90);
        QCOMPARE(vexa->MonNum(), 2);
        QCOMPARE(r->HDVersion(), QStringLiteral("VX-HW-3        "));
        QCOMPARE(r->SoftVersion(), QStringLiteral("VX-SW-1 "));
        QCOMPARE(r->Modal(), QStringLiteral("Vexa      "));
        QCOMPARE(r->Serial(), QStringLiteral("1234567890"));
        QCOMPARE(r->RegionNo(), QStringLiteral("0012"));
        QCOMPARE(r->LocationNo(), QStringLiteral("3400"));
    }

    // Each row overwrites bytes at pos in the good reply and states what must come out, where only
    // the field that was hit is emptied or zeroed. Offset 50 lies inside the serial (46–53), 5 and
    // 6 lie inside the parameters, and 55 lies inside the region.
    void identityGuardedSteps_data() {
        QTest::addColumn<int>("pos");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("talkTime");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("regionNo");
        QTest::newRow("serial with a letter") << 50 << QByteArray("Z") << 90 << ""
                                              << "0012";
        QTest::newRow("bad talk time") << 5 << Hex("D0 30") << 0 << "1234567890"
                                       << "0012";
        QTest::newRow("bad region") << 55 << Hex("2F") << 90 << "1234567890"
                                    << "";
    }
    void identityGuardedSteps() {
        QFETCH(int, pos);
        QFETCH(QByteArray, bytes);
        QByteArray d = Reply51();
        Put(d, pos, bytes);
        auto r = ParseReply<TDeviceCmd_51_R>(0x51, d);
        QVERIFY(r);
        const auto vexa = TakenFrom<TDevice_Vexa>(*r, ParamBlock::VexaGeneral);
        QTEST(vexa->TalkTime(), "talkTime");
        QTEST(r->Serial(), "serial");
        QTEST(r->RegionNo(), "regionNo");
        // Region and location fail together: a bad region byte also empties LocationNo, and the
        // rows that leave the region alone keep both.
        QCOMPARE(r->LocationNo().isEmpty(), r->RegionNo().isEmpty());
        // MonTime stays 30 in every row, so a failed field does not stop the other parameters from
        // being read.
        QCOMPARE(vexa->MonTime(), 30);
    }

    // Worked example for the first row: the 16-character map type holds nine dashes, which become
    // nine A in groups of three. Four # then pad the text to 20 characters after the "02" prefix.
    void textBlockWrite_data() {
        QTest::addColumn<char>("frameType");
        QTest::addColumn<QByteArray>("mapType");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("panel text: filled, then --- as AAA")
            << '2' << QByteArray("2S04S12---------") << QByteArray("022S04S12AAAAAAAAA####");
        // "---" made by the filling itself is not there: "#" fills after the dashes.
        QTest::newRow("replacement without overlap")
            << '2' << QByteArray("1D08----") << QByteArray("021D08AAA-############");
        // Frame types 0 and 1 ignore the map type and send the name set in the test, after "0" and
        // the type digit.
        QTest::newRow("project name") << '0' << QByteArray() << QByteArray("00Tower A");
        QTest::newRow("device name") << '1' << QByteArray() << QByteArray("01Gate 2");
        // Frame type 4 sends the map string bytes unchanged.
        QTest::newRow("button-map page")
            << '4' << QByteArray() << (QByteArray("04") + Hex("31 31 FE FE FF FF"));
    }
    // Every field is set on each row, so the expected bytes show that the frame type alone picks
    // what is packed.
    void textBlockWrite() {
        QFETCH(char, frameType);
        QFETCH(QByteArray, mapType);
        QFETCH(QByteArray, expected);
        TDeviceCmd_52_S cmd;
        cmd.SetFrameType(frameType);
        cmd.SetMapType(mapType);
        cmd.SetProjectName(QStringLiteral("Tower A"));
        cmd.SetDeviceName(QStringLiteral("Gate 2"));
        cmd.SetMapStr(Hex("31 31 FE FE FF FF"));
        QCOMPARE(Packed(cmd), expected);
    }

    // A read request carries only "0" and the frame type, with nothing padded after it.
    void textBlockReadRequestHasNoTrailer() {
        TDeviceCmd_53_S cmd;
        cmd.SetFrameType('3');
        QCOMPARE(Packed(cmd), QByteArray("03"));
    }

    // This is the reverse of textBlockWrite: AAA turns back into ---, # stays, and a field the
    // frame does not carry keeps its preset.
    void textBlockReply_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("deviceName");
        QTest::addColumn<QByteArray>("mapType");
        QTest::addColumn<QByteArray>("mapStr");
        // These are the presets a fresh reply holds: twenty '0' for the map type and seventy
        // kFiller bytes for the map string.
        const QByteArray presetType(20, '0');
        const QByteArray presetStr(70, kFiller);
        QTest::newRow("panel text: AAA back to ---, # kept")
            << QByteArray("022S04S12AAAAAAAAA####") << "" << QByteArray("2S04S12---------####") << presetStr;
        // Frame type 2 with no text sets the map type to empty rather than leaving the preset.
        QTest::newRow("empty panel text") << QByteArray("02") << "" << QByteArray() << presetStr;
        // Frame type 5 puts its bytes into MapStr as they came (four bytes here), not padded to
        // the preset's 70.
        QTest::newRow("page bytes unchanged")
            << (QByteArray("05") + Hex("31 31 41 41")) << "" << presetType << Hex("31 31 41 41");
        QTest::newRow("device name") << QByteArray("01Gate 2") << "Gate 2" << presetType << presetStr;
    }
    void textBlockReply() {
        QFETCH(QByteArray, payload);
        auto r = ParseReply<TDeviceCmd_53_R>(0x53, payload);
        QVERIFY(r);
        QTEST(r->DeviceName(), "deviceName");
        QTEST(r->MapType(), "mapType");
        QTEST(r->MapStr(), "mapStr");
    }

    // Two slot bytes stand for a four-digit room number. A reserved pair reads as its hex text,
    // and filler, spaces or one byte out of range read as empty.
    void buttonSlotReadings_data() {
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<QString>("roomNo");
        QTest::newRow("BCD room") << Hex("31 31") << "0101";
        QTest::newRow("highest BCD") << Hex("C9 C9") << "9999";
        QTest::newRow("reserved room") << Hex("FE FE") << "FEFE";
        QTest::newRow("filler") << Hex("FF FF") << "";
        QTest::newRow("spaces") << Hex("20 20") << "";
        QTest::newRow("one byte out of range") << Hex("31 FF") << "";
    }
    void buttonSlotReadings() {
        QFETCH(QByteArray, slot);
        QFETCH(QString, roomNo);
        QCOMPARE(ButtonSlotToRoomNo(slot), roomNo);
        // Writing back gives the same slot, except that any empty room number becomes FF FF. So
        // the space and out-of-range rows come back as filler, not as their input.
        QCOMPARE(RoomNoToButtonSlot(roomNo), roomNo.isEmpty() ? Hex("FF FF") : slot);
    }

    // Unlike the out-of-range byte above, which reads as empty, a half above nine or a letter in
    // the room number throws EConvertError.
    void buttonSlotWithHalfAboveNineFails() {
        QVERIFY_THROWS_EXCEPTION(EConvertError, ButtonSlotToRoomNo(Hex("30 3A")));
        QVERIFY_THROWS_EXCEPTION(EConvertError, RoomNoToButtonSlot(QStringLiteral("12A4")));
    }

    // The advanced block packs to five bytes: after the leading "0", the digits 1, 2, 0, 1 follow
    // the four values in the order they are set.
    void advancedParametersRoundTrip() {
        TDevice_Vexa model;
        model.SetCameraPower(1);
        model.SetAddrExtend(2);
        model.SetCallMode(0);
        model.SetInterCom(1);
        TDeviceCmd_54_S cmd;
        cmd.SetPacker(ParamBlockPacker(model, ParamBlock::VexaAdvance));
        QCOMPARE(Packed(cmd), QByteArray("01201"));
        // The write payload is fed back as a 0x55 reply, so this holds only while the write and
        // the read share one layout.
        auto reply = ParseReply<TDeviceCmd_55_R>(0x55, cmd.CmdData());
        QVERIFY(reply);
        const auto r = TakenFrom<TDevice_Vexa>(*reply, ParamBlock::VexaAdvance);
        QCOMPARE(r->CameraPower(), 1);
        QCOMPARE(r->AddrExtend(), 2);
        QCOMPARE(r->CallMode(), 0);
        QCOMPARE(r->InterCom(), 1);
    }

    // The packed frame is 92 bytes: a two-byte header, then a 90-byte area with floor addresses
    // from offset 2 (two bytes each) and extension pairs from offset 32 (four bytes each). Entry
    // 0's empty second extension reads FF FF at 34–35, and entry 1's empty first one reads FF FF
    // at 36–37.
    void floorMapRoundTrip() {
        TDeviceCmd_56_S frame;
        frame.SetFrameNum(1);
        frame.AddFD(QStringLiteral("0101"), QStringLiteral("0102"), QString());
        frame.AddFD(QStringLiteral("1203"), QString(), QStringLiteral("1204"));
        const QByteArray d = Packed(frame);
        QCOMPARE(d.size(), 92);
        QCOMPARE(d.mid(2, 4), Hex("31 31 42 33"));
        QCOMPARE(d.mid(32, 8), Hex("31 32 FF FF FF FF 42 34"));
        // The packed write is parsed as a 0x57 reply, so both use one layout, and empty addresses
        // come back as empty strings.
        auto r = ParseReply<TDeviceCmd_57_R>(0x57, d);
        QVERIFY(r);
        QCOMPARE(r->GetFDCount(), 2);
        QCOMPARE(r->SFDAddr(1), QStringLiteral("1203"));
        QCOMPARE(r->EFDAddr1(0), QStringLiteral("0102"));
        QCOMPARE(r->EFDAddr2(0), QString());
        QCOMPARE(r->EFDAddr2(1), QStringLiteral("1204"));

        // A three-byte reply for frame 0 is a header only, and it still parses.
        auto header = ParseReply<TDeviceCmd_57_R>(0x57, QByteArray("008"));
        QVERIFY(header);
        QCOMPARE(header->FrameCount(), 0);
    }

    // Each payload is short of what its parser needs: 57 of the 58 identity bytes, 4 of the 5
    // advanced bytes, 60 of the 92 floor-map bytes, and one byte where a success code must follow.
    void shortRepliesAreRejected_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("0x51 of 57 bytes") << 0x51 << Reply51().left(57);
        QTest::newRow("0x53 version only") << 0x53 << QByteArray("0");
        QTest::newRow("0x55 of 4 bytes") << 0x55 << QByteArray("0120");
        QTest::newRow("0x57 data frame of 60 bytes") << 0x57 << (QByteArray("01") + QByteArray(58, kFiller));
        QTest::newRow("0x54 success code missing") << 0x54 << QByteArray("0");
    }
    void shortRepliesAreRejected() {
        QFETCH(int, code);
        QFETCH(QByteArray, payload);
        // The frame itself is built correctly, so any rejection here comes from the payload length
        // alone.
        QVERIFY(!ParseReturnCmd(BuildFrame(static_cast<uint8_t>(code), payload)));
    }

    // The success code is the second payload byte. A '0' still parses but makes IsSuccess false,
    // so a parsed reply alone does not mean the device accepted the command.
    void successCodeReplies() {
        auto r = ParseReply<TDeviceCmd_56_R>(0x56, QByteArray("00"));
        QVERIFY(r);
        QCOMPARE(r->SuccCode(), '0');
        QVERIFY(!r->IsSuccess());
        QVERIFY(ParseReply<TDeviceCmd_54_R>(0x54, QByteArray("01")));
    }
};

QTEST_GUILESS_MAIN(TstVexaCommands)
#include "tst_vexa_commands.moc"
