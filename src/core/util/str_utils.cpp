/*
 * Text checks. The digit tests accept only ASCII '0' to '9', so other Unicode digits fail.
 * Trimming drops trailing whitespace and NUL characters.
 */
#include "str_utils.h"

bool IsDigitStr(const QString& text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool IsFourDigits(const QString& text) {
    return text.size() == 4 && IsDigitStr(text);
}

QString TrimRightPadding(QString text) {
    while (!text.isEmpty() && (text.back().isSpace() || text.back() == QChar(0)))
        text.chop(1);
    return text;
}
