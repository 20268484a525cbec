#pragma once

#include <QString>
#include <QStringList>

// The simulator program: serves one simulated device on a pty until SIGINT or SIGTERM.
//   [--type] TYPE [--link PATH] [--state FILE.json] [--baud-pace N] [--echo] [--usb-latency MS]
//   [--help]
// The pty's path is printed as one line on stdout once the device answers (and, with --link,
// the link points to it). Returns the exit code: 0 after the signal (or --help), 1 when the
// device cannot start or the state file cannot be read, 2 on a usage error.
// Shared by vuzura-devsim and "vuzura-cli simulate"; it installs its own SIGINT/SIGTERM
// handlers for the time it runs.
int RunDevSim(const QStringList& arguments); // without the program name
int RunDevSim(int argc, char** argv);
QString DevSimUsage();
