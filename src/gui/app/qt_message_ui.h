#pragma once

#include "i18n/message_ui.h"

// The program's message boxes as QMessageBoxes over the active window: error (icon, caption
// "Error"), information (no icon, empty caption, OK), questions (question icon, caption
// "Confirm", Yes/No or Yes/No/Cancel).
class TQtMessageUI : public IMessageUI {
public:
    void ShowBox(TBoxKind kind, const QString& caption, const QString& text) override;
    bool AskYesNo(const QString& caption, const QString& text) override;
    TAnswer AskYesNoCancel(const QString& caption, const QString& text) override;
};
