/*
 * Converts project-file attribute texts to and from ints, Booleans, floats and strings on pugixml
 * nodes, and uses them to read and write a device's <FDMaps> list. Readers that need a value go
 * through RequireAttr. When a value can't be taken they throw EProjectFileContent, whose text
 * comes from AttrLabel and NodeLabel and names the attribute and where its element sits. All
 * writers end in WriteStr, which stores the value as UTF-8.
 */
#include "project_file.h"

#include "util/xml_file.h"

namespace ProjectFile {

namespace {
QString AttrLabel(const pugi::xml_node& node, const char* name) {
    return QStringLiteral("attribute \"%1\" of %2").arg(QString::fromUtf8(name), NodeLabel(node));
}

QString RequireAttr(const pugi::xml_node& node, const char* name) {
    if (!XmlHasAttr(node, name))
        throw EProjectFileContent(AttrLabel(node, name) + QStringLiteral(" is missing"));
    return XmlAttr(node, name);
}
} // namespace

QString NodeLabel(const pugi::xml_node& node) {
    const QString self = QStringLiteral("<%1>").arg(QString::fromUtf8(node.name()));
    const pugi::xml_node parent = node.parent();
    // Entries of a list are told apart by their position; the skeleton's elements by name.
    if (parent.type() != pugi::node_element || parent.parent().type() != pugi::node_element ||
        parent.parent().parent().type() != pugi::node_element)
        return self;
    // Reached only when parent, grandparent and great-grandparent are all elements. Position is 1
    // plus the element siblings before node, whatever their names, so comments between entries
    // don't shift it: a third <FDMap> counts two siblings and gives 3.
    int position = 1;
    for (pugi::xml_node sibling = parent.first_child(); sibling && sibling != node;
         sibling = sibling.next_sibling())
        if (sibling.type() == pugi::node_element)
            ++position;
    return QStringLiteral("%1 %2 in <%3>").arg(self).arg(position).arg(QString::fromUtf8(parent.name()));
}

QString ReadStr(const pugi::xml_node& node, const char* name) {
    return XmlAttr(node, name);
}

int ReadInt(const pugi::xml_node& node, const char* name) {
    const QString text = RequireAttr(node, name);
    bool ok = false;
    // Trimmed first, so " 42 " reads as 42, while a fraction or a value beyond int such as
    // "2147483648" fails. The message quotes at most 40 characters of the untrimmed text.
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw EProjectFileContent(AttrLabel(node, name) +
                                  QStringLiteral(" is not an integer: \"%1\"").arg(text.left(40)));
    return value;
}

bool ReadBool(const pugi::xml_node& node, const char* name) {
    // Case-insensitive after trimming, so " TRUE " is accepted but "1" and "yes" throw.
    const QString text = RequireAttr(node, name).trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    throw EProjectFileContent(
        AttrLabel(node, name) +
        QStringLiteral(" is neither \"true\" nor \"false\": \"%1\"").arg(text.left(40)));
}

pugi::xml_node RequireChild(const pugi::xml_node& parent, const char* name) {
    const pugi::xml_node child = parent.child(name);
    if (!child)
        throw EProjectFileContent(
            QStringLiteral("element <%1> is missing in %2").arg(QString::fromUtf8(name), NodeLabel(parent)));
    return child;
}

void WriteStr(pugi::xml_node node, const char* name, const QString& value) {
    // append_attribute adds a second attribute if the name is already there, so each name must be
    // written only once per node.
    node.append_attribute(name).set_value(value.toUtf8().constData());
}

void WriteInt(pugi::xml_node node, const char* name, int value) {
    WriteStr(node, name, QString::number(value));
}

void WriteBool(pugi::xml_node node, const char* name, bool value) {
    WriteStr(node, name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void WriteFloat(pugi::xml_node node, const char* name, double value) {
    WriteStr(node, name, QString::number(value, 'g', 15));
}

std::vector<TFDMapItem> ReadFDMaps(const pugi::xml_node& device) {
    std::vector<TFDMapItem> maps;
    ForEachElement(RequireChild(device, "FDMaps"), [&maps](const pugi::xml_node& entry) {
        maps.emplace_back(ReadStr(entry, "FDAddr"), ReadStr(entry, "EFDAddr1"), ReadStr(entry, "EFDAddr2"));
    });
    return maps;
}

void WriteFDMaps(pugi::xml_node device, const std::vector<TFDMapItem>& maps) {
    // Appended even for an empty vector, so ReadFDMaps' RequireChild finds it when the file is
    // read back.
    pugi::xml_node list = device.append_child("FDMaps");
    for (const TFDMapItem& item : maps) {
        pugi::xml_node entry = list.append_child("FDMap");
        WriteStr(entry, "FDAddr", item.FDAddr());
        WriteStr(entry, "EFDAddr1", item.EFDAddr1());
        WriteStr(entry, "EFDAddr2", item.EFDAddr2());
    }
}

} // namespace ProjectFile
