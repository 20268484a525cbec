#pragma once

#include <QString>

// The program's settings, kept in "Config.xml": Root/ComPort with PortNum and BaudRate, and on
// Linux and macOS the device path PortName; the bus code page as CodePage.
struct TAppConfig {
    int PortNum = 1;
    int BaudRate = 38400;
    QString PortName;
    QString CodePage;
};

// Reads "Config.xml" (user configuration folder first when the program folder is not
// writable). A missing file, element or unreadable value leaves the default of what could not
// be read; the file is never rewritten on reading.
TAppConfig LoadAppConfig();
// Writes the whole file anew. False with the reason in *error when it cannot be written.
bool SaveAppConfig(const TAppConfig& config, QString* error = nullptr);
