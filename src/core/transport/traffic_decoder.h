#pragma once

// The traffic log read back: a logged line split into direction, tick and bytes, and the bytes
// split into the signals and frames they carry, each frame named from the command table and a
// received reply decoded by its own reply class.

#include "protocol/base_cmd.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// Echo: bytes the PC sent that an echoing converter handed back, taken out before the frame
// receiver; they are the PC's bytes, read like sent ones.
enum class TLogDirection { Send, Recv, Echo };

struct TLogEntry {
    TLogDirection Direction = TLogDirection::Send;
    uint32_t Tick = 0;
    QByteArray Bytes;
};

// "send 1200:   0A" -> {Send, 1200, 0A} ("recv", "echo" alike); nullopt for a line not in the log's format.
std::optional<TLogEntry> ParseLogLine(QStringView line);

// One piece of a logged byte string.
struct TLogPart {
    enum TKind {
        Signal,  // a ping, ready or present byte
        Stray,   // a byte outside any frame
        Frame,   // a complete, valid frame
        Damaged, // from a start byte to the end of the bytes, no valid frame
    };
    TKind Kind = Stray;
    uint8_t Code = 0;     // the byte of a signal or stray byte, the code of a frame
    qsizetype Length = 0; // bytes of this piece as they travelled (doubled bytes counted)
    QByteArray Payload;   // a frame's payload, undoubled
    // A received frame whose code has a reply class: the class parsed the payload, and Fields
    // holds its fields. False for a frame whose parse failed, or without a reply class.
    bool Decoded = false;
    QList<TCmdFieldValue> Fields;
};

QList<TLogPart> DecodeLogBytes(TLogDirection direction, const QByteArray& bytes);

// The table's texts of the pieces: what each is ("37 device model, read", "ping"), and what a
// frame carries (a reply's fields, or the payload: requests are packed, never parsed), pieces
// joined with " + ".
QString LogCommandText(const QList<TLogPart>& parts);
QString LogFieldsText(TLogDirection direction, const QList<TLogPart>& parts);
// The protocol's name of a single-byte signal ("ping", "ready", "present"); empty for others.
QString LogSignalName(uint8_t byte);
