// The frame receiver fed byte by byte with arrival times, as the communication thread feeds it.
#include "protocol/protocol_consts.h"
#include "transport/frame_codec.h"
#include "transport/frame_receiver.h"

#include <QtTest>

namespace {
QByteArray H(const char* hex) {
    return QByteArray::fromHex(hex);
}

const QByteArray kAck = H("02B13031304403");
// A bytes gap longer than the inter-byte limit between chunks.
constexpr milliseconds kPauseMs{150};

QString Describe(const TFrameReceiver::TUnit& unit) {
    static const char* const kinds[] = {"frame", "bad", "stray"};
    return QString::fromLatin1(kinds[int(unit.Kind)]) + QLatin1Char(':') +
           QString::fromLatin1(unit.Bytes.toHex().toUpper());
}

// Feeds the chunks with spacingMs between bytes and a pause between chunks, then tells the
// receiver the line fell silent.
QStringList Units(const QList<QByteArray>& chunks, bool resync = false, int spacingMs = 1) {
    TFrameReceiver receiver;
    receiver.SetResync(resync);
    QStringList out;
    TBusTime time;
    for (const QByteArray& chunk : chunks) {
        for (char c : chunk) {
            if (auto unit = receiver.Feed(static_cast<uint8_t>(c), time))
                out << Describe(*unit);
            time += milliseconds(spacingMs);
        }
        time += kPauseMs;
    }
    if (auto unit = receiver.Pause())
        out << Describe(*unit);
    if (receiver.Collecting())
        out << QStringLiteral("still collecting");
    return out;
}

QString F(const QByteArray& bytes) {
    return QStringLiteral("frame:") + QString::fromLatin1(bytes.toHex().toUpper());
}
QString Bad(const QByteArray& bytes) {
    return QStringLiteral("bad:") + QString::fromLatin1(bytes.toHex().toUpper());
}
QString Stray(const QByteArray& bytes) {
    return QStringLiteral("stray:") + QString::fromLatin1(bytes.toHex().toUpper());
}

// A frame of payload as a device sends it: each 0x02/0x03 inside doubled and counted in the
// checksum.
QByteArray DeviceFrame(uint8_t code, const QByteArray& payload) {
    QByteArray raw = BuildFrame(code, payload).left(4);
    for (char c : payload) {
        raw.append(c);
        if (c == '\x02' || c == '\x03')
            raw.append(c);
    }
    raw.append(static_cast<char>(CalcCheckSum(raw)));
    raw.append('\x03');
    return raw;
}
} // namespace

Q_DECLARE_METATYPE(QList<QByteArray>)

class TstFrameReceiver : public QObject {
    Q_OBJECT
private slots:
    void units_data() {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<bool>("resync");
        QTest::addColumn<int>("spacingMs");
        QTest::addColumn<QStringList>("units");
        using L = QList<QByteArray>;
        const QByteArray model = BuildFrame(0x37, "0Pirn      ");
        const QByteArray doubled = DeviceFrame(0x40, QByteArray("0\x03\x02x", 4));

        QTest::newRow("one frame") << L{kAck} << false << 1 << QStringList{F(kAck)};
        QTest::newRow("frames back to back")
            << L{kAck + model} << false << 1 << QStringList{F(kAck), F(model)};
        QTest::newRow("doubled bytes undoubled")
            << L{doubled} << false << 1 << QStringList{F(BuildFrame(0x40, QByteArray("0\x03\x02x", 4)))};
        // A stray byte spoils its burst: the frame behind it goes with it.
        QTest::newRow("garbage before")
            << L{H("55") + kAck} << false << 1 << QStringList{Stray(H("55") + kAck)};
        QTest::newRow("garbage before, then a pause")
            << L{H("55"), kAck} << false << 1 << QStringList{Stray(H("55")), F(kAck)};
        QTest::newRow("garbage before, resynchronising")
            << L{H("5566") + kAck} << true << 1 << QStringList{Stray(H("5566")), F(kAck)};
        QTest::newRow("garbage after")
            << L{kAck + H("5502")} << false << 1 << QStringList{F(kAck), Stray(H("5502"))};
        // 0x55 inside: the seventh byte completes a frame whose checksum fails.
        QTest::newRow("garbage inside") << L{H("02B13031305544") + H("03")} << false << 1
                                        << QStringList{Bad(H("02B13031305544")), Stray(H("03"))};
        QTest::newRow("bad checksum, then a good frame")
            << L{H("02B13031304503") + kAck} << false << 1 << QStringList{Bad(H("02B13031304503")), F(kAck)};
        QTest::newRow("bad length byte")
            << L{H("02B12F313044") + H("03")} << false << 1 << QStringList{Bad(H("02B12F31304403"))};
        QTest::newRow("frame cut by a pause") << L{kAck.left(4), kAck.mid(4)} << false << 1
                                              << QStringList{Bad(kAck.left(4)), Stray(kAck.mid(4))};
        QTest::newRow("frame unfinished at the end")
            << L{kAck.left(6)} << false << 1 << QStringList{Bad(kAck.left(6))};
        // Length and checksum hold: the end byte is not required when the line falls silent.
        QTest::newRow("end byte missing")
            << L{H("0237303130CA55")} << false << 1 << QStringList{F(H("0237303130CA55"))};

        // 255 payload bytes make 261: the receiver gives up at the 257th.
        const QByteArray longest = BuildFrame(0x40, QByteArray(255, 'x'));
        QTest::newRow("over-long frame")
            << L{longest} << false << 1 << QStringList{Bad(longest.left(257)), Stray(longest.mid(257))};
        const QByteArray strayRun(300, '\x55');
        QTest::newRow("over-long stray run")
            << L{strayRun} << false << 1 << QStringList{Stray(strayRun.left(257)), Stray(strayRun.mid(257))};
        // 50 ms apart: the byte at 550 ms is the last of a unit.
        QTest::newRow("stray run past the time limit")
            << L{QByteArray(14, '\x55')} << false << 50
            << QStringList{Stray(QByteArray(12, '\x55')), Stray(QByteArray(2, '\x55'))};
        const QByteArray twelve = BuildFrame(0x40, QByteArray(6, 'x'));
        QTest::newRow("frame past the time limit")
            << L{twelve} << false << 90 << QStringList{Bad(twelve.left(7)), Stray(twelve.mid(7))};

        // Trace reports come back to back: one stray byte costs no report while resynchronising.
        const QByteArray trace1 = BuildFrame(0x65, H("301234"));
        const QByteArray trace2 = BuildFrame(0x65, H("305678"));
        QTest::newRow("stray between trace reports")
            << L{trace1 + H("EE") + trace2} << false << 1 << QStringList{F(trace1), Stray(H("EE") + trace2)};
        QTest::newRow("stray between trace reports, resynchronising")
            << L{trace1 + H("EE") + trace2} << true << 1 << QStringList{F(trace1), Stray(H("EE")), F(trace2)};
        QTest::newRow("stray before a doubled start byte, resynchronising")
            << L{H("EE") + doubled} << true << 1
            << QStringList{Stray(H("EE")), F(BuildFrame(0x40, QByteArray("0\x03\x02x", 4)))};
    }
    void units() {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(bool, resync);
        QFETCH(int, spacingMs);
        QFETCH(QStringList, units);
        QCOMPARE(Units(chunks, resync, static_cast<uint32_t>(spacingMs)), units);
    }

    // A frame whose bytes arrive in two reads, split at every position, with the doubled bytes of
    // a device frame at the split point among them.
    void splitAtEveryByte_data() {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("acknowledgement") << kAck << kAck;
        const QByteArray payload("0\x03\x03\x02\x02y", 6);
        QTest::newRow("doubled 02 and 03") << DeviceFrame(0x40, payload) << BuildFrame(0x40, payload);
    }
    void splitAtEveryByte() {
        QFETCH(QByteArray, received);
        QFETCH(QByteArray, frame);
        for (qsizetype split = 1; split < received.size(); ++split) {
            const QString at = QStringLiteral("split at %1").arg(split);
            // A gap within the inter-byte limit keeps the frame whole.
            TFrameReceiver receiver;
            QStringList units;
            for (qsizetype i = 0; i < received.size(); ++i) {
                const TBusTime time = TBusTime{} + milliseconds(i + (i >= split ? 99 : 0));
                if (auto unit = receiver.Feed(static_cast<uint8_t>(received.at(i)), time))
                    units << Describe(*unit);
            }
            QVERIFY2(units == QStringList{F(frame)}, qPrintable(at + QLatin1Char(' ') + units.join(u' ')));
            QVERIFY(!receiver.Collecting());
            // A longer gap ends the frame unfinished; what follows is never taken for it.
            const QStringList cut = Units({received.left(split), received.mid(split)});
            QVERIFY2(!cut.isEmpty() && cut.first() == Bad(received.left(split)), qPrintable(at));
            QVERIFY2(!cut.contains(F(frame)), qPrintable(at));
        }
    }

    void pauseAndReset() {
        TFrameReceiver receiver;
        QVERIFY(!receiver.Pause());
        QVERIFY(!receiver.Feed(Bus::kFrameStart, TBusTime{}));
        QVERIFY(receiver.Collecting());
        receiver.Reset();
        QVERIFY(!receiver.Collecting());
        QVERIFY(!receiver.Pause());
        // A byte after a long gap ends the unit before it and begins the next one.
        QVERIFY(!receiver.Feed(0x55, TBusTime{} + milliseconds(10)));
        const auto unit = receiver.Feed(Bus::kFrameStart, TBusTime{} + milliseconds(200));
        QVERIFY(unit);
        QCOMPARE(Describe(*unit), Stray(H("55")));
        QVERIFY(receiver.Collecting());
    }
};

QTEST_GUILESS_MAIN(TstFrameReceiver)
#include "tst_frame_receiver.moc"
