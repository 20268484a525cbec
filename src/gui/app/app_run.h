#pragma once

#include <QString>
#include <QStringList>

// What the command line asks of one run of the program:
//   vuzura [--demo TYPE] [--port PATH] [FILE] | --help | --version
// --demo starts a simulated device of TYPE on a pseudo-terminal inside the program and connects
// to it; --port uses a serial device path instead of the configured port. Neither touches
// "Config.xml". FILE, a project file, opens as File → Open would open it. The hidden --screenshot-script FILE
// (or VUZURA_SCREENSHOT_SCRIPT) runs a script of page switches and window grabs (screenshot_script.h).
struct TStartOptions {
    QString DemoType; // a known device type text, as the simulator spells it
    QString PortPath;
    QString ScreenshotScript;
    QString ProjectFile; // its extension names a known type
    bool Help = false;
    QString HelpText;
    bool Version = false; // --version: VersionText is printed, nothing else happens
    QString VersionText;
};

// False, with the reason in *error, for arguments that make no sense (exit code 2).
bool ParseStartOptions(const QStringList& arguments, TStartOptions& options, QString* error);

// The whole program: start-up, the main window's run, shutdown. Returns the exit code.
int RunVuzura(int argc, char* argv[]);
