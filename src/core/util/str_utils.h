#pragma once

#include <QString>

// True for a non-empty text of decimal digits only.
bool IsDigitStr(const QString& text);
