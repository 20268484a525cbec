// The traffic log read back: lines split into their parts, frames named from the command table
// and received replies decoded by their own classes, also the replies the simulator sends.
#include "i18n/messages.h"
#include "protocol/command_table.h"
#include "protocol/pirn_commands.h"
#include "protocol/protocol_consts.h"
#include "sim/sim_device.h"
#include "sim/sim_device_types.h"
#include "transport/frame_codec.h"
#include "transport/traffic_decoder.h"

#include <QtTest>
#include <set>

namespace {
// Gives upper-case hex digits with no separators, the shape the log lines carry after "send|recv
// <tick>:" and three spaces.
QString Hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// A frame as a device sends it: every 0x02/0x03 inside doubled, each extra byte counted in the
// checksum.
QByteArray AsDeviceSendsIt(const QByteArray& frame) {
    // Assumes the layout start byte, body, checksum, end byte. mid(1, size - 3) drops the start
    // byte and the last two.
    QByteArray body = frame.mid(1, frame.size() - 3);
    // Each doubled byte is added once more to the checksum, modulo 256. For example, a body with
    // one 0x03 and checksum 0x10 gives checksum 0x13. The checksum byte itself is never doubled.
    uint8_t checksum = static_cast<uint8_t>(frame.at(frame.size() - 2));
    QByteArray doubled;
    for (const char c : body) {
        doubled += c;
        if (c == 0x02 || c == 0x03) {
            doubled += c;
            checksum = static_cast<uint8_t>(checksum + static_cast<uint8_t>(c));
        }
    }
    return QByteArray(1, 0x02) + doubled + static_cast<char>(checksum) + QByteArray(1, 0x03);
}

// Collects what a simulated device writes, without a line in between.
class TCollectingLink : public TSimLink {
public:
    // Bytes from every Receive call on the same link pile up in Written. Wait returns at once and
    // HangUp does nothing, so the device never blocks.
    void Write(const QByteArray& bytes, int) override { Written += bytes; }
    bool Wait(std::chrono::milliseconds) override { return true; }
    void HangUp() override {}
    QByteArray Written;
};
} // namespace

class TstTrafficDecoder : public QObject {
    Q_OBJECT
private slots:
    // A valid line is "send" or "recv", a tick that fits in 32 bits, a colon, exactly three
    // spaces, and an even number of hex digits in either case. The rows break each of these in
    // turn.
    void readsTheLogLineFormat_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<uint>("tick");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ping") << "send 1200:   0A" << true << true << 1200u << QByteArray("\x0A");
        // 4294967295 is the largest 32-bit value, so it parses. 4294967296 is one past it and
        // makes the whole line invalid.
        QTest::newRow("highest tick")
            << "recv 4294967295:   0b0C" << true << false << 4294967295u << QByteArray("\x0B\x0C");
        QTest::newRow("tick past 32 bits") << "recv 4294967296:   0B" << false << false << 0u << QByteArray();
        QTest::newRow("odd digit count") << "recv 1:   0B0" << false << false << 0u << QByteArray();
        QTest::newRow("two spaces") << "send 1:  0A" << false << false << 0u << QByteArray();
        QTest::newRow("other word") << "sent 1:   0A" << false << false << 0u << QByteArray();
        QTest::newRow("not a log line") << "hello" << false << false << 0u << QByteArray();
    }
    void readsTheLogLineFormat() {
        QFETCH(QString, line);
        QFETCH(bool, valid);
        const std::optional<TLogEntry> entry = ParseLogLine(line);
        QCOMPARE(entry.has_value(), valid);
        // Rejected rows carry only placeholder values in the other columns, so those are not
        // fetched.
        if (!valid)
            return;
        QFETCH(bool, sent);
        QFETCH(uint, tick);
        QFETCH(QByteArray, bytes);
        QCOMPARE(entry->Direction == TLogDirection::Send, sent);
        QCOMPARE(entry->Tick, tick);
        QCOMPARE(entry->Bytes, bytes);
    }

    // What each part of a line is, and what its frames carry.
    void namesAndDecodesEachPart_data() {
        // "fields" is matched as a prefix of the shown text. An empty "fields" requires empty
        // text, as for one-byte codes and cut frames.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("fields"); // how the fields' text begins
        QTest::newRow("ping") << "send 1200:   0A"
                              << "ping"
                              << "";
        QTest::newRow("ready") << "recv 1201:   0B"
                               << "ready"
                               << "";
        QTest::newRow("present") << "recv 1201:   0C"
                                 << "present"
                                 << "";
        // A sent request is named from the table, but its payload is shown as quoted text rather
        // than decoded fields.
        QTest::newRow("request") << "send 1300:   " + Hex(BuildFrame(0x37, "0")) << "37 device model, read"
                                 << "\"0\"";
        // Bytes before a start byte form their own "stray byte" part. Part names are joined with "
        // + " in line order.
        QTest::newRow("stray byte before a frame")
            << "recv 1301:   EE" + Hex(BuildFrame(0xB0, "01")) << "stray byte EE + B0 device acknowledgement"
            << "\"01\"";
        // AsDeviceSendsIt doubles the 0x03 in the payload. The decoder must undo the doubling so
        // ProjectName shows the single byte.
        QTest::newRow("doubled end byte inside a reply")
            << "recv 1302:   " + Hex(AsDeviceSendsIt(BuildFrame(0x36, QByteArray("00a\x03z", 5))))
            << "36 text block, read"
            << "FrameType=0, ProjectName=\"a\x03z\", DeviceName=\"\", MapStr=";
        QTest::newRow("reply fields")
            << "recv 1303:   " + Hex(BuildFrame(0x37, "0Pirn      ")) << "37 device model, read"
            << "Modal=\"Pirn      \"";
        QTest::newRow("success code")
            << "recv 1304:   " + Hex(BuildFrame(0x38, "01")) << "38 passwords, write"
            << "SuccCode=1";
        QTest::newRow("two frames") << "recv 1305:   " + Hex(BuildFrame(0xB0, "01") + BuildFrame(0xC2, "00"))
                                    << "B0 device acknowledgement + C2 all access data, clear"
                                    << "\"01\" + SuccCode=0";
        // When the reply class refuses the payload, the fields text says so and then quotes the
        // raw payload.
        QTest::newRow("reply its class refuses") << "recv 1306:   " + Hex(BuildFrame(0x31, "0123"))
                                                 << "31 Pirn basic parameters and identity, read"
                                                 << "does not decode: \"0123\"";
        QTest::newRow("unknown code") << "recv 1307:   " + Hex(BuildFrame(0x9F, "0")) << "9F unknown code"
                                      << "\"0\"";
        // The bytes 02 31 30 start a frame that never ends, so they become one damaged part
        // counting all 3 bytes.
        QTest::newRow("cut frame") << "recv 1308:   023130"
                                   << "incomplete or damaged frame, 3 bytes"
                                   << "";
        // A payload with non-printable bytes is shown as hex (30 01 FF) instead of quoted text.
        QTest::newRow("binary payload") << "send 1309:   " + Hex(BuildFrame(0x30, QByteArray("0\x01\xFF", 3)))
                                        << "30 Pirn basic parameters, write"
                                        << "3001FF";
    }
    void namesAndDecodesEachPart() {
        QFETCH(QString, line);
        QFETCH(QString, command);
        QFETCH(QString, fields);
        const std::optional<TLogEntry> entry = ParseLogLine(line);
        QVERIFY(entry);
        const QList<TLogPart> parts = DecodeLogBytes(entry->Direction, entry->Bytes);
        QCOMPARE(LogCommandText(parts), command);
        const QString shown = LogFieldsText(entry->Direction, parts);
        QVERIFY2(fields.isEmpty() ? shown.isEmpty() : shown.startsWith(fields), qPrintable(shown));
        // The part lengths must add up to the line's byte count, so no byte goes unaccounted
        // between parts.
        qsizetype length = 0;
        for (const TLogPart& p : parts)
            length += p.Length;
        QCOMPARE(length, entry->Bytes.size());
    }

    // Every reply of every code a simulated device of any type answers decodes through its class,
    // field by field: what the traffic view shows of a real session.
    void decodesEveryReplyTheSimulatorSends() {
        // "answered" collects codes that came back in any reply frame. "decoded" collects the
        // codes whose reply also decoded through its class.
        std::set<uint8_t> answered;
        std::set<uint8_t> decoded;
        for (const QString& type : SimDeviceTypes()) {
            TSimDevice device(type);
            for (const TCommandInfo& row : CommandTable()) {
                if (!row.Send)
                    continue;
                // The request is built from its class defaults. When packing throws, a frame with
                // payload "0" is sent instead, so every code still reaches the device.
                std::unique_ptr<TBaseDeviceCmd> request = row.Send->Create();
                QByteArray frame;
                try {
                    request->DoPacking();
                    frame = BuildCmdFrame(*request);
                } catch (const std::exception&) {
                    // A request whose defaults do not pack (a serial to write): the version alone.
                    frame = BuildFrame(row.Code, "0");
                }
                // A fresh link per command keeps Written to this exchange alone. The host
                // acknowledgement follows the request, and the device's writes after either one
                // are collected.
                TCollectingLink link;
                device.Receive(frame, link);
                device.Receive(BuildFrame(Bus::kHostAckCode, "0"), link);
                const QList<TLogPart> parts = DecodeLogBytes(TLogDirection::Recv, link.Written);
                for (const TLogPart& part : parts) {
                    // Everything the simulator writes must split into whole frames, with no stray
                    // or damaged parts.
                    QVERIFY2(part.Kind == TLogPart::Frame, qPrintable(type + ": " + Hex(link.Written)));
                    // Frames of other codes in the same output are skipped and counted nowhere.
                    if (part.Code != row.Code)
                        continue;
                    answered.insert(part.Code);
                    // A row with no reply class counts as answered only, since there is no class
                    // to decode with.
                    if (!row.Reply)
                        continue;
                    QVERIFY2(part.Decoded, qPrintable(QStringLiteral("%1 reply %2 does not decode: %3")
                                                          .arg(type, Hex(QByteArray(1, char(part.Code))),
                                                               Hex(part.Payload))));
                    QVERIFY(!part.Fields.isEmpty());
                    QVERIFY(!LogFieldsText(TLogDirection::Recv, {part}).isEmpty());
                    decoded.insert(part.Code);
                }
            }
        }
        // Every command the table gives a reply class is answered by some simulated type.
        for (const TCommandInfo& row : CommandTable())
            if (row.Send && row.Reply)
                QVERIFY2(decoded.count(row.Code), qPrintable(QStringLiteral("no simulated device answers %1")
                                                                 .arg(row.Code, 2, 16, QLatin1Char('0'))));
        // Each insert into "decoded" follows an insert of the same code into "answered", so this
        // size relation must hold.
        QVERIFY(answered.size() >= decoded.size());
    }

    // A command object lists its fields in declaration order with their own values, also a copy.
    void commandObjectsListTheirFields() {
        // The copy is taken before the second SetModal. So its field list must keep "Vexa" while
        // the original shows "Pirn", and string values come back quoted.
        TDeviceCmd_37_R reply;
        reply.SetModal(QStringLiteral("Vexa"));
        const TDeviceCmd_37_R copy = reply;
        reply.SetModal(QStringLiteral("Pirn"));
        QCOMPARE(copy.FieldValues().size(), 1);
        QCOMPARE(copy.FieldValues().at(0).Name, QStringLiteral("Modal"));
        QCOMPARE(copy.FieldValues().at(0).Value, QStringLiteral("\"Vexa\""));
        QCOMPARE(reply.FieldValues().at(0).Value, QStringLiteral("\"Pirn\""));
    }
};

QTEST_MAIN(TstTrafficDecoder)
#include "tst_traffic_decoder.moc"
