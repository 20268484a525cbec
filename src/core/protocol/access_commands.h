#pragma once

// Codes 0xC0..0xC9: the access-card module of a door station: its state, the stored card list in
// pages, adding and deleting cards, the two manager cards, clearing, and the last presented card.
//
// A card travels as a BCD field of 4 bytes (eight digits), a room as a BCD field of 2 bytes. They
// are read back byte by byte as the byte minus 0x30 in two hexadecimal digits, so a slot the
// device never wrote (0xFFFFFF) reads as "16777215", the empty card.

#include "cmd_common.h"

inline const QString kEmptyCardNo = QStringLiteral("16777215");
// A card command carries at most this many cards (the device sends and takes at most 15).
inline constexpr int kMaxCardsPerCmd = 21;
inline constexpr int kCardPageRecords = 15;
inline constexpr int kLastCardPage = 66;
inline constexpr int kLastCardPageRecords = 10;

// The bus form of a card ("12345678" -> 42 64 86 A8); EConvertError for a text that is not a
// decimal number of at most eight digits.
QByteArray CardNoToBytes(const QString& cardNo);
// The bus form of a room ("0101" -> 31 31); EConvertError unless a decimal number of at most
// four digits.
QByteArray CardRoomNoToBytes(const QString& roomNo);
// Each byte minus 0x30 as two upper-case hexadecimal digits.
QString BytesToCardText(const QByteArray& bytes);

// 0xC0, access module state, read.
class TDeviceCmd_C0_S : public TDeviceCmdT<0xC0, TQueryCmd> {};

class TDeviceCmd_C0_R : public TDeviceCmdT<0xC0, TPayloadCmd> {
public:
    static constexpr int kMinLen = 12;
    // A manager card reading "16777215" (the empty slot) is none: an empty text. Rejects a reply shorter than
    // 12 bytes or with an undecodable card count.
    void DoParse() override;

    VZ_PROPERTY(int, CardCount, 0);
    VZ_PROPERTY(QString, MCard_Del, QString());
    VZ_PROPERTY(QString, MCard_Add, QString());
    VZ_PROPERTY(bool, HavAccess, false);
};

// 0xC1, card-list page, read.
class TDeviceCmd_C1_S : public TDeviceCmdT<0xC1> {
public:
    void DoPacking() override;
    VZ_PROPERTY(int, FrameNo, 0);
};

class TDeviceCmd_C1_R : public TDeviceCmdT<0xC1, TPayloadCmd> {
public:
    // Records of 6 bytes from offset 3, as many as the payload holds whole (at most 10 on page 66);
    // records with room FF FF or FF FE or the empty card are skipped. Rejects a reply shorter than
    // 3 bytes or holding more than 21 records.
    void DoParse() override;
    int CardCount() const { return static_cast<int>(FCardNos.size()); }
    QString CardNo(int i) const { return FCardNos.value(i); }
    QString RoomNo(int i) const { return FRoomNos.value(i); }
    const QStringList& CardNos() const { return FCardNos; }
    const QStringList& RoomNos() const { return FRoomNos; }

protected:
    QStringList FCardNos;
    QStringList FRoomNos;
    VZ_FIELD(CardNos);
    VZ_FIELD(RoomNos);
    VZ_PROPERTY(int, FrameNo, 0);
};

// 0xC2, all access data, clear.
class TDeviceCmd_C2_S : public TDeviceCmdT<0xC2, TQueryCmd> {};

class TDeviceCmd_C2_R : public TDeviceCmdT<0xC2, TDeviceCmd_Ret> {};

// 0xC3, cards, delete: version, card count as a digit byte, the cards.
class TDeviceCmd_C3_S : public TDeviceCmdT<0xC3> {
public:
    // EConvertError when the command already holds 21 cards.
    void AddCard(const QString& cardNo);
    int CardCount() const { return static_cast<int>(FCardNos.size()); }
    const QStringList& CardNos() const { return FCardNos; }
    void DoPacking() override;

protected:
    QStringList FCardNos;
    VZ_FIELD(CardNos);
};

class TDeviceCmd_C3_R : public TDeviceCmdT<0xC3, TDeviceCmd_Ret> {};

// Cards with rooms (0xC4, 0xC7): version, card count as a digit byte, each card then its room.
class TCardRoomListCmd : public TBaseDeviceCmd {
public:
    // EConvertError when the command already holds 21 cards.
    void AddCard(const QString& cardNo, const QString& roomNo);
    int CardCount() const { return static_cast<int>(FCardNos.size()); }
    const QStringList& CardNos() const { return FCardNos; }
    const QStringList& RoomNos() const { return FRoomNos; }
    void DoPacking() override;

protected:
    QStringList FCardNos;
    QStringList FRoomNos;
    VZ_FIELD(CardNos);
    VZ_FIELD(RoomNos);
};

// 0xC4, cards with rooms, add in bulk.
class TDeviceCmd_C4_S : public TDeviceCmdT<0xC4, TCardRoomListCmd> {};

class TDeviceCmd_C4_R : public TDeviceCmdT<0xC4, TDeviceCmd_Ret> {};

// 0xC5, manager card for adding, write.
class TDeviceCmd_C5_S : public TDeviceCmdT<0xC5> {
public:
    void DoPacking() override;
    VZ_PROPERTY(QString, MCard_Add, QString());
};

class TDeviceCmd_C5_R : public TDeviceCmdT<0xC5, TDeviceCmd_Ret> {};

// 0xC6, manager card for deleting, write.
class TDeviceCmd_C6_S : public TDeviceCmdT<0xC6> {
public:
    void DoPacking() override;
    VZ_PROPERTY(QString, MCard_Del, QString());
};

class TDeviceCmd_C6_R : public TDeviceCmdT<0xC6, TDeviceCmd_Ret> {};

// 0xC7, single card with room, write (the 0xC4 layout, one card).
class TDeviceCmd_C7_S : public TDeviceCmdT<0xC7, TCardRoomListCmd> {};

class TDeviceCmd_C7_R : public TDeviceCmdT<0xC7, TDeviceCmd_Ret> {};

// 0xC8, last presented card, read.
class TDeviceCmd_C8_S : public TDeviceCmdT<0xC8, TQueryCmd> {};

class TDeviceCmd_C8_R : public TDeviceCmdT<0xC8, TPayloadCmd> {
public:
    // "16777215" gives an empty CardNo (no card presented). Rejects a reply shorter than 5 bytes.
    void DoParse() override;
    VZ_PROPERTY(QString, CardNo, QString());
};

// 0xC9, card reading, reset.
class TDeviceCmd_C9_S : public TDeviceCmdT<0xC9, TQueryCmd> {};

class TDeviceCmd_C9_R : public TDeviceCmdT<0xC9, TDeviceCmd_Ret> {};
