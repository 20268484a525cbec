/*
 * Turns the command line into TOptions in one pass. TArgumentReader keeps a cursor: Next advances
 * it, while Value and Number consume the following argument as the current option's value. Options
 * may come before or after the command, and everything else is positional, so the first positional
 * is the command. Once that command is simulate, each later argument passes through untouched, and
 * --log means the CSV file when it follows provision.
 */
#include "cli_options.h"

#include "i18n/messages.h"
#include "util/app_config.h"

namespace {
// Walks the arguments; each option that takes one reads it from the next argument.
class TArgumentReader {
public:
    explicit TArgumentReader(const QStringList& arguments) : FArguments(arguments) {}
    // FIndex starts at -1, so the first call moves to argument 0.
    bool Next() { return ++FIndex < FArguments.size(); }
    const QString& Current() const { return FArguments.at(FIndex); }
    QString Value() {
        // An option given as the last argument has no value: ["--port"] throws "--port needs a
        // value".
        if (FIndex + 1 >= FArguments.size())
            throw TUsageError(QStringLiteral("%1 needs a value").arg(Current()));
        // Consumes the value, so the loop's next call to Next moves past it.
        return FArguments.at(++FIndex);
    }
    // The option's value as a whole number of at least min; otherwise the usage error says what
    // the option needs.
    int Number(int min, const QString& needs) {
        bool ok = false;
        const int number = Value().toInt(&ok);
        if (!ok || number < min)
            throw TUsageError(QStringLiteral("%1 needs %2").arg(FArguments.at(FIndex - 1), needs));
        return number;
    }

private:
    // A reference, so the list must outlive the reader; ParseOptions keeps it alive for the whole
    // loop.
    const QStringList& FArguments;
    qsizetype FIndex = -1;
};

bool CommandIs(const TOptions& o, const char* command) {
    // Only the first positional argument counts as the command.
    return !o.Positional.isEmpty() && o.Positional.first() == QLatin1String(command);
}
} // namespace

TOptions ParseOptions(const QStringList& arguments) {
    TOptions o;
    TArgumentReader r(arguments);
    while (r.Next()) {
        const QString& a = r.Current();
        // Checked before any option is matched, so in "simulate --port X" the simulator gets
        // --port, while options placed before simulate are still parsed here.
        if (CommandIs(o, "simulate")) {
            o.SimulateArgs << a; // the simulator's own options
            continue;
        }
        if (a == QLatin1String("--port"))
            o.Port = r.Value();
        else if (a == QLatin1String("--baud"))
            o.Baud = r.Number(1, QStringLiteral("a positive number"));
        else if (a == QLatin1String("--codepage"))
            o.CodePage = r.Value();
        else if (a == QLatin1String("--echo")) {
            const QString mode = r.Value();
            // A mode that EchoModeFromText does not recognize leaves Echo empty, which becomes a
            // usage error.
            o.Echo = EchoModeFromText(mode);
            if (!o.Echo)
                throw TUsageError(GetMsg(Msg::EchoOptionBad).arg(mode));
        } else if (a == QLatin1String("--rs485-rts"))
            o.Rs485Rts = true;
        else if (a == QLatin1String("--log") && CommandIs(o, "provision"))
            o.CsvLog = r.Value(); // after provision: its CSV; the traffic log goes before the command
        else if (a == QLatin1String("--log"))
            o.LogFile = r.Value();
        else if (a == QLatin1String("--count"))
            o.Count = r.Number(0, QStringLiteral("a number of stations"));
        else if (a == QLatin1String("--yes"))
            o.Yes = true;
        else if (a == QLatin1String("--read"))
            o.ReadStation = true;
        else if (a == QLatin1String("--report"))
            o.ReportDir = r.Value();
        else if (a == QLatin1String("--quiet"))
            o.Quiet = true;
        else if (a == QLatin1String("--wait"))
            o.WaitSeconds = r.Number(0, QStringLiteral("a number of seconds"));
        else if (a == QLatin1String("--add"))
            o.MCardAdd = r.Value();
        else if (a == QLatin1String("--del"))
            o.MCardDel = r.Value();
        else if (a == QLatin1String("--seconds"))
            o.TraceSeconds = r.Number(0, QStringLiteral("a number of seconds"));
        else if (a == QLatin1String("--only"))
            o.Only = r.Value().split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (a.startsWith(QLatin1String("--")) && a != QLatin1String("--help") &&
                 a != QLatin1String("--version"))
            throw TUsageError(QStringLiteral("Unknown option %1").arg(a));
        else
            o.Positional << a;
    }
    return o;
}
