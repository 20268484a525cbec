// A paged write whose line drops right after the station carried out a frame, before its answer
// came back: the failure message names both counts the station may hold, and the larger one is
// what the simulated station really holds. Through the real communication thread on a pty.
#include "bus_fixture.h"
#include "devices/device_types.h"
#include "devices/garv_device.h"
#include "devices/lift_devices.h"
#include "i18n/messages.h"
#include "operations/access_operations.h"
#include "operations/device_sequences.h"
#include "protocol/cmd_manager.h"
#include "recording_message_ui.h"
#include "sim/sim_access.h"
#include "sim/sim_garv.h"

#include <QtTest>
#include <functional>

namespace {
QString Room(int i) {
    return QStringLiteral("%1").arg(1000 + i, 4, 10, QLatin1Char('0'));
}

TCardList Cards(int count) {
    TCardList cards;
    for (int i = 0; i < count; ++i)
        cards.emplace_back(QStringLiteral("%1").arg(20000 + i, 8, 10, QLatin1Char('0')),
                           QStringLiteral("0101"));
    return cards;
}

// What the station holds of the write, in the unit its message counts.
using TRealCount = std::function<int(TSimDevice&)>;

TRealCount ExecutedOf(uint8_t code) {
    return [code](TSimDevice& d) {
        int count = 0;
        for (const TSimFrame& frame : d.ExecutedFrames())
            count += frame.Code() == code ? 1 : 0;
        return count;
    };
}
} // namespace

Q_DECLARE_METATYPE(TRealCount)

class TstPartialWriteE2e : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterAllCommands(); }
    void init() { ResetMessages(); }

    void lostAnswerNamesBothCounts_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("area");     // a download area, or "cards" for a card restore
        QTest::addColumn<int>("framesBefore"); // carried out and answered before the lost one
        QTest::addColumn<int>("inFlight");     // what the lost frame carries
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("failMsg");
        QTest::addColumn<int>("noteMsg");
        QTest::addColumn<TRealCount>("real");
        // The state, the clear, then 15 pages of 15 cards; the 16th is carried out.
        QTest::newRow("cards") << "Pirn"
                               << "cards" << 2 + 15 << 15 << 300 << int(Msg::DownloadFail)
                               << int(Msg::DeviceHoldsCards) << TRealCount([](TSimDevice& d) {
                                      return int(d.State<TSimAccessState>().Cards.size());
                                  });
        // The clear, then two pages of three names; the third is carried out.
        QTest::newRow("Garv names") << "Garv"
                                    << "names" << 1 + 2 << 3 << 30 << int(Msg::DownloadFail)
                                    << int(Msg::DeviceHoldsListEntries) << TRealCount([](TSimDevice& d) {
                                           return int(d.State<TSimGarvState>().Names.size());
                                       });
        // The timers, then five rows of the map, one frame each.
        QTest::newRow("lift map") << "DA-LIFT"
                                  << "params" << 1 + 5 << 1 << kDALIFTDims.Rows()
                                  << int(Msg::DownloadDeviceParamsFail) << int(Msg::DeviceHoldsFrames)
                                  << ExecutedOf(0x62);
        QTest::newRow("IP table") << "QV-KLA"
                                  << "iptable" << 3 << 1 << 16 << int(Msg::DownloadFail)
                                  << int(Msg::DeviceHoldsFrames) << ExecutedOf(0x74);
    }
    void lostAnswerNamesBothCounts() {
        QFETCH(QString, type);
        QFETCH(QString, area);
        QFETCH(int, framesBefore);
        QFETCH(int, inFlight);
        QFETCH(int, total);
        QFETCH(int, failMsg);
        QFETCH(int, noteMsg);
        QFETCH(TRealCount, real);

        TBusFixture bus(type);
        QString error;
        QVERIFY2(bus.Start(&error), qPrintable(error));
        QVERIFY2(bus.WaitForNewDevice(), "the thread did not report the simulated device");
        std::unique_ptr<TBaseDevice> device = CreateDeviceModel(type);
        if (auto* garv = dynamic_cast<TDevice_Garv*>(device.get()))
            for (int i = 0; i < total; ++i)
                garv->AddNameListItem(TGarvNameListItem(Room(i), QStringLiteral("N%1").arg(i)));

        TSimFaults lose;
        lose.HangUpAfterCarryingOut = 0;
        bus.Sim().Device().ArmFaults(lose, framesBefore);
        TRecordingMessageUI ui;
        if (area == QLatin1String("cards")) {
            ui.ExpectYes();
            QVERIFY(!RunAction([&] { ReplaceDeviceCards(Cards(total), std::nullopt, bus, NullProgress()); }));
        } else {
            const TDownloadArea* a = DeviceSequence(type)->Area(*AreaFromName(area));
            QVERIFY(a);
            QVERIFY(!RunAction([&] {
                if (a->Check)
                    a->Check(*device);
                RunDownloadArea(*a, *device, bus, NullProgress());
            }));
        }
        QVERIFY(!bus.Sim().Device().FaultsArmed());

        // The frame in flight was carried out: the station holds the larger count.
        const int held = real(bus.Sim().Device());
        const int answered = held - inFlight;
        QVERIFY2(answered >= 0, qPrintable(QString::number(held)));
        const QString both = GetMsg(Msg::HeldOneOrOther).arg(answered).arg(held);
        QCOMPARE(ui.Texts(TBoxKind::Error),
                 QStringList{GetMsg(failMsg) + QLatin1Char('\n') + GetMsg(noteMsg).arg(both).arg(total)});
    }
};

QTEST_GUILESS_MAIN(TstPartialWriteE2e)
#include "tst_partial_write_e2e.moc"
