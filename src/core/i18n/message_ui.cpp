/*
 * Routes message boxes and questions to one replaceable IMessageUI, falling back to a stderr
 * printer. Runs user actions so that their exceptions end in an error box, or in silence for
 * EAbort. Captions are looked up in the message table on each call.
 */
#include "message_ui.h"

#include "messages.h"
#include "util/errors.h"

#include <atomic>
#include <cstdio>

namespace {
class TStderrMessageUI : public IMessageUI {
public:
    void ShowBox(TBoxKind, const QString& caption, const QString& text) override {
        const QString line = caption.isEmpty() ? text : caption + QStringLiteral(": ") + text;
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    }
    // Answers No; AskYesNoWithDefault isn't overridden, so the default answer is ignored here too.
    bool AskYesNo(const QString& caption, const QString& text) override {
        ShowBox(TBoxKind::Question, caption, text);
        return false;
    }
    TAnswer AskYesNoCancel(const QString& caption, const QString& text) override {
        ShowBox(TBoxKind::Question, caption, text);
        return TAnswer::Cancel;
    }
};

TStderrMessageUI defaultUI;
// An atomic pointer that owns nothing; null selects defaultUI.
std::atomic<IMessageUI*> currentUI{nullptr};
} // namespace

IMessageUI& MessageUI() {
    IMessageUI* ui = currentUI.load();
    return ui ? *ui : defaultUI;
}

IMessageUI* SetMessageUI(IMessageUI* ui) {
    return currentUI.exchange(ui);
}

void ShowErrorAndAbort(const QString& text) {
    ShowError(text);
    throw EAbort();
}

void ShowError(const QString& text) {
    MessageUI().ShowBox(TBoxKind::Error, GetMsg(Msg::Error), text);
}

void ShowInfo(const QString& text) {
    MessageUI().ShowBox(TBoxKind::Info, QString(), text);
}

bool AskYesNo(const QString& text, TAnswer defaultAnswer) {
    return MessageUI().AskYesNoWithDefault(GetMsg(Msg::Confirm), text, defaultAnswer);
}

TAnswer AskYesNoCancel(const QString& text) {
    return MessageUI().AskYesNoCancel(GetMsg(Msg::Confirm), text);
}

bool RunAction(const std::function<void()>& body) {
    // EAbort is caught before std::exception, from which it derives, so it never shows a box.
    try {
        body();
        return true;
    } catch (const EAbort&) {
    } catch (const EVuzuraError& e) {
        ShowError(e.Message());
    } catch (const std::exception& e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}
