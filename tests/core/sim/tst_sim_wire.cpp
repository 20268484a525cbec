// The simulator's own wire encoders against the host's, on golden bytes from the wire examples:
// each side is checked against the bytes, so a fault in either cannot hide behind the other.
#include "protocol/cmd_common.h"
#include "protocol/encodings.h"
#include "sim/sim_frames.h"
#include "sim/sim_wire.h"
#include "transport/frame_codec.h"
#include "util/errors.h"

#include <QtTest>

namespace {
// Removes the spaces before decoding the hex, so "02 37 3031" gives the five bytes 02 37 30 31.
QByteArray H(const char* hex) {
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}
} // namespace

// Each case checks the host's encoder and the simulator's encoder against the same expected bytes,
// never against each other.
class TstSimWire : public QObject {
    Q_OBJECT
private slots:
    // hostFrame is the frame as the host builds it and as it is after undoubling; simFrame is
    // the same frame as the device sends it, 0x02/0x03 in the payload doubled and counted in the
    // checksum.
    void frames_data() {
        // A frame here is 0x02, the code, two length bytes, the payload, a checksum and 0x03. The
        // checksum is the low byte of the sum of every byte before it, start byte included: for
        // the model query 0x02+0x37+0x30+0x31+0x30 = 0xCA.
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("hostFrame");
        QTest::addColumn<QByteArray>("simFrame");
        QTest::newRow("model query") << 0x37 << QByteArray("0") << H("02 37 3031 30 CA 03")
                                     << H("02 37 3031 30 CA 03");
        // The sum 0x144 keeps its low byte.
        QTest::newRow("host acknowledgement")
            << 0xB1 << QByteArray("0") << H("02 B1 3031 30 44 03") << H("02 B1 3031 30 44 03");
        // Only the code byte differs from the host's acknowledgement, so the sum is one less:
        // 0x143, which keeps 0x43.
        QTest::newRow("device acknowledgement")
            << 0xB0 << QByteArray("0") << H("02 B0 3031 30 43 03") << H("02 B0 3031 30 43 03");
        // With no payload the length bytes are 30 30, and the sum 0x02+0x3A+0x30+0x30 = 0x9C.
        QTest::newRow("empty payload")
            << 0x3A << QByteArray() << H("02 3A 3030 9C 03") << H("02 3A 3030 9C 03");
        // 02 + 37 + 30 + 32 + 30 + 40 = 0x10B: the low byte 0x0B is raised by 0x30.
        QTest::newRow("checksum below 0x30 raised")
            << 0x37 << QByteArray("0@") << H("02 37 3032 3040 3B 03") << H("02 37 3032 3040 3B 03");
        // The device's frame keeps the declared length 2, counting the payload before doubling,
        // while its checksum also counts the extra 0x03: 0xD7 + 0x03 = 0xDA.
        QTest::newRow("one 0x03 in the payload")
            << 0x40 << QByteArray("0\x03", 2) << H("02 40 3032 3003 D7 03") << H("02 40 3032 300303 DA 03");
        // Both bytes are doubled, and both extra bytes are summed: 0xD0 + 0x02 + 0x03 = 0xD5.
        QTest::newRow("0x02 and 0x03 in the payload")
            << 0x36 << QByteArray("0\x02\x03", 3) << H("02 36 3033 300203 D0 03")
            << H("02 36 3033 3002020303 D5 03");
        // Each length byte is 0x30 plus a packed pair of decimal digits of the size written as
        // four digits: 100 is "0100", giving 31 30. The sum is 0xB5 + 100 × 0x78 = 12181, which
        // leaves 0x95.
        QTest::newRow("payload of 100 bytes")
            << 0x52 << QByteArray(100, 'x') << H("02 52 3130") + QByteArray(100, 'x') + H("95 03")
            << H("02 52 3130") + QByteArray(100, 'x') + H("95 03");
        // 255 is "0255", giving 0x02+0x30 = 0x32 and 0x55+0x30 = 0x85. The sum 0x10C + 255 × 0x41
        // = 16843 leaves 0xCB.
        QTest::newRow("payload of 255 bytes")
            << 0x53 << QByteArray(255, 'A') << H("02 53 3285") + QByteArray(255, 'A') + H("CB 03")
            << H("02 53 3285") + QByteArray(255, 'A') + H("CB 03");
    }
    void frames() {
        QFETCH(int, code);
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, hostFrame);
        QFETCH(QByteArray, simFrame);
        // The code travels as int in the data table and is cut to the byte both encoders take.
        const auto c = static_cast<uint8_t>(code);
        // The arrays are compared as spaced hex text, so a failure prints readable bytes.
        QCOMPARE(BuildFrame(c, payload).toHex(' '), hostFrame.toHex(' '));
        QCOMPARE(SimEncodeFrame(c, payload).toHex(' '), simFrame.toHex(' '));
        // What the device sends, the host takes (no frame without a payload: the host's shortest
        // valid frame has 7 bytes); what the host sends, the device takes.
        QCOMPARE(ExtractFrame(simFrame).toHex(' '), payload.isEmpty() ? QByteArray() : hostFrame.toHex(' '));
        // The simulator's check is given the host's frame, not its own.
        QVERIFY(SimCheckFrame(hostFrame));
        QCOMPARE(SimDeclaredLength(hostFrame), int(payload.size()));
        // The checksum and end byte are dropped, leaving the bytes the checksum sums.
        const QByteArray body = hostFrame.left(hostFrame.size() - 2);
        QCOMPARE(SimChecksum(body), CalcCheckSum(body));
    }

    // The device takes only an intact frame, as the host sends it.
    void damagedFramesRefused_data() {
        QTest::addColumn<QByteArray>("frame");
        // Each row breaks one thing and keeps the rest consistent: "length too long" raises the
        // checksum to 0xCB to match its 0x32, and the other length rows carry their true sums
        // (0xD3, 0xC9). A refusal therefore comes from the named fault, not from the checksum.
        QTest::newRow("checksum off by one") << H("02 37 3031 30 CB 03");
        QTest::newRow("no end byte") << H("02 37 3031 30 CA 04");
        QTest::newRow("no start byte") << H("01 37 3031 30 CA 03");
        QTest::newRow("length too long") << H("02 37 3032 30 CB 03");
        // 0x3A less 0x30 leaves a low half of 0xA, which is not a decimal digit.
        QTest::newRow("length half-byte 0xA") << H("02 37 303A 30 D3 03");
        QTest::newRow("length byte below 0x30") << H("02 37 2F31 30 C9 03");
        // Three bytes are fewer than any frame holds.
        QTest::newRow("header only") << H("02 37 30");
    }
    void damagedFramesRefused() {
        QFETCH(QByteArray, frame);
        QVERIFY(!SimCheckFrame(frame));
    }

    // Each byte is 0x30 plus a packed pair of decimal digits, with the value padded by leading
    // zeros to twice the width in digits. 1234 in 2 is "12" "34", giving 0x42 and 0x64. 99 in 1
    // gives 0x99 + 0x30 = 0xC9.
    void bcd_data() {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("0 in 1") << qint64(0) << 1 << H("30");
        QTest::newRow("99 in 1") << qint64(99) << 1 << H("C9");
        QTest::newRow("1 in 2") << qint64(1) << 2 << H("3031");
        QTest::newRow("12 in 2") << qint64(12) << 2 << H("3042");
        QTest::newRow("1234 in 2") << qint64(1234) << 2 << H("4264");
        QTest::newRow("card 12345678") << qint64(12345678) << 4 << H("426486A8");
        QTest::newRow("empty card slot") << qint64(16777215) << 4 << H("46A7A245");
    }
    // Both encoders and both decoders must meet the same bytes, so the value must survive a round
    // trip on each side.
    void bcd() {
        QFETCH(qint64, value);
        QFETCH(int, width);
        QFETCH(QByteArray, bytes);
        QCOMPARE(IntToBcd(value, width).toHex(), bytes.toHex());
        QCOMPARE(SimBcdBytes(value, width).toHex(), bytes.toHex());
        QCOMPARE(BcdToInt(bytes), value);
        QCOMPARE(SimBcdValue(bytes), value);
        // Values four bytes wide are also passed through the card path, which takes the number as
        // decimal text.
        if (width == 4)
            QCOMPARE(SimCardBytes(QString::number(value)).toHex(), bytes.toHex());
    }

    // With 0x30 taken off, a byte is undecodable when a half is above 9 or the byte is under 0x30:
    // 0xD0 leaves 0xA0, and 0xFF leaves 0xCF.
    void undecodableBcd_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("low half 0xA") << H("303A");
        QTest::newRow("high half 0xA") << H("D0");
        QTest::newRow("below 0x30") << H("2F");
        QTest::newRow("filler") << H("FF");
    }
    // For the same bytes the host's decoder throws EConvertError, while the simulator's returns
    // -1.
    void undecodableBcd() {
        QFETCH(QByteArray, bytes);
        QVERIFY_THROWS_EXCEPTION(EConvertError, BcdToInt(bytes));
        QCOMPARE(SimBcdValue(bytes), qint64(-1));
    }

    // The first byte holds the first two digits as the BCD rows do, as 0x30 plus the packed pair:
    // "12" gives 0x42 and "09" gives 0x39. The second byte follows its own mapping, pinned here
    // only by these examples.
    void roomCodes_data() {
        QTest::addColumn<QString>("room");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("0101") << "0101" << H("3160");
        QTest::newRow("1230: fourth 0 wraps, third 3 swapped") << "1230" << H("4239");
        QTest::newRow("0000") << "0000" << H("3069");
        QTest::newRow("9999") << "9999" << H("C9C8");
        QTest::newRow("0903") << "0903" << H("3962");
    }
    void roomCodes() {
        QFETCH(QString, room);
        QFETCH(QByteArray, bytes);
        QCOMPARE(RoomNoToBytes(room).toHex(), bytes.toHex());
        QCOMPARE(SimRoomCodeBytes(room).toHex(), bytes.toHex());
        QCOMPARE(BytesToRoomNo(bytes), room);
        // The simulator's decoder returns an optional, so a decodable code must come back engaged
        // and equal to the text.
        QCOMPARE(SimRoomCodeText(bytes), std::optional<QString>(room));
    }

    // A digit byte is the value plus 0x30: 66 gives 0x72, which is 'r', and 207 gives 0xFF, the
    // largest value that fits.
    void digitBytes_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("byte");
        QTest::newRow("0") << 0 << QByteArray("0");
        QTest::newRow("7") << 7 << QByteArray("7");
        QTest::newRow("66 is r") << 66 << QByteArray("r");
        QTest::newRow("207 is 0xFF") << 207 << H("FF");
    }
    void digitBytes() {
        QFETCH(int, value);
        QFETCH(QByteArray, byte);
        QCOMPARE(QByteArray(1, DigitByte(value)), byte);
        QCOMPARE(SimDigit(value), byte);
        // The decoder must also map the byte back to the same value.
        QCOMPARE(SimDigitValue(byte.at(0)), value);
    }

    // A value with more digits than the width is written whole, not cut.
    void zeroPaddedDecimal_data() {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");
        QTest::newRow("7 in 4") << qint64(7) << 4 << "0007";
        QTest::newRow("1000 in 4") << qint64(1000) << 4 << "1000";
        QTest::newRow("longer is kept") << qint64(12345) << 4 << "12345";
    }
    void zeroPaddedDecimal() {
        QFETCH(qint64, value);
        QFETCH(int, width);
        QFETCH(QString, text);
        QCOMPARE(IntToZeroPadStr(value, width), text);
        QCOMPARE(SimZeroPad(value, width), text);
    }

    // Shorter text is padded with spaces on the right to the width, and longer text is cut to it.
    void fixedText_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("filled with spaces") << QByteArray("A") << 20 << QByteArray("A") + QByteArray(19, ' ');
        QTest::newRow("exact") << QByteArray("Pirn") << 4 << QByteArray("Pirn");
        QTest::newRow("cut") << QByteArray("ABCDEFGHIJ") << 8 << QByteArray("ABCDEFGH");
    }
    void fixedText() {
        QFETCH(QByteArray, text);
        QFETCH(int, width);
        QFETCH(QByteArray, bytes);
        // The host's function takes a QString built from the Latin-1 bytes, while the simulator's
        // takes the bytes themselves.
        QCOMPARE(LeftAlignedBusText(QString::fromLatin1(text), width), bytes);
        QCOMPARE(SimFixedText(text, width), bytes);
    }
};

// QTEST_GUILESS_MAIN runs the slots without creating a GUI application.
QTEST_GUILESS_MAIN(TstSimWire)
#include "tst_sim_wire.moc"
