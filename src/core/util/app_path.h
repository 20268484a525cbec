#pragma once

#include <QString>

// The program folder with a trailing separator (the executable's folder).
QString GetAppPath();
// Tests point the program folder at a temporary one.
void SetAppPathOverride(const QString& path);

// The computer's network name.
QString GetComputerNameStr();

// Where settings are written: the program folder when it is writable, else the user's
// configuration folder. Reading looks in the configuration folder first.
QString SettingsWritePath(const QString& fileName);
QString SettingsReadPath(const QString& fileName);
