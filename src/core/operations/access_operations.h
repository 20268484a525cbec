#pragma once

// The access-card module of a door station on the bus (codes 0xC0..0xC9), as the card editor and
// the command-line tool use it. Each routine shows its failure box and ends the user action
// (EAbort) unless it says otherwise; what was sent before a failure stays on the device.
//
// A card command (0xC3..0xC7) succeeds only on a success-code reply with code "1". No reply, or
// one of another class: "Download failed,Please try again!"; another code: that text, " Code:"
// and the code in two hexadecimal digits.

#include "devices/access_card_file.h"
#include "operations/op_common.h"

#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class TDeviceCmd_C4_S;

// Card pages, bulk writes, clearing and the reading reset wait this long for their reply.
inline constexpr std::chrono::milliseconds kCardBulkTimeOut{10000};
// The poll for a presented card.
inline constexpr std::chrono::milliseconds kCardPollTimeOut{500};

// The module state (0xC0).
struct TAccessInfo {
    bool HavAccess = false;
    int CardCount = 0;
    QString MCard_Add; // empty when the device has none
    QString MCard_Del;
};

struct TDeviceCards {
    TCardList Cards;
    QString MCard_Add;
    QString MCard_Del;
};

// "The device not connected" unless linked.
void CheckDeviceLinked(bool linked);
// 0xC0. Failure: "Communication Failure,Please try again!".
TAccessInfo ReadAccessInfo(TBus& bus);
// ReadAccessInfo, then "This device not support access" unless the device has the module.
TAccessInfo CheckAccessSupport(TBus& bus);

// 0xC0, then 0xC1 pages 0, 1, ... until the reported number of cards has arrived or page 66 has
// been read, each card's room as its user code. Progress: maximum the card count, position 0, tip
// "Uploading", one step per card. Nothing (and no exchange after 0xC0) for a device without the
// module. Failure of a page: "Upload failed,Please try again!".
std::optional<TDeviceCards> UploadCardList(TBus& bus, IProgress& progress);

// 0xC2: all access data erased, the cards and the master cards. Failure: "Clear Access Data Failure,Please
// try again!".
void ClearDeviceCards(TBus& bus);

// The 0xC4 commands for a list, 15 cards each, the last one partly filled, all packed: a card
// that cannot travel ends the action before anything is sent.
std::vector<std::unique_ptr<TDeviceCmd_C4_S>> PackCardPages(const TCardList& cards);
// Sends packed pages in order: one progress step first, then one per acknowledged page.
void SendCardPages(const std::vector<std::unique_ptr<TDeviceCmd_C4_S>>& pages, TBus& bus,
                   IProgress& progress);
// PackCardPages, then SendCardPages.
void DownloadCardList(const TCardList& cards, TBus& bus, IProgress& progress);
// The device's cards replaced by the list, as "Download To Device" and "Restore From File" do:
// every page packed first (and a list longer than the device holds refused); then 0xC0 for the
// cards and master cards the device holds and the question whether they may all be erased (No
// ends the action, nothing sent); then progress maximum pages + 3 at position 2,
// ClearDeviceCards, position 3, the pages, and last the master cards, which the clear erased with
// the cards: the given ones (a backup's own; empty ones leave the station without), or without
// them the station's own from before. The question says what becomes of them. A failure after the
// clear says how many of the cards the device now holds.
void ReplaceDeviceCards(const TCardList& cards, const std::optional<TMasterCards>& masters, TBus& bus,
                        IProgress& progress);

// 0xC9, so the reader reports the next card afresh. False after the box "Communication error!",
// which does not end the action.
bool ResetCardScan(TBus& bus);
// 0xC8: the card presented last, empty when none was (or when the poll failed: silent).
QString PollScannedCard(TBus& bus);

// 0xC7 with one card and its user code.
void AddDeviceCard(const QString& cardNo, const QString& userCode, TBus& bus);
// 0xC3 with one card.
void DeleteDeviceCard(const QString& cardNo, TBus& bus);
// 0xC5 with the master card for adding, then 0xC6 with the one for deleting; an empty card is sent
// as the empty slot 16777215, which clears that master card on the device.
void SetMasterCards(const TMasterCards& masters, TBus& bus);
