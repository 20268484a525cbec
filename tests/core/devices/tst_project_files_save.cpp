// Writing project files: what a saved file holds and how it is laid out, that it loads back
// the same, and that a save which cannot complete leaves the previous file.
#include "devices/project_file_fixture.h"
#include "i18n/messages.h"
#include "util/app_path.h"
#include "util/errors.h"

#include <QDir>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/fsuid.h>
#endif

// Each slot is a Qt test run in declaration order. The helpers FilledModel, PathFor, ReadAll,
// Utf16Text and the directory FDir come from the fixture base. init only checks that the directory
// exists. cleanup calls ResetMessages so that a test which changes the message table leaves
// nothing behind for the next one.
class TstProjectFilesSave : public QObject, protected TProjectFileFixture {
    Q_OBJECT

private slots:
    void init() { QVERIFY(FDir.isValid()); }
    void cleanup() { ResetMessages(); }

    void roundTrip_data() { AddTypeRows(); }

    // Runs once for each device type row added by AddTypeRows. A filled model is saved, its
    // DeviceFile must then hold the path, and a fresh model of the same type is loaded from that
    // file and compared with the saved one.
    void roundTrip() {
        QFETCH(QString, type);
        const auto saved = FilledModel(type);
        const QString path = PathFor(type);
        saved->SaveToFile(path);
        QCOMPARE(saved->DeviceFile(), path);

        const auto loaded = CreateDeviceModel(type);
        loaded->LoadFromFile(path);
        CompareStored(*loaded, *saved);
        // CompareStored reports through the QTest failure state rather than through a return
        // value. Stopping here keeps one mismatch from being repeated by the path check and by the
        // second load.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(loaded->DeviceFile(), path);

        // Loading again replaces the lists rather than adding to them.
        loaded->LoadFromFile(path);
        // If a second load appended to the lists, every list would hold twice as many entries and
        // this comparison would fail.
        CompareStored(*loaded, *saved);
    }

    // The shape of a written file: UTF-16LE with byte-order mark, the declaration, Root with
    // FileInfo and Device, the attributes in the reader's order and the list elements.
    void byteForm_data() {
        // Each row gives the device type, the Device attributes that follow the three common ones
        // (in order), and one shape per list written as "List/Entry:attr,attr,...".
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QStringList>("lists");
        // The door attributes shared as a prefix by the Vexa, Tolu and Pirn rows, to which each
        // row appends its own.
        const QStringList dor{"MonTime",  "WaitTime",    "UnLockTime",    "TalkTime",
                              "MonSpeak", "MonUnLock",   "UnLockMode",    "RingNum",
                              "MonNum",   "WorkVoltage", "StandbyVoltage"};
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
        // Garv writes only the three common Device attributes, followed by two lists.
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

        // FF FE is checked on the raw bytes so that the byte order of the mark itself is proven,
        // and not just something a decoder accepted.
        QVERIFY(bytes.startsWith(QByteArray("\xFF\xFE", 2)));
        const QString text = Utf16Text(bytes);
        QVERIFY2(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"Unicode\"?>")),
                 qPrintable(text.left(80)));
        // Line breaks and two-space indentation are checked on the decoded text because the parsed
        // tree below does not keep whitespace-only text.
        QVERIFY(text.contains(QStringLiteral("\n  <FileInfo ")));
        QVERIFY(text.contains(QStringLiteral("\n  <Device ")));

        pugi::xml_document doc;
        QVERIFY(LoadXmlBuffer(bytes, doc, nullptr));
        // ElementNames keeps document order, so this requires exactly one top element, and Root
        // must hold FileInfo then Device with nothing else.
        QCOMPARE(ElementNames(doc), QStringList{"Root"});
        const pugi::xml_node root = doc.child("Root");
        QCOMPARE(ElementNames(root), (QStringList{"FileInfo", "Device"}));
        const pugi::xml_node fileInfo = root.child("FileInfo");
        QCOMPARE(AttributeNames(fileInfo), (QStringList{"PCName", "ExportTime", "XMLFileVer"}));
        QCOMPARE(XmlAttr(fileInfo, "XMLFileVer"), QStringLiteral("V1.0"));
        QCOMPARE(XmlAttr(fileInfo, "PCName"), GetComputerNameStr());
        // ExportTime depends on the clock, so only its presence is checked.
        QVERIFY(!XmlAttr(fileInfo, "ExportTime").isEmpty());

        const pugi::xml_node device = root.child("Device");
        // The list comparison is ordered: a correct attribute written in a different position
        // fails here.
        QCOMPARE(AttributeNames(device),
                 QStringList({"DeviceType", "DevProjectName", "DeviceName"}) + params);
        QCOMPARE(XmlAttr(device, "DeviceType"), model->FileDeviceType());
        QCOMPARE(XmlAttr(device, "DevProjectName"), kProjectName);

        QStringList listShapes;
        for (const pugi::xml_node& list : device.children()) {
            const pugi::xml_node entry = list.first_child();
            // For Garv's first list this builds "Maps/Item:CusLabel,DorAddr,FDAddr", which is
            // compared with the row's expected shapes in element order.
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
        tolu.SetSDorAddr(-1);
        tolu.SetWorkVoltage(13.8);
        pugi::xml_document doc;
        // SaveToBytes writes no file. The same doc is reloaded after each save, so each group of
        // checks reads only the latest bytes.
        QVERIFY(LoadXmlBuffer(tolu.SaveToBytes(), doc, nullptr));
        const pugi::xml_node device = doc.child("Root").child("Device");
        // -1 is written as a signed decimal and 13.8 in plain form. On a fresh model MonTime is 30
        // and StandbyVoltage is -1.
        QCOMPARE(XmlAttr(device, "SDorAddr"), QStringLiteral("-1"));
        QCOMPARE(XmlAttr(device, "MonTime"), QStringLiteral("30"));
        QCOMPARE(XmlAttr(device, "WorkVoltage"), QStringLiteral("13.8"));
        QCOMPARE(XmlAttr(device, "StandbyVoltage"), QStringLiteral("-1"));

        TDevice_KLA kla;
        QVERIFY(LoadXmlBuffer(kla.SaveToBytes(), doc, nullptr));
        // Booleans are written as the words false and true, not as 0 and 1.
        QCOMPARE(XmlAttr(doc.child("Root").child("Device"), "UseIPList"), QStringLiteral("false"));
        kla.SetUseIPList(true);
        QVERIFY(LoadXmlBuffer(kla.SaveToBytes(), doc, nullptr));
        QCOMPARE(XmlAttr(doc.child("Root").child("Device"), "UseIPList"), QStringLiteral("true"));
        // IPMaps holds 256 entries even when the list was never filled.
        QCOMPARE(ElementNames(doc.child("Root").child("Device").child("IPMaps")).size(), 256);
    }

    void liftRowWithEmptyRooms() {
        TDevice_DALIFT lift;
        TDALIFTItem item;
        item.SetIntStr(QStringLiteral("0A"));
        for (int n = 1; n <= 4; ++n)
            item.SetRoomNo(n, QStringLiteral("010%1").arg(n));
        lift.AddMapItem(item);
        const QString path = PathFor(QStringLiteral("DA-LIFT"));
        lift.SaveToFile(path);

        pugi::xml_document doc;
        QVERIFY(LoadXmlFile(path, doc, nullptr));
        const pugi::xml_node row = doc.child("Root").child("Device").child("Maps").child("Item");
        for (const char* name : {"RoomNo5", "RoomNo6", "RoomNo7", "RoomNo8"}) {
            // An empty room is still written as an attribute with an empty value, so the row keeps
            // the full attribute set checked in byteForm.
            QVERIFY(XmlHasAttr(row, name));
            QVERIFY(XmlAttr(row, name).isEmpty());
        }
        TDevice_DALIFT loaded;
        loaded.LoadFromFile(path);
        QCOMPARE(loaded.MapListCount(), 1);
        QVERIFY(*loaded.MapItem(0) == item);
        QVERIFY(loaded.MapItem(0)->RoomNo8().isEmpty());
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
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("project.kla"));
        // A full QV-KLA file is written first, and its bytes are kept as the reference that a
        // failed save must not touch.
        FilledModel(QStringLiteral("QV-KLA"))->SaveToFile(path);
        const QByteArray previous = ReadAll(path);
        QVERIFY(!previous.isEmpty());

        // A fresh model with another project name: a save that succeeded would change the file's
        // bytes.
        TDevice_KLA changed;
        changed.SetProjectName(QStringLiteral("changed"));

        bool thrown = false;
        QString message;
        // The exception is caught into flags so that each branch can restore permissions or limits
        // before any check runs. A check that fails earlier would return with the directory
        // read-only or the size limit still set.
        const auto save = [&]() {
            try {
                changed.SaveToFile(path);
            } catch (const EVuzuraError& e) {
                thrown = true;
                message = e.Message();
            }
        };
        if (cause == QLatin1String("read-only")) {
            // Write permission is removed for everyone, while read and search stay, so the
            // existing file can still be read and the directory listed.
            QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                          QFile::ExeGroup | QFile::ReadOther |
                                                          QFile::ExeOther));
#ifdef __linux__
            // The super-user ignores permissions; a file-system user id of nobody does not.
            const bool asRoot = geteuid() == 0;
            if (asRoot)
                setfsuid(65534);
#endif
            // If a new file can still be created here, the save would succeed. In that case the
            // save is not attempted and the test is skipped after the permissions are restored.
            const bool writable = QFile(dir.filePath(QStringLiteral("probe"))).open(QIODevice::WriteOnly);
            if (!writable)
                save();
#ifdef __linux__
            if (asRoot)
                setfsuid(0);
#endif
            // Owner write must be restored before QSKIP, and before the checks read and list the
            // directory, or QTemporaryDir could not remove it.
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            if (writable)
                QSKIP("the directory stays writable for this user");
        } else {
            struct rlimit old {};
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
            struct rlimit tight = old;
            // A 64-byte soft limit makes any save fail: the declaration alone is 40 characters,
            // which is 80 bytes in UTF-16LE plus the 2-byte mark, 82 bytes in all.
            tight.rlim_cur = 64;
            // When a write passes the limit, SIGXFSZ by default ends the process. Ignoring it
            // makes the write fail with an error instead.
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
            save();
            // The limit and the handler are put back right after the save, before anything else in
            // the test writes files.
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldHandler);
        }

        QVERIFY2(thrown, "the failed save was not reported");
        // The message must name the file in native separator form.
        QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
        // A failed save must not record the path as the model's file.
        QVERIFY(changed.DeviceFile().isEmpty());
        QCOMPARE(ReadAll(path), previous);
        // Hidden files are listed too, so a leftover temporary file of any name would show up
        // here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"project.kla"});
    }
};

QTEST_GUILESS_MAIN(TstProjectFilesSave)
#include "tst_project_files_save.moc"
