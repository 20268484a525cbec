/*
 * Converts card and room numbers to and from their bus bytes, and packs or parses the 0xC0..0xC8
 * card commands. Requests build a local payload of the version byte, an optional card count and
 * the records. Replies read through the guarded payload accessors, and a card that reads as the
 * empty slot becomes an empty text or is skipped.
 */
#include "access_commands.h"

#include "encodings.h"
#include "util/errors.h"

#include <algorithm>

QByteArray CardNoToBytes(const QString& cardNo) {
    return BcdField(DecimalTextValue(cardNo, 8, "card number"), 4, "card number");
}

QByteArray CardRoomNoToBytes(const QString& roomNo) {
    return BcdField(DecimalTextValue(roomNo, 4, "room number"), 2, "room number");
}

QString BytesToCardText(const QByteArray& bytes) {
    QByteArray shifted = bytes;
    // Subtracting 0x30 undoes the bus offset, wrapping within a byte: 42 64 86 A8 becomes 12 34 56
    // 78, which reads "12345678". A room of 31 31 reads "0101".
    for (auto& b : shifted)
        b = static_cast<char>((static_cast<uint8_t>(b) - 0x30) & 0xFF);
    return BytesToHexStr(shifted);
}

namespace {
void CheckRoomForCard(qsizetype count) {
    // This check runs before each append, so a list stops at 21 cards: the 22nd AddCard throws and
    // leaves the lists as they were.
    if (count >= kMaxCardsPerCmd)
        throw EConvertError(QStringLiteral("A card command holds at most %1 cards").arg(kMaxCardsPerCmd));
}
} // namespace

void TDeviceCmd_C0_R::DoParse() {
    // Twelve bytes cover the version, the flag, the two-byte count and both four-byte manager
    // cards at offsets 4 and 8.
    RequirePayload(kMinLen);
    ParseParamVer();
    FHavAccess = PayloadByte(1) == '1';
    FCardCount = static_cast<int>(BcdAt(2, 2));
    const auto managerCard = [this](qsizetype pos) {
        const QString card = BytesToCardText(PayloadMid(pos, 4));
        return card == kEmptyCardNo ? QString() : card;
    };
    FMCard_Add = managerCard(4);
    FMCard_Del = managerCard(8);
}

void TDeviceCmd_C1_S::DoPacking() {
    FCmdData = QByteArray(1, FParamVer) + DigitField(FFrameNo, "page number");
}

void TDeviceCmd_C1_R::DoParse() {
    FCardNos.clear();
    FRoomNos.clear();
    ParseParamVer();
    FFrameNo = DigitAt(2);
    // Integer division drops a trailing partial record: a 94-byte payload gives (94-3)/6 = 15
    // records.
    qsizetype records = (CmdData().size() - 3) / 6;
    if (FFrameNo == kLastCardPage)
        records = std::min<qsizetype>(records, kLastCardPageRecords);
    if (records > kMaxCardsPerCmd)
        throw EConvertError(
            QStringLiteral("A card page of %1 records is more than a page holds").arg(records));
    for (qsizetype i = 0; i < records; ++i) {
        const qsizetype pos = 3 + 6 * i;
        const QByteArray room = PayloadMid(pos + 4, 2);
        // The room is tested before the card, and both lists are appended together, so CardNo(i)
        // and RoomNo(i) always belong to the same record.
        if (room == "\xFF\xFF" || room == "\xFF\xFE")
            continue;
        const QString card = BytesToCardText(PayloadMid(pos, 4));
        if (card == kEmptyCardNo)
            continue;
        FCardNos << card;
        FRoomNos << BytesToCardText(room);
    }
}

void TDeviceCmd_C3_S::AddCard(const QString& cardNo) {
    CheckRoomForCard(FCardNos.size());
    FCardNos << cardNo;
}

void TDeviceCmd_C3_S::DoPacking() {
    // The payload is built locally and assigned last, so a card that CardNoToBytes rejects throws
    // and leaves the previous CmdData in place.
    QByteArray data;
    data += FParamVer;
    data += DigitField(CardCount(), "card count");
    for (const QString& card : FCardNos)
        data += CardNoToBytes(card);
    FCmdData = data;
}

void TCardRoomListCmd::AddCard(const QString& cardNo, const QString& roomNo) {
    CheckRoomForCard(FCardNos.size());
    FCardNos << cardNo;
    FRoomNos << roomNo;
}

void TCardRoomListCmd::DoPacking() {
    QByteArray data;
    data += FParamVer;
    data += DigitField(CardCount(), "card count");
    for (qsizetype i = 0; i < FCardNos.size(); ++i)
        data += CardNoToBytes(FCardNos.at(i)) + CardRoomNoToBytes(FRoomNos.at(i));
    FCmdData = data;
}

void TDeviceCmd_C5_S::DoPacking() {
    FCmdData = QByteArray(1, FParamVer) + CardNoToBytes(FMCard_Add);
}

void TDeviceCmd_C6_S::DoPacking() {
    FCmdData = QByteArray(1, FParamVer) + CardNoToBytes(FMCard_Del);
}

void TDeviceCmd_C8_R::DoParse() {
    RequirePayload(5);
    ParseParamVer();
    const QString card = BytesToCardText(PayloadMid(1, 4));
    FCardNo = card == kEmptyCardNo ? QString() : card;
}
