// The converter's echo taken out of what the port reads: the filter fed byte by byte, as the
// communication thread feeds it.
#include "transport/echo_filter.h"

#include <QtTest>

namespace {
TBusTime At(int ms) {
    return TBusTime{} + milliseconds(ms);
}

struct TFedAll {
    QByteArray Echo;
    QByteArray Received;
};

// Feeds bytes one by one, the first at ms and each following one a millisecond later.
TFedAll FeedAll(TEchoFilter& filter, const QByteArray& bytes, int ms) {
    TFedAll all;
    for (char c : bytes) {
        const TEchoFilter::TFed fed = filter.Feed(static_cast<uint8_t>(c), At(ms++));
        all.Echo += fed.Echo;
        // Bytes taken for echo before a mismatch are given back at its end, as the thread does.
        if (!fed.Received.isEmpty())
            all.Echo.chop(fed.Received.size() - 1);
        all.Received += fed.Received;
    }
    return all;
}
} // namespace

class TstEchoFilter : public QObject {
    Q_OBJECT
private slots:
    // What comes back after a write: the echo is dropped in order, whatever follows is received;
    // a byte that does not match ends the wait, with the bytes of its write matched before it.
    void writeThenRead_data() {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("read");
        QTest::addColumn<QByteArray>("echo");
        QTest::addColumn<QByteArray>("received");
        const QByteArray frame = QByteArray::fromHex("023130313003");
        const QByteArray ack = QByteArray::fromHex("02B03031304303");
        QTest::newRow("ping echoed, then ready")
            << QByteArray("\x0A") << QByteArray("\x0A\x0B") << QByteArray("\x0A") << QByteArray("\x0B");
        QTest::newRow("frame echoed, then acknowledged") << frame << frame + ack << frame << ack;
        QTest::newRow("no echo: the answer starting like the frame is received whole")
            << frame << ack << QByteArray() << ack;
        QTest::newRow("no echo of a ping: the ready answer")
            << QByteArray("\x0A") << QByteArray("\x0B") << QByteArray() << QByteArray("\x0B");
        QTest::newRow("echo spoiled half way")
            << frame << frame.left(3) + "\xEE" + ack << QByteArray() << frame.left(3) + "\xEE" + ack;
    }
    void writeThenRead() {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, read);
        QFETCH(QByteArray, echo);
        QFETCH(QByteArray, received);
        TEchoFilter filter;
        filter.SetMode(TEchoMode::On);
        filter.Expect(written, At(1000));
        const TFedAll all = FeedAll(filter, read, 10);
        QCOMPARE(all.Echo.toHex(), echo.toHex());
        QCOMPARE(all.Received.toHex(), received.toHex());
        QVERIFY(!filter.Expecting(At(20)));
    }

    // Two writes whose echoes come late and in pieces are both taken out, in order; a mismatch
    // in the second hands back only the second's matched bytes.
    void queuedWritesInPieces() {
        TEchoFilter filter;
        filter.SetMode(TEchoMode::On);
        filter.Expect("\x0A", At(100));
        filter.Expect(QByteArray::fromHex("0231"), At(100));
        TFedAll all = FeedAll(filter, QByteArray::fromHex("0A02"), 50);
        QCOMPARE(all.Echo.toHex(), QByteArray("0a02"));
        QVERIFY(filter.Expecting(At(60)));
        all = FeedAll(filter, QByteArray::fromHex("B0"), 60);
        QCOMPARE(all.Received.toHex(), QByteArray("02b0"));
        QVERIFY(!filter.Expecting(At(61)));
    }

    // The echo is waited for until its deadline; a byte after it is received.
    void deadline_data() {
        QTest::addColumn<int>("deadline");
        QTest::addColumn<int>("arrival");
        QTest::addColumn<bool>("echo");
        QTest::newRow("in time") << 500 << 500 << true;
        QTest::newRow("late") << 500 << 501 << false;
    }
    void deadline() {
        QFETCH(int, deadline);
        QFETCH(int, arrival);
        QFETCH(bool, echo);
        TEchoFilter filter;
        filter.SetMode(TEchoMode::On);
        filter.Expect("\x0A", At(deadline));
        const TEchoFilter::TFed fed = filter.Feed(0x0A, At(arrival));
        QCOMPARE(fed.Echo.size(), echo ? 1 : 0);
        QCOMPARE(fed.Received.size(), echo ? 0 : 1);
    }

    // Auto waits for the first echoed ping and forgets it when the port is opened again; Off
    // never expects an echo.
    void modes() {
        TEchoFilter filter;
        QVERIFY(!filter.Active());
        filter.Expect("\x0A", At(100));
        QVERIFY(!filter.Expecting(At(0)));
        filter.EchoSeen();
        QVERIFY(filter.Active());
        filter.Reset();
        QVERIFY(!filter.Active());
        filter.SetMode(TEchoMode::Off);
        filter.EchoSeen();
        QVERIFY(!filter.Active());
        filter.SetMode(TEchoMode::On);
        QVERIFY(filter.Active());
        filter.Reset();
        QVERIFY(filter.Active());
    }
};

QTEST_GUILESS_MAIN(TstEchoFilter)
#include "tst_echo_filter.moc"
