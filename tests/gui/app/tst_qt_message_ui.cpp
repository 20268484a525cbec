// The program's real message boxes, answered with the keyboard at the box's window: Enter gives the
// answer the question names as its default.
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
};

void TstQtMessageUI::enterTakesTheDefaultAnswer_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("defaultAnswer");
    QTest::newRow("named No") << Question(Msg::ClearCardListAsk) << int(TAnswer::No);
    QTest::newRow("named Yes") << Question(Msg::DataChangedSave) << int(TAnswer::Yes);
}

// Enter at the box's window answers with the box's default button, the answer the question names.
void TstQtMessageUI::enterTakesTheDefaultAnswer() {
    QFETCH(QString, text);
    QFETCH(int, defaultAnswer);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TQtMessageUI ui;
    TMessageUIInstaller installed(ui);
    TMessageBoxKeys keys(Qt::Key_Return);
    QCOMPARE(AskYesNo(text, TAnswer(defaultAnswer)), TAnswer(defaultAnswer) == TAnswer::Yes);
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

QTEST_MAIN(TstQtMessageUI)
#include "tst_qt_message_ui.moc"
