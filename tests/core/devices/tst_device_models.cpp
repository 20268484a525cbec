/*
 * Tests the device model classes without touching any file. It covers the factory's mapping from
 * type text to class, file type and extension. It checks the defaults of new door, switch and lift
 * models, and what Init resets and what it keeps. It also checks how indexed list and array
 * accessors behave out of range and how TParamField combos map items to model values. The indexed
 * getters behave two ways here: the lift and Garv getters return null out of range, the others
 * throw std::out_of_range.
 */
#include "devices/device_types.h"
#include "devices/door_devices.h"
#include "devices/garv_device.h"
#include "devices/lift_devices.h"
#include "devices/switch_device.h"

#include <QtTest>
#include <stdexcept>

class TstDeviceModels : public QObject {
    Q_OBJECT
private slots:
    // Only the switch has a file type different from its type text: "QV-KLA" is stored as "KLA".
    void factory_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("fileType");
        QTest::addColumn<QString>("extension");
        QTest::newRow("Vexa") << "Vexa"
                              << "Vexa"
                              << ".vexa";
        QTest::newRow("Tolu") << "Tolu"
                              << "Tolu"
                              << ".tolu";
        QTest::newRow("Pirn") << "Pirn"
                              << "Pirn"
                              << ".pirn";
        QTest::newRow("Garv") << "Garv"
                              << "Garv"
                              << ".garv";
        QTest::newRow("DA-LIFT") << "DA-LIFT"
                                 << "DA-LIFT"
                                 << ".dal";
        QTest::newRow("DA-LIFT_V2") << "DA-LIFT_V2"
                                    << "DA-LIFT_V2"
                                    << ".da2";
        QTest::newRow("QV-KLA") << "QV-KLA"
                                << "KLA"
                                << ".kla";
    }
    void factory() {
        QFETCH(QString, type);
        QFETCH(QString, fileType);
        QFETCH(QString, extension);
        const auto model = CreateDeviceModel(type);
        QVERIFY(model);
        QCOMPARE(model->DeviceTypeText(), type);
        QCOMPARE(model->FileDeviceType(), fileType);
        QCOMPARE(model->FileExtension(), extension);
        QCOMPARE(ProjectFileExtension(type), extension);
        // The test expects the extension to match in upper case and inside a full path with a
        // space in the base name.
        QCOMPARE(DeviceTypeForFileName(QStringLiteral("/projects/Block A") + extension.toUpper()), type);
        QVERIFY(DeviceTypeTexts().contains(type));
    }

    void factoryRefusesOtherTexts_data() {
        QTest::addColumn<QString>("type");
        QTest::newRow("empty") << "";
        QTest::newRow("file constant of the switch") << "KLA";
        QTest::newRow("lower case") << "vexa";
        QTest::newRow("model text with a suffix") << "Pirn-2";
    }
    void factoryRefusesOtherTexts() {
        QFETCH(QString, type);
        // Only an exact type text creates a model. "KLA" is only the switch's file constant,
        // "vexa" differs in case, and a suffixed model text is refused.
        QVERIFY(!CreateDeviceModel(type));
        QVERIFY(ProjectFileExtension(type).isEmpty());
    }

    // DA-LIFT_V2 does not derive from the first generation's class but does derive from
    // TDevice_LiftBase. ".dal2" maps to no type; the second generation uses ".da2".
    void twoLiftGenerationsAreDistinctClasses() {
        const auto v1 = CreateDeviceModel(QStringLiteral("DA-LIFT"));
        const auto v2 = CreateDeviceModel(QStringLiteral("DA-LIFT_V2"));
        QVERIFY(dynamic_cast<TDevice_DALIFT*>(v1.get()));
        QVERIFY(!dynamic_cast<TDevice_DALIFT*>(v2.get()));
        QVERIFY(dynamic_cast<TDevice_DALIFT2*>(v2.get()));
        QVERIFY(dynamic_cast<TDevice_LiftBase*>(v2.get()));
        QVERIFY(DeviceTypeForFileName(QStringLiteral("a.dal2")).isEmpty());
    }

    void newModelVoltagesAreNotRead_data() {
        QTest::addColumn<QString>("type");
        for (const QString& type : DeviceTypeTexts())
            QTest::newRow(qPrintable(type)) << type;
    }
    void newModelVoltagesAreNotRead() {
        QFETCH(QString, type);
        const auto model = CreateDeviceModel(type);
        // A new model reports -1.0 for both voltages, and initResetsParametersOnly shows Init
        // setting WorkVoltage back to it.
        QCOMPARE(model->WorkVoltage(), -1.0);
        QCOMPARE(model->StandbyVoltage(), -1.0);
        QVERIFY(model->DeviceFile().isEmpty());
    }

    // These are the values FillDoorTimes and FillPirn move away from in the project-file tests.
    void doorStationDefaults() {
        TDevice_Pirn pirn;
        QCOMPARE(pirn.MonTime(), 30);
        QCOMPARE(pirn.WaitTime(), 30);
        QCOMPARE(pirn.TalkTime(), 90);
        QCOMPARE(pirn.UnLockTime(), 1);
        QCOMPARE(pirn.MonSpeak(), 1);
        QCOMPARE(pirn.MonUnLock(), 1);
        QCOMPARE(pirn.UnLockMode(), 0);
        QCOMPARE(pirn.MonNum(), 2);
        QCOMPARE(pirn.RingNum(), 1);
        QCOMPARE(pirn.DoorInput(), 1);

        TDevice_Tolu tolu;
        for (int value : {tolu.Passwordmode(), tolu.PasswordErrorAlarm(), tolu.ChannelExtend(),
                          tolu.AddrExtend(), tolu.CallMode(), tolu.CameraPower(), tolu.VideoRecord(),
                          tolu.AudioRecord(), tolu.SDorAddr(), tolu.InterCom()})
            QCOMPARE(value, 0);
        QVERIFY(tolu.SystemPassword().isEmpty() && tolu.UnlockPassword2().isEmpty());
    }

    void switchDefaults() {
        TDevice_KLA kla;
        // IPMap starts as the identity: entry i holds i.
        for (int i = 0; i < TDevice_KLA::kIPMapCount; ++i)
            QCOMPARE(kla.IPMap(i), i);
        const QList<int> glip{kla.GLIP0(), kla.GLIP1(), kla.GLIP2(), kla.GLIP3(),
                              kla.GLIP4(), kla.GLIP5(), kla.GLIP6(), kla.GLIP7()};
        QCOMPARE(glip, (QList<int>{254, 255, 255, 255, 255, 255, 255, 255}));
        QCOMPARE(kla.StartRoom(), QStringLiteral("0101"));
        QCOMPARE(kla.EndRoom(), QStringLiteral("0801"));
        QCOMPARE(kla.RingNum(), 4);
        QCOMPARE(kla.IP_PW_TIMER(), 5);
        QCOMPARE(kla.GL_QV(), 4);
        QVERIFY(!kla.UseIPList());
        // Index 256 and index -1 both throw, for the getter and the setter alike.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, kla.IPMap(256));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, kla.SetIPMap(-1, 0));
    }

    // Init sets the defaults of a new project: it leaves the lists, the model text and the file
    // name alone; door stations also forget the region codes.
    void initResetsParametersOnly() {
        // Init sorts the Pirn's state into three groups. Lists, model text and file name are kept.
        // Region number, serial and work voltage are cleared. Parameters return to their defaults.
        TDevice_Pirn pirn;
        pirn.AddMap(TFDMapItem(QStringLiteral("0101")));
        pirn.SetModel(QStringLiteral("Pirn-X"));
        pirn.SetDeviceFile(QStringLiteral("/p/a.pirn"));
        pirn.SetRegionNo(QStringLiteral("1234"));
        pirn.SetSerial(QStringLiteral("0123456789"));
        pirn.SetWorkVoltage(12.5);
        pirn.SetMonTime(99);
        pirn.SetDoorInput(2);
        pirn.Init();
        QCOMPARE(pirn.FDMapCount(), 1);
        QCOMPARE(pirn.Model(), QStringLiteral("Pirn-X"));
        QCOMPARE(pirn.DeviceFile(), QStringLiteral("/p/a.pirn"));
        QVERIFY(pirn.RegionNo().isEmpty());
        QVERIFY(pirn.Serial().isEmpty());
        QCOMPARE(pirn.WorkVoltage(), -1.0);
        QCOMPARE(pirn.MonTime(), 30);
        QCOMPARE(pirn.DoorInput(), 1);

        TDevice_KLA kla;
        kla.SetRegionNo(QStringLiteral("1234"));
        kla.SetIPMap(7, 1);
        kla.AddMap(TFDMapItem(QStringLiteral("0101")));
        kla.Init();
        // The switch keeps its region number through Init, unlike the Pirn, while its IP map still
        // returns to the identity.
        QCOMPARE(kla.RegionNo(), QStringLiteral("1234"));
        QCOMPARE(kla.IPMap(7), 7);
        QCOMPARE(kla.FDMapCount(), 1);

        TDevice_Vexa vexa;
        vexa.SetPanelType(QStringLiteral("P4"));
        vexa.SetCallMode(3);
        vexa.Init();
        // The Vexa's panel type survives Init, while its call mode goes back to 0.
        QCOMPARE(vexa.PanelType(), QStringLiteral("P4"));
        QCOMPARE(vexa.CallMode(), 0);
    }

    void liftDefaultsAndMapEntries() {
        TDevice_DALIFT lift;
        QCOMPARE(lift.F1Timer(), 2);
        QCOMPARE(lift.F1nTimer(), 0);
        QCOMPARE(lift.FnTimer(), 2);
        QCOMPARE(lift.LIFTAddr(), 0);
        for (int i = 0; i < 5; ++i) {
            TDALIFTItem item;
            item.SetAddrIndex(i);
            lift.AddMapItem(item);
        }
        // MapItem gives null outside 0..count-1 rather than throwing, and for every index after
        // ClearMapList.
        QCOMPARE(lift.MapListCount(), 5);
        QVERIFY(lift.MapItem(4));
        QCOMPARE(lift.MapItem(4)->AddrIndex(), 4);
        QVERIFY(!lift.MapItem(5));
        QVERIFY(!lift.MapItem(-1));
        lift.ClearMapList();
        QCOMPARE(lift.MapListCount(), 0);
        QVERIFY(!lift.MapItem(0));
    }

    // Room slots are numbered 1 to 8. RoomNo1 and SetRoomNo8 reach the same slots as the indexed
    // forms, and slots 0 and 9 throw.
    void liftRoomsByNumber() {
        TDALIFTItem item;
        item.SetRoomNo(1, QStringLiteral("0101"));
        item.SetRoomNo8(QStringLiteral("0808"));
        QCOMPARE(item.RoomNo1(), QStringLiteral("0101"));
        QCOMPARE(item.RoomNo(8), QStringLiteral("0808"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, item.RoomNo(0));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, item.SetRoomNo(9, QString()));
    }

    void garvListEntries() {
        TDevice_Garv garv;
        garv.AddMapItem(TGarvMapItem(QStringLiteral("Gate"), QStringLiteral("0101"), QStringLiteral("01")));
        garv.AddNameListItem(TGarvNameListItem(QStringLiteral("0101"), QStringLiteral("Wang")));
        garv.AddNameListItem(TGarvNameListItem(QStringLiteral("0102"), QStringLiteral("Li")));
        QCOMPARE(garv.MapCount(), 1);
        QCOMPARE(garv.NameListCount(), 2);
        QCOMPARE(garv.MapItem(0)->CusLabel(), QStringLiteral("Gate"));
        QCOMPARE(garv.NameListItem(1)->Name(), QStringLiteral("Li"));
        QVERIFY(!garv.MapItem(1));
        QVERIFY(!garv.NameListItem(2));
        QVERIFY(!garv.NameListItem(-1));
        // ClearNameList empties only the name list; the map keeps its one item.
        garv.ClearNameList();
        QCOMPARE(garv.NameListCount(), 0);
        QCOMPARE(garv.MapCount(), 1);
    }

    void floorMapEntriesInRange() {
        TDevice_Tolu tolu;
        tolu.AddMap(TFDMapItem(QStringLiteral("0101"), QStringLiteral("0102")));
        tolu.AddMap(TFDMapItem(QStringLiteral("0201")));
        QCOMPARE(tolu.FDMapCount(), 2);
        QCOMPARE(tolu.FDMap(0).EFDAddr1(), QStringLiteral("0102"));
        QVERIFY(tolu.FDMap(1).EFDAddr2().isEmpty());
        // FDMap and the Vexa's NameList throw out of range, unlike the pointer-returning lift and
        // Garv getters.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, tolu.FDMap(2));
        tolu.ClearMap();
        QCOMPARE(tolu.FDMapCount(), 0);

        TDevice_Vexa vexa;
        TVexaNameListItem row;
        row.SetRoomNo(QStringLiteral("FEFE"));
        vexa.AddNameList(row);
        QCOMPARE(vexa.NameListCount(), 1);
        QCOMPARE(vexa.NameList(0).RoomNo(), QStringLiteral("FEFE"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, vexa.NameList(1));
    }

    // A combo's items stand for model values by position plus an offset, or by a value list;
    // the allowed values are given as a range when they run without gaps.
    void comboItemsMapToModelValues_data() {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("item"); // -1: no item shows the value
        QTest::addColumn<QString>("allowed");
        // With no value list, item i stands for offset + i. Offset 247 and four items give
        // 247..250, so value 250 is item 3, and with offset 1 the value 0 has no item.
        QTest::newRow("position") << 0 << QList<int>() << 2 << 2 << "0..3";
        QTest::newRow("position, beyond the list") << 0 << QList<int>() << 4 << -1 << "0..3";
        QTest::newRow("offset 1") << 1 << QList<int>() << 1 << 0 << "1..4";
        QTest::newRow("offset 1, zero") << 1 << QList<int>() << 0 << -1 << "1..4";
        QTest::newRow("offset 247") << 247 << QList<int>() << 250 << 3 << "247..250";
        // A value list maps item i to values[i] in the order given. The list is not sorted, so
        // AllowedText shows it as written rather than as a range.
        QTest::newRow("value list") << 0 << QList<int>{1, 0, 5, 6} << 0 << 1 << "1, 0, 5, 6";
        QTest::newRow("value list, unlisted") << 0 << QList<int>{1, 0, 5, 6} << 2 << -1 << "1, 0, 5, 6";
    }
    void comboItemsMapToModelValues() {
        QFETCH(int, offset);
        QFETCH(QList<int>, values);
        QFETCH(int, value);
        QFETCH(int, item);
        QFETCH(QString, allowed);
        TParamField field;
        // Four items, so without a value list the allowed values run from offset to offset + 3.
        field.Combo(ParamPage::Advanced, 0, 0, "CB_Test", QStringLiteral("Test"), {"a", "b", "c", "d"},
                    offset);
        if (!values.isEmpty())
            field.WithItemValues(std::vector<int>(values.begin(), values.end()));
        QCOMPARE(field.ItemOfValue(value), item);
        QCOMPARE(field.Allows(value), item >= 0);
        if (item >= 0)
            QCOMPARE(field.ValueOfItem(item), value);
        QCOMPARE(field.AllowedText(), allowed);
    }

    // The door stations' defaults come from their field tables; the Tolu's ring pattern is
    // restored to "Ring Once" (0) while a new project holds 1.
    void doorDefaultsAndRestoreValues() {
        TDevice_Tolu tolu;
        TDevice_Pirn pirn;
        // The two tables name the ring field differently, "CB_RingNum" and "RingNum". The QVERIFY
        // stops the test if either lookup gives null, before the pointers are used.
        const TParamField* toluRing = FindParamField(tolu.ParamFields(), QStringLiteral("CB_RingNum"));
        const TParamField* pirnRing = FindParamField(pirn.ParamFields(), QStringLiteral("RingNum"));
        QVERIFY(toluRing && pirnRing);
        QCOMPARE(tolu.RingNum(), 1);
        // The Tolu holds 1, shown as item 1, but restores 0. The Pirn also holds 1 but shows it as
        // item 0 and restores 1, so the same value sits at different items in the two tables.
        QCOMPARE(toluRing->RestoreValue(), 0);
        QCOMPARE(toluRing->ItemOfValue(tolu.RingNum()), 1);
        QCOMPARE(pirn.RingNum(), 1);
        QCOMPARE(pirnRing->RestoreValue(), 1);
        QCOMPARE(pirnRing->ItemOfValue(pirn.RingNum()), 0);
        pirn.SetMonTime(77);
        pirn.SetDoorInput(0);
        pirn.SetSystemPassword(QStringLiteral("12345678"));
        pirn.Init();
        QCOMPARE(pirn.MonTime(), 30);
        QCOMPARE(pirn.DoorInput(), 1);
        // Init also clears the system password, which a new Pirn holds empty.
        QCOMPARE(pirn.SystemPassword(), QString());
        // A type without a parameter block has an empty table.
        QVERIFY(CreateDeviceModel(QStringLiteral("Garv"))->ParamFields().empty());
    }
};

QTEST_GUILESS_MAIN(TstDeviceModels)
#include "tst_device_models.moc"
