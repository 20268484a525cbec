/*
 * Tests the byte-level conversions used to build and read command payloads: the BCD-style number
 * encoding, zero-padded text, hexadecimal text, room numbers, the success-code reply and the bus
 * code page. Most checks are data-driven, with each _data slot supplying rows and its partner slot
 * checking both directions of a conversion where one exists. codePage changes the shared bus code
 * page and sets windows-1252 back before it ends.
 */
#include "protocol/base_cmd.h"
#include "protocol/encodings.h"
#include "util/errors.h"
#include "util/str_utils.h"
#include "util/text_codec.h"

#include <QtTest>

class TstEncodings : public QObject {
    Q_OBJECT
private slots:
    void intToBcd_data() {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("bytes");
        // Each output byte holds two decimal digits as a BCD byte plus 0x30, with zero pairs
        // filling the left. So 12 in two bytes is the pairs 00 and 12, giving 0x30 and 0x12 + 0x30
        // = 0x42.
        QTest::newRow("1 in 2") << qint64(1) << 2 << QByteArray("\x30\x31", 2);
        QTest::newRow("12 in 2") << qint64(12) << 2 << QByteArray("\x30\x42", 2);
        QTest::newRow("1234 in 2") << qint64(1234) << 2 << QByteArray("\x42\x64", 2);
        // 0x99 + 0x30 = 0xC9, the largest value one byte holds.
        QTest::newRow("99 in 1") << qint64(99) << 1 << QByteArray("\xC9", 1);
        QTest::newRow("0 in 1") << qint64(0) << 1 << QByteArray("\x30", 1);
        QTest::newRow("100 in 2") << qint64(100) << 2 << QByteArray("\x31\x30", 2);
        // 255 splits into the pairs 02 and 55, giving 0x32 and 0x85.
        QTest::newRow("255 in 2") << qint64(255) << 2 << QByteArray("\x32\x85", 2);
    }
    void intToBcd() {
        QFETCH(qint64, value);
        QFETCH(int, count);
        QFETCH(QByteArray, bytes);
        QCOMPARE(IntToBcd(value, count), bytes);
        // Decoding the expected bytes must give back the value, so every row tests BcdToInt as
        // well.
        QCOMPARE(BcdToInt(bytes), value);
    }

    // The message keeps the case of its words; only the byte's hexadecimal digits are capitals.
    void bcdToIntRefusesUndecodable_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // An empty field throws instead of decoding to 0.
        QTest::newRow("empty") << QByteArray() << "Empty BCD field";
        // The first byte is valid. The second has low half 0x3A - 0x30 = 0xA, which is not a
        // decimal digit, and the message names that byte.
        QTest::newRow("half-byte A") << QByteArray("\x30\x3A", 2) << "Invalid BCD byte 0x3A";
        QTest::newRow("below 0x30") << QByteArray("\x2F", 1) << "Invalid BCD byte 0x2F";
        // 0xD0 - 0x30 = 0xA0, so here the high half is the bad digit.
        QTest::newRow("high half A") << QByteArray("\xD0", 1) << "Invalid BCD byte 0xD0";
    }
    void bcdToIntRefusesUndecodable() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        // The throw is checked first so the catch below cannot be skipped without notice; the
        // second call only reads the message.
        QVERIFY_THROWS_EXCEPTION(EConvertError, BcdToInt(bytes));
        try {
            BcdToInt(bytes);
        } catch (const EConvertError& e) {
            QCOMPARE(e.Message(), message);
        }
    }

    void zeroPad() {
        QCOMPARE(IntToZeroPadStr(7, 3), QStringLiteral("007"));
        // The width is a minimum, so a longer number keeps all its digits.
        QCOMPARE(IntToZeroPadStr(12345, 3), QStringLiteral("12345"));
        QCOMPARE(IntToZeroPadAnsi(42, 4), QByteArray("0042"));
    }

    void hex_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("0AFF") << "0AFF" << QByteArray("\x0A\xFF", 2);
        QTest::newRow("lower case") << "0aff" << QByteArray("\x0A\xFF", 2);
        // A character that is not hexadecimal does not throw; this row fixes the bytes that result
        // as 0x12 then 0x20.
        QTest::newRow("stops at G") << "12G4" << QByteArray("\x12\x20", 2);
        // An odd final digit is dropped, so three digits make one byte.
        QTest::newRow("odd last ignored") << "123" << QByteArray("\x12", 1);
        QTest::newRow("empty") << "" << QByteArray();
    }
    void hex() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(HexStrToBytes(text), bytes);
    }
    void bytesToHexIsUpperCase() {
        // The zero byte is written as 00 and does not end the text.
        QCOMPARE(BytesToHexStr(QByteArray("\x0A\xFF\x00", 3)), QStringLiteral("0AFF00"));
    }

    void roomNo_data() {
        QTest::addColumn<QString>("room");
        QTest::addColumn<QByteArray>("bytes");
        // Both directions are checked, so BytesToRoomNo must restore the leading zero of 0101.
        QTest::newRow("0101") << "0101" << QByteArray("\x31\x60", 2);
        QTest::newRow("1230") << "1230" << QByteArray("\x42\x39", 2);
        QTest::newRow("1203") << "1203" << QByteArray("\x42\x62", 2);
        QTest::newRow("9999") << "9999" << QByteArray("\xC9\xC8", 2);
    }
    void roomNo() {
        QFETCH(QString, room);
        QFETCH(QByteArray, bytes);
        QCOMPARE(RoomNoToBytes(room), bytes);
        QCOMPARE(BytesToRoomNo(bytes), room);
    }

    void retReply() {
        TDeviceCmd_Ret ret;
        // A Ret payload is the version byte followed by the success code, and '1' counts as
        // success.
        ret.SetCmdData("01");
        ret.DoParse();
        QCOMPARE(ret.ParamVer(), '0');
        QCOMPARE(ret.SuccCode(), '1');
        QVERIFY(ret.IsSuccess());
        TDeviceCmd_Ret shortRet;
        shortRet.SetCmdData("0");
        // With only the version present, parsing throws rather than using a default success code.
        QVERIFY_THROWS_EXCEPTION(EConvertError, shortRet.DoParse());
    }

    void codePage() {
        // Under windows-1252, é and € each become one byte, 0xE9 and 0x80, and decode back.
        QCOMPARE(BusCodePage(), QStringLiteral("windows-1252"));
        QCOMPARE(TextToBusBytes(QStringLiteral("é€")), QByteArray("\xE9\x80"));
        QCOMPARE(BusBytesToText(QByteArray("\xE9\x80")), QStringLiteral("é€"));
        // A character the page cannot encode throws instead of being replaced.
        QVERIFY_THROWS_EXCEPTION(EConvertError, TextToBusBytes(QStringLiteral("a中")));
        // An unknown page name returns false, and the next call shows that switching still works
        // afterwards.
        QVERIFY(!SetBusCodePage(QStringLiteral("no-such-page")));
        QVERIFY(SetBusCodePage(QStringLiteral("GBK")));
        QCOMPARE(BusBytesToText(TextToBusBytes(QStringLiteral("门口机"))), QStringLiteral("门口机"));
        // Puts back the page this slot started with.
        QVERIFY(SetBusCodePage(QStringLiteral("windows-1252")));
    }

    void smallHelpers() {
        QVERIFY(IsDigitStr(QStringLiteral("0123")));
        QVERIFY(!IsDigitStr(QStringLiteral("12a")));
        // An empty string does not count as a digit string.
        QVERIFY(!IsDigitStr(QString()));
    }
};

QTEST_GUILESS_MAIN(TstEncodings)
#include "tst_encodings.moc"
