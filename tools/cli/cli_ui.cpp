/*
 * Implements the terminal side of the tool. Message boxes print lines and answer questions from
 * the Yes flag, and TCliProgress redraws a single stderr line in place. TInterruptScope installs
 * OnInterrupt for a sequence's lifetime and then restores the previous handler.
 * WaitUnlessInterrupted installs its own flag-only handler just for the wait, and gInterrupted
 * later picks the exit code.
 */
#include "cli_ui.h"

#include "cli_app.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <unistd.h>

void Print(FILE* stream, const QString& text) {
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

void TCliMessageUI::ShowBox(TBoxKind kind, const QString&, const QString& text) {
    if (kind == TBoxKind::Error) {
        // Errors print even with Quiet and are recorded in ErrorShown.
        ErrorShown = true;
        Print(stderr, text);
    } else if (!Quiet) {
        Print(stdout, text);
    }
}

bool TCliMessageUI::AskYesNo(const QString&, const QString& text) {
    if (!Quiet)
        Print(stderr, text + (Yes ? QStringLiteral(" [yes]") : QStringLiteral(" [no]")));
    return Yes;
}

TAnswer TCliMessageUI::AskYesNoCancel(const QString& caption, const QString& text) {
    // A terminal offers no Cancel, so the yes/no answer maps to Yes or No.
    return AskYesNo(caption, text) ? TAnswer::Yes : TAnswer::No;
}

// Disabled when stderr is not a terminal, so redirected output gets no carriage-return redraws.
TCliProgress::TCliProgress(bool enabled) : FEnabled(enabled && isatty(fileno(stderr))) {
    FTimer.start();
}

TCliProgress::~TCliProgress() {
    // Ends the redrawn line so that later output starts on a fresh line.
    if (FShown)
        std::fprintf(stderr, "\n");
}

void TCliProgress::SetMax(int max) {
    FMax = max;
    Draw();
}

void TCliProgress::Update(int value) {
    // A negative value steps by one: Update(-1) at position 4 gives 5.
    FPos = value < 0 ? FPos + 1 : value;
    Draw();
}

void TCliProgress::SetTip(const QString& tip) {
    FTip = tip;
    Draw();
}

void TCliProgress::Draw() {
    // Nothing is drawn in the first second, so short sequences leave no progress line.
    if (!FEnabled || FTimer.elapsed() < 1000)
        return;
    FShown = true;
    // Clamped only when a maximum is set, so 12 against a maximum of 10 shows 10/10; "\r\033[K"
    // returns to the line start and clears the line.
    const int shown = FMax > 0 ? std::min(FPos, FMax) : FPos;
    std::fprintf(stderr, "\r\033[K%d/%d %s", shown, FMax, FTip.toLocal8Bit().constData());
    std::fflush(stderr);
}

std::atomic<bool> gInterrupted{false};
std::atomic<bool> gProvisioning{false};

namespace {
std::atomic<bool> gFlagRaised{false};

extern "C" void OnInterrupt(int) {
    // The first Ctrl+C while provisioning only sets gInterrupted, so the current station finishes;
    // outside provisioning, or on a second Ctrl+C, it also cancels the sequence.
    if (!gProvisioning || gInterrupted)
        RequestCancel();
    gInterrupted = true;
}

extern "C" void OnFlagInterrupt(int) {
    gFlagRaised = true;
}
} // namespace

// Clears gInterrupted so that a Ctrl+C from an earlier scope does not count for this one.
TInterruptScope::TInterruptScope() : FPrevious(std::signal(SIGINT, OnInterrupt)) {
    gInterrupted = false;
}

TInterruptScope::~TInterruptScope() {
    std::signal(SIGINT, FPrevious);
}

bool WaitUnlessInterrupted(int seconds) {
    // Ctrl+C only sets a flag (a signal handler may do no more): the wait looks at it this often.
    constexpr std::chrono::milliseconds kInterruptRecheck{100};
    gFlagRaised = false;
    // This handler only sets gFlagRaised, so a Ctrl+C during the wait neither cancels anything nor
    // sets gInterrupted.
    const auto previous = std::signal(SIGINT, OnFlagInterrupt);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::mutex lock;
    // Nothing ever notifies this condition variable: wait_for acts as a sleep of at most 100 ms,
    // shorter near the end.
    std::condition_variable never;
    std::unique_lock waiting(lock);
    while (!gFlagRaised && (seconds == 0 || std::chrono::steady_clock::now() < end))
        never.wait_for(waiting, seconds == 0
                                    ? kInterruptRecheck
                                    : std::min<std::chrono::steady_clock::duration>(
                                          kInterruptRecheck, end - std::chrono::steady_clock::now()));
    std::signal(SIGINT, previous);
    return gFlagRaised;
}

int FailedOrInterrupted() {
    return gInterrupted ? kExitInterrupted : kExitFailed;
}
