// A converter that hangs up in the middle of an Upload: the step ends with its message, the
// communication thread reopens the port when the device comes back, links it again, and the
// same Upload then goes through whole.
#include "bus_fixture.h"
#include "devices/device_types.h"
#include "operations/device_sequences.h"
#include "recording_message_ui.h"

#include <QtTest>

class TstHangupRelink : public QObject {
    Q_OBJECT
private slots:
    // The Pirn row lets one frame through before the hang-up, which the row calls the second
    // frame; the DA-LIFT row lets ten through, deep in the item list.
    void hangUpMidUploadThenBackLinksAgain_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("framesBefore");
        QTest::newRow("Pirn, at the second frame") << "Pirn" << 1;
        QTest::newRow("DA-LIFT, deep in the item list") << "DA-LIFT" << 10;
    }
    void hangUpMidUploadThenBackLinksAgain() {
        QFETCH(QString, type);
        QFETCH(int, framesBefore);
        TBusFixture bus(type);
        QString error;
        QVERIFY2(bus.Start(&error), qPrintable(error));
        QVERIFY2(bus.WaitForNewDevice(), "the thread did not report the simulated device");
        const TDeviceSequence* sequence = DeviceSequence(type);
        QVERIFY(sequence);

        TSimFaults hangUp;
        hangUp.HangUpAfterFrames = 0;
        bus.Sim().Device().ArmFaults(hangUp, framesBefore);
        std::unique_ptr<TBaseDevice> device = CreateDeviceModel(type);
        {
            TRecordingMessageUI ui;
            // The broken Upload must fail and show exactly one error box with some text, not a box
            // for every later frame.
            QVERIFY(!RunAction([&] { RunUploadSequence(*sequence, *device, bus, NullProgress()); }));
            QCOMPARE(ui.Texts(TBoxKind::Error).size(), 1);
            QVERIFY(!ui.LastText().isEmpty());
        }
        // The fault fires only once, so the second Upload meets a working device.
        QVERIFY(!bus.Sim().Device().FaultsArmed());
        // Waiting for the drop first keeps the replug from racing it, which would leave
        // Connected() true before any reopen happened.
        QVERIFY(WaitUntil([&] { return !bus.Thread().Connected(); }));

        QVERIFY2(bus.Sim().Replug(&error), qPrintable(error));
        QVERIFY2(WaitUntil([&] { return bus.Thread().Connected() && bus.Thread().DeviceLinked(); }),
                 "the port was not reopened or the device not linked again");
        // The argument 2 asks for the second report overall, the first being the one at start-up.
        QVERIFY2(bus.WaitForNewDevice(2), "the returning device was not asked its model");
        // A fresh model, so nothing half-filled by the failed Upload carries over.
        std::unique_ptr<TBaseDevice> again = CreateDeviceModel(type);
        TRecordingMessageUI ui;
        QVERIFY(RunAction([&] { RunUploadSequence(*sequence, *again, bus, NullProgress()); }));
        QVERIFY(ui.Texts(TBoxKind::Error).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstHangupRelink)
#include "tst_hangup_relink.moc"
