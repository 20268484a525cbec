#include "xml_file.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <vector>

void NewXmlDocument(pugi::xml_document& doc) {
    doc.reset();
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "Unicode";
}

namespace {
bool Fail(TXmlFault* fault, TXmlFault::TKind kind, qint64 number = 0, const QString& detail = {}) {
    if (fault)
        *fault = {kind, number, detail};
    return false;
}

enum class TTextForm { Utf8, Utf16LE, Utf16BE };

// The form pugixml will read the bytes in: a byte-order mark, else the first "<" as one or two
// bytes, else UTF-8.
TTextForm SniffTextForm(const QByteArray& b) {
    const auto at = [&](qsizetype i) { return i < b.size() ? static_cast<uint8_t>(b.at(i)) : 0x100; };
    if (at(0) == 0xFF && at(1) == 0xFE)
        return TTextForm::Utf16LE;
    if (at(0) == 0xFE && at(1) == 0xFF)
        return TTextForm::Utf16BE;
    if (at(0) == '<' && at(1) == 0)
        return TTextForm::Utf16LE;
    if (at(0) == 0 && at(1) == '<')
        return TTextForm::Utf16BE;
    return TTextForm::Utf8;
}

// Lone surrogates would otherwise be turned into bytes that are no UTF-8 at all.
bool ValidUtf16(const QByteArray& b, bool littleEndian) {
    bool highPending = false;
    for (qsizetype i = 0; i + 1 < b.size(); i += 2) {
        const uint8_t lo = static_cast<uint8_t>(b.at(littleEndian ? i : i + 1));
        const uint8_t hi = static_cast<uint8_t>(b.at(littleEndian ? i + 1 : i));
        const uint16_t unit = static_cast<uint16_t>(hi << 8 | lo);
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (highPending != low)
            return false;
        highPending = high;
    }
    return !highPending;
}

bool ValidUtf8(const QByteArray& b) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    [[maybe_unused]] const QString text = decoder.decode(b);
    return !decoder.hasError();
}

// Depth and value lengths, walked without recursion so a deep file cannot exhaust the stack.
bool CheckTree(const pugi::xml_document& doc, TXmlFault* fault) {
    std::vector<std::pair<pugi::xml_node, int>> todo{{doc, 0}};
    while (!todo.empty()) {
        const auto [node, depth] = todo.back();
        todo.pop_back();
        if (node.type() == pugi::node_doctype)
            return Fail(fault, TXmlFault::TKind::DocType);
        if (depth > kMaxXmlDepth)
            return Fail(fault, TXmlFault::TKind::NestedTooDeep, kMaxXmlDepth);
        // UTF-8 bytes, at least one per character: a longer byte count is checked in characters.
        const auto tooLong = [](const char* value) {
            const size_t n = std::strlen(value);
            return n > size_t(kMaxXmlValueChars) &&
                   QString::fromUtf8(value, qsizetype(n)).size() > kMaxXmlValueChars;
        };
        if (tooLong(node.value()))
            return Fail(fault, TXmlFault::TKind::ValueTooLong, kMaxXmlValueChars);
        for (const pugi::xml_attribute attr : node.attributes())
            if (tooLong(attr.value()))
                return Fail(fault, TXmlFault::TKind::ValueTooLong, kMaxXmlValueChars);
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
            todo.emplace_back(child, depth + 1);
    }
    return true;
}
} // namespace

bool ReadWholeFile(const QString& path, qint64 maxBytes, QByteArray& bytes, TXmlFault* fault) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(fault, TXmlFault::TKind::System, 0, file.errorString());
    const auto tooLarge = [&] { return Fail(fault, TXmlFault::TKind::TooLarge, maxBytes); };
    if (file.size() > maxBytes)
        return tooLarge();
    // Asked for the whole limit at once, the read would set up a buffer of the limit's size for
    // every small file; what the file holds is asked for instead, then whatever it grew by since.
    // A read from a file that gives less than it was asked for has met the end of the file; a
    // pipe is read until it gives nothing.
    const qint64 asked = std::min(maxBytes, file.size()) + 1;
    bytes = file.read(asked);
    bool more = bytes.size() == asked || (file.isSequential() && !bytes.isEmpty());
    while (more && bytes.size() <= maxBytes && file.error() == QFileDevice::NoError) {
        const qint64 step = std::min<qint64>(64 * 1024, maxBytes + 1 - bytes.size());
        const QByteArray next = file.read(step);
        bytes += next;
        more = next.size() == step || (file.isSequential() && !next.isEmpty());
    }
    if (file.error() != QFileDevice::NoError)
        return Fail(fault, TXmlFault::TKind::System, 0, file.errorString());
    if (bytes.size() > maxBytes) {
        bytes.clear();
        return tooLarge();
    }
    return true;
}

bool LoadXmlBuffer(const QByteArray& bytes, pugi::xml_document& doc, TXmlFault* fault) {
    doc.reset();
    if (bytes.size() > kMaxXmlFileBytes)
        return Fail(fault, TXmlFault::TKind::TooLarge, kMaxXmlFileBytes);
    switch (SniffTextForm(bytes)) {
    case TTextForm::Utf16LE:
    case TTextForm::Utf16BE:
        if (bytes.size() % 2 != 0)
            return Fail(fault, TXmlFault::TKind::OddUtf16);
        if (!ValidUtf16(bytes, SniffTextForm(bytes) == TTextForm::Utf16LE))
            return Fail(fault, TXmlFault::TKind::BadCharacters);
        break;
    case TTextForm::Utf8:
        if (!ValidUtf8(bytes))
            return Fail(fault, TXmlFault::TKind::BadCharacters);
        break;
    }
    // The document type is kept only to be refused: pugixml expands no entity of its own, but a
    // file that declares them is not one of ours. External entities are never resolved.
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()),
                        pugi::parse_default | pugi::parse_doctype, pugi::encoding_auto);
    if (!result)
        return Fail(fault, TXmlFault::TKind::NotWellFormed, static_cast<qint64>(result.offset),
                    QString::fromUtf8(result.description()));
    if (!CheckTree(doc, fault)) {
        doc.reset();
        return false;
    }
    return true;
}

bool LoadXmlFile(const QString& path, pugi::xml_document& doc, TXmlFault* fault) {
    QByteArray bytes;
    if (!ReadWholeFile(path, kMaxXmlFileBytes, bytes, fault))
        return false;
    return LoadXmlBuffer(bytes, doc, fault);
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

bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* error, TFileReaders readers) {
    QSaveFile file(path);
    // Unbuffered: a write that fails when the buffer is flushed at commit (a full disk, a size
    // limit) is not seen by QSaveFile, which would then put the cut-short file in place of the
    // old one. Written straight through, the failing write is seen and the old file stays.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The temporary file takes the mode before any byte is in it; the rename keeps it, so the
    // secrets are never readable by others, not even for a moment.
    if (readers == TFileReaders::Owner && !KeepToOwner(file)) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        file.commit();
        return false;
    }
    if (file.write(bytes) != bytes.size() || file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        file.commit(); // throws the temporary file away
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool SaveXmlFile(const QString& path, const pugi::xml_document& doc, QString* error, TFileReaders readers) {
    return SaveFileAtomically(path, XmlToBytes(doc), error, readers);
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
