#pragma once

#include "cli_options.h"
#include "cli_ui.h"

#include <QString>
#include <span>

// One command of vuzura-cli: its name, its lines of the usage text, and what runs it. Adding a
// command is adding a row to CliCommands().
struct TCliCommand {
    const char* Name;
    // Its lines under "Commands:" in --help, each without the line break.
    const char* Usage;
    int (*Run)(const TOptions& options, TCliMessageUI& ui);
    // Runs before the code page, the message UI and the --log file are set up.
    bool Bare = false;
};

// Every command, in the order --help lists them.
std::span<const TCliCommand> CliCommands();
const TCliCommand* FindCliCommand(const QString& name);
