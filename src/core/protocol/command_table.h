#pragma once

#include "cmd_manager.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <span>

// One command code the bus carries: its request class ("S"), its reply class ("R") and its purpose
// as the traffic log shows it. A code without classes is a frame the communication thread handles
// itself (acknowledgements, trace report).
struct TCommandInfo {
    uint8_t Code;
    std::optional<TDeviceCmdClass> Send;
    std::optional<TDeviceCmdClass> Reply;
    const char* Name;
};

// Every command code once, in ascending order. The registry (RegisterAllCommands) and the traffic
// log's names are both read from it.
std::span<const TCommandInfo> CommandTable();
// The row of a code; nullptr for a code the system does not know.
const TCommandInfo* FindCommand(uint8_t code);
// The purpose of a command code as the traffic log shows it ("Pirn basic parameters, write");
// empty for a code the system does not know.
QString CommandCodeName(uint8_t code);
