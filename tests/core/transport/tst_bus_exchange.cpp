// The exchange on the line, against a scripted line with a clock of its own: pings and their
// answers through an echoing converter, acknowledgements behind late frames, what the log is told.
#include "protocol/protocol_consts.h"
#include "transport/bus_exchange.h"
#include "transport/frame_codec.h"

#include <QtTest>
#include <deque>
#include <functional>

using namespace std::chrono_literals;

namespace {
// A line whose device answers each write from a script; a wait with nothing to read moves the
// line's clock on by the whole wait instead of sleeping.
class TScriptedLine : public TSerialLine {
public:
    bool Opened() const override { return true; }
    bool CharReady() override { return !FIncoming.empty(); }
    bool WaitReadable(std::chrono::milliseconds limit, bool) override {
        if (FIncoming.empty())
            Now += limit;
        return !FIncoming.empty();
    }
    std::optional<uint8_t> ReadChar() override {
        if (FIncoming.empty()) {
            Now += 100ms;
            return std::nullopt;
        }
        const uint8_t b = FIncoming.front();
        FIncoming.pop_front();
        Now += 1ms;
        return b;
    }
    void PutString(const std::string& bytes) override {
        const QByteArray written(bytes.data(), static_cast<qsizetype>(bytes.size()));
        Written += written;
        if (Echo)
            Arrive(written);
        if (!Answers.isEmpty())
            Arrive(Answers.takeFirst());
    }
    std::chrono::milliseconds WaitForSent() override { return 0ms; }
    std::chrono::microseconds LineTime(size_t byteCount) const override {
        return std::chrono::microseconds(byteCount * 260); // 38400 bit/s
    }
    void Arrive(const QByteArray& bytes) {
        for (char c : bytes)
            FIncoming.push_back(static_cast<uint8_t>(c));
    }

    bool Echo = false;         // the converter hands back every byte written
    QList<QByteArray> Answers; // the device's answer to each write, in order
    QByteArray Written;
    TBusTime Now;

private:
    std::deque<uint8_t> FIncoming;
};

struct TLogged {
    QStringList Lines; // "send 0A", "echo 0A", "recv 0B"
};

struct TFixture {
    TScriptedLine Line;
    TLogged Log;
    TBusExchange Exchange{Line,
                          [this](const char* direction, TBusTime, const QByteArray& bytes) {
                              Log.Lines << QString::fromLatin1(direction) + QLatin1Char(' ') +
                                               QString::fromLatin1(bytes.toHex().toUpper());
                          },
                          [this] { return Line.Now; }};
};

QByteArray Ack(char verdict) {
    return BuildFrame(Bus::kDeviceAckCode, QByteArray(1, verdict));
}
} // namespace

class TstBusExchange : public QObject {
    Q_OBJECT
private slots:
    // The ping's answer, read past the converter's echo of the ping in auto mode (which finds the
    // echo there); with the echo set off a 0x0A read back is the answer.
    void pingAnswer_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("echo");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("expected"); // -1: none
        QTest::addColumn<bool>("echoActive");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("ready") << int(TEchoMode::Auto) << false << QByteArray("\x0B") << 0x0B << false
                               << QStringList{"send 0A", "recv 0B"};
        QTest::newRow("echo found by the ping") << int(TEchoMode::Auto) << true << QByteArray("\x0B") << 0x0B
                                                << true << QStringList{"send 0A", "echo 0A", "recv 0B"};
        QTest::newRow("silent device")
            << int(TEchoMode::Auto) << false << QByteArray() << -1 << false << QStringList{"send 0A"};
        QTest::newRow("echo set off") << int(TEchoMode::Off) << true << QByteArray("\x0B") << 0x0A << false
                                      << QStringList{"send 0A", "recv 0A"};
        QTest::newRow("echo set on") << int(TEchoMode::On) << true << QByteArray("\x0C") << 0x0C << true
                                     << QStringList{"send 0A", "echo 0A", "recv 0C"};
    }
    void pingAnswer() {
        QFETCH(int, mode);
        QFETCH(bool, echo);
        QFETCH(QByteArray, answer);
        QFETCH(int, expected);
        QFETCH(bool, echoActive);
        QFETCH(QStringList, log);
        TFixture f;
        f.Exchange.SetEchoMode(static_cast<TEchoMode>(mode));
        f.Line.Echo = echo;
        f.Line.Answers << answer;
        const std::optional<uint8_t> got = f.Exchange.Ping(50ms);
        QCOMPARE(got ? int(*got) : -1, expected);
        QCOMPARE(f.Exchange.EchoActive(), echoActive);
        QCOMPARE(f.Log.Lines, log);
    }

    // The acknowledgement of a frame: a late frame of an earlier exchange before it is dropped and
    // the wait goes on; the echo of the frame is taken out first.
    void acknowledgement_data() {
        QTest::addColumn<bool>("echo");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("taken");
        const QByteArray late = BuildFrame(0x31, QByteArray("0late"));
        QTest::newRow("taken") << false << Ack('0') << true;
        QTest::newRow("refused") << false << Ack('1') << false;
        QTest::newRow("none") << false << QByteArray() << false;
        QTest::newRow("late frame, then taken") << false << late + Ack('0') << true;
        QTest::newRow("echoed, then taken") << true << Ack('0') << true;
    }
    void acknowledgement() {
        QFETCH(bool, echo);
        QFETCH(QByteArray, answer);
        QFETCH(bool, taken);
        TFixture f;
        f.Exchange.SetEchoMode(echo ? TEchoMode::On : TEchoMode::Off);
        f.Line.Echo = echo;
        f.Line.Answers << answer;
        const QByteArray frame = BuildFrame(0x30, QByteArray("0"));
        f.Exchange.Send(frame);
        QCOMPARE(f.Exchange.AwaitAcknowledgement(200ms), taken);
        // Every byte is logged once, as what it was.
        QCOMPARE(f.Log.Lines.first(), "send " + frame.toHex().toUpper());
        if (echo)
            QCOMPARE(f.Log.Lines.at(1), "echo " + frame.toHex().toUpper());
        if (!answer.isEmpty())
            QVERIFY(f.Log.Lines.join(' ').contains(Ack(taken ? '0' : '1').toHex().toUpper()));
    }

    // A device's answer that comes where the echo was awaited (the converter did not echo this
    // time) is handed on as received, not dropped.
    void answerInPlaceOfTheEcho() {
        TFixture f;
        f.Exchange.SetEchoMode(TEchoMode::On);
        f.Line.Answers << Ack('0');
        f.Exchange.Send(QByteArray(1, '\x0A'));
        QCOMPARE(f.Exchange.AwaitAcknowledgement(200ms), true);
    }

    // With the echo set on, three writes in a row without any echo are told once.
    void missingEchoToldOnce() {
        TFixture f;
        f.Exchange.SetEchoMode(TEchoMode::On);
        int told = 0;
        f.Exchange.SetEchoMissing([&told] { ++told; });
        for (int i = 0; i < 5; ++i)
            f.Exchange.Send(QByteArray(1, '\x0A'));
        QCOMPARE(told, 1);
    }
};

QTEST_GUILESS_MAIN(TstBusExchange)
#include "tst_bus_exchange.moc"
