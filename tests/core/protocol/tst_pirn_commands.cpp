/*
 * Checks how door-station requests are packed into bytes and how their replies are parsed, against
 * fixed byte layouts. Requests are either set up directly on a command object or packed from a
 * TDevice_Pirn model through a parameter-block packer. Replies are parsed with ParseReply for a
 * given command code, and model-backed values are read back into a fresh model with TakenFrom.
 * initTestCase registers the commands before any other slot runs. The tests pin the exact bytes,
 * which values make DoPacking throw EConvertError, how guarded steps of the 0x31 reply fall back
 * to defaults, which short replies yield no command, and the floor-map frame layout.
 */
#include "cmd_test_util.h"
#include "devices/door_devices.h"
#include "protocol/encodings.h"
#include "protocol/pirn_commands.h"
#include "util/errors.h"

#include <QtTest>

namespace {

// A complete 0x31 reply: MonTime 30, WaitTime 30, TalkTime 90, UnlockTime 1, MonSpeak 1,
// MonUnLock 1, UnlockMode 0, MonNum 2, RingNum 1, serial "1234567890", standby reading 511 (with
// unused high bits set in its first byte), work reading 256, region 1000, location 2000.
QByteArray Reply31() {
    // Sixty-two bytes is the full 0x31 layout; shortRepliesAreRejected drops the last byte and
    // expects no command.
    QByteArray d = Layout(62);
    // Bytes 1 to 12 repeat the body of the 0x30 request in packRequests after its leading '0', so
    // the same timing values decode here.
    Put(d, 1, Hex("30 60 30 60 30 C0 31"));
    Put(d, 8, "11021");
    Put(d, 13, "HW-V1.0        ");
    Put(d, 28, "SW-2.01 ");
    Put(d, 36, "Pirn      ");
    Put(d, 46, Hex("42 64"));
    Put(d, 48, "567890");
    Put(d, 54, Hex("FB FF"));
    Put(d, 56, Hex("02 00"));
    Put(d, 58, Hex("40 30 50 30"));
    return d;
}

// Voltage readings are compared as the raw reading times this step, so a reading of 511 is
// expected as 511 * kVoltStep.
constexpr double kVoltStep = 57.0 / 2048.0;

// A 0x3F data frame with nothing in it.
QByteArray EmptyDataFrame(char frameNum) {
    // Every byte starts as filler, so after the two header bytes no slot holds an entry; tests
    // then patch single slots or truncate the frame.
    QByteArray d(kFDFrameLen, kFiller);
    d[0] = '0';
    d[1] = frameNum;
    return d;
}

} // namespace

// Qt test slots for the door-station commands; each *_data slot feeds rows to the slot of the same
// name without the suffix.
class TstPirnCommands : public QObject {
    Q_OBJECT
private slots:
    // Runs before every other slot, so the parse tests can look replies up by their command code.
    void initTestCase() { RegisterAllCommands(); }

    void packRequests_data() {
        QTest::addColumn<QByteArray>("packed");
        QTest::addColumn<QByteArray>("expected");

        // The packed general block is '0' followed by the timing bytes and then one byte each for
        // UnlockTime through RingNum (1, 1, 1, 0, 2, 1), which gives the last six bytes 31 31 31
        // 30 32 31.
        TDevice_Pirn c30;
        c30.SetMonTime(30);
        c30.SetWaitTime(30);
        c30.SetTalkTime(90);
        c30.SetUnLockTime(1);
        c30.SetMonSpeak(1);
        c30.SetMonUnLock(1);
        c30.SetUnLockMode(0);
        c30.SetMonNum(2);
        c30.SetRingNum(1);
        QTest::newRow("0x30 basic parameters") << PackedFrom<TDeviceCmd_30_S>(c30, ParamBlock::PirnGeneral)
                                               << Hex("30 30 60 30 60 30 C0 31 31 31 30 32 31");

        // The 0x31 request carries nothing but the leading '0'.
        TDeviceCmd_31_S c31;
        QTest::newRow("0x31 version only") << Packed(c31) << QByteArray("0");

        TDeviceCmd_32_S c32;
        // Only the last six digits go out as plain text; the first four are packed into the two
        // bytes after '0', and a letter among those four makes packing throw (kind 4 below).
        c32.SetSerial(QStringLiteral("1234567890"));
        QTest::newRow("0x32 plain value bytes") << Packed(c32) << (Hex("30 3C 52") + "567890");

        // A frame-type request is '0', then the type character, then a fixed trailing byte.
        TDeviceCmd_36_S c36;
        c36.SetFrameType('1');
        QTest::newRow("0x36 trailing A1") << Packed(c36) << Hex("30 31 A1");

        TDevice_Pirn c38;
        // The four passwords are sent as plain text in order, 8 + 8 + 4 + 4 characters after '0',
        // which makes 25 bytes; a 24-byte 0x39 reply is rejected below.
        c38.SetSystemPassword(QStringLiteral("12345678"));
        c38.SetManagePassword(QStringLiteral("87654321"));
        c38.SetUnlockPassword1(QStringLiteral("1111"));
        c38.SetUnlockPassword2(QStringLiteral("2222"));
        QTest::newRow("0x38 passwords") << PackedFrom<TDeviceCmd_38_S>(c38, ParamBlock::PirnPasswords)
                                        << QByteArray("0123456788765432111112222");

        TDevice_Pirn c3a;
        // Each advance value takes one character: camera 1, extend 2, call 3, address 8 and
        // intercom 1 give "012381".
        c3a.SetCameraPower(1);
        c3a.SetAddrExtend(2);
        c3a.SetCallMode(3);
        c3a.SetSDorAddr(8);
        c3a.SetInterCom(1);
        QTest::newRow("0x3A camera, extend, call, address, intercom")
            << PackedFrom<TDeviceCmd_3A_S>(c3a, ParamBlock::PirnAdvance) << QByteArray("012381");

        TDevice_Pirn c3c;
        c3c.SetDoorInput(1);
        QTest::newRow("0x3C door input")
            << PackedFrom<TDeviceCmd_3C_S>(c3c, ParamBlock::PirnDoorInput) << QByteArray("01");

        TDeviceCmd_3F_S c3f;
        c3f.SetFrameNum(2);
        QTest::newRow("0x3F frame number") << Packed(c3f) << QByteArray("02");

        TDeviceCmd_40_S c40;
        c40.SetRegionNo(1000);
        c40.SetLocationNo(2000);
        QTest::newRow("0x40 region-code test values") << Packed(c40) << Hex("30 40 30 50 30");
    }
    void packRequests() {
        QFETCH(QByteArray, packed);
        QFETCH(QByteArray, expected);
        QCOMPARE(packed, expected);
    }

    // The 0x33 command holds all four text blocks, but only the block chosen by the frame type is
    // packed after '0' and the type character.
    void textBlockWrite_data() {
        QTest::addColumn<char>("frameType");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("project name") << '0' << QByteArray("00Tower A");
        QTest::newRow("device name") << '1' << QByteArray("01Gate");
        // The 16-character map type is padded with '#' to 20 characters.
        QTest::newRow("map type filled with #") << '2' << QByteArray("022S04S12---------####");
        // The map page goes out byte for byte, FF bytes included.
        QTest::newRow("map page unchanged") << '3' << (QByteArray("03") + Hex("31 31 FF FF"));
    }
    void textBlockWrite() {
        QFETCH(char, frameType);
        QFETCH(QByteArray, expected);
        TDeviceCmd_33_S cmd;
        cmd.SetProjectName(QStringLiteral("Tower A"));
        cmd.SetDeviceName(QStringLiteral("Gate"));
        cmd.SetMapType("2S04S12---------");
        cmd.SetMapStr(Hex("31 31 FF FF"));
        cmd.SetFrameType(frameType);
        QCOMPARE(Packed(cmd), expected);
    }

    // Nothing is sent when a value cannot be carried.
    void packingRefusesUnencodable_data() {
        // Each row selects one branch of the slot below by its kind number.
        QTest::addColumn<int>("kind");
        QTest::newRow("BCD time above 9999") << 0;
        QTest::newRow("negative digit byte") << 1;
        QTest::newRow("password of 7 characters") << 2;
        QTest::newRow("project name outside the code page") << 3;
        QTest::newRow("serial with a letter in the first four") << 4;
        QTest::newRow("unlock time above 99") << 5;
    }
    void packingRefusesUnencodable() {
        QFETCH(int, kind);
        std::unique_ptr<TBaseDeviceCmd> cmd;
        // The parameter blocks are packed from a model's rows.
        TDevice_Pirn model;
        // Attaches a packer over the model's rows for one block. The model is captured by
        // reference, so values set after the lambda was created are still packed.
        const auto fromModel = [&model](std::unique_ptr<TParamWriteCmd> c, const TParamBlock& block) {
            c->SetPacker(ParamBlockPacker(model, block));
            return c;
        };
        if (kind == 0) {
            // 10000 needs five digits, one more than a four-digit BCD time holds.
            model.SetTalkTime(10000);
            cmd = fromModel(std::make_unique<TDeviceCmd_30_S>(), ParamBlock::PirnGeneral);
        } else if (kind == 1) {
            // -1 has no digit byte.
            model.SetDoorInput(-1);
            cmd = fromModel(std::make_unique<TDeviceCmd_3C_S>(), ParamBlock::PirnDoorInput);
        } else if (kind == 2) {
            // Only the system password is short; the other three are valid, so the refusal comes
            // from its length alone.
            model.SetSystemPassword(QStringLiteral("1234567"));
            model.SetManagePassword(QStringLiteral("87654321"));
            model.SetUnlockPassword1(QStringLiteral("1111"));
            model.SetUnlockPassword2(QStringLiteral("2222"));
            cmd = fromModel(std::make_unique<TDeviceCmd_38_S>(), ParamBlock::PirnPasswords);
        } else if (kind == 3) {
            auto c = std::make_unique<TDeviceCmd_33_S>();
            c->SetFrameType('0');
            // U+6F22 lies outside the code page used for the project name.
            c->SetProjectName(QStringLiteral("Tower \u6F22"));
            cmd = std::move(c);
        } else if (kind == 4) {
            auto c = std::make_unique<TDeviceCmd_32_S>();
            c->SetSerial(QStringLiteral("12A4567890"));
            cmd = std::move(c);
        } else {
            // 100 needs a third digit, and the row name gives 99 as the top.
            model.SetUnLockTime(100);
            cmd = fromModel(std::make_unique<TDeviceCmd_30_S>(), ParamBlock::PirnGeneral);
        }
        // None of the setters above threw, so a value that cannot be carried can sit in a command
        // until DoPacking refuses it.
        QVERIFY_THROWS_EXCEPTION(EConvertError, cmd->DoPacking());
    }

    void identityReplyDecodes() {
        // Every field of the full reply decodes. The timing step lands in the general block of a
        // fresh model through TakenFrom, and the remaining fields stay on the reply.
        auto r = ParseReply<TDeviceCmd_31_R>(0x31, Reply31());
        QVERIFY(r);
        const auto p = TakenFrom<TDevice_Pirn>(*r, ParamBlock::PirnGeneral);
        QCOMPARE(p->MonTime(), 30);
        QCOMPARE(p->WaitTime(), 30);
        QCOMPARE(p->TalkTime(), 90);
        QCOMPARE(p->UnLockTime(), 1);
        QCOMPARE(p->MonSpeak(), 1);
        QCOMPARE(p->MonUnLock(), 1);
        QCOMPARE(p->UnLockMode(), 0);
        QCOMPARE(p->MonNum(), 2);
        QCOMPARE(p->RingNum(), 1);
        // Text fields keep their trailing spaces.
        QCOMPARE(r->HDVersion(), QStringLiteral("HW-V1.0        "));
        QCOMPARE(r->SoftVersion(), QStringLiteral("SW-2.01 "));
        QCOMPARE(r->Modal(), QStringLiteral("Pirn      "));
        // The serial joins the two-byte pair at 46 with the six plain digits at 48.
        QCOMPARE(r->Serial(), QStringLiteral("1234567890"));
        QCOMPARE(r->StandbyVoltage(), 511 * kVoltStep);
        QCOMPARE(r->WorkVoltage(), 256 * kVoltStep);
        // Region and location come back as four-digit strings, not as numbers.
        QCOMPARE(r->RegionNo(), QStringLiteral("1000"));
        QCOMPARE(r->LocationNo(), QStringLiteral("2000"));
    }

    // A letter in the six plain digits empties the whole serial, while fields before and after it
    // still decode.
    void identitySerialWithLetterIsEmptied() {
        QByteArray d = Reply31();
        Put(d, 48, "5678X0");
        auto r = ParseReply<TDeviceCmd_31_R>(0x31, d);
        QVERIFY(r);
        QCOMPARE(r->Serial(), QString());
        QCOMPARE(TakenFrom<TDevice_Pirn>(*r, ParamBlock::PirnGeneral)->TalkTime(), 90);
        QCOMPARE(r->Modal(), QStringLiteral("Pirn      "));
        QCOMPARE(r->RegionNo(), QStringLiteral("1000"));
    }

    // When the work reading is above the standby reading, the work voltage is reported as standby
    // minus 0.5: with standby 256 and work 511 it is 256 * kVoltStep - 0.5.
    void workVoltageAboveStandbyShowsHalfVoltBelow() {
        QByteArray d = Reply31();
        Put(d, 54, Hex("02 00")); // standby 256
        Put(d, 56, Hex("03 7F")); // work 511
        auto r = ParseReply<TDeviceCmd_31_R>(0x31, d);
        QVERIFY(r);
        QCOMPARE(r->StandbyVoltage(), 256 * kVoltStep);
        QCOMPARE(r->WorkVoltage(), 256 * kVoltStep - 0.5);
    }

    // The guarded steps: a field that does not decode leaves it and the rest of its step at their
    // defaults, and the parse goes on.
    void identityGuardedSteps_data() {
        // pos and bytes overwrite part of the full reply; the remaining columns hold the values
        // expected after the parse.
        QTest::addColumn<int>("pos");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("monTime");
        QTest::addColumn<int>("waitTime");
        QTest::addColumn<int>("ringNum");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("regionNo");
        QTest::addColumn<QString>("locationNo");
        // A bad wait time at 3 zeroes WaitTime and the rest of its step through RingNum, while
        // MonTime before it stays 30 and the later fields are untouched.
        QTest::newRow("bad wait time") << 3 << Hex("30 3A") << 30 << 0 << 0 << "1234567890"
                                       << "1000"
                                       << "2000";
        // Only the second pair at 47 is bad, so the serial keeps the first pair's "12" and the six
        // plain digits are not appended.
        QTest::newRow("bad second serial pair keeps the first") << 47 << Hex("3A") << 30 << 30 << 1 << "12"
                                                                << "1000"
                                                                << "2000";
        // Region and location form one step, so a bad location at 60 leaves both of them empty.
        QTest::newRow("bad location empties region too")
            << 60 << Hex("3A 30") << 30 << 30 << 1 << "1234567890"
            << ""
            << "";
    }
    void identityGuardedSteps() {
        QFETCH(int, pos);
        QFETCH(QByteArray, bytes);
        QByteArray d = Reply31();
        Put(d, pos, bytes);
        auto r = ParseReply<TDeviceCmd_31_R>(0x31, d);
        QVERIFY(r);
        const auto p = TakenFrom<TDevice_Pirn>(*r, ParamBlock::PirnGeneral);
        QTEST(p->MonTime(), "monTime");
        QTEST(p->WaitTime(), "waitTime");
        QTEST(p->RingNum(), "ringNum");
        QTEST(r->Serial(), "serial");
        QTEST(r->RegionNo(), "regionNo");
        QTEST(r->LocationNo(), "locationNo");
        // Modal decodes unchanged in every row.
        QCOMPARE(r->Modal(), QStringLiteral("Pirn      "));
    }

    // A reply shorter than its layout is no reply.
    void shortRepliesAreRejected_data() {
        // Each row is wrapped with BuildFrame, and ParseReturnCmd must return nothing for it.
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("0x31 of 61 bytes") << 0x31 << Reply31().left(61);
        QTest::newRow("0x36 without frame type") << 0x36 << QByteArray("0");
        QTest::newRow("0x37 empty") << 0x37 << QByteArray();
        QTest::newRow("0x39 of 24 bytes") << 0x39 << QByteArray("012345678876543211111222");
        QTest::newRow("0x3B of 5 bytes") << 0x3B << QByteArray("01238");
        QTest::newRow("0x3D version only") << 0x3D << QByteArray("0");
        // A header needs its frame-count byte after the two header bytes.
        QTest::newRow("0x3F header without count") << 0x3F << QByteArray("00");
        // A data frame must have its full length; 91 bytes is one short.
        QTest::newRow("0x3F data frame of 91 bytes") << 0x3F << EmptyDataFrame('1').left(91);
        // Unlike the guarded fields of 0x31, a floor address that is not BCD rejects the whole
        // 0x3F frame, even at full length.
        QTest::newRow("0x3F floor address not BCD") << 0x3F << [] {
            QByteArray d = EmptyDataFrame('1');
            Put(d, 2, Hex("30 3A"));
            return d;
        }();
        // Write replies need both the leading '0' and the success code.
        QTest::newRow("0x38 success code missing") << 0x38 << QByteArray("0");
        QTest::newRow("0x3E empty") << 0x3E << QByteArray();
    }
    void shortRepliesAreRejected() {
        QFETCH(int, code);
        QFETCH(QByteArray, payload);
        QVERIFY(!ParseReturnCmd(BuildFrame(static_cast<uint8_t>(code), payload)));
    }

    void textBlockReply_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("projectName");
        QTest::addColumn<QString>("deviceName");
        QTest::addColumn<QByteArray>("mapType");
        QTest::addColumn<QByteArray>("mapStr");
        // Blocks the frame did not carry report these presets: twenty '0' characters for the map
        // type and seventy filler bytes for the map page.
        const QByteArray presetType(20, '0');
        const QByteArray presetStr(70, kFiller);
        QTest::newRow("device name empty") << QByteArray("01") << ""
                                           << "" << presetType << presetStr;
        QTest::newRow("project name") << QByteArray("00Tower A") << "Tower A"
                                      << "" << presetType << presetStr;
        // A map type shorter than twenty characters comes back as sent, without '#' padding.
        QTest::newRow("map type as sent") << QByteArray("022S04S12AAA") << ""
                                          << "" << QByteArray("2S04S12AAA") << presetStr;
        // Frame type '4' carries the raw map page in replies, while the request in textBlockWrite
        // packs it under '3'.
        QTest::newRow("map page raw") << (QByteArray("04") + Hex("31 31 FE FE")) << ""
                                      << "" << presetType << Hex("31 31 FE FE");
    }
    void textBlockReply() {
        QFETCH(QByteArray, payload);
        auto r = ParseReply<TDeviceCmd_36_R>(0x36, payload);
        QVERIFY(r);
        // FrameType is the second payload byte as sent.
        QCOMPARE(r->FrameType(), payload.at(1));
        QTEST(r->ProjectName(), "projectName");
        QTEST(r->DeviceName(), "deviceName");
        QTEST(r->MapType(), "mapType");
        QTEST(r->MapStr(), "mapStr");
    }

    // The model text after '0' is kept as sent up to ten characters: longer input is cut, and
    // shorter or empty input is not padded.
    void modelReply_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("modal");
        QTest::newRow("ten characters") << QByteArray("0DA-LIFT_V2") << "DA-LIFT_V2";
        QTest::newRow("padded") << QByteArray("0Pirn      ") << "Pirn      ";
        QTest::newRow("shorter text as sent") << QByteArray("0Garv") << "Garv";
        QTest::newRow("no text") << QByteArray("0") << "";
        QTest::newRow("bytes after the model ignored") << QByteArray("0QV-KLA    XY") << "QV-KLA    ";
    }
    void modelReply() {
        QFETCH(QByteArray, payload);
        auto r = ParseReply<TDeviceCmd_37_R>(0x37, payload);
        QVERIFY(r);
        QTEST(r->Modal(), "modal");
    }

    // Requests and replies that share a layout read back what was packed.
    void roundTrips() {
        TDevice_Pirn c38;
        c38.SetSystemPassword(QStringLiteral("12345678"));
        c38.SetManagePassword(QStringLiteral("87654321"));
        c38.SetUnlockPassword1(QStringLiteral("1111"));
        c38.SetUnlockPassword2(QStringLiteral("2222"));
        // The packed 0x38 bytes are fed in as a 0x39 reply, and the passwords are compared against
        // the source model.
        auto reply39 =
            ParseReply<TDeviceCmd_39_R>(0x39, PackedFrom<TDeviceCmd_38_S>(c38, ParamBlock::PirnPasswords));
        QVERIFY(reply39);
        const auto r39 = TakenFrom<TDevice_Pirn>(*reply39, ParamBlock::PirnPasswords);
        QCOMPARE(r39->SystemPassword(), c38.SystemPassword());
        QCOMPARE(r39->ManagePassword(), c38.ManagePassword());
        QCOMPARE(r39->UnlockPassword1(), c38.UnlockPassword1());
        QCOMPARE(r39->UnlockPassword2(), c38.UnlockPassword2());

        TDevice_Pirn c3a;
        c3a.SetCameraPower(1);
        // AddrExtend 0 and address 7 differ from packRequests, so this round trip covers other
        // digit values.
        c3a.SetAddrExtend(0);
        c3a.SetCallMode(2);
        c3a.SetSDorAddr(7);
        c3a.SetInterCom(1);
        auto reply3b =
            ParseReply<TDeviceCmd_3B_R>(0x3B, PackedFrom<TDeviceCmd_3A_S>(c3a, ParamBlock::PirnAdvance));
        QVERIFY(reply3b);
        const auto r3b = TakenFrom<TDevice_Pirn>(*reply3b, ParamBlock::PirnAdvance);
        QCOMPARE(r3b->CameraPower(), 1);
        QCOMPARE(r3b->AddrExtend(), 0);
        QCOMPARE(r3b->CallMode(), 2);
        QCOMPARE(r3b->SDorAddr(), 7);
        QCOMPARE(r3b->InterCom(), 1);

        TDevice_Pirn c3c;
        c3c.SetDoorInput(1);
        auto reply3d =
            ParseReply<TDeviceCmd_3D_R>(0x3D, PackedFrom<TDeviceCmd_3C_S>(c3c, ParamBlock::PirnDoorInput));
        QVERIFY(reply3d);
        QCOMPARE(TakenFrom<TDevice_Pirn>(*reply3d, ParamBlock::PirnDoorInput)->DoorInput(), 1);
    }

    void floorMapStartFrame() {
        // Frame number 0 is the start frame: only '0' and the frame number go out, and the added
        // entry is not packed.
        TDeviceCmd_3E_S frame;
        frame.SetFrameNum(0);
        frame.AddFD(QStringLiteral("0101"), QString(), QString());
        QCOMPARE(Packed(frame), QByteArray("00"));
    }

    void floorMapFrameWithOneEntry() {
        // A data frame packs to 92 bytes whether it holds one entry or all of them: two header
        // bytes, floor slots from offset 2 at two bytes each, and extension pairs from offset 32
        // at four bytes each, with unused slots left as filler.
        TDeviceCmd_3E_S frame;
        frame.SetFrameNum(1);
        frame.AddFD(QStringLiteral("0101"), QString(), QString());
        QCOMPARE(frame.GetFDCount(), 1);
        const QByteArray d = Packed(frame);
        QCOMPARE(d.size(), 92);
        // After '0' and frame number '1', floor "0101" takes the bytes 31 31, and its empty
        // extensions stay filler.
        QCOMPARE(d.left(4), Hex("30 31 31 31"));
        QCOMPARE(d.mid(4), QByteArray(88, kFiller));
    }

    void floorMapFrameRoundTrip() {
        TDeviceCmd_3E_S frame;
        frame.SetFrameNum(3);
        // Odd i gets extension 1 = 9000 + i and i divisible by 3 gets extension 2 = i. So entry 1
        // has 9001, entry 3 has 0003 and entry 14 has no extension 2.
        for (int i = 0; i < kFDFrameEntries; ++i)
            frame.AddFD(IntToZeroPadStr(101 + i, 4), i % 2 ? IntToZeroPadStr(9000 + i, 4) : QString(),
                        i % 3 ? QString() : IntToZeroPadStr(i, 4));
        const QByteArray d = Packed(frame);
        QCOMPARE(d.size(), 92);
        QCOMPARE(d.mid(32 + 4 * 1, 2), Hex("C0 31"));  // extension 1 of entry 1: 9001
        QCOMPARE(d.mid(34 + 4 * 3, 2), Hex("30 33"));  // extension 2 of entry 3: 0003
        QCOMPARE(d.mid(34 + 4 * 14, 2), Hex("FF FF")); // entry 14 has no extension 2
        auto r = ParseReply<TDeviceCmd_3F_R>(0x3F, d);
        QVERIFY(r);
        QCOMPARE(r->FrameNum(), 3);
        // The lists keep empty strings for missing extensions, so they compare equal entry by
        // entry.
        QCOMPARE(r->SFDList(), frame.SFDList());
        QCOMPARE(r->EFDList1(), frame.EFDList1());
        QCOMPARE(r->EFDList2(), frame.EFDList2());
        QCOMPARE(r->EFDAddr1(1), QStringLiteral("9001"));
    }

    void floorMapFrameRefusesSixteenEntries() {
        TDeviceCmd_3E_S frame;
        frame.SetFrameNum(1);
        // One entry more than kFDFrameEntries is accepted by AddFD and refused only when packing.
        for (int i = 0; i <= kFDFrameEntries; ++i)
            frame.AddFD(QStringLiteral("0101"), QString(), QString());
        QVERIFY_THROWS_EXCEPTION(EConvertError, frame.DoPacking());
    }

    // An empty floor, a letter in the floor, or a five-digit extension each make packing throw.
    void floorMapFrameRefusesNonDecimalAddress_data() {
        QTest::addColumn<QString>("floor");
        QTest::addColumn<QString>("ext");
        QTest::newRow("empty floor") << ""
                                     << "";
        QTest::newRow("letter in floor") << "01A1"
                                         << "";
        QTest::newRow("five-digit extension") << "0101"
                                              << "10000";
    }
    void floorMapFrameRefusesNonDecimalAddress() {
        QFETCH(QString, floor);
        QFETCH(QString, ext);
        TDeviceCmd_3E_S frame;
        frame.SetFrameNum(1);
        frame.AddFD(floor, ext, QString());
        QVERIFY_THROWS_EXCEPTION(EConvertError, frame.DoPacking());
    }

    // Only count bytes '0' through '7' give a count; '8' and '/', the character just below '0',
    // both read as no frames.
    void floorMapHeader_data() {
        QTest::addColumn<char>("countByte");
        QTest::addColumn<int>("frameCount");
        QTest::newRow("no frames") << '0' << 0;
        QTest::newRow("three frames") << '3' << 3;
        QTest::newRow("seven frames") << '7' << 7;
        QTest::newRow("count 8 is none") << '8' << 0;
        QTest::newRow("count below 0 is none") << '/' << 0;
    }
    void floorMapHeader() {
        QFETCH(char, countByte);
        // Three bytes with frame number '0' form a header.
        auto r = ParseReply<TDeviceCmd_3F_R>(0x3F, QByteArray("00") + countByte);
        QVERIFY(r);
        QVERIFY(r->IsHeader());
        QTEST(r->FrameCount(), "frameCount");
        QCOMPARE(r->GetFDCount(), 0);
    }

    // Slots whose floor bytes are filler are skipped and the rest close up, so slots 4 and 9
    // become entries 0 and 1.
    void floorMapDataFrameSkipsFillerSlots() {
        QByteArray d = EmptyDataFrame('2');
        Put(d, 2 + 2 * 4, Hex("31 31"));  // slot 4: floor 0101
        Put(d, 34 + 4 * 4, Hex("42 64")); // slot 4: extension 2 1234
        Put(d, 2 + 2 * 9, Hex("30 42"));  // slot 9: floor 0012
        auto r = ParseReply<TDeviceCmd_3F_R>(0x3F, d);
        QVERIFY(r);
        QCOMPARE(r->FrameNum(), 2);
        QCOMPARE(r->SFDList(), QStringList({"0101", "0012"}));
        // An extension left as filler reads as an empty string.
        QCOMPARE(r->EFDList1(), QStringList({"", ""}));
        QCOMPARE(r->EFDList2(), QStringList({"1234", ""}));
    }

    void successCodeReply() {
        auto r = ParseReply<TDeviceCmd_3E_R>(0x3E, QByteArray("01"));
        QVERIFY(r);
        QCOMPARE(r->ParamVer(), '0');
        // A success code of '1' makes IsSuccess true.
        QCOMPARE(r->SuccCode(), '1');
        QVERIFY(r->IsSuccess());
    }
};

// Runs the slots with no GUI application object.
QTEST_GUILESS_MAIN(TstPirnCommands)
#include "tst_pirn_commands.moc"
