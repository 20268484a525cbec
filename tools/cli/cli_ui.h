#pragma once

#include "i18n/message_ui.h"
#include "operations/op_common.h"

#include <QElapsedTimer>
#include <QString>
#include <atomic>
#include <cstdio>

// The terminal side of vuzura-cli: lines out, message boxes, the progress line and Ctrl+C.

inline constexpr int kExitInterrupted = 130;
inline constexpr int kExitUnreadable = 4;

// One line of text on the stream, flushed.
void Print(FILE* stream, const QString& text);

// Message boxes on a terminal: errors on stderr (and remembered for the exit code),
// information on stdout, questions answered from --yes.
class TCliMessageUI : public IMessageUI {
public:
    bool Yes = false;
    bool Quiet = false;
    bool ErrorShown = false;

    void ShowBox(TBoxKind kind, const QString& caption, const QString& text) override;
    bool AskYesNo(const QString& caption, const QString& text) override;
    TAnswer AskYesNoCancel(const QString& caption, const QString& text) override;
};

// The progress line on stderr, only on a terminal and only once a sequence has taken a second.
class TCliProgress : public IProgress {
public:
    explicit TCliProgress(bool enabled);
    ~TCliProgress() override;
    void SetMax(int max) override;
    void Update(int value) override;
    void SetTip(const QString& tip) override;

private:
    void Draw();
    bool FEnabled;
    bool FShown = false;
    QElapsedTimer FTimer;
    int FMax = 0;
    int FPos = 0;
    QString FTip;
};

// Ctrl+C: a running sequence stops before its next exchange (exit 130); a provisioning run ends
// after the current station, and a second Ctrl+C stops that station's sequence as well.
extern std::atomic<bool> gInterrupted;
extern std::atomic<bool> gProvisioning;

// SIGINT cancels the running sequence while it lives.
class TInterruptScope {
public:
    TInterruptScope();
    ~TInterruptScope();
    TInterruptScope(const TInterruptScope&) = delete;
    TInterruptScope& operator=(const TInterruptScope&) = delete;

private:
    void (*FPrevious)(int);
};

// Waits the seconds (0: without end) or until Ctrl+C, whichever comes first; true when Ctrl+C
// ended the wait.
bool WaitUnlessInterrupted(int seconds);

// The exit code of a sequence run through RunAction that did not succeed.
int FailedOrInterrupted();
