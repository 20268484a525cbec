#include "app/work_frame_factory.h"
#include "devices/device_types.h"
#include "devices/door_devices.h"
#include "framework/base_work_frame.h"
#include "operations/base_operations.h"
#include "operations/device_sequences.h"
#include "sim/sim_device.h"
#include "sim/sim_device_types.h"

#include "scripted_executor.h"
#include <QApplication>
#include <QSignalSpy>

#include <QtTest>

namespace {
// A host that is not the editor's parent: the editor reaches it only because it was given.
class TGivenHost : public IWorkFrameHost {
public:
    bool DeviceLinked() const override { return Linked; }
    TBus* Bus() override { return &Given; }
    void SetTracing(bool on, TTraceSink) override { Tracing << on; }
    bool Linked = false;
    QList<bool> Tracing;
    TScriptedExecutor Given;
};
} // namespace

// Every row of the device-type table has what the program needs of a type: a bus sequence with
// exactly the row's download areas, an editor working on the row's model, and a simulated device;
// the three registries find them by the row's model class.
class TstDeviceTypeRegistries : public QObject {
    Q_OBJECT

private slots:
    void everyRowIsComplete_data() {
        QTest::addColumn<int>("row");
        for (qsizetype i = 0; i < DeviceTypes().size(); ++i)
            QTest::newRow(qPrintable(DeviceTypes().at(i).TypeText)) << int(i);
    }
    void everyRowIsComplete() {
        QFETCH(int, row);
        const TDeviceTypeInfo& type = DeviceTypes().at(row);

        const TDeviceSequence* sequence = DeviceSequence(type);
        QVERIFY2(sequence, "no sequence");
        QCOMPARE(sequence->AreaNames(), type.AreaNames());
        QVERIFY(!sequence->Upload.isEmpty());
        for (const TListInfo& list : type.Lists)
            QVERIFY2(type.HasArea(list.Area), qPrintable(list.Name));

        QVERIFY2(HasOwnEditor(type), "no editor");
        const std::unique_ptr<TBaseDeviceWorkFrame> frame = CreateWorkFrame(type.TypeText, nullptr, nullptr);
        QVERIFY(frame && frame->Device());
        QCOMPARE(FindDeviceType(*frame->Device()), &type);
        QCOMPARE(HasAccessModule(*frame->Device()), type.AccessCards);
        // The access-card summary is reached through the row, and is the model itself.
        const TDevice_Dor* summary = AccessCardModel(*frame->Device());
        QCOMPARE(summary != nullptr, type.AccessCards);
        if (summary)
            QCOMPARE(static_cast<const TBaseDevice*>(summary), frame->Device());

        QVERIFY2(HasSimDevice(type), "no simulated device");
        TSimDevice device(type.TypeText.toLower());
        QCOMPARE(device.DeviceType(), type.TypeText);
    }

    // Every editor asks the host the factory gave it, whatever widget it sits in, and announces its
    // project's title rather than setting the window's.
    void theEditorAsksTheHostItWasGiven_data() { everyRowIsComplete_data(); }
    void theEditorAsksTheHostItWasGiven() {
        QFETCH(int, row);
        const TDeviceTypeInfo& type = DeviceTypes().at(row);
        TGivenHost host;
        QWidget parent;
        const std::unique_ptr<TBaseDeviceWorkFrame> frame = CreateWorkFrame(type.TypeText, &host, &parent);
        QVERIFY(frame);
        QVERIFY(!frame->DeviceLinked());
        host.Linked = true;
        QVERIFY(frame->DeviceLinked());
        QCOMPARE(frame->HostBus(), &host.Given);
        frame->SetTracing(true);
        frame->SetTracing(false);
        QCOMPARE(host.Tracing, QList<bool>({true, false}));

        QSignalSpy titles(frame.get(), &TBaseDeviceWorkFrame::ProjectTitleChanged);
        frame->New();
        QCOMPARE(titles.size(), 1);
        QCOMPARE(titles.at(0).at(0).toString(), QStringLiteral("UnNamed"));

        const std::unique_ptr<TBaseDeviceWorkFrame> alone = CreateWorkFrame(type.TypeText, nullptr, &parent);
        QVERIFY(!alone->DeviceLinked());
        QVERIFY(!alone->HostBus());
        alone->SetTracing(true); // nothing to switch, and no harm
    }

    // The command line's names of the areas are the areas' own: each name gives its area back, and
    // a name that differs in anything (letter case included) gives none.
    void areaNamesGoBothWays() {
        QSet<QString> names;
        for (const TDeviceTypeInfo& type : DeviceTypes())
            for (const TDownloadAreaId area : type.Areas) {
                QCOMPARE(AreaFromName(AreaName(area)), std::optional(area));
                names.insert(AreaName(area));
            }
        QCOMPARE(names.size(), 7);
        QVERIFY(!AreaFromName(QStringLiteral("Params")));
        QVERIFY(!AreaFromName(QStringLiteral("nmaes")));
        QVERIFY(!AreaFromName(QString()));
    }
};

QTEST_MAIN(TstDeviceTypeRegistries)
#include "tst_device_type_registries.moc"
