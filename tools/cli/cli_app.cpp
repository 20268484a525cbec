/*
 * RunCli is the entry of the command-line tool: it registers the commands, runs Run, and turns
 * thrown errors into a message on stderr and an exit code. Run handles --help and --version,
 * parses the options, and finds the command by its first positional word. A bare command runs
 * before the code page, the message UI and the log are set up. Every other command runs with the
 * console message UI installed for its duration and, with --log, with the log writer attached to
 * the options.
 */
#include "cli_app.h"

#include "cli_bus.h"
#include "cli_commands.h"
#include "cli_options.h"
#include "cli_ui.h"
#include "i18n/message_ui.h"
#include "protocol/cmd_manager.h"
#include "util/app_config.h"
#include "util/errors.h"
#include "util/text_codec.h"

namespace {
constexpr const char* kVersion = "1.0.0";

// --help: the commands' lines from the command table between the head and the options.
QString Usage() {
    QString text = QStringLiteral("Usage: vuzura-cli [OPTIONS] COMMAND ...\n"
                                  "\n"
                                  "Commands:\n");
    // The help lines come from the command table in its order, so a new row in the table also
    // appears in --help.
    for (const TCliCommand& command : CliCommands())
        text += QLatin1String(command.Usage) + QLatin1Char('\n');
    text += QStringLiteral(
        "\n"
        "Options:\n"
        "  --port PORT       serial device path (the device or its stable /dev/serial/by-id link), or a\n"
        "                    port number (default: the port of Config.xml)\n"
        "  --baud N          line speed (default: the speed of Config.xml, else 38400)\n"
        "  --codepage NAME   code page of texts on the bus (default windows-1252)\n"
        "  --echo MODE       the converter echoes what the PC sends: auto (found by the first ping),\n"
        "                    on, off (default: Echo of Config.xml, else auto)\n"
        "  --rs485-rts       switch the port's RS-485 mode on: RTS high while sending (a UART whose\n"
        "                    transceiver's direction pin is wired to RTS)\n"
        "  --log FILE        write the traffic log lines to FILE as they come\n"
        "  --yes             answer the program's questions with Yes\n"
        "  --quiet           no progress line, no information messages\n"
        "  --help, --version\n"
        "\n"
        "Exit codes: 0 success, 1 the operation failed (diff: the device differs; provision: a\n"
        "station failed), 2 usage error, 3 no device answered, 4 (diff) the device could not be\n"
        "read, 130 ended by Ctrl+C (a sequence stops before its next exchange; provision after\n"
        "the current station).");
    return text;
}

// The message UI for the command's run, the previous one back after it.
class TMessageUIScope {
public:
    explicit TMessageUIScope(IMessageUI* ui) : FPrevious(SetMessageUI(ui)) {}
    ~TMessageUIScope() { SetMessageUI(FPrevious); }
    TMessageUIScope(const TMessageUIScope&) = delete;
    TMessageUIScope& operator=(const TMessageUIScope&) = delete;

private:
    IMessageUI* FPrevious;
};

int Run(const QStringList& arguments) {
    // --help anywhere wins over everything else. With no arguments at all, the same text goes to
    // stderr and the exit is a usage error.
    if (arguments.contains(QLatin1String("--help")) || arguments.isEmpty()) {
        Print(arguments.isEmpty() ? stderr : stdout, Usage());
        return arguments.isEmpty() ? kExitUsage : kExitOk;
    }
    if (arguments.contains(QLatin1String("--version"))) {
        Print(stdout, QStringLiteral("vuzura-cli %1").arg(QLatin1String(kVersion)));
        return kExitOk;
    }
    TOptions options = ParseOptions(arguments);
    if (options.Positional.isEmpty())
        throw TUsageError(QStringLiteral("No command given"));
    const TCliCommand* command = FindCliCommand(options.Positional.first());
    TCliMessageUI ui;
    // A bare command gets the options as parsed: the code page, --yes, --quiet and --log are not
    // applied for it.
    if (command && command->Bare)
        return command->Run(options, ui);

    // The command-line code page wins over the config file's. When both are empty, SetBusCodePage
    // is not called at all.
    const QString codePage = !options.CodePage.isEmpty() ? options.CodePage : LoadConfig().CodePage;
    if (!codePage.isEmpty() && !SetBusCodePage(codePage))
        throw TUsageError(QStringLiteral("Unknown code page %1").arg(codePage));

    ui.Yes = options.Yes;
    ui.Quiet = options.Quiet;
    // Declared after ui, so it is destroyed first and the previous UI is back before ui goes away.
    const TMessageUIScope uiScope(&ui);

    TLogWriter log;
    if (!options.LogFile.isEmpty()) {
        if (!log.Open(options.LogFile)) {
            Print(stderr, QStringLiteral("Cannot write the log file %1").arg(options.LogFile));
            return kExitFailed;
        }
        options.Log = &log;
    }
    // An unknown command is reported only after the code page and the log file were checked, so
    // their errors come first.
    if (!command)
        throw TUsageError(QStringLiteral("Unknown command %1").arg(options.Positional.first()));
    return command->Run(options, ui);
}
} // namespace

int RunCli(const QStringList& arguments) {
    RegisterAllCommands();
    // The catch order sets the exit code: usage errors give 2 with a pointer to --help, while
    // program errors and other standard exceptions give 1.
    try {
        return Run(arguments);
    } catch (const TUsageError& e) {
        Print(stderr, e.Message());
        Print(stderr, QStringLiteral("Try vuzura-cli --help"));
        return kExitUsage;
    } catch (const EVuzuraError& e) {
        Print(stderr, e.Message());
        return kExitFailed;
    } catch (const std::exception& e) {
        Print(stderr, QString::fromLocal8Bit(e.what()));
        return kExitFailed;
    }
}
