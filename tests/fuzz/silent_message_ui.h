#pragma once
// Message boxes of the readers under fuzzing go nowhere; a question is answered no.
#include "i18n/message_ui.h"

class TSilentMessageUI : public IMessageUI {
public:
    void ShowBox(TBoxKind, const QString&, const QString&) override {}
    bool AskYesNo(const QString&, const QString&) override { return false; }
    TAnswer AskYesNoCancel(const QString&, const QString&) override { return TAnswer::Cancel; }
};
