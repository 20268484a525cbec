#include "app_config.h"

#include "app_path.h"
#include "xml_file.h"

namespace {
const QString kConfigFile = QStringLiteral("Config.xml");

void ReadInt(const pugi::xml_node& node, const char* name, int& value) {
    bool ok = false;
    const int v = XmlAttr(node, name).trimmed().toInt(&ok);
    if (ok)
        value = v;
}
} // namespace

TAppConfig LoadAppConfig() {
    TAppConfig config;
    pugi::xml_document doc;
    if (!LoadXmlFile(SettingsReadPath(kConfigFile), doc, nullptr))
        return config;
    const pugi::xml_node port = doc.child("Root").child("ComPort");
    if (!port)
        return config;
    ReadInt(port, "PortNum", config.PortNum);
    ReadInt(port, "BaudRate", config.BaudRate);
    config.PortName = XmlAttr(port, "PortName");
    config.CodePage = XmlAttr(port, "CodePage");
    return config;
}

bool SaveAppConfig(const TAppConfig& config, QString* error) {
    pugi::xml_document doc;
    NewXmlDocument(doc);
    pugi::xml_node port = doc.append_child("Root").append_child("ComPort");
    XmlSetAttr(port, "PortNum", config.PortNum);
    XmlSetAttr(port, "BaudRate", config.BaudRate);
#ifndef _WIN32
    XmlSetAttr(port, "PortName", config.PortName);
#endif
    if (!config.CodePage.isEmpty())
        XmlSetAttr(port, "CodePage", config.CodePage);
    return SaveXmlFile(SettingsWritePath(kConfigFile), doc, error);
}
