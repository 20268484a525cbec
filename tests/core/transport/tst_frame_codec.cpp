/*
 * Tests the frame codec: building frames with their length bytes and checksum, checking received
 * frames, extracting them with the device's doubled 0x02 and 0x03 bytes removed, judging partial
 * input as bad, and turning frames into reply objects through the command registry. initTestCase
 * registers two test classes under code 0xEE in the shared CmdManager registry, and the parse and
 * registry tests depend on that. traceCodeChangesAtRunTime changes the process-wide trace code and
 * sets the default back at its end.
 */
#include "protocol/base_cmd.h"
#include "protocol/cmd_manager.h"
#include "protocol/protocol_consts.h"
#include "transport/frame_codec.h"
#include "util/errors.h"

#include <QtTest>

namespace {
// fromHex skips characters that are not hex digits, so the spaces in the expected frames below
// only group bytes.
QByteArray H(const char* hex) {
    return QByteArray::fromHex(hex);
}

// Test-only reply classes under otherwise unused codes.
class TTestReply : public TDeviceCmdT<0xEE> {
public:
    // Payload byte 0 is the parameter version ('0' in every frame here), so the value is read from
    // byte 1; a frame built with payload "0" has no byte 1, which parseReturnCmd relies on.
    void DoParse() override { Value = static_cast<char>(PayloadByte(1)); }
    char Value = 0;
};
class TTestRequest : public TDeviceCmdT<0xEE> {
public:
    // Puts the parameter version byte ahead of Payload; commandObjectFrame shows that a fresh
    // request packs it as '0'.
    void DoPacking() override { FCmdData = QByteArray(1, FParamVer) + Payload; }
    QByteArray Payload;
};
} // namespace

class TstFrameCodec : public QObject {
    Q_OBJECT
private slots:
    // Both classes share code 0xEE under different names; GetCmdClass needs both name and code to
    // match, so each one is found on its own.
    void initTestCase() {
        CmdManager().AddCmdClass<TTestReply>(QStringLiteral("R"), 0xEE);
        CmdManager().AddCmdClass<TTestRequest>(QStringLiteral("S"), 0xEE);
    }

    void buildFrame_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("frame");
        // The length bytes 30 31 stand for one payload byte; the checksum is 02+37+30+31+30 =
        // 0xCA.
        QTest::newRow("model query") << 0x37 << QByteArray("0") << H("02373031 30CA03");
        // 02+B1+30+31+30 = 0x144, kept as its low byte 0x44.
        QTest::newRow("host ack") << 0xB1 << QByteArray("0") << H("02B13031304403");
        // 02 + 3A + 30 + 30 = 0x9C, at least 0x30 so kept.
        QTest::newRow("empty payload") << 0x3A << QByteArray() << H("023A30309C03");
        // The sender doubles nothing.
        QTest::newRow("0x03 not doubled") << 0x40 << QByteArray("0\x03", 2) << H("0240303230 03D703");
    }
    void buildFrame() {
        QFETCH(int, code);
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, frame);
        QCOMPARE(BuildFrame(static_cast<uint8_t>(code), payload).toHex(), frame.toHex());
        QCOMPARE(CheckFrame(frame), !payload.isEmpty()); // a valid frame has at least 7 bytes
    }

    // As these cases show, the first length byte is 0x30 plus the hundreds, and the second is 0x30
    // plus the last two decimal digits as nibbles: 255 gives 0x32 and 0x30+0x55 = 0x85, while 12
    // gives 0x30 and 0x30+0x12 = 0x42.
    void lengthBytes() {
        QCOMPARE(BuildFrame(0x30, QByteArray(100, 'x')).mid(2, 2), H("3130"));
        QCOMPARE(BuildFrame(0x30, QByteArray(12, 'x')).mid(2, 2), H("3042"));
        QCOMPARE(BuildFrame(0x30, QByteArray(255, 'x')).mid(2, 2), H("3285"));
    }

    // A sum below 0x30 has 0x30 added, so the checksum byte is never below 0x30: 0x2F becomes
    // 0x5F.
    void checksum_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("sum");
        QTest::newRow("zero gives 0x30") << H("00") << 0x30;
        QTest::newRow("0x2F gives 0x5F") << H("2F") << 0x5F;
        QTest::newRow("0x30 kept") << H("30") << 0x30;
        // 0x144 is cut to 0x44, which is already at least 0x30, so nothing is added.
        QTest::newRow("wraps") << H("02B1303130") << 0x44;
    }
    void checksum() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, sum);
        QCOMPARE(int(CalcCheckSum(bytes)), sum);
    }

    void commandObjectFrame() {
        TTestRequest req;
        QCOMPARE(int(req.CmdCode()), 0xEE);
        // A fresh command has a timeout of 2000 and wants no reply data.
        QCOMPARE(req.TimeOutLen(), 2000);
        QVERIFY(!req.WantReturnData());
        req.Payload = "AB";
        req.DoPacking();
        // DoPacking must run before BuildCmdFrame, which frames the command's packed data under
        // its code.
        QCOMPARE(BuildCmdFrame(req), BuildFrame(0xEE, "0AB"));
    }

    void extractFrame_data() {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<QByteArray>("frame");
        const QByteArray ack = H("02B13031304403");
        QTest::newRow("plain") << ack << ack;
        // Six bytes is below the seven-byte minimum, so nothing is extracted.
        QTest::newRow("too short") << H("02B1303103") << QByteArray();
        QTest::newRow("garbage after") << ack + H("55") << QByteArray();
        QTest::newRow("bad checksum") << H("02B13031304503") << QByteArray();
        // Payload "0" 03 sent doubled: the device counted the extra 03 in its checksum.
        const QByteArray clean = BuildFrame(0xEE, QByteArray("0\x03", 2));
        QByteArray doubled = clean;
        // Index 5 sits right after the payload's own 0x03, which forms the pair a device sends.
        doubled.insert(5, '\x03');
        // The device counted the extra 0x03 in its sum, so the checksum is raised by 3; extraction
        // must lower it again to get back to clean.
        doubled[doubled.size() - 2] = static_cast<char>(static_cast<uint8_t>(clean.at(clean.size() - 2)) + 3);
        QTest::newRow("03 03 undoubled, checksum lowered") << doubled << clean;
        QByteArray doubled02 = BuildFrame(0xEE, QByteArray("0\x02", 2));
        const QByteArray clean02 = doubled02;
        doubled02.insert(5, '\x02');
        doubled02[doubled02.size() - 2] =
            static_cast<char>(static_cast<uint8_t>(clean02.at(clean02.size() - 2)) + 2);
        QTest::newRow("02 02 undoubled") << doubled02 << clean02;
        // The device's checksum over the doubled bytes fell below 0x30 and was raised: lowering
        // it per pair does not give the undoubled sum back, the raw checksum still holds.
        const QByteArray payload("00\x03\x03\x03xy", 7);
        QByteArray raw = BuildFrame(0x36, payload).left(4);
        for (char c : payload) {
            raw.append(c);
            if (c == '\x03')
                raw.append(c);
        }
        // CalcCheckSum over the doubled bytes, including its raise below 0x30, gives the sum the
        // device itself would send.
        raw.append(static_cast<char>(CalcCheckSum(raw)));
        raw.append('\x03');
        QTest::newRow("checksum raised over doubled bytes") << raw << BuildFrame(0x36, payload);
    }
    void extractFrame() {
        QFETCH(QByteArray, received);
        QFETCH(QByteArray, frame);
        QCOMPARE(ExtractFrame(received).toHex(), frame.toHex());
        if (!frame.isEmpty()) {
            // The extracted frame must be valid, and then every proper prefix of the received
            // bytes, from one byte up, is checked with IsBadFrame.
            QVERIFY(CheckFrame(ExtractFrame(received)));
            // Never bad on the way in.
            for (qsizetype n = 1; n < received.size(); ++n)
                QVERIFY2(!IsBadFrame(received.left(n)), qPrintable(QString::number(n)));
        }
    }

    void removeDoubledBytes() {
        // Three in a row give two.
        // Three in a row give two; the checksum (next-to-last) is lowered once.
        QCOMPARE(RemoveDoubledBytes(H("02030303404103"), 0x03).toHex(), H("020303403E03").toHex());
        // Only the given byte is undoubled: with 0x02 the pair of 0x03 stays and the single start
        // byte is left alone, so the input comes back unchanged.
        QCOMPARE(RemoveDoubledBytes(H("0203034103"), 0x02).toHex(), H("0203034103").toHex());
    }

    void checkFrame_data() {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("valid");
        QTest::newRow("valid") << H("02373031 30CA03") << true;
        QTest::newRow("six bytes") << H("023A30309C03") << false;
        // 0x3A puts the nibble A where a decimal digit belongs.
        QTest::newRow("length half-byte A") << H("0237303A30D303") << false;
        QTest::newRow("length 0x2F") << H("02372F3130C903") << false;
        // The frame declares two payload bytes but has one; its checksum 0xCB is right for these
        // bytes, so only the length check fails.
        QTest::newRow("length disagrees") << H("02373032 30CB03") << false;
        // Declares one payload byte, carries two, checksum right over all of them.
        QTest::newRow("body longer than declared") << H("02373031 3030FA03") << false;
    }
    void checkFrame() {
        QFETCH(QByteArray, frame);
        QFETCH(bool, valid);
        QCOMPARE(CheckFrame(frame), valid);
    }

    void isBadFrame_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("bad");
        // Fewer than seven bytes are never judged, even with the invalid 0x2F length byte.
        QTest::newRow("six bytes never bad") << H("02372F3130C9") << false;
        QTest::newRow("0x2F after 7 bytes") << H("02372F3130C903") << true;
        QTest::newRow("undecodable length") << H("0237303A303030") << true;
        QTest::newRow("longer than declared") << H("0237303130CA0355") << true;
        QTest::newRow("complete, bad checksum") << H("02373031303103") << true;
        QTest::newRow("complete and valid") << H("0237303130CA03") << false;
        // Seven bytes of a frame that declares two payload bytes: one more byte is still due, so
        // it is not bad yet.
        QTest::newRow("incomplete") << H("023730323030") + H("30") << false;
        // 0x33 0x30 decodes to 300, above the 255 limit.
        QTest::newRow("length above 255") << H("02373330") + QByteArray(4, 'x') << true;
    }
    void isBadFrame() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, bad);
        QCOMPARE(IsBadFrame(bytes), bad);
    }

    void parseReturnCmd() {
        auto reply = ParseReturnCmd(BuildFrame(0xEE, "0Z"));
        QVERIFY(reply);
        QCOMPARE(int(reply->CmdCode()), 0xEE);
        QCOMPARE(reply->CmdData(), QByteArray("0Z"));
        // DoParse ran during parsing and took 'Z' from payload byte 1.
        QCOMPARE(dynamic_cast<TTestReply*>(reply.get())->Value, 'Z');
        // Unregistered reply code: no object.
        QVERIFY(!ParseReturnCmd(BuildFrame(0xEF, "0Z")));
        QVERIFY(!ParseReturnCmd(BuildFrame(0x91, "0Z")));
        // A parse that meets a short payload: no object, nothing thrown.
        QVERIFY(!ParseReturnCmd(BuildFrame(0xEE, "0")));
        QVERIFY(!ParseReturnCmd(QByteArray()));
    }

    void registry() {
        // The lookup finds the class registered as "R" when asked for "r", with the code given as
        // 0xee.
        QVERIFY(CmdManager().GetCmdClass(QStringLiteral("r"), 0xee));
        // The name alone does not find a class; its code must match too.
        QVERIFY(!CmdManager().GetCmdClass(QStringLiteral("S"), 0xEF));
        // A class carries its code from construction on; a class without one carries 0.
        QCOMPARE(int(TTestRequest().CmdCode()), 0xEE);
        QCOMPARE(int(TDeviceCmd_Ret().CmdCode()), 0);
        // A later duplicate is never found.
        CmdManager().AddCmdClass<TTestRequest>(QStringLiteral("R"), 0xEE);
        // Create on the class found for "R" and 0xEE yields the first-registered TTestReply, not
        // the duplicate TTestRequest.
        auto reply = CmdManager().GetCmdClass(QStringLiteral("R"), 0xEE)->Create();
        QVERIFY(dynamic_cast<TTestReply*>(reply.get()));
    }

    void traceCodeChangesAtRunTime() {
        QCOMPARE(int(Bus::TraceCode()), 0x91);
        Bus::SetTraceCode(Bus::kLiftTraceCode);
        QCOMPARE(int(Bus::TraceCode()), 0x65);
        // Sets the shared trace code back so that later tests see the default 0x91.
        Bus::SetTraceCode(Bus::kDefaultTraceCode);
    }
};

QTEST_GUILESS_MAIN(TstFrameCodec)
#include "tst_frame_codec.moc"
