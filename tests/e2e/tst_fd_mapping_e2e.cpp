// The floor-map steps end to end: the real communication thread on a pty against the simulated
// Tolu, Pirn and QV-KLA, which keep the map in frames of 15 and answer as a device does.
#include "bus_fixture.h"
#include "devices/door_devices.h"
#include "devices/switch_device.h"
#include "i18n/messages.h"
#include "operations/fd_mapping_operations.h"
#include "recording_message_ui.h"
#include "sim/sim_pirn.h"

#include <QtTest>
#include <memory>
#include <vector>

namespace {
// A macro rather than a function because QVERIFY2 returns from the test function that expands it,
// so a failed start ends that test at once. do/while(0) lets it stand as one statement, and both
// the start and the device report must hold before any floor-map step runs.
#define START_BUS(bus)                                                                                       \
    do {                                                                                                     \
        QString error;                                                                                       \
        QVERIFY2((bus).Start(&error),                                                                        \
                 qPrintable(QStringLiteral("simulated device cannot start: ") + error));                     \
        QVERIFY2((bus).WaitForNewDevice(), "the thread did not report the simulated device");                \
    } while (0)

// The model of a device type with the floor-map list and steps the frame uses.
class TMapModel {
public:
    // "QV-KLA" gets the switch model, "Tolu" a Tolu, and any other name (here "Pirn") a Pirn. So
    // exactly one of FDor and FKLA is set, and every method below dispatches on which one it is.
    explicit TMapModel(const QString& type) {
        if (type == QLatin1String("QV-KLA"))
            FKLA = std::make_unique<TDevice_KLA>();
        else if (type == QLatin1String("Tolu"))
            FDor = std::make_unique<TDevice_Tolu>();
        else
            FDor = std::make_unique<TDevice_Pirn>();
    }
    bool IsSwitch() const { return FKLA != nullptr; }
    // The command code under which the simulated device records the write frames the tests count:
    // 0x76 for the switch, 0x3E for a door device.
    uint8_t WriteCode() const { return IsSwitch() ? 0x76 : 0x3E; }
    // The same for the read frames, which Upload sends and roundTrip and the no-frames case count.
    uint8_t ReadCode() const { return IsSwitch() ? 0x77 : 0x3F; }

    void Add(const TFDMapItem& item) { FKLA ? FKLA->AddMap(item) : FDor->AddMap(item); }
    void Clear() { FKLA ? FKLA->ClearMap() : FDor->ClearMap(); }
    std::vector<TFDMapItem> List() const { return FKLA ? FKLA->FDMapList() : FDor->FDMapList(); }
    // Upload reads the device's map into the model, and Download writes the model's map to the
    // device. RunAction's result is the one the tests check: the failing cases expect false
    // together with an error text in the recording UI.
    bool Upload(TBus& bus) {
        return RunAction([&] {
            FKLA ? UploadMapping(*FKLA, bus, NullProgress()) : UploadMapping(*FDor, bus, NullProgress());
        });
    }
    bool Download(TBus& bus) const {
        return RunAction([&] {
            FKLA ? DownloadMapping(*FKLA, bus, NullProgress()) : DownloadMapping(*FDor, bus, NullProgress());
        });
    }

private:
    // Only one of these two is ever non-null, as set by the constructor.
    std::unique_ptr<TDevice_Dor> FDor;
    std::unique_ptr<TDevice_KLA> FKLA;
};

// n entries as an installer types them; the rooms run through the digits the switch's room code
// treats specially (third digit 0 and 3, fourth digit 0 and 9).
std::vector<TFDMapItem> TypedEntries(int n) {
    // The first eight rows use these rooms. From row nine on, the room is 1000 + i, so i = 10
    // gives "1010".
    static const QStringList rooms = {"0101", "0300", "0030", "9999", "0000", "1239", "0109", "2033"};
    std::vector<TFDMapItem> out;
    for (int i = 0; i < n; ++i) {
        const QString room = i < rooms.size() ? rooms.at(i) : QString::number(1000 + i);
        const QString expand1 = QString::number(5000 + i);
        // The second extension is left empty for every third entry (i = 0, 3, 6, …), and i = 1
        // gives "7001". Round trips therefore also carry empty fields.
        const QString expand2 = i % 3 ? QString::number(7000 + i) : QString();
        out.emplace_back(room, expand1, expand2);
    }
    return out;
}

// Keeps the order of items, so a list seeded on the device or compared against its state lines up
// entry for entry.
QList<TSimFDMapEntry> SimEntries(const std::vector<TFDMapItem>& items) {
    QList<TSimFDMapEntry> out;
    for (const TFDMapItem& i : items)
        out.append({i.FDAddr(), i.EFDAddr1(), i.EFDAddr2()});
    return out;
}

// The floor addresses a received write frame carries: its slots that are not filler.
int FilledSlots(const TSimFrame& frame) {
    // Counts slot i as filled when the byte at offset 2 + 2i is not 0xFF. The loop stops after 15
    // slots, or once the slot's second byte (3 + 2i) would lie past the payload.
    const QByteArray p = frame.Payload();
    int n = 0;
    for (int i = 0; i < 15 && 3 + 2 * i < p.size(); ++i)
        n += p.at(2 + 2 * i) != '\xFF';
    return n;
}

// One data row per device type, named after the type, for tests whose only column is "type".
void AddTypeRows(const QStringList& types) {
    QTest::addColumn<QString>("type");
    for (const QString& t : types)
        QTest::newRow(qPrintable(t)) << t;
}
} // namespace

class TstFDMappingE2E : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function, so each test starts from the same message table.
    void init() { ResetMessages(); }

    void emptyDownloadSendsOnlyFrameZero_data() { AddTypeRows({"Pirn", "QV-KLA"}); }
    // The device starts with four entries and the model with none. The download must send only
    // frame 0 with payload "00", and that frame alone leaves the device's list empty without
    // raising any box.
    void emptyDownloadSendsOnlyFrameZero() {
        QFETCH(QString, type);
        TBusFixture bus(type);
        bus.Sim().Device().EditState<TSimFloorMapState>(
            [](TSimFloorMapState& s) { s.Entries = SimEntries(TypedEntries(4)); });
        START_BUS(bus);
        TRecordingMessageUI ui;
        TMapModel model(type);

        QVERIFY(model.Download(bus));

        const QList<TSimFrame> frames = bus.Sim().Device().ReceivedFrames(model.WriteCode());
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames.at(0).Payload(), QByteArray("00"));
        QVERIFY(bus.Sim().Device().State<TSimFloorMapState>().Entries.isEmpty());
        QCOMPARE(ui.Count(), 0);
    }

    void sixteenEntriesTravelInFramesOfFifteenAndOne_data() { AddTypeRows({"Pirn", "QV-KLA"}); }
    // 16 entries take frame 0 plus ceil(16 / 15) = 2 data frames, holding 15 and 1 entries. Both
    // data frames are 92 bytes long, because unused slots are sent as filler and still take their
    // space.
    void sixteenEntriesTravelInFramesOfFifteenAndOne() {
        QFETCH(QString, type);
        TBusFixture bus(type);
        START_BUS(bus);
        TRecordingMessageUI ui;
        TMapModel model(type);
        for (const TFDMapItem& e : TypedEntries(16))
            model.Add(e);

        QVERIFY(model.Download(bus));

        const QList<TSimFrame> frames = bus.Sim().Device().ReceivedFrames(model.WriteCode());
        QCOMPARE(frames.size(), 3);
        QCOMPARE(frames.at(0).Payload(), QByteArray("00"));
        QCOMPARE(frames.at(1).Payload().left(2), QByteArray("01"));
        QCOMPARE(frames.at(2).Payload().left(2), QByteArray("02"));
        QCOMPARE(frames.at(1).Payload().size(), 92);
        QCOMPARE(frames.at(2).Payload().size(), 92);
        QCOMPARE(FilledSlots(frames.at(1)), 15);
        QCOMPARE(FilledSlots(frames.at(2)), 1);
        QCOMPARE(bus.Sim().Device().State<TSimFloorMapState>().Entries, SimEntries(TypedEntries(16)));
        QCOMPARE(ui.Count(), 0);
    }

    // An entry that cannot be sent, behind the first frame: nothing goes out, so frame 0 never
    // empties the device's list, and the refusal names the row and the field.
    void unsendableEntryLeavesTheDeviceMapAsItWas_data() {
        // badRow is 1-based. Rows 1–15 travel in frame 1 and rows 16–30 in frame 2, so row 17 and
        // row 16 fall in frame 2 and row 1 in frame 1.
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("badRow");
        QTest::addColumn<QString>("field");
        QTest::newRow("Pirn/frame 2") << "Pirn" << 17 << "floor address";
        QTest::newRow("Pirn/frame 1") << "Pirn" << 1 << "extension address";
        QTest::newRow("switch/frame 2") << "QV-KLA" << 16 << "floor address";
    }
    void unsendableEntryLeavesTheDeviceMapAsItWas() {
        QFETCH(QString, type);
        QFETCH(int, badRow);
        QFETCH(QString, field);
        TBusFixture bus(type);
        const QList<TSimFDMapEntry> onDevice = SimEntries(TypedEntries(4));
        bus.Sim().Device().EditState<TSimFloorMapState>([&](TSimFloorMapState& s) { s.Entries = onDevice; });
        START_BUS(bus);
        TRecordingMessageUI ui;
        TMapModel model(type);
        // Twenty entries make two data frames. The chosen row gets either an unsendable floor
        // address or an unsendable first extension, and its other fields keep their values.
        std::vector<TFDMapItem> typed = TypedEntries(20);
        const TFDMapItem& bad = typed[size_t(badRow - 1)];
        typed[size_t(badRow - 1)] = field == QLatin1String("floor address")
                                        ? TFDMapItem("ABCDEFGHIJ", bad.EFDAddr1(), bad.EFDAddr2())
                                        : TFDMapItem(bad.FDAddr(), "12AB", bad.EFDAddr2());
        for (const TFDMapItem& e : typed)
            model.Add(e);

        // Even when the bad row sits in frame 2, no write frame at all may reach the device, frame
        // 0 included, and the device must still hold its four seeded entries.
        QVERIFY(!model.Download(bus));

        QVERIFY(bus.Sim().Device().ReceivedFrames(model.WriteCode()).isEmpty());
        QCOMPARE(bus.Sim().Device().State<TSimFloorMapState>().Entries, onDevice);
        QCOMPARE(ui.Texts(TBoxKind::Error).size(), 1);
        const QString text = ui.LastText();
        QVERIFY2(
            text.startsWith(
                QStringLiteral("Download failed,Please try again!\nMonitor Mapping, row %1: ").arg(badRow)),
            qPrintable(text));
        QVERIFY2(text.contains(field), qPrintable(text));
    }

    void deviceReportingNoFramesLeavesTheListEmpty_data() { AddTypeRows({"Tolu", "QV-KLA"}); }
    // The device holds no map, so one read of frame 0 ("00") is the whole upload. The entry the
    // model had before must be gone afterwards.
    void deviceReportingNoFramesLeavesTheListEmpty() {
        QFETCH(QString, type);
        TBusFixture bus(type);
        START_BUS(bus);
        TRecordingMessageUI ui;
        TMapModel model(type);
        model.Add(TFDMapItem("0101", "0102"));

        QVERIFY(model.Upload(bus));

        QVERIFY(model.List().empty());
        const QList<TSimFrame> frames = bus.Sim().Device().ReceivedFrames(model.ReadCode());
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames.at(0).Payload(), QByteArray("00"));
    }

    // Typed, written, cleared locally, read back: the same entries in the same order.
    void roundTripGivesBackTheEntries_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("count");
        // Eight entries fit in one frame, while 90 fill six frames exactly.
        for (const char* type : {"Tolu", "Pirn", "QV-KLA"}) {
            QTest::addRow("%s/8", type) << type << 8;
            QTest::addRow("%s/90", type) << type << 90;
        }
    }
    void roundTripGivesBackTheEntries() {
        QFETCH(QString, type);
        QFETCH(int, count);
        TBusFixture bus(type);
        START_BUS(bus);
        TRecordingMessageUI ui;
        TMapModel model(type);
        const std::vector<TFDMapItem> typed = TypedEntries(count);
        for (const TFDMapItem& e : typed)
            model.Add(e);

        QVERIFY(model.Download(bus));
        model.Clear();
        QVERIFY(model.Upload(bus));

        QCOMPARE(model.List(), typed);
        // Read frames are frame 0 plus ceil(count / 15): 8 gives 1 + 1 = 2, and 90 gives 1 + 6 =
        // 7.
        QCOMPARE(bus.Sim().Device().ReceivedFrames(model.ReadCode()).size(), 1 + (count + 14) / 15);
        QCOMPARE(ui.Count(), 0);
    }

    // The line goes dead at the third read: the model keeps the 15 entries of frame 1.
    void failedUploadKeepsTheEntriesReadBefore_data() { AddTypeRows({"Pirn", "QV-KLA"}); }
    // With HangUpAfterFrames = 2 the device answers frames 0 and 1 and then goes silent. The model
    // must end with frame 1's first 15 of the 20 device entries, without its own "0808" entry, and
    // the UI must show only the upload-failed text.
    void failedUploadKeepsTheEntriesReadBefore() {
        QFETCH(QString, type);
        TBusFixture bus(type);
        const std::vector<TFDMapItem> onDevice = TypedEntries(20);
        bus.Sim().Device().EditState<TSimFloorMapState>(
            [&](TSimFloorMapState& s) { s.Entries = SimEntries(onDevice); });
        START_BUS(bus);
        TRecordingMessageUI ui;
        TMapModel model(type);
        model.Add(TFDMapItem("0808", "0809"));
        bus.Sim().Device().EditFaults([](TSimFaults& f) { f.HangUpAfterFrames = 2; });

        QVERIFY(!model.Upload(bus));

        QCOMPARE(ui.Texts(), QStringList{"Upload failed,Please try again!"});
        QCOMPARE(model.List(), std::vector<TFDMapItem>(onDevice.begin(), onDevice.begin() + 15));
    }
};

// Builds a main with a QCoreApplication and no GUI, which these bus tests need for the
// communication thread and the recording UI.
QTEST_GUILESS_MAIN(TstFDMappingE2E)
#include "tst_fd_mapping_e2e.moc"
