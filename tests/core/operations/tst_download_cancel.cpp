// A cancel asked for while an exchange of a door station's download is on the bus (Cancel, Escape
// or Ctrl+C) ends the download before its next exchange, whatever kind of exchange that is.
#include "devices/device_types.h"
#include "devices/door_devices.h"
#include "devices/list_items.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "operation_recorders.h"
#include "operations/device_sequences.h"
#include "protocol/cmd_manager.h"
#include "recording_message_ui.h"
#include "scripted_executor.h"
#include "transport/frame_codec.h"

#include <QtTest>

namespace {
// Answers every command with a success code, and asks for a cancel while the exchange numbered
// cancelDuring (1 = the first; 0: never) is on the bus.
class TCancellingDevice {
public:
    explicit TCancellingDevice(int cancelDuring) {
        FBus.SetFallback([this, cancelDuring](const QByteArray& frame) {
            if (++FExchanges == cancelDuring)
                RequestCancel();
            return TScriptedExecutor::TStep{TScriptedExecutor::TStep::Reply, BuildFrame(CodeOf(frame), "01")};
        });
    }
    int Exchanges() const { return FExchanges; }
    TBus& Bus() { return FBus; }

private:
    TScriptedExecutor FBus;
    int FExchanges = 0;
};

// The type's model with an entry in its floor map, so that every area sends more than one frame,
// and passwords a station takes.
std::unique_ptr<TBaseDevice> Project(const QString& type) {
    std::unique_ptr<TBaseDevice> device = CreateDeviceModel(type);
    if (auto* map = dynamic_cast<TFDMapList*>(device.get()))
        map->AddMap(TFDMapItem(QStringLiteral("0101"), QStringLiteral("0102")));
    if (auto* passwords = dynamic_cast<TDoorPasswords*>(device.get())) {
        passwords->SetSystemPassword(QStringLiteral("88888888"));
        passwords->SetManagePassword(QStringLiteral("66666666"));
        passwords->SetUnlockPassword1(QStringLiteral("1234"));
        passwords->SetUnlockPassword2(QStringLiteral("5678"));
    }
    return device;
}
} // namespace

class TstDownloadCancel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterAllCommands(); }
    void init() { ResetMessages(); }

    void cancelDuringTheFirstExchangeEndsTheArea_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("area");
        const QStringList types = {"Vexa", "Tolu", "Pirn", "Garv"};
        const QStringList areas = {"params", "tags", "mapping", "buttons"};
        for (const QString& type : types)
            for (const TDownloadArea& area : DeviceSequence(type)->Areas)
                if (area.Sends && areas.contains(area.Name()))
                    QTest::addRow("%s %s", qPrintable(type), qPrintable(area.Name())) << type << area.Name();
    }
    void cancelDuringTheFirstExchangeEndsTheArea() {
        QFETCH(QString, type);
        QFETCH(QString, area);
        const TDownloadArea& run = *DeviceSequence(type)->Area(*AreaFromName(area));
        TRecordingMessageUI ui;
        int whole = 0;
        {
            TCancellingDevice device(0);
            std::unique_ptr<TBaseDevice> project = Project(type);
            QVERIFY2(RunAction([&] { RunDownloadArea(run, *project, device.Bus(), NullProgress()); }),
                     qPrintable(ui.LastText()));
            whole = device.Exchanges();
        }
        QVERIFY2(whole >= 2, "the area must send more than one frame for a cancel to have something to stop");
        ui.Clear();

        TCancellingDevice device(1);
        std::unique_ptr<TBaseDevice> project = Project(type);
        QVERIFY(!RunAction([&] { RunDownloadArea(run, *project, device.Bus(), NullProgress()); }));
        QCOMPARE(device.Exchanges(), 1);
        QCOMPARE(ui.Texts(TBoxKind::Error), QStringList());
        QCOMPARE(ui.Texts(TBoxKind::Info).size(), 1);
        QVERIFY(!CancelRequested());
    }
};

QTEST_GUILESS_MAIN(TstDownloadCancel)
#include "tst_download_cancel.moc"
