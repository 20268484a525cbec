#pragma once

#include "util/converter_settings.h"
#include "util/errors.h"

#include <QStringList>
#include <optional>

class TLogWriter;

inline constexpr int kDefaultWaitSeconds = 10;

// The command line: the options before and after the command, and the command with its operands.
struct TOptions {
    QString Port;
    std::optional<TEchoMode> Echo;
    bool Rs485Rts = false;
    int Baud = 0;
    QString CodePage;
    QString LogFile;
    bool Yes = false;
    bool Quiet = false;
    int WaitSeconds = kDefaultWaitSeconds;
    int TraceSeconds = 0; // 0: until Ctrl+C
    QStringList Only;
    std::optional<QString> MCardAdd; // cards master --add
    std::optional<QString> MCardDel; // cards master --del
    QStringList Positional;
    QStringList SimulateArgs;
    int Count = 0;             // provision --count (0: until Ctrl+C)
    QString CsvLog;            // provision --log
    bool ReadStation = false;  // report --read
    QString ReportDir;         // provision --report
    TLogWriter* Log = nullptr; // --log, opened
};

// A malformed command line: the message, then the pointer to --help, exit 2.
class TUsageError : public EVuzuraError {
public:
    using EVuzuraError::EVuzuraError;
};

// Throws TUsageError for an unknown option, a missing value or a bad number. After "simulate"
// every argument is the simulator's own.
TOptions ParseOptions(const QStringList& arguments);
