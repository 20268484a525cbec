// Comparing a project with its device, cancelling a sequence between two exchanges and
// provisioning a series of stations, end to end: the real communication thread on a pty against
// the simulated devices.
#include "bus_fixture.h"
#include "devices/base_device.h"
#include "devices/device_types.h"
#include "i18n/messages.h"
#include "operations/device_compare.h"
#include "operations/device_sequences.h"
#include "operations/provision.h"
#include "recording_message_ui.h"
#include "sim/sim_common.h"
#include "sim/sim_pirn.h"

#include <QtTest>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace {
// Wrapped in do/while(0) so the macro reads as one statement; its QVERIFY2 checks return from the
// calling test slot, so it can only be used in a function returning void, and the test goes on
// only once the communication thread has reported the simulated device.
#define START_BUS(bus)                                                                                       \
    do {                                                                                                     \
        QString error;                                                                                       \
        QVERIFY2((bus).Start(&error),                                                                        \
                 qPrintable(QStringLiteral("simulated device cannot start: ") + error));                     \
        QVERIFY2((bus).WaitForNewDevice(), "the thread did not report the simulated device");                \
    } while (0)

// The device read with its type's Upload.
std::unique_ptr<TBaseDevice> Uploaded(TBus& bus, const QString& type) {
    // A fresh model of the type receives what the type's Upload sequence reads; RunAction
    // returning false means the sequence failed, and then nullptr is returned, so callers check
    // the pointer and show the message the UI recorded.
    std::unique_ptr<TBaseDevice> device = CreateDeviceModel(type);
    if (!RunAction([&] { RunUploadSequence(*DeviceSequence(type), *device, bus, NullProgress()); }))
        return nullptr;
    return device;
}

// A model edited as its project file: each pair replaces a piece of the file's text.
std::unique_ptr<TBaseDevice> Edited(const TBaseDevice& model, const QStringList& replacements) {
    // One save: two would each carry the time they fell in, and need not be the same length.
    const QByteArray saved = model.SaveToBytes();
    // The first two bytes of the saved file are skipped and the rest is read as UTF-16 code units,
    // two bytes each; the integer division drops a trailing odd byte.
    QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(saved.constData() + 2), (saved.size() - 2) / 2);
    // Replacements come in pairs, search text then new text, and every occurrence is replaced;
    // with an odd count the last entry is ignored. Example: {"MonTime=\"30\"", "MonTime=\"45\""}
    // turns the device's 30 into the project's 45.
    for (int i = 0; i + 1 < replacements.size(); i += 2)
        text.replace(replacements.at(i), replacements.at(i + 1));
    std::unique_ptr<TBaseDevice> edited = CreateDeviceModel(model.DeviceTypeText());
    // The edited text is loaded into a new model of the same device type, so the original model is
    // left as it was read.
    edited->LoadFromBytes(text.toUtf8(), QStringLiteral("edited"));
    return edited;
}

// Asks for a cancel once the bar reaches a position, as a click on Cancel between two steps.
class TCancelAt : public IProgress {
public:
    // FAt is the bar position that triggers the cancel; the maximum and the tips are ignored
    // because only the position matters here.
    explicit TCancelAt(int at) : FAt(at) {}
    void SetMax(int) override {}
    void Update(int value) override {
        // A negative value advances the bar by one step, any other value sets it; e.g.
        // TCancelAt(2) with two Update(-1) calls reaches 2 and asks for the cancel.
        FPos = value < 0 ? FPos + 1 : value;
        // Only an exact match cancels, so an Update that jumps past FAt never asks for one.
        if (FPos == FAt)
            RequestCancel();
    }
    void SetTip(const QString&) override {}

private:
    int FAt;
    int FPos = 0;
};
} // namespace

class TstCompareCancelE2E : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before every test function and every data row, so no row starts with
    // messages left from an earlier one.
    void init() { ResetMessages(); }

    void compareEqualProjectFindsNothing_data();
    void compareEqualProjectFindsNothing();
    void compareListsEachDifferenceUnderItsArea_data();
    void compareListsEachDifferenceUnderItsArea();
    void cancelHalfWayThroughUpload();
    void cancelHalfWayThroughDownload();
    void provisionThreeStationsOneFailingReadBack();
};

// notReadBack names the fields a comparison cannot read back from that device type; the types with
// an empty list read back everything.
void TstCompareCancelE2E::compareEqualProjectFindsNothing_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("notReadBack");
    QTest::newRow("Pirn") << "Pirn" << QStringList();
    QTest::newRow("Vexa") << "Vexa" << QStringList{"ChannelExtend", "NameList OwnerName"};
    QTest::newRow("QV-KLA") << "QV-KLA" << QStringList();
    QTest::newRow("DA-LIFT") << "DA-LIFT" << QStringList();
    QTest::newRow("Garv") << "Garv" << QStringList{"DevProjectName", "DeviceName"};
}

// A project freshly uploaded from the device must compare equal to it, list exactly the expected
// unreadable fields and report the same-as-device message first.
void TstCompareCancelE2E::compareEqualProjectFindsNothing() {
    QFETCH(QString, type);
    QFETCH(QStringList, notReadBack);
    TBusFixture bus(type);
    START_BUS(bus);
    TRecordingMessageUI ui;
    const std::unique_ptr<TBaseDevice> project = Uploaded(bus, type);
    QVERIFY2(project, qPrintable(ui.LastText()));
    TComparison result;
    QVERIFY(RunAction([&] { result = CompareWithDevice(*project, bus, NullProgress()); }));
    QVERIFY2(result.Same(), qPrintable(result.ReportLines().join('\n')));
    QCOMPARE(result.NotReadBack, notReadBack);
    QCOMPARE(result.ReportLines().first(), GetMsg(Msg::DiffSame));
}

// Each row edits the uploaded project's text, then expects the areas that differ, in order, and
// every difference line across those areas.
void TstCompareCancelE2E::compareListsEachDifferenceUnderItsArea_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("edits"); // file text replacements
    QTest::addColumn<QStringList>("areas");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("Pirn parameter") << "Pirn" << QStringList{"MonTime=\"30\"", "MonTime=\"45\""}
                                    << QStringList{"params"} << QStringList{"MonTime: file 45, device 30"};
    QTest::newRow("Pirn password and tag")
        << "Pirn"
        << QStringList{"UnlockPassword1=\"1234\"", "UnlockPassword1=\"4321\"", "DeviceName=\"\"",
                       "DeviceName=\"Gate\""}
        << QStringList{"params", "tags"}
        << QStringList{"UnlockPassword1: file 4321, device 1234", "DeviceName: file Gate, device "};
    QTest::newRow("Pirn map entry only in the file")
        << "Pirn"
        << QStringList{"<FDMaps />",
                       "<FDMaps><FDMap FDAddr=\"0101\" EFDAddr1=\"0102\" EFDAddr2=\"\" /></FDMaps>"}
        << QStringList{"mapping"} << QStringList{"FDMaps FDAddr=0101: only in the file"};
    QTest::newRow("KLA IP table entry changed")
        << "QV-KLA" << QStringList{"<IPMap Index=\"7\" Value=\"7\" />", "<IPMap Index=\"7\" Value=\"9\" />"}
        << QStringList{"iptable"} << QStringList{"IPMaps Index=7 Value: file 9, device 7"};
    QTest::newRow("lift timer and map row")
        << "DA-LIFT"
        << QStringList{"F1Timer=\"2\"", "F1Timer=\"5\"", "AddrIndex=\"1\" IntStr=\"D5\" RoomNo1=\"\"",
                       "AddrIndex=\"1\" IntStr=\"D5\" RoomNo1=\"0102\""}
        << QStringList{"params"}
        << QStringList{"F1Timer: file 5, device 2", "Maps AddrIndex=1 RoomNo1: file 0102, device "};
}

// Read, edit, compare, then download only the differing areas and compare again: the second
// comparison must find nothing, which shows the areas listed cover every difference.
void TstCompareCancelE2E::compareListsEachDifferenceUnderItsArea() {
    QFETCH(QString, type);
    QFETCH(QStringList, edits);
    QFETCH(QStringList, areas);
    QFETCH(QStringList, lines);
    TBusFixture bus(type);
    START_BUS(bus);
    TRecordingMessageUI ui;
    const std::unique_ptr<TBaseDevice> read = Uploaded(bus, type);
    QVERIFY2(read, qPrintable(ui.LastText()));
    const std::unique_ptr<TBaseDevice> project = Edited(*read, edits);
    TComparison result;
    QVERIFY(RunAction([&] { result = CompareWithDevice(*project, bus, NullProgress()); }));
    QCOMPARE(result.AreaNames(), areas);
    QStringList found;
    for (const TAreaDifferences& area : result.Areas)
        found += area.Lines;
    QCOMPARE(found, lines);

    // Sending only the areas that differ makes the device hold the project.
    QVERIFY(RunAction([&] {
        // AreaIds gives the same areas AreaNames listed, so only what differs is sent.
        for (const TDownloadAreaId id : result.AreaIds())
            RunDownloadArea(*DeviceSequence(type)->Area(id), *project, bus, NullProgress());
    }));
    QVERIFY(RunAction([&] { result = CompareWithDevice(*project, bus, NullProgress()); }));
    QVERIFY2(result.Same(), qPrintable(result.ReportLines().join('\n')));
}

// Cancelled after the access summary: the parameters read so far are in the model, the
// passwords (the next step) are not, and nothing after the cancel went out.
void TstCompareCancelE2E::cancelHalfWayThroughUpload() {
    TBusFixture bus(QStringLiteral("Pirn"));
    START_BUS(bus);
    bus.Sim().Device().EditState<TSimPirnState>([](TSimPirnState& s) {
        s.MonTime = 45;
        s.UnLockPass1 = "4321";
    });
    TRecordingMessageUI ui;
    std::unique_ptr<TBaseDevice> model = CreateDeviceModel(QStringLiteral("Pirn"));
    // Cleared so the frame counts below cover only this upload.
    bus.Sim().ClearReceived();
    // Cancels at position 2, after the second of the Pirn upload's 8 steps.
    TCancelAt cancel(2);
    bool cancelled = false;
    RunAction([&] {
        try {
            // ECancelled is caught only to note that it happened and is rethrown, so RunAction
            // still handles the cancel and shows its message.
            RunUploadSequence(*DeviceSequence(QStringLiteral("Pirn")), *model, bus, cancel);
        } catch (const ECancelled&) {
            cancelled = true;
            throw;
        }
    });
    QVERIFY(cancelled);
    QCOMPARE(ui.Texts(TBoxKind::Info),
             QStringList{"Cancelled after 2 of 8 steps; the project holds what was read so far."});
    // Comparing with a new project's model shows what the cancelled upload filled in: the device's
    // MonTime 45 against a new project's 30, while the passwords keep a new project's values and
    // make no line.
    TComparison c = CompareModels(*model, *CreateDeviceModel(QStringLiteral("Pirn")));
    QStringList lines;
    for (const TAreaDifferences& area : c.Areas)
        lines += area.Lines;
    QVERIFY2(lines.contains("MonTime: file 45, device 30"), qPrintable(lines.join('\n')));
    QVERIFY2(!lines.join('\n').contains("UnlockPassword1"), qPrintable(lines.join('\n')));
    // The parameters (0x31) and the access summary (0xC0) went out; the passwords (0x39) did not.
    QCOMPARE(bus.Sim().Device().ReceivedFrames(0x31).size(), 1);
    QCOMPARE(bus.Sim().Device().ReceivedFrames(0x39).size(), 0);
    // The cancel request must be cleared once the sequence has ended, or the next sequence would
    // stop at once.
    QVERIFY(!CancelRequested());
}

// A lift's map cancelled after 10 of its 36 rows: the device holds the timers and those rows, and
// a cancel request does not outlive its sequence.
void TstCompareCancelE2E::cancelHalfWayThroughDownload() {
    const QString type = QStringLiteral("DA-LIFT");
    TBusFixture bus(type);
    START_BUS(bus);
    TRecordingMessageUI ui;
    const std::unique_ptr<TBaseDevice> read = Uploaded(bus, type);
    QVERIFY(read);
    std::unique_ptr<TBaseDevice> project = Edited(*read, {"RoomNo1=\"\"", "RoomNo1=\"0505\""});
    bus.Sim().ClearReceived();
    const TDownloadArea* params = DeviceSequence(type)->Area(TDownloadAreaId::Params);
    // Three steps come before the 36 map rows, so 3 + 10 stops after the tenth row: 13 of 3 + 36 =
    // 39 steps.
    TCancelAt cancel(3 + 10);
    QVERIFY(!RunAction([&] { RunDownloadArea(*params, *project, bus, cancel); }));
    QCOMPARE(
        ui.Texts(TBoxKind::Info),
        QStringList{"Cancelled after 13 of 39 steps; the device holds what was sent so far.\nThe station "
                    "took 10 of the 36 frames; where the other frames would have written, it keeps what "
                    "it held before."});
    QCOMPARE(bus.Sim().Device().ReceivedFrames(0x60).size(), 1);
    // 0x60 went out once and 0x62 once per row sent, ten in all.
    QCOMPARE(bus.Sim().Device().ReceivedFrames(0x62).size(), 10);

    // Read back: the ten rows sent hold the project's rooms, rows 10..35 the device's old ones.
    TComparison result;
    QVERIFY(RunAction([&] { result = CompareWithDevice(*project, bus, NullProgress()); }));
    QCOMPARE(result.AreaNames(), QStringList{"params"});
    // The 36 rows minus the 10 sent leave 26 rows still holding the device's old room, the first
    // of them index 10.
    QCOMPARE(result.Count(), 36 - 10);
    QCOMPARE(result.Areas.first().Lines.first(),
             QStringLiteral("Maps AddrIndex=10 RoomNo1: file 0505, device "));
    // The next sequence runs whole.
    QVERIFY(RunAction([&] { RunDownloadArea(*params, *project, bus, NullProgress()); }));
    // Counts add up since ClearReceived: the 10 rows of the cancelled run plus all 36 of this one.
    QCOMPARE(bus.Sim().Device().ReceivedFrames(0x62).size(), 10 + 36);
}

// Three stations, the second of which acknowledges the general parameters and loses them: it is
// reported and logged as failed with its differences, and the run goes on with the third.
void TstCompareCancelE2E::provisionThreeStationsOneFailingReadBack() {
    TBusFixture bus(QStringLiteral("Pirn"));
    START_BUS(bus);
    TRecordingMessageUI ui;
    const std::unique_ptr<TBaseDevice> read = Uploaded(bus, QStringLiteral("Pirn"));
    QVERIFY(read);
    const std::unique_ptr<TBaseDevice> project = Edited(
        *read, {"MonTime=\"30\"", "MonTime=\"45\"", "DevProjectName=\"\"", "DevProjectName=\"Block A\""});

    // Guards said and done, which the provisioner's callback writes and the installer thread
    // reads.
    std::mutex lock;
    QStringList said;
    int done = 0;
    std::atomic<bool> stop{false};
    std::atomic<bool> swapFailed{false};
    // The installer: unplugs each station once it is done and plugs in the next.
    std::thread installer([&] {
        const QStringList serials = {"2301150043", "2301150044"};
        // Station one is already on the bus; the installer plugs in stations two and three, each
        // after the previous station has finished, and stops early when stop is set.
        for (int next = 0; next < serials.size() && !stop; ++next) {
            if (!WaitUntil(
                    [&] {
                        std::lock_guard guard(lock);
                        // done counts finished stations, so done > next means station next + 1 has
                        // ended.
                        return done > next;
                    },
                    60000))
                return;
            QString error;
            if (!bus.SwapDevice(QStringLiteral("Pirn"), &error)) {
                swapFailed = true;
                return;
            }
            bus.Sim().Device().EditState<TSimCommonState>(
                [&](TSimCommonState& s) { s.Serial = serials.at(next); });
            // Only the second station (next == 0) gets the fault, so the third runs without it.
            if (next == 0)
                bus.Sim().Device().EditFaults([](TSimFaults& f) { f.ForgetCode = 0x30; });
        }
    });
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("provision.csv"));
    // The four callbacks give the station bus the count of new devices, the last model, whether a
    // device is linked and whether to stop.
    TLinkStationBus stations({[&] { return bus.NewDeviceCount(); }, [&] { return bus.LastModel(); },
                              [&] { return bus.Thread().DeviceLinked(); }, [&] { return stop.load(); }});
    TProvisioner provisioner(*project, stations, bus, NullProgress(), [&](const QString& line) {
        std::lock_guard guard(lock);
        said << line;
        // A station counts as finished whether it succeeded or failed, so the installer moves on
        // after the failing second one too.
        if (line.contains(QLatin1String(" done (")) || line.contains(QLatin1String(" FAILED (")))
            ++done;
    });
    QVERIFY(provisioner.SetLog(csv));
    const bool ran = RunAction([&] { provisioner.Run(3); });
    // stop is set after Run returns, whatever it returned, so the installer loop ends and join
    // cannot wait forever; the asserts come after join so no assert returns with the thread still
    // running.
    stop = true;
    installer.join();
    QVERIFY(!swapFailed);
    QVERIFY2(ran, qPrintable(ui.Texts().join('\n')));

    QCOMPARE(provisioner.Results().size(), 3);
    QCOMPARE(provisioner.Failed(), 1);
    // Serial 2301150042 belongs to the first simulated station, which the installer does not
    // touch; the other two carry the serials the installer set.
    const QString done1 = QStringLiteral("Station 1 done (serial 2301150042) \u2014 connect the next one");
    QVERIFY2(said.contains(done1), qPrintable(said.join('\n')));
    QVERIFY2(said.contains(QStringLiteral("Station 3 done (serial 2301150044) \u2014 connect the next one")),
             qPrintable(said.join('\n')));
    // Results keep station order, so index 1 is the second station, the one with the fault.
    const TStationResult& failed = provisioner.Results().at(1);
    QCOMPARE(failed.Serial, QStringLiteral("2301150043"));
    QCOMPARE(failed.Result, QStringLiteral("failed"));
    QVERIFY2(failed.Differences.contains("MonTime: file 45, device 30"),
             qPrintable(failed.Differences.join('\n')));

    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // The log holds a header and one row per station, four rows for three stations.
    const QStringList rows = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(0), ProvisionCsvHeader());
    QStringList results;
    for (int i = 1; i < rows.size(); ++i)
        results << rows.at(i).section(',', 1, 1) + ' ' + rows.at(i).section(',', 4, 4);
    QCOMPARE(results, (QStringList{"2301150042 ok", "2301150043 failed", "2301150044 ok"}));
    // rows.at(2) is the second station's row, which carries the difference that made it fail.
    QVERIFY(rows.at(2).contains("MonTime: file 45, device 30"));
    QVERIFY(rows.at(1).contains(",V1.20.06,"));
}

// Builds a main with a QCoreApplication and no GUI, which runs every slot of the class.
QTEST_GUILESS_MAIN(TstCompareCancelE2E)
#include "tst_compare_cancel_e2e.moc"
