#pragma once

#include <QString>
#include <exception>
#include <functional>

// Ends the current user action silently: every action entry point catches it without a message.
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

enum class TAnswer { Yes, No, Cancel };
enum class TBoxKind { Error, Info, Question };

// How message boxes reach the user: the GUI shows QMessageBoxes, the command-line tool prints
// and answers from its flags, tests record every box and answer from a script.
class IMessageUI {
public:
    virtual ~IMessageUI() = default;
    virtual void ShowBox(TBoxKind kind, const QString& caption, const QString& text) = 0;
    virtual bool AskYesNo(const QString& caption, const QString& text) = 0;
    virtual TAnswer AskYesNoCancel(const QString& caption, const QString& text) = 0;
    // A Yes/No question whose default button (what Enter answers) is given; a UI without
    // buttons asks as above.
    virtual bool AskYesNoWithDefault(const QString& caption, const QString& text, TAnswer defaultAnswer) {
        (void)defaultAnswer;
        return AskYesNo(caption, text);
    }
};

// The message UI in force; without one installed, boxes go to stderr and questions answer No.
IMessageUI& MessageUI();
// Installs ui (not owned); nullptr puts the default back. Returns the previous one.
IMessageUI* SetMessageUI(IMessageUI* ui);

// The five message routines. Captions come from the message table at the time of the call.
[[noreturn]] void ShowErrorAndAbort(const QString& text);
void ShowError(const QString& text);
void ShowInfo(const QString& text);
// Every question names the answer Enter gives: No where Yes deletes or overwrites what cannot be
// had back.
bool AskYesNo(const QString& text, TAnswer defaultAnswer);
TAnswer AskYesNoCancel(const QString& text);

// Runs the body of one user action: EAbort ends it silently, any other exception becomes an
// error box, so nothing escapes into the event loop. True when the body ran to its end.
bool RunAction(const std::function<void()>& body);
