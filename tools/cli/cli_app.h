#pragma once

#include <QStringList>

// vuzura-cli: detect, read, write, compare and provision devices from scripts, over the same
// device operations as the editors. Exit codes: 0 success, 1 the operation failed (the program's
// message on stderr; diff: the device differs), 2 usage, 3 no device answered, 4 (diff) the
// device could not be read, 130 ended by Ctrl+C.
int RunCli(const QStringList& arguments); // without the program name

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoDevice = 3;
