// The simulated Vexa and Tolu door stations on a real pty, driven from the slave side with raw
// frames.
#include "protocol/encodings.h"
#include "sim/sim_access.h"
#include "sim/sim_common.h"
#include "sim/sim_host.h"
#include "sim/sim_pirn.h"
#include "sim/sim_vexa.h"
#include "sim_test_port.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

// Starts a simulated host of the given type and opens the test port on its pty. Start must succeed
// before Port is used; the Tolu rows pass their own type.
class TFixture {
public:
    explicit TFixture(const QString& type = QStringLiteral("Vexa")) : Host(type) {}
    bool Start() {
        QString err;
        if (!Host.Start(&err)) {
            qWarning("%s", qPrintable(err));
            return false;
        }
        // Returns false when the pty cannot be opened, so each test's QVERIFY(f.Start()) stops the
        // test there.
        return Port.Open(Host.PortPath());
    }
    TSimHost Host;
    TSimTestPort Port;
};

// A button-map page of n slots holding the given rooms from its first slot on, filler after.
QByteArray Page(int slotCount, const QList<QByteArray>& rooms) {
    QByteArray page;
    for (const QByteArray& r : rooms)
        page += r;
    return page + QByteArray(2 * slotCount - page.size(), '\xFF');
}
} // namespace

class TstSimVexa : public QObject {
    Q_OBJECT
private slots:
    void parametersWriteThenReadWithoutVoltages() {
        TFixture f;
        QVERIFY(f.Start());
        f.Host.Device().EditState<TSimCommonState>([](TSimCommonState& s) {
            s.HDVersion = "HW-VEXA-0000001";
            s.SoftVersion = "SW-2.001";
            s.Serial = QStringLiteral("2301150042");
            s.RegionNo = 1234;
            s.LocationNo = 56;
        });
        // MonTime 60, WaitTime 45, TalkTime 180, UnlockTime 9, MonSpeak 0, MonUnLock 3,
        // UnlockMode 1, MonNum 5, RingNum 4.
        const QByteArray params =
            "0" + IntToBcd(60, 2) + IntToBcd(45, 2) + IntToBcd(180, 2) + IntToBcd(9, 1) + "03154";
        // 0x50 is only acknowledged; no reply frame is expected (false).
        QCOMPARE(Command(f.Port, 0x50, params, false).Ack, kAck);
        const TAnswer a = Command(f.Port, 0x51, "0", true);
        QCOMPARE(a.Ack, kAck);
        // Byte 1 of the raw reply frame is the command code.
        QCOMPARE(uint8_t(a.Reply.at(1)), uint8_t(0x51));
        const QByteArray r = FramePayload(a.Reply);
        // 58 = 13 parameter bytes + 15 hardware + 8 software + 10 model + 8 serial + 4 region and
        // location, matching the offsets checked below.
        QCOMPARE(r.size(), 58);
        QCOMPARE(r.left(13), params);
        QCOMPARE(r.mid(13, 15), QByteArray("HW-VEXA-0000001"));
        QCOMPARE(r.mid(28, 8), QByteArray("SW-2.001"));
        // The model name is padded with spaces to ten bytes.
        QCOMPARE(r.mid(36, 10), QByteArray("Vexa      "));
        QCOMPARE(r.mid(46, 8), QByteArray("\x53\x31"
                                          "150042"));
        // Region and location right after the serial, four digits each with leading zeros.
        QCOMPARE(r.mid(54, 4), HexBytes("4264"
                                        "3086"));

        const TSimVexaState s = f.Host.Device().State<TSimVexaState>();
        QCOMPARE(s.MonTime, 60);
        QCOMPARE(s.WaitTime, 45);
        QCOMPARE(s.TalkTime, 180);
        QCOMPARE(s.UnlockTime, 9);
        QCOMPARE(s.MonSpeak, 0);
        QCOMPARE(s.MonUnLock, 3);
        QCOMPARE(s.UnlockMode, 1);
        QCOMPARE(s.MonNum, 5);
        QCOMPARE(s.RingNum, 4);

        // A block that does not decode changes nothing.
        QByteArray broken = params;
        // Bytes 1-2 are MonTime and 3-4 are WaitTime, so FF at 3 breaks the WaitTime BCD.
        broken[3] = '\xFF';
        Command(f.Port, 0x50, broken, false);
        // 0x50 gets no reply, so the test polls until the device has recorded the second frame;
        // checking state earlier could race the simulator thread.
        QTRY_COMPARE(f.Host.Device().ReceivedFrames(0x50).size(), 2);
        QCOMPARE(f.Host.Device().State<TSimVexaState>().WaitTime, 45);
    }

    void advancedParametersAnswerSuccess_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("accepted");
        // A version byte followed by exactly four digits is the only accepted form.
        QTest::newRow("four digits") << QByteArray("01011") << true;
        QTest::newRow("one short") << QByteArray("0101") << false;
        QTest::newRow("one long") << QByteArray("010110") << false;
        QTest::newRow("not a digit") << QByteArray("01\x01"
                                                   "11")
                                     << false;
    }
    void advancedParametersAnswerSuccess() {
        QFETCH(QByteArray, payload);
        QFETCH(bool, accepted);
        TFixture f;
        QVERIFY(f.Start());
        TAnswer a = Command(f.Port, 0x54, payload, true);
        QCOMPARE(a.Ack, kAck);
        QCOMPARE(a.Reply, BuildFrame(0x54, accepted ? "01" : "00"));
        a = Command(f.Port, 0x55, "0", true);
        // Camera power, address extension, call mode, room-to-room talking.
        QCOMPARE(a.Reply, BuildFrame(0x55, accepted ? "01011" : "00000"));
        const TSimVexaState s = f.Host.Device().State<TSimVexaState>();
        // Digits 1,0,1,1 sum to 3, and the third of them, CallMode, is 1.
        QCOMPARE(s.CameraPower + s.AddrExtend + s.CallMode + s.InterCom, accepted ? 3 : 0);
        QCOMPARE(s.CallMode, accepted ? 1 : 0);
    }

    void tagsTravelOverBothTextBlockFamilies() {
        TFixture f;
        QVERIFY(f.Start());
        // The second payload byte picks the text block: 0 is the project name, 1 is the device
        // name.
        QCOMPARE(Command(f.Port, 0x52, "00Harbour View", false).Ack, kAck);
        QCOMPARE(Command(f.Port, 0x52, "01Block C", false).Ack, kAck);
        QCOMPARE(Command(f.Port, 0x53, "00", true).Reply, BuildFrame(0x53, "00Harbour View"));
        QCOMPARE(Command(f.Port, 0x53, "01", true).Reply, BuildFrame(0x53, "01Block C"));
        // One station, one project name, whichever family wrote it.
        QCOMPARE(Command(f.Port, 0x36, "01\xA1", true).Reply, BuildFrame(0x36, "01Block C"));
        const TSimCommonState s = f.Host.Device().State<TSimCommonState>();
        QCOMPARE(s.ProjectName, QByteArray("Harbour View"));
        QCOMPARE(s.DeviceName, QByteArray("Block C"));
    }

    void panelTypeIsKeptAsItTravels() {
        TFixture f;
        QVERIFY(f.Start());
        // None written yet: the reply carries no text (the host then assumes its default).
        QCOMPARE(Command(f.Port, 0x53, "02", true).Reply, BuildFrame(0x53, "02"));
        // The twenty-byte panel text is stored and returned unchanged.
        const QByteArray panel = "2S04S12AAAAAAAAA####";
        Command(f.Port, 0x52, "02" + panel, false);
        QCOMPARE(Command(f.Port, 0x53, "02", true).Reply, BuildFrame(0x53, "02" + panel));
        QCOMPARE(f.Host.Device().State<TSimVexaState>().PanelType, panel);
        // The panel type is the Vexa's own, not the text block "2" of 0x33/0x36.
        QVERIFY(f.Host.Device().State<TSimCommonState>().MapType.isEmpty());
    }

    // Pages 3, 4 and 5 hold 35, 35 and 34 slots, i.e. 70 + 70 + 68 = 208 bytes of button map.
    void buttonMapPagesWriteThenRead() {
        TFixture f;
        QVERIFY(f.Start());
        const QByteArray room0101 = HexBytes("3131");
        // FE FE is kept and shown as the text "FEFE", not as a room.
        const QByteArray reserved = HexBytes("FEFE");
        const QByteArray page3 = Page(35, {room0101, reserved, HexBytes("3030")});
        // In page 4, FF FF reads as an empty slot and 20 20 as "x2020", bytes that are not a room.
        const QByteArray page4 = Page(35, {HexBytes("FFFF"), HexBytes("2020")});
        const QByteArray page5 = Page(34, {});
        for (const auto& [type, page] :
             {std::pair('3', page3), std::pair('4', page4), std::pair('5', page5)}) {
            // After the version byte, '3', '4' or '5' selects which page the rest of the payload
            // fills.
            const TAnswer a = Command(f.Port, 0x52, QByteArray("0") + type + page, false);
            QCOMPARE(a.Ack, kAck);
        }
        QCOMPARE(Command(f.Port, 0x53, "03", true).Reply, BuildFrame(0x53, "03" + page3));
        QCOMPARE(Command(f.Port, 0x53, "04", true).Reply, BuildFrame(0x53, "04" + page4));
        QCOMPARE(Command(f.Port, 0x53, "05", true).Reply, BuildFrame(0x53, "05" + page5));
        // A deep copy taken under the device lock: a shallow copy would share its buffer with the
        // simulator thread, whose next write detaches it inside uninstrumented Qt code.
        QByteArray map;
        f.Host.Device().EditState<TSimVexaState>(
            [&](TSimVexaState& s) { map = QByteArray(s.ButtonMap.constData(), s.ButtonMap.size()); });
        QCOMPARE(map.size(), 208);
        QCOMPARE(map, page3 + page4 + page5);
        QCOMPARE(SimButtonSlotText(map.mid(0, 2)), QStringLiteral("0101"));
        QCOMPARE(SimButtonSlotText(map.mid(2, 2)), QStringLiteral("FEFE"));
        // Offset 70 is the first slot of page 4, since page 3 ends at 70 bytes.
        QCOMPARE(SimButtonSlotText(map.mid(70, 2)), QString());
        QCOMPARE(SimButtonSlotText(map.mid(72, 2)), QStringLiteral("x2020"));

        // A short page is filled with filler: slots 70..103 are all cleared by two bytes.
        Command(f.Port, 0x52, QByteArray("05") + room0101, false);
        // The page written with a single room reads back padded to all 34 slots.
        QCOMPARE(Command(f.Port, 0x53, "05", true).Reply, BuildFrame(0x53, "05" + Page(34, {room0101})));
        // Pages do not spill into their neighbours.
        QCOMPARE(Command(f.Port, 0x53, "04", true).Reply, BuildFrame(0x53, "04" + page4));
    }

    void floorMapOnItsOwnCodes() {
        TFixture f;
        QVERIFY(f.Start());
        QByteArray frame1("01");
        QByteArray area(90, '\xFF');
        // BCD 101 at offset 0 and 131 at offset 30 become the single entry {"0101", "0131", ""},
        // as compared below.
        area.replace(0, 2, IntToBcd(101, 2));
        area.replace(30, 2, IntToBcd(131, 2));
        frame1 += area;
        // Each 0x56 write is answered with "01".
        QCOMPARE(Command(f.Port, 0x56, "00", true).Reply, BuildFrame(0x56, "01"));
        QCOMPARE(Command(f.Port, 0x56, frame1, true).Reply, BuildFrame(0x56, "01"));
        QCOMPARE(Command(f.Port, 0x57, "00", true).Reply, BuildFrame(0x57, "001"));
        QCOMPARE(Command(f.Port, 0x57, "01", true).Reply, BuildFrame(0x57, frame1));
        const QList<TSimFDMapEntry> expected = {{"0101", "0131", ""}};
        QCOMPARE(f.Host.Device().State<TSimFloorMapState>().Entries, expected);
        // The Pirn family's codes are not the Vexa's.
        QVERIFY(f.Port.Write(BuildFrame(0x3F, "00")));
        QCOMPARE(f.Port.Read(kAck.size()), kAck);
        QCOMPARE(f.Port.Read(1, 300), QByteArray());
    }

    void doorStationsAnswerTheirCommands_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("answered");
        QTest::newRow("Vexa access state") << "Vexa" << 0xC0 << QByteArray("0") << true;
        QTest::newRow("Tolu access state") << "Tolu" << 0xC0 << QByteArray("0") << true;
        QTest::newRow("Tolu tag read") << "Tolu" << 0x36 << QByteArray("00\xA1") << true;
        QTest::newRow("Tolu floor map") << "Tolu" << 0x3F << QByteArray("00") << true;
        QTest::newRow("Tolu no Pirn parameters") << "Tolu" << 0x31 << QByteArray("0") << false;
        QTest::newRow("Tolu no Vexa parameters") << "Tolu" << 0x51 << QByteArray("0") << false;
        QTest::newRow("Vexa no Pirn parameters") << "Vexa" << 0x31 << QByteArray("0") << false;
        QTest::newRow("Vexa no Pirn passwords") << "Vexa" << 0x39 << QByteArray("0") << false;
    }
    void doorStationsAnswerTheirCommands() {
        QFETCH(QString, type);
        QFETCH(int, code);
        QFETCH(QByteArray, payload);
        QFETCH(bool, answered);
        TFixture f(type);
        QVERIFY(f.Start());
        // Every valid frame is acknowledged; only the station's own commands get a reply.
        QVERIFY(f.Port.Write(BuildFrame(uint8_t(code), payload)));
        QCOMPARE(f.Port.Read(kAck.size()), kAck);
        if (answered) {
            // The reply's code byte must be the command's own code.
            const QByteArray reply = ExtractFrame(f.Port.ReadRawFrame());
            QCOMPARE(uint8_t(reply.at(1)), uint8_t(code));
            // Without the host's acknowledgement the device keeps waiting; QTRY_VERIFY polls until
            // it clears.
            f.Port.Write(kHostAck);
            QTRY_VERIFY(!f.Host.Device().AwaitingHostAck());
        } else {
            // An empty read within 300 ms means the station sent no reply.
            QCOMPARE(f.Port.Read(1, 300), QByteArray());
        }
    }

    void stateJsonRoundTrip() {
        TSimDevice a(QStringLiteral("Vexa"));
        a.EditState<TSimVexaState>([](TSimVexaState& s) {
            s.MonTime = 600;
            s.RingNum = 4;
            s.InterCom = 1;
            s.PanelType = "2S04S12AAAAAAAAA####";
            // Slots 0-2 hold a room, a reserved pair and non-room bytes; slot 3 stays empty.
            s.ButtonMap.replace(0, 6, HexBytes("3131FEFE2020"));
            // Bytes 206-207 are the last of the 208 bytes, i.e. JSON slot 103 of 104.
            s.ButtonMap.replace(206, 2, HexBytes("4999"));
        });
        a.EditState<TSimFloorMapState>([](TSimFloorMapState& s) { s.Entries = {{"0101", "", "0161"}}; });
        const QJsonObject json = a.SaveState();
        const QJsonArray slots0 = json.value("Vexa").toObject().value("ButtonMap").toArray();
        QCOMPARE(slots0.size(), 104);
        QCOMPARE(slots0.at(0).toString(), QStringLiteral("0101"));
        QCOMPARE(slots0.at(1).toString(), QStringLiteral("FEFE"));
        QCOMPARE(slots0.at(2).toString(), QStringLiteral("x2020"));
        QCOMPARE(slots0.at(3).toString(), QString());
        QCOMPARE(slots0.at(103).toString(), QStringLiteral("1969"));

        TSimDevice b(QStringLiteral("Vexa"));
        // The JSON goes through text and back, so loading is checked on parsed output, not on the
        // same object.
        b.LoadState(QJsonDocument::fromJson(QJsonDocument(json).toJson()).object());
        const TSimVexaState s = b.State<TSimVexaState>();
        QCOMPARE(s.MonTime, 600);
        QCOMPARE(s.RingNum, 4);
        QCOMPARE(s.InterCom, 1);
        QCOMPARE(s.PanelType, QByteArray("2S04S12AAAAAAAAA####"));
        QCOMPARE(s.ButtonMap, a.State<TSimVexaState>().ButtonMap);
        QCOMPARE(b.State<TSimFloorMapState>().Entries.size(), 1);
    }

    void stateJsonWithABadValueChangesNothing_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");
        QTest::newRow("ring pattern out of range")
            << QByteArray(R"({"Vexa": {"RingNum": 208}})") << "RingNum";
        QTest::newRow("unlock time of three digits")
            << QByteArray(R"({"Vexa": {"UnlockTime": 100}})") << "UnlockTime";
        QTest::newRow("button map too short")
            << QByteArray(R"({"Vexa": {"ButtonMap": ["0101"]}})") << "ButtonMap";
        // 103 empty slots plus one bad one make 104 entries, so only that slot's text is wrong,
        // not the array length.
        QByteArray badSlot = R"({"Vexa": {"ButtonMap": [)";
        for (int i = 0; i < 103; ++i)
            badSlot += R"("",)";
        badSlot += R"("01x1"]}})";
        QTest::newRow("button slot neither room nor bytes") << badSlot << "ButtonMap";
    }
    void stateJsonWithABadValueChangesNothing() {
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        TSimDevice dev(QStringLiteral("Vexa"));
        // A value that is not the default, so a partly applied load would show up.
        dev.EditState<TSimVexaState>([](TSimVexaState& s) { s.MonTime = 77; });
        const QJsonObject before = dev.SaveState();
        QJsonObject loaded = QJsonDocument::fromJson(json).object();
        QJsonObject vexa = loaded.value("Vexa").toObject();
        vexa.insert("MonTime", 12); // would be taken if the load went through
        loaded.insert("Vexa", vexa);
        try {
            dev.LoadState(loaded);
            QFAIL("the bad value was taken");
        } catch (const EVuzuraError& e) {
            // The error message must name the offending key.
            QVERIFY2(e.Message().contains(key), qPrintable(e.Message()));
        }
        // The saved state is identical to before: MonTime is still 77 and nothing from the bad
        // load was applied.
        QCOMPARE(dev.SaveState(), before);
    }
};

QTEST_GUILESS_MAIN(TstSimVexa)
#include "tst_sim_vexa.moc"
