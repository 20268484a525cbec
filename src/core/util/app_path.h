#pragma once

#include <QString>

// The program folder with a trailing separator (the executable's folder).
QString GetAppPath();
// Tests point the program folder at a temporary one.
void SetAppPathOverride(const QString& path);

// The computer's network name.
QString GetComputerNameStr();

// Where settings are written. On Windows always the user's application-data folder,
// %LOCALAPPDATA%\VE-Vuzura (a program under "Program Files" may not write its own folder);
// reading takes the file there, else the one beside the program, so an older installation's
// settings are still found. Elsewhere the program folder when it is writable, else the user's
// configuration folder; reading then looks in the configuration folder first.
QString SettingsWritePath(const QString& fileName);
QString SettingsReadPath(const QString& fileName);
