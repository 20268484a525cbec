#pragma once

#include "i18n/message_ui.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// One message box as the program asked for it.
struct TRecordedBox {
    TBoxKind Kind = TBoxKind::Info;
    QString Caption;
    QString Text;
    bool WithCancel = false;       // a question with Yes, No and Cancel
    std::optional<TAnswer> Answer; // questions: the answer given
    // Yes/No questions: the button Enter presses, as the question named it.
    std::optional<TAnswer> Default;
};

// A message UI for tests: records every box, answers questions from a script, and fails the
// running test on a question nobody scripted (answered No / Cancel so the code under test goes
// on safely) or, when it goes out of scope, on scripted answers nobody asked for.
//
//     TRecordingMessageUI ui;            // installed until the end of the scope
//     ui.ExpectYes("Will delete this record,Whether to continue?");
//     frame.Btn_DeleteClick();
//     QCOMPARE(ui.LastText(), QString("Download success!"));
//     QCOMPARE(ui.TakeBoxes().size(), 2);
class TRecordingMessageUI : public IMessageUI {
public:
    // Installs itself as the program's message UI; the destructor puts the previous one back.
    TRecordingMessageUI();
    ~TRecordingMessageUI() override;
    TRecordingMessageUI(const TRecordingMessageUI&) = delete;
    TRecordingMessageUI& operator=(const TRecordingMessageUI&) = delete;

    // ---- Script: answers for the coming questions, in order. With a text, the question must
    // carry exactly that text.
    TRecordingMessageUI& Expect(TAnswer answer, const QString& text = {});
    TRecordingMessageUI& ExpectYes(const QString& text = {}) { return Expect(TAnswer::Yes, text); }
    TRecordingMessageUI& ExpectNo(const QString& text = {}) { return Expect(TAnswer::No, text); }
    TRecordingMessageUI& ExpectCancel(const QString& text = {}) { return Expect(TAnswer::Cancel, text); }
    // Answered as Enter at the box answers it: with the default the question names (a question
    // that names none is a fault, answered No).
    TRecordingMessageUI& ExpectEnter(const QString& text = {});
    int PendingAnswers() const { return static_cast<int>(FScript.size()); }

    // ---- What was shown (questions included)
    const QList<TRecordedBox>& Boxes() const { return FBoxes; }
    QList<TRecordedBox> TakeBoxes();
    int Count() const { return static_cast<int>(FBoxes.size()); }
    QStringList Texts() const;
    QString LastText() const { return FBoxes.isEmpty() ? QString() : FBoxes.last().Text; }
    QString LastCaption() const { return FBoxes.isEmpty() ? QString() : FBoxes.last().Caption; }
    std::optional<TBoxKind> LastKind() const;
    // Boxes of one kind only.
    QStringList Texts(TBoxKind kind) const;
    void Clear() { FBoxes.clear(); }

    // Called while each box is up, to look at the window behind it.
    std::function<void(const TRecordedBox&)> OnBox;

    // ---- Faults of the script: unscripted questions, wrong texts, Cancel for a Yes/No question.
    const QStringList& Faults() const { return FFaults; }

    // IMessageUI
    void ShowBox(TBoxKind kind, const QString& caption, const QString& text) override;
    bool AskYesNo(const QString& caption, const QString& text) override;
    TAnswer AskYesNoCancel(const QString& caption, const QString& text) override;
    bool AskYesNoWithDefault(const QString& caption, const QString& text, TAnswer defaultAnswer) override;

private:
    struct TScripted {
        TAnswer Answer;
        QString Text;
        bool Enter = false;
    };
    TAnswer Answer(const QString& caption, const QString& text, bool withCancel,
                   std::optional<TAnswer> defaultAnswer);
    void Fault(const QString& what);

    QList<TRecordedBox> FBoxes;
    QList<TScripted> FScript;
    QStringList FFaults;
    IMessageUI* FPrevious = nullptr;
};

// Installs any message UI for a scope and puts the previous one back.
class TMessageUIInstaller {
public:
    explicit TMessageUIInstaller(IMessageUI& ui) : FPrevious(SetMessageUI(&ui)) {}
    ~TMessageUIInstaller() { SetMessageUI(FPrevious); }
    TMessageUIInstaller(const TMessageUIInstaller&) = delete;
    TMessageUIInstaller& operator=(const TMessageUIInstaller&) = delete;

private:
    IMessageUI* FPrevious;
};

const char* BoxKindName(TBoxKind kind);
