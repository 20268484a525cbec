#include "xml_file.h"

#include <QFile>
#include <QSaveFile>

void NewXmlDocument(pugi::xml_document& doc) {
    doc.reset();
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "Unicode";
}

bool LoadXmlBuffer(const QByteArray& bytes, pugi::xml_document& doc, QString* error) {
    // parse_default leaves DOCTYPE out and pugixml never resolves external entities.
    const pugi::xml_parse_result result = doc.load_buffer(
        bytes.constData(), static_cast<size_t>(bytes.size()), pugi::parse_default, pugi::encoding_auto);
    if (!result) {
        if (error)
            *error = QStringLiteral("not well-formed XML (%1 at offset %2)")
                         .arg(QString::fromUtf8(result.description()))
                         .arg(static_cast<qlonglong>(result.offset));
        return false;
    }
    return true;
}

bool LoadXmlFile(const QString& path, pugi::xml_document& doc, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return LoadXmlBuffer(file.readAll(), doc, error);
}

namespace {
struct TByteArrayWriter : pugi::xml_writer {
    QByteArray Bytes;
    void write(const void* data, size_t size) override {
        Bytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    }
};
} // namespace

QByteArray XmlToBytes(const pugi::xml_document& doc) {
    TByteArrayWriter writer;
    doc.save(writer, "  ", pugi::format_indent | pugi::format_write_bom, pugi::encoding_utf16_le);
    return writer.Bytes;
}

bool SaveXmlFile(const QString& path, const pugi::xml_document& doc, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = XmlToBytes(doc);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

QString XmlAttr(const pugi::xml_node& node, const char* name) {
    return QString::fromUtf8(node.attribute(name).value());
}

bool XmlHasAttr(const pugi::xml_node& node, const char* name) {
    return !node.attribute(name).empty();
}

void XmlSetAttr(pugi::xml_node node, const char* name, const QString& value) {
    pugi::xml_attribute attr = node.attribute(name);
    if (attr.empty())
        attr = node.append_attribute(name);
    attr.set_value(value.toUtf8().constData());
}

void XmlSetAttr(pugi::xml_node node, const char* name, long long value) {
    XmlSetAttr(node, name, QString::number(value));
}

QString XmlText(const pugi::xml_node& node) {
    return QString::fromUtf8(node.text().get());
}

void XmlSetText(pugi::xml_node node, const QString& value) {
    node.text().set(value.toUtf8().constData());
}
