#pragma once

// How a parameter travels: the block (the write command and the query whose reply carries the
// same bytes back), the byte offset in that payload and the encoding. A parameter's field row
// carries one of these, so the row alone says where the value goes on the wire; the payload of a
// block is then built and read through the rows (param_fields.h).

#include <QByteArray>
#include <QString>
#include <cstdint>

// One parameter block. Its payload starts with the parameter version; the rows give the rest.
struct TParamBlock {
    const char* Name;  // "switch timing", shown in packing errors
    uint8_t WriteCode; // the write command
    uint8_t ReadCode;  // the query; its reply holds the block at the same offsets
    // A field of the reply that does not decode leaves it and every field after it at 0 and the
    // reply is still taken (the timing blocks, whose reply also carries the identity).
    bool ZeroFromFailure = false;
};

enum class TWireCoding {
    None,    // not on the wire (kept in the project file, or exchanged by other means)
    Digit,   // one byte 0x30 + value
    Bcd,     // Width bytes of packed decimal digits (IntToBcd)
    RawByte, // one byte holding the value
    Flag,    // one byte '1' for a set Boolean, '0' otherwise; read back as "is '1'"
    Text,    // exactly Width bytes of text in the bus code page
};

struct TParamWire {
    const TParamBlock* Block = nullptr;
    int Pos = 0; // offset in the payload; 0 is the version byte
    TWireCoding Coding = TWireCoding::None;
    int Width = 1;

    bool OnWire() const { return Block && Coding != TWireCoding::None; }
    int End() const { return Pos + Width; }
};

// The bytes of a value (EConvertError naming the field when the value cannot travel).
QByteArray WireBytes(const TParamWire& wire, int value, const char* field);
QByteArray WireBytes(const TParamWire& wire, const QString& text, const char* field);
// The value at the wire's place in a payload (EConvertError for missing bytes or bytes that do not
// decode).
int WireInt(const TParamWire& wire, const QByteArray& payload);
QString WireText(const TParamWire& wire, const QByteArray& payload);
