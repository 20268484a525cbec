/*
 * Reads and writes the program's settings file, an XML document holding the port settings, the
 * last used folder and the main window's placement. Every loader reads the file afresh and falls
 * back to defaults, or to nothing, when the file is missing or a value cannot be read. Each saver
 * gathers all three parts through the loaders, replaces its own, and rebuilds the whole document
 * through WriteConfig. A save therefore keeps the other parts only as the loaders return them.
 */
#include "app_config.h"

#include "i18n/messages.h"
#include "util/app_path.h"
#include "util/text_codec.h"
#include "util/xml_file.h"

#include <QFileInfo>
#include <limits>
#include <optional>
#include <pugixml.hpp>

namespace {
// A decimal integer within [min, max]; nothing otherwise.
std::optional<int> ReadInt(const pugi::xml_node& node, const char* name, int min, int max) {
    // An absent attribute gives nothing rather than zero. Surrounding spaces are allowed, so " 300
    // " reads as 300, while "300x" or a value outside the bounds gives nothing.
    if (!XmlHasAttr(node, name))
        return std::nullopt;
    bool ok = false;
    const int value = XmlAttr(node, name).trimmed().toInt(&ok);
    if (!ok || value < min || value > max)
        return std::nullopt;
    return value;
}
} // namespace

QString EchoModeText(TEchoMode mode) {
    switch (mode) {
    case TEchoMode::On:
        return QStringLiteral("on");
    case TEchoMode::Off:
        return QStringLiteral("off");
    case TEchoMode::Auto:
        // Auto, and any value outside the three named cases, gives "auto".
        break;
    }
    return QStringLiteral("auto");
}

std::optional<TEchoMode> EchoModeFromText(const QString& text) {
    // The text is compared with EchoModeText's own words, so the two stay in step: "ON" gives On,
    // and "yes" gives nothing.
    for (TEchoMode mode : {TEchoMode::Auto, TEchoMode::On, TEchoMode::Off})
        if (text.compare(EchoModeText(mode), Qt::CaseInsensitive) == 0)
            return mode;
    return std::nullopt;
}

QString ConfigFileName() {
    return QStringLiteral("Config.xml");
}

namespace {
// The settings file's document; false when there is none or it cannot be read.
bool LoadConfigDocument(pugi::xml_document& doc) {
    const QString path = SettingsReadPath(ConfigFileName());
    // A missing file and an unreadable one both read as no document.
    return QFileInfo::exists(path) && LoadXmlFile(path, doc, nullptr);
}

// Everything the file holds; each Save... replaces its own part and writes the rest as read.
struct TConfigFile {
    TComSettings Settings;
    QString LastFolder;
    // Nothing when the file has no complete placement; WriteConfig then leaves the Window element
    // out.
    std::optional<TWindowPlacement> Placement;
};

TConfigFile LoadConfigFile() {
    // Each loader opens and parses the file itself, so a save reads the file three times.
    return {LoadConfig(), LoadLastFolder(), LoadWindowPlacement()};
}

bool WriteConfig(const TConfigFile& file, QString* error) {
    const TComSettings& settings = file.Settings;
    pugi::xml_document doc;
    // The document starts empty, so elements or attributes the old file held beyond those written
    // below are not carried over.
    NewXmlDocument(doc);
    pugi::xml_node root = doc.append_child("Root");
    if (!file.LastFolder.isEmpty())
        XmlSetAttr(root, "LastFolder", file.LastFolder);
    pugi::xml_node comPort = root.append_child("ComPort");
    // PortNum and BaudRate are always written, even when they hold their defaults.
    XmlSetAttr(comPort, "PortNum", static_cast<long long>(settings.PortNum));
    XmlSetAttr(comPort, "BaudRate", static_cast<long long>(settings.BaudRate));
#ifndef _WIN32
    XmlSetAttr(comPort, "PortName", settings.PortName);
#endif
    if (!settings.CodePage.isEmpty())
        XmlSetAttr(comPort, "CodePage", settings.CodePage);
    XmlSetAttr(comPort, "Echo", EchoModeText(settings.Echo));
    XmlSetAttr(comPort, "Rs485Rts", static_cast<long long>(settings.Rs485Rts ? 1 : 0));
    // The Window element is written only when a placement is known.
    if (const std::optional<TWindowPlacement>& placement = file.Placement) {
        pugi::xml_node window = root.append_child("Window");
        XmlSetAttr(window, "X", static_cast<long long>(placement->Geometry.x()));
        XmlSetAttr(window, "Y", static_cast<long long>(placement->Geometry.y()));
        XmlSetAttr(window, "Width", static_cast<long long>(placement->Geometry.width()));
        XmlSetAttr(window, "Height", static_cast<long long>(placement->Geometry.height()));
        XmlSetAttr(window, "Maximized", static_cast<long long>(placement->Maximized ? 1 : 0));
    }
    return SaveXmlFile(SettingsWritePath(ConfigFileName()), doc, error, TFileReaders::Everyone);
}
} // namespace

TComSettings LoadConfig(QString* problem) {
    TComSettings settings;
    // *problem is cleared first, so an empty *problem afterwards means no converter setting was
    // refused.
    if (problem)
        problem->clear();
    pugi::xml_document doc;
    // With no file or no ComPort element, every setting keeps its default and no problem is
    // reported.
    if (!LoadConfigDocument(doc))
        return settings;
    const pugi::xml_node comPort = doc.child("Root").child("ComPort");
    if (!comPort)
        return settings;
    // An unreadable or out-of-range number falls back to its default without a problem, so
    // PortNum="0" or "300" gives 1.
    settings.PortNum = ReadInt(comPort, "PortNum", 1, kMaxPortNum).value_or(kDefaultPortNum);
    settings.BaudRate =
        ReadInt(comPort, "BaudRate", 1, std::numeric_limits<int>::max()).value_or(kDefaultBaudRate);
#ifndef _WIN32
    settings.PortName = XmlAttr(comPort, "PortName").trimmed();
#endif
    const QString codePage = XmlAttr(comPort, "CodePage").trimmed();
    // An unknown code page leaves CodePage empty rather than keeping the text.
    if (IsKnownCodePage(codePage))
        settings.CodePage = codePage;
    const auto refuse = [&](const char* name, const QString& allowed) {
        // Only the first refused setting is reported, naming the file, the attribute, its raw
        // value and the allowed values.
        if (problem && problem->isEmpty())
            *problem = GetMsg(Msg::SettingNotAllowed)
                           .arg(SettingsReadPath(ConfigFileName()), QLatin1String(name),
                                XmlAttr(comPort, name), allowed);
    };
    // An absent Echo quietly keeps Auto. A present but unreadable Echo also keeps Auto, but it
    // reports the problem.
    if (XmlHasAttr(comPort, "Echo")) {
        if (const std::optional<TEchoMode> echo = EchoModeFromText(XmlAttr(comPort, "Echo").trimmed()))
            settings.Echo = *echo;
        else
            refuse("Echo", QStringLiteral("auto, on, off"));
    }
    if (XmlHasAttr(comPort, "Rs485Rts")) {
        // Only 0 and 1 are read, so "2" or "yes" is refused.
        if (const std::optional<int> rts = ReadInt(comPort, "Rs485Rts", 0, 1))
            settings.Rs485Rts = *rts == 1;
        else
            refuse("Rs485Rts", QStringLiteral("0, 1"));
    }
    return settings;
}

bool SaveConfig(const TComSettings& settings, QString* error) {
    // The given settings replace the loaded ones, and the folder and placement are written back as
    // loaded.
    TConfigFile file = LoadConfigFile();
    file.Settings = settings;
    return WriteConfig(file, error);
}

QString LoadLastFolder() {
    pugi::xml_document doc;
    if (!LoadConfigDocument(doc))
        return QString();
    return XmlAttr(doc.child("Root"), "LastFolder");
}

bool SaveLastFolder(const QString& folder, QString* error) {
    TConfigFile file = LoadConfigFile();
    file.LastFolder = folder;
    return WriteConfig(file, error);
}

std::optional<TWindowPlacement> LoadWindowPlacement() {
    pugi::xml_document doc;
    if (!LoadConfigDocument(doc))
        return std::nullopt;
    const pugi::xml_node window = doc.child("Root").child("Window");
    if (!window)
        return std::nullopt;
    // 1 << 20 is 1048576 pixels either way.
    constexpr int kFar = 1 << 20; // beyond any desktop
    const auto x = ReadInt(window, "X", -kFar, kFar);
    const auto y = ReadInt(window, "Y", -kFar, kFar);
    const auto width = ReadInt(window, "Width", 1, kFar);
    const auto height = ReadInt(window, "Height", 1, kFar);
    // One missing or unreadable coordinate or size drops the whole placement; a Width or Height of
    // 0 is out of range.
    if (!x || !y || !width || !height)
        return std::nullopt;
    // A missing or unreadable Maximized reads as not maximised.
    return TWindowPlacement{QRect(*x, *y, *width, *height),
                            ReadInt(window, "Maximized", 0, 1).value_or(0) == 1};
}

bool SaveWindowPlacement(const TWindowPlacement& placement, QString* error) {
    TConfigFile file = LoadConfigFile();
    file.Placement = placement;
    return WriteConfig(file, error);
}
