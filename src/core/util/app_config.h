#pragma once

#include "util/converter_settings.h"

#include <QRect>
#include <QString>
#include <optional>

// The port settings, kept in "Config.xml":
//   <Root><ComPort PortNum="1" BaudRate="38400" PortName="/dev/ttyUSB0" CodePage="windows-1252"
//                  Echo="auto" Rs485Rts="0"/>
//         <Window X="100" Y="80" Width="820" Height="647" Maximized="0"/></Root>
// PortNum and BaudRate are the settings of every platform; PortName (a device path, the stable
// /dev/serial/by-id one where there is one) and CodePage (the bus text code page) are written
// elsewhere than on Windows, where the port is always COM<PortNum> and the code page the
// system's. Echo (auto, on, off) and Rs485Rts (0, 1) describe the converter, on every platform.
struct TComSettings {
    int PortNum = 1;
    int BaudRate = 38400;
    QString PortName;
    QString CodePage;
    TEchoMode Echo = TEchoMode::Auto;
    bool Rs485Rts = false;

    TConverterSettings Converter() const { return {Echo, Rs485Rts}; }

    bool operator==(const TComSettings&) const = default;
};

inline constexpr int kDefaultPortNum = 1;
inline constexpr int kDefaultBaudRate = 38400;
inline constexpr int kMaxPortNum = 255;

// The settings file's name in the program (or user configuration) folder.
QString ConfigFileName();

// Reads the settings file. A missing file, a missing element or a value that cannot be read
// leaves the default of what could not be read; the file is never rewritten here. A converter
// setting that holds no allowed value is not guessed at: *problem says which, and the port is
// not to be opened until it is corrected.
TComSettings LoadConfig(QString* problem = nullptr);

// "auto", "on", "off" as the settings file and the command line write them.
QString EchoModeText(TEchoMode mode);
// The mode for its text (letter case ignored); nothing for any other text.
std::optional<TEchoMode> EchoModeFromText(const QString& text);
// Writes the whole file anew, replacing it (the last used folder is kept); false with the reason
// when it cannot be written.
bool SaveConfig(const TComSettings& settings, QString* error);

// The folder the project open and save dialogs start in: the one last used, kept in the settings
// file as an extra LastFolder attribute of Root. Empty when none was noted.
QString LoadLastFolder();
// Notes the folder last used, keeping the port settings as the file holds them; false with the
// reason when the file cannot be written.
bool SaveLastFolder(const QString& folder, QString* error);

// The main window's place: its frame's top left corner, its client size, and whether it was
// maximised (the geometry is then the one it returns to). Kept as Root's child Window.
struct TWindowPlacement {
    QRect Geometry;
    bool Maximized = false;

    bool operator==(const TWindowPlacement&) const = default;
};
// Nothing when the file holds no complete, readable placement.
std::optional<TWindowPlacement> LoadWindowPlacement();
// Notes the placement, keeping the rest of the file as it holds it; false with the reason when
// the file cannot be written.
bool SaveWindowPlacement(const TWindowPlacement& placement, QString* error);
