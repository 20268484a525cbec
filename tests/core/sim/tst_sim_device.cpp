// The simulated device on a real pty, driven from the slave side with raw reads and writes.
#include "protocol/encodings.h"
#include "sim/sim_access.h"
#include "sim/sim_common.h"
#include "sim/sim_device_types.h"
#include "sim/sim_host.h"
#include "sim/sim_pirn.h"
#include "sim/sim_state_json.h"
#include "sim_test_port.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

// Lets TSimFaults serve as a QTest data column, as faultChangesTheNextAnswer_data uses it.
Q_DECLARE_METATYPE(TSimFaults)

namespace {
// The device reads these bytes as code 0x37 with payload "0", as
// modelQueryIsAcknowledgedThenAnswered checks through ReceivedFrames.
const QByteArray kModelQuery = HexBytes("0237303130CA03");

// Builds a QByteArray from a C string so rows match their QByteArray column type. It stops at the
// first NUL, so bytes after a NUL cannot be passed this way.
QByteArray Payload(const char* text) {
    return QByteArray(text);
}

// A floor-map frame laid out as the host packs it: floor addresses at 2 + 2i, extension
// addresses at 32 + 4i and 34 + 4i, filler elsewhere.
QByteArray MapFrame(int frameNo, const QList<TSimFDMapEntry>& entries) {
    // The frame starts with "0" and the frame number digit, then a 90-byte area of 0xFF filler.
    // Offsets inside the area are two less than in the frame: floor addresses at 2i, extension
    // pairs at 30 + 4i and 32 + 4i. Fifteen entries fill the area exactly, with floor addresses
    // taking 0–29 and extensions 30–89.
    QByteArray p("0");
    p.append(DigitByte(frameNo));
    QByteArray area(90, '\xFF');
    for (int i = 0; i < entries.size(); ++i) {
        // An address such as "0101" becomes the number 101, written into two bytes by IntToBcd.
        area.replace(2 * i, 2, IntToBcd(entries[i].SFDAddr.toInt(), 2));
        if (!entries[i].EFDAddr1.isEmpty())
            area.replace(30 + 4 * i, 2, IntToBcd(entries[i].EFDAddr1.toInt(), 2));
        if (!entries[i].EFDAddr2.isEmpty())
            area.replace(32 + 4 * i, 2, IntToBcd(entries[i].EFDAddr2.toInt(), 2));
    }
    return p + area;
}

// Host is declared before Port, so Port is destroyed first and the slave side closes before the
// host goes down.
class TFixture {
public:
    explicit TFixture(const QString& type = QStringLiteral("Pirn")) : Host(type) {}
    // Starts the host, then opens its pty path. A host failure is logged and returned as false
    // without opening the port.
    bool Start() {
        QString err;
        if (!Host.Start(&err)) {
            qWarning("%s", qPrintable(err));
            return false;
        }
        return Port.Open(Host.PortPath());
    }
    TSimHost Host;
    TSimTestPort Port;
};
} // namespace

class TstSimDevice : public QObject {
    Q_OBJECT
private slots:
    // The device answers a ping with 0x0B and counts it.
    void pingIsAnsweredReady() {
        TFixture f;
        QVERIFY(f.Start());
        QVERIFY(f.Port.Write(QByteArray(1, '\x0A')));
        QCOMPARE(f.Port.Read(1), QByteArray(1, '\x0B'));
        QCOMPARE(f.Host.Device().PingCount(), 1);
    }

    // The reply payload is "0" followed by the model padded with spaces to ten characters, e.g.
    // "Vexa" plus six spaces, while "DA-LIFT_V2" is ten characters already. The "pirn" row shows
    // the type name is also accepted in lower case.
    void modelQueryIsAcknowledgedThenAnswered_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("Vexa") << "Vexa" << Payload("0Vexa      ");
        QTest::newRow("Tolu") << "Tolu" << Payload("0Tolu      ");
        QTest::newRow("Pirn") << "pirn" << Payload("0Pirn      ");
        QTest::newRow("Garv") << "Garv" << Payload("0Garv      ");
        QTest::newRow("DA-LIFT") << "DA-LIFT" << Payload("0DA-LIFT   ");
        QTest::newRow("DA-LIFT_V2") << "DA-LIFT_V2" << Payload("0DA-LIFT_V2");
        QTest::newRow("QV-KLA") << "QV-KLA" << Payload("0QV-KLA    ");
    }
    void modelQueryIsAcknowledgedThenAnswered() {
        QFETCH(QString, type);
        QFETCH(QByteArray, payload);
        TFixture f(type);
        QVERIFY(f.Start());
        QVERIFY(f.Port.Write(kModelQuery));
        const QByteArray expected = kAck + BuildFrame(0x37, payload);
        QCOMPARE(f.Port.Read(expected.size()), expected);
        // For one type the reply is also pinned byte by byte, so a change in BuildFrame, which the
        // expected frames share, cannot pass unnoticed.
        if (type == QLatin1String("pirn"))
            QCOMPARE(expected.mid(kAck.size()), HexBytes("02373041305069726E20202020202033"
                                                         "03"));
        // The device now waits for the host's acknowledgement, which it takes without answering.
        QTRY_VERIFY(f.Host.Device().AwaitingHostAck());
        QVERIFY(f.Port.Write(kHostAck));
        // The host's acknowledgement ends the wait, and the device sends nothing for it.
        QTRY_VERIFY(!f.Host.Device().AwaitingHostAck());
        // The device records both frames it got: the query as code 0x37 with payload "0", and the
        // host's acknowledgement as raw bytes.
        const QList<TSimFrame> frames = f.Host.ReceivedFrames();
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames[0].Code(), uint8_t(0x37));
        QCOMPARE(frames[0].Payload(), QByteArray("0"));
        QCOMPARE(frames[1].Bytes, kHostAck);
        // A later ping is still answered, and no host acknowledgement counts as missed.
        QVERIFY(f.Port.Write(QByteArray(1, '\x0A')));
        QCOMPARE(f.Port.Read(1), QByteArray(1, '\x0B'));
        QCOMPARE(f.Host.Device().MissedHostAcks(), 0);
    }

    // Each text holds 0x02 or 0x03 bytes, which the device doubles on the line. The literals are
    // split where a letter follows an escape, because a hex escape would otherwise take in the hex
    // digits after it, as "\x02B" would.
    void doubledBytesCountInChecksum_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("one 0x02") << QByteArray("A\x02"
                                                "B");
        QTest::newRow("one 0x03") << QByteArray("Name\x03");
        QTest::newRow("three 0x03 in a row") << QByteArray("\x03\x03\x03"
                                                           "ab");
        // The undoubled frame sums to 0xF9; the three extra 0x03 carry the sum past 0xFF to 0x02,
        // so the device's checksum is 0x02 + 0x30 = 0x32.
        QTest::newRow("checksum sum wraps below 0x30") << QByteArray("\x03\x03\x03"
                                                                     "xy");
        QTest::newRow("0x02 and 0x03 mixed") << QByteArray("\x02\x03"
                                                           "ab\x03\x02");
    }
    void doubledBytesCountInChecksum() {
        QFETCH(QByteArray, text);
        TFixture f;
        QVERIFY(f.Start());
        // The text becomes the project name, which the 0x36 request below reads back.
        f.Host.Device().EditState<TSimCommonState>([&](TSimCommonState& s) { s.ProjectName = text; });
        QVERIFY(f.Port.Write(BuildFrame(0x36, QByteArray("00\xA1"))));
        QCOMPARE(f.Port.Read(kAck.size()), kAck);
        const QByteArray raw = f.Port.ReadRawFrame();
        const QByteArray plain = BuildFrame(0x36, "00" + text);
        // Each 0x02 or 0x03 is sent twice, so the raw frame grows one byte per such byte; the
        // mixed row adds four.
        const int special = int(text.count('\x02') + text.count('\x03'));
        QCOMPARE(raw.size(), plain.size() + special);
        // The length field declares the payload before doubling; the checksum covers the
        // doubled bytes.
        QCOMPARE(raw.left(4), plain.left(4));
        // The checksum sits just before the end byte and is computed over every byte before it, as
        // received.
        QCOMPARE(uint8_t(raw.at(raw.size() - 2)), CalcCheckSum(raw.left(raw.size() - 2)));
        // ExtractFrame removes the doubling and gives back the plain frame.
        QCOMPARE(ExtractFrame(raw), plain);
    }

    // Writes the parameter block with 0x30 and region and location with 0x40, neither of which has
    // a reply, then reads everything with 0x31. The 62-byte reply holds parameters at 0–12,
    // hardware version at 13–27, software version at 28–35, model at 36–45, serial at 46–53, two
    // voltage readings at 54–57, and region and location at 58–61.
    void pirnParametersWriteThenRead() {
        TFixture f;
        QVERIFY(f.Start());
        f.Host.Device().EditState<TSimCommonState>([](TSimCommonState& s) {
            s.HDVersion = "HW-PIRN-0000001";
            s.SoftVersion = "SW-1.234";
            s.Serial = QStringLiteral("1234567890");
            s.StandbyVoltage = 12.0;
            s.WorkVoltage = 11.0;
        });
        // MonTime 30, WaitTime 30, TalkTime 90, UnlockTime 1, MonSpeak 1, MonUnLock 1,
        // UnlockMode 0, MonNum 2, RingNum 1.
        const QByteArray params = HexBytes("30306030603"
                                           "0C031313130"
                                           "3231");
        TAnswer a = Command(f.Port, 0x30, params, false);
        QCOMPARE(a.Ack, kAck);
        // Writes region 1000 and location 2000 in two bytes each; they come back at offset 58 of
        // the read.
        a = Command(f.Port, 0x40, "0" + IntToBcd(1000, 2) + IntToBcd(2000, 2), false);
        QCOMPARE(a.Ack, kAck);
        a = Command(f.Port, 0x31, "0", true);
        QCOMPARE(a.Ack, kAck);
        // Byte 1 of a frame is its command code, right after the start byte.
        QCOMPARE(a.Reply.at(1), '\x31');
        const QByteArray r = FramePayload(a.Reply);
        QCOMPARE(r.size(), 62);
        QCOMPARE(r.left(13), params);
        QCOMPARE(r.mid(13, 15), QByteArray("HW-PIRN-0000001"));
        QCOMPARE(r.mid(28, 8), QByteArray("SW-1.234"));
        QCOMPARE(r.mid(36, 10), QByteArray("Pirn      "));
        QCOMPARE(r.mid(46, 8), QByteArray("\x42\x64"
                                          "567890"));
        // Decodes a 10-bit reading: the low three bits of the first byte give bits 7–9, and the
        // low seven bits of the second byte give bits 0–6.
        auto reading = [&](int at) {
            return ((uint8_t(r.at(at)) & 0x07) << 7) | (uint8_t(r.at(at + 1)) & 0x7F);
        };
        // 12.0 × 2048 / 57 = 431.2, stored as 431, which is 3 in the first byte and 47 in the
        // second; 11.0 gives 395.2, stored as 395.
        QCOMPARE(reading(54), 431); // 12.0 V / (57/2048 V)
        QCOMPARE(reading(56), 395); // 11.0 V
        QCOMPARE(r.mid(58, 4), HexBytes("40305030"));
        // The writes also reached the device's state, not only its replies.
        const TSimPirnState s = f.Host.Device().State<TSimPirnState>();
        QCOMPARE(s.MonTime, 30);
        QCOMPARE(s.TalkTime, 90);
        QCOMPARE(s.MonNum, 2);
        // Command acknowledges each reply, so the device counts no missed acknowledgement.
        QCOMPARE(f.Host.Device().MissedHostAcks(), 0);
    }

    // Each row writes one setting and reads it back, and expected is compared at offset at in the
    // read reply's payload. A refused write gets "00" instead of "01".
    void pirnSettingsWriteThenRead_data() {
        QTest::addColumn<uint8_t>("writeCode");
        QTest::addColumn<QByteArray>("writePayload");
        QTest::addColumn<QByteArray>("writeReply"); // empty: the command has no reply
        QTest::addColumn<uint8_t>("readCode");
        QTest::addColumn<QByteArray>("readPayload");
        QTest::addColumn<int>("at"); // where the expected bytes sit in the read reply
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("passwords") << uint8_t(0x38) << Payload("0ABCDEFGH8765432143218765") << Payload("01")
                                   << uint8_t(0x39) << Payload("0") << 0
                                   << Payload("0ABCDEFGH8765432143218765");
        // A four-byte password payload is refused, so the read still shows the preset passwords.
        QTest::newRow("passwords of the wrong length are refused")
            << uint8_t(0x38) << Payload("0ABC") << Payload("00") << uint8_t(0x39) << Payload("0") << 0
            << Payload("08888888866666666123456"
                       "78");
        QTest::newRow("advanced") << uint8_t(0x3A) << Payload("012304") << Payload("01") << uint8_t(0x3B)
                                  << Payload("0") << 0 << Payload("012304");
        QTest::newRow("input mode") << uint8_t(0x3C) << Payload("01") << Payload("01") << uint8_t(0x3D)
                                    << Payload("0") << 0 << Payload("01");
        // Names are written with 0x33, which gets no reply, and read with 0x36 and the same type
        // digit.
        QTest::newRow("project name") << uint8_t(0x33) << Payload("00Tower A") << QByteArray()
                                      << uint8_t(0x36) << QByteArray("00\xA1") << 0 << Payload("00Tower A");
        QTest::newRow("device name") << uint8_t(0x33) << Payload("01Gate 2") << QByteArray() << uint8_t(0x36)
                                     << QByteArray("01\xA1") << 0 << Payload("01Gate 2");
        // The serial written with 0x32 shows at offset 46 of the 0x31 reply. Its first two bytes
        // come back different from how they were written, while the six text bytes come back as
        // sent.
        QTest::newRow("serial number") << uint8_t(0x32)
                                       << QByteArray("0\x3C\x52"
                                                     "ABC123")
                                       << QByteArray() << uint8_t(0x31) << Payload("0") << 46
                                       << QByteArray("\x42\x64"
                                                     "ABC123");
        QTest::newRow("region and location")
            << uint8_t(0x40) << QByteArray("0\x31\x52\x30\x37") << QByteArray() << uint8_t(0x31)
            << Payload("0") << 58 << QByteArray("\x31\x52\x30\x37");
    }
    void pirnSettingsWriteThenRead() {
        QFETCH(uint8_t, writeCode);
        QFETCH(QByteArray, writePayload);
        QFETCH(QByteArray, writeReply);
        QFETCH(uint8_t, readCode);
        QFETCH(QByteArray, readPayload);
        QFETCH(int, at);
        QFETCH(QByteArray, expected);
        TFixture f;
        QVERIFY(f.Start());
        // A reply is awaited only when the row names one, and that reply must be a frame with the
        // write's own code.
        TAnswer a = Command(f.Port, writeCode, writePayload, !writeReply.isEmpty());
        QCOMPARE(a.Ack, kAck);
        if (!writeReply.isEmpty())
            QCOMPARE(a.Reply, BuildFrame(writeCode, writeReply));
        a = Command(f.Port, readCode, readPayload, true);
        QCOMPARE(a.Ack, kAck);
        // The read reply must carry the read's code, and the expected bytes are compared only at
        // their offset.
        QCOMPARE(a.Reply.at(1), char(readCode));
        QCOMPARE(FramePayload(a.Reply).mid(at, expected.size()), expected);
    }

    // Sixteen entries are one more than a frame holds, so the map needs two frames. Entry i has a
    // first extension when i is not a multiple of 3 and a second when i is even: entry 0 is
    // ("0101", "", "9900") and entry 1 is ("0102", "2001", "").
    void floorMapOfSixteenEntriesWriteThenRead() {
        TFixture f;
        QVERIFY(f.Start());
        QList<TSimFDMapEntry> map;
        for (int i = 0; i < 16; ++i)
            map.append({IntToZeroPadStr(101 + i, 4), i % 3 ? IntToZeroPadStr(2000 + i, 4) : QString(),
                        i % 2 ? QString() : IntToZeroPadStr(9900 + i, 4)});
        const QByteArray frame1 = MapFrame(1, map.mid(0, 15));
        const QByteArray frame2 = MapFrame(2, map.mid(15));
        // Frame 0 with "00" starts the write, then frames 1 and 2 carry 15 entries and 1 entry;
        // each frame is answered "01".
        for (const QByteArray& p : {QByteArray("00"), frame1, frame2}) {
            const TAnswer a = Command(f.Port, 0x3E, p, true);
            QCOMPARE(a.Ack, kAck);
            QCOMPARE(a.Reply, BuildFrame(0x3E, "01"));
        }
        // The two frames join into one list of 16 entries, in order.
        QCOMPARE(f.Host.Device().State<TSimFloorMapState>().Entries, map);

        // A frame-0 read answers with the frame count as its last digit: 2 here, and 0 after the
        // reset below.
        TAnswer a = Command(f.Port, 0x3F, "00", true);
        QCOMPARE(a.Reply, BuildFrame(0x3F, "002"));
        a = Command(f.Port, 0x3F, "01", true);
        // Each frame reads back exactly as written, filler included.
        QCOMPARE(a.Reply, BuildFrame(0x3F, frame1));
        a = Command(f.Port, 0x3F, "02", true);
        QCOMPARE(a.Reply, BuildFrame(0x3F, frame2));

        // Frame 0 starts a new map.
        Command(f.Port, 0x3E, "00", true);
        a = Command(f.Port, 0x3F, "00", true);
        QCOMPARE(a.Reply, BuildFrame(0x3F, "000"));
        // There are at most seven frames.
        a = Command(f.Port, 0x3E, MapFrame(8, map.mid(0, 1)), true);
        QCOMPARE(a.Reply, BuildFrame(0x3E, "00"));
    }

    void accessModuleState() {
        TFixture f;
        QVERIFY(f.Start());
        f.Host.Device().EditState<TSimAccessState>([](TSimAccessState& s) {
            s.CardCount = 12;
            s.MCardAdd = QStringLiteral("12345678");
            s.MCardDel.clear();
        });
        // The expected bytes follow from the four values set just above, so changing any of them
        // changes the reply.
        const TAnswer a = Command(f.Port, 0xC0, "0", true);
        QCOMPARE(a.Ack, kAck);
        // Present, 12 cards, add card 12345678, no delete card (16777215).
        QCOMPARE(a.Reply, BuildFrame(0xC0, HexBytes("30313042426486A846A7A245")));
    }

    // Each row pairs a TSimFaults with one request and the answer that fault produces. Every row
    // starts from an empty TSimFaults, so no switch carries over from the row before.
    void faultChangesTheNextAnswer_data() {
        QTest::addColumn<TSimFaults>("faults");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("faultyAnswer");
        const QByteArray ping(1, '\x0A');
        const QByteArray model = BuildFrame(0x37, "0Pirn      ");
        QByteArray badModel = model;
        // badModel is the good reply with its checksum byte, the second last, raised by one.
        badModel[badModel.size() - 2] = char(uint8_t(badModel.at(badModel.size() - 2)) + 1);
        TSimFaults t;
        t.Busy = true;
        // Busy answers a ping with 0x0C instead of 0x0B.
        QTest::newRow("busy") << t << ping << QByteArray(1, '\x0C');
        t = {};
        t.Silent = true;
        QTest::newRow("silent ping") << t << ping << QByteArray();
        QTest::newRow("silent frame") << t << kModelQuery << QByteArray();
        t = {};
        t.DropAcks = 1;
        // A dropped acknowledgement brings nothing at all for that request, reply included.
        QTest::newRow("dropped acknowledgement") << t << kModelQuery << QByteArray();
        t = {};
        t.BadChecksumReplies = 1;
        QTest::newRow("bad checksum") << t << kModelQuery << kAck + badModel;
        t = {};
        t.StrayByteReplies = 1;
        // One 0xEE byte arrives between the acknowledgement and the reply.
        QTest::newRow("stray byte") << t << kModelQuery << kAck + '\xEE' + model;
        t = {};
        t.ShortReplies = 1;
        t.ShortReplyKeep = 3;
        // ShortReplyKeep 3 cuts the reply payload to its first three bytes and sends them as a
        // valid frame of that length.
        QTest::newRow("short reply") << t << kModelQuery << kAck + BuildFrame(0x37, "0Pi");
        t = {};
        t.AckDelayMs = 50;
        t.ReplyDelayMs = 50;
        // Delays and pacing change only the timing, so the bytes are those of a normal answer.
        QTest::newRow("delays") << t << kModelQuery << kAck + model;
        t = {};
        t.PaceBaud = 9600;
        QTest::newRow("paced") << t << kModelQuery << kAck + model;
    }
    // The faulty answer comes once; with the fault switched off (or used up) the same request
    // gets the normal answer, and nothing else comes in between.
    void faultChangesTheNextAnswer() {
        QFETCH(TSimFaults, faults);
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, faultyAnswer);
        // A one-byte request is a ping; any other request is the model query.
        const bool isPing = request.size() == 1;
        const QByteArray normal = isPing ? QByteArray(1, '\x0B') : kAck + BuildFrame(0x37, "0Pirn      ");
        TFixture f;
        QVERIFY(f.Start());
        TSimDevice& dev = f.Host.Device();
        dev.SetFaults(faults);
        QVERIFY(f.Port.Write(request));
        // Waits until the device has taken the first request, so the counters below are read after
        // it acted.
        if (isPing)
            QTRY_COMPARE(dev.PingCount(), 1);
        else
            QTRY_COMPARE(dev.ReceivedFrames().size(), 1);
        // Counters are used up, switches stay until reset.
        QCOMPARE(dev.Faults().DropAcks, 0);
        QCOMPARE(dev.Faults().BadChecksumReplies, 0);
        QCOMPARE(dev.Faults().StrayByteReplies, 0);
        QCOMPARE(dev.Faults().ShortReplies, 0);
        // Clears the switches, such as Busy and Silent, which would otherwise still apply to the
        // second request.
        dev.SetFaults({});
        QVERIFY(f.Port.Write(request));
        // One read covers both answers, so any byte between them would shift the comparison.
        const QByteArray expected = faultyAnswer + normal;
        QCOMPARE(f.Port.Read(expected.size()), expected);
    }

    // There are two ways to lose the line: the device hangs up by fault after one frame, or the
    // host unplugs it.
    void lineLossIsSeenByTheHostAndReplugServesAgain_data() {
        QTest::addColumn<bool>("byFault");
        QTest::newRow("device hangs up after one frame") << true;
        QTest::newRow("Unplug") << false;
    }
    void lineLossIsSeenByTheHostAndReplugServesAgain() {
        QFETCH(bool, byFault);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString link = dir.filePath(QStringLiteral("ttyBUS"));
        TSimHost host(QStringLiteral("Pirn"));
        host.SetLinkPath(link);
        QString err;
        QVERIFY2(host.Start(&err), qPrintable(err));
        QCOMPARE(QFileInfo(link).symLinkTarget(), host.PortPath());
        // A value set before the loss is checked after the replug, so the state must survive it.
        host.Device().EditState<TSimPirnState>([](TSimPirnState& s) { s.MonTime = 77; });
        {
            TSimTestPort port(link);
            QVERIFY(port.IsOpen());
            if (byFault) {
                host.Device().EditFaults([](TSimFaults& f) { f.HangUpAfterFrames = 1; });
                // The first frame is still answered in full, and the second query then meets the
                // hang-up.
                QCOMPARE(Command(port, 0x37, "0", true).Reply, BuildFrame(0x37, "0Pirn      "));
                QVERIFY(port.Write(kModelQuery));
            } else {
                host.Unplug();
            }
            // On the slave side the loss shows as POLLHUP or POLLERR. The host then reports
            // unplugged, drops its pty path and removes the link; the link removal is polled
            // because it may lag.
            QVERIFY(port.WaitHangUp());
            QVERIFY(!host.IsPlugged());
            QVERIFY(host.PortPath().isEmpty());
            QTRY_VERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
        }
        // Replug opens a new pty and points the link at it again.
        QVERIFY2(host.Replug(&err), qPrintable(err));
        QVERIFY(host.IsPlugged());
        QCOMPARE(QFileInfo(link).symLinkTarget(), host.PortPath());
        TSimTestPort port(link);
        QVERIFY(port.IsOpen());
        QVERIFY(port.Write(QByteArray(1, '\x0A')));
        QCOMPARE(port.Read(1), QByteArray(1, '\x0B'));
        QCOMPARE(host.Device().State<TSimPirnState>().MonTime, 77);
        // -1 is the off value; after the replug the fault is off in both rows, so the device does
        // not hang up again.
        QCOMPARE(host.Device().Faults().HangUpAfterFrames, -1);
        host.Stop();
        QVERIFY(!QFileInfo(link).isSymLink());
    }

    // At 1200 baud each byte takes ten bit times.
    void pacedBytesTakeTheirLineTime() {
        TFixture f;
        QVERIFY(f.Start());
        f.Host.Device().EditFaults([](TSimFaults& t) { t.PaceBaud = 1200; });
        QElapsedTimer timer;
        timer.start();
        // Acknowledgement (7 bytes) and parameter reply (68 bytes): 750 bit times, 625 ms.
        const TAnswer a = Command(f.Port, 0x31, "0", true);
        QCOMPARE(a.Ack, kAck);
        QCOMPARE(FramePayload(a.Reply).size(), 62);
        // The check accepts anything from 600 ms up, 25 ms below the computed 625 ms.
        QVERIFY2(timer.elapsed() >= 600, qPrintable(QString::number(timer.elapsed())));
    }

    // A host that has seen the device hang up finds the line unplugged at once, every time: a
    // test or a bench that replugs only an unplugged line must never see it still plugged (it
    // would wait in vain for the device to come back).
    void hangUpSeenMeansUnplugged() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString link = dir.filePath(QStringLiteral("ttyBUS"));
        TSimHost host(QStringLiteral("Pirn"));
        host.SetLinkPath(link);
        QString err;
        QVERIFY2(host.Start(&err), qPrintable(err));
        // Runs fifty rounds, each with a fresh port on the link. HangUpAfterFrames 0 makes the
        // device hang up on the first frame, and IsPlugged must already be false once the hang-up
        // is seen.
        for (int round = 0; round < 50; ++round) {
            TSimTestPort port(link);
            QVERIFY(port.IsOpen());
            host.Device().EditFaults([](TSimFaults& f) { f.HangUpAfterFrames = 0; });
            QVERIFY(port.Write(kModelQuery));
            QVERIFY(port.WaitHangUp());
            QVERIFY2(!host.IsPlugged(), qPrintable(QStringLiteral("round %1").arg(round)));
            // Replug closes each round, so the next round opens the new pty through the same link.
            QVERIFY2(host.Replug(&err), qPrintable(err));
        }
    }

    void stopEndsALongReplyDelay() {
        TFixture f;
        QVERIFY(f.Start());
        // An hour-long reply delay starts after the acknowledgement. Stop must end that wait, and
        // the slave then sees the hang-up.
        f.Host.Device().EditFaults([](TSimFaults& t) { t.ReplyDelayMs = 3600 * 1000; });
        QVERIFY(f.Port.Write(kModelQuery));
        QCOMPARE(f.Port.Read(kAck.size()), kAck);
        f.Host.Stop(); // returns although the reply is an hour away
        QVERIFY(f.Port.WaitHangUp());
        QVERIFY(!f.Host.IsPlugged());
    }

    void startFailsClearlyWhenTheLinkPathIsTaken() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A regular file already at the link path makes Start fail with a message saying so, and
        // the file is left in place.
        const QString path = dir.filePath(QStringLiteral("taken"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        TSimHost host(QStringLiteral("Pirn"));
        host.SetLinkPath(path);
        QString err;
        QVERIFY(!host.Start(&err));
        QVERIFY2(err.contains(QLatin1String("not a symbolic link")), qPrintable(err));
        QVERIFY(!host.IsPlugged());
        QVERIFY(QFileInfo(path).isFile());
    }

    void unknownTypeIsRefused() {
        // An unknown type name throws from the constructor. Seven types are known, one per row of
        // modelQueryIsAcknowledgedThenAnswered_data.
        QVERIFY_THROWS_EXCEPTION(EVuzuraError, TSimDevice(QStringLiteral("Pirnx")));
        QCOMPARE(SimDeviceTypes().size(), 7);
    }

    void stateJsonRoundTrip() {
        // State holding bytes that are not plain text (0x02, 0xFF, a NUL, 0xE9) is saved to a file
        // and loaded into a second device, and the two saved states must match.
        TSimDevice a(QStringLiteral("Pirn"));
        a.EditState<TSimPirnState>([](TSimPirnState& s) {
            s.MonTime = 600;
            s.RingNum = 3;
            s.SystemPass = "\x02"
                           "abc\xFF"
                           "xyz";
            s.DoorInput = 1;
        });
        a.EditState<TSimCommonState>([](TSimCommonState& s) {
            s.Model = "PirnX";
            // The length argument keeps the NUL; without it the array would end before that byte.
            s.ProjectName = QByteArray("\x03\x00\xE9", 3);
            s.RegionNo = 1234;
        });
        a.EditState<TSimFloorMapState>([](TSimFloorMapState& s) {
            s.Entries = {{"0101", "", "0203"}, {"9999", "0001", ""}};
        });
        a.EditState<TSimAccessState>([](TSimAccessState& s) {
            s.HavAccess = false;
            s.MCardDel = QStringLiteral("00000042");
        });
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("state.json"));
        QString err;
        QVERIFY2(SimSaveStateFile(a, file, &err), qPrintable(err));
        TSimDevice b(QStringLiteral("Pirn"));
        QVERIFY2(SimLoadStateFile(b, file, &err), qPrintable(err));
        // Comparing the whole SaveState output covers every field; the checks after it single out
        // the byte fields and the entry count.
        QCOMPARE(b.SaveState(), a.SaveState());
        QCOMPARE(b.State<TSimPirnState>().SystemPass, QByteArray("\x02"
                                                                 "abc\xFF"
                                                                 "xyz"));
        QCOMPARE(b.State<TSimCommonState>().ProjectName, QByteArray("\x03\x00\xE9", 3));
        QCOMPARE(b.State<TSimFloorMapState>().Entries.size(), 2);
        QCOMPARE(b.State<TSimAccessState>().HavAccess, false);
    }

    // Each row holds one bad value, and the error message must name that field or, for the last
    // row, the foreign type.
    void stateJsonWithABadValueChangesNothing_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        QTest::newRow("text for a number") << QByteArray(R"({"Pirn": {"MonTime": "x"}})") << "MonTime";
        QTest::newRow("out of range") << QByteArray(R"({"Pirn": {"UnlockTime": 100}})") << "UnlockTime";
        QTest::newRow("floor address with a letter")
            << QByteArray(R"({"FloorMap": {"Entries": [{"SFDAddr": "12a4"}]}})") << "SFDAddr";
        QTest::newRow("model too long") << QByteArray(R"({"Common": {"Model": "Pirn-123456"}})") << "Model";
        // A character above U+00FF has no single-byte form, so SystemPass rejects it.
        QTest::newRow("character beyond a byte")
            << QByteArray(R"({"Pirn": {"SystemPass": "\u4e2d"}})") << "SystemPass";
        QTest::newRow("another type") << QByteArray(R"({"Type": "Vexa"})") << "Vexa";
    }
    void stateJsonWithABadValueChangesNothing() {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        TSimDevice dev(QStringLiteral("Pirn"));
        const QJsonObject before = dev.SaveState();
        // Every row's JSON must parse to a non-empty object, or the row would test nothing.
        QJsonObject bad = QJsonDocument::fromJson(json).object();
        QVERIFY(!bad.isEmpty());
        // A good value in a set loaded before the bad one must not stay either.
        QJsonObject common = bad.value(QStringLiteral("Common")).toObject();
        // 42 is a valid region, so only a rollback of the whole load keeps it out of SaveState
        // below.
        common.insert(QStringLiteral("RegionNo"), 42);
        bad.insert(QStringLiteral("Common"), common);
        // A load that does not throw fails the test, and the caught error must mention the row's
        // field.
        try {
            dev.LoadState(bad);
            QFAIL("the bad state was accepted");
        } catch (const EVuzuraError& e) {
            QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
        }
        // The saved state must match the state before the load, so nothing from the bad JSON
        // stays.
        QCOMPARE(dev.SaveState(), before);
    }
};

QTEST_GUILESS_MAIN(TstSimDevice)
#include "tst_sim_device.moc"
