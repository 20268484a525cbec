#include "qt_message_ui.h"

#include "i18n/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>

namespace {
QWidget* BoxParent() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

QMessageBox::StandardButton Run(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) {
    // The control that had the keyboard gets it back when the box goes, so that keys typed next
    // reach it, not a window that lost its focus to the box.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const auto refocus = qScopeGuard([&focus] {
        if (focus && focus->isVisible())
            focus->setFocus(Qt::OtherFocusReason);
    });
    QMessageBox box(icon, caption, text, buttons, BoxParent());
    // Enter, or a hasty click on the focused button, answers with the default the question names.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    else if ((buttons & QMessageBox::No) && IsDestructiveQuestion(text))
        box.setDefaultButton(QMessageBox::No);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
} // namespace

void TQtMessageUI::ShowBox(TBoxKind kind, const QString& caption, const QString& text) {
    switch (kind) {
    case TBoxKind::Error:
        Run(QMessageBox::Critical, caption, text, QMessageBox::Ok);
        break;
    case TBoxKind::Question:
        Run(QMessageBox::Question, caption, text, QMessageBox::Ok);
        break;
    case TBoxKind::Info:
        Run(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
        break;
    }
}

bool TQtMessageUI::AskYesNo(const QString& caption, const QString& text) {
    return Run(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool TQtMessageUI::AskYesNoWithDefault(const QString& caption, const QString& text, TAnswer defaultAnswer) {
    const QMessageBox::StandardButton enter =
        defaultAnswer == TAnswer::No ? QMessageBox::No : QMessageBox::Yes;
    return Run(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, enter) ==
           QMessageBox::Yes;
}

TAnswer TQtMessageUI::AskYesNoCancel(const QString& caption, const QString& text) {
    switch (
        Run(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return TAnswer::Yes;
    case QMessageBox::No:
        return TAnswer::No;
    default:
        return TAnswer::Cancel;
    }
}
