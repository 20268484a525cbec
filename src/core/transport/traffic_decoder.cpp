/*
 * Reads the traffic log back. ParseLogLine splits one logged line into direction, tick and bytes.
 * DecodeLogBytes cuts the bytes into signals, stray bytes, valid frames and a damaged tail, and
 * LogCommandText and LogFieldsText turn those pieces into the line's texts. Frames are found by
 * trying each end byte against ExtractFrame, and only received frames go through their command's
 * reply class.
 */
#include "traffic_decoder.h"

#include "i18n/messages.h"
#include "protocol/command_table.h"
#include "protocol/protocol_consts.h"
#include "transport/frame_codec.h"

#include <QRegularExpression>
#include <exception>

namespace {
constexpr int kMinFrameLen = 7; // start, code, two length bytes, no payload, checksum, end

QString ByteHex(uint8_t b) {
    return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

// The end (exclusive) of the valid frame starting at from, or -1. A device doubles 0x02/0x03
// inside its frames, so the first end byte is not necessarily the frame's end.
qsizetype FrameEnd(const QByteArray& bytes, qsizetype from, QByteArray* frame) {
    // The first candidate end lies six bytes on, at the shortest frame. An end byte for which
    // ExtractFrame gives nothing is passed over and the scan goes on, and running out of bytes
    // gives -1.
    for (qsizetype end = from + kMinFrameLen - 1; end < bytes.size(); ++end) {
        if (static_cast<uint8_t>(bytes.at(end)) != Bus::kFrameEnd)
            continue;
        QByteArray extracted = ExtractFrame(bytes.mid(from, end - from + 1));
        if (!extracted.isEmpty()) {
            *frame = std::move(extracted);
            return end + 1;
        }
    }
    return -1;
}

// A received frame through its code's reply class, as ExecuteCommand would parse it.
void DecodeReply(TLogPart& part) {
    const TCommandInfo* info = FindCommand(part.Code);
    if (!info || !info->Reply)
        return;
    // A new reply object is made for each frame; only its parse runs, and nothing is sent.
    std::unique_ptr<TBaseDeviceCmd> reply = info->Reply->Create();
    reply->SetCmdData(part.Payload);
    // A payload the class refuses leaves Decoded false and Fields empty, so PartFieldsText shows
    // the raw payload marked as not decoded.
    try {
        reply->DoParse();
    } catch (const std::exception&) {
        return;
    }
    part.Decoded = true;
    part.Fields = reply->FieldValues();
}

QString PartCommandText(const TLogPart& part) {
    switch (part.Kind) {
    case TLogPart::Signal:
        return LogSignalName(part.Code);
    case TLogPart::Stray:
        return GetMsg(Msg::LogStrayByte).arg(ByteHex(part.Code));
    case TLogPart::Damaged:
        return GetMsg(Msg::LogDamagedFrame).arg(part.Length);
    case TLogPart::Frame:
        break;
    }
    // A code the table does not name still shows its two hex digits, followed by the unknown-code
    // text.
    QString name = CommandCodeName(part.Code);
    if (name.isEmpty())
        name = GetMsg(Msg::LogUnknownCode);
    return ByteHex(part.Code) + QLatin1Char(' ') + name;
}

QString PartFieldsText(const TLogPart& part, TLogDirection direction) {
    if (part.Kind != TLogPart::Frame)
        return QString();
    if (part.Decoded) {
        QStringList fields;
        for (const TCmdFieldValue& f : part.Fields)
            fields << f.Name + QLatin1Char('=') + f.Value;
        return fields.join(QStringLiteral(", "));
    }
    const QString payload = CmdFieldText(part.Payload);
    const TCommandInfo* info = FindCommand(part.Code);
    // A reply its own class refuses is worth pointing at: the editor gets no reply object from it.
    if (direction == TLogDirection::Recv && info && info->Reply)
        return GetMsg(Msg::LogNotDecoded) + QLatin1Char(' ') + payload;
    return payload;
}
} // namespace

std::optional<TLogEntry> ParseLogLine(QStringView line) {
    // The word must be followed by exactly one space, the colon by three spaces and the hex by
    // nothing. An odd count of hex digits cannot be whole bytes and is refused.
    static const QRegularExpression format(QStringLiteral("^(send|recv|echo) (\\d+):   ([0-9A-Fa-f]*)$"));
    const QRegularExpressionMatch m = format.match(line.toString());
    if (!m.hasMatch() || m.capturedView(3).size() % 2 != 0)
        return std::nullopt;
    bool ok = false;
    // A tick beyond uint32_t's range fails toUInt and refuses the whole line.
    const uint32_t tick = m.capturedView(2).toUInt(&ok);
    if (!ok)
        return std::nullopt;
    TLogEntry entry;
    entry.Direction = m.capturedView(1) == QLatin1String("send")   ? TLogDirection::Send
                      : m.capturedView(1) == QLatin1String("echo") ? TLogDirection::Echo
                                                                   : TLogDirection::Recv;
    entry.Tick = tick;
    // An empty hex field gives an entry with no bytes, which DecodeLogBytes turns into no pieces.
    entry.Bytes = QByteArray::fromHex(m.capturedView(3).toLatin1());
    return entry;
}

QList<TLogPart> DecodeLogBytes(TLogDirection direction, const QByteArray& bytes) {
    QList<TLogPart> parts;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const uint8_t b = static_cast<uint8_t>(bytes.at(i));
        TLogPart part;
        part.Code = b;
        // From a start byte, either a valid frame is found or everything from here to the end
        // becomes one Damaged piece and decoding stops.
        if (b == Bus::kFrameStart) {
            QByteArray frame;
            const qsizetype end = FrameEnd(bytes, i, &frame);
            if (end < 0) {
                part.Kind = TLogPart::Damaged;
                part.Length = bytes.size() - i;
                parts << part;
                break;
            }
            part.Kind = TLogPart::Frame;
            // The code is the extracted frame's byte after the start. Length counts the bytes as
            // logged, doubled ones included, so i then jumps past the whole frame.
            part.Code = static_cast<uint8_t>(frame.at(1));
            part.Length = end - i;
            part.Payload = FramePayload(frame);
            // Sent and echoed frames are requests, packed and never parsed, so only received ones
            // are decoded.
            if (direction == TLogDirection::Recv)
                DecodeReply(part);
            parts << part;
            i = end;
            continue;
        }
        // Any other byte is a piece on its own: a signal when LogSignalName names it, otherwise
        // stray.
        part.Kind = LogSignalName(b).isEmpty() ? TLogPart::Stray : TLogPart::Signal;
        part.Length = 1;
        parts << part;
        ++i;
    }
    return parts;
}

QString LogCommandText(const QList<TLogPart>& parts) {
    QStringList texts;
    for (const TLogPart& p : parts)
        texts << PartCommandText(p);
    return texts.join(QStringLiteral(" + "));
}

QString LogFieldsText(TLogDirection direction, const QList<TLogPart>& parts) {
    QStringList texts;
    // Signals, stray bytes and a damaged tail add no text here, so only the frames' texts are
    // joined.
    for (const TLogPart& p : parts)
        if (p.Kind == TLogPart::Frame)
            texts << PartFieldsText(p, direction);
    return texts.join(QStringLiteral(" + "));
}

QString LogSignalName(uint8_t byte) {
    switch (byte) {
    case Bus::kPingByte:
        return QStringLiteral("ping");
    case Bus::kReadyByte:
        return QStringLiteral("ready");
    case Bus::kPresentByte:
        return QStringLiteral("present");
    default:
        return QString();
    }
}
