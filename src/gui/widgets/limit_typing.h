#pragma once

// A length limit on what the user types into a line edit, never on what the program shows.
// QLineEdit::setMaxLength also cuts text set by the program, so a value from a file or a device
// longer than the limit would be changed behind the user's back; with LimitTyping such a value
// is shown whole (and judged by the rules), while typing and pasting cannot make the text longer
// than the limit (or than the text already there, when that is longer).

class QLineEdit;

// Replaces an earlier limit on the same edit; 0 removes it.
void LimitTyping(QLineEdit* edit, int maxLength);
// The edit's typing limit, 0 when it has none.
int TypingLimit(const QLineEdit* edit);
