#include "app_config.h"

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

QString ConfigFileName() {
    return QStringLiteral("Config.xml");
}

TComSettings LoadConfig() {
    TComSettings settings;
    const QString path = SettingsReadPath(ConfigFileName());
    if (!QFileInfo::exists(path))
        return settings;
    pugi::xml_document doc;
    if (!LoadXmlFile(path, doc, nullptr))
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
    return settings;
}

bool SaveConfig(const TComSettings& settings, QString* error) {
    pugi::xml_document doc;
    NewXmlDocument(doc);
    pugi::xml_node comPort = doc.append_child("Root").append_child("ComPort");
    XmlSetAttr(comPort, "PortNum", static_cast<long long>(settings.PortNum));
    XmlSetAttr(comPort, "BaudRate", static_cast<long long>(settings.BaudRate));
#ifndef _WIN32
    XmlSetAttr(comPort, "PortName", settings.PortName);
    if (!settings.CodePage.isEmpty())
        XmlSetAttr(comPort, "CodePage", settings.CodePage);
#endif
    return SaveXmlFile(SettingsWritePath(ConfigFileName()), doc, error);
}
