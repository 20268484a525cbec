#pragma once

#include <QString>
#include <cstdint>

// The purpose of a command code as the traffic log shows it ("Pirn basic parameters, write");
// empty for a code the system does not know.
QString CommandCodeName(uint8_t code);
