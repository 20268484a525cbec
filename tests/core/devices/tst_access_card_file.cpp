// The access-card file (".acd") and the card number / user code rules.
#include "devices/access_card_file.h"
#include "i18n/messages.h"
#include "recording_message_ui.h"
#include "util/xml_file.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// Writes the bytes exactly as given, with no encoding or declaration added, so a test can hand the
// reader any content, including none.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

// Qt Test runs init before every test function and every data row, so ResetMessages runs before
// each case. Slots that check messages create their own TRecordingMessageUI and read back what was
// shown.
class TstAccessCardFile : public QObject {
    Q_OBJECT
private slots:
    void init() { ResetMessages(); }

    void writtenFileReadsBackUnchanged() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cards.acd"));
        // The second card carries an owner with a non-ASCII letter, and the first has none.
        const TCardList cards{{QStringLiteral("12345678"), QStringLiteral("0101")},
                              {QStringLiteral("00000042"), QStringLiteral("9999"), QStringLiteral("Müller")}};
        // A station without a master card for deleting: the attribute is empty.
        WriteAccessFile(cards, QStringLiteral("11112222"), path, QString());
        const TAccessFileData data = ReadAccessFile(path);
        // The cards are compared as a whole list, so order, user codes and the owner field must
        // all come back.
        QCOMPARE(data.Cards, cards);
        QCOMPARE(data.MCard_Add, QStringLiteral("11112222"));
        QCOMPARE(data.MCard_Del, QString());

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The file must equal what AccessFileBytes builds from the same arguments, so
        // WriteAccessFile writes nothing beyond those bytes.
        QCOMPARE(bytes, AccessFileBytes(cards, QStringLiteral("11112222"), QString()));
        // UTF-16LE with a byte-order mark, the declaration naming "Unicode", cards in list order.
        QVERIFY(bytes.startsWith("\xFF\xFE"));
        // Skips the two-byte mark and reads the rest as UTF-16 units.
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                                (bytes.size() - 2) / 2);
        QVERIFY(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"Unicode\"?>")));
        QVERIFY(text.contains(QStringLiteral("<AccessControl MCard_Add=\"11112222\" MCard_Del=\"\">")));
        QVERIFY(text.indexOf(QStringLiteral("12345678")) < text.indexOf(QStringLiteral("00000042")));
        // The first card has no owner, yet its CardOwner attribute is still written, empty.
        QVERIFY(
            text.contains(QStringLiteral("<Access CardNo=\"12345678\" UserCode=\"0101\" CardOwner=\"\" />")));
    }

    void readsWhatItIsGiven_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("cards");
        QTest::addColumn<QString>("mcardAdd");
        // Every child of AccessControl is a card, whatever its name; missing attributes are empty;
        // nothing is validated (an over-long card number is kept for the list's own cut).
        QTest::newRow("other element names, UTF-8")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root><AccessControl MCard_Add=\"1\">"
                          "<Card CardNo=\"1234567890\" UserCode=\"12\"/><X/></AccessControl></Root>")
            << 2 << QStringLiteral("1");
        // An AccessControl with no attributes and no children reads as no cards and no master
        // card.
        QTest::newRow("no attributes") << QByteArray("<Root><AccessControl/></Root>") << 0 << QString();
        // A station without master cards was once written so: it still means none.
        QTest::newRow("00000000 is none")
            << QByteArray("<Root><AccessControl MCard_Add=\"00000000\" MCard_Del=\"00000000\"/></Root>") << 0
            << QString();
    }
    void readsWhatItIsGiven() {
        QFETCH(QByteArray, content);
        QFETCH(int, cards);
        QFETCH(QString, mcardAdd);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.acd"));
        WriteBytes(path, content);
        // The recorder is live during the read, so a count of 0 shows that none of these inputs
        // raised a message.
        TRecordingMessageUI ui;
        const TAccessFileData data = ReadAccessFile(path);
        QCOMPARE(int(data.Cards.size()), cards);
        QCOMPARE(data.MCard_Add, mcardAdd);
        QCOMPARE(ui.Count(), 0);
        // Only the first row yields two cards. The Card element keeps its ten-digit number, and
        // the bare X element becomes a default TCardItem.
        if (cards == 2) {
            QCOMPARE(data.Cards[0].CardNo(), QStringLiteral("1234567890"));
            QCOMPARE(data.Cards[1], TCardItem());
        }
    }

    void missingFileIsAnEmptyList() {
        // The path cannot exist. Unlike a bad file, a missing one gives empty data without a
        // message or exception.
        const TAccessFileData data = ReadAccessFile(QStringLiteral("/nonexistent/none.acd"));
        QVERIFY(data.Cards.empty());
        QVERIFY(data.MCard_Add.isEmpty() && data.MCard_Del.isEmpty());
    }

    void badFileIsInvalid_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("no AccessControl") << QByteArray("<Root><Access CardNo=\"12345678\"/></Root>");
        QTest::newRow("no Root") << QByteArray("<AccessControl/>");
        QTest::newRow("AccessControl deeper") << QByteArray("<Root><X><AccessControl/></X></Root>");
        QTest::newRow("not XML") << QByteArray("<Root><AccessControl>");
        QTest::newRow("empty") << QByteArray();
    }
    void badFileIsInvalid() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.acd"));
        WriteBytes(path, content);
        TRecordingMessageUI ui;
        // Each bad content, the empty file and an AccessControl not directly under Root included,
        // throws EAbort after showing exactly one message.
        QVERIFY_THROWS_EXCEPTION(EAbort, ReadAccessFile(path));
        QCOMPARE(ui.Texts(), QStringList{QStringLiteral("Invalid file")});
        QCOMPARE(ui.LastCaption(), QStringLiteral("Error"));
    }

    void cardNoRules_data() {
        QTest::addColumn<QString>("cardNo");
        QTest::addColumn<QString>("message");
        // "16777214" and "00000000" are the ends of the accepted range. "16777215" is one past the
        // top and draws the range message.
        QTest::newRow("highest") << "16777214" << QString();
        QTest::newRow("zero") << "00000000" << QString();
        // The range message names the box and the range.
        QTest::newRow("empty card slot") << "16777215"
                                         << "Card No. outside the normal range! (Card No.: from 00000000 to "
                                            "16777214)";
        QTest::newRow("all nines") << "99999999"
                                   << "Card No. outside the normal range! (Card No.: from 00000000 to "
                                      "16777214)";
        QTest::newRow("seven digits") << "1234567"
                                      << "Card No. length must be 8!";
        QTest::newRow("nine digits") << "123456789"
                                     << "Card No. length must be 8!";
        QTest::newRow("letter") << "1234567A"
                                << "Card No. must be composed of numbers!";
        QTest::newRow("empty") << ""
                               << "Please input Card No.";
    }
    void cardNoRules() {
        QFETCH(QString, cardNo);
        QFETCH(QString, message);
        TRecordingMessageUI ui;
        // ValidateCardNo must return true exactly when the row expects no message, and show that
        // one message otherwise.
        QCOMPARE(ValidateCardNo(cardNo), message.isEmpty());
        QCOMPARE(ui.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    void userCodeRules_data() {
        QTest::addColumn<QString>("userCode");
        QTest::addColumn<QString>("message");
        // "0000" is accepted, so only the length and the digits are checked, not the value.
        QTest::newRow("default") << "0000" << QString();
        QTest::newRow("three") << "123"
                               << "User code length must be 4!";
        QTest::newRow("five") << "12345"
                              << "User code length must be 4!";
        QTest::newRow("letter") << "12a4"
                                << "User code must be composed of numbers!";
        QTest::newRow("empty") << ""
                               << "Please input user code";
    }
    void userCodeRules() {
        QFETCH(QString, userCode);
        QFETCH(QString, message);
        TRecordingMessageUI ui;
        // As for card numbers, the result and the single shown text must agree with the row.
        QCOMPARE(ValidateUserCode(userCode), message.isEmpty());
        QCOMPARE(ui.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }
};

QTEST_GUILESS_MAIN(TstAccessCardFile)
#include "tst_access_card_file.moc"
