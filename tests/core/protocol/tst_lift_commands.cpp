/*
 * Tests the payloads of the lift commands: the 0x60 timer write, the 0x62 map-entry write and its
 * 0x63 read-back, the 0x61 identity reply, the 0x65 trace event, the 0x68 address reply, and the
 * short requests 0x63, 0x64, 0x66 and 0x67. Timer values move between lift device objects and
 * commands through PackedFrom and TakenFrom with the LiftTimers block. Everything else goes
 * through each command's own setters and getters. Malformed replies must make ParseReturnCmd give
 * no command, and unencodable map entries must throw EConvertError when packed.
 */
#include "cmd_test_util.h"
#include "devices/lift_devices.h"
#include "protocol/lift_commands.h"
#include "util/errors.h"

#include <QtTest>

namespace {

// A 0x61 reply of 45 bytes: F1 2, Fn 3, F1n 0, serial "0102" and the six serial characters.
QByteArray Reply61(const QByteArray& serialText = "123456") {
    // The timer digits sit at offsets 1 to 3, and the serial starts at 37 with two BCD-plus-0x30
    // bytes. Forty-five bytes is the shortest length the reply accepts.
    QByteArray d = Layout(45);
    Put(d, 1, "230");
    Put(d, 4, "LIFT-HW-2      ");
    Put(d, 19, "LIFT-1.2");
    Put(d, 27, "DA-LIFT_V2");
    Put(d, 37, Hex("31 32"));
    Put(d, 39, serialText);
    return d;
}

} // namespace

class TstLiftCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterAllCommands(); }

    void packRequests_data() {
        QTest::addColumn<QByteArray>("packed");
        QTest::addColumn<QByteArray>("expected");

        // A first-generation lift device supplies the timers, and the packed bytes show what
        // PackedFrom took from it.
        TDevice_DALIFT c60;
        c60.SetF1Timer(2);
        c60.SetF1nTimer(0);
        c60.SetFnTimer(3);
        // Each timer is a single ASCII digit after the version, in the order F1, Fn, F1n, whatever
        // order the setters ran in.
        QTest::newRow("0x60 F1, Fn, F1n")
            << PackedFrom<TDeviceCmd_60_S>(c60, ParamBlock::LiftTimers) << QByteArray("0230");

        TDeviceCmd_63_S c63;
        c63.SetLIFTAddr(7);
        c63.SetAddrIndex(15);
        // Lift address 7 and index 15 are each one byte plus 0x30, so 15 becomes '?'.
        QTest::newRow("0x63 lift 7 index 15") << Packed(c63) << QByteArray("07?");

        TDeviceCmd_64_S c64;
        QTest::newRow("0x64 start trace") << Packed(c64) << QByteArray("0");
        TDeviceCmd_66_S c66;
        QTest::newRow("0x66 stop trace") << Packed(c66) << QByteArray("0");

        TDeviceCmd_67_S c67;
        c67.SetAddrIndex(8);
        // 0x67 carries only the index after the version.
        QTest::newRow("0x67 action") << Packed(c67) << QByteArray("08");
    }
    void packRequests() {
        QFETCH(QByteArray, packed);
        QFETCH(QByteArray, expected);
        QCOMPARE(packed, expected);
    }

    void mapEntryRooms() {
        TDeviceCmd_62_S cmd;
        cmd.SetLIFTAddr(1);
        cmd.SetAddrIndex(4);
        cmd.SetIntStr(QStringLiteral("D5"));
        cmd.SetRoomNo1(QStringLiteral("0101"));
        const QByteArray d = Packed(cmd);
        // Twenty bytes: version, lift address, index, one code byte, and eight two-byte room
        // slots.
        QCOMPARE(d.size(), 20);
        // Lift 1 and index 4 give '1' and '4', the code D5 is the raw byte 0xD5, and room 0101 is
        // 0x31 0x60.
        QCOMPARE(d.left(6), Hex("30 31 34 D5 31 60"));
        // The seven rooms left unset are filled with kFiller.
        QCOMPARE(d.mid(6), QByteArray(14, kFiller));

        cmd.SetRoomNo(8, QStringLiteral("1203"));
        // Room 8 takes the last two bytes, offsets 18 and 19.
        QCOMPARE(Packed(cmd).mid(18), Hex("42 62"));
    }

    void mapEntryCodeIsOneRawByte_data() {
        QTest::addColumn<QString>("intStr");
        QTest::addColumn<char>("byte");
        // The code text is read as hexadecimal into one byte with no 0x30 offset. One digit and
        // lower case are both accepted.
        QTest::newRow("1A") << "1A" << '\x1A';
        QTest::newRow("lower case") << "d5" << '\xD5';
        QTest::newRow("one digit") << "A" << '\x0A';
        QTest::newRow("00") << "00" << '\x00';
    }
    void mapEntryCodeIsOneRawByte() {
        QFETCH(QString, intStr);
        QFETCH(char, byte);
        TDeviceCmd_62_S cmd;
        cmd.SetIntStr(intStr);
        QCOMPARE(Packed(cmd).at(3), byte);
    }

    void mapEntryRefusesUnencodable_data() {
        QTest::addColumn<QString>("intStr");
        QTest::addColumn<QString>("roomNo");
        // The code must be one or two hex digits and each set room four decimal digits; anything
        // else throws at packing.
        QTest::newRow("empty code") << ""
                                    << "0101";
        QTest::newRow("non-hex code") << "G1"
                                      << "0101";
        QTest::newRow("three-digit code") << "1A2"
                                          << "0101";
        QTest::newRow("room with a letter") << "D5"
                                            << "12A4";
        QTest::newRow("room of three digits") << "D5"
                                              << "101";
    }
    void mapEntryRefusesUnencodable() {
        QFETCH(QString, intStr);
        QFETCH(QString, roomNo);
        TDeviceCmd_62_S cmd;
        cmd.SetIntStr(intStr);
        cmd.SetRoomNo3(roomNo);
        QVERIFY_THROWS_EXCEPTION(EConvertError, cmd.DoPacking());
    }

    // The map position's whole-map index splits into lift address and index within the lift.
    void mapPositionOnTheBus_data() {
        QTest::addColumn<int>("addrIndex");
        QTest::addColumn<int>("rowsPerLift");
        QTest::addColumn<QByteArray>("addrBytes");
        QTest::newRow("first generation 35") << 35 << kLiftRowsV1 << QByteArray("38");
        // 127 gives '7' and '?', which is lift 7 and index 15 once 0x30 is taken off each.
        QTest::newRow("second generation 127") << 127 << kLiftRowsV2 << QByteArray("7?");
        QTest::newRow("second generation 16") << 16 << kLiftRowsV2 << QByteArray("10");
    }
    void mapPositionOnTheBus() {
        QFETCH(int, addrIndex);
        QFETCH(int, rowsPerLift);
        QFETCH(QByteArray, addrBytes);
        const TLiftBusPos pos = LiftBusPos(addrIndex, rowsPerLift);
        TDeviceCmd_62_S cmd;
        cmd.SetLIFTAddr(pos.LiftAddr);
        cmd.SetAddrIndex(pos.Index);
        cmd.SetIntStr(QStringLiteral("D5"));
        // Bytes 1 and 2 of the payload are the lift address and the index.
        QCOMPARE(Packed(cmd).mid(1, 2), addrBytes);
    }

    void mapEntryRoundTrip() {
        TDeviceCmd_62_S cmd;
        cmd.SetLIFTAddr(3);
        cmd.SetAddrIndex(8);
        cmd.SetIntStr(QStringLiteral("1a"));
        // Empty rooms are written as filler and must read back empty, while 0000 stays a real
        // room.
        const QStringList rooms = {"0101", "", "1203", "9999", "", "0830", "", "0000"};
        for (int k = 1; k <= kLiftRooms; ++k)
            cmd.SetRoomNo(k, rooms.at(k - 1));
        auto r = ParseReply<TDeviceCmd_63_R>(0x63, Packed(cmd));
        QVERIFY(r);
        QCOMPARE(r->LIFTAddr(), 3);
        QCOMPARE(r->AddrIndex(), 8);
        // The reply gives the code back in upper case.
        QCOMPARE(r->IntStr(), QStringLiteral("1A"));
        for (int k = 1; k <= kLiftRooms; ++k)
            QCOMPARE(r->RoomNo(k), rooms.at(k - 1));
        // The numbered getters must agree with RoomNo(1) and RoomNo(8).
        QCOMPARE(r->RoomNo1(), QStringLiteral("0101"));
        QCOMPARE(r->RoomNo8(), QStringLiteral("0000"));
    }

    void traceEvent_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("intStr");
        // Each byte after the version appears as two upper-case hex digits, with no limit on how
        // many.
        QTest::newRow("two event bytes") << Hex("30 01 AB") << "01AB";
        // A payload holding only the version gives an empty event; a fully empty payload is
        // rejected below.
        QTest::newRow("no event bytes") << QByteArray("0") << "";
        QTest::newRow("frame bytes inside") << Hex("30 02 03 FF 00") << "0203FF00";
    }
    void traceEvent() {
        QFETCH(QByteArray, payload);
        auto r = ParseReply<TDeviceCmd_65_R>(0x65, payload);
        QVERIFY(r);
        QTEST(r->IntStr(), "intStr");
    }

    void identityReply_data() {
        QTest::addColumn<QByteArray>("serialText");
        QTest::addColumn<QString>("serial");
        QTest::newRow("digits") << QByteArray("345678") << "0102345678";
        // One non-digit among the six serial characters empties the whole serial, unlike the Garv
        // identity, which keeps letters.
        QTest::newRow("a letter empties the serial") << QByteArray("34567A") << "";
    }
    void identityReply() {
        QFETCH(QByteArray, serialText);
        auto r = ParseReply<TDeviceCmd_61_R>(0x61, Reply61(serialText));
        QVERIFY(r);
        // The timers are read through a second-generation lift device that TakenFrom fills from
        // the reply's LiftTimers block.
        const auto lift = TakenFrom<TDevice_DALIFT2>(*r, ParamBlock::LiftTimers);
        QCOMPARE(lift->F1Timer(), 2);
        QCOMPARE(lift->FnTimer(), 3);
        QCOMPARE(lift->F1nTimer(), 0);
        QCOMPARE(r->HDVersion(), QStringLiteral("LIFT-HW-2      "));
        QCOMPARE(r->SoftVersion(), QStringLiteral("LIFT-1.2"));
        QCOMPARE(r->Modal(), QStringLiteral("DA-LIFT_V2"));
        QTEST(r->Serial(), "serial");
    }

    void liftAddressReply() {
        // The version followed by a single digit for the lift address.
        auto r = ParseReply<TDeviceCmd_68_R>(0x68, QByteArray("05"));
        QVERIFY(r);
        QCOMPARE(r->LIFTAddr(), 5);
    }

    void shortRepliesAreRejected_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("0x61 of 44 bytes") << 0x61 << Reply61().left(44);
        // One byte short of the 20-byte map entry.
        QTest::newRow("0x63 of 19 bytes") << 0x63 << (QByteArray("034") + QByteArray(16, kFiller));
        QTest::newRow("0x65 empty") << 0x65 << QByteArray();
        QTest::newRow("0x68 version only") << 0x68 << QByteArray("0");
        // Success-only replies that are missing their success code.
        QTest::newRow("0x60 success code missing") << 0x60 << QByteArray("0");
        QTest::newRow("0x62 success code missing") << 0x62 << QByteArray("0");
    }
    void shortRepliesAreRejected() {
        QFETCH(int, code);
        QFETCH(QByteArray, payload);
        QVERIFY(!ParseReturnCmd(BuildFrame(static_cast<uint8_t>(code), payload)));
    }
};

QTEST_GUILESS_MAIN(TstLiftCommands)
#include "tst_lift_commands.moc"
