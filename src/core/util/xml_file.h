#pragma once

#include "file_access.h"

#include <QString>
#include <pugixml.hpp>

// The one XML layer of the program: project files, access-card files, "Config.xml" and the
// language file. Files are written as indented UTF-16LE with a byte-order mark and the
// declaration version="1.0" encoding="Unicode"; reading accepts UTF-16 with or without a
// byte-order mark and UTF-8. No DTD or entity is ever expanded.

// What the readers accept at most. The program's own files are far below: a card file of the
// largest card list is about 150 KB, and no element is nested more than four deep.
inline constexpr qint64 kMaxXmlFileBytes = 16 * 1024 * 1024;
inline constexpr int kMaxXmlDepth = 64;
inline constexpr int kMaxXmlValueChars = 64 * 1024;

// Why a file was not read; the message table words it for the reader's message (XmlFaultText).
struct TXmlFault {
    enum class TKind {
        None,
        System,        // Detail: the system's reason
        TooLarge,      // Number: the limit in bytes
        DocType,       // a document type or entity declaration
        OddUtf16,      // UTF-16 with an odd byte count
        BadCharacters, // broken UTF-8 or a lone UTF-16 surrogate
        NestedTooDeep, // Number: the depth limit
        ValueTooLong,  // Number: the limit in characters
        NotWellFormed, // Detail: the parser's reason, Number: the byte offset
    };
    TKind Kind = TKind::None;
    qint64 Number = 0;
    QString Detail;
};

// Reads a whole file of at most maxBytes (a larger one, or an endless device, is refused without
// being read). False with the reason in fault.
bool ReadWholeFile(const QString& path, qint64 maxBytes, QByteArray& bytes, TXmlFault* fault);

// Starts an empty document with the declaration node.
void NewXmlDocument(pugi::xml_document& doc);

// Parses a file. On failure returns false with the reason in fault. Refused besides
// malformed XML: more than kMaxXmlFileBytes, a document type (and so any entity declaration),
// UTF-16 with an odd byte count or a lone surrogate, broken UTF-8, nesting deeper than
// kMaxXmlDepth, a value longer than kMaxXmlValueChars.
bool LoadXmlFile(const QString& path, pugi::xml_document& doc, TXmlFault* fault);
bool LoadXmlBuffer(const QByteArray& bytes, pugi::xml_document& doc, TXmlFault* fault);

// Writes atomically: a temporary file beside the target, renamed over it only when complete,
// so a failed save leaves the previous file intact. The file is readable by its owner only
// unless readers says otherwise (see util/file_access.h), also when it replaces one that was not.
bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* error,
                        TFileReaders readers = TFileReaders::Owner);
bool SaveXmlFile(const QString& path, const pugi::xml_document& doc, QString* error,
                 TFileReaders readers = TFileReaders::Owner);
QByteArray XmlToBytes(const pugi::xml_document& doc);

// Child lookup by name (empty handle when missing) and attribute access in QStrings.
inline pugi::xml_node XmlChild(const pugi::xml_node& node, const char* name) {
    return node.child(name);
}
QString XmlAttr(const pugi::xml_node& node, const char* name);
bool XmlHasAttr(const pugi::xml_node& node, const char* name);
void XmlSetAttr(pugi::xml_node node, const char* name, const QString& value);
void XmlSetAttr(pugi::xml_node node, const char* name, long long value);
QString XmlText(const pugi::xml_node& node);
void XmlSetText(pugi::xml_node node, const QString& value);
