// Multi-frame downloads that end part-way: each keeps its failure message and adds what the device
// now holds, worded after the frames it acknowledged (a list that was cleared first, or frames
// that overwrite their own places); the frame whose answer never came may have been carried out,
// so both counts are named. Through each type's download area, against scripted replies.
#include "devices/device_types.h"
#include "devices/garv_device.h"
#include "devices/lift_devices.h"
#include "devices/switch_device.h"
#include "i18n/messages.h"
#include "operation_recorders.h"
#include "operations/device_sequences.h"
#include "protocol/cmd_manager.h"
#include "recording_message_ui.h"
#include "scripted_executor.h"
#include "transport/frame_codec.h"

#include <QtTest>

namespace {
// Pads 1000 + i to four digits, so Room(7) is "1007" and Room(503) is "1503"; map targets use
// Room(500 + i) to keep them apart from the source rooms.
QString Room(int i) {
    return QStringLiteral("%1").arg(1000 + i, 4, 10, QLatin1Char('0'));
}

// The model a row downloads: a few entries in the list its area sends.
std::unique_ptr<TBaseDevice> Filled(const QString& type, int entries) {
    // A Garv gets one item in both its map and its name list per entry, so the "names" and "map"
    // rows send equally long lists; a TFDMapList gets map entries; any other model stays empty,
    // which is why its rows give 0 entries.
    std::unique_ptr<TBaseDevice> device = CreateDeviceModel(type);
    if (auto* garv = dynamic_cast<TDevice_Garv*>(device.get())) {
        for (int i = 0; i < entries; ++i) {
            garv->AddMapItem(TGarvMapItem(QStringLiteral("L%1").arg(i), Room(i), QStringLiteral("12")));
            garv->AddNameListItem(TGarvNameListItem(Room(i), QStringLiteral("N%1").arg(i)));
        }
    } else if (auto* list = dynamic_cast<TFDMapList*>(device.get())) {
        for (int i = 0; i < entries; ++i)
            list->AddMap(TFDMapItem(Room(i), Room(500 + i)));
    }
    return device;
}
} // namespace

// Each row lets a fixed number of exchanges succeed and times out the next, then checks the one
// failure message and that the download stopped there.
class TstPartialDownloads : public QObject {
    Q_OBJECT
private slots:
    // Command registration is done once, before any row, since every row builds and parses frames.
    void initTestCase() { RegisterAllCommands(); }
    void init() { ResetMessages(); }

    void failureSaysWhatTheDeviceNowHolds_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("area");
        QTest::addColumn<int>("entries");  // in the list sent (the IP table and lift map: fixed)
        QTest::addColumn<int>("answered"); // exchanges acknowledged before the one that fails
        QTest::addColumn<QString>("message");
        // A failure before anything on the device changed yields just this text; later failures
        // append one of the two sentences below.
        const QString fail = GetMsg(Msg::DownloadFail);
        const QString cleared =
            QStringLiteral("\nThe station's list now holds %1 of the %2 entries; its earlier "
                           "entries were cleared.");
        const QString frames =
            QStringLiteral("\nThe station took %1 of the %2 frames; where the other frames "
                           "would have written, it keeps what it held before.");
        // The frame that timed out may or may not have been carried out, so both counts are named,
        // e.g. either(6, 9) gives "6 or 9".
        const auto either = [](int answered, int carriedOut) {
            return QStringLiteral("%1 or %2").arg(answered).arg(carriedOut);
        };
        // With 0 answered the clearing frame itself times out, so only the bare failure text is
        // expected.
        QTest::newRow("Garv names: the clear fails") << "Garv"
                                                     << "names" << 10 << 0 << fail;
        // The expected counts imply pages of three names: one acknowledged page after the clear
        // makes 3, two make 6, and the unanswered next page would bring 6 to 9.
        QTest::newRow("Garv names: after the clear")
            << "Garv"
            << "names" << 10 << 1 << fail + cleared.arg(either(0, 3)).arg(10);
        QTest::newRow("Garv names: after two pages")
            << "Garv"
            << "names" << 10 << 3 << fail + cleared.arg(either(6, 9)).arg(10);
        // After the clear and one acknowledged page the list holds 7 map entries; the unanswered
        // frame would carry the last 3, hence "7 or 10".
        QTest::newRow("Garv map: after one page")
            << "Garv"
            << "map" << 10 << 2 << fail + cleared.arg(either(7, 10)).arg(10);
        // The Pirn's start frame clears the list, then frames carry 15 entries each: 0 or 15 after
        // the start frame, and 15 or 20 once the first frame is acknowledged.
        QTest::newRow("Pirn floor map: after the start frame")
            << "Pirn"
            << "mapping" << 20 << 1 << fail + cleared.arg(either(0, 15)).arg(20);
        QTest::newRow("Pirn floor map: after one frame")
            << "Pirn"
            << "mapping" << 20 << 2 << fail + cleared.arg(either(15, 20)).arg(20);
        QTest::newRow("switch floor map: the start frame fails") << "QV-KLA"
                                                                 << "mapping" << 20 << 0 << fail;
        // The IP table is a fixed 16 frames that overwrite their own places, so the "frames"
        // sentence applies: 5 acknowledged, and the unanswered sixth might have landed.
        QTest::newRow("switch IP table: after five pages")
            << "QV-KLA"
            << "iptable" << 0 << 5 << fail + frames.arg(either(5, 6)).arg(16);
        // 46 answered exchanges are the timers plus 45 rows; the count is of the 128 row frames
        // alone, so it reads "45 or 46 of the 128", under the device-params failure text.
        QTest::newRow("lift map: after the timers and 45 rows")
            << "DA-LIFT_V2"
            << "params" << 0 << 46
            << GetMsg(Msg::DownloadDeviceParamsFail) + frames.arg(either(45, 46)).arg(128);
        QTest::newRow("lift map: the timers fail")
            << "DA-LIFT_V2"
            << "params" << 0 << 0 << GetMsg(Msg::DownloadDeviceParamsFail);
    }
    void failureSaysWhatTheDeviceNowHolds() {
        QFETCH(QString, type);
        QFETCH(QString, area);
        QFETCH(int, entries);
        QFETCH(int, answered);
        QFETCH(QString, message);
        std::unique_ptr<TBaseDevice> device = Filled(type, entries);
        const std::optional<TDownloadAreaId> id = AreaFromName(area);
        QVERIFY(id);
        const TDownloadArea* a = DeviceSequence(type)->Area(*id);
        QVERIFY(a);
        TScriptedExecutor bus;
        int replies = 0;
        // The post-increment counts every frame sent: with answered 2, frames 0 and 1 get an
        // acknowledgement ("01" under the frame's own code) and frame 2 and any later frame time
        // out.
        bus.SetFallback([&](const QByteArray& frame) {
            if (replies++ >= answered)
                return TScriptedExecutor::TStep{TScriptedExecutor::TStep::TimeOut, {}};
            return TScriptedExecutor::TStep{TScriptedExecutor::TStep::Reply, BuildFrame(CodeOf(frame), "01")};
        });
        TRecordingMessageUI ui;
        // The area's Check runs first, where present, as the download itself would, then the run
        // must end in a refusal.
        QVERIFY(!RunAction([&] {
            if (a->Check)
                a->Check(*device);
            RunDownloadArea(*a, *device, bus, NullProgress());
        }));
        QCOMPARE(ui.Texts(), QStringList{message});
        // answered + 1 frames prove the download stopped at the first timeout and sent no further
        // or repeated frame.
        QCOMPARE(bus.SentFrames().size(), answered + 1);
    }
};

QTEST_GUILESS_MAIN(TstPartialDownloads)
#include "tst_partial_downloads.moc"
