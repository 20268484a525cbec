// The simulated switch's own side of 0x70..0x75, fed host frames directly: what it keeps, what it
// answers, what it refuses whole, and its state file.
#include "protocol/encodings.h"
#include "sim/sim_device.h"
#include "sim/sim_kla.h"
#include "transport/frame_codec.h"
#include "util/errors.h"

#include <QtTest>

namespace {
// Collects what the device writes; the last frame is the reply.
class TCaptureLink : public TSimLink {
public:
    // Each write is kept as its own list entry, so frame boundaries survive and Exchange can pick
    // the reply by index.
    void Write(const QByteArray& bytes, int) override { Writes << bytes; }
    // Returns true at once, so the device never blocks while the test drives it directly.
    bool Wait(std::chrono::milliseconds) override { return true; }
    void HangUp() override {}
    QList<QByteArray> Writes;
};

// Sends one command and returns the reply's payload (the frame after the acknowledgement).
QByteArray Exchange(TSimDevice& device, uint8_t code, const QByteArray& payload) {
    // A fresh link per exchange, so Writes holds only this command's output: the acknowledgement
    // first, then the reply.
    TCaptureLink link;
    device.Receive(BuildFrame(code, payload), link);
    // The host's acknowledgement of the reply, so the next command finds the device idle.
    device.Receive(BuildFrame(0xB1, QByteArray("0")), link);
    // Writes.at(1) is the reply. If the device wrote fewer than two frames (no reply), the result
    // is empty, so the caller's QCOMPARE fails instead of indexing out of range.
    return link.Writes.size() >= 2 ? FramePayload(ExtractFrame(link.Writes.at(1))) : QByteArray();
}

// Splits v into v / 16 and v % 16 and adds 0x30 to each: Slot(5) is "05", Slot(17) is "11", and
// 0..255 only ever yields bytes 0x30..0x3F.
QByteArray Slot(int v) {
    return QByteArray(1, char(0x30 + v / 16)) + char(0x30 + v % 16);
}
} // namespace

class TstSimKLA : public QObject {
    Q_OBJECT
private slots:
    void writesAreKeptAndReadBack() {
        TSimDevice device(QStringLiteral("QV-KLA"));
        // 29 bytes: version, one digit, two four-digit rooms, two digits, nine digits, then eight
        // raw bytes that the test expects to land in GLIP as plain numbers (F7 as 247, FF as 255).
        const QByteArray routing = QByteArray("0") + "1" + "0203" + "0915" + "1" + "7" + "012340123" +
                                   QByteArray::fromHex("F7F8F9FAFBFCFDFF");
        QCOMPARE(Exchange(device, 0x72, routing), QByteArray("01"));
        // The read returns exactly the block that was written.
        QCOMPARE(Exchange(device, 0x73, "0"), routing);
        // Three two-byte BCD times, then "35", which the assertions below expect as MonNum 3 and
        // RingNum 5.
        QCOMPARE(Exchange(device, 0x70,
                          QByteArray("0") + IntToBcd(45, 2) + IntToBcd(60, 2) + IntToBcd(150, 2) + "35"),
                 QByteArray("01"));
        const TSimKLAState s = device.State<TSimKLAState>();
        QCOMPARE(s.MonTime, 45);
        QCOMPARE(s.WaitTime, 60);
        QCOMPARE(s.TalkTime, 150);
        QCOMPARE(s.MonNum, 3);
        QCOMPARE(s.RingNum, 5);
        QCOMPARE(s.GLIP[0], 247);
        QCOMPARE(s.GLIP[7], 255);

        // Page 16: addresses 241..246 in slots 0..5; the filler slots past them change nothing.
        QByteArray page = QByteArray("0") + char(0x40);
        // Slot k carries Slot(k), except slot 2, which gets FF FF. The page is 2 + 12 + 20 = 34
        // bytes.
        for (int k = 0; k < 6; ++k)
            page += k == 2 ? QByteArray("\xFF\xFF", 2) : Slot(k);
        page += QByteArray(20, '\xFF');
        QCOMPARE(Exchange(device, 0x74, page), QByteArray("01"));
        const QByteArray read = Exchange(device, 0x75, QByteArray("0") + char(0x40));
        QCOMPARE(read.left(2), QByteArray("0") + char(0x40));
        QCOMPARE(read.mid(2, 12), Slot(0) + Slot(1) + "??" + Slot(3) + Slot(4) + Slot(5));
        // An empty slot reads as 3F 3F.
        QCOMPARE(read.mid(14), QByteArray(20, '?'));
        QCOMPARE(device.State<TSimKLAState>().IPMap[243], 255);
    }

    void aMalformedWriteIsRefusedWhole_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("payload");
        const QByteArray routing = QByteArray("0") + "1" + "0203" + "0915" + "1" + "7" + "012340123" +
                                   QByteArray::fromHex("F7F8F9FAFBFCFDFF");
        // One byte short of the 29-byte block.
        QTest::newRow("0x72 short") << 0x72 << routing.left(28);
        // Byte 10 is the single digit after the two rooms; "1" is accepted, "2" is refused.
        QTest::newRow("0x72 IP-table byte 2") << 0x72 << QByteArray(routing).replace(10, 1, "2");
        // Three bytes, where a timing block needs thirteen.
        QTest::newRow("0x70 short") << 0x70 << QByteArray("0\x30\x45");
        // The page number byte is one past the 0x40 page that writesAreKeptAndReadBack accepts.
        QTest::newRow("0x74 page 17") << 0x74 << QByteArray("0") + char(0x41) + QByteArray(32, '0');
        // 0x20 is below the 0x30..0x3F range that Slot produces.
        QTest::newRow("0x74 slot not a number") << 0x74 << QByteArray("01") + "0\x20" + QByteArray(30, '0');
    }
    // Each case runs on a fresh device and compares only the fields these writes could touch.
    void aMalformedWriteIsRefusedWhole() {
        QFETCH(int, code);
        QFETCH(QByteArray, payload);
        TSimDevice device(QStringLiteral("QV-KLA"));
        const TSimKLAState before = device.State<TSimKLAState>();
        QCOMPARE(Exchange(device, uint8_t(code), payload), QByteArray("00"));
        const TSimKLAState after = device.State<TSimKLAState>();
        QCOMPARE(after.StartRoom, before.StartRoom);
        QCOMPARE(after.MonTime, before.MonTime);
        QVERIFY(after.IPMap == before.IPMap);
    }

    void stateRoundTripsAndRefusesBadValues() {
        TSimDevice device(QStringLiteral("QV-KLA"));
        device.EditState<TSimKLAState>([](TSimKLAState& s) {
            s.EndRoom = "0999";
            s.UseIPList = true;
            s.GLIP[4] = 251;
            s.IPMap[200] = 17;
        });
        const QJsonObject saved = device.SaveState();
        TSimDevice copy(QStringLiteral("QV-KLA"));
        copy.LoadState(saved);
        const TSimKLAState s = copy.State<TSimKLAState>();
        QCOMPARE(s.EndRoom, QByteArray("0999"));
        QVERIFY(s.UseIPList);
        QCOMPARE(s.GLIP[4], 251);
        QCOMPARE(s.IPMap[200], 17);
        // An entry that was never edited keeps its default, which equals its own index.
        QCOMPARE(s.IPMap[201], 201);

        QJsonObject bad = saved;
        QJsonObject kla = bad.value(QStringLiteral("KLA")).toObject();
        // An IPMap array of the wrong length must make the whole load throw.
        kla.insert(QStringLiteral("IPMap"), QJsonArray{1, 2, 3});
        bad.insert(QStringLiteral("KLA"), kla);
        QVERIFY_THROWS_EXCEPTION(EVuzuraError, copy.LoadState(bad));
        // The failed load leaves the earlier loaded state in place.
        QCOMPARE(copy.State<TSimKLAState>().IPMap[200], 17);
    }
};

QTEST_GUILESS_MAIN(TstSimKLA)
#include "tst_sim_kla.moc"
