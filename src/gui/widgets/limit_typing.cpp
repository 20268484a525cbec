#include "limit_typing.h"

#include <QLineEdit>
#include <QPointer>

namespace {
const char* const kLimitName = "TypingLimit";

// Watches one edit. textEdited comes only from the user and arrives before textChanged, so
// FShown is still the text before the keystroke when it is judged.
class TTypingLimit : public QObject {
public:
    TTypingLimit(QLineEdit* edit, int maxLength) : QObject(edit), FEdit(edit), FMax(maxLength) {
        setObjectName(QLatin1String(kLimitName));
        FShown = edit->text();
        connect(edit, &QLineEdit::textEdited, this, &TTypingLimit::Edited);
        // The edit's own text, not the signal's: a cut made in Edited has already replaced it.
        connect(edit, &QLineEdit::textChanged, this, [this] { FShown = FEdit->text(); });
    }
    int Max() const { return FMax; }
    void SetMax(int maxLength) { FMax = maxLength; }

private:
    void Edited(const QString& text) {
        const qsizetype allowed = qMax<qsizetype>(FMax, FShown.size());
        const qsizetype excess = text.size() - allowed;
        if (FMax <= 0 || excess <= 0)
            return;
        // The inserted characters end at the cursor; the excess is cut from their end.
        const int cursor = FEdit->cursorPosition();
        const qsizetype cut = qMin<qsizetype>(excess, cursor);
        QString kept = text;
        kept.remove(cursor - cut, cut);
        FEdit->setText(kept.left(allowed));
        FEdit->setCursorPosition(int(qMin<qsizetype>(cursor - cut, kept.size())));
        FEdit->setModified(true);
    }

    QPointer<QLineEdit> FEdit;
    int FMax;
    QString FShown;
};

TTypingLimit* LimitOf(const QLineEdit* edit) {
    return edit ? edit->findChild<TTypingLimit*>(QLatin1String(kLimitName), Qt::FindDirectChildrenOnly)
                : nullptr;
}
} // namespace

void LimitTyping(QLineEdit* edit, int maxLength) {
    if (TTypingLimit* limit = LimitOf(edit))
        limit->SetMax(maxLength);
    else if (edit)
        new TTypingLimit(edit, maxLength);
}

int TypingLimit(const QLineEdit* edit) {
    const TTypingLimit* limit = LimitOf(edit);
    return limit ? limit->Max() : 0;
}
