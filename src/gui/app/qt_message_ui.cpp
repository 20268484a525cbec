#include "qt_message_ui.h"

#include "i18n/messages.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>

namespace {
QWidget* BoxParent() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// Room in the title bar beside the title: the window's icon and its buttons.
constexpr int kTitleBarExtras = 160;

// The window manager cuts a title that is wider than its window ("V…ra" for "VE-Vuzura" over a
// short "Download success!"): the box is made wide enough for its title, the caption that the
// system may follow with the program's name.
void MakeRoomForTitle(QMessageBox& box, const QString& caption) {
    const QString program = QGuiApplication::applicationDisplayName();
    const QString title = caption.isEmpty() ? program : caption + QStringLiteral(" \u2014 ") + program;
    const int width = box.fontMetrics().horizontalAdvance(title) * 3 / 2 + kTitleBarExtras;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(),
                      0, 1, grid->columnCount());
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
    MakeRoomForTitle(box, caption);
    // Enter, or a hasty click on the focused button, answers with the default the question names.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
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
