/*
 * Drives the door station's access-card module over the bus: reading the module summary, paging
 * the card list up, clearing it, sending cards in pages and setting the two master cards. Every
 * card-changing command goes through ExecuteCardCommand, so they share one success rule and one
 * failure text, which WithDeviceHoldsNote wraps. ReplaceDeviceCards needs a fixed order: pack and
 * check everything, read the device, ask, clear, send the pages, then rewrite the master cards the
 * clear removed. The scan pair ResetCardScan and PollScannedCard reports its failures without
 * ending the action.
 */
#include "access_operations.h"

#include "i18n/messages.h"
#include "protocol/access_commands.h"

#include "util/errors.h"

namespace {
// Page size for 0xC4 packing: PackCardPages starts a new command whenever the last one reaches
// this count.
constexpr int kCardsPerPage = kCardPageRecords;

// The chrono count in milliseconds, narrowed to the int that SetTimeOutLen takes.
int BulkTimeOut() {
    return static_cast<int>(kCardBulkTimeOut.count());
}

// The card commands' success rule.
void ExecuteCardCommand(TBus& bus, TBaseDeviceCmd& cmd) {
    // Return data is requested so the device's reply is in result.ReturnCmd for the checks below.
    cmd.SetWantReturnData(true);
    PackOrAbort(cmd, Msg::DownloadFail);
    TCmdExecuteResult result;
    ExecuteFrame(bus, cmd, result);
    // The reply must be a success-code reply that echoes this command's code. A missing reply, a
    // reply of another class or another command's code all count as a failed exchange.
    auto* reply = dynamic_cast<TDeviceCmd_Ret*>(result.ReturnCmd.get());
    if (!result.ExecuteSucc || !reply || reply->CmdCode() != cmd.CmdCode())
        ShowErrorAndAbort(WithDeviceHoldsNote(GetMsg(Msg::DownloadFail)));
    // A non-success code is appended as two uppercase hex digits of its low byte: code 10 becomes
    // "0A", 255 becomes "FF".
    if (!reply->IsSuccess())
        ShowErrorAndAbort(
            WithDeviceHoldsNote(GetMsg(Msg::DownloadFail) + GetMsg(Msg::CardCodeSuffix) +
                                QStringLiteral("%1")
                                    .arg(static_cast<uint8_t>(reply->SuccCode()), 2, 16, QLatin1Char('0'))
                                    .toUpper()));
}

// Empty in the model means no master card, and an empty card is sent as kEmptyCardNo rather than
// as an empty string.
QString MasterCardOnWire(const QString& card) {
    return card.isEmpty() ? kEmptyCardNo : card;
}

// Display form for the question: an empty card shows as the "none" message text.
QString MasterCardWords(const QString& card) {
    return card.isEmpty() ? GetMsg(Msg::MasterCardNone) : card;
}

// The question before the station's cards are erased: what goes, what comes, and what becomes of
// its master cards (the clear erases them too).
QString ReplaceQuestion(int held, int total, const std::optional<TMasterCards>& masters) {
    // With no masters given, the plain replace question. Given but empty, the text saying the
    // station ends without master cards. Otherwise both cards are named, the add card first.
    if (!masters)
        return GetMsg(Msg::ReplaceCardsAsk).arg(held).arg(total);
    if (masters->IsEmpty())
        return GetMsg(Msg::RestoreMasterCardsCleared).arg(held).arg(total);
    return GetMsg(Msg::RestoreMasterCardsSet)
        .arg(held)
        .arg(total)
        .arg(MasterCardWords(masters->Add), MasterCardWords(masters->Del));
}
} // namespace

void CheckDeviceLinked(bool linked) {
    if (!linked)
        ShowErrorAndAbort(GetMsg(Msg::DeviceNotConnected));
}

TAccessInfo ReadAccessInfo(TBus& bus) {
    TDeviceCmd_C0_S cmd;
    const std::unique_ptr<TDeviceCmd_C0_R> reply =
        ExecuteForReply<TDeviceCmd_C0_R>(bus, cmd, Msg::CommFailure);
    // One 0xC0 exchange fills all four fields, master cards included.
    return TAccessInfo{reply->HavAccess(), reply->CardCount(), reply->MCard_Add(), reply->MCard_Del()};
}

TAccessInfo CheckAccessSupport(TBus& bus) {
    TAccessInfo info = ReadAccessInfo(bus);
    if (!info.HavAccess)
        ShowErrorAndAbort(GetMsg(Msg::AccessNotSupported));
    return info;
}

std::optional<TDeviceCards> UploadCardList(TBus& bus, IProgress& shown) {
    TCancellableRun progress(shown, Msg::CancelledCardBackup);
    const TAccessInfo info = ReadAccessInfo(bus);
    // Returns before any progress setup or 0xC1 exchange.
    if (!info.HavAccess)
        return std::nullopt;
    // The master cards come from the 0xC0 summary; only the card list is paged.
    TDeviceCards result{{}, info.MCard_Add, info.MCard_Del};
    progress.SetMax(info.CardCount);
    progress.Update(0);
    progress.SetTip(GetMsg(Msg::Uploading));
    // There are two stop conditions: enough cards collected, or the last page index read. A short
    // or empty page does not stop the loop on its own. With 20 reported cards and pages of 15 and
    // 5, the loop ends after page 1.
    for (int frameNo = 0; static_cast<int>(result.Cards.size()) < info.CardCount && frameNo <= kLastCardPage;
         ++frameNo) {
        TDeviceCmd_C1_S cmd;
        cmd.SetFrameNo(frameNo);
        cmd.SetTimeOutLen(BulkTimeOut());
        const std::unique_ptr<TDeviceCmd_C1_R> page =
            ExecuteForReply<TDeviceCmd_C1_R>(bus, cmd, Msg::UploadFail);
        // Each card's room number goes in as its user code; progress advances one step per card.
        for (int i = 0; i < page->CardCount(); ++i) {
            result.Cards.emplace_back(page->CardNo(i), page->RoomNo(i));
            progress.Update(-1);
        }
    }
    return result;
}

void ClearDeviceCards(TBus& bus) {
    TDeviceCmd_C2_S cmd;
    cmd.SetTimeOutLen(BulkTimeOut());
    // A reply whose IsSuccess is false aborts with the same text as a failed exchange.
    if (!ExecuteForReply<TDeviceCmd_C2_R>(bus, cmd, Msg::ClearAccessFail)->IsSuccess())
        ShowErrorAndAbort(GetMsg(Msg::ClearAccessFail));
}

// Walks the list once and opens a new command when there is none yet or the last one is full. 31
// cards give pages of 15, 15 and 1; an empty list gives no pages.
std::vector<std::unique_ptr<TDeviceCmd_C4_S>> PackCardPages(const TCardList& cards) {
    std::vector<std::unique_ptr<TDeviceCmd_C4_S>> pages;
    for (const TCardItem& card : cards) {
        if (pages.empty() || pages.back()->CardCount() == kCardsPerPage) {
            pages.push_back(std::make_unique<TDeviceCmd_C4_S>());
            pages.back()->SetWantReturnData(true);
            pages.back()->SetTimeOutLen(BulkTimeOut());
        }
        pages.back()->AddCard(card.CardNo(), card.UserCode());
    }
    // Packing runs only after every page is filled, so a card that cannot be encoded aborts before
    // the caller sends anything.
    for (const auto& page : pages)
        PackOrAbort(*page, Msg::DownloadFail);
    return pages;
}

void SendCardPages(const std::vector<std::unique_ptr<TDeviceCmd_C4_S>>& pages, TBus& bus,
                   IProgress& progress) {
    // The first step comes before any page. Each later step follows an accepted page, because
    // ExecuteCardCommand aborts on failure.
    progress.Update(-1);
    for (const auto& page : pages) {
        ExecuteCardCommand(bus, *page);
        progress.Update(-1);
    }
}

void DownloadCardList(const TCardList& cards, TBus& bus, IProgress& progress) {
    SendCardPages(PackCardPages(cards), bus, progress);
}

void ReplaceDeviceCards(const TCardList& cards, const std::optional<TMasterCards>& masters, TBus& bus,
                        IProgress& shown) {
    TCancellableRun progress(shown, Msg::CancelledCardRestore);
    // The device would drop what it cannot hold after its old cards are gone.
    if (static_cast<int>(cards.size()) > kMaxCardCount)
        ShowErrorAndAbort(GetMsg(Msg::CardCountLimit));
    // Packed before the device is read or touched, so an encoding failure, like the size check
    // above, leaves the device unchanged.
    const auto pages = PackCardPages(cards);
    // A file's master card that could not be set must not be found after its cards are gone.
    if (masters) {
        CheckMasterCard(masters->Add, kCardForAddBox);
        CheckMasterCard(masters->Del, kCardForDeleteBox);
    }
    const int total = static_cast<int>(cards.size());
    // The clear cannot be undone: the question names what goes and what comes.
    const TAccessInfo before = ReadAccessInfo(bus);
    // Without given masters, the station's own from this read are kept aside and rewritten after
    // the clear.
    const TMasterCards mastersAfter = masters.value_or(TMasterCards{before.MCard_Add, before.MCard_Del});
    // The default answer is No, and declining throws EAbort before any write.
    if (!AskYesNo(ReplaceQuestion(before.CardCount, total, masters), TAnswer::No))
        throw EAbort();
    // The range is the page count plus three, so the clear has its own positions ahead of the page
    // steps.
    progress.SetMax(static_cast<int>(pages.size()) + 3);
    progress.Update(2);
    ClearDeviceCards(bus);
    progress.Update(3);
    TWriteTally written;
    // The lambda holds the tally by reference. Whenever the note's text is built, it counts the
    // cards written up to that moment against the total.
    const TDeviceHoldsNote note([&] { return GetMsg(Msg::DeviceHoldsCards).arg(written.Text()).arg(total); });
    progress.Update(-1);
    for (const auto& page : pages) {
        written.Send(page->CardCount(), [&] { ExecuteCardCommand(bus, *page); });
        progress.Update(-1);
    }
    // The clear took the master cards with the cards.
    const TDeviceHoldsNote mastersNote([&] { return GetMsg(Msg::DeviceHoldsCardsNoMasters).arg(total); });
    // Last step: the given master cards, or the ones read before the clear.
    SetMasterCards(mastersAfter, bus);
}

// Unlike the card commands, failures here are caught. A packing or bus error, no reply or a
// non-success reply all give false after an error box that does not end the action.
bool ResetCardScan(TBus& bus) {
    TDeviceCmd_C9_S cmd;
    cmd.SetTimeOutLen(BulkTimeOut());
    cmd.SetWantReturnData(true);
    TCmdExecuteResult result;
    bool ok = false;
    try {
        cmd.DoPacking();
        bus.Execute(cmd, result);
        const auto* reply = dynamic_cast<const TDeviceCmd_Ret*>(result.ReturnCmd.get());
        ok = result.ExecuteSucc && reply && reply->IsSuccess();
    } catch (const EVuzuraError&) {
        ok = false;
    }
    if (!ok)
        ShowError(GetMsg(Msg::CommError));
    return ok;
}

// Uses the short poll timeout. A bus error or a reply of another class gives an empty string with
// no message.
QString PollScannedCard(TBus& bus) {
    TDeviceCmd_C8_S cmd;
    cmd.SetTimeOutLen(static_cast<int>(kCardPollTimeOut.count()));
    cmd.SetWantReturnData(true);
    TCmdExecuteResult result;
    try {
        cmd.DoPacking();
        bus.Execute(cmd, result);
    } catch (const EVuzuraError&) {
        return {};
    }
    const auto* reply = dynamic_cast<const TDeviceCmd_C8_R*>(result.ReturnCmd.get());
    return result.ExecuteSucc && reply ? reply->CardNo() : QString();
}

void AddDeviceCard(const QString& cardNo, const QString& userCode, TBus& bus) {
    TDeviceCmd_C7_S cmd;
    cmd.AddCard(cardNo, userCode);
    // The single-card commands share ExecuteCardCommand's rule, so a rejected card aborts with its
    // code.
    ExecuteCardCommand(bus, cmd);
}

void DeleteDeviceCard(const QString& cardNo, TBus& bus) {
    TDeviceCmd_C3_S cmd;
    cmd.AddCard(cardNo);
    ExecuteCardCommand(bus, cmd);
}

// These are two separate commands in order; if the delete card fails, the add card already sent
// stays set.
void SetMasterCards(const TMasterCards& masters, TBus& bus) {
    TDeviceCmd_C5_S add;
    add.SetMCard_Add(MasterCardOnWire(masters.Add));
    ExecuteCardCommand(bus, add);
    TDeviceCmd_C6_S del;
    del.SetMCard_Del(MasterCardOnWire(masters.Del));
    ExecuteCardCommand(bus, del);
}
