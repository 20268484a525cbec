#pragma once

#include "i18n/message_ui.h"

// The program's message boxes as QMessageBoxes over the active window: error (icon, caption
// "Error"), information (no icon, empty caption, OK), questions (question icon, caption
// "Confirm", Yes/No or Yes/No/Cancel). The default button is the one the question names.
class TQtMessageUI : public IMessageUI {
public:
    void ShowBox(TBoxKind kind, const QString& caption, const QString& text) override;
    // Enter answers No for a question of the message table whose Yes destroys, else Yes.
    bool AskYesNo(const QString& caption, const QString& text) override;
    bool AskYesNoWithDefault(const QString& caption, const QString& text, TAnswer defaultAnswer) override;
    TAnswer AskYesNoCancel(const QString& caption, const QString& text) override;
};
