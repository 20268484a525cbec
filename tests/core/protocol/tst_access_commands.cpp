/*
 * Tests the access-card commands both ways. Requests are filled, packed with DoPacking, and
 * compared with fixed bytes. Replies are turned into frames with BuildFrame and parsed back with
 * ParseReturnCmd, through the ParseReply helper when a given class is expected. A card packs to
 * four bytes (12345678 is 42 64 86 A8) and a room to two (0101 is 31 31), so a page record is six
 * bytes. Malformed or short replies must parse to nothing.
 */
#include "cmd_test_util.h"
#include "protocol/access_commands.h"
#include "util/errors.h"

#include <QtTest>

namespace {

// The four card bytes that read back as no card: an empty text in the C0 and C8 replies, and a
// skipped record in a C1 page.
const QByteArray kEmptyCardBytes = Hex("46 A7 A2 45");

// A 0xC1 reply: version, an unread byte, the page number and the records.
QByteArray CardPage(char pageByte, const QByteArray& records) {
    // The page byte is a character: '5' reads as page 5 and 'r' as kLastCardPage.
    return QByteArray("0x") + pageByte + records;
}

// A record: card 12345600 + i, room 0100 + i.
QByteArray Record(int i) {
    // Six bytes: four for the card and two for the room. For i from 0 to 99 the room is "0100"
    // plus i.
    return CardNoToBytes(QString::number(12345600 + i)) + CardRoomNoToBytes(QString::number(100 + i));
}

} // namespace

class TstAccessCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterAllCommands(); }

    void cardsWithRooms() {
        TDeviceCmd_C4_S bulk;
        bulk.AddCard(QStringLiteral("12345678"), QStringLiteral("0101"));
        QCOMPARE(bulk.CardCount(), 1);
        // After the version '0' comes the count byte, '1' for one card, and then the card and its
        // room.
        QCOMPARE(Packed(bulk), Hex("30 31 42 64 86 A8 31 31"));

        TDeviceCmd_C7_S single;
        single.AddCard(QStringLiteral("00000001"), QStringLiteral("1203"));
        QCOMPARE(Packed(single), Hex("30 31 30 30 30 31 42 33"));
    }

    void fullBulkCommandIs92Bytes() {
        TDeviceCmd_C4_S bulk;
        for (int i = 0; i < kCardPageRecords; ++i)
            bulk.AddCard(QString::number(10000000 + i), QStringLiteral("0101"));
        // 92 = "0" + count byte + 15 records of six bytes (kCardPageRecords is 15, as the 90-byte
        // check below shows).
        QCOMPARE(Packed(bulk).size(), 92);
        // The count byte is '0' plus the count, so 15 cards give '?'.
        QCOMPARE(bulk.CmdData().at(1), '?');
    }

    void cardCommandHoldsAtMost21Cards() {
        TDeviceCmd_C3_S del;
        for (int i = 0; i < kMaxCardsPerCmd; ++i)
            del.AddCard(QStringLiteral("1"));
        // Adding one card past kMaxCardsPerCmd throws EConvertError and leaves the count
        // unchanged.
        QVERIFY_THROWS_EXCEPTION(EConvertError, del.AddCard(QStringLiteral("1")));
        QCOMPARE(del.CardCount(), kMaxCardsPerCmd);
    }

    void deleteAndManagerCards() {
        TDeviceCmd_C3_S del;
        del.AddCard(QStringLiteral("12345678"));
        del.AddCard(QStringLiteral("99"));
        // A delete sends cards without rooms. A two-digit card still packs to four bytes, so the
        // payload is "0", the count '2' and 8 card bytes.
        QCOMPARE(Packed(del), Hex("30 32 42 64 86 A8 30 30 30 C9"));

        TDeviceCmd_C5_S add;
        add.SetMCard_Add(QStringLiteral("12345678"));
        QCOMPARE(Packed(add), Hex("30 42 64 86 A8"));
        TDeviceCmd_C6_S rem;
        rem.SetMCard_Del(QStringLiteral("87654321"));
        QCOMPARE(Packed(rem), Hex("30 B7 95 73 51"));

        TDeviceCmd_C1_S page;
        page.SetFrameNo(kLastCardPage);
        QCOMPARE(Packed(page), QByteArray("0r"));
    }

    // Nothing is sent for a card or room that is not a decimal number.
    void packingRefusesNonDecimal_data() {
        QTest::addColumn<QString>("cardNo");
        QTest::addColumn<QString>("roomNo");
        QTest::newRow("letter in card") << "1234567A"
                                        << "0101";
        QTest::newRow("empty card") << ""
                                    << "0101";
        QTest::newRow("nine-digit card") << "123456789"
                                         << "0101";
        QTest::newRow("signed card") << "-1234567"
                                     << "0101";
        QTest::newRow("card with blank") << " 1234567"
                                         << "0101";
        QTest::newRow("room with letter") << "12345678"
                                          << "01A1";
        QTest::newRow("five-digit room") << "12345678"
                                         << "10101";
    }
    void packingRefusesNonDecimal() {
        QFETCH(QString, cardNo);
        QFETCH(QString, roomNo);
        TDeviceCmd_C4_S bulk;
        // AddCard stores the value without checking it. The refusal comes only when DoPacking
        // converts the values.
        bulk.AddCard(cardNo, roomNo);
        QVERIFY_THROWS_EXCEPTION(EConvertError, bulk.DoPacking());
    }

    void moduleState_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("havAccess");
        QTest::addColumn<int>("cardCount");
        QTest::addColumn<QString>("addCard");
        QTest::addColumn<QString>("delCard");
        // The empty slot is no manager card: an empty text, never card 00000000.
        QTest::newRow("empty add-manager card") << (Hex("30 31 31 53") + kEmptyCardBytes + Hex("42 64 86 A8"))
                                                << true << 123 << QString() << "12345678";
        QTest::newRow("no module") << (Hex("30 30 30 30") + Hex("42 64 86 A8") + kEmptyCardBytes) << false
                                   << 0 << "12345678" << QString();
        QTest::newRow("card 00000000")
            << (Hex("30 31 30 31") + Hex("30 30 30 30") + Hex("42 64 86 A8")) << true << 1 << "00000000"
            << "12345678";
    }
    void moduleState() {
        QFETCH(QByteArray, payload);
        auto r = ParseReply<TDeviceCmd_C0_R>(0xC0, payload);
        QVERIFY(r);
        QTEST(r->HavAccess(), "havAccess");
        QTEST(r->CardCount(), "cardCount");
        QTEST(r->MCard_Add(), "addCard");
        QTEST(r->MCard_Del(), "delCard");
    }

    // Three records are followed by the four bytes "tail", less than a record, which are ignored.
    // CardNo and RoomNo count from 0.
    void cardPageReadsRecords() {
        QByteArray records;
        for (int i = 0; i < 3; ++i)
            records += Record(i);
        auto r = ParseReply<TDeviceCmd_C1_R>(0xC1, CardPage('5', records + "tail"));
        QVERIFY(r);
        QCOMPARE(r->FrameNo(), 5);
        QCOMPARE(r->CardNos(), QStringList({"12345600", "12345601", "12345602"}));
        QCOMPARE(r->RoomNos(), QStringList({"0100", "0101", "0102"}));
        QCOMPARE(r->CardNo(1), QStringLiteral("12345601"));
        QCOMPARE(r->RoomNo(2), QStringLiteral("0102"));
    }

    void cardPageSkipsEmptyRecords_data() {
        QTest::addColumn<QByteArray>("record");
        // A record with room FF FE or FF FF, or with the empty card bytes, is skipped, and the
        // records after it are still read, so two cards remain.
        QTest::newRow("room FF FE") << (Hex("42 64 86 A8") + Hex("FF FE"));
        QTest::newRow("room FF FF") << (Hex("42 64 86 A8") + Hex("FF FF"));
        QTest::newRow("empty card") << (kEmptyCardBytes + Hex("31 31"));
    }
    void cardPageSkipsEmptyRecords() {
        QFETCH(QByteArray, record);
        auto r = ParseReply<TDeviceCmd_C1_R>(0xC1, CardPage('0', Record(1) + record + Record(2)));
        QVERIFY(r);
        QCOMPARE(r->CardCount(), 2);
        QCOMPARE(r->CardNos(), QStringList({"12345601", "12345602"}));
    }

    // Page 66 is the last and holds at most 10 records, whatever the payload carries.
    void lastPageHoldsTenRecords() {
        QByteArray records;
        for (int i = 0; i < kCardPageRecords; ++i)
            records += Record(i);
        QCOMPARE(records.size(), 90);
        // The last page stops at kLastCardPageRecords even though 15 records are present, while
        // page 'q' keeps all kCardPageRecords.
        auto last = ParseReply<TDeviceCmd_C1_R>(0xC1, CardPage('r', records));
        QVERIFY(last);
        QCOMPARE(last->FrameNo(), kLastCardPage);
        QCOMPARE(last->CardCount(), kLastCardPageRecords);
        auto other = ParseReply<TDeviceCmd_C1_R>(0xC1, CardPage('q', records));
        QVERIFY(other);
        QCOMPARE(other->CardCount(), kCardPageRecords);
    }

    void presentedCard_data() {
        QTest::addColumn<QByteArray>("card");
        QTest::addColumn<QString>("cardNo");
        QTest::newRow("no card") << kEmptyCardBytes << "";
        QTest::newRow("card") << Hex("42 64 86 A8") << "12345678";
    }
    void presentedCard() {
        QFETCH(QByteArray, card);
        // A C8 payload is the version "0" and the four card bytes.
        auto r = ParseReply<TDeviceCmd_C8_R>(0xC8, QByteArray("0") + card);
        QVERIFY(r);
        QTEST(r->CardNo(), "cardNo");
    }

    void managerCardRoundTrip() {
        TDeviceCmd_C5_S add;
        add.SetMCard_Add(QStringLiteral("00012345"));
        // A packed C5 payload has the same layout as a C8 reply, so it parses back to the same
        // number, leading zeros included.
        auto r = ParseReply<TDeviceCmd_C8_R>(0xC8, Packed(add));
        QVERIFY(r);
        QCOMPARE(r->CardNo(), add.MCard_Add());
    }

    void successCodes_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("success");
        // The second payload byte is the success code: '1' means done and '2' means refused.
        QTest::newRow("0xC2 done") << 0xC2 << QByteArray("01") << true;
        QTest::newRow("0xC4 refused with 2") << 0xC4 << QByteArray("02") << false;
        QTest::newRow("0xC9 done") << 0xC9 << QByteArray("01") << true;
    }
    void successCodes() {
        QFETCH(int, code);
        QFETCH(QByteArray, payload);
        // ParseReturnCmd returns a base-class pointer, so dynamic_cast tells whether the plain Ret
        // reply class was built.
        auto reply = ParseReturnCmd(BuildFrame(static_cast<uint8_t>(code), payload));
        auto* ret = dynamic_cast<TDeviceCmd_Ret*>(reply.get());
        QVERIFY(ret);
        QCOMPARE(ret->CmdCode(), static_cast<uint8_t>(code));
        QCOMPARE(ret->SuccCode(), payload.at(1));
        QTEST(ret->IsSuccess(), "success");
    }

    void shortRepliesAreRejected_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("payload");
        // Each payload is one byte short of what its command needs, carries a count that is not
        // BCD, or has more records than a page holds (22). ParseReturnCmd must then return null.
        QTest::newRow("0xC0 of 11 bytes") << 0xC0 << (Hex("30 31 30 30") + kEmptyCardBytes + Hex("42 64 86"));
        QTest::newRow("0xC0 count not BCD")
            << 0xC0 << (Hex("30 31 3A 30") + kEmptyCardBytes + kEmptyCardBytes);
        QTest::newRow("0xC1 of 2 bytes") << 0xC1 << QByteArray("0x");
        QTest::newRow("0xC1 with 22 records") << 0xC1 << CardPage('0', QByteArray(22 * 6, '1'));
        QTest::newRow("0xC8 of 4 bytes") << 0xC8 << QByteArray("0") + Hex("42 64 86");
        QTest::newRow("0xC3 success code missing") << 0xC3 << QByteArray("0");
    }
    void shortRepliesAreRejected() {
        QFETCH(int, code);
        QFETCH(QByteArray, payload);
        QVERIFY(!ParseReturnCmd(BuildFrame(static_cast<uint8_t>(code), payload)));
    }
};

QTEST_GUILESS_MAIN(TstAccessCommands)
#include "tst_access_commands.moc"
