#pragma once

#include <QString>

// True for a non-empty text of decimal digits only.
bool IsDigitStr(const QString& text);
// Four decimal digits (a room number, a user code).
bool IsFourDigits(const QString& text);

// The text without the blanks and NULs after it: a device pads its model text and serial number
// to their field's length.
QString TrimRightPadding(QString text);
