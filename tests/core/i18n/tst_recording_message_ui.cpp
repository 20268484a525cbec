/*
 * Checks the recording message UI that the other tests use in place of real boxes. While a
 * TRecordingMessageUI lives, ShowInfo, AskYesNo, AskYesNoCancel and ShowErrorAndAbort go to it,
 * and it records each box with its text, caption, kind, default and answer; when it is destroyed
 * the previous UI comes back. Questions are answered from a script queued with the Expect calls,
 * optionally tied to a text. An unscripted or mismatched question, or an answer left unused,
 * becomes a fault and a test failure, which the last three tests mark with QEXPECT_FAIL.
 */
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "recording_message_ui.h"

#include <QtTest>

// The recorder every other test relies on: it must record boxes faithfully, answer from its
// script and turn a script fault into a test failure.
class TstRecordingMessageUI : public QObject {
    Q_OBJECT
private slots:
    void recordsBoxesAndAnswersFromTheScript() {
        TRecordingMessageUI ui;
        // ExpectYes() without a text answers whichever question comes next; ExpectCancel("save?")
        // is tied to that text.
        ui.ExpectYes().ExpectCancel("save?");
        ShowInfo("done");
        QVERIFY(AskYesNo("go on?", TAnswer::No));
        QCOMPARE(AskYesNoCancel("save?"), TAnswer::Cancel);
        // ShowErrorAndAbort ends the action, so RunAction reports false.
        QVERIFY(!RunAction([] { ShowErrorAndAbort("bad"); }));

        QCOMPARE(ui.Texts(), QStringList({"done", "go on?", "save?", "bad"}));
        QCOMPARE(ui.Texts(TBoxKind::Question), QStringList({"go on?", "save?"}));
        QCOMPARE(ui.Boxes().at(1).Caption, GetMsg(Msg::Confirm));
        QCOMPARE(ui.Boxes().at(1).Answer, std::optional(TAnswer::Yes));
        QVERIFY(ui.Boxes().at(2).WithCancel);
        QCOMPARE(ui.LastKind(), std::optional(TBoxKind::Error));
        QCOMPARE(ui.LastCaption(), QStringLiteral("Error"));
        // TakeBoxes hands over all four boxes and empties the record, hence the count of 0
        // afterwards.
        QCOMPARE(ui.TakeBoxes().size(), 4);
        QCOMPARE(ui.Count(), 0);
        QVERIFY(ui.Faults().isEmpty());
    }

    // Enter answers with the default the question names.
    void enterTakesTheNamedDefault() {
        TRecordingMessageUI ui;
        ui.ExpectEnter().ExpectEnter();
        QVERIFY(!AskYesNo("read the station?", TAnswer::No));
        QVERIFY(AskYesNo(GetMsg(Msg::DataChangedSave), TAnswer::Yes));
        QCOMPARE(ui.Boxes().at(0).Default, std::optional(TAnswer::No));
        QCOMPARE(ui.Boxes().at(1).Default, std::optional(TAnswer::Yes));
        QVERIFY(ui.Faults().isEmpty());
    }

    void restoresThePreviousUI() {
        TRecordingMessageUI outer;
        {
            TRecordingMessageUI inner;
            ShowInfo("inner");
            QCOMPARE(inner.Count(), 1);
        }
        ShowInfo("outer");
        QCOMPARE(outer.Texts(), QStringList({"outer"}));
    }

    void unscriptedQuestionFailsAndAnswersSafely() {
        TRecordingMessageUI ui;
        QEXPECT_FAIL("", "a question without a scripted answer fails the test", Continue);
        QCOMPARE(AskYesNoCancel("overwrite?"), TAnswer::Cancel);
        QCOMPARE(ui.Faults().size(), 1);
        QVERIFY(ui.Faults().at(0).contains("overwrite?"));
    }

    void wrongQuestionTextFails() {
        TRecordingMessageUI ui;
        ui.ExpectYes("delete?");
        QEXPECT_FAIL("", "the scripted text does not match", Continue);
        QVERIFY(!AskYesNo("format?", TAnswer::Yes)); // a mismatch is answered No
        QCOMPARE(ui.Faults().size(), 1);
    }

    void answerNobodyAskedForFails() {
        QEXPECT_FAIL("", "a scripted answer left over at the end fails the test", Continue);
        {
            TRecordingMessageUI ui;
            // The fault is raised when ui is destroyed at the end of this block with its Yes still
            // unused.
            ui.ExpectYes("delete?");
        }
    }
};

QTEST_GUILESS_MAIN(TstRecordingMessageUI)
#include "tst_recording_message_ui.moc"
