#include "user_action.h"

#include "i18n/message_ui.h"
#include "protocol/base_cmd.h"
#include "widgets/pending_edits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

namespace {
int busyDepth = 0; // main thread only
} // namespace

bool UserActionBusy() {
    return busyDepth > 0;
}

TUserActionScope::TUserActionScope() {
    ++busyDepth;
}

TUserActionScope::~TUserActionScope() {
    --busyDepth;
}

bool RunUserAction(const std::function<void()>& body) {
    // What is typed into a cell still open belongs to the project before anything reads the
    // project or the device: once, before the outermost action.
    const bool outermost = !UserActionBusy();
    TUserActionScope busy;
    return RunAction([&] {
        if (outermost)
            CommitPendingEdits();
        body();
    });
}

TBusyCursor::TBusyCursor() {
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
    case QEvent::Close:
    case QEvent::Timer:
        return true;
    default:
        return false;
    }
}

namespace {
constexpr const char* kLetThroughProperty = "vuzuraTakesInputWhileBusy";

// The controls that take input while a device operation runs; main thread only.
QList<QPointer<QWidget>>& LetThroughControls() {
    static QList<QPointer<QWidget>> controls;
    return controls;
}

bool TakesInputNow(const QWidget* control) {
    return control && control->isVisible() && control->isEnabled();
}

// A mouse event at a window that goes to a let-through control: the press on it, and the moves
// and the release of a press it holds.
bool MouseGoesToLetThrough(const QWindow* window, const QMouseEvent& mouse) {
    for (const QPointer<QWidget>& control : LetThroughControls()) {
        if (!TakesInputNow(control) || control->window()->windowHandle() != window)
            continue;
        if (const auto* button = qobject_cast<const QAbstractButton*>(control.data());
            button && button->isDown())
            return true;
        const QPoint at = control->mapFrom(control->window(), mouse.position().toPoint());
        if (mouse.type() == QEvent::MouseButtonPress && control->rect().contains(at))
            return true;
    }
    return false;
}

// The let-through button Escape stands for: the one shown in the window the key reached (any
// window's when the key did not come through one).
QAbstractButton* EscapeButton(const QObject* watched) {
    const auto* window = qobject_cast<const QWindow*>(watched);
    for (const QPointer<QWidget>& control : LetThroughControls()) {
        auto* button = qobject_cast<QAbstractButton*>(control.data());
        if (TakesInputNow(button) && (!window || button->window()->windowHandle() == window))
            return button;
    }
    return nullptr;
}
} // namespace

void TInputBlocker::LetThrough(QWidget* control) {
    control->setProperty(kLetThroughProperty, true);
    QList<QPointer<QWidget>>& controls = LetThroughControls();
    controls.removeAll(nullptr);
    controls << control;
}

bool TInputBlocker::eventFilter(QObject* watched, QEvent* event) {
    if (!Blocks(*event))
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::Close || type == QEvent::Timer || !watched)
        return true;
    if (watched->property(kLetThroughProperty).toBool())
        return false;
    if (watched->isWindowType() &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
         type == QEvent::MouseMove) &&
        MouseGoesToLetThrough(static_cast<QWindow*>(watched), *static_cast<QMouseEvent*>(event)))
        return false;
    // Escape is the usual key to stop what runs: it is taken where it first arrives, the window.
    if (type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat())
            if (QAbstractButton* button = EscapeButton(watched))
                button->click();
    }
    return true;
}

void ProcessPaintEventsOnly() {
    TInputBlocker blocker;
    qApp->installEventFilter(&blocker);
    struct TRemove {
        TInputBlocker& Blocker;
        ~TRemove() { qApp->removeEventFilter(&Blocker); }
    } remove{blocker};
    QApplication::processEvents();
}
