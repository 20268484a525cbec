/*
 * Tracks whether a user action is running through a depth counter on the main thread, raised by
 * TUserActionScope. It also offers helpers around such actions: a wait cursor held for a scope's
 * lifetime, and an event filter that drops input while pending events are processed. Scopes nest,
 * and UserActionBusy is true while any scope lives or CommandInProgress reports a command.
 */
#include "user_action.h"

#include "i18n/message_ui.h"
#include "protocol/base_cmd.h"
#include "transport/comm_thread.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>

namespace {
int busyDepth = 0; // main thread only
} // namespace

bool UserActionBusy() {
    return busyDepth > 0 || CommandInProgress();
}

TUserActionScope::TUserActionScope() {
    ++busyDepth;
}

TUserActionScope::~TUserActionScope() {
    --busyDepth;
}

// The scope is held across RunAction, so the busy state covers the whole body and ends however the
// body leaves; the result is RunAction's.
bool RunUserAction(const std::function<void()>& body) {
    TUserActionScope busy;
    return RunAction(body);
}

TBusyCursor::TBusyCursor() {
    // Qt stacks override cursors, so each TBusyCursor must be destroyed exactly once for the
    // restores to match.
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

TBusyCursor::~TBusyCursor() {
    QApplication::restoreOverrideCursor();
}

bool TInputBlocker::Blocks(const QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    // Close and Timer are blocked along with input, so during the filtered processing windows
    // cannot close and timer events are not delivered.
    case QEvent::Close:
    case QEvent::Timer:
        return true;
    default:
        return false;
    }
}

namespace {
constexpr const char* kLetThroughProperty = "vuzuraTakesInputWhileBusy";
} // namespace

void TInputBlocker::LetThrough(QObject* control) {
    control->setProperty(kLetThroughProperty, true);
}

bool TInputBlocker::eventFilter(QObject* watched, QEvent* event) {
    // Controls marked by LetThrough receive their input, but never a Close or Timer event.
    if (watched && watched->property(kLetThroughProperty).toBool() && event->type() != QEvent::Close &&
        event->type() != QEvent::Timer)
        return false;
    return Blocks(*event);
}

void ProcessPaintEventsOnly() {
    TInputBlocker blocker;
    qApp->installEventFilter(&blocker);
    struct TRemove {
        TInputBlocker& Blocker;
        ~TRemove() { qApp->removeEventFilter(&Blocker); }
    } remove{blocker};
    // An event the filter blocks is consumed here, not kept to be delivered later.
    QApplication::processEvents();
}
