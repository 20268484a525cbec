// The record rules of the access editor's card list.
#include "i18n/messages.h"
#include "recording_message_ui.h"
#include "tables/access_card_table.h"

#include <QtTest>

namespace {
// The field names through which the grid's query sets and reads a row.
const QString kCardNo = TAccessCardTable::kCardNo;
const QString kUserCode = TAccessCardTable::kUserCode;

// Builds count cards as eight-digit zero-padded numbers counting up from first, each with user
// code "0001": Numbered(3) gives 00000000, 00000001 and 00000002.
TCardList Numbered(int count, int first = 0) {
    TCardList cards;
    for (int i = 0; i < count; ++i)
        cards.emplace_back(QStringLiteral("%1").arg(first + i, 8, 10, QLatin1Char('0')),
                           QStringLiteral("0001"));
    return cards;
}
} // namespace

class TstAccessCardTable : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before each test function, so every test starts after ResetMessages.
    void init() { ResetMessages(); }

    // One insert through the grid's path: new row, typed values, post.
    void postRules_data() {
        QTest::addColumn<QString>("typedCardNo");
        QTest::addColumn<QString>("typedUserCode"); // "-" leaves the new row's default
        // The number read back right after it is typed, before posting: a long number is cut to
        // its last eight at once, while a short one stays as typed and is refused only at Post.
        QTest::addColumn<QString>("storedCardNo");
        QTest::addColumn<QString>("message"); // empty: posted
        QTest::newRow("default user code") << "12345678"
                                           << "-"
                                           << "12345678" << QString();
        QTest::newRow("long number keeps its last eight") << "9912345678"
                                                          << "-"
                                                          << "12345678" << QString();
        QTest::newRow("duplicate") << "00000001"
                                   << "-"
                                   << "00000001"
                                   << "This card No. already exist!";
        // 16777215 lies one past the top of the range the message gives.
        QTest::newRow("range") << "16777215"
                               << "-"
                               << "16777215"
                               << "Card No. outside the normal range! (Card No.: from 00000000 to 16777214)";
        QTest::newRow("short") << "1234567"
                               << "-"
                               << "1234567"
                               << "Card No. length must be 8!";
        QTest::newRow("user code short") << "12345678"
                                         << "123"
                                         << "12345678"
                                         << "User code length must be 4!";
        QTest::newRow("user code long") << "12345678"
                                        << "12345"
                                        << "12345678"
                                        << "User code length must be 4!";
        QTest::newRow("user code letters") << "12345678"
                                           << "12a4"
                                           << "12345678"
                                           << "User code must be composed of numbers!";
    }
    void postRules() {
        QFETCH(QString, typedCardNo);
        QFETCH(QString, typedUserCode);
        QFETCH(QString, storedCardNo);
        QFETCH(QString, message);
        // The table starts with 00000001, the number the duplicate row collides with.
        // SetChanged(false) comes after that add, so Changed() below reflects only the post.
        TAccessCardTable table;
        table.AddCard(QStringLiteral("00000001"), QStringLiteral("0001"));
        table.SetChanged(false);
        int shownCount = -1;
        int duplicates = 0;
        // OnCountChanged records the count the table reports, and OnDuplicate counts the duplicate
        // refusals.
        table.OnCountChanged = [&](int count) { shownCount = count; };
        table.OnDuplicate = [&] { ++duplicates; };
        TRecordingMessageUI ui;
        TRecordTable& q = table.Query();
        // A new row starts with the user code "0000", which the rows marked "-" keep.
        q.Append();
        QCOMPARE(q.AsString(kUserCode), QStringLiteral("0000"));
        q.SetFieldValue(kCardNo, typedCardNo);
        if (typedUserCode != QLatin1String("-"))
            q.SetFieldValue(kUserCode, typedUserCode);
        QCOMPARE(q.AsString(kCardNo), storedCardNo);
        if (message.isEmpty()) {
            // A post that passes adds the row, reports a count of 2 and marks the table changed,
            // without showing a message.
            q.Post();
            QCOMPARE(table.Count(), 2);
            QCOMPARE(shownCount, 2);
            QVERIFY(table.Changed());
            QCOMPARE(ui.Count(), 0);
        } else {
            // A refused post throws EAbort and shows exactly one message. It leaves the row in
            // insert state, the count at 1 and the table unchanged, and only the duplicate case
            // fires OnDuplicate.
            QVERIFY_THROWS_EXCEPTION(EAbort, q.Post());
            QCOMPARE(ui.Texts(), QStringList{message});
            QCOMPARE(q.State(), TTableState::Insert); // left in editing
            QCOMPARE(table.Count(), 1);
            QVERIFY(!table.Changed());
            QCOMPARE(duplicates, message == QLatin1String("This card No. already exist!") ? 1 : 0);
        }
    }

    // Reposting an edited row does not treat its own number as a duplicate, but moving it onto the
    // second card's number is refused.
    void editingKeepsItsOwnNumberWithoutDuplicate() {
        TAccessCardTable table;
        table.AddCard(QStringLiteral("00000001"), QStringLiteral("0001"));
        table.AddCard(QStringLiteral("00000002"), QStringLiteral("0001"));
        TRecordingMessageUI ui;
        TRecordTable& q = table.Query();
        q.First();
        q.Edit();
        q.SetFieldValue(kUserCode, QStringLiteral("0777"));
        q.Post();
        QCOMPARE(ui.Count(), 0);
        q.Edit();
        q.SetFieldValue(kCardNo, QStringLiteral("00000002"));
        QVERIFY_THROWS_EXCEPTION(EAbort, q.Post());
        QCOMPARE(ui.Texts(), QStringList{QStringLiteral("This card No. already exist!")});
    }

    void thousandCardsAreTheLimit() {
        TAccessCardTable table;
        // Loading through AppendCards returns how many were added and does not mark the table
        // changed.
        QCOMPARE(table.AppendCards(Numbered(1000)), 1000);
        QVERIFY(!table.Changed());
        TRecordingMessageUI ui;
        // A new row past 1000 cards is refused with a message, and the query stays in browse
        // state.
        QVERIFY_THROWS_EXCEPTION(EAbort, table.Query().Append());
        QCOMPARE(ui.Texts(), QStringList{QStringLiteral("The card count must be less than 1000!")});
        QCOMPARE(table.Query().State(), TTableState::Browse);
        // The limit holds while loading too; an append stops at it without a message.
        table.SetLoading(true);
        QVERIFY_THROWS_EXCEPTION(EAbort, table.Query().Append());
        table.SetLoading(false);
        ui.Clear();
        // At the limit AppendCards adds none and returns 0, showing nothing.
        QCOMPARE(table.AppendCards(Numbered(5, 2000)), 0);
        QCOMPARE(ui.Count(), 0);
    }

    void appendSkipsCardsAlreadyListed() {
        TAccessCardTable table;
        table.AddCard(QStringLiteral("00000001"), QStringLiteral("0001"));
        // AppendCards skips numbers already listed and returns only the count it added. With
        // 00000001 present, Numbered(3) adds two, and a second call adds none.
        QCOMPARE(table.AppendCards(Numbered(3)), 2); // 00000000 and 00000002
        QCOMPARE(table.AppendCards(Numbered(3)), 0);
        // Not validated, only cut: a long number lands as its last eight characters, once.
        QCOMPARE(table.AppendCards(
                     {{QStringLiteral("9900000005"), QString()}, {QStringLiteral("00000005"), QString()}}),
                 1);
        QCOMPARE(table.Cards().back(), TCardItem(QStringLiteral("00000005"), QString()));
        // 1 + 2 + 0 + 1 = 4 cards.
        QCOMPARE(table.Count(), 4);
    }
};

QTEST_GUILESS_MAIN(TstAccessCardTable)
#include "tst_access_card_table.moc"
