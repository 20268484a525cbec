// The access-card device routines against scripted replies: paging, the success-code rule with
// its " Code:" suffix, packing before the clear, and the routines' own messages.
#include "i18n/messages.h"
#include "operation_recorders.h"
#include "operations/access_operations.h"
#include "protocol/cmd_manager.h"
#include "recording_message_ui.h"
#include "scripted_executor.h"
#include "transport/frame_codec.h"

#include <QtTest>

namespace {
// Encodes a card number as four bytes: the value is padded to eight decimal digits, and each pair
// of digits is read as hex and added to 0x30. So 11112222 gives 0x30+0x11, 0x30+0x11, 0x30+0x22
// and 0x30+0x22.
QByteArray Card(int value) {
    QByteArray out;
    const QString digits = QStringLiteral("%1").arg(value, 8, 10, QLatin1Char('0'));
    for (int i = 0; i < 8; i += 2)
        out.append(char(0x30 + digits.mid(i, 2).toInt(nullptr, 16)));
    return out;
}

// A 0xC0 reply: module present, count, add card 11112222, no delete card.
QByteArray AccessState(int count, bool present = true) {
    // The count goes through the same digit-pair encoding in two bytes: 20 is padded to "0020",
    // giving 0x30 and 0x30+0x20.
    const QString digits = QStringLiteral("%1").arg(count, 4, 10, QLatin1Char('0'));
    QByteArray r("0");
    r += present ? '1' : '0';
    r += char(0x30 + digits.mid(0, 2).toInt(nullptr, 16));
    r += char(0x30 + digits.mid(2, 2).toInt(nullptr, 16));
    // The four trailing bytes are the ones SetMasterCards sends for an empty master card, so the
    // state carries no delete card.
    return r + Card(11112222) + QByteArray("\x46\xA7\xA2\x45");
}

// A 0xC1 page with cards first .. first + count - 1, each with room 0101.
QByteArray CardPage(int page, int first, int count) {
    // Each card takes six bytes: four for the number and two for room 0101, whose pairs "01" and
    // "01" each encode to 0x31.
    QByteArray r("00");
    r += char(0x30 + page);
    for (int i = 0; i < count; ++i)
        r += Card(first + i) + QByteArray("\x31\x31");
    return r;
}

// Cards are numbered 00000001 upward, all with user code 0101.
TCardList Numbered(int count) {
    TCardList cards;
    for (int i = 0; i < count; ++i)
        cards.emplace_back(QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')), QStringLiteral("0101"));
    return cards;
}
} // namespace

class TstAccessOperations : public QObject {
    Q_OBJECT
private slots:
    // Commands are registered once for the whole class, before the first test function runs.
    void initTestCase() { RegisterAllCommands(); }
    // Each test function starts from the state ResetMessages leaves.
    void init() { ResetMessages(); }

    // Twenty cards arrive as a page of 15 and a page of 5; once the count is reached, no third
    // page is asked for.
    void uploadReadsPagesUntilTheCountArrived() {
        TScriptedExecutor exec;
        TCmdRecorder rec(exec);
        exec.QueueReply(0xC0, AccessState(20));
        exec.QueueReply(0xC1, CardPage(0, 1, 15));
        exec.QueueReply(0xC1, CardPage(1, 16, 5));
        TRecordingProgress progress;
        const auto cards = UploadCardList(exec, progress);
        QVERIFY(cards);
        QCOMPARE(int(cards->Cards.size()), 20);
        QCOMPARE(cards->Cards.back(), TCardItem(QStringLiteral("00000020"), QStringLiteral("0101")));
        QCOMPARE(cards->MCard_Add, QStringLiteral("11112222"));
        QCOMPARE(cards->MCard_Del, QString());
        QCOMPARE(rec.Codes(), (QList<uint8_t>{0xC0, 0xC1, 0xC1}));
        // The second page request carries "0" and the page byte 0x30+1.
        QCOMPARE(rec.Sent[2].Payload, QByteArray("01"));
        // Page requests go out with a time-out of 10000.
        QCOMPARE(rec.Sent[1].TimeOutLen, 10000);
        QCOMPARE(progress.Max, 20);
        QCOMPARE(progress.Position, 20);
        QCOMPARE(progress.Tip, QStringLiteral("Uploading"));
    }

    void uploadStopsAfterPage66() {
        // The device reports 1005 cards but sends fewer: at most 67 pages are asked for.
        TScriptedExecutor exec;
        TCmdRecorder rec(exec);
        exec.QueueReply(0xC0, AccessState(1005));
        // Every request after the scripted state gets a page built from its own page byte, read at
        // index 5 of the frame. Each page brings only 14 cards, so the announced 1005 is never
        // reached.
        exec.SetFallback([](const QByteArray& frame) {
            const int page = uint8_t(frame.at(5)) - 0x30;
            return TScriptedExecutor::TStep{TScriptedExecutor::TStep::Reply,
                                            BuildFrame(0xC1, CardPage(page, page * 15, 14))};
        });
        const auto cards = UploadCardList(exec, NullProgress());
        QVERIFY(cards);
        // At 15 cards per page, 1005 cards fill pages 0 to 66. So one state request and 67 page
        // requests go out, and then the upload stops.
        QCOMPARE(rec.Sent.size(), 1 + 67);
        // The last request names page 66, whose byte is 0x30+66 = 0x72, the character r.
        QCOMPARE(rec.Sent.last().Payload, QByteArray("0r"));
        QCOMPARE(int(cards->Cards.size()), 66 * 14 + 10);
    }

    // A time-out on the state request and a time-out on the first page request end the upload with
    // different messages.
    void uploadFailures_data() {
        QTest::addColumn<bool>("stateAnswered");
        QTest::addColumn<QString>("message");
        QTest::newRow("state") << false << "Communication Failure,Please try again!";
        QTest::newRow("page") << true << "Upload failed,Please try again!";
    }
    void uploadFailures() {
        QFETCH(bool, stateAnswered);
        QFETCH(QString, message);
        TScriptedExecutor exec;
        if (stateAnswered)
            exec.QueueReply(0xC0, AccessState(3));
        exec.QueueTimeOut();
        TRecordingMessageUI ui;
        QVERIFY_THROWS_EXCEPTION(EAbort, UploadCardList(exec, NullProgress()));
        QCOMPARE(ui.Texts(), QStringList{message});
    }

    // With the module absent, the upload returns no list after the single state request, and
    // CheckAccessSupport shows its message and aborts.
    void noModuleReadsNothingAndRefusesSupport() {
        TScriptedExecutor exec;
        exec.QueueReply(0xC0, AccessState(3, false));
        QVERIFY(!UploadCardList(exec, NullProgress()));
        QCOMPARE(exec.SentFrames().size(), 1);
        exec.QueueReply(0xC0, AccessState(3, false));
        TRecordingMessageUI ui;
        QVERIFY_THROWS_EXCEPTION(EAbort, CheckAccessSupport(exec));
        QCOMPARE(ui.Texts(), QStringList{QStringLiteral("This device not support access")});
    }

    // A cancel asked for between two pages ends the backup or the restore before the next
    // exchange, with the position reached; nothing more goes out.
    void cancelEndsBetweenTwoPages_data() {
        QTest::addColumn<bool>("restore");
        QTest::addColumn<int>("cancelAt");
        QTest::addColumn<QList<uint8_t>>("sent");
        QTest::addColumn<QString>("message");
        // Cancelling at position 15 stops the backup after its first page of 15 cards. The message
        // therefore names 15 of 20, and no second 0xC1 goes out.
        QTest::newRow("backup after the first page")
            << false << 15 << QList<uint8_t>{0xC0, 0xC1} << GetMsg(Msg::CancelledCardBackup).arg(15).arg(20);
        // After the clear the message says what the station is left with.
        QTest::newRow("restore after the clear")
            << true << 3 << QList<uint8_t>{0xC0, 0xC2}
            << GetMsg(Msg::CancelledCardRestore).arg(4).arg(6) + QLatin1Char('\n') +
                   GetMsg(Msg::DeviceHoldsCards).arg(0).arg(31);
        QTest::newRow("restore after the first page")
            << true << 5 << QList<uint8_t>{0xC0, 0xC2, 0xC4}
            << GetMsg(Msg::CancelledCardRestore).arg(5).arg(6) + QLatin1Char('\n') +
                   GetMsg(Msg::DeviceHoldsCards).arg(15).arg(31);
    }
    void cancelEndsBetweenTwoPages() {
        QFETCH(bool, restore);
        QFETCH(int, cancelAt);
        QFETCH(QList<uint8_t>, sent);
        QFETCH(QString, message);
        TScriptedExecutor exec;
        TCmdRecorder rec(exec);
        TRecordingMessageUI ui;
        // The restore needs the confirmation answered Yes, then the state, the clear and three
        // pages for 31 cards (15, 15 and 1).
        if (restore) {
            ui.ExpectYes();
            exec.QueueReply(0xC0, AccessState(7));
            exec.QueueReply(0xC2, "01");
            for (int i = 0; i < 3; ++i)
                exec.QueueReply(0xC4, "01");
        } else {
            exec.QueueReply(0xC0, AccessState(20));
            exec.QueueReply(0xC1, CardPage(0, 1, 15));
            exec.QueueReply(0xC1, CardPage(1, 16, 5));
        }
        TRecordingProgress progress;
        progress.CancelAt = cancelAt;
        // A cancel ends the action like an abort, so RunAction reports false.
        QVERIFY(!RunAction([&] {
            if (restore)
                ReplaceDeviceCards(Numbered(31), std::nullopt, exec, progress);
            else
                UploadCardList(exec, progress);
        }));
        QCOMPARE(rec.Codes(), sent);
        // The restore's first box is the confirmation question, so only the boxes after it are
        // compared.
        QCOMPARE(ui.Texts().mid(restore ? 1 : 0), QStringList{message});
        // The cancel request does not outlive the action it ended.
        QVERIFY(!CancelRequested());
    }

    // The clear erases the master cards too: a list without them puts the station's own back.
    void replaceSendsOneClearThenPagesOf15() {
        TScriptedExecutor exec;
        TCmdRecorder rec(exec);
        TRecordingMessageUI ui;
        ui.ExpectYes();
        exec.QueueReply(0xC0, AccessState(7));
        exec.QueueReply(0xC2, "01");
        for (int i = 0; i < 3; ++i)
            exec.QueueReply(0xC4, "01");
        exec.QueueReply(0xC5, "01");
        exec.QueueReply(0xC6, "01");
        TRecordingProgress progress;
        ReplaceDeviceCards(Numbered(31), std::nullopt, exec, progress);
        QCOMPARE(rec.Codes(), (QList<uint8_t>{0xC0, 0xC2, 0xC4, 0xC4, 0xC4, 0xC5, 0xC6}));
        // No master cards came with the list, so the station's add card read from the state,
        // 11112222, is written back.
        QCOMPARE(rec.Sent[5].Payload, QByteArray("0") + Card(11112222));
        // The state held no delete card, so the empty-slot bytes are sent for it.
        QCOMPARE(rec.Sent[6].Payload, QByteArray("0\x46\xA7\xA2\x45"));
        // A full page is "0", the count byte and 15 cards of six bytes each: 2 + 90 = 92.
        QCOMPARE(rec.Sent[2].Payload.size(), 92);
        QCOMPARE(rec.Sent[2].Payload.at(1), char(0x30 + 15));
        // The third page holds only card 31, so its count byte is 0x30+1.
        QCOMPARE(rec.Sent[4].Payload, QByteArray("0") + char(0x31) + Card(31) + "\x31\x31");
        // The clear and the pages wait long; the master cards as any command does.
        for (const TSentCmd& s : rec.Sent.mid(1, 4)) {
            QCOMPARE(s.TimeOutLen, 10000);
            QVERIFY(s.WantReturnData);
        }
        QVERIFY(rec.Sent[5].WantReturnData && rec.Sent[6].WantReturnData);
        QCOMPARE(progress.Max, 3 + 3);
        QCOMPARE(progress.Position, 3 + 1 + 3);
    }

    void emptyListOnlyClears() {
        TScriptedExecutor exec;
        TRecordingMessageUI ui;
        // The question is built from the 12 cards the state reports and the 0 cards to write.
        ui.ExpectYes(GetMsg(Msg::ReplaceCardsAsk).arg(12).arg(0));
        exec.QueueReply(0xC0, AccessState(12));
        exec.QueueReply(0xC2, "01");
        exec.QueueReply(0xC5, "01");
        exec.QueueReply(0xC6, "01");
        ReplaceDeviceCards({}, std::nullopt, exec, NullProgress());
        // With no cards there are no 0xC4 pages: the state, the clear, then the two master cards.
        QCOMPARE(Codes(exec.SentFrames()), (QList<uint8_t>{0xC0, 0xC2, 0xC5, 0xC6}));
    }

    // The clear cannot be undone: the question names the cards there and the cards to come, and
    // No (the default answer) ends the action with nothing but the state read.
    void replaceAsksBeforeTheClear() {
        TScriptedExecutor exec;
        TRecordingMessageUI ui;
        ui.ExpectNo(QStringLiteral("The station holds 37 cards now. All of them will be erased and 20 "
                                   "cards written in their place. Continue?"));
        exec.QueueReply(0xC0, AccessState(37));
        QVERIFY(!RunAction([&] { ReplaceDeviceCards(Numbered(20), std::nullopt, exec, NullProgress()); }));
        QCOMPARE(Codes(exec.SentFrames()), (QList<uint8_t>{0xC0}));
        // The scripted No was used, so no answer is left over to fault the test.
        QCOMPARE(ui.PendingAnswers(), 0);
    }

    // The clear erases the master cards with the cards: the question says what becomes of them, and
    // they are written after the cards (a backup's own, or the station's when the list has none).
    void replaceWritesTheMasterCardsLast_data() {
        QTest::addColumn<bool>("fromFile");
        QTest::addColumn<QString>("add");
        QTest::addColumn<QString>("del");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QByteArray>("addSent");
        QTest::addColumn<QByteArray>("delSent");
        // These are the bytes sent for a master card that is absent.
        const QByteArray slot("\x46\xA7\xA2\x45");
        QTest::newRow("the station's own")
            << false << QString() << QString()
            << "The station holds 4 cards now. All of them will be erased and 2 "
               "cards written in their place. Continue?"
            << Card(11112222) << slot;
        // Card pads to eight digits, so Card(1111111) is the encoding of 01111111.
        QTest::newRow("the file's")
            << true << "01111111"
            << "02222222"
            << "The station holds 4 cards now. All of them will be erased and 2 cards "
               "written in their place, and its master cards set to those of the file "
               "(for adding: 01111111, for deleting: 02222222). Continue?"
            << Card(1111111) << Card(2222222);
        QTest::newRow("the file's one")
            << true << QString() << "02222222"
            << "The station holds 4 cards now. All of them will be erased and 2 "
               "cards written in their place, and its master cards set to those of "
               "the file (for adding: none, for deleting: 02222222). Continue?"
            << slot << Card(2222222);
        // A file without master cards clears the station's: both slots are sent empty.
        QTest::newRow("a file without") << true << QString() << QString()
                                        << "The station holds 4 cards now. All of them will be erased and 2 "
                                           "cards written in their place. The file has no master cards: the "
                                           "station's master cards will be cleared. Continue?"
                                        << slot << slot;
    }
    void replaceWritesTheMasterCardsLast() {
        QFETCH(bool, fromFile);
        QFETCH(QString, add);
        QFETCH(QString, del);
        QFETCH(QString, question);
        QFETCH(QByteArray, addSent);
        QFETCH(QByteArray, delSent);
        TScriptedExecutor exec;
        TCmdRecorder rec(exec);
        TRecordingMessageUI ui;
        ui.ExpectYes(question);
        exec.QueueReply(0xC0, AccessState(4));
        exec.QueueReply(0xC2, "01");
        exec.QueueReply(0xC4, "01");
        exec.QueueReply(0xC5, "01");
        exec.QueueReply(0xC6, "01");
        // Passing nullopt means the station's own master cards from the state. A value means the
        // file's master cards, even when both are empty.
        const std::optional<TMasterCards> masters =
            fromFile ? std::optional(TMasterCards{add, del}) : std::nullopt;
        QVERIFY(RunAction([&] { ReplaceDeviceCards(Numbered(2), masters, exec, NullProgress()); }));
        QCOMPARE(rec.Codes(), (QList<uint8_t>{0xC0, 0xC2, 0xC4, 0xC5, 0xC6}));
        QCOMPARE(rec.Sent[3].Payload, QByteArray("0") + addSent);
        QCOMPARE(rec.Sent[4].Payload, QByteArray("0") + delSent);
        // Yes deletes what cannot be had back: Enter answers No.
        QCOMPARE(ui.Boxes().at(0).Default, std::optional(TAnswer::No));
    }

    // A restore that ends part-way keeps its message and says what the station now holds; a clear
    // that failed says nothing more (whether it happened is unknown). A page whose answer never
    // came may be on the station or not: both counts are named. The master cards come last.
    void partialReplaceSaysWhatTheStationHolds_data() {
        QTest::addColumn<int>("pagesTaken"); // -1: the clear fails
        QTest::addColumn<int>("failure");    // 0 time-out, 1 refused ("0" code), 2 master card refused
        QTest::addColumn<QString>("message");
        const QString fail = GetMsg(Msg::DownloadFail);
        // 300 cards make 20 pages of 15. After 9 answered pages, 135 cards are certain; the 10th
        // page went out unanswered, so 150 is possible too.
        QTest::newRow("silent after 9 of 20 pages")
            << 9 << 0
            << fail + "\nThe station now holds 135 or 150 of the 300 cards; its earlier cards were cleared.";
        // 19 answered pages make 285; the unanswered last page may have brought the total to 300.
        QTest::newRow("last page silent")
            << 19 << 0
            << fail + "\nThe station now holds 285 or 300 of the 300 cards; its earlier cards were cleared.";
        // All 20 pages were taken before the 0xC5 was refused, so every card is there but the
        // master cards are not.
        QTest::newRow("master card refused")
            << 20 << 2 << fail + " Code:30\n" + GetMsg(Msg::DeviceHoldsCardsNoMasters).arg(300);
        // A refused page is known not to have landed, so a single count is named; the code byte
        // "0" shows as Code:30.
        QTest::newRow("refused first page")
            << 0 << 1 << fail + " Code:30\n" + GetMsg(Msg::DeviceHoldsCards).arg(0).arg(300);
        QTest::newRow("last page refused")
            << 19 << 1 << fail + " Code:30\n" + GetMsg(Msg::DeviceHoldsCards).arg(285).arg(300);
        // The clear fails before any page is sent, and its own message stands alone.
        QTest::newRow("clear fails") << -1 << 0 << GetMsg(Msg::ClearAccessFail);
    }
    void partialReplaceSaysWhatTheStationHolds() {
        QFETCH(int, pagesTaken);
        QFETCH(int, failure);
        QFETCH(QString, message);
        TScriptedExecutor exec;
        TRecordingMessageUI ui;
        ui.ExpectYes();
        // The reported 40 cards only enter the confirmation, which the script answers Yes whatever
        // its text.
        exec.QueueReply(0xC0, AccessState(40));
        if (pagesTaken >= 0) {
            exec.QueueReply(0xC2, "01");
            for (int i = 0; i < pagesTaken; ++i)
                exec.QueueReply(0xC4, "01");
        }
        // The failure takes the place of the next page's reply, or of the first master card's
        // reply when all pages were taken.
        if (failure == 0)
            exec.QueueTimeOut();
        else if (failure == 1)
            exec.QueueReply(0xC4, "00");
        else
            exec.QueueReply(0xC5, "00");
        QVERIFY(!RunAction([&] { ReplaceDeviceCards(Numbered(300), std::nullopt, exec, NullProgress()); }));
        QCOMPARE(ui.LastText(), message);
    }

    void cardThatCannotTravelStopsBeforeTheClear_data() {
        QTest::addColumn<QString>("cardNo");
        QTest::addColumn<QString>("userCode");
        QTest::newRow("letters in the card") << "12AB5678"
                                             << "0101";
        QTest::newRow("empty user code") << "12345678"
                                         << "";
    }
    // The bad card is the 21st. It must stop the restore before even the state request, so no
    // frame is sent at all.
    void cardThatCannotTravelStopsBeforeTheClear() {
        QFETCH(QString, cardNo);
        QFETCH(QString, userCode);
        TScriptedExecutor exec;
        TRecordingMessageUI ui;
        TCardList cards = Numbered(20);
        cards.emplace_back(cardNo, userCode);
        QVERIFY_THROWS_EXCEPTION(EAbort, ReplaceDeviceCards(cards, std::nullopt, exec, NullProgress()));
        QCOMPARE(exec.SentFrames().size(), 0);
        QVERIFY(ui.LastText().startsWith(QStringLiteral("Download failed,Please try again!\n")));
    }

    // A file's master card is checked as the master-card dialog checks its boxes, before anything
    // is sent: it could not be set once the cards are gone.
    void badMasterCardOfAFileSendsNothing() {
        TScriptedExecutor exec;
        TRecordingMessageUI ui;
        QVERIFY_THROWS_EXCEPTION(
            EAbort, ReplaceDeviceCards(Numbered(2), TMasterCards{QString(), QStringLiteral("16777215")}, exec,
                                       NullProgress()));
        QCOMPARE(exec.SentFrames().size(), 0);
        QCOMPARE(ui.Texts(),
                 QStringList{QStringLiteral("Card No. outside the normal range! (Card For Delete: "
                                            "from 00000000 to 16777214)")});
    }

    void moreCardsThanTheDeviceHoldsSendNothing() {
        TScriptedExecutor exec;
        TRecordingMessageUI ui;
        QVERIFY_THROWS_EXCEPTION(EAbort,
                                 ReplaceDeviceCards(Numbered(1001), std::nullopt, exec, NullProgress()));
        QCOMPARE(exec.SentFrames().size(), 0);
        QCOMPARE(ui.Texts(), QStringList{QStringLiteral("The card count must be less than 1000!")});
    }

    // The success-code rule of every card command.
    void cardCommandResults_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("replyKind"); // 0 code reply, 1 time-out, 2 reply of another class
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QString>("message");
        const QString fail = QStringLiteral("Download failed,Please try again!");
        // Each of the four commands meets five outcomes: code "1", code "0", code 0xFF, a time-out
        // and a reply of another command.
        for (const char* command : {"add", "delete", "master", "page"}) {
            QTest::addRow("%s ok", command) << command << 0 << QByteArray("1") << QString();
            QTest::addRow("%s code 0", command) << command << 0 << QByteArray("0") << fail + " Code:30";
            QTest::addRow("%s code FF", command) << command << 0 << QByteArray("\xFF") << fail + " Code:FF";
            QTest::addRow("%s time-out", command) << command << 1 << QByteArray() << fail;
            QTest::addRow("%s other reply", command) << command << 2 << QByteArray() << fail;
        }
    }
    void cardCommandResults() {
        QFETCH(QString, command);
        QFETCH(int, replyKind);
        QFETCH(QByteArray, code);
        QFETCH(QString, message);
        const uint8_t cmdCode = command == QLatin1String("add")      ? 0xC7
                                : command == QLatin1String("delete") ? 0xC3
                                : command == QLatin1String("master") ? 0xC5
                                                                     : 0xC4;
        TScriptedExecutor exec;
        if (replyKind == 0)
            exec.QueueReply(cmdCode, "0" + code);
        else if (replyKind == 1)
            exec.QueueTimeOut();
        else
            exec.QueueReply(0xC0, AccessState(1));
        // This reply is used by the master case, where SetMasterCards sends 0xC5 and then 0xC6.
        exec.QueueReply(0xC6, "01");
        TRecordingMessageUI ui;
        const auto run = [&] {
            if (command == QLatin1String("add"))
                AddDeviceCard(QStringLiteral("12345678"), QStringLiteral("0101"), exec);
            else if (command == QLatin1String("delete"))
                DeleteDeviceCard(QStringLiteral("12345678"), exec);
            else if (command == QLatin1String("master"))
                SetMasterCards({QStringLiteral("12345678"), QString()}, exec);
            else
                DownloadCardList(Numbered(3), exec, NullProgress());
        };
        // RunAction succeeds exactly when no message is expected, and the only box shown is that
        // message.
        QCOMPARE(RunAction(run), message.isEmpty());
        QCOMPARE(ui.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    void emptyMasterCardsAreSentAsTheEmptySlot() {
        TScriptedExecutor exec;
        TCmdRecorder rec(exec);
        exec.QueueReply(0xC5, "01");
        exec.QueueReply(0xC6, "01");
        // An empty add card is sent as the empty slot; the delete card 00000042 ends in the byte
        // 0x30+0x42.
        SetMasterCards({QString(), QStringLiteral("00000042")}, exec);
        QCOMPARE(rec.Codes(), (QList<uint8_t>{0xC5, 0xC6}));
        QCOMPARE(rec.Sent[0].Payload, QByteArray("0\x46\xA7\xA2\x45"));
        QCOMPARE(rec.Sent[1].Payload, QByteArray("0") + Card(42));
    }

    void clearFailure() {
        TScriptedExecutor exec;
        exec.QueueReply(0xC2, "00");
        TRecordingMessageUI ui;
        QVERIFY_THROWS_EXCEPTION(EAbort, ClearDeviceCards(exec));
        QCOMPARE(ui.Texts(), QStringList{QStringLiteral("Clear Access Data Failure,Please try again!")});
    }

    void scanPollAndReset() {
        TScriptedExecutor exec;
        TCmdRecorder rec(exec);
        // The script gives a card, then an empty slot, then a time-out. The first poll yields the
        // number, the second an empty string, and the third an empty string with no box shown.
        exec.QueueReply(0xC8, "0" + Card(12345678));
        exec.QueueReply(0xC8, QByteArray("0\x46\xA7\xA2\x45"));
        exec.QueueTimeOut();
        QCOMPARE(PollScannedCard(exec), QStringLiteral("12345678"));
        QCOMPARE(PollScannedCard(exec), QString());
        TRecordingMessageUI ui;
        QCOMPARE(PollScannedCard(exec), QString()); // silent
        QCOMPARE(ui.Count(), 0);
        // A poll waits 500, while the reset below waits 10000.
        QCOMPARE(rec.Sent[0].TimeOutLen, 500);

        exec.QueueReply(0xC9, "01");
        QVERIFY(ResetCardScan(exec));
        QCOMPARE(rec.Sent.last().TimeOutLen, 10000);
        exec.QueueReply(0xC9, "00");
        // A refused reset shows its message and returns false instead of aborting.
        QVERIFY(!ResetCardScan(exec)); // shown, but the action goes on
        QCOMPARE(ui.Texts(), QStringList{QStringLiteral("Communication error!")});
    }
};

QTEST_GUILESS_MAIN(TstAccessOperations)
#include "tst_access_operations.moc"
