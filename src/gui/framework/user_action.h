#pragma once

#include <QObject>
#include <functional>

// A user action is everything one click, menu choice or timer decision starts: its body runs
// through RunAction (a failure box ends it silently, any other exception becomes an error box)
// and, while it runs, the program is "busy". Device exchanges block the main thread, and the
// only events let through meanwhile are those the progress routine pumps and those of modal
// boxes; handlers that could start a second bus exchange (the link monitor's project choice,
// the new-device event) test UserActionBusy() and wait for the action to end.

// True while some user action runs (nested actions count once each). Every exchange of the window
// runs inside one.
bool UserActionBusy();

// Marks the program busy for its lifetime.
class TUserActionScope {
public:
    TUserActionScope();
    ~TUserActionScope();
    TUserActionScope(const TUserActionScope&) = delete;
    TUserActionScope& operator=(const TUserActionScope&) = delete;
};

// The one wrapper of every slot body: busy for the duration, then RunAction. The outermost action
// first commits what is typed into a cell still open (CommitPendingEdits), so that it is part of
// the project whatever the action reads; a refused cell ends the action. True when the body ran
// to its end.
bool RunUserAction(const std::function<void()>& body);

// The hourglass while it lives; the cursor is back on every path out.
class TBusyCursor {
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// Lets the windows repaint while a device operation runs, but throws away input (mouse, keys,
// close requests) and timer ticks: processes the pending events once under an application-wide
// filter.
void ProcessPaintEventsOnly();

class QWidget;

// The filter ProcessPaintEventsOnly installs, exposed so tests can check what passes.
class TInputBlocker : public QObject {
public:
    static bool Blocks(const QEvent& event);
    // A control that takes input while a device operation runs (the Cancel button). Input reaches
    // a widget through its window: a press on the control (and what follows while it is held)
    // passes at the window and at the control; Escape pressed in its window clicks it.
    static void LetThrough(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
