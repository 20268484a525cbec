#include "qt_message_ui.h"

#include <QApplication>
#include <QMessageBox>

namespace {
QWidget* BoxParent() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

QMessageBox::StandardButton Run(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, caption, text, buttons, BoxParent());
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
