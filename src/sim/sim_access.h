#pragma once

#include "sim_device.h"

#include <QList>

// The access-card module of a door station: the card store (up to 1000 cards with the room each
// opens), the two manager cards and the card presented last at the reader.

struct TSimCard {
    QString CardNo; // eight decimal digits
    QString RoomNo; // four decimal digits
    bool operator==(const TSimCard&) const = default;
};

struct TSimAccessState {
    static constexpr int kMaxCards = 1000;
    bool HavAccess = true; // the station has an access-card module
    // The stored cards in the order they were added (a card added again keeps its place and
    // takes the new room).
    QList<TSimCard> Cards;
    // The number 0xC0 reports, 0..9999. Every command that changes the store sets it to the
    // number of stored cards; a test may set another number to play a device that misreports.
    int CardCount = 0;
    // Manager cards for adding and deleting cards: up to eight decimal digits; empty for none,
    // which the device reports as the empty card slot 16777215.
    QString MCardAdd;
    QString MCardDel;
    // The card presented last at the reader, reported by 0xC8 until 0xC9 resets it; empty: none.
    QString PresentedCard;
};

// 0xC0 state, 0xC1 card pages (15 records, page 66 ten), 0xC2 clear (manager cards too), 0xC3 delete, 0xC4 /
// 0xC7 add with rooms, 0xC5 / 0xC6 manager cards, 0xC8 presented card, 0xC9 reading reset.
class TSimAccessCmds : public TSimStateSet<TSimAccessState> {
public:
    QString Name() const override { return QStringLiteral("Access"); }
    void Register(TSimDevice& device) override;
    QJsonObject SaveState() const override;
    void LoadState(const QJsonObject& json) override;

private:
    TSimReply CardPage(const QByteArray& p) const;
    TSimReply AddCards(uint8_t code, const QByteArray& p);
    TSimReply DeleteCards(const QByteArray& p);
    TSimReply SetManagerCard(uint8_t code, const QByteArray& p, QString& card);
};
