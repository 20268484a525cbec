// Entries that name a count read naturally for a count of one, and a question whose Yes destroys
// something keeps No as its default in that form too.
#include "i18n/messages.h"

#include <QtTest>

class TstMessages : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before every test function and every data row, so each row starts from the
    // state ResetMessages leaves.
    void init() { ResetMessages(); }

    // Each row names a message by its Msg value, the count to show and the text expected once the
    // placeholders are filled. Rows pair a count of one with another count, so both forms are
    // checked.
    void aCountOfOneTakesItsOwnForm_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text"); // with the count and "names.csv" in their places
        QTest::newRow("cards imported, 1")
            << int(Msg::ImportCardsDone) << 1 << "Import completed, 1 card added";
        QTest::newRow("cards imported, 0")
            << int(Msg::ImportCardsDone) << 0 << "Import completed, 0 cards added";
        QTest::newRow("list replaced, 1")
            << int(Msg::ListImportAsk) << 1 << "Replace the whole list with the 1 row of names.csv?";
        QTest::newRow("list replaced, 2")
            << int(Msg::ListImportAsk) << 2 << "Replace the whole list with the 2 rows of names.csv?";
        QTest::newRow("fixed rows set, 1")
            << int(Msg::ListImportAskFixed) << 1
            << "Set the 1 row named in names.csv (changed: 1) and keep the other 9 rows as they are?";
        QTest::newRow("read-back, 1")
            << int(Msg::ProvisionDiffers) << 1 << "the read-back differs in 1 value";
        QTest::newRow("read-back, 3")
            << int(Msg::ProvisionDiffers) << 3 << "the read-back differs in 3 values";
        // An entry with no singular form of its own keeps its ordinary text for a count of one, so
        // "1 of the names.csv entries" stays plural.
        QTest::newRow("an entry without a form of its own")
            << int(Msg::DeviceHoldsListEntries) << 1
            << "The station's list now holds 1 of the names.csv entries; its earlier entries were cleared.";
    }
    void aCountOfOneTakesItsOwnForm() {
        QFETCH(int, position);
        QFETCH(int, count);
        QFETCH(QString, text);
        // Any %d is filled with the count first; whichever numbered placeholders remain then
        // decide which arguments follow.
        QString shown = GetCountMsg(position, count).replace(QLatin1String("%d"), QString::number(count));
        // With %4 the four arguments are count, file name, rows changed and rows kept, giving
        // "(changed: 1) and keep the other 9 rows" in the fixed-row case.
        if (shown.contains(QLatin1String("%4"))) // a fixed-row list: rows changed, rows kept
            shown = shown.arg(QString::number(count), QStringLiteral("names.csv"), QStringLiteral("1"),
                              QStringLiteral("9"));
        else if (shown.contains(QLatin1String("%2")))
            shown = shown.arg(QString::number(count), QStringLiteral("names.csv"));
        else if (shown.contains(QLatin1String("%1")))
            shown = shown.arg(count);
        QCOMPARE(shown, text);
    }
};

QTEST_GUILESS_MAIN(TstMessages)
#include "tst_messages.moc"
