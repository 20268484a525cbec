/*
 * Records each box the code under test shows and answers its questions from a queue of scripted
 * answers, taken front first. Each mismatch goes into the fault list and, inside a running QTest
 * function, also fails that test. Construction installs the recorder as the program's message UI,
 * and destruction puts the previous one back. ShowBox and the three Ask methods all append a
 * TRecordedBox and then call OnBox, so the hook sees the box just recorded. The Ask methods share
 * Answer, which falls back to No, or to Cancel when Cancel is offered, whenever the script cannot
 * answer.
 */
#include "recording_message_ui.h"

#include <QTest>

// A value outside the three enumerators falls through the switch, which has no default, and gets
// "?".
const char* BoxKindName(TBoxKind kind) {
    switch (kind) {
    case TBoxKind::Error:
        return "error";
    case TBoxKind::Info:
        return "info";
    case TBoxKind::Question:
        return "question";
    }
    return "?";
}

namespace {
const char* AnswerName(TAnswer answer) {
    switch (answer) {
    case TAnswer::Yes:
        return "Yes";
    case TAnswer::No:
        return "No";
    case TAnswer::Cancel:
        return "Cancel";
    }
    return "?";
}
} // namespace

TRecordingMessageUI::TRecordingMessageUI() : FPrevious(SetMessageUI(this)) {}

TRecordingMessageUI::~TRecordingMessageUI() {
    SetMessageUI(FPrevious);
    // Leftover answers count as a fault only inside a running test function that has not already
    // failed, so an earlier failure is not followed by this one.
    if (!FScript.isEmpty() && QTest::currentTestFunction() && !QTest::currentTestFailed()) {
        QStringList left;
        for (const TScripted& s : FScript)
            left << QStringLiteral("%1 \"%2\"").arg(QLatin1String(AnswerName(s.Answer)), s.Text);
        Fault(QStringLiteral("scripted answers never asked for: ") + left.join(QStringLiteral(", ")));
    }
}

TRecordingMessageUI& TRecordingMessageUI::Expect(TAnswer answer, const QString& text) {
    FScript.append({answer, text, false});
    return *this;
}

TRecordingMessageUI& TRecordingMessageUI::ExpectEnter(const QString& text) {
    // The No stored here is a placeholder: Answer replaces it with the question's default, and on
    // a question without a default it reports a fault and answers No.
    FScript.append({TAnswer::No, text, true});
    return *this;
}

QList<TRecordedBox> TRecordingMessageUI::TakeBoxes() {
    QList<TRecordedBox> boxes;
    // Swapping empties the recorder in one step, so the next boxes start a fresh list.
    boxes.swap(FBoxes);
    return boxes;
}

QStringList TRecordingMessageUI::Texts() const {
    QStringList texts;
    for (const TRecordedBox& box : FBoxes)
        texts << box.Text;
    return texts;
}

QStringList TRecordingMessageUI::Texts(TBoxKind kind) const {
    QStringList texts;
    for (const TRecordedBox& box : FBoxes)
        if (box.Kind == kind)
            texts << box.Text;
    return texts;
}

std::optional<TBoxKind> TRecordingMessageUI::LastKind() const {
    if (FBoxes.isEmpty())
        return std::nullopt;
    return FBoxes.last().Kind;
}

void TRecordingMessageUI::ShowBox(TBoxKind kind, const QString& caption, const QString& text) {
    // A plain box has no answer and no default, and WithCancel is false.
    FBoxes.append({kind, caption, text, false, std::nullopt, std::nullopt});
    if (OnBox)
        OnBox(FBoxes.last());
}

bool TRecordingMessageUI::AskYesNo(const QString& caption, const QString& text) {
    // Any answer but Yes reads as false, including the No given when the script faults.
    return Answer(caption, text, false, std::nullopt) == TAnswer::Yes;
}

bool TRecordingMessageUI::AskYesNoWithDefault(const QString& caption, const QString& text,
                                              TAnswer defaultAnswer) {
    return Answer(caption, text, false, defaultAnswer) == TAnswer::Yes;
}

TAnswer TRecordingMessageUI::AskYesNoCancel(const QString& caption, const QString& text) {
    return Answer(caption, text, true, std::nullopt);
}

TAnswer TRecordingMessageUI::Answer(const QString& caption, const QString& text, bool withCancel,
                                    std::optional<TAnswer> defaultAnswer) {
    // Without a script the safe answer: nothing is deleted, nothing is overwritten.
    TAnswer answer = withCancel ? TAnswer::Cancel : TAnswer::No;
    if (FScript.isEmpty()) {
        Fault(QStringLiteral("unexpected question \"%1\"").arg(text));
    } else {
        // The step is consumed even when it faults. The checks run in order and the first that
        // fails decides: wrong text, then Cancel for a Yes/No question, then Enter without a
        // default. For example, ExpectCancel("Save?") met by AskYesNo("Save?") faults and returns
        // No.
        const TScripted scripted = FScript.takeFirst();
        // An empty scripted text matches any question.
        if (!scripted.Text.isEmpty() && scripted.Text != text)
            Fault(QStringLiteral("question \"%1\" asked where \"%2\" was expected").arg(text, scripted.Text));
        else if (scripted.Answer == TAnswer::Cancel && !withCancel)
            Fault(QStringLiteral("Cancel scripted for the Yes/No question \"%1\"").arg(text));
        else if (scripted.Enter && !defaultAnswer)
            Fault(QStringLiteral("Enter scripted for the question \"%1\", which names no default").arg(text));
        else
            answer = scripted.Enter ? *defaultAnswer : scripted.Answer;
    }
    // A faulted question is still recorded, with the answer actually returned.
    FBoxes.append({TBoxKind::Question, caption, text, withCancel, answer, defaultAnswer});
    if (OnBox)
        OnBox(FBoxes.last());
    return answer;
}

// Faults are always collected, but outside a QTest function they only show in Faults().
void TRecordingMessageUI::Fault(const QString& what) {
    FFaults << what;
    if (QTest::currentTestFunction())
        QTest::qFail(qPrintable(QStringLiteral("message UI: ") + what), __FILE__, __LINE__);
}
