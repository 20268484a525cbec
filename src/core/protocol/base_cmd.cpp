/*
 * Gives commands bounds-checked payload reads that throw instead of running past the end, parses
 * the common result reply, and renders registered fields as text for the traffic view. FieldValues
 * adds each entry's stored offset to this object's address, then formats the field with the text
 * function captured at registration.
 */
#include "base_cmd.h"

#include "util/errors.h"

#include <algorithm>

void TBaseDeviceCmd::RequirePayload(qsizetype len) const {
    // The message names the code in two hex digits, e.g. "Payload of command c1 too short: 2
    // bytes, 3 needed".
    if (FCmdData.size() < len)
        throw EConvertError(QStringLiteral("Payload of command %1 too short: %2 bytes, %3 needed")
                                .arg(FCmdCode, 2, 16, QLatin1Char('0'))
                                .arg(FCmdData.size())
                                .arg(len));
}

uint8_t TBaseDeviceCmd::PayloadByte(qsizetype index) const {
    RequirePayload(index + 1);
    return static_cast<uint8_t>(FCmdData.at(index));
}

QByteArray TBaseDeviceCmd::PayloadMid(qsizetype pos, qsizetype len) const {
    RequirePayload(pos + len);
    return FCmdData.mid(pos, len);
}

void TDeviceCmd_Ret::DoParse() {
    TBaseDeviceCmd::DoParse();
    // A result reply needs at least two bytes: the version, then the success code.
    FParamVer = static_cast<char>(PayloadByte(0));
    FSuccCode = static_cast<char>(PayloadByte(1));
}

QList<TCmdFieldValue> TBaseDeviceCmd::FieldValues() const {
    QList<TCmdFieldValue> values;
    values.reserve(FFields.size());
    const char* base = reinterpret_cast<const char*>(this);
    for (const TFieldEntry& f : FFields)
        values.append({QString::fromLatin1(f.Name), f.Text(base + f.Offset)});
    return values;
}

QString CmdFieldText(int value) {
    return QString::number(value);
}

QString CmdFieldText(qint64 value) {
    return QString::number(value);
}

QString CmdFieldText(double value) {
    return QString::number(value, 'f', 2);
}

QString CmdFieldText(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString CmdFieldText(char value) {
    // Only 0x21..0x7E print as themselves. toUpper also capitalises the prefix, so a newline shows
    // as "0X0A".
    const auto b = static_cast<uint8_t>(value);
    if (b > 0x20 && b < 0x7F)
        return QString(QLatin1Char(value));
    return QStringLiteral("0x%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

QString CmdFieldText(const QString& value) {
    return QLatin1Char('"') + value + QLatin1Char('"');
}

// Printable ASCII as text, anything else as hexadecimal digits.
QString CmdFieldText(const QByteArray& value) {
    // Unlike a single char, a space counts as printable here, and an empty array shows as "".
    // Bytes 01 FF show as "01FF".
    const bool printable = std::all_of(value.begin(), value.end(),
                                       [](char c) { return c >= 0x20 && static_cast<uint8_t>(c) < 0x7F; });
    if (printable)
        return QLatin1Char('"') + QString::fromLatin1(value) + QLatin1Char('"');
    return QString::fromLatin1(value.toHex().toUpper());
}
