// The simulated lift interfaces on their own (no pty): the map entries as the interface keeps
// them, and the trace reports it sends on its own, only on a quiet line.
#include "sim/sim_device.h"
#include "sim/sim_lift.h"
#include "transport/frame_codec.h"

#include <QThread>
#include <QtTest>

namespace {
// Collects what the device writes.
class TRecordingLink : public TSimLink {
public:
    void Write(const QByteArray& bytes, int) override { Written += bytes; }
    bool Wait(std::chrono::milliseconds) override { return true; }
    void HangUp() override {}
    QByteArray Written;
};

const QByteArray kAck = BuildFrame(0xB0, "0");

QByteArray Entry(char lift, char index, char code, const QByteArray& rooms) {
    return QByteArray("0") + lift + index + code + rooms + QByteArray(16 - rooms.size(), '\xFF');
}
} // namespace

class TstSimLift : public QObject {
    Q_OBJECT
private slots:
    void mapEntriesAreKeptPerPosition_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<char>("lastLift");
        QTest::addColumn<char>("lastIndex");
        QTest::addColumn<int>("lastPosition");
        QTest::newRow("DA-LIFT") << "DA-LIFT" << '3' << '8' << 35;
        QTest::newRow("DA-LIFT_V2") << "DA-LIFT_V2" << '7' << '?' << 127;
    }
    void mapEntriesAreKeptPerPosition() {
        QFETCH(QString, type);
        QFETCH(char, lastLift);
        QFETCH(char, lastIndex);
        QFETCH(int, lastPosition);
        TSimDevice device(type);
        TRecordingLink link;
        // Room 0101 travels as 31 60, 1203 as 42 62.
        const QByteArray written = Entry(lastLift, lastIndex, '\x1A', QByteArray("\x31\x60\x42\x62"));
        device.Receive(BuildFrame(0x62, written), link);
        QCOMPARE(link.Written, kAck + BuildFrame(0x62, "01"));
        const TSimLiftEntry entry = device.State<TSimLiftState>().Map.at(lastPosition);
        QCOMPARE(entry.IntCode, uint8_t(0x1A));
        QCOMPARE(entry.Rooms[0], QStringLiteral("0101"));
        QCOMPARE(entry.Rooms[1], QStringLiteral("1203"));
        QCOMPARE(entry.Rooms[2], QString());

        link.Written.clear();
        device.Receive(BuildFrame(0xB1, "0"), link);
        device.Receive(BuildFrame(0x63, QByteArray("0") + lastLift + lastIndex), link);
        QCOMPARE(link.Written, kAck + BuildFrame(0x63, written));

        // A position outside the generation's map is refused.
        link.Written.clear();
        device.Receive(BuildFrame(0xB1, "0"), link);
        device.Receive(BuildFrame(0x62, Entry(char(lastLift + 1), '0', '\x1A', {})), link);
        QCOMPARE(link.Written, kAck + BuildFrame(0x62, "00"));
    }

    void traceReportsComeOnlyWhileTracingAndOnAQuietLine() {
        TSimDevice device(QStringLiteral("DA-LIFT"));
        device.EditState<TSimLiftState>([](TSimLiftState& s) {
            s.TraceEvents = {QByteArray::fromHex("01AB"), QByteArray::fromHex("20")};
            s.TraceIntervalMs = 1;
            s.TraceRepeat = false;
        });
        TRecordingLink link;
        QVERIFY(!device.SendOwnFrames(link));
        QElapsedTimer sinceFrame;
        sinceFrame.start();
        device.Receive(BuildFrame(0x64, "0"), link);
        QCOMPARE(link.Written, kAck);
        link.Written.clear();
        // Right after a frame from the host the line is not quiet yet: a report comes only once
        // the line has been quiet for a while (a stalled test may look that late).
        QVERIFY(device.SendOwnFrames(link));
        QVERIFY(link.Written.isEmpty() || sinceFrame.elapsed() >= 30);
        const QByteArray expected =
            BuildFrame(0x65, QByteArray::fromHex("3001AB")) + BuildFrame(0x65, QByteArray::fromHex("3020"));
        QElapsedTimer timer;
        timer.start();
        while (link.Written != expected && timer.elapsed() < 10000) {
            QThread::msleep(5);
            device.SendOwnFrames(link);
        }
        QCOMPARE(link.Written, expected);
        QVERIFY(!device.SendOwnFrames(link));
        device.Receive(BuildFrame(0x66, "0"), link);
        QVERIFY(!device.State<TSimLiftState>().Tracing);
    }
};

QTEST_GUILESS_MAIN(TstSimLift)
#include "tst_sim_lift.moc"
