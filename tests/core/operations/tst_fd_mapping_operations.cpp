// The floor-map bus steps against scripted replies, for both command pairs: the door stations'
// 0x3E/0x3F (BCD addresses) and the switch's 0x76/0x77 (room-number codes).
#include "devices/door_devices.h"
#include "devices/switch_device.h"
#include "i18n/messages.h"
#include "operation_recorders.h"
#include "operations/fd_mapping_operations.h"
#include "protocol/cmd_manager.h"
#include "protocol/encodings.h"
#include "recording_message_ui.h"
#include "scripted_executor.h"
#include "transport/frame_codec.h"

#include <QtTest>
#include <functional>
#include <vector>

namespace {
// One command pair with its model, so each test runs the same steps for the door station and
// for the switch.
struct TPair {
    bool Switch = false;
    uint8_t WriteCode() const { return Switch ? 0x76 : 0x3E; }
    uint8_t ReadCode() const { return Switch ? 0x77 : 0x3F; }
    // An address as the pair carries it; empty is filler.
    QByteArray Addr(const QString& addr) const {
        if (addr.isEmpty())
            return QByteArray(2, kFiller);
        return Switch ? RoomNoToBytes(addr) : IntToBcd(addr.toInt(), 2);
    }
};

TPair PairOf(const QString& name) {
    return TPair{name == QLatin1String("switch")};
}

// A model of the pair's device, reached through the list operations both models share.
class TModel {
public:
    explicit TModel(const TPair& pair) : FPair(pair) {}
    void Add(const TFDMapItem& item) { FPair.Switch ? FKLA.AddMap(item) : FPirn.AddMap(item); }
    std::vector<TFDMapItem> List() const { return FPair.Switch ? FKLA.FDMapList() : FPirn.FDMapList(); }
    void Upload(TBus& bus) {
        FPair.Switch ? UploadMapping(FKLA, bus, NullProgress()) : UploadMapping(FPirn, bus, NullProgress());
    }
    void Download(TBus& bus) const {
        FPair.Switch ? DownloadMapping(FKLA, bus, NullProgress())
                     : DownloadMapping(FPirn, bus, NullProgress());
    }

private:
    TPair FPair;
    TDevice_Pirn FPirn;
    TDevice_KLA FKLA;
};

// Entry i of a made-up map: room 1000 + i, expansion 1 2000 + i, expansion 2 3000 + i on even
// entries only.
TFDMapItem Entry(int i) {
    return TFDMapItem(IntToZeroPadStr(1000 + i, 4), IntToZeroPadStr(2000 + i, 4),
                      i % 2 ? QString() : IntToZeroPadStr(3000 + i, 4));
}

std::vector<TFDMapItem> Entries(int first, int count) {
    std::vector<TFDMapItem> out;
    for (int i = first; i < first + count; ++i)
        out.push_back(Entry(i));
    return out;
}

// A data frame as a device sends it: 15 slots, the entries in the first ones, filler elsewhere.
QByteArray DataFrame(const TPair& pair, int frameNum, const std::vector<TFDMapItem>& entries) {
    QByteArray p = QByteArray("0") + DigitByte(frameNum) + QByteArray(90, kFiller);
    for (int i = 0; i < int(entries.size()); ++i) {
        p.replace(2 + 2 * i, 2, pair.Addr(entries[i].FDAddr()));
        p.replace(32 + 4 * i, 2, pair.Addr(entries[i].EFDAddr1()));
        p.replace(34 + 4 * i, 2, pair.Addr(entries[i].EFDAddr2()));
    }
    return p;
}

QByteArray Header(int count) {
    return QByteArray("00") + DigitByte(count);
}

void AddPairRows(const std::function<void(const char* pair)>& addRows) {
    for (const char* pair : {"door", "switch"})
        addRows(pair);
}
} // namespace

class TstFDMappingOperations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterAllCommands(); }
    void init() { ResetMessages(); }

    // Frame 0 alone, then frames of 15 in list order, each a 92-byte frame with its entries in
    // the first slots; every frame waits 5000 ms for its reply.
    void downloadSendsFrameZeroThenFramesOfFifteen_data() {
        QTest::addColumn<QString>("pair");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("perFrame");
        AddPairRows([](const char* pair) {
            QTest::addRow("%s/empty", pair) << pair << 0 << QList<int>{};
            QTest::addRow("%s/one", pair) << pair << 1 << QList<int>{1};
            QTest::addRow("%s/fifteen", pair) << pair << 15 << QList<int>{15};
            QTest::addRow("%s/sixteen", pair) << pair << 16 << QList<int>{15, 1};
            QTest::addRow("%s/ninety", pair) << pair << 90 << QList<int>{15, 15, 15, 15, 15, 15};
            // The most a device keeps: seven full frames.
            QTest::addRow("%s/a hundred and five", pair)
                << pair << 105 << QList<int>{15, 15, 15, 15, 15, 15, 15};
        });
    }
    void downloadSendsFrameZeroThenFramesOfFifteen() {
        QFETCH(QString, pair);
        QFETCH(int, count);
        QFETCH(QList<int>, perFrame);
        const TPair p = PairOf(pair);
        TScriptedExecutor bus;
        TCmdRecorder sent(bus);
        TRecordingMessageUI ui;
        bus.SetFallback([](const QByteArray&) { return TScriptedExecutor::TStep{}; });
        TModel model(p);
        for (const TFDMapItem& e : Entries(0, count))
            model.Add(e);

        QVERIFY(RunAction([&] { model.Download(bus); }));

        QCOMPARE(sent.Sent.size(), 1 + perFrame.size());
        QCOMPARE(sent.Sent.at(0).Payload, QByteArray("00"));
        int next = 0;
        for (int f = 0; f < perFrame.size(); ++f) {
            const TSentCmd& cmd = sent.Sent.at(1 + f);
            const std::vector<TFDMapItem> expected = Entries(next, perFrame.at(f));
            QCOMPARE(cmd.Payload, DataFrame(p, f + 1, expected));
            next += perFrame.at(f);
        }
        for (const TSentCmd& cmd : sent.Sent) {
            QCOMPARE(cmd.Code, p.WriteCode());
            QCOMPARE(cmd.TimeOutLen, 5000);
            QVERIFY(cmd.WantReturnData);
        }
        QCOMPARE(ui.Count(), 0);
    }

    // The addresses on the wire: BCD for the door stations, room-number codes for the switch.
    void downloadEncodesTheAddressesOfThePair_data() {
        QTest::addColumn<QString>("pair");
        QTest::addColumn<QByteArray>("room");
        QTest::addColumn<QByteArray>("expand1");
        QTest::newRow("door") << "door" << QByteArray("\x31\x31") << QByteArray("\x42\x64");
        QTest::newRow("switch") << "switch" << QByteArray("\x31\x60") << QByteArray("\x42\x39");
    }
    void downloadEncodesTheAddressesOfThePair() {
        QFETCH(QString, pair);
        QFETCH(QByteArray, room);
        QFETCH(QByteArray, expand1);
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        bus.QueueSuccess(2);
        TModel model(PairOf(pair));
        model.Add(TFDMapItem("0101", pair == "door" ? "1234" : "1230"));

        QVERIFY(RunAction([&] { model.Download(bus); }));

        const QByteArray frame = FramePayload(bus.SentFrames().at(1));
        QCOMPARE(frame.size(), 92);
        QCOMPARE(frame.mid(2, 2), room);
        QCOMPARE(frame.mid(32, 2), expand1);
        QCOMPARE(frame.mid(4, 28), QByteArray(28, kFiller));
        QCOMPARE(frame.mid(34), QByteArray(58, kFiller));
    }

    // A door station's refusing success code ends the writing there, as a failed exchange does;
    // a switch's reply has no class, so its arrival alone counts.
    void downloadStopsAtTheFirstFailedExchange_data() {
        QTest::addColumn<QString>("pair");
        QTest::addColumn<QString>("secondFrame"); // refused, noReply, timeout
        QTest::addColumn<int>("sentFrames");
        QTest::addColumn<QStringList>("boxes");
        // Frame 0 emptied the device's map and nothing came after it; a frame that timed out may have
        // been carried out.
        const QStringList fail{"Download failed,Please try again!\nThe station's list now holds 0 of the 16 "
                               "entries; its earlier entries were cleared."};
        const QStringList lost{"Download failed,Please try again!\nThe station's list now holds 0 or 15 of "
                               "the 16 entries; its earlier entries were cleared."};
        AddPairRows([&](const char* pair) {
            const bool refusalSeen = QByteArray(pair) != "switch";
            QTest::addRow("%s/refused", pair)
                << pair << "refused" << (refusalSeen ? 2 : 3) << (refusalSeen ? fail : QStringList{});
            QTest::addRow("%s/noReply", pair) << pair << "noReply" << 3 << QStringList{};
            QTest::addRow("%s/timeout", pair) << pair << "timeout" << 2 << lost;
        });
    }
    void downloadStopsAtTheFirstFailedExchange() {
        QFETCH(QString, pair);
        QFETCH(QString, secondFrame);
        QFETCH(int, sentFrames);
        QFETCH(QStringList, boxes);
        const TPair p = PairOf(pair);
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        bus.QueueReply(p.WriteCode(), "01");
        if (secondFrame == "refused")
            bus.QueueReply(p.WriteCode(), "00");
        else if (secondFrame == "noReply")
            bus.QueueSuccess();
        else
            bus.QueueTimeOut();
        bus.QueueSuccess();
        TModel model(p);
        for (const TFDMapItem& e : Entries(0, 16))
            model.Add(e);

        QCOMPARE(RunAction([&] { model.Download(bus); }), boxes.isEmpty());

        QCOMPARE(bus.SentFrames().size(), sentFrames);
        QCOMPARE(ui.Texts(), boxes);
        if (!boxes.isEmpty())
            QCOMPARE(ui.LastKind(), std::optional(TBoxKind::Error));
        QCOMPARE(model.List().size(), size_t(16));
    }

    // An address the pair cannot carry is refused before anything is sent, so frame 0 never
    // empties the device's list; the refusal names the row and the field.
    void downloadRefusesAnAddressThePairCannotCarry_data() {
        QTest::addColumn<QString>("pair");
        QTest::addColumn<QString>("addr");
        AddPairRows([](const char* pair) {
            QTest::addRow("%s/letter", pair) << pair << "01a1";
            QTest::addRow("%s/fiveDigits", pair) << pair << "10101";
        });
        QTest::newRow("switch/threeDigits") << "switch"
                                            << "101";
    }
    void downloadRefusesAnAddressThePairCannotCarry() {
        QFETCH(QString, pair);
        QFETCH(QString, addr);
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TModel model(PairOf(pair));
        for (const TFDMapItem& e : Entries(0, 15))
            model.Add(e);
        model.Add(TFDMapItem("0101", addr));

        QVERIFY(!RunAction([&] { model.Download(bus); }));

        QCOMPARE(bus.SentFrames().size(), 0);
        QCOMPARE(ui.Count(), 1);
        QVERIFY2(ui.LastText().startsWith("Download failed,Please try again!\nMonitor Mapping, row 16: "),
                 qPrintable(ui.LastText()));
        QVERIFY2(ui.LastText().contains("extension address"), qPrintable(ui.LastText()));
    }

    void downloadRefusesMoreEntriesThanADeviceKeeps_data() {
        QTest::addColumn<QString>("pair");
        AddPairRows([](const char* pair) { QTest::addRow("%s", pair) << pair; });
    }
    void downloadRefusesMoreEntriesThanADeviceKeeps() {
        QFETCH(QString, pair);
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TModel model(PairOf(pair));
        for (const TFDMapItem& e : Entries(0, kFDMapMaxEntries + 1))
            model.Add(e);
        QVERIFY(!RunAction([&] { model.Download(bus); }));
        QCOMPARE(bus.SentFrames().size(), 0);
        QVERIFY(ui.LastText().startsWith("Download failed,Please try again!"));
    }

    // Frame 0 gives the count; frames 1..n are read and appended in slot order, replacing what
    // the model held.
    void uploadReadsTheFramesTheHeaderCounts_data() {
        QTest::addColumn<QString>("pair");
        QTest::addColumn<QList<int>>("perFrame");
        AddPairRows([](const char* pair) {
            QTest::addRow("%s/none", pair) << pair << QList<int>{};
            QTest::addRow("%s/sixteen", pair) << pair << QList<int>{15, 1};
            QTest::addRow("%s/sevenFull", pair) << pair << QList<int>{15, 15, 15, 15, 15, 15, 15};
            QTest::addRow("%s/emptyFrame", pair) << pair << QList<int>{3, 0, 2};
        });
    }
    void uploadReadsTheFramesTheHeaderCounts() {
        QFETCH(QString, pair);
        QFETCH(QList<int>, perFrame);
        const TPair p = PairOf(pair);
        TScriptedExecutor bus;
        TCmdRecorder sent(bus);
        TRecordingMessageUI ui;
        bus.QueueReply(p.ReadCode(), Header(int(perFrame.size())));
        std::vector<TFDMapItem> expected;
        for (int f = 0; f < perFrame.size(); ++f) {
            const std::vector<TFDMapItem> frame = Entries(100 + int(expected.size()), perFrame.at(f));
            bus.QueueReply(p.ReadCode(), DataFrame(p, f + 1, frame));
            expected.insert(expected.end(), frame.begin(), frame.end());
        }
        TModel model(p);
        model.Add(TFDMapItem("0999", "0998"));

        QVERIFY(RunAction([&] { model.Upload(bus); }));

        QCOMPARE(model.List(), expected);
        QCOMPARE(sent.Sent.size(), 1 + perFrame.size());
        for (int f = 0; f < sent.Sent.size(); ++f) {
            QCOMPARE(sent.Sent.at(f).Code, p.ReadCode());
            QCOMPARE(sent.Sent.at(f).Payload, QByteArray("0") + DigitByte(f));
            QCOMPARE(sent.Sent.at(f).TimeOutLen, 2000);
            QVERIFY(sent.Sent.at(f).WantReturnData);
        }
        QCOMPARE(ui.Count(), 0);
    }

    // A count byte above "7" means no frames: the list ends up empty after one request.
    void uploadTakesACountAboveSevenAsNoFrames_data() {
        QTest::addColumn<QString>("pair");
        AddPairRows([](const char* pair) { QTest::addRow("%s", pair) << pair; });
    }
    void uploadTakesACountAboveSevenAsNoFrames() {
        QFETCH(QString, pair);
        const TPair p = PairOf(pair);
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        bus.QueueReply(p.ReadCode(), Header(8));
        TModel model(p);
        model.Add(Entry(1));

        QVERIFY(RunAction([&] { model.Upload(bus); }));

        QVERIFY(model.List().empty());
        QCOMPARE(bus.SentFrames().size(), 1);
    }

    // A failed exchange, no reply, a reply of another class or one that does not parse ends the
    // reading with its message; the entries read before stay in the model.
    void uploadFailureKeepsTheEntriesReadSoFar_data() {
        QTest::addColumn<QString>("pair");
        QTest::addColumn<int>("failingFrame");
        QTest::addColumn<QString>("failure");
        AddPairRows([](const char* pair) {
            for (const char* failure : {"timeout", "noReply", "otherClass", "short"})
                QTest::addRow("%s/frame2/%s", pair, failure) << pair << 2 << failure;
            QTest::addRow("%s/header/timeout", pair) << pair << 0 << "timeout";
            QTest::addRow("%s/header/otherClass", pair) << pair << 0 << "otherClass";
        });
        // Room-number codes decode whatever the bytes; BCD fields do not.
        QTest::newRow("door/frame2/undecodable") << "door" << 2 << "undecodable";
    }
    void uploadFailureKeepsTheEntriesReadSoFar() {
        QFETCH(QString, pair);
        QFETCH(int, failingFrame);
        QFETCH(QString, failure);
        const TPair p = PairOf(pair);
        const TPair other{!p.Switch};
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        std::vector<TFDMapItem> readBefore;
        if (failingFrame > 0) {
            bus.QueueReply(p.ReadCode(), Header(3));
            readBefore = Entries(0, 15);
            bus.QueueReply(p.ReadCode(), DataFrame(p, 1, readBefore));
        }
        if (failure == "timeout")
            bus.QueueTimeOut();
        else if (failure == "noReply")
            bus.QueueSuccess();
        else if (failure == "otherClass")
            bus.QueueReply(other.ReadCode(), failingFrame ? DataFrame(other, 2, Entries(15, 1)) : Header(3));
        else if (failure == "short")
            bus.QueueReply(p.ReadCode(), DataFrame(p, 2, Entries(15, 1)).left(91));
        else // a floor address whose halves are no decimal digits
            bus.QueueReply(p.ReadCode(), DataFrame(p, 2, {}).replace(2, 2, "\x3A\x3A"));
        TModel model(p);
        model.Add(TFDMapItem("0999", "0998"));

        QVERIFY(!RunAction([&] { model.Upload(bus); }));

        QCOMPARE(ui.Texts(), QStringList{"Upload failed,Please try again!"});
        QCOMPARE(ui.LastKind(), std::optional(TBoxKind::Error));
        QCOMPARE(model.List(), readBefore);
        QCOMPARE(bus.Pending(), 0);
    }
};

QTEST_GUILESS_MAIN(TstFDMappingOperations)
#include "tst_fd_mapping_operations.moc"
