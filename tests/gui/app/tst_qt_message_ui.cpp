// The program's real message boxes, answered with the keyboard at the box's window: the default
// button of a question is No for one whose Yes destroys something.
#include "app/qt_message_ui.h"
#include "i18n/messages.h"
#include "message_box_keys.h"
#include "recording_message_ui.h"

#include <QApplication>
#include <QtTest>

namespace {
QString Question(int position, const QString& value = {}) {
    const QString text = GetMsg(position);
    return value.isEmpty() ? text : text.arg(value);
}
} // namespace

class TstQtMessageUI : public QObject {
    Q_OBJECT
private slots:
    void init() { ResetMessages(); }

    void enterTakesTheDefaultAnswer_data();
    void enterTakesTheDefaultAnswer();
    void aShortBoxIsWideEnoughForItsTitle_data();
    void aShortBoxIsWideEnoughForItsTitle();
    void destructiveQuestionsAreKnownByTheirText_data();
    void destructiveQuestionsAreKnownByTheirText();
};

void TstQtMessageUI::enterTakesTheDefaultAnswer_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("answer");
    QTest::newRow("clear the card list") << Question(Msg::ClearCardListAsk) << false;
    QTest::newRow("delete a record") << Question(Msg::DeleteRecordAsk) << false;
    QTest::newRow("restore cards") << Question(Msg::RestoreCardsAsk, "12") << false;
    QTest::newRow("replace the station's cards")
        << GetMsg(Msg::ReplaceCardsAsk).arg(QStringLiteral("5"), QStringLiteral("16")) << false;
    QTest::newRow("read the new device") << Question(Msg::FindNewDevice) << false;
    QTest::newRow("save the changes") << Question(Msg::DataChangedSave) << true;
}

// Enter at the box's window answers with the box's default button, asked as the program asks.
void TstQtMessageUI::enterTakesTheDefaultAnswer() {
    QFETCH(QString, text);
    QFETCH(bool, answer);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TQtMessageUI ui;
    TMessageUIInstaller installed(ui);
    TMessageBoxKeys keys(Qt::Key_Return);
    QCOMPARE(AskYesNo(text), answer);
    QCOMPARE(keys.Text, text);
}

void TstQtMessageUI::aShortBoxIsWideEnoughForItsTitle_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::newRow("information, the program's name as its title") << int(TBoxKind::Info) << QString();
    QTest::newRow("error") << int(TBoxKind::Error) << GetMsg(Msg::Error);
}

// A box with a short text still has room for its title: the window manager would cut it
// ("V…ra") otherwise.
void TstQtMessageUI::aShortBoxIsWideEnoughForItsTitle() {
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QApplication::setApplicationDisplayName(QStringLiteral("VE-Vuzura"));
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TQtMessageUI ui;
    TMessageBoxKeys keys(Qt::Key_Return);
    ui.ShowBox(static_cast<TBoxKind>(kind), caption, GetMsg(Msg::DownloadSuccess));
    QCOMPARE(keys.Text, GetMsg(Msg::DownloadSuccess));
    const QString title = caption.isEmpty() ? QStringLiteral("VE-Vuzura") : caption + " \u2014 VE-Vuzura";
    QVERIFY2(keys.Width > window.fontMetrics().horizontalAdvance(title) + 100,
             qPrintable(QString::number(keys.Width)));
}

void TstQtMessageUI::destructiveQuestionsAreKnownByTheirText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("destructive");
    QTest::newRow("delete this card") << Question(Msg::DeleteCardAsk) << true;
    QTest::newRow("delete the selected cards") << Question(Msg::DeleteSelectedCardsAsk) << true;
    QTest::newRow("clear the card list") << Question(Msg::ClearCardListAsk) << true;
    QTest::newRow("clear the access data") << Question(Msg::ClearAccessAsk) << true;
    QTest::newRow("delete this record") << Question(Msg::DeleteRecordAsk) << true;
    QTest::newRow("restore cards, a count in its place") << Question(Msg::RestoreCardsAsk, "1000") << true;
    QTest::newRow("replace the station's cards")
        << GetMsg(Msg::ReplaceCardsAsk).arg(QStringLiteral("10"), QStringLiteral("31")) << true;
    QTest::newRow("read the new device into the project") << Question(Msg::FindNewDevice) << true;
    QTest::newRow("replace a list by a CSV file")
        << GetMsg(Msg::ListImportAsk).arg(QStringLiteral("12"), QStringLiteral("names.csv")) << true;
    QTest::newRow("set a fixed list's rows by a CSV file")
        << GetMsg(Msg::ListImportAskFixed).arg(QStringLiteral("3"), QStringLiteral("ip.csv")) << true;
    QTest::newRow("save the changes") << Question(Msg::DataChangedSave) << false;
    QTest::newRow("save the access data") << Question(Msg::AccessChangedSave) << false;
    QTest::newRow("a longer text than the entry") << Question(Msg::DeleteRecordAsk) + "!" << false;
}

void TstQtMessageUI::destructiveQuestionsAreKnownByTheirText() {
    QFETCH(QString, text);
    QFETCH(bool, destructive);
    QCOMPARE(IsDestructiveQuestion(text), destructive);
}

QTEST_MAIN(TstQtMessageUI)
#include "tst_qt_message_ui.moc"
