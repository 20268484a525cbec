/*
 * Carries out the cards subcommands on a door station through the access operations.
 * CheckCardsRequest rejects a wrong operand count, or master-card options on another subcommand,
 * before any bus work. RunCardsRequest then does everything inside RunAction. It first validates
 * the operands and any restore file, then checks the device's access support. Last, it runs the
 * one subcommand's exchange and reports through the message UI or on stdout.
 */
#include "cli_cards.h"

#include "devices/access_card_file.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "operations/access_operations.h"
#include "protocol/access_commands.h"
#include "util/errors.h"

#include <cstdio>

namespace {
const QString kUsage = QStringLiteral(
    "cards needs one of: backup F.acd | restore F.acd | list | add CARD CODE | delete CARD | clear | "
    "master [--add CARD] [--del CARD]");

void PrintLine(const QString& text) {
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

// Returns how many operands each subcommand takes. An unknown name gives -1, which can never equal
// an operand count, so the check fails.
int Operands(const QString& sub) {
    if (sub == QLatin1String("backup") || sub == QLatin1String("restore") || sub == QLatin1String("delete"))
        return 1;
    if (sub == QLatin1String("add"))
        return 2;
    if (sub == QLatin1String("list") || sub == QLatin1String("clear") || sub == QLatin1String("master"))
        return 0;
    return -1;
}

TDeviceCards ReadCards(TBus& bus, IProgress& progress) {
    const auto cards = UploadCardList(bus, progress);
    // A device that returns no card list ends the action with the access-not-supported message.
    if (!cards)
        ShowErrorAndAbort(GetMsg(Msg::AccessNotSupported));
    return *cards;
}
} // namespace

void CheckCardsRequest(const TCardsRequest& request) {
    // For example, "add 123" has one operand where two are needed, so 2 != 1 and it throws. Empty
    // Args throws before first() is read.
    if (request.Args.isEmpty() || Operands(request.Args.first()) != request.Args.size() - 1)
        throw EVuzuraError(kUsage);
    if ((request.MCardAdd || request.MCardDel) && request.Args.first() != QLatin1String("master"))
        throw EVuzuraError(kUsage);
}

bool RunCardsRequest(const TCardsRequest& request, TBus& bus, IProgress& progress) {
    const QString sub = request.Args.first();
    const QString operand = request.Args.value(1);
    return RunAction([&] {
        // Operands are checked before the bus is touched, as the input dialogs check their boxes.
        if (sub == QLatin1String("add")) {
            CheckCardNo(operand, kCardNoBox);
            if (const auto fault = UserCodeFault(request.Args.value(2)))
                ShowErrorAndAbort(GetMsg(*fault));
        } else if (sub == QLatin1String("delete")) {
            CheckCardNo(operand, kCardNoBox);
        } else if (sub == QLatin1String("master")) {
            // Both master cards are checked even when only one option was given; an absent one is
            // checked as an empty string.
            CheckMasterCard(request.MCardAdd.value_or(QString()), kCardForAddBox);
            CheckMasterCard(request.MCardDel.value_or(QString()), kCardForDeleteBox);
        }
        TAccessFileData restore;
        if (sub == QLatin1String("restore")) {
            restore = ReadAccessFile(operand);
            // Every page is built before anything is sent.
            PackCardPages(restore.Cards);
        }

        // Support is checked for every subcommand, and its info supplies the current master cards
        // used by master.
        const TAccessInfo info = CheckAccessSupport(bus);
        if (sub == QLatin1String("backup")) {
            const TDeviceCards cards = ReadCards(bus, progress);
            WriteAccessFile(cards.Cards, cards.MCard_Add, operand, cards.MCard_Del);
            ShowInfo(GetMsg(Msg::BackupAccessDone));
        } else if (sub == QLatin1String("restore")) {
            progress.SetTip(GetMsg(Msg::Downloading));
            // A backup holds the station's master cards: they come back with the cards.
            ReplaceDeviceCards(restore.Cards, restore.Masters(), bus, progress);
            ShowInfo(GetMsg(Msg::RestoreAccessDone));
        } else if (sub == QLatin1String("list")) {
            const TDeviceCards cards = ReadCards(bus, progress);
            for (const TCardItem& card : cards.Cards)
                PrintLine(card.CardNo() + QLatin1Char('\t') + card.UserCode());
            PrintLine(GetMsg(Msg::MasterCardAddCaption) + QLatin1Char('\t') + cards.MCard_Add);
            PrintLine(GetMsg(Msg::MasterCardDelCaption) + QLatin1Char('\t') + cards.MCard_Del);
        } else if (sub == QLatin1String("add")) {
            AddDeviceCard(operand, request.Args.value(2), bus);
            ShowInfo(GetMsg(Msg::CardAdded));
        } else if (sub == QLatin1String("delete")) {
            DeleteDeviceCard(operand, bus);
            ShowInfo(GetMsg(Msg::DeletedSelectedCards));
        } else if (sub == QLatin1String("clear")) {
            // A No ends the action through EAbort before anything is cleared; with --yes the
            // console UI answers Yes.
            if (!AskYesNo(GetMsg(Msg::ClearAccessAsk), TAnswer::No))
                throw EAbort();
            ClearDeviceCards(bus);
            ShowInfo(GetMsg(Msg::AccessRemoved));
        } else if (sub == QLatin1String("master")) {
            if (request.MCardAdd || request.MCardDel) {
                // A master card not named keeps the device's own.
                SetMasterCards(
                    {request.MCardAdd.value_or(info.MCard_Add), request.MCardDel.value_or(info.MCard_Del)},
                    bus);
                ShowInfo(GetMsg(Msg::ManageCardSet));
            } else {
                // Without --add or --del, master only prints the two cards as the device reported
                // them.
                PrintLine(GetMsg(Msg::MasterCardAddCaption) + QLatin1Char('\t') + info.MCard_Add);
                PrintLine(GetMsg(Msg::MasterCardDelCaption) + QLatin1Char('\t') + info.MCard_Del);
            }
        }
    });
}
