// The switch editor's bus steps and rules against scripted replies: what each step sends and
// stores, its failure message, the rules of the "Advanced" and "GL IP Mapping" pages and of the
// IP table, and the switch's sequence.
#include "devices/switch_device.h"
#include "i18n/messages.h"
#include "operation_recorders.h"
#include "operations/switch_operations.h"
#include "protocol/cmd_manager.h"
#include "protocol/encodings.h"
#include "recording_message_ui.h"
#include "scripted_executor.h"
#include "transport/frame_codec.h"

#include <QtTest>
#include <functional>

namespace {
// 0x71: MonTime 45, WaitTime 25, TalkTime 120, MonNum 3, RingNum 2, then the identity with the
// serial "2301150042".
QByteArray BasicReply() {
    // After the leading "0" come three two-byte BCD times, MonNum and RingNum as the single digits
    // "32", the hardware and software texts and the model padded with blanks to 10; the serial is
    // built from the one-byte BCD values 23 and 1 and the digits "150042", giving "2301150042".
    return QByteArray("0") + IntToBcd(45, 2) + IntToBcd(25, 2) + IntToBcd(120, 2) + "32" + "HW-KLA-00000001" +
           "SW-2.345" + QByteArray("QV-KLA").leftJustified(10, ' ') + IntToBcd(23, 1) + IntToBcd(1, 1) +
           "150042";
}

// 0x73: extension 1, rooms 0203..0915, IP table on, IP-PW 7; priorities in payload order GL_QV 0,
// GL_Dor 1, DM_QV 2, Dor_QV 3, Dor_GL 4, QV_GL 0, IN_IP 1, OU_IP 2, GL_MN 3; GL IPs 247..253, none.
QByteArray RoutingReply() {
    // The 29 bytes are "0", extension "1", start "0203", end "0915", IP table flag "1", IP-PW "7",
    // nine priority digits, then eight GL IP bytes (F7..FD, then FF for none).
    return QByteArray("0") + "1" + "0203" + "0915" + "1" + "7" + "012340123" +
           QByteArray::fromHex("F7F8F9FAFBFCFDFF");
}

// A 0x75 reply of a page whose slot k holds value(k).
QByteArray PageReply(int page, const std::function<QByteArray(int)>& slot) {
    // The page number travels as one character '0' + page, so page 1 is '1' and page 16 is 0x40;
    // 16 two-byte slots follow, giving 34 bytes.
    QByteArray r = QByteArray("0") + char(0x30 + page);
    for (int k = 0; k < 16; ++k)
        r += slot(k);
    return r;
}

QByteArray SlotBytes(int v) {
    return QByteArray(1, char(0x30 + v / 16)) + char(0x30 + v % 16);
}

// Packs the two room texts and the eight GL IP numbers into the form FirstBrokenSwitchAdvanceRule
// checks.
TSwitchAdvanceTexts Values(const QString& start, const QString& end, std::array<int, 8> glips) {
    return {start, end, glips};
}

// N is the GL IP value meaning none; the defaults download shows it going out as FF.
constexpr int N = TDevice_KLA::kNoGLIP;
} // namespace

// Each test drives one switch step against a TScriptedExecutor queue of replies, then checks the
// frames sent, the model's fields and the messages recorded.
class TstSwitchOperations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterAllCommands(); }
    void init() { ResetMessages(); }

    // The device params step reads the 0x71 reply and the advance step the 0x73 reply; together
    // they must fill every field the two replies carry.
    void uploadStoresEveryReplyField() {
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TRecordingProgress progress;
        TDevice_KLA kla;
        bus.QueueReply(0x71, BasicReply());
        bus.QueueReply(0x73, RoutingReply());

        UploadDeviceParams(kla, bus, progress);
        UploadAdvanceParams(kla, bus);

        QCOMPARE(Codes(bus.SentFrames()), QList<uint8_t>({0x71, 0x73}));
        // Both requests carry only the payload "0".
        for (const QByteArray& f : bus.SentFrames())
            QCOMPARE(FramePayload(f), QByteArray("0"));
        QCOMPARE(kla.MonTime(), 45);
        QCOMPARE(kla.WaitTime(), 25);
        QCOMPARE(kla.TalkTime(), 120);
        QCOMPARE(kla.MonNum(), 3);
        QCOMPARE(kla.RingNum(), 2);
        QCOMPARE(kla.HDVersion(), QStringLiteral("HW-KLA-00000001"));
        QCOMPARE(kla.SoftVersion(), QStringLiteral("SW-2.345"));
        // The model field keeps the blanks that pad it to 10 characters, hence trimmed().
        QCOMPARE(kla.Model().trimmed(), QStringLiteral("QV-KLA"));
        QCOMPARE(kla.Serial(), QStringLiteral("2301150042"));
        QCOMPARE(kla.AddrExtend(), 1);
        QCOMPARE(kla.StartRoom(), QStringLiteral("0203"));
        QCOMPARE(kla.EndRoom(), QStringLiteral("0915"));
        QVERIFY(kla.UseIPList());
        QCOMPARE(kla.IP_PW_TIMER(), 7);
        // The list follows the payload order of the nine priority digits "012340123" in
        // RoutingReply.
        const QList<int> priorities = {kla.GL_QV(), kla.GL_Dor(), kla.DM_QV(), kla.Dor_QV(), kla.Dor_GL(),
                                       kla.QV_GL(), kla.IN_IP(),  kla.OU_IP(), kla.GL_MN()};
        QCOMPARE(priorities, QList<int>({0, 1, 2, 3, 4, 0, 1, 2, 3}));
        for (int i = 0; i < 7; ++i)
            QCOMPARE(kla.GLIP(i), 247 + i);
        // The eighth GL IP byte FF comes back as 255, the none value.
        QCOMPARE(kla.GLIP(7), 255);
        // Only UploadDeviceParams was given the progress recorder, so its tip is the one recorded.
        QCOMPARE(progress.Tips, QStringList{"Uploading device property...."});
        QCOMPARE(ui.Count(), 0);
    }

    // The info step reads the same 0x71 reply but keeps only the identity: MonTime and RingNum
    // stay at the fresh model's 30 and 4 (the defaults the download test sends) instead of the
    // reply's 45 and 2.
    void deviceInfoTakesTheIdentityOnly() {
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TDevice_KLA kla;
        bus.QueueReply(0x71, BasicReply());
        UploadDeviceInfo(kla, bus);
        QCOMPARE(kla.Serial(), QStringLiteral("2301150042"));
        QCOMPARE(kla.MonTime(), 30);
        QCOMPARE(kla.RingNum(), 4);
    }

    // Every step meets every bad reply kind, 16 rows, plus one IP-table-only row for a reply of
    // the wrong page.
    void eachUploadStepFailsWithItsOwnMessage_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("reply"); // timeout, none, wrongClass, short
        QTest::addColumn<QString>("message");
        const QList<std::pair<const char*, const char*>> steps = {
            {"params", "Upload device params failed,Please try again!"},
            {"info", "Upload device information failed,Please try again!"},
            {"advance", "Upload advance params failed,Please try again!"},
            {"iptable", "Upload failed,Please try again!"},
        };
        for (const auto& [step, message] : steps)
            for (const char* reply : {"timeout", "none", "wrongClass", "short"})
                QTest::addRow("%s/%s", step, reply) << QString(step) << QString(reply) << QString(message);
        QTest::addRow("iptable/otherPage") << "iptable"
                                           << "otherPage"
                                           << "Upload failed,Please try again!";
    }
    void eachUploadStepFailsWithItsOwnMessage() {
        QFETCH(QString, step);
        QFETCH(QString, reply);
        QFETCH(QString, message);
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TDevice_KLA kla;
        // Each cut drops the reply's last byte: the routing reply is 29 bytes and a page reply 34,
        // hence left(28) and left(33).
        const QMap<QString, std::pair<uint8_t, QByteArray>> shortReplies = {
            {"params", {0x71, BasicReply().left(49)}},
            {"info", {0x71, BasicReply().left(49)}},
            {"advance", {0x73, RoutingReply().left(28)}},
            {"iptable", {0x75, PageReply(1, SlotBytes).left(33)}},
        };
        // timeout gives no answer, none a success carrying no reply, wrongClass an answer under
        // code 0x37 instead of the one asked for, otherPage page 2 when page 1 was asked for, and
        // the rest the truncated reply.
        if (reply == "timeout")
            bus.QueueTimeOut();
        else if (reply == "none")
            bus.QueueSuccess();
        else if (reply == "wrongClass")
            bus.QueueReply(0x37, QByteArray("0QV-KLA    "));
        else if (reply == "otherPage")
            bus.QueueReply(0x75, PageReply(2, [](int) { return SlotBytes(9); }));
        else
            bus.QueueReply(shortReplies[step].first, shortReplies[step].second);

        const QMap<QString, std::function<void()>> steps = {
            {"params", [&] { UploadDeviceParams(kla, bus, NullProgress()); }},
            {"info", [&] { UploadDeviceInfo(kla, bus); }},
            {"advance", [&] { UploadAdvanceParams(kla, bus); }},
            {"iptable", [&] { UploadIPMapping(kla, bus, NullProgress()); }},
        };
        // The step must end in a refusal, shown as its own message.
        QVERIFY(!RunAction(steps[step]));

        QCOMPARE(ui.Texts(), QStringList{message});
        // Exactly one frame: the step gives up on the first bad reply without retrying, and the IP
        // table read never reaches its second page.
        QCOMPARE(bus.SentFrames().size(), 1);
        // Nothing of a failed step reaches the model.
        const TDevice_KLA fresh;
        // Every parameter field, the IP table and the serial must still match a fresh model, so a
        // bad reply writes nothing, not even the fields it could have parsed.
        for (const TParamField& f : kla.ParamFields())
            QCOMPARE(ParamValueText(kla, f), ParamValueText(fresh, f));
        QVERIFY(kla.IPMaps() == fresh.IPMaps());
        QVERIFY(kla.Serial().isEmpty());
    }

    void ipTableUploadReadsSixteenPages() {
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TDevice_KLA kla;
        // Indexes 0 and 250 are preset to values the pages do not carry, to show the upload leaves
        // them alone.
        kla.SetIPMap(0, 77);
        kla.SetIPMap(250, 88);
        // 16 pages of 16 slots cover addresses 1..256 by (page - 1) * 16 + k + 1; (address * 3) %
        // 247 keeps each value in 0..246, e.g. address 200 holds 600 % 247 = 106.
        for (int page = 1; page <= 16; ++page)
            bus.QueueReply(0x75, PageReply(page, [page](int k) {
                               const int address = (page - 1) * 16 + k + 1;
                               // Address 5 is empty on the device (3F 3F); the slots past 246 are filler.
                               if (address == 5)
                                   return QByteArray("??");
                               if (address > 246)
                                   return QByteArray("\xFF\xFF", 2);
                               return SlotBytes((address * 3) % 247);
                           }));

        UploadIPMapping(kla, bus, NullProgress());

        QCOMPARE(bus.SentFrames().size(), 16);
        // Each request names its page the same way a reply does: "0" then '0' + page.
        for (int page = 1; page <= 16; ++page)
            QCOMPARE(FramePayload(bus.SentFrames().at(page - 1)), QByteArray("0") + char(0x30 + page));
        QCOMPARE(kla.IPMap(5), 255);
        for (int address : {1, 2, 16, 17, 200, 241, 246})
            QCOMPARE(kla.IPMap(address), (address * 3) % 247);
        // Index 0 and the indexes past 246 never travel.
        QCOMPARE(kla.IPMap(0), 77);
        // Index 247 was never set and its filler is not stored, so it keeps the fresh model's
        // value.
        QCOMPARE(kla.IPMap(247), 247);
        QCOMPARE(kla.IPMap(250), 88);
        QCOMPARE(ui.Count(), 0);
    }

    // Page 16 covers addresses 241..256: six real slots and ten filler slots past address 246.
    void ipTableDownloadSendsSixteenPagesWithFillerPastTheLastAddress() {
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TDevice_KLA kla;
        kla.SetIPMap(1, 0); // 0 is an IP number
        kla.SetIPMap(2, 200);
        kla.SetIPMap(3, 255);  // no IP number
        kla.SetIPMap(247, 99); // never travels
        for (int i = 0; i < 16; ++i)
            bus.QueueReply(0x74, "01");

        DownloadIPMapping(kla, bus, NullProgress());

        const QList<QByteArray>& sent = bus.SentFrames();
        QCOMPARE(Codes(sent), QList<uint8_t>(16, 0x74));
        QCOMPARE(FramePayload(sent.at(0)).left(8), QByteArray("01") + "00" + "<8" + "\xFF\xFF");
        const QByteArray last = FramePayload(sent.at(15));
        // 34 bytes: the two header characters plus 16 slots of two bytes.
        QCOMPARE(last.size(), 34);
        QCOMPARE(last.left(2), QByteArray("0") + char(0x40));
        // Addresses 241..246 were never set; their slots show the fresh model holds each address's
        // own number there.
        for (int k = 0; k < 6; ++k)
            QCOMPARE(last.mid(2 + 2 * k, 2), SlotBytes(241 + k));
        // The ten filler slots for addresses 247..256 are 20 FF bytes; the 99 at index 247 never
        // goes out.
        QCOMPARE(last.mid(14), QByteArray(20, '\xFF'));
        QCOMPARE(ui.Count(), 0);
    }

    // The second page is answered "00", a refusal, not a timeout.
    void aFailedPageEndsTheDownload() {
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TDevice_KLA kla;
        bus.QueueReply(0x74, "01");
        bus.QueueReply(0x74, "00");
        QVERIFY(!RunAction([&] { DownloadIPMapping(kla, bus, NullProgress()); }));
        // Because the refused page did answer, only the one acknowledged frame is counted, with no
        // "1 or 2".
        QCOMPARE(ui.Texts(),
                 QStringList{"Download failed,Please try again!\nThe station took 1 of the 16 frames; "
                             "where the other frames would have written, it keeps what it held "
                             "before."});
        QCOMPARE(bus.SentFrames().size(), 2);
    }

    // Downloading a fresh model's parameters sends the basic frame (0x70) and then the routing
    // frame (0x72).
    void parameterDownloadOfTheDefaultsSendsBasicThenRouting() {
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        const TDevice_KLA kla;
        bus.QueueReply(0x70, "01");
        bus.QueueReply(0x72, "01");

        DownloadSwitchParams(kla, bus, NullProgress());

        const QList<QByteArray>& sent = bus.SentFrames();
        QCOMPARE(Codes(sent), QList<uint8_t>({0x70, 0x72}));
        // MonTime, WaitTime, TalkTime, MonNum, RingNum 4 ("Cycle Ring").
        QCOMPARE(FramePayload(sent.at(0)),
                 QByteArray("0") + IntToBcd(30, 2) + IntToBcd(30, 2) + IntToBcd(90, 2) + "24");
        // The default routing payload: "0", extension "0", rooms "0101" to "0801", IP table off,
        // IP-PW "5", nine priority digits, then GL1 as FE (254) and FF for the seven GL IPs left
        // at none.
        QCOMPARE(FramePayload(sent.at(1)), QByteArray("0"
                                                      "0"
                                                      "0101"
                                                      "0801"
                                                      "0"
                                                      "5"
                                                      "423321111") +
                                               QByteArray::fromHex("FEFFFFFFFFFFFFFF"));
        QCOMPARE(ui.Count(), 0);
    }

    // refused names which of the two writes is answered "00": 0 refuses the basic write, 1 the
    // routing write.
    void aParameterWriteTheSwitchRefusesEndsTheDownload_data() {
        QTest::addColumn<int>("refused");
        QTest::addColumn<QString>("message");
        QTest::newRow("0x70") << 0 << "Download device params failed,Please try again!";
        QTest::newRow("0x72") << 1 << "Download advance params failed,Please try again!";
    }
    void aParameterWriteTheSwitchRefusesEndsTheDownload() {
        QFETCH(int, refused);
        QFETCH(QString, message);
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        const TDevice_KLA kla;
        // When the basic write is refused the queued 0x72 reply is never consumed, since the
        // download ends first.
        bus.QueueReply(0x70, refused == 0 ? "00" : "01");
        bus.QueueReply(0x72, "00");
        QVERIFY(!RunAction([&] { DownloadSwitchParams(kla, bus, NullProgress()); }));
        QCOMPARE(ui.Texts(), QStringList{message});
        // refused + 1 frames: nothing is sent after the refused write.
        QCOMPARE(bus.SentFrames().size(), refused + 1);
    }

    // The end room holds a character the code page cannot encode.
    void aRoomTheCodePageCannotCarrySendsNothing() {
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TDevice_KLA kla;
        kla.SetEndRoom(QStringLiteral("08\u30A21"));
        QVERIFY(!RunAction([&] { DownloadSwitchParams(kla, bus, NullProgress()); }));
        // Not even the basic frame goes out, so the room encoding is checked before the first
        // frame.
        QVERIFY(bus.SentFrames().isEmpty());
        QVERIFY(ui.LastText().startsWith(QStringLiteral("Download advance params failed,Please try again!")));
    }

    // The rows show the rules: four-digit start and end rooms with end not below start, a GL1 IP,
    // and no none followed by a set GL IP.
    void advanceRules_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QList<int>>("glips");
        QTest::addColumn<QString>("message"); // empty: accepted
        const QList<int> one = {254, N, N, N, N, N, N, N};
        QTest::newRow("defaults") << "0101"
                                  << "0801" << one << "";
        QTest::newRow("GL1 None") << "0101"
                                  << "0801" << QList<int>{N, 248, N, N, N, N, N, N}
                                  << "Invalid GL1 IP address";
        QTest::newRow("all None") << "0101"
                                  << "0801" << QList<int>(8, N) << "Invalid GL1 IP address";
        // A gap is reported at the first none that has a set GL IP after it; a none in GL8 alone,
        // or in a trailing run, passes.
        QTest::newRow("gap at GL2") << "0101"
                                    << "0801" << QList<int>{247, N, 248, N, N, N, N, N}
                                    << "Invalid GL2 IP address";
        QTest::newRow("gap at GL5") << "0101"
                                    << "0801" << QList<int>{247, 248, 249, 250, N, 251, N, N}
                                    << "Invalid GL5 IP address";
        QTest::newRow("gap at GL7") << "0101"
                                    << "0801" << QList<int>{247, 248, 249, 250, 251, 252, N, 253}
                                    << "Invalid GL7 IP address";
        QTest::newRow("GL1..GL7, GL8 None")
            << "0101"
            << "0801" << QList<int>{247, 248, 249, 250, 251, 252, 253, N} << "";
        QTest::newRow("GL1..GL8") << "0101"
                                  << "0801" << QList<int>{247, 248, 249, 250, 251, 252, 253, 254} << "";
        QTest::newRow("start three digits") << "101"
                                            << "0801" << one << "Invalid Start Room No.";
        QTest::newRow("start with a letter") << "01a1"
                                             << "0801" << one << "Invalid Start Room No.";
        QTest::newRow("start with a blank") << " 101"
                                            << "0801" << one << "Invalid Start Room No.";
        QTest::newRow("start empty") << ""
                                     << "0801" << one << "Invalid Start Room No.";
        QTest::newRow("end five digits") << "0101"
                                         << "08011" << one << "Invalid End Room No.";
        QTest::newRow("end below start") << "0802"
                                         << "0801" << one << "Invalid End Room No.";
        QTest::newRow("start equals end") << "0801"
                                          << "0801" << one << "";
        // Both rooms and all GL IPs break rules, and the room message wins, so room rules are
        // checked before the GL IPs.
        QTest::newRow("rooms before GL IPs") << "0101"
                                             << "x" << QList<int>(8, N) << "Invalid End Room No.";
    }
    void advanceRules() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QList<int>, glips);
        QFETCH(QString, message);
        std::array<int, 8> values{};
        std::copy(glips.begin(), glips.end(), values.begin());
        // A negative result means no rule is broken; otherwise it is the message id that GetMsg
        // turns into the expected text.
        const int broken = FirstBrokenSwitchAdvanceRule(Values(start, end, values));
        QCOMPARE(broken < 0 ? QString() : GetMsg(broken), message);

        // The "params" area makes the same checks on the model before anything goes out.
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TDevice_KLA kla;
        kla.SetStartRoom(start);
        kla.SetEndRoom(end);
        for (int i = 0; i < 8; ++i)
            kla.SetGLIP(i, values[static_cast<std::size_t>(i)]);
        // The area's Check alone runs here, with no bus, to show the model is judged before any
        // frame could go out.
        const bool passed =
            RunAction([&] { DeviceSequence("QV-KLA")->Area(TDownloadAreaId::Params)->Check(kla); });
        QCOMPARE(passed, message.isEmpty());
        // LastText is empty after a pass, since nothing was shown.
        QCOMPARE(ui.LastText(), message);
        QVERIFY(bus.SentFrames().isEmpty());
    }

    // Each limit comes from the switch's field table; GLIP3 is one of the GL IP fields, whose
    // range 247..255 includes 255 for none.
    void paramsAreaRefusesAValueItsPageWouldNot_data() {
        QTest::addColumn<QString>("attr");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("MonTime 700") << "MonTime" << 700 << "MonTime=\"700\" is outside 6..600";
        QTest::newRow("TalkTime 5") << "TalkTime" << 5 << "TalkTime=\"5\" is outside 6..600";
        QTest::newRow("RingNum 0") << "RingNum" << 0 << "RingNum=\"0\" is outside 1..4";
        QTest::newRow("IP_PW_TIMER 10") << "IP_PW_TIMER" << 10 << "IP_PW_TIMER=\"10\" is outside 1..9";
        QTest::newRow("GL_QV 5") << "GL_QV" << 5 << "GL_QV=\"5\" is outside 0..4";
        QTest::newRow("GLIP3 100") << "GLIP3" << 100 << "GLIP3=\"100\" is outside 247..255";
    }
    void paramsAreaRefusesAValueItsPageWouldNot() {
        QFETCH(QString, attr);
        QFETCH(int, value);
        QFETCH(QString, message);
        TRecordingMessageUI ui;
        TDevice_KLA kla;
        // The value is written through the field found by its attribute name, the same path the
        // pages use.
        FindParamField(kla.ParamFields(), attr)->SetInt(kla, value);
        QVERIFY(!RunAction([&] { DeviceSequence("QV-KLA")->Area(TDownloadAreaId::Params)->Check(kla); }));
        QCOMPARE(ui.Texts(), QStringList{message});
    }

    // The table accepts 0..246 and 255 (none) only; 3519 is what a filler slot of FF FF gives when
    // read back by the slot arithmetic: (0xFF - 0x30) * 16 + (0xFF - 0x30).
    void ipTableCheck_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0") << 0 << true;
        QTest::newRow("246") << 246 << true;
        QTest::newRow("255 (none)") << 255 << true;
        QTest::newRow("247") << 247 << false;
        QTest::newRow("254") << 254 << false;
        QTest::newRow("3519 (filler read back)") << 3519 << false;
        QTest::newRow("-1") << -1 << false;
    }
    void ipTableCheck() {
        QFETCH(int, value);
        QFETCH(bool, accepted);
        TRecordingMessageUI ui;
        TDevice_KLA kla;
        kla.SetIPMap(100, value);
        // The 999 values at indexes 0 and 250 must not trigger a refusal, so the accepted rows
        // show Check looks only at addresses 1..246.
        kla.SetIPMap(0, 999); // index 0 and the indexes past 246 never travel
        kla.SetIPMap(250, 999);
        QCOMPARE(RunAction([&] { DeviceSequence("QV-KLA")->Area(TDownloadAreaId::IPTable)->Check(kla); }),
                 accepted);
        if (!accepted)
            QCOMPARE(ui.Texts(),
                     QStringList{QStringLiteral("Invalid IP address\nAddress 100 holds the IP number "
                                                "%1; an IP number is 0..246 (255: none).")
                                     .arg(value)});
    }

    // An IP cell as typed: empty or 255 is the address without an IP number (255 on the wire and
    // an empty cell again); a refused text says what a valid one is.
    void ipCellText_data() {
        // entry is what IPCellValue stores and shown what IPCellText prints for it.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << "" << true << 255 << "";
        QTest::newRow("blank") << " " << true << 255 << "";
        QTest::newRow("255 is none") << "255" << true << 255 << "";
        QTest::newRow("0") << "0" << true << 0 << "0";
        QTest::newRow("246") << "246" << true << 246 << "246";
        // A whole number outside the range is refused yet kept as typed (247, -1), while text that
        // is not a whole number becomes 255 and shows as an empty cell.
        QTest::newRow("247") << "247" << false << 247 << "247";
        QTest::newRow("dotted address") << "256.1.1.1" << false << 255 << "";
        QTest::newRow("dotted small") << "1.2" << false << 255 << "";
        QTest::newRow("letters") << "1a" << false << 255 << "";
        QTest::newRow("negative") << "-1" << false << -1 << "-1";
    }
    void ipCellText() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(int, entry);
        QFETCH(QString, shown);
        const QString problem = IPCellProblem(typed);
        QCOMPARE(problem.isEmpty(), accepted);
        if (!accepted)
            QCOMPARE(problem, QStringLiteral("Invalid IP address\nAn IP number is a whole number from 0 to "
                                             "246; an empty cell (or 255) means the address has none."));
        QCOMPARE(IPCellValue(typed), entry);
        // The round trip turns 255 back into an empty cell, so empty, blank and "255" all show the
        // same.
        QCOMPARE(IPCellText(IPCellValue(typed)), shown);
    }

    // The switch's upload runs params, advance, both names, the mapping and the 16 IP pages in
    // that order, each part announced once its replies are stored.
    void sequenceOfTheSwitch() {
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TRecordingProgress progress;
        TDevice_KLA kla;
        const TDeviceSequence* s = DeviceSequence("QV-KLA");
        QVERIFY(s);
        QCOMPARE(s->AreaNames(), QStringList({"params", "tags", "mapping", "iptable"}));
        QVERIFY(s->UploadDeviceInfo);
        for (const TDownloadAreaId area : {TDownloadAreaId::Params, TDownloadAreaId::Tags,
                                           TDownloadAreaId::Mapping, TDownloadAreaId::IPTable})
            QCOMPARE(s->Area(area)->DoneText(kla), QStringLiteral("Download success!"));

        bus.QueueReply(0x71, BasicReply());
        bus.QueueReply(0x73, RoutingReply());
        // The two 0x36 replies are told apart by their "00" and "01" prefixes: the first sets the
        // project name, the second the device name.
        bus.QueueReply(0x36, QByteArray("00") + "Harbour View");
        bus.QueueReply(0x36, QByteArray("01") + "Switch A");
        bus.QueueReply(0x77, "000");
        for (int page = 1; page <= 16; ++page)
            bus.QueueReply(0x75, PageReply(page, [](int) { return QByteArray("??"); }));
        QList<TModelPart> parts;
        RunUploadSequence(*s, kla, bus, progress, [&parts](TModelPart part) { parts << part; });

        QCOMPARE(parts, QList<TModelPart>({TModelPart::DeviceParams, TModelPart::AdvanceParams,
                                           TModelPart::ProjectName, TModelPart::DeviceName,
                                           TModelPart::Mapping, TModelPart::Lists}));
        QList<uint8_t> codes = {0x71, 0x73, 0x36, 0x36, 0x77};
        codes += QList<uint8_t>(16, 0x75);
        QCOMPARE(Codes(bus.SentFrames()), codes);
        QCOMPARE(progress.Max, 41);
        // One update of 0 follows the start, then -1 for each of the six parts announced.
        QCOMPARE(progress.Updates, QList<int>({0, -1, -1, -1, -1, -1, -1}));
        QCOMPARE(kla.ProjectName(), QStringLiteral("Harbour View"));
        QCOMPARE(kla.IPMap(17), 255);
        QCOMPARE(ui.Count(), 0);
    }
};

QTEST_GUILESS_MAIN(TstSwitchOperations)
#include "tst_switch_operations.moc"
