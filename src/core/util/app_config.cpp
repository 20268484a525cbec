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
        break;
    }
    return QStringLiteral("auto");
}

std::optional<TEchoMode> EchoModeFromText(const QString& text) {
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
    return QFileInfo::exists(path) && LoadXmlFile(path, doc, nullptr);
}

bool WriteConfig(const TComSettings& settings, const QString& lastFolder, QString* error) {
    pugi::xml_document doc;
    NewXmlDocument(doc);
    pugi::xml_node root = doc.append_child("Root");
    if (!lastFolder.isEmpty())
        XmlSetAttr(root, "LastFolder", lastFolder);
    pugi::xml_node comPort = root.append_child("ComPort");
    XmlSetAttr(comPort, "PortNum", static_cast<long long>(settings.PortNum));
    XmlSetAttr(comPort, "BaudRate", static_cast<long long>(settings.BaudRate));
#ifndef _WIN32
    XmlSetAttr(comPort, "PortName", settings.PortName);
    if (!settings.CodePage.isEmpty())
        XmlSetAttr(comPort, "CodePage", settings.CodePage);
#endif
    XmlSetAttr(comPort, "Echo", EchoModeText(settings.Echo));
    XmlSetAttr(comPort, "Rs485Rts", static_cast<long long>(settings.Rs485Rts ? 1 : 0));
    return SaveXmlFile(SettingsWritePath(ConfigFileName()), doc, error);
}
} // namespace

TComSettings LoadConfig(QString* problem) {
    TComSettings settings;
    if (problem)
        problem->clear();
    pugi::xml_document doc;
    if (!LoadConfigDocument(doc))
        return settings;
    const pugi::xml_node comPort = doc.child("Root").child("ComPort");
    if (!comPort)
        return settings;
    settings.PortNum = ReadInt(comPort, "PortNum", 1, kMaxPortNum).value_or(kDefaultPortNum);
    settings.BaudRate =
        ReadInt(comPort, "BaudRate", 1, std::numeric_limits<int>::max()).value_or(kDefaultBaudRate);
#ifndef _WIN32
    settings.PortName = XmlAttr(comPort, "PortName").trimmed();
    const QString codePage = XmlAttr(comPort, "CodePage").trimmed();
    if (IsKnownCodePage(codePage))
        settings.CodePage = codePage;
#endif
    const auto refuse = [&](const char* name, const QString& allowed) {
        if (problem && problem->isEmpty())
            *problem = GetMsg(Msg::SettingNotAllowed)
                           .arg(SettingsReadPath(ConfigFileName()), QLatin1String(name),
                                XmlAttr(comPort, name), allowed);
    };
    if (XmlHasAttr(comPort, "Echo")) {
        if (const std::optional<TEchoMode> echo = EchoModeFromText(XmlAttr(comPort, "Echo").trimmed()))
            settings.Echo = *echo;
        else
            refuse("Echo", QStringLiteral("auto, on, off"));
    }
    if (XmlHasAttr(comPort, "Rs485Rts")) {
        if (const std::optional<int> rts = ReadInt(comPort, "Rs485Rts", 0, 1))
            settings.Rs485Rts = *rts == 1;
        else
            refuse("Rs485Rts", QStringLiteral("0, 1"));
    }
    return settings;
}

bool SaveConfig(const TComSettings& settings, QString* error) {
    return WriteConfig(settings, LoadLastFolder(), error);
}

QString LoadLastFolder() {
    pugi::xml_document doc;
    if (!LoadConfigDocument(doc))
        return QString();
    return XmlAttr(doc.child("Root"), "LastFolder");
}

bool SaveLastFolder(const QString& folder, QString* error) {
    return WriteConfig(LoadConfig(), folder, error);
}
