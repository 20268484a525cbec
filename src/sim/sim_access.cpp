/*
 * Simulates the access-card commands of a door station on a TSimAccessState. Register binds each
 * code from 0xC0 to 0xC9 to a lambda that reads or changes FState and builds a data or success
 * reply. Card numbers and rooms arrive as BCD bytes and are kept as zero-padded decimal text, so
 * the store, the replies and the JSON state share one form. AddCards and LoadState work on a copy
 * and commit only when every record passes.
 */
#include "sim_access.h"

#include "sim_frames.h"
#include "sim_state_json.h"

namespace {
// The pages share out the whole store: pages 0 to 65 carry 15 records each (990 cards) and page 66
// carries the last 10, which makes TSimAccessState::kMaxCards, 1000.
constexpr int kPageRecords = 15;
constexpr int kLastPage = 66;
constexpr int kLastPageRecords = 10;
// One record of 0xC1, 0xC4 and 0xC7 is a four-byte BCD card followed by a two-byte BCD room, six
// bytes in all.
constexpr int kCardBytes = 4;
constexpr int kRoomBytes = 2;

// A card field as text of eight digits; nothing when a nibble is no digit.
std::optional<QString> CardText(const QByteArray& bytes) {
    // A negative value marks bytes that are not BCD. Padding to eight digits keeps the text in the
    // form of TSimCard::CardNo, so FindCard can compare strings.
    const qint64 value = SimBcdValue(bytes);
    if (value < 0)
        return std::nullopt;
    return SimZeroPad(value, 8);
}

// The room counterpart of CardText, padded to four digits to match TSimCard::RoomNo.
std::optional<QString> RoomText(const QByteArray& bytes) {
    const qint64 value = SimBcdValue(bytes);
    if (value < 0)
        return std::nullopt;
    return SimZeroPad(value, 4);
}

// Linear search by exact text, returning -1 when the card is not stored.
qsizetype FindCard(const QList<TSimCard>& cards, const QString& cardNo) {
    for (qsizetype i = 0; i < cards.size(); ++i)
        if (cards.at(i).CardNo == cardNo)
            return i;
    return -1;
}
} // namespace

void TSimAccessCmds::Register(TSimDevice& device) {
    device.AddHandler(0xC0, [this](const QByteArray&) -> std::optional<TSimReply> {
        // Version, '1' or '0' for the module, CardCount as two BCD bytes (hence its 0..9999
        // range), then both manager cards.
        QByteArray r(1, Sim::kParamVer);
        r.append(FState.HavAccess ? '1' : '0');
        r += SimBcdBytes(FState.CardCount, 2);
        r += SimCardBytes(FState.MCardAdd);
        r += SimCardBytes(FState.MCardDel);
        return TSimReply::Data(0xC0, r);
    });
    device.AddHandler(0xC1, [this](const QByteArray& p) { return std::optional(CardPage(p)); });
    // All access data: the cards and the manager cards.
    device.AddHandler(0xC2, [this](const QByteArray&) {
        // HavAccess and PresentedCard are left as they are.
        FState.Cards.clear();
        FState.CardCount = 0;
        FState.MCardAdd.clear();
        FState.MCardDel.clear();
        return std::optional(TSimReply::Success(0xC2, true));
    });
    device.AddHandler(0xC3, [this](const QByteArray& p) { return std::optional(DeleteCards(p)); });
    device.AddHandler(0xC4, [this](const QByteArray& p) { return std::optional(AddCards(0xC4, p)); });
    device.AddHandler(0xC5, [this](const QByteArray& p) {
        return std::optional(SetManagerCard(0xC5, p, FState.MCardAdd));
    });
    device.AddHandler(0xC6, [this](const QByteArray& p) {
        return std::optional(SetManagerCard(0xC6, p, FState.MCardDel));
    });
    device.AddHandler(0xC7, [this](const QByteArray& p) { return std::optional(AddCards(0xC7, p)); });
    device.AddHandler(0xC8, [this](const QByteArray&) {
        return std::optional(
            TSimReply::Data(0xC8, QByteArray(1, Sim::kParamVer) + SimCardBytes(FState.PresentedCard)));
    });
    device.AddHandler(0xC9, [this](const QByteArray&) {
        FState.PresentedCard.clear();
        return std::optional(TSimReply::Success(0xC9, true));
    });
}

TSimReply TSimAccessCmds::CardPage(const QByteArray& p) const {
    // A missing page byte gives -1. Even for a bad page the reply still carries the version, the
    // '0' and a page byte (0 when the byte is missing), with no records after them.
    const int page = p.size() >= 2 ? SimDigitValue(p.at(1)) : -1;
    // Version, one byte the host does not read, the page number, then the records.
    QByteArray r(1, Sim::kParamVer);
    r.append('0');
    r += SimDigit(qMax(page, 0));
    if (page < 0 || page > kLastPage)
        return TSimReply::Data(0xC1, r);
    // Example: page 3 takes Cards.mid(45, 15) and page 66 takes mid(990, 10). QList::mid returns
    // fewer records, or none, when the store is shorter, so a page past the last card comes back
    // empty.
    const int records = page == kLastPage ? kLastPageRecords : kPageRecords;
    for (const TSimCard& card : FState.Cards.mid(qsizetype(page) * kPageRecords, records)) {
        bool ok = false;
        const int room = card.RoomNo.toInt(&ok);
        r += SimCardBytes(card.CardNo);
        // A room that is not a number goes out as two filler bytes.
        r += ok ? SimBcdBytes(room, kRoomBytes) : QByteArray(kRoomBytes, Sim::kFiller);
    }
    return TSimReply::Data(0xC1, r);
}

TSimReply TSimAccessCmds::AddCards(uint8_t code, const QByteArray& p) {
    // The payload is a byte, the record count, then count six-byte records. Example: a count of 3
    // needs at least 2 + 3 * 6 = 20 bytes; a shorter payload fails before anything is read.
    const int count = p.size() >= 2 ? SimDigitValue(p.at(1)) : -1;
    constexpr int kRecord = kCardBytes + kRoomBytes;
    if (count < 0 || p.size() < 2 + qsizetype(count) * kRecord)
        return TSimReply::Success(code, false);
    // Changes go to a copy, so a bad record, the empty card or a full store fails the whole
    // command and leaves FState unchanged.
    QList<TSimCard> cards = FState.Cards;
    for (int i = 0; i < count; ++i) {
        const qsizetype pos = 2 + qsizetype(i) * kRecord;
        const auto card = CardText(p.mid(pos, kCardBytes));
        const auto room = RoomText(p.mid(pos + kCardBytes, kRoomBytes));
        if (!card || !room || *card == SimZeroPad(Sim::kEmptyCard, 8))
            return TSimReply::Success(code, false);
        // A stored card only takes the new room, so updates still succeed with 1000 cards stored;
        // only a new card is refused then.
        const qsizetype at = FindCard(cards, *card);
        if (at >= 0)
            cards[at].RoomNo = *room;
        else if (cards.size() >= TSimAccessState::kMaxCards)
            return TSimReply::Success(code, false); // the store is full: nothing of this command
        else
            cards.append({*card, *room});
    }
    FState.Cards = cards;
    FState.CardCount = int(cards.size());
    return TSimReply::Success(code, true);
}

TSimReply TSimAccessCmds::DeleteCards(const QByteArray& p) {
    // Same layout as AddCards with four-byte records and no room: a count of 2 needs 10 bytes.
    // Cards not in the store are skipped, so deleting them still succeeds.
    const int count = p.size() >= 2 ? SimDigitValue(p.at(1)) : -1;
    if (count < 0 || p.size() < 2 + qsizetype(count) * kCardBytes)
        return TSimReply::Success(0xC3, false);
    for (int i = 0; i < count; ++i) {
        const auto card = CardText(p.mid(2 + qsizetype(i) * kCardBytes, kCardBytes));
        if (!card)
            return TSimReply::Success(0xC3, false);
        const qsizetype at = FindCard(FState.Cards, *card);
        if (at >= 0)
            FState.Cards.removeAt(at);
    }
    FState.CardCount = int(FState.Cards.size());
    return TSimReply::Success(0xC3, true);
}

TSimReply TSimAccessCmds::SetManagerCard(uint8_t code, const QByteArray& p, QString& card) {
    // Here the card starts at offset 1, with no count byte; a payload shorter than five bytes
    // fails.
    const auto text = p.size() >= 1 + kCardBytes ? CardText(p.mid(1, kCardBytes)) : std::nullopt;
    if (!text)
        return TSimReply::Success(code, false);
    // The empty slot clears the manager card.
    card = *text == SimZeroPad(Sim::kEmptyCard, 8) ? QString() : *text;
    return TSimReply::Success(code, true);
}

QJsonObject TSimAccessCmds::SaveState() const {
    QJsonArray cards;
    for (const TSimCard& c : FState.Cards)
        cards.append(QJsonObject{{QStringLiteral("CardNo"), c.CardNo}, {QStringLiteral("RoomNo"), c.RoomNo}});
    return QJsonObject{{QStringLiteral("HavAccess"), FState.HavAccess},
                       {QStringLiteral("CardCount"), FState.CardCount},
                       {QStringLiteral("Cards"), cards},
                       {QStringLiteral("MCardAdd"), FState.MCardAdd},
                       {QStringLiteral("MCardDel"), FState.MCardDel},
                       {QStringLiteral("PresentedCard"), FState.PresentedCard}};
}

void TSimAccessCmds::LoadState(const QJsonObject& json) {
    // Reads into a copy and assigns FState only at the end, so a thrown EVuzuraError leaves the
    // state unchanged.
    TSimAccessState s = FState;
    SimJsonRead(json, "HavAccess", s.HavAccess);
    // Cards replaces the whole store and sets CardCount to its size, but a CardCount key, read
    // afterwards, still overrides that count.
    if (json.contains(QStringLiteral("Cards"))) {
        s.Cards.clear();
        for (const QJsonValue& v : SimJsonArray(json, "Cards")) {
            if (!v.isObject())
                throw EVuzuraError(QStringLiteral("Cards: every card is an object"));
            TSimCard card;
            SimJsonRead(v.toObject(), "CardNo", card.CardNo);
            SimJsonRead(v.toObject(), "RoomNo", card.RoomNo);
            SimCheckDigits(QStringLiteral("CardNo"), card.CardNo, 8, false);
            SimCheckDigits(QStringLiteral("RoomNo"), card.RoomNo, 4, false);
            s.Cards.append(card);
        }
        if (s.Cards.size() > TSimAccessState::kMaxCards)
            throw EVuzuraError(QStringLiteral("Cards: at most %1 cards").arg(TSimAccessState::kMaxCards));
        s.CardCount = int(s.Cards.size());
    }
    SimJsonRead(json, "CardCount", s.CardCount, 0, 9999);
    SimJsonRead(json, "MCardAdd", s.MCardAdd);
    SimJsonRead(json, "MCardDel", s.MCardDel);
    SimJsonRead(json, "PresentedCard", s.PresentedCard);
    SimCheckDigits(QStringLiteral("MCardAdd"), s.MCardAdd, 8, true);
    SimCheckDigits(QStringLiteral("MCardDel"), s.MCardDel, 8, true);
    SimCheckDigits(QStringLiteral("PresentedCard"), s.PresentedCard, 8, true);
    FState = s;
}
