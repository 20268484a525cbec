// The edit helpers of the parameter pages: a typing limit that never cuts what the program
// shows, and a spin box that neither clamps nor drops what it is given or typed.
#include "widgets/limit_typing.h"
#include "widgets/param_spin_box.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QtTest>

class TstParamWidgets : public QObject {
    Q_OBJECT
private slots:
    // The limit is 8. Typing nine digits into an empty edit keeps eight. A nine-character text set
    // by the program is shown whole, and a "0" typed at its end adds nothing. Typing "ab" at
    // position 3 of seven characters fits only "a". Pasting "abcdefgh" after "12" keeps six
    // characters.
    void typingStopsAtTheLimit_data() {
        QTest::addColumn<QString>("shown"); // set by the program
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("result");
        QTest::newRow("typing into an empty edit") << "" << 0 << "123456789"
                                                   << ""
                                                   << "12345678";
        QTest::newRow("longer text from a file is shown whole") << "123456789" << 9 << ""
                                                                << ""
                                                                << "123456789";
        QTest::newRow("typing cannot lengthen a long text") << "123456789" << 9 << "0"
                                                            << ""
                                                            << "123456789";
        QTest::newRow("typing in the middle") << "1234567" << 3 << "ab"
                                              << ""
                                              << "123a4567";
        QTest::newRow("pasting keeps what fits") << "12" << 2 << ""
                                                 << "abcdefgh"
                                                 << "12abcdef";
    }
    void typingStopsAtTheLimit() {
        QFETCH(QString, shown);
        QFETCH(int, cursor);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, result);
        QLineEdit edit;
        // TypingLimit reads back the limit that LimitTyping set.
        LimitTyping(&edit, 8);
        QCOMPARE(TypingLimit(&edit), 8);
        edit.setText(shown);
        QCOMPARE(edit.text(), shown);
        edit.setCursorPosition(cursor);
        QTest::keyClicks(&edit, typed);
        if (!pasted.isEmpty()) {
            QApplication::clipboard()->setText(pasted);
            // The paste goes through the clipboard, as a user's would, so the limit applies to
            // pasted text as well.
            edit.paste();
        }
        QCOMPARE(edit.text(), result);
        // A second call replaces the limit.
        LimitTyping(&edit, 0);
        QCOMPARE(TypingLimit(&edit), 0);
        QTest::keyClicks(&edit, "xyz");
        QVERIFY(edit.text().size() > result.size());
    }

    // The range is 6 to 600. A value outside it, or any text that is not a number, stays as it is
    // but is invalid. "\b" stands for deleting the text and typing nothing.
    void spinBoxKeepsValuesAndText_data() {
        QTest::addColumn<int>("shown"); // set by the program
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("a value beyond the range is shown") << 700 << ""
                                                           << "700" << false;
        QTest::newRow("a value in range") << 45 << ""
                                          << "45" << true;
        QTest::newRow("700 typed stays 700") << 30 << "700"
                                             << "700" << false;
        QTest::newRow("5 typed stays 5") << 30 << "5"
                                         << "5" << false;
        QTest::newRow("letters stay") << 30 << "4a"
                                      << "4a" << false;
        QTest::newRow("nothing typed") << 30 << "\b"
                                       << "" << false;
        QTest::newRow("600 typed") << 30 << "600"
                                   << "600" << true;
    }
    void spinBoxKeepsValuesAndText() {
        QFETCH(int, shown);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QWidget window;
        auto* spin = new TParamSpinBox(&window);
        auto* other = new QLineEdit(&window);
        // The range is set before the value, so 700 is given to a box that already has its range.
        spin->SetFieldRange(6, 600);
        spin->setValue(shown);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Select all and Delete clear the box before typing, so the typed text replaces the shown
        // value.
        if (!typed.isEmpty()) {
            spin->setFocus();
            spin->selectAll();
            QTest::keyClick(spin, Qt::Key_Delete);
            if (typed != QLatin1String("\b"))
                QTest::keyClicks(spin, typed);
        }
        // Focus moves to the other edit and the text is then interpreted explicitly, and neither
        // changes what was typed.
        other->setFocus(); // leaving the box keeps its text
        spin->interpretText();
        QCOMPARE(spin->text(), text);
        QCOMPARE(spin->HasValidValue(), valid);
        // The value is compared only when it is valid; an invalid text has no number to compare.
        if (valid)
            QCOMPARE(spin->value(), text.toInt());
    }

    // Stepping moves the value back into the range: down from 700 gives 599, as though from 600,
    // and up from 2 gives 7, as though from 6. At the limits a step stays put.
    void arrowsStepInsideTheRange_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("result");
        QTest::newRow("up") << 30 << 1 << 31;
        QTest::newRow("up at the top") << 600 << 1 << 600;
        QTest::newRow("down at the bottom") << 6 << -1 << 6;
        QTest::newRow("down from beyond the range") << 700 << -1 << 599;
        QTest::newRow("up from below the range") << 2 << 1 << 7;
    }
    void arrowsStepInsideTheRange() {
        QFETCH(int, start);
        QFETCH(int, steps);
        QFETCH(int, result);
        TParamSpinBox spin;
        spin.SetFieldRange(6, 600);
        spin.setValue(start);
        spin.stepBy(steps);
        QCOMPARE(spin.value(), result);
        // Whatever the start, a value reached by stepping is always valid.
        QVERIFY(spin.HasValidValue());
    }
};

QTEST_MAIN(TstParamWidgets)
#include "tst_param_widgets.moc"
