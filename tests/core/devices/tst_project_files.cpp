/*
 * Checks that each device model's project file round-trips through save and load, and that a bad
 * file is refused without changing the model. Fill sets every stored field a model has, and
 * CompareStored checks the same fields on a loaded copy. Most tests save a filled model into the
 * shared temporary directory and load it back. Faulty inputs come from parsing the writer's own
 * output, editing the pugixml tree and serializing it again, so each fault differs from a good
 * file in one place. Other tests cover the file's byte form, the encodings it accepts, the IP
 * table index rules, entity handling and what a failed save leaves on disk.
 */
#include "devices/device_types.h"
#include "devices/door_devices.h"
#include "devices/garv_device.h"
#include "devices/lift_devices.h"
#include "devices/switch_device.h"
#include "i18n/messages.h"
#include "util/app_path.h"
#include "util/errors.h"
#include "util/xml_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/fsuid.h>
#endif

namespace {

// Texts that must survive a file unchanged: Chinese characters, XML specials, quotes.
const QString kProjectName = QStringLiteral(u"南山花园 <A&B> \"1\"");
// Adds the single quote and Latin letters that the project name lacks.
const QString kDeviceName = QStringLiteral(u"北楼 Block 'A'");

// Builds the same 30 entries on every call, so a saved model and a freshly filled one compare
// equal. The Tolu, Pirn and switch types all share this list.
QList<TFDMapItem> SampleFloorMaps() {
    QList<TFDMapItem> maps;
    for (int i = 0; i < 30; ++i) {
        // The floor text is the group number i / 4 + 1 followed by the position i % 4 + 1, each
        // two digits. For example, i = 5 gives "0202", with extensions "9005" and "8005". At i = 0
        // both extensions are empty.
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

// Every stored field away from its default, every list filled.
void Fill(TBaseDevice& model) {
    model.SetProjectName(kProjectName);
    model.SetDeviceName(kDeviceName);
    // The casts do not exclude each other. A model that is several of these types goes through
    // each matching block, so one call reaches every stored field it has.
    if (auto* dor = dynamic_cast<TDevice_Dor*>(&model)) {
        dor->SetMonTime(45);
        dor->SetWaitTime(25);
        dor->SetTalkTime(120);
        dor->SetUnLockTime(7);
        dor->SetMonSpeak(0);
        dor->SetMonUnLock(0);
        dor->SetUnLockMode(1);
        dor->SetMonNum(4);
        dor->SetRingNum(3);
    }
    if (auto* vexa = dynamic_cast<TDevice_Vexa*>(&model)) {
        vexa->SetCallMode(1);
        vexa->SetCameraPower(2);
        vexa->SetChannelExtend(1);
        vexa->SetAddrExtend(1);
        vexa->SetInterCom(1);
        vexa->SetPanelType(QStringLiteral("3D06D24S12------"));
        // Fills 104 name-list rows. Room numbers are 101 + i as four digits ("0101" to "0203"),
        // except row 103, which is "FEFE". Every fifth owner is empty. Rows 0, 7, 14 and so on get
        // BtnNo -1, and the others get i + 1.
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
            vexa->AddNameList(row);
        }
    }
    if (auto* tolu = dynamic_cast<TDevice_Tolu*>(&model)) {
        tolu->SetSystemPassword(QStringLiteral("12345678"));
        tolu->SetManagePassword(QStringLiteral("87654321"));
        tolu->SetUnlockPassword1(QStringLiteral("1111"));
        tolu->SetUnlockPassword2(QStringLiteral("2222"));
        tolu->SetPasswordmode(1);
        tolu->SetPasswordErrorAlarm(1);
        tolu->SetChannelExtend(2);
        tolu->SetAddrExtend(1);
        tolu->SetCallMode(3);
        tolu->SetCameraPower(1);
        tolu->SetVideoRecord(1);
        tolu->SetAudioRecord(1);
        // A negative address checks that signed numbers round-trip.
        // numbersAreDecimalAndVoltagesPlain pins its text as "-1".
        tolu->SetSDorAddr(-1);
        tolu->SetInterCom(1);
    }
    if (auto* pirn = dynamic_cast<TDevice_Pirn*>(&model)) {
        pirn->SetDoorInput(2);
        pirn->SetSystemPassword(QStringLiteral("00000001"));
        pirn->SetManagePassword(QStringLiteral("99999999"));
        pirn->SetUnlockPassword1(QStringLiteral("0123"));
        // An empty password checks that an empty text attribute comes back empty rather than as a
        // default.
        pirn->SetUnlockPassword2(QString());
        pirn->SetCallMode(2);
        pirn->SetCameraPower(1);
        pirn->SetSDorAddr(12);
        pirn->SetAddrExtend(1);
        pirn->SetInterCom(1);
    }
    // Tolu and Pirn add floor maps through their TDevice_Dor base. The static_cast is reached only
    // after one of the two casts succeeded.
    if (dynamic_cast<TDevice_Tolu*>(&model) || dynamic_cast<TDevice_Pirn*>(&model))
        for (const TFDMapItem& item : SampleFloorMaps())
            static_cast<TDevice_Dor&>(model).AddMap(item);
    if (auto* lift = dynamic_cast<TDevice_LiftBase*>(&model)) {
        lift->SetF1Timer(9);
        lift->SetF1nTimer(3);
        lift->SetFnTimer(5);
        // Fills 128 rows. LiftAddr is i / 16 + 1, which runs 1 to 8 with 16 rows each. IntStr is i
        // * 2 in upper-case hex, for example i = 5 gives "0A" and i = 127 gives "FE". Row 10 has
        // one room, "1101".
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
            lift->AddMapItem(item);
        }
    }
    if (auto* kla = dynamic_cast<TDevice_KLA*>(&model)) {
        kla->SetDor_GL(0);
        kla->SetGL_Dor(1);
        kla->SetDor_QV(4);
        kla->SetGL_MN(3);
        kla->SetOU_IP(2);
        kla->SetIN_IP(4);
        kla->SetQV_GL(0);
        kla->SetGL_QV(2);
        kla->SetDM_QV(1);
        kla->SetIP_PW_TIMER(9);
        // Each GLIP gets 247 + i, so the eight entries the file lists read 247 to 254.
        for (int i = 0; i < TDevice_KLA::kGLIPCount; ++i)
            kla->SetGLIP(i, 247 + i);
        kla->SetAddrExtend(1);
        kla->SetMonTime(60);
        kla->SetTalkTime(180);
        kla->SetWaitTime(40);
        kla->SetMonNum(3);
        kla->SetRingNum(2);
        kla->SetUseIPList(true);
        kla->SetStartRoom(QStringLiteral("0203"));
        kla->SetEndRoom(QStringLiteral("0915"));
        // The formula (i * 7 + 3) % 256 spreads values so none equals its own index. For example,
        // 0 gives 3, 1 gives 10 and 37 gives 6. A load that swapped index and value would
        // therefore show.
        for (int i = 0; i < TDevice_KLA::kIPMapCount; ++i)
            kla->SetIPMap(i, (i * 7 + 3) % 256);
        for (const TFDMapItem& item : SampleFloorMaps())
            kla->AddMap(item);
    }
    // Twenty entries in each list. Map label 3 is empty, and the name-list names contain double
    // quotes to test attribute escaping.
    if (auto* garv = dynamic_cast<TDevice_Garv*>(&model)) {
        for (int i = 0; i < 20; ++i) {
            garv->AddMapItem(TGarvMapItem(i == 3 ? QString() : QStringLiteral(u"大门 %1").arg(i),
                                          QStringLiteral("%1").arg(101 + i, 4, 10, QLatin1Char('0')),
                                          QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))));
            garv->AddNameListItem(
                TGarvNameListItem(QStringLiteral("%1").arg(201 + i, 4, 10, QLatin1Char('0')),
                                  QStringLiteral(u"张三 \"%1\"").arg(i)));
        }
    }
}

// Compares what a project file carries.
void CompareStored(const TBaseDevice& actual, const TBaseDevice& expected) {
    // A failed QCOMPARE here returns only from this helper. Callers that go on afterwards must
    // check QTest::currentTestFailed first.
    QCOMPARE(actual.DeviceTypeText(), expected.DeviceTypeText());
    QCOMPARE(actual.ProjectName(), expected.ProjectName());
    QCOMPARE(actual.DeviceName(), expected.DeviceName());
    if (auto* e = dynamic_cast<const TDevice_Dor*>(&expected)) {
        auto* a = dynamic_cast<const TDevice_Dor*>(&actual);
        QCOMPARE(a->MonTime(), e->MonTime());
        QCOMPARE(a->WaitTime(), e->WaitTime());
        QCOMPARE(a->TalkTime(), e->TalkTime());
        QCOMPARE(a->UnLockTime(), e->UnLockTime());
        QCOMPARE(a->MonSpeak(), e->MonSpeak());
        QCOMPARE(a->MonUnLock(), e->MonUnLock());
        QCOMPARE(a->UnLockMode(), e->UnLockMode());
        QCOMPARE(a->MonNum(), e->MonNum());
        QCOMPARE(a->RingNum(), e->RingNum());
    }
    if (auto* e = dynamic_cast<const TDevice_Vexa*>(&expected)) {
        auto* a = dynamic_cast<const TDevice_Vexa*>(&actual);
        QCOMPARE(a->CallMode(), e->CallMode());
        QCOMPARE(a->CameraPower(), e->CameraPower());
        QCOMPARE(a->ChannelExtend(), e->ChannelExtend());
        QCOMPARE(a->AddrExtend(), e->AddrExtend());
        QCOMPARE(a->InterCom(), e->InterCom());
        QCOMPARE(a->PanelType(), e->PanelType());
        QCOMPARE(a->NameListCount(), e->NameListCount());
        for (int i = 0; i < e->NameListCount(); ++i) {
            // The owner name is compared on its own so that a text mismatch prints both values.
            // The whole-row comparison then catches the other fields and names the row.
            QCOMPARE(a->NameList(i).OwnerName(), e->NameList(i).OwnerName());
            QVERIFY2(a->NameList(i) == e->NameList(i), qPrintable(QStringLiteral("name list row %1").arg(i)));
        }
    }
    if (auto* e = dynamic_cast<const TDevice_Tolu*>(&expected)) {
        auto* a = dynamic_cast<const TDevice_Tolu*>(&actual);
        QCOMPARE(a->SystemPassword(), e->SystemPassword());
        QCOMPARE(a->ManagePassword(), e->ManagePassword());
        QCOMPARE(a->UnlockPassword1(), e->UnlockPassword1());
        QCOMPARE(a->UnlockPassword2(), e->UnlockPassword2());
        QCOMPARE(a->Passwordmode(), e->Passwordmode());
        QCOMPARE(a->PasswordErrorAlarm(), e->PasswordErrorAlarm());
        QCOMPARE(a->ChannelExtend(), e->ChannelExtend());
        QCOMPARE(a->AddrExtend(), e->AddrExtend());
        QCOMPARE(a->CallMode(), e->CallMode());
        QCOMPARE(a->CameraPower(), e->CameraPower());
        QCOMPARE(a->VideoRecord(), e->VideoRecord());
        QCOMPARE(a->AudioRecord(), e->AudioRecord());
        QCOMPARE(a->SDorAddr(), e->SDorAddr());
        QCOMPARE(a->InterCom(), e->InterCom());
    }
    if (auto* e = dynamic_cast<const TDevice_Pirn*>(&expected)) {
        auto* a = dynamic_cast<const TDevice_Pirn*>(&actual);
        QCOMPARE(a->DoorInput(), e->DoorInput());
        QCOMPARE(a->SystemPassword(), e->SystemPassword());
        QCOMPARE(a->ManagePassword(), e->ManagePassword());
        QCOMPARE(a->UnlockPassword1(), e->UnlockPassword1());
        QCOMPARE(a->UnlockPassword2(), e->UnlockPassword2());
        QCOMPARE(a->CallMode(), e->CallMode());
        QCOMPARE(a->CameraPower(), e->CameraPower());
        QCOMPARE(a->SDorAddr(), e->SDorAddr());
        QCOMPARE(a->AddrExtend(), e->AddrExtend());
        QCOMPARE(a->InterCom(), e->InterCom());
    }
    // Tolu and Pirn floor maps are compared through their shared base, the same way Fill added
    // them.
    if (dynamic_cast<const TDevice_Tolu*>(&expected) || dynamic_cast<const TDevice_Pirn*>(&expected)) {
        auto& a = static_cast<const TDevice_Dor&>(actual);
        auto& e = static_cast<const TDevice_Dor&>(expected);
        QCOMPARE(a.FDMapCount(), e.FDMapCount());
        QVERIFY(a.FDMapList() == e.FDMapList());
    }
    if (auto* e = dynamic_cast<const TDevice_LiftBase*>(&expected)) {
        auto* a = dynamic_cast<const TDevice_LiftBase*>(&actual);
        QCOMPARE(a->F1Timer(), e->F1Timer());
        QCOMPARE(a->F1nTimer(), e->F1nTimer());
        QCOMPARE(a->FnTimer(), e->FnTimer());
        QCOMPARE(a->MapListCount(), e->MapListCount());
        for (int i = 0; i < e->MapListCount(); ++i)
            QVERIFY2(*a->MapItem(i) == *e->MapItem(i), qPrintable(QStringLiteral("lift row %1").arg(i)));
    }
    if (auto* e = dynamic_cast<const TDevice_KLA*>(&expected)) {
        auto* a = dynamic_cast<const TDevice_KLA*>(&actual);
        // Gathers every integer setting into one list so a single QCOMPARE reports them all
        // together. UseIPList counts as 0 or 1. The order only has to match between the two sides.
        const auto params = [](const TDevice_KLA* m) {
            QList<int> values{
                m->Dor_GL(),   m->GL_Dor(),   m->Dor_QV(), m->GL_MN(),       m->OU_IP(),         m->IN_IP(),
                m->QV_GL(),    m->GL_QV(),    m->DM_QV(),  m->IP_PW_TIMER(), m->AddrExtend(),    m->MonTime(),
                m->TalkTime(), m->WaitTime(), m->MonNum(), m->RingNum(),     int(m->UseIPList())};
            for (int i = 0; i < TDevice_KLA::kGLIPCount; ++i)
                values << m->GLIP(i);
            return values;
        };
        QCOMPARE(params(a), params(e));
        QCOMPARE(a->StartRoom(), e->StartRoom());
        QCOMPARE(a->EndRoom(), e->EndRoom());
        QVERIFY(a->IPMaps() == e->IPMaps());
        QCOMPARE(a->FDMapCount(), e->FDMapCount());
        QVERIFY(a->FDMapList() == e->FDMapList());
    }
    if (auto* e = dynamic_cast<const TDevice_Garv*>(&expected)) {
        auto* a = dynamic_cast<const TDevice_Garv*>(&actual);
        QCOMPARE(a->MapCount(), e->MapCount());
        QCOMPARE(a->NameListCount(), e->NameListCount());
        QVERIFY(a->MapList() == e->MapList());
        QVERIFY(a->NameList() == e->NameList());
    }
}

// Two calls give models with equal stored content. Failure tests use this to build the expected
// state after a refused load.
std::unique_ptr<TBaseDevice> FilledModel(const QString& type) {
    auto model = CreateDeviceModel(type);
    Fill(*model);
    return model;
}

// The saved file of a filled model of that type, changed by `change`.
QByteArray MutatedFile(const QString& type, const std::function<void(pugi::xml_node root)>& change) {
    pugi::xml_document doc;
    // Every fault row depends on this parse, so a writer that cannot read its own output stops the
    // whole run.
    if (!LoadXmlBuffer(FilledModel(type)->SaveToBytes(), doc, nullptr))
        qFatal("the writer's own output does not parse");
    // The change edits the tree in place, and the edited tree is serialized by XmlToBytes rather
    // than by the device writer.
    change(doc.child("Root"));
    return XmlToBytes(doc);
}

QByteArray MutatedDevice(const QString& type, const std::function<void(pugi::xml_node device)>& change) {
    // Same as MutatedFile, but the change receives Root's Device element.
    return MutatedFile(type, [&change](pugi::xml_node root) { change(root.child("Device")); });
}

// The text of a UTF-16LE file after its byte-order mark.
QString Utf16Text(const QByteArray& bytes) {
    // Takes the first two bytes to be the mark. byteForm checks them before calling this, and the
    // other callers pass the writer's own output. An odd last byte is dropped by the division by
    // 2.
    const QByteArray body = bytes.mid(2);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(body.constData()), body.size() / 2);
}

QStringList AttributeNames(const pugi::xml_node& node) {
    // Lists names in document order, so comparing the lists also checks attribute order.
    QStringList names;
    for (const pugi::xml_attribute& attr : node.attributes())
        names << QString::fromUtf8(attr.name());
    return names;
}

QStringList ElementNames(const pugi::xml_node& node) {
    // Only element nodes count, so the declaration, comments and text between elements do not
    // appear. That is why the document's only entry can be "Root".
    QStringList names;
    for (const pugi::xml_node& child : node.children())
        if (child.type() == pugi::node_element)
            names << QString::fromUtf8(child.name());
    return names;
}

QByteArray ReadAll(const QString& path) {
    // Returns an empty array when the file cannot be opened, so an unreadable file compares as
    // empty.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // Returns true only if the file opened and every byte was written. Any existing file is
    // overwritten.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray Utf16LE(const QString& text, bool bom) {
    QByteArray bytes = bom ? QByteArray("\xFF\xFE", 2) : QByteArray();
    // Appends QString's 16-bit code units exactly as stored, two bytes per unit, after the
    // optional FF FE mark.
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

} // namespace

// Every test shares one temporary directory, created with the test object. Tests write their files
// by name into it and overwrite earlier files of the same name.
class TstProjectFiles : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;

    QString PathFor(const QString& type, const QString& base = QStringLiteral("project")) const {
        // The base name gives each kind of file its own path, for example "bad", "absent" or an
        // encoding name, followed by the extension of the type's project file.
        return FDir.filePath(base + ProjectFileExtension(type));
    }

    static void AddTypeRows() {
        // One row per device type, named by its type text, so every model goes through each test
        // that uses this.
        QTest::addColumn<QString>("type");
        for (const QString& type : DeviceTypeTexts())
            QTest::newRow(qPrintable(type)) << type;
    }

private slots:
    // Runs before every test function, so an unusable temporary directory fails each test early
    // instead of at its first file.
    void init() { QVERIFY(FDir.isValid()); }
    // messageIsReadWhenUsed replaces a message text. Resetting after every test keeps "Invalid
    // file" in place for the others.
    void cleanup() { ResetMessages(); }

    void roundTrip_data() { AddTypeRows(); }
    void roundTrip() {
        QFETCH(QString, type);
        const auto saved = FilledModel(type);
        const QString path = PathFor(type);
        saved->SaveToFile(path);
        // A successful save records the path as the model's file.
        QCOMPARE(saved->DeviceFile(), path);

        const auto loaded = CreateDeviceModel(type);
        loaded->LoadFromFile(path);
        CompareStored(*loaded, *saved);
        // Stops before the file-name check when a stored field differed, so the first mismatch is
        // what gets reported.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(loaded->DeviceFile(), path);

        // Loading again replaces the lists rather than adding to them.
        loaded->LoadFromFile(path);
        CompareStored(*loaded, *saved);
    }

    // Identity, voltages, card state and editor-only fields are not in the file and survive
    // a load; the voltages are written for the reader's information only.
    void loadKeepsWhatTheFileDoesNotCarry_data() { AddTypeRows(); }
    void loadKeepsWhatTheFileDoesNotCarry() {
        QFETCH(QString, type);
        const auto saved = FilledModel(type);
        // Voltages are set before saving so the file carries them. The load below must still
        // ignore them.
        saved->SetWorkVoltage(13.8);
        saved->SetStandbyVoltage(12.25);
        const QString path = PathFor(type);
        saved->SaveToFile(path);

        const auto model = CreateDeviceModel(type);
        // Everything set on this fresh model before loading is absent from the file and must still
        // hold after the load.
        model->SetModel(QStringLiteral("M-1"));
        model->SetSerial(QStringLiteral("0123456789"));
        model->SetSoftVersion(QStringLiteral("S1"));
        model->SetHDVersion(QStringLiteral("H1"));
        model->SetRegionNo(QStringLiteral("1234"));
        model->SetLocationNo(QStringLiteral("5678"));
        model->SetWorkVoltage(11.5);
        if (auto* dor = dynamic_cast<TDevice_Dor*>(model.get())) {
            dor->SetCardCount(17);
            dor->SetHaveAccess(true);
            dor->SetMCard_Add(QStringLiteral("12345678"));
            dor->SetMCard_Del(QStringLiteral("87654321"));
        }
        // Vexa's file has only a name list, so a floor map added here must survive the load.
        // FDMapCount stays at 1.
        if (auto* vexa = dynamic_cast<TDevice_Vexa*>(model.get()))
            vexa->AddMap(TFDMapItem(QStringLiteral("0101")));
        if (auto* lift = dynamic_cast<TDevice_LiftBase*>(model.get()))
            lift->SetLIFTAddr(6);

        model->LoadFromFile(path);
        CompareStored(*model, *saved);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(model->Model(), QStringLiteral("M-1"));
        QCOMPARE(model->Serial(), QStringLiteral("0123456789"));
        QCOMPARE(model->SoftVersion(), QStringLiteral("S1"));
        QCOMPARE(model->HDVersion(), QStringLiteral("H1"));
        QCOMPARE(model->RegionNo(), QStringLiteral("1234"));
        QCOMPARE(model->LocationNo(), QStringLiteral("5678"));
        // These are the voltages the model had, not the 13.8 and 12.25 in the file. -1.0 is the
        // unset standby value of a new model.
        QCOMPARE(model->WorkVoltage(), 11.5);
        QCOMPARE(model->StandbyVoltage(), -1.0);
        if (auto* dor = dynamic_cast<TDevice_Dor*>(model.get())) {
            QCOMPARE(dor->CardCount(), 17);
            QVERIFY(dor->HaveAccess());
            QCOMPARE(dor->MCard_Add(), QStringLiteral("12345678"));
            QCOMPARE(dor->MCard_Del(), QStringLiteral("87654321"));
        }
        if (auto* vexa = dynamic_cast<TDevice_Vexa*>(model.get()))
            QCOMPARE(vexa->FDMapCount(), 1);
        if (auto* lift = dynamic_cast<TDevice_LiftBase*>(model.get()))
            QCOMPARE(lift->LIFTAddr(), 6);
    }

    // The shape of a written file: UTF-16LE with byte-order mark, the declaration, Root with
    // FileInfo and Device, the attributes in the reader's order and the list elements.
    void byteForm_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QStringList>("lists");
        // Vexa, Tolu and Pirn all begin with these door attributes in this order, and each row
        // appends its own.
        const QStringList dor{"MonTime",  "WaitTime",    "UnLockTime",    "TalkTime",
                              "MonSpeak", "MonUnLock",   "UnLockMode",    "RingNum",
                              "MonNum",   "WorkVoltage", "StandbyVoltage"};
        // A list shape is written as "list element/entry element:attributes", in the same form
        // byteForm builds from the saved file.
        const QString floorMaps = QStringLiteral("FDMaps/FDMap:FDAddr,EFDAddr1,EFDAddr2");
        const QString liftMaps = QStringLiteral(
            "Maps/"
            "Item:LIFTAddr,AddrIndex,IntStr,RoomNo1,RoomNo2,RoomNo3,RoomNo4,RoomNo5,RoomNo6,RoomNo7,RoomNo8");
        QTest::newRow("Vexa")
            << "Vexa"
            << dor + QStringList{"ChannelExtend", "AddrExtend", "CallMode", "CameraPower", "InterCom"}
            << QStringList{"NameList/FDMap:OwnerName,RoomNo,BtnIndex,BtnPos,BtnNo,ExtRoom1,ExtRoom2"};
        QTest::newRow("Tolu") << "Tolu"
                              << dor + QStringList{"ChannelExtend",  "AddrExtend",        "CallMode",
                                                   "CameraPower",    "VideoRecord",       "AudioRecord",
                                                   "SDorAddr",       "InterCom",          "SystemPassword",
                                                   "ManagePassword", "UnlockPassword1",   "UnlockPassword2",
                                                   "Passwordmode",   "PasswordErrorAlarm"}
                              << QStringList{floorMaps};
        QTest::newRow("Pirn") << "Pirn"
                              << dor + QStringList{"AddrExtend",     "CallMode",        "CameraPower",
                                                   "SDorAddr",       "InterCom",        "SystemPassword",
                                                   "ManagePassword", "UnlockPassword1", "UnlockPassword2",
                                                   "DoorInput"}
                              << QStringList{floorMaps};
        // The attribute order F1Timer, FnTimer, F1nTimer differs from the order the getters are
        // listed in, and the file must keep this order.
        QTest::newRow("DA-LIFT") << "DA-LIFT" << QStringList{"F1Timer", "FnTimer", "F1nTimer"}
                                 << QStringList{liftMaps};
        QTest::newRow("DA-LIFT_V2") << "DA-LIFT_V2" << QStringList{"F1Timer", "FnTimer", "F1nTimer"}
                                    << QStringList{liftMaps};
        QTest::newRow("QV-KLA") << "QV-KLA"
                                << QStringList{"MonTime",   "WaitTime",   "TalkTime", "MonNum",
                                               "RingNum",   "AddrExtend", "GL_QV",    "GL_Dor",
                                               "DM_QV",     "Dor_QV",     "Dor_GL",   "QV_GL",
                                               "GL_MN",     "OU_IP",      "IN_IP",    "GLIP0",
                                               "GLIP1",     "GLIP2",      "GLIP3",    "GLIP4",
                                               "GLIP5",     "GLIP6",      "GLIP7",    "IP_PW_TIMER",
                                               "UseIPList", "StartRoom",  "EndRoom"}
                                << QStringList{floorMaps, "IPMaps/IPMap:Index,Value"};
        // Garv has no attributes beyond the three that every Device carries.
        QTest::newRow("Garv") << "Garv" << QStringList()
                              << QStringList{"Maps/Item:CusLabel,DorAddr,FDAddr",
                                             "NameList/Item:Name,FDAddr"};
    }
    void byteForm() {
        QFETCH(QString, type);
        QFETCH(QStringList, params);
        QFETCH(QStringList, lists);
        const auto model = FilledModel(type);
        const QString path = PathFor(type);
        model->SaveToFile(path);
        const QByteArray bytes = ReadAll(path);

        // FF FE at the start marks UTF-16LE.
        QVERIFY(bytes.startsWith(QByteArray("\xFF\xFE", 2)));
        const QString text = Utf16Text(bytes);
        // The declaration names the encoding "Unicode" and must be the first text after the mark.
        QVERIFY2(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"Unicode\"?>")),
                 qPrintable(text.left(80)));
        // Checks that FileInfo and Device each start a new line with a two-space indent.
        QVERIFY(text.contains(QStringLiteral("\n  <FileInfo ")));
        QVERIFY(text.contains(QStringLiteral("\n  <Device ")));

        pugi::xml_document doc;
        QVERIFY(LoadXmlBuffer(bytes, doc, nullptr));
        QCOMPARE(ElementNames(doc), QStringList{"Root"});
        const pugi::xml_node root = doc.child("Root");
        QCOMPARE(ElementNames(root), (QStringList{"FileInfo", "Device"}));
        const pugi::xml_node fileInfo = root.child("FileInfo");
        QCOMPARE(AttributeNames(fileInfo), (QStringList{"PCName", "ExportTime", "XMLFileVer"}));
        QCOMPARE(XmlAttr(fileInfo, "XMLFileVer"), QStringLiteral("V1.0"));
        // PCName is the local computer name and must match GetComputerNameStr here.
        QCOMPARE(XmlAttr(fileInfo, "PCName"), GetComputerNameStr());
        QVERIFY(!XmlAttr(fileInfo, "ExportTime").isEmpty());

        const pugi::xml_node device = root.child("Device");
        // DeviceType, DevProjectName and DeviceName come first in every file, followed by the
        // type's own attributes.
        QCOMPARE(AttributeNames(device),
                 QStringList({"DeviceType", "DevProjectName", "DeviceName"}) + params);
        QCOMPARE(XmlAttr(device, "DeviceType"), model->FileDeviceType());
        QCOMPARE(XmlAttr(device, "DevProjectName"), kProjectName);

        QStringList listShapes;
        for (const pugi::xml_node& list : device.children()) {
            // Fill gives every list at least one entry, so first_child is a real element whose
            // name and attributes define the list's shape.
            const pugi::xml_node entry = list.first_child();
            listShapes << QStringLiteral("%1/%2:%3")
                              .arg(QString::fromUtf8(list.name()), QString::fromUtf8(entry.name()),
                                   AttributeNames(entry).join(QLatin1Char(',')));
            // Every entry of a list has the same name and the full set of attributes.
            for (const pugi::xml_node& other : list.children())
                QCOMPARE(AttributeNames(other), AttributeNames(entry));
        }
        QCOMPARE(listShapes, lists);
        // Everything is in attributes: no element carries text.
        QVERIFY(!doc.find_node([](const pugi::xml_node& n) { return n.type() == pugi::node_pcdata; }));
    }

    void numbersAreDecimalAndVoltagesPlain() {
        TDevice_Tolu tolu;
        // A fresh model apart from these two settings, so the other attributes show their default
        // text.
        tolu.SetSDorAddr(-1);
        tolu.SetWorkVoltage(13.8);
        pugi::xml_document doc;
        QVERIFY(LoadXmlBuffer(tolu.SaveToBytes(), doc, nullptr));
        const pugi::xml_node device = doc.child("Root").child("Device");
        QCOMPARE(XmlAttr(device, "SDorAddr"), QStringLiteral("-1"));
        // A fresh Tolu writes MonTime as "30".
        QCOMPARE(XmlAttr(device, "MonTime"), QStringLiteral("30"));
        // 13.8 must be written as "13.8", not with extra digits.
        QCOMPARE(XmlAttr(device, "WorkVoltage"), QStringLiteral("13.8"));
        // A voltage that was never set is written as "-1".
        QCOMPARE(XmlAttr(device, "StandbyVoltage"), QStringLiteral("-1"));

        TDevice_KLA kla;
        QVERIFY(LoadXmlBuffer(kla.SaveToBytes(), doc, nullptr));
        // Booleans are written as the words "false" and "true", not as 0 or 1.
        QCOMPARE(XmlAttr(doc.child("Root").child("Device"), "UseIPList"), QStringLiteral("false"));
        kla.SetUseIPList(true);
        QVERIFY(LoadXmlBuffer(kla.SaveToBytes(), doc, nullptr));
        QCOMPARE(XmlAttr(doc.child("Root").child("Device"), "UseIPList"), QStringLiteral("true"));
        // IPMaps has 256 entries even on a model whose table was never set.
        QCOMPARE(ElementNames(doc.child("Root").child("Device").child("IPMaps")).size(), 256);
    }

    // Files written elsewhere in UTF-8 or without a byte-order mark load the same.
    void readsOtherEncodings_data() {
        QTest::addColumn<QString>("encoding");
        QTest::newRow("UTF-8, declaration says Unicode") << "utf8";
        QTest::newRow("UTF-8 with declaration UTF-8") << "utf8-declared";
        QTest::newRow("UTF-8 with byte-order mark") << "utf8-bom";
        QTest::newRow("UTF-16LE without byte-order mark") << "utf16-nobom";
    }
    void readsOtherEncodings() {
        QFETCH(QString, encoding);
        const auto saved = FilledModel(QStringLiteral("Vexa"));
        // Starts from the writer's own text, without its mark, and re-encodes it as the row asks.
        QString text = Utf16Text(saved->SaveToBytes());
        QByteArray bytes;
        if (encoding == QLatin1String("utf16-nobom")) {
            bytes = Utf16LE(text, false);
        } else {
            // Only this row changes the declaration. The first row keeps "Unicode" over UTF-8
            // bytes, so the loader must go by the bytes rather than the declaration.
            if (encoding == QLatin1String("utf8-declared"))
                text.replace(QStringLiteral("encoding=\"Unicode\""), QStringLiteral("encoding=\"UTF-8\""));
            bytes = text.toUtf8();
            if (encoding == QLatin1String("utf8-bom"))
                bytes.prepend("\xEF\xBB\xBF");
        }
        // The encoding name is the file's base name, so each row writes its own file.
        const QString path = PathFor(QStringLiteral("Vexa"), encoding);
        QVERIFY(WriteAll(path, bytes));
        TDevice_Vexa loaded;
        loaded.LoadFromFile(path);
        CompareStored(loaded, *saved);
    }

    // A file that cannot be read leaves the model exactly as it was, file name included.
    // Every fault says "Invalid file", the file and the fault; a project of another type names both
    // types.
    void badFileLeavesModelUnchanged_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("detail");

        // These helpers return edits for MutatedFile and MutatedDevice. The captured names and
        // values are string literals, so they stay valid after the data function returns.
        const auto setAttr = [](const char* name, const char* value) {
            return [name, value](pugi::xml_node node) { node.attribute(name).set_value(value); };
        };
        const auto removeAttr = [](const char* name) {
            return [name](pugi::xml_node node) { node.remove_attribute(name); };
        };
        const auto removeChild = [](const char* name) {
            return [name](pugi::xml_node node) { node.remove_child(name); };
        };
        const QString tolu = QStringLiteral("Tolu");
        const QString kla = QStringLiteral("QV-KLA");

        const QString notTolu = QStringLiteral("The file is not a Tolu project.");
        // A real file of another type must name both its own type and the expected one.
        QTest::newRow("Pirn file opened as Tolu")
            << tolu << FilledModel(QStringLiteral("Pirn"))->SaveToBytes()
            << "The file is a Pirn project, not a Tolu project.";
        QTest::newRow("switch file opened as Vexa")
            << QStringLiteral("Vexa") << FilledModel(kla)->SaveToBytes()
            << "The file is a QV-KLA project, not a Vexa project.";
        // A switch file's DeviceType holds FileDeviceType(), not the type text "QV-KLA". Writing
        // the type text is refused with the shorter message.
        QTest::newRow("switch file typed as its model text")
            << kla << MutatedDevice(kla, setAttr("DeviceType", "QV-KLA"))
            << "The file is not a QV-KLA project.";
        // The type comparison is case-sensitive.
        QTest::newRow("device type in other letter case")
            << tolu << MutatedDevice(tolu, setAttr("DeviceType", "tolu")) << notTolu;
        QTest::newRow("no device type") << tolu << MutatedDevice(tolu, removeAttr("DeviceType")) << notTolu;
        QTest::newRow("no FileInfo") << tolu << MutatedFile(tolu, removeChild("FileInfo"))
                                     << "The file is not a Tolu project: its element <FileInfo> is missing.";
        QTest::newRow("no Vexa FileInfo")
            << QStringLiteral("Vexa") << MutatedFile(QStringLiteral("Vexa"), removeChild("FileInfo"))
            << "The file is not a Vexa project: its element <FileInfo> is missing.";
        QTest::newRow("no Device") << tolu << MutatedFile(tolu, removeChild("Device"))
                                   << "The file is not a Tolu project: its element <Device> is missing.";
        // Renaming Root gives the same message as a missing type, with no element named.
        QTest::newRow("no Root") << tolu
                                 << MutatedFile(tolu, [](pugi::xml_node root) { root.set_name("Project"); })
                                 << notTolu;

        for (const QString& type : DeviceTypeTexts()) {
            const QByteArray whole = FilledModel(type)->SaveToBytes();
            // Cutting at half the length plus one byte leaves XML that is not closed. The message
            // only has to mention XML.
            QTest::addRow("%s truncated", qPrintable(type))
                << type << whole.left(whole.size() / 2 + 1) << "XML";
        }
        QTest::newRow("empty file") << tolu << QByteArray() << "XML";
        QTest::newRow("not XML") << tolu << QByteArray("\x00\x01\x02garbage\xFF", 11) << "XML";

        // The value is "3" followed by the letter O, and the message quotes it back.
        QTest::newRow("text in an integer") << tolu << MutatedDevice(tolu, setAttr("MonTime", "3O"))
                                            << "\"MonTime\" of <Device> is not an integer: \"3O\"";
        QTest::newRow("empty integer")
            << tolu << MutatedDevice(tolu, setAttr("InterCom", "")) << "\"InterCom\"";
        QTest::newRow("missing integer")
            << QStringLiteral("Pirn") << MutatedDevice(QStringLiteral("Pirn"), removeAttr("DoorInput"))
            << "\"DoorInput\" of <Device> is missing";
        // 4294967296 is 2^32, one more than the largest value 32 bits can hold.
        QTest::newRow("integer beyond 32 bits")
            << kla << MutatedDevice(kla, setAttr("MonTime", "4294967296")) << "\"MonTime\"";
        QTest::newRow("Boolean neither true nor false")
            << kla << MutatedDevice(kla, setAttr("UseIPList", "yes")) << "\"UseIPList\"";
        // Changes the third entry. Entries are counted from 1 in messages, so it is reported as
        // <FDMap> 3.
        QTest::newRow("text in a name-list button number")
            << QStringLiteral("Vexa")
            << MutatedDevice(QStringLiteral("Vexa"),
                             [](pugi::xml_node device) {
                                 auto entry =
                                     device.child("NameList").first_child().next_sibling().next_sibling();
                                 entry.attribute("BtnNo").set_value("x");
                             })
            << "\"BtnNo\" of <FDMap> 3 in <NameList>";
        // The last of the 128 lift rows is reported as <Item> 128.
        QTest::newRow("lift address missing in the last row")
            << QStringLiteral("DA-LIFT_V2")
            << MutatedDevice(QStringLiteral("DA-LIFT_V2"),
                             [](pugi::xml_node device) {
                                 device.child("Maps").last_child().remove_attribute("LIFTAddr");
                             })
            << "\"LIFTAddr\" of <Item> 128 in <Maps>";

        QTest::newRow("Tolu without FDMaps")
            << tolu << MutatedDevice(tolu, removeChild("FDMaps")) << "<FDMaps>";
        QTest::newRow("Vexa without NameList")
            << QStringLiteral("Vexa") << MutatedDevice(QStringLiteral("Vexa"), removeChild("NameList"))
            << "<NameList>";
        QTest::newRow("lift without Maps")
            << QStringLiteral("DA-LIFT") << MutatedDevice(QStringLiteral("DA-LIFT"), removeChild("Maps"))
            << "<Maps>";
        QTest::newRow("Garv without NameList")
            << QStringLiteral("Garv") << MutatedDevice(QStringLiteral("Garv"), removeChild("NameList"))
            << "<NameList>";
        QTest::newRow("switch without FDMaps")
            << kla << MutatedDevice(kla, removeChild("FDMaps")) << "<FDMaps>";
        QTest::newRow("switch without IPMaps")
            << kla << MutatedDevice(kla, removeChild("IPMaps")) << "<IPMaps>";
        // With 255 entries, the message must mention that count.
        QTest::newRow("IP table one entry short") << kla << MutatedDevice(kla, [](pugi::xml_node device) {
            auto list = device.child("IPMaps");
            list.remove_child(list.last_child());
        }) << "255";
        // Valid indexes run from 0 to 255, so 256 and -1 are both reported with the index.
        QTest::newRow("IP index 256") << kla << MutatedDevice(kla, [](pugi::xml_node device) {
            device.child("IPMaps").last_child().attribute("Index").set_value("256");
        }) << "Index 256";
        QTest::newRow("IP index -1") << kla << MutatedDevice(kla, [](pugi::xml_node device) {
            device.child("IPMaps").first_child().attribute("Index").set_value("-1");
        }) << "Index -1";
        // Only decimal numbers are accepted, so a hex value is refused.
        QTest::newRow("IP value not a number") << kla << MutatedDevice(kla, [](pugi::xml_node device) {
            device.child("IPMaps").first_child().attribute("Value").set_value("0x10");
        }) << "\"Value\" of <IPMap> 1 in <IPMaps>";
    }
    void badFileLeavesModelUnchanged() {
        QFETCH(QString, type);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, detail);
        const QString path = PathFor(type, QStringLiteral("bad"));
        QVERIFY(WriteAll(path, bytes));

        const auto model = FilledModel(type);
        // Set first so the check at the end shows a failed load keeps the earlier file name.
        model->SetDeviceFile(QStringLiteral("/earlier/project"));
        try {
            model->LoadFromFile(path);
            QFAIL("the load succeeded");
        } catch (const EVuzuraError& e) {
            // Every message starts with "Invalid file:", then the path with native separators,
            // then a line break.
            const QString head = QStringLiteral("Invalid file: %1\n").arg(QDir::toNativeSeparators(path));
            QVERIFY2(e.Message().startsWith(head), qPrintable(e.Message()));
            QVERIFY2(e.Message().contains(detail), qPrintable(e.Message()));
        }
        // Compares against a fresh filled model, so any field the load touched before failing
        // would show here.
        CompareStored(*model, *FilledModel(type));
        QCOMPARE(model->DeviceFile(), QStringLiteral("/earlier/project"));
    }

    void missingFileIsAnError() {
        TDevice_Pirn pirn;
        Fill(pirn);
        const QString path = PathFor(QStringLiteral("Pirn"), QStringLiteral("absent"));
        QVERIFY_THROWS_EXCEPTION(EVuzuraError, pirn.LoadFromFile(path));
        CompareStored(pirn, *FilledModel(QStringLiteral("Pirn")));
        // A file that cannot be opened leaves DeviceFile empty, as it was.
        QVERIFY(pirn.DeviceFile().isEmpty());
    }

    // The message table can be replaced while the program runs (language file).
    void messageIsReadWhenUsed() {
        // Replaces the heading text. cleanup puts the table back after this test.
        SetMsg(Msg::InvalidFile, QStringLiteral("Datei ungültig"));
        const QString path = PathFor(QStringLiteral("Tolu"));
        // A Pirn project under Tolu's path makes a type mismatch.
        FilledModel(QStringLiteral("Pirn"))->SaveToFile(path);
        TDevice_Tolu tolu;
        try {
            tolu.LoadFromFile(path);
            QFAIL("the load succeeded");
        } catch (const EVuzuraError& e) {
            QVERIFY2(e.Message().startsWith(QStringLiteral("Datei ungültig: ")), qPrintable(e.Message()));
        }
        // The second fault is XML that is not closed. Both faults must use the replaced heading,
        // so each one reads the table when it throws.
        QVERIFY(WriteAll(path, "<Root>"));
        try {
            tolu.LoadFromFile(path);
            QFAIL("the load succeeded");
        } catch (const EVuzuraError& e) {
            QVERIFY2(e.Message().startsWith(QStringLiteral("Datei ungültig: ")), qPrintable(e.Message()));
        }
    }

    void missingTextAttributesReadEmpty() {
        // Drops two text attributes on Device and one on the second floor-map entry.
        const QByteArray bytes = MutatedDevice(QStringLiteral("Pirn"), [](pugi::xml_node device) {
            device.remove_attribute("DevProjectName");
            device.remove_attribute("SystemPassword");
            device.child("FDMaps").first_child().next_sibling().remove_attribute("EFDAddr1");
        });
        const QString path = PathFor(QStringLiteral("Pirn"));
        QVERIFY(WriteAll(path, bytes));
        TDevice_Pirn pirn;
        // Filled first, so empty values after the load can only come from the file.
        Fill(pirn);
        pirn.LoadFromFile(path);
        QVERIFY(pirn.ProjectName().isEmpty());
        QVERIFY(pirn.SystemPassword().isEmpty());
        QVERIFY(pirn.FDMap(1).EFDAddr1().isEmpty());
        // The rest of that entry still loads, and the untouched password keeps its file value.
        QCOMPARE(pirn.FDMap(1).FDAddr(), SampleFloorMaps().at(1).FDAddr());
        QCOMPARE(pirn.ManagePassword(), QStringLiteral("99999999"));
    }

    // Every child element of a list element is an entry, whatever its name; comments and
    // text between them are not.
    void listEntriesAreReadWhateverTheirName() {
        // A hand-written Garv file. The second map entry is named Entry and has only CusLabel, a
        // comment sits between the entries, and the name-list entry is surrounded by whitespace.
        const QByteArray bytes =
            Utf16LE(QStringLiteral("<?xml version=\"1.0\" encoding=\"Unicode\"?>"
                                   "<Root><FileInfo/><Device DeviceType=\"Garv\">"
                                   "<Maps><Item CusLabel=\"A\" DorAddr=\"1\" FDAddr=\"0101\"/><!-- note -->"
                                   "<Entry CusLabel=\"B\"/></Maps>"
                                   "<NameList> <Name Name=\"X\" FDAddr=\"0201\"/> </NameList>"
                                   "</Device></Root>"),
                    true);
        const QString path = PathFor(QStringLiteral("Garv"));
        QVERIFY(WriteAll(path, bytes));
        TDevice_Garv garv;
        garv.LoadFromFile(path);
        QCOMPARE(garv.MapCount(), 2);
        QVERIFY(*garv.MapItem(0) ==
                TGarvMapItem(QStringLiteral("A"), QStringLiteral("0101"), QStringLiteral("1")));
        // The missing DorAddr and FDAddr read as empty text, not as errors.
        QVERIFY(*garv.MapItem(1) == TGarvMapItem(QStringLiteral("B"), QString(), QString()));
        QCOMPARE(garv.NameListCount(), 1);
        QCOMPARE(garv.NameListItem(0)->Name(), QStringLiteral("X"));
    }

    // The IP table is read from the first 256 entries of <IPMaps>, each naming its index.
    void ipTableOrder_data() {
        QTest::addColumn<QList<int>>("indexes");
        QTest::addColumn<QList<int>>("expected"); // index -> value; the value written is 1000 - index
        QList<int> ascending, reverse, identity;
        for (int i = 0; i < 256; ++i) {
            ascending << i;
            // Prepending builds the indexes 255 down to 0. The expected values still follow the
            // index, not the position.
            reverse.prepend(i);
        }
        QList<int> all;
        for (int i = 0; i < 256; ++i)
            all << 1000 - i;
        QTest::newRow("ascending") << ascending << all;
        QTest::newRow("reverse") << reverse << all;
        QList<int> withDuplicate = ascending;
        // Position 9 repeats index 8, so index 8 gets 992 twice and index 9 is never written. The
        // expected table keeps 255 there.
        withDuplicate[9] = 8;
        QList<int> hole = all;
        hole[9] = 255;
        QTest::newRow("duplicate index leaves 255 where none points") << withDuplicate << hole;
        QList<int> surplus = ascending;
        // The two extra entries give indexes 0 and 1 the values they already have, so this row
        // shows that a list longer than 256 is accepted.
        surplus << 0 << 1;
        QTest::newRow("entries after the 256th are ignored") << surplus << all;
    }
    void ipTableOrder() {
        QFETCH(QList<int>, indexes);
        QFETCH(QList<int>, expected);
        // Replaces IPMaps wholesale, with each value set to 1000 - index. For example, index 9
        // gets 991.
        const QByteArray bytes = MutatedDevice(QStringLiteral("QV-KLA"), [&indexes](pugi::xml_node device) {
            device.remove_child("IPMaps");
            pugi::xml_node list = device.append_child("IPMaps");
            for (int index : indexes) {
                pugi::xml_node entry = list.append_child("IPMap");
                entry.append_attribute("Index") = index;
                entry.append_attribute("Value") = 1000 - index;
            }
        });
        const QString path = PathFor(QStringLiteral("QV-KLA"));
        QVERIFY(WriteAll(path, bytes));
        TDevice_KLA kla;
        kla.LoadFromFile(path);
        QList<int> table;
        for (int i = 0; i < TDevice_KLA::kIPMapCount; ++i)
            table << kla.IPMap(i);
        // Values up to 1000 load as written, so on read only the index is range-checked.
        QCOMPARE(table, expected);
    }

    void liftRowWithEmptyRooms() {
        TDevice_DALIFT lift;
        TDALIFTItem item;
        item.SetIntStr(QStringLiteral("0A"));
        // Rooms 1 to 4 are filled and rooms 5 to 8 are left empty.
        for (int n = 1; n <= 4; ++n)
            item.SetRoomNo(n, QStringLiteral("010%1").arg(n));
        lift.AddMapItem(item);
        const QString path = PathFor(QStringLiteral("DA-LIFT"));
        lift.SaveToFile(path);

        pugi::xml_document doc;
        QVERIFY(LoadXmlFile(path, doc, nullptr));
        const pugi::xml_node row = doc.child("Root").child("Device").child("Maps").child("Item");
        // Empty rooms are still written, as empty attributes, so every entry carries the full
        // attribute set.
        for (const char* name : {"RoomNo5", "RoomNo6", "RoomNo7", "RoomNo8"}) {
            QVERIFY(XmlHasAttr(row, name));
            QVERIFY(XmlAttr(row, name).isEmpty());
        }
        TDevice_DALIFT loaded;
        loaded.LoadFromFile(path);
        QCOMPARE(loaded.MapListCount(), 1);
        QVERIFY(*loaded.MapItem(0) == item);
        QVERIFY(loaded.MapItem(0)->RoomNo8().isEmpty());
    }

    // A document type declaration is skipped: neither internal nor external entities are
    // expanded, so a project file cannot pull in another file's content.
    void entitiesAreNeverExpanded() {
        // Content that must never show up in the loaded names.
        const QString secret = FDir.filePath(QStringLiteral("secret.txt"));
        QVERIFY(WriteAll(secret, "SECRET-CONTENT"));
        // Declares an internal entity and an external one that points at the file above. The names
        // use both.
        const QByteArray bytes = QStringLiteral("<?xml version=\"1.0\"?>\n"
                                                "<!DOCTYPE Root [\n"
                                                "  <!ENTITY inner \"EXPANDED\">\n"
                                                "  <!ENTITY outer SYSTEM \"file://%1\">\n"
                                                "]>\n"
                                                "<Root><FileInfo/><Device DeviceType=\"Garv\" "
                                                "DevProjectName=\"&inner;\" DeviceName=\"&outer;\">"
                                                "<Maps/><NameList/></Device></Root>")
                                     .arg(secret)
                                     .toUtf8();
        const QString path = PathFor(QStringLiteral("Garv"));
        QVERIFY(WriteAll(path, bytes));
        TDevice_Garv garv;
        try {
            garv.LoadFromFile(path);
        } catch (const EVuzuraError&) {
            // Refusing the file is as good as not expanding it.
        }
        QVERIFY(!garv.ProjectName().contains(QStringLiteral("EXPANDED")));
        QVERIFY(!garv.DeviceName().contains(QStringLiteral("SECRET")));
    }

    // A save that cannot complete reports the error and leaves the previous file as it was,
    // with no temporary file left behind.
    void failedSaveKeepsPreviousFile_data() {
        QTest::addColumn<QString>("cause");
        QTest::newRow("read-only directory") << "read-only";
        QTest::newRow("disk full (file size limit)") << "size-limit";
    }
    void failedSaveKeepsPreviousFile() {
        QFETCH(QString, cause);
        // A directory of its own, because the read-only case changes its permissions.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("project.kla"));
        FilledModel(QStringLiteral("QV-KLA"))->SaveToFile(path);
        const QByteArray previous = ReadAll(path);
        QVERIFY(!previous.isEmpty());

        // A model that differs from the saved file, so a partial write would change its bytes.
        TDevice_KLA changed;
        changed.SetProjectName(QStringLiteral("changed"));

        bool thrown = false;
        QString message;
        // Records only the library's own error. Any other exception escapes and fails the test.
        const auto save = [&]() {
            try {
                changed.SaveToFile(path);
            } catch (const EVuzuraError& e) {
                thrown = true;
                message = e.Message();
            }
        };
        if (cause == QLatin1String("read-only")) {
            // Removes every write bit from the directory, so no file can be created in it.
            QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                          QFile::ExeGroup | QFile::ReadOther |
                                                          QFile::ExeOther));
#ifdef __linux__
            // The super-user ignores permissions; a file-system user id of nobody does not.
            const bool asRoot = geteuid() == 0;
            // setfsuid changes only the id used for file checks, so the effective id stays root
            // and it can be set back to 0 below.
            if (asRoot)
                setfsuid(65534);
#endif
            // Saves only if the probe cannot create a file. Otherwise the case cannot be tested
            // here.
            const bool writable = QFile(dir.filePath(QStringLiteral("probe"))).open(QIODevice::WriteOnly);
            if (!writable)
                save();
#ifdef __linux__
            if (asRoot)
                setfsuid(0);
#endif
            // Write access is restored before any skip or check, so the temporary directory can be
            // removed.
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            if (writable)
                QSKIP("the directory stays writable for this user");
        } else {
            struct rlimit old {};
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
            struct rlimit tight = old;
            // Limits file size to 64 bytes, less than a saved project, so the writer runs out of
            // room.
            tight.rlim_cur = 64;
            // Ignores SIGXFSZ so that going over the limit makes the write fail instead of ending
            // the process.
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
            save();
            // Restores the limit and the handler before the checks read and list files.
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldHandler);
        }

        QVERIFY2(thrown, "the failed save was not reported");
        QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
        // A failed save does not record the path, unlike a successful one.
        QVERIFY(changed.DeviceFile().isEmpty());
        QCOMPARE(ReadAll(path), previous);
        // Hidden files are included, so any temporary file the save left behind would appear next
        // to project.kla.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"project.kla"});
    }
};

QTEST_GUILESS_MAIN(TstProjectFiles)
#include "tst_project_files.moc"
