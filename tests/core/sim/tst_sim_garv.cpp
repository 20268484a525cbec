// The simulated Garv station on a real pty, driven with raw frames: its identity, the paging rules
// of both lists and its JSON state.
#include "protocol/encodings.h"
#include "sim/sim_common.h"
#include "sim/sim_garv.h"
#include "sim/sim_host.h"
#include "sim_test_port.h"

#include <QJsonArray>
#include <QtTest>

namespace {

class TFixture {
public:
    TFixture() : Host(QStringLiteral("Garv")) {}
    bool Start() {
        QString err;
        if (!Host.Start(&err)) {
            qWarning("%s", qPrintable(err));
            return false;
        }
        return Port.Open(Host.PortPath());
    }
    // The reply's payload.
    QByteArray Ask(uint8_t code, const QByteArray& payload) {
        return FramePayload(Command(Port, code, payload, true).Reply);
    }
    TSimGarvState State() { return Host.Device().State<TSimGarvState>(); }
    TSimHost Host;
    TSimTestPort Port;
};

QByteArray Head(int position, int count) {
    return QByteArray("0") + IntToBcd(position, 2) + DigitByte(count);
}

// Map entries "Ln" / room 0100 + n / IP index n + 2, as the host lays them out.
QByteArray MapEntries(int first, int count) {
    QByteArray out;
    for (int i = first; i < first + count; ++i) {
        const int ip = i + 2;
        out += QByteArray("L" + QByteArray::number(i)).rightJustified(8, ' ');
        out += QByteArray(1, char(0x30 + ip / 16)) + char(0x30 + ip % 16);
        out += RoomNoToBytes(IntToZeroPadStr(100 + i, 4));
    }
    return out;
}

QByteArray NameEntries(int first, int count) {
    QByteArray out;
    for (int i = first; i < first + count; ++i)
        out += IntToZeroPadAnsi(200 + i, 4) + QByteArray("N" + QByteArray::number(i)).leftJustified(20, ' ');
    return out;
}

const QByteArray kOk("01");
const QByteArray kRefused("00");
} // namespace

class TstSimGarv : public QObject {
    Q_OBJECT
private slots:
    // Version, eight unread bytes, hardware version (15) at 9, software version (8) at 24,
    // model (10) at 32, serial at 42: 50 bytes.
    void identityHasItsOffsets() {
        TFixture f;
        QVERIFY(f.Start());
        f.Host.Device().EditState<TSimCommonState>([](TSimCommonState& s) { s.Serial = "2301150042"; });
        const QByteArray p = f.Ask(0x81, "0");
        QCOMPARE(p.size(), 50);
        QCOMPARE(p.mid(9, 15), QByteArray("V2.1.0-20230415"));
        QCOMPARE(p.mid(24, 8), QByteArray("V1.20.06"));
        QCOMPARE(p.mid(32, 10), QByteArray("Garv      "));
        QCOMPARE(p.mid(42), IntToBcd(23, 1) + IntToBcd(1, 1) + "150042");
    }

    // A page starts inside the list or right after it and writes its entries from there; its
    // count byte must match its entries, and no more than a page holds.
    void writtenPagesFollowThePagingRules_data() {
        QTest::addColumn<bool>("names");
        QTest::addColumn<QList<QByteArray>>("pages"); // written after the clear command
        QTest::addColumn<QList<QByteArray>>("answers");
        QTest::addColumn<int>("count");
        QTest::newRow("map/twoPages")
            << false << QList<QByteArray>{Head(1, 7) + MapEntries(0, 7), Head(8, 1) + MapEntries(7, 1)}
            << QList<QByteArray>{kOk, kOk} << 8;
        QTest::newRow("map/gap") << false << QList<QByteArray>{Head(3, 1) + MapEntries(0, 1)}
                                 << QList<QByteArray>{kRefused} << 0;
        QTest::newRow("map/eightInAPage")
            << false << QList<QByteArray>{Head(1, 8) + MapEntries(0, 8)} << QList<QByteArray>{kRefused} << 0;
        QTest::newRow("map/countNotEntries")
            << false << QList<QByteArray>{Head(1, 2) + MapEntries(0, 1)} << QList<QByteArray>{kRefused} << 0;
        QTest::newRow("map/ipNibbleTooHigh")
            << false << QList<QByteArray>{Head(1, 1) + MapEntries(0, 1).replace(8, 2, "\x40\x30")}
            << QList<QByteArray>{kRefused} << 0;
        QTest::newRow("names/rewriteFirstPage")
            << true
            << QList<QByteArray>{Head(1, 3) + NameEntries(0, 3), Head(4, 3) + NameEntries(3, 3),
                                 Head(1, 1) + NameEntries(9, 1)}
            << QList<QByteArray>{kOk, kOk, kOk} << 6;
        QTest::newRow("names/fourInAPage")
            << true << QList<QByteArray>{Head(1, 4) + NameEntries(0, 4)} << QList<QByteArray>{kRefused} << 0;
    }
    void writtenPagesFollowThePagingRules() {
        QFETCH(bool, names);
        QFETCH(QList<QByteArray>, pages);
        QFETCH(QList<QByteArray>, answers);
        QFETCH(int, count);
        TFixture f;
        QVERIFY(f.Start());
        QCOMPARE(f.Ask(names ? 0x88 : 0x85, "0"), kOk);
        for (int i = 0; i < pages.size(); ++i)
            QCOMPARE(f.Ask(names ? 0x86 : 0x82, pages.at(i)), answers.at(i));
        QCOMPARE(f.Ask(names ? 0x87 : 0x84, "0"), QByteArray("0") + IntToBcd(count, 2));
    }

    // A read page: version, position, count, then up to a page of entries from the position.
    void readPagesStartAtTheirPosition() {
        TFixture f;
        QVERIFY(f.Start());
        QCOMPARE(f.Ask(0x82, Head(1, 7) + MapEntries(0, 7)), kOk);
        QCOMPARE(f.Ask(0x82, Head(8, 2) + MapEntries(7, 2)), kOk);
        QCOMPARE(f.Ask(0x83, QByteArray("0") + IntToBcd(8, 2)), Head(8, 2) + MapEntries(7, 2));
        QCOMPARE(f.Ask(0x83, QByteArray("0") + IntToBcd(10, 2)), Head(10, 0));
        QCOMPARE(f.Ask(0x86, Head(1, 2) + NameEntries(0, 2)), kOk);
        QCOMPARE(f.Ask(0x89, QByteArray("0") + IntToBcd(1, 2)), Head(1, 2) + NameEntries(0, 2));
        QCOMPARE(f.State().Names.at(1).Name, QByteArray("N1"));
    }

    // "?0" is the empty IP index: what the host sends for IP index 240 comes back empty.
    void theEmptyMarkIsKeptAsNoIpIndex() {
        TFixture f;
        QVERIFY(f.Start());
        QCOMPARE(f.Ask(0x82, Head(1, 1) + MapEntries(0, 1).replace(8, 2, "?0")), kOk);
        QCOMPARE(f.State().Map.at(0).DorAddr, QString());
        QCOMPARE(f.Ask(0x83, QByteArray("0") + IntToBcd(1, 2)).mid(12, 2), QByteArray("?0"));
    }

    void stateRoundTripsThroughJson() {
        TSimHost host(QStringLiteral("Garv"));
        host.Device().EditState<TSimGarvState>([](TSimGarvState& s) {
            s.Map = {{"GATE", "12", "0101"}, {"B", "", "0102"}};
            s.Names = {{"0101", "Ann"}};
        });
        const QJsonObject json = host.Device().SaveState();
        TSimHost other(QStringLiteral("Garv"));
        other.Device().LoadState(json);
        QCOMPARE(other.Device().State<TSimGarvState>().Map, host.Device().State<TSimGarvState>().Map);
        QCOMPARE(other.Device().State<TSimGarvState>().Names, host.Device().State<TSimGarvState>().Names);
        QJsonObject bad = json;
        QJsonObject garv = bad.value("Garv").toObject();
        garv.insert("Map",
                    QJsonArray{QJsonObject{{"CusLabel", "X"}, {"DorAddr", "300"}, {"FDAddr", "0101"}}});
        bad.insert("Garv", garv);
        QVERIFY_THROWS_EXCEPTION(EVuzuraError, other.Device().LoadState(bad));
    }
};

QTEST_GUILESS_MAIN(TstSimGarv)
#include "tst_sim_garv.moc"
