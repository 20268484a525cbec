/*
 * Gives the project-file tests one shared way to build a model with its stored fields set by the
 * Fill helpers, to compare two models field by field, to produce a saved file changed at the XML
 * level, and to read and write raw bytes. Fill and CompareStored dispatch by dynamic_cast, so one
 * call covers whichever device type the factory built, and each per-type helper runs only for the
 * classes the model derives from. MutatedFile saves a filled model, parses the writer's own
 * output, lets the caller edit the tree under Root and serialises it again. TProjectFileFixture
 * holds the temporary folder the files go into and supplies one data row per device type.
 */
#pragma once

// What the project-file tests share: a model of each type with every stored field away from its
// default, a comparison of what a file carries, files changed from a saved one, and a folder for
// the files.

#include "devices/device_types.h"
#include "devices/door_devices.h"
#include "devices/garv_device.h"
#include "devices/lift_devices.h"
#include "devices/switch_device.h"
#include "util/xml_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

// Texts that must survive a file unchanged: Chinese characters, XML specials, quotes.
inline const QString kProjectName = QStringLiteral(u"南山花园 <A&B> \"1\"");
// Fill sets both names on every model and CompareStored checks both, so every type's round trip
// covers them.
inline const QString kDeviceName = QStringLiteral(u"北楼 Block 'A'");

// Builds 30 entries whose floor text is a two-digit group (i / 4 + 1) followed by a two-digit
// position (i % 4 + 1): i = 5 gives "0202", i = 29 gives "0802". Extension addresses are "9" and
// "8" followed by the index in three digits, so i = 5 gives "9005" and "8005".
inline QList<TFDMapItem> SampleFloorMaps() {
    QList<TFDMapItem> maps;
    for (int i = 0; i < 30; ++i) {
        const QString floor = QStringLiteral("%1%2")
                                  .arg(i / 4 + 1, 2, 10, QLatin1Char('0'))
                                  .arg(i % 4 + 1, 2, 10, QLatin1Char('0'));
        // Every third entry has no extension address, every other one only the first.
        maps << TFDMapItem(floor,
                           i % 3 == 0 ? QString() : QStringLiteral("9%1").arg(i, 3, 10, QLatin1Char('0')),
                           i % 2 == 0 ? QString() : QStringLiteral("8%1").arg(i, 3, 10, QLatin1Char('0')));
    }
    return maps;
}

// Each value differs from the Pirn defaults checked in tst_device_models (MonTime 30, TalkTime 90,
// MonSpeak 1, RingNum 1 and so on). A field the reader drops and leaves at its default therefore
// shows up as a mismatch.
inline void FillDoorTimes(TDevice_Dor& dor) {
    dor.SetMonTime(45);
    dor.SetWaitTime(25);
    dor.SetTalkTime(120);
    dor.SetUnLockTime(7);
    dor.SetMonSpeak(0);
    dor.SetMonUnLock(0);
    dor.SetUnLockMode(1);
    dor.SetMonNum(4);
    dor.SetRingNum(3);
}

// Adds 104 name-list rows. The owner name is blank on every fifth row and the button number is -1
// on every seventh. The last row (i = 103) takes the room text "FEFE" in place of a four-digit
// number. The other rooms count up from 0101, so i = 102 gives "0203".
inline void FillVexa(TDevice_Vexa& vexa) {
    vexa.SetCallMode(1);
    vexa.SetCameraPower(2);
    vexa.SetChannelExtend(1);
    vexa.SetAddrExtend(1);
    vexa.SetInterCom(1);
    vexa.SetPanelType(QStringLiteral("3D06D24S12------"));
    for (int i = 0; i < 104; ++i) {
        TVexaNameListItem row;
        row.SetOwnerName(i % 5 == 0 ? QString() : QStringLiteral(u"住户 %1 & Co").arg(i));
        row.SetRoomNo(i == 103 ? QStringLiteral("FEFE")
                               : QStringLiteral("%1").arg(101 + i, 4, 10, QLatin1Char('0')));
        row.SetBtnIndex(i);
        row.SetBtnPos(i % 4);
        row.SetBtnNo(i % 7 == 0 ? -1 : i + 1);
        row.SetExtRoom1(i % 3 == 0 ? QString() : QStringLiteral("%1").arg(2001 + i));
        row.SetExtRoom2(i % 2 == 0 ? QString() : QStringLiteral("%1").arg(3001 + i));
        vexa.AddNameList(row);
    }
}

// Every integer here is non-zero, while a new Tolu holds 0 in each of them (doorStationDefaults).
// SDorAddr is -1 here and 12 for the Pirn, so both a negative and a positive address get stored.
inline void FillTolu(TDevice_Tolu& tolu) {
    tolu.SetSystemPassword(QStringLiteral("12345678"));
    tolu.SetManagePassword(QStringLiteral("87654321"));
    tolu.SetUnlockPassword1(QStringLiteral("1111"));
    tolu.SetUnlockPassword2(QStringLiteral("2222"));
    tolu.SetPasswordmode(1);
    tolu.SetPasswordErrorAlarm(1);
    tolu.SetChannelExtend(2);
    tolu.SetAddrExtend(1);
    tolu.SetCallMode(3);
    tolu.SetCameraPower(1);
    tolu.SetVideoRecord(1);
    tolu.SetAudioRecord(1);
    tolu.SetSDorAddr(-1);
    tolu.SetInterCom(1);
}

// UnlockPassword2 is left empty so the round trip also covers a blank password. DoorInput 2
// differs from the default of 1.
inline void FillPirn(TDevice_Pirn& pirn) {
    pirn.SetDoorInput(2);
    pirn.SetSystemPassword(QStringLiteral("00000001"));
    pirn.SetManagePassword(QStringLiteral("99999999"));
    pirn.SetUnlockPassword1(QStringLiteral("0123"));
    pirn.SetUnlockPassword2(QString());
    pirn.SetCallMode(2);
    pirn.SetCameraPower(1);
    pirn.SetSDorAddr(12);
    pirn.SetAddrExtend(1);
    pirn.SetInterCom(1);
}

// Adds 128 rows. LiftAddr runs 1..8 in blocks of 16. IntStr is i * 2 as two upper-case hex digits:
// i = 5 gives "0A" and i = 127 gives "FE". The room for slot n is floor i % 40 + 1 followed by n,
// both two digits, so i = 45, n = 3 gives "0603".
inline void FillLift(TDevice_LiftBase& lift) {
    lift.SetF1Timer(9);
    lift.SetF1nTimer(3);
    lift.SetFnTimer(5);
    for (int i = 0; i < 128; ++i) {
        TDALIFTItem item;
        item.SetLiftAddr(i / 16 + 1);
        item.SetAddrIndex(i);
        item.SetIntStr(QStringLiteral("%1").arg(i * 2, 2, 16, QLatin1Char('0')).toUpper());
        // Row i serves i % 9 rooms, so every count from none to all eight occurs.
        for (int n = 1; n <= i % 9; ++n)
            item.SetRoomNo(n, QStringLiteral("%1%2")
                                  .arg(i % 40 + 1, 2, 10, QLatin1Char('0'))
                                  .arg(n, 2, 10, QLatin1Char('0')));
        lift.AddMapItem(item);
    }
}

// Most values here differ from the defaults in switchDefaults. GLIP entries run 247, 248 and so
// on, so GLIP0 is not its default 254.
inline void FillSwitch(TDevice_KLA& kla) {
    kla.SetDor_GL(0);
    kla.SetGL_Dor(1);
    kla.SetDor_QV(4);
    kla.SetGL_MN(3);
    kla.SetOU_IP(2);
    kla.SetIN_IP(4);
    kla.SetQV_GL(0);
    kla.SetGL_QV(2);
    kla.SetDM_QV(1);
    kla.SetIP_PW_TIMER(9);
    for (int i = 0; i < TDevice_KLA::kGLIPCount; ++i)
        kla.SetGLIP(i, 247 + i);
    kla.SetAddrExtend(1);
    kla.SetMonTime(60);
    kla.SetTalkTime(180);
    kla.SetWaitTime(40);
    kla.SetMonNum(3);
    kla.SetRingNum(2);
    kla.SetUseIPList(true);
    kla.SetStartRoom(QStringLiteral("0203"));
    kla.SetEndRoom(QStringLiteral("0915"));
    for (int i = 0; i < TDevice_KLA::kIPMapCount; ++i)
        kla.SetIPMap(i, (i * 7 + 3) % 256);
    for (const TFDMapItem& item : SampleFloorMaps())
        kla.AddMap(item);
}

// Adds 20 map items and 20 name-list rows. The map label is empty only at i = 3. Map rooms run
// 0101..0120 with indexes "00".."19". Name-list rooms run 0201..0220, with names holding double
// quotes.
inline void FillGarv(TDevice_Garv& garv) {
    for (int i = 0; i < 20; ++i) {
        garv.AddMapItem(TGarvMapItem(i == 3 ? QString() : QStringLiteral(u"大门 %1").arg(i),
                                     QStringLiteral("%1").arg(101 + i, 4, 10, QLatin1Char('0')),
                                     QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))));
        garv.AddNameListItem(TGarvNameListItem(QStringLiteral("%1").arg(201 + i, 4, 10, QLatin1Char('0')),
                                               QStringLiteral(u"张三 \"%1\"").arg(i)));
    }
}

// The floor map of the stations that keep one in their file.
inline void FillFloorMaps(TDevice_Dor& dor) {
    for (const TFDMapItem& item : SampleFloorMaps())
        dor.AddMap(item);
}

// Fills the part of T when model is a T.
template <class T>
void FillAs(TBaseDevice& model, void (*fill)(T&)) {
    // A pointer dynamic_cast gives null when the model is neither a T nor derived from one, so
    // that fill is skipped rather than failing.
    if (auto* typed = dynamic_cast<T*>(&model))
        fill(*typed);
}

// Every stored field away from its default, every list filled.
inline void Fill(TBaseDevice& model) {
    model.SetProjectName(kProjectName);
    model.SetDeviceName(kDeviceName);
    FillAs<TDevice_Dor>(model, FillDoorTimes);
    FillAs<TDevice_Vexa>(model, FillVexa);
    FillAs<TDevice_Tolu>(model, FillTolu);
    FillAs<TDevice_Pirn>(model, FillPirn);
    // Floor maps are filled only for Tolu and Pirn models, and CompareStored compares them for the
    // same two types. The two conditions must change together, or a filled list goes unchecked or
    // an unfilled one is compared.
    if (dynamic_cast<TDevice_Tolu*>(&model) || dynamic_cast<TDevice_Pirn*>(&model))
        FillAs<TDevice_Dor>(model, FillFloorMaps);
    FillAs<TDevice_LiftBase>(model, FillLift);
    FillAs<TDevice_KLA>(model, FillSwitch);
    FillAs<TDevice_Garv>(model, FillGarv);
}

// The door stations' times and counts.
inline void CompareDoorTimes(const TDevice_Dor& a, const TDevice_Dor& e) {
    QCOMPARE(a.MonTime(), e.MonTime());
    QCOMPARE(a.WaitTime(), e.WaitTime());
    QCOMPARE(a.TalkTime(), e.TalkTime());
    QCOMPARE(a.UnLockTime(), e.UnLockTime());
    QCOMPARE(a.MonSpeak(), e.MonSpeak());
    QCOMPARE(a.MonUnLock(), e.MonUnLock());
    QCOMPARE(a.UnLockMode(), e.UnLockMode());
    QCOMPARE(a.MonNum(), e.MonNum());
    QCOMPARE(a.RingNum(), e.RingNum());
}

inline void CompareVexa(const TDevice_Vexa& a, const TDevice_Vexa& e) {
    QCOMPARE(a.CallMode(), e.CallMode());
    QCOMPARE(a.CameraPower(), e.CameraPower());
    QCOMPARE(a.ChannelExtend(), e.ChannelExtend());
    QCOMPARE(a.AddrExtend(), e.AddrExtend());
    QCOMPARE(a.InterCom(), e.InterCom());
    QCOMPARE(a.PanelType(), e.PanelType());
    QCOMPARE(a.NameListCount(), e.NameListCount());
    for (int i = 0; i < e.NameListCount(); ++i) {
        // The owner name is compared on its own first, so a failure prints both names. The row
        // equality after it covers the rest of the row and reports the failing index.
        QCOMPARE(a.NameList(i).OwnerName(), e.NameList(i).OwnerName());
        QVERIFY2(a.NameList(i) == e.NameList(i), qPrintable(QStringLiteral("name list row %1").arg(i)));
    }
}

inline void CompareTolu(const TDevice_Tolu& a, const TDevice_Tolu& e) {
    QCOMPARE(a.SystemPassword(), e.SystemPassword());
    QCOMPARE(a.ManagePassword(), e.ManagePassword());
    QCOMPARE(a.UnlockPassword1(), e.UnlockPassword1());
    QCOMPARE(a.UnlockPassword2(), e.UnlockPassword2());
    QCOMPARE(a.Passwordmode(), e.Passwordmode());
    QCOMPARE(a.PasswordErrorAlarm(), e.PasswordErrorAlarm());
    QCOMPARE(a.ChannelExtend(), e.ChannelExtend());
    QCOMPARE(a.AddrExtend(), e.AddrExtend());
    QCOMPARE(a.CallMode(), e.CallMode());
    QCOMPARE(a.CameraPower(), e.CameraPower());
    QCOMPARE(a.VideoRecord(), e.VideoRecord());
    QCOMPARE(a.AudioRecord(), e.AudioRecord());
    QCOMPARE(a.SDorAddr(), e.SDorAddr());
    QCOMPARE(a.InterCom(), e.InterCom());
}

inline void ComparePirn(const TDevice_Pirn& a, const TDevice_Pirn& e) {
    QCOMPARE(a.DoorInput(), e.DoorInput());
    QCOMPARE(a.SystemPassword(), e.SystemPassword());
    QCOMPARE(a.ManagePassword(), e.ManagePassword());
    QCOMPARE(a.UnlockPassword1(), e.UnlockPassword1());
    QCOMPARE(a.UnlockPassword2(), e.UnlockPassword2());
    QCOMPARE(a.CallMode(), e.CallMode());
    QCOMPARE(a.CameraPower(), e.CameraPower());
    QCOMPARE(a.SDorAddr(), e.SDorAddr());
    QCOMPARE(a.AddrExtend(), e.AddrExtend());
    QCOMPARE(a.InterCom(), e.InterCom());
}

inline void CompareLift(const TDevice_LiftBase& a, const TDevice_LiftBase& e) {
    QCOMPARE(a.F1Timer(), e.F1Timer());
    QCOMPARE(a.F1nTimer(), e.F1nTimer());
    QCOMPARE(a.FnTimer(), e.FnTimer());
    // QCOMPARE returns from this function on a mismatch. The loop therefore runs only when both
    // lists have the same length, so a.MapItem(i) is in range and not null when dereferenced.
    QCOMPARE(a.MapListCount(), e.MapListCount());
    for (int i = 0; i < e.MapListCount(); ++i)
        QVERIFY2(*a.MapItem(i) == *e.MapItem(i), qPrintable(QStringLiteral("lift row %1").arg(i)));
}

inline void CompareSwitch(const TDevice_KLA& a, const TDevice_KLA& e) {
    // Collects the integer parameters and the GLIP entries into one list per model, so a single
    // QCOMPARE covers them. A failure shows both lists but not the name of the field that differs.
    const auto params = [](const TDevice_KLA& m) {
        QList<int> values{m.Dor_GL(),     m.GL_Dor(),        m.Dor_QV(),   m.GL_MN(),    m.OU_IP(),
                          m.IN_IP(),      m.QV_GL(),         m.GL_QV(),    m.DM_QV(),    m.IP_PW_TIMER(),
                          m.AddrExtend(), m.MonTime(),       m.TalkTime(), m.WaitTime(), m.MonNum(),
                          m.RingNum(),    int(m.UseIPList())};
        for (int i = 0; i < TDevice_KLA::kGLIPCount; ++i)
            values << m.GLIP(i);
        return values;
    };
    QCOMPARE(params(a), params(e));
    QCOMPARE(a.StartRoom(), e.StartRoom());
    QCOMPARE(a.EndRoom(), e.EndRoom());
    QVERIFY(a.IPMaps() == e.IPMaps());
    // The counts are compared before the lists, so a length difference is reported with both
    // numbers rather than as a bare false.
    QCOMPARE(a.FDMapCount(), e.FDMapCount());
    QVERIFY(a.FDMapList() == e.FDMapList());
}

inline void CompareGarv(const TDevice_Garv& a, const TDevice_Garv& e) {
    QCOMPARE(a.MapCount(), e.MapCount());
    QCOMPARE(a.NameListCount(), e.NameListCount());
    QVERIFY(a.MapList() == e.MapList());
    QVERIFY(a.NameList() == e.NameList());
}

// The floor map of the stations that keep one in their file.
inline void CompareFloorMaps(const TDevice_Dor& a, const TDevice_Dor& e) {
    QCOMPARE(a.FDMapCount(), e.FDMapCount());
    QVERIFY(a.FDMapList() == e.FDMapList());
}

// Compares the part of T when expected is a T (and stops at an earlier failure).
template <class T>
inline void CompareAs(const TBaseDevice& actual, const TBaseDevice& expected,
                      void (*compare)(const T&, const T&)) {
    // QCOMPARE and QVERIFY only return from the function they sit in. After a failure,
    // CompareStored would go on to the next type; this check stops those later comparisons.
    if (QTest::currentTestFailed())
        return;
    if (auto* e = dynamic_cast<const T*>(&expected)) {
        // When expected is a T but actual is not, a is null. QVERIFY2 then returns before compare
        // dereferences it.
        auto* a = dynamic_cast<const T*>(&actual);
        QVERIFY2(a, "the loaded model is of another type");
        compare(*a, *e);
    }
}

// Compares what a project file carries.
inline void CompareStored(const TBaseDevice& actual, const TBaseDevice& expected) {
    // A failure in these three comparisons returns from CompareStored at once. Failures inside
    // CompareAs return only from CompareAs, and the currentTestFailed check at its start stops the
    // rest.
    QCOMPARE(actual.DeviceTypeText(), expected.DeviceTypeText());
    QCOMPARE(actual.ProjectName(), expected.ProjectName());
    QCOMPARE(actual.DeviceName(), expected.DeviceName());
    CompareAs<TDevice_Dor>(actual, expected, CompareDoorTimes);
    CompareAs<TDevice_Vexa>(actual, expected, CompareVexa);
    CompareAs<TDevice_Tolu>(actual, expected, CompareTolu);
    CompareAs<TDevice_Pirn>(actual, expected, ComparePirn);
    if (dynamic_cast<const TDevice_Tolu*>(&expected) || dynamic_cast<const TDevice_Pirn*>(&expected))
        CompareAs<TDevice_Dor>(actual, expected, CompareFloorMaps);
    CompareAs<TDevice_LiftBase>(actual, expected, CompareLift);
    CompareAs<TDevice_KLA>(actual, expected, CompareSwitch);
    CompareAs<TDevice_Garv>(actual, expected, CompareGarv);
}

inline std::unique_ptr<TBaseDevice> FilledModel(const QString& type) {
    // CreateDeviceModel gives null for a text it does not know (factoryRefusesOtherTexts). type
    // must therefore be one of DeviceTypeTexts(), or Fill dereferences null.
    auto model = CreateDeviceModel(type);
    Fill(*model);
    return model;
}

// The saved file of a filled model of that type, changed by `change`.
inline QByteArray MutatedFile(const QString& type, const std::function<void(pugi::xml_node root)>& change) {
    pugi::xml_document doc;
    // Each change starts from exactly the bytes the writer produces. If those do not parse, qFatal
    // ends the whole run, since no change applied to them could be checked.
    if (!LoadXmlBuffer(FilledModel(type)->SaveToBytes(), doc, nullptr))
        qFatal("the writer's own output does not parse");
    // The callback gets the top-level Root element. If there is none, pugixml hands back an empty
    // node and edits to it do nothing.
    change(doc.child("Root"));
    return XmlToBytes(doc);
}

inline QByteArray MutatedDevice(const QString& type,
                                const std::function<void(pugi::xml_node device)>& change) {
    // The lambda captures change by reference. That is sound only because MutatedFile calls it
    // before this function returns.
    return MutatedFile(type, [&change](pugi::xml_node root) { change(root.child("Device")); });
}

// The text of a UTF-16LE file after its byte-order mark.
inline QString Utf16Text(const QByteArray& bytes) {
    // Drops the first two bytes without checking them. An odd trailing byte is lost in the
    // division, so 9 bytes give 3 UTF-16 units.
    const QByteArray body = bytes.mid(2);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(body.constData()), body.size() / 2);
}

inline QStringList AttributeNames(const pugi::xml_node& node) {
    QStringList names;
    // Names come out in the order they stand in the element, so comparing with this list also
    // checks attribute order.
    for (const pugi::xml_attribute& attr : node.attributes())
        names << QString::fromUtf8(attr.name());
    return names;
}

inline QStringList ElementNames(const pugi::xml_node& node) {
    QStringList names;
    // Only element children are listed; text, comments and other node kinds are skipped.
    for (const pugi::xml_node& child : node.children())
        if (child.type() == pugi::node_element)
            names << QString::fromUtf8(child.name());
    return names;
}

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives an empty array, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // Returns false when the file cannot be opened or when fewer bytes were written than given.
    // QFile's WriteOnly truncates an existing file.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray Utf16LE(const QString& text, bool bom) {
    // FF FE is the UTF-16 little-endian byte-order mark; bom false gives the bare units, for files
    // without a mark. Each unit takes two bytes, so "AB" gives 4 bytes, or 6 with the mark.
    QByteArray bytes = bom ? QByteArray("\xFF\xFE", 2) : QByteArray();
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

// The test's folder for project files, and the device types as data rows.
class TProjectFileFixture {
protected:
    // Created with the fixture and removed with its contents when the fixture is destroyed, so
    // each test object writes into a fresh folder.
    QTemporaryDir FDir;

    // The base name plus the type's project extension, inside the folder: type "Pirn" with the
    // default base gives project.pirn.
    QString PathFor(const QString& type, const QString& base = QStringLiteral("project")) const {
        return FDir.filePath(base + ProjectFileExtension(type));
    }

    // Call this from a test's _data slot. It adds the "type" column and then one row per entry of
    // DeviceTypeTexts(), each named by its type text.
    static void AddTypeRows() {
        QTest::addColumn<QString>("type");
        for (const QString& type : DeviceTypeTexts())
            QTest::newRow(qPrintable(type)) << type;
    }
};
