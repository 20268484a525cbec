/*
 * Converts parameter values to and from their bytes at a wire's place in a block payload,
 * following the wire's coding. Writes go through WireBytes, which hands each coding to its field
 * encoder and routes an integer on a text wire through the text overload. Reads go through Bytes,
 * which checks that the field lies inside the payload before WireInt or WireText decodes it.
 */
#include "param_wire.h"

#include "cmd_common.h"
#include "encodings.h"
#include "util/errors.h"
#include "util/text_codec.h"

namespace {
QByteArray Bytes(const TParamWire& wire, const QByteArray& payload) {
    // A field that ends past the payload throws instead of returning short bytes: Pos 10 with
    // Width 2 in an 11-byte payload gives End 12 > 11.
    if (wire.Pos < 0 || wire.End() > payload.size())
        throw EConvertError(QStringLiteral("The payload of %1 bytes has no field at %2..%3")
                                .arg(payload.size())
                                .arg(wire.Pos)
                                .arg(wire.End() - 1));
    return payload.mid(wire.Pos, wire.Width);
}
} // namespace

QByteArray WireBytes(const TParamWire& wire, int value, const char* field) {
    switch (wire.Coding) {
    case TWireCoding::Digit:
        return QByteArray(1, DigitField(value, field));
    case TWireCoding::Bcd:
        return BcdField(value, wire.Width, field);
    case TWireCoding::RawByte:
        return QByteArray(1, RawByteField(value, field));
    case TWireCoding::Flag:
        return QByteArray(1, value ? '1' : '0');
    case TWireCoding::Text:
        // An integer on a text wire is sent as its decimal digits, so 42 becomes "42", and the
        // text overload then fixes it to Width.
        return WireBytes(wire, QString::number(value), field);
    case TWireCoding::None:
        break;
    }
    // A None wire gives no bytes, because the parameter does not travel.
    return QByteArray();
}

QByteArray WireBytes(const TParamWire& wire, const QString& text, const char* field) {
    if (wire.Coding != TWireCoding::Text)
        throw EConvertError(QStringLiteral("The %1 is a text and travels only as one").arg(field));
    return FixedBusText(text, wire.Width, field);
}

int WireInt(const TParamWire& wire, const QByteArray& payload) {
    const QByteArray bytes = Bytes(wire, payload);
    switch (wire.Coding) {
    case TWireCoding::Digit:
        // This is the digit byte minus 0x30, so 0x35 reads as 5.
        return static_cast<uint8_t>(bytes.at(0)) - 0x30;
    case TWireCoding::Bcd:
        return static_cast<int>(BcdToInt(bytes));
    case TWireCoding::RawByte:
        return static_cast<uint8_t>(bytes.at(0));
    case TWireCoding::Flag:
        return bytes.at(0) == '1' ? 1 : 0;
    case TWireCoding::Text:
        // Text that is not a number reads as 0 through QString::toInt.
        return BusBytesToText(bytes).toInt();
    case TWireCoding::None:
        break;
    }
    return 0;
}

QString WireText(const TParamWire& wire, const QByteArray& payload) {
    return BusBytesToText(Bytes(wire, payload));
}
