// Reading project files: what a load keeps and replaces, other encodings, files that are not
// what they claim (the model stays as it was), and the reader's tolerance of entry names,
// entry order and missing texts.
#include "devices/project_file_fixture.h"
#include "i18n/messages.h"
#include "util/errors.h"

#include <QDir>

// Each private slot is a Qt Test function, and a slot ending in _data supplies that function's
// rows; the fixture base supplies FDir and the helpers that build, save, mutate and compare device
// models.
class TstProjectFilesLoad : public QObject, protected TProjectFileFixture {
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function and every data row, so a directory that is not
    // valid fails each row at once instead of deep inside a file write.
    void init() { QVERIFY(FDir.isValid()); }
    // Runs after every row; it undoes message-table changes such as the SetMsg in
    // messageIsReadWhenUsed, so later rows see the normal texts.
    void cleanup() { ResetMessages(); }

    // Identity, voltages, card state and editor-only fields are not in the file and survive
    // a load; the voltages are written for the reader's information only.
    void loadKeepsWhatTheFileDoesNotCarry_data() { AddTypeRows(); }

    // A saved model with known voltages is written first; a fresh model then gets identity,
    // voltage and type-specific editor values, loads the file, and must take only the stored
    // content while keeping everything the file does not carry.
    void loadKeepsWhatTheFileDoesNotCarry() {
        QFETCH(QString, type);
        const auto saved = FilledModel(type);
        // These voltages differ from the loading model's 11.5 and its unset standby voltage, so
        // the checks below can tell whether the loader copied them from the file.
        saved->SetWorkVoltage(13.8);
        saved->SetStandbyVoltage(12.25);
        const QString path = PathFor(type);
        saved->SaveToFile(path);

        const auto model = CreateDeviceModel(type);
        model->SetModel(QStringLiteral("M-1"));
        model->SetSerial(QStringLiteral("0123456789"));
        model->SetSoftVersion(QStringLiteral("S1"));
        model->SetHDVersion(QStringLiteral("H1"));
        model->SetRegionNo(QStringLiteral("1234"));
        model->SetLocationNo(QStringLiteral("5678"));
        model->SetWorkVoltage(11.5);
        // Each dynamic_cast yields null for types outside that branch, so only the fields a type
        // really has are set; the same casts pick the checks after the load.
        if (auto* dor = dynamic_cast<TDevice_Dor*>(model.get())) {
            dor->SetCardCount(17);
            dor->SetHaveAccess(true);
            dor->SetMCard_Add(QStringLiteral("12345678"));
            dor->SetMCard_Del(QStringLiteral("87654321"));
        }
        if (auto* vexa = dynamic_cast<TDevice_Vexa*>(model.get()))
            vexa->AddMap(TFDMapItem(QStringLiteral("0101")));
        if (auto* lift = dynamic_cast<TDevice_LiftBase*>(model.get()))
            lift->SetLIFTAddr(6);

        model->LoadFromFile(path);
        CompareStored(*model, *saved);
        // A QCOMPARE failing inside CompareStored only returns from that helper, so this check
        // stops the row before the field checks add more failures on top.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(model->Model(), QStringLiteral("M-1"));
        QCOMPARE(model->Serial(), QStringLiteral("0123456789"));
        QCOMPARE(model->SoftVersion(), QStringLiteral("S1"));
        QCOMPARE(model->HDVersion(), QStringLiteral("H1"));
        QCOMPARE(model->RegionNo(), QStringLiteral("1234"));
        QCOMPARE(model->LocationNo(), QStringLiteral("5678"));
        QCOMPARE(model->WorkVoltage(), 11.5);
        // The file holds 12.25, yet the model reads -1.0, the value of a model whose standby
        // voltage was never set, so the loader does not apply the written voltage.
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

    // Files written elsewhere in UTF-8 or without a byte-order mark load the same.
    void readsOtherEncodings_data() {
        QTest::addColumn<QString>("encoding");
        // The tag "utf8" keeps the saved declaration encoding="Unicode" while the bytes are UTF-8,
        // so the reader must go by the bytes and not by the declaration.
        QTest::newRow("UTF-8, declaration says Unicode") << "utf8";
        QTest::newRow("UTF-8 with declaration UTF-8") << "utf8-declared";
        QTest::newRow("UTF-8 with byte-order mark") << "utf8-bom";
        QTest::newRow("UTF-16LE without byte-order mark") << "utf16-nobom";
    }
    void readsOtherEncodings() {
        QFETCH(QString, encoding);
        const auto saved = FilledModel(QStringLiteral("Vexa"));
        // The saved bytes are turned back into text so each row can encode it again its own way;
        // the replace below shows the saved text declares encoding="Unicode".
        QString text = Utf16Text(saved->SaveToBytes());
        QByteArray bytes;
        if (encoding == QLatin1String("utf16-nobom")) {
            // The row name ties the false argument to writing UTF-16LE with no byte-order mark;
            // listEntriesAreReadWhateverTheirName passes true.
            bytes = Utf16LE(text, false);
        } else {
            if (encoding == QLatin1String("utf8-declared"))
                text.replace(QStringLiteral("encoding=\"Unicode\""), QStringLiteral("encoding=\"UTF-8\""));
            bytes = text.toUtf8();
            if (encoding == QLatin1String("utf8-bom"))
                bytes.prepend("\xEF\xBB\xBF");
        }
        const QString path = PathFor(QStringLiteral("Vexa"), encoding);
        QVERIFY(WriteAll(path, bytes));
        // A default-constructed model, so every stored value that matches the saved one must have
        // come from the file.
        TDevice_Vexa loaded;
        loaded.LoadFromFile(path);
        CompareStored(loaded, *saved);
    }

    // A file that cannot be read leaves the model exactly as it was, file name included.
    // Every fault says "Invalid file", the file and the fault; a project of another type names both
    // types.
    void badFileLeavesModelUnchanged_data() {
        // type is the model that loads the file, bytes is the whole file written to disk, and
        // detail is a text the error message must contain.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("detail");

        // Each helper returns a mutation that captures the literal pointers; in pugixml,
        // attribute() on a missing name gives an empty handle whose set_value does nothing, so
        // setAttr only changes attributes the saved file already has.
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

        // Shared expected text for rows whose file has no usable device type.
        const QString notTolu = QStringLiteral("The file is not a Tolu project.");
        QTest::newRow("Pirn file opened as Tolu")
            << tolu << FilledModel(QStringLiteral("Pirn"))->SaveToBytes()
            << "The file is a Pirn project, not a Tolu project.";
        QTest::newRow("switch file opened as Vexa")
            << QStringLiteral("Vexa") << FilledModel(kla)->SaveToBytes()
            << "The file is a QV-KLA project, not a Vexa project.";
        // The expected message shows that writing the model text QV-KLA as DeviceType is rejected
        // rather than taken as the switch's type.
        QTest::newRow("switch file typed as its model text")
            << kla << MutatedDevice(kla, setAttr("DeviceType", "QV-KLA"))
            << "The file is not a QV-KLA project.";
        // The type name is matched case-sensitively: "tolu" is refused for a Tolu model.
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
        // Renaming the root element from Root to Project gives the plain "not a Tolu project"
        // text, not a missing-element message.
        QTest::newRow("no Root") << tolu
                                 << MutatedFile(tolu, [](pugi::xml_node root) { root.set_name("Project"); })
                                 << notTolu;

        // One truncated row per device type; keeping half the bytes plus one, for example 501 of
        // 1000, cuts the document mid-way so the XML parser itself reports the fault.
        for (const QString& type : DeviceTypeTexts()) {
            const QByteArray whole = FilledModel(type)->SaveToBytes();
            QTest::addRow("%s truncated", qPrintable(type))
                << type << whole.left(whole.size() / 2 + 1) << "XML";
        }
        QTest::newRow("empty file") << tolu << QByteArray() << "XML";
        // The explicit length 11 is needed because the literal starts with a zero byte; without it
        // QByteArray would stop at that byte and hold nothing.
        QTest::newRow("not XML") << tolu << QByteArray("\x00\x01\x02garbage\xFF", 11) << "XML";

        // The value is the digit 3 followed by the letter O; the message names the attribute, its
        // element and the rejected text.
        QTest::newRow("text in an integer") << tolu << MutatedDevice(tolu, setAttr("MonTime", "3O"))
                                            << "\"MonTime\" of <Device> is not an integer: \"3O\"";
        QTest::newRow("empty integer")
            << tolu << MutatedDevice(tolu, setAttr("InterCom", "")) << "\"InterCom\"";
        QTest::newRow("missing integer")
            << QStringLiteral("Pirn") << MutatedDevice(QStringLiteral("Pirn"), removeAttr("DoorInput"))
            << "\"DoorInput\" of <Device> is missing";
        // 4294967296 is 2^32, one past the largest unsigned 32-bit value, so it overflows any
        // 32-bit field.
        QTest::newRow("integer beyond 32 bits")
            << kla << MutatedDevice(kla, setAttr("MonTime", "4294967296")) << "\"MonTime\"";
        QTest::newRow("Boolean neither true nor false")
            << kla << MutatedDevice(kla, setAttr("UseIPList", "yes")) << "\"UseIPList\"";
        QTest::newRow("text in a name-list button number")
            << QStringLiteral("Vexa")
            << MutatedDevice(QStringLiteral("Vexa"),
                             [](pugi::xml_node device) {
                                 // The third child of <NameList>; the message numbers entries from
                                 // 1, so it reports entry 3.
                                 auto entry =
                                     device.child("NameList").first_child().next_sibling().next_sibling();
                                 entry.attribute("BtnNo").set_value("x");
                             })
            << "\"BtnNo\" of <FDMap> 3 in <NameList>";
        QTest::newRow("lift address missing in the last row")
            << QStringLiteral("DA-LIFT_V2")
            << MutatedDevice(QStringLiteral("DA-LIFT_V2"),
                             [](pugi::xml_node device) {
                                 // The expected number 128 for the last entry means the saved lift
                                 // list holds 128 entries, counted from 1.
                                 device.child("Maps").last_child().remove_attribute("LIFTAddr");
                             })
            << "\"LIFTAddr\" of <Item> 128 in <Maps>";

        // When a whole list element is missing, the message need only name that element.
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
        // Removing one entry leaves 255 of the table's 256; the check only requires the text 255
        // somewhere in the message.
        QTest::newRow("IP table one entry short") << kla << MutatedDevice(kla, [](pugi::xml_node device) {
            auto list = device.child("IPMaps");
            list.remove_child(list.last_child());
        }) << "255";
        // Valid indexes run from 0 to 255; 256 and -1 are one past each end.
        QTest::newRow("IP index 256") << kla << MutatedDevice(kla, [](pugi::xml_node device) {
            device.child("IPMaps").last_child().attribute("Index").set_value("256");
        }) << "Index 256";
        QTest::newRow("IP index -1") << kla << MutatedDevice(kla, [](pugi::xml_node device) {
            device.child("IPMaps").first_child().attribute("Index").set_value("-1");
        }) << "Index -1";
        QTest::newRow("IP value not a number") << kla << MutatedDevice(kla, [](pugi::xml_node device) {
            // A hexadecimal form is refused, so Value must be written as a plain decimal integer.
            device.child("IPMaps").first_child().attribute("Value").set_value("0x10");
        }) << "\"Value\" of <IPMap> 1 in <IPMaps>";
    }
    void badFileLeavesModelUnchanged() {
        QFETCH(QString, type);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, detail);
        const QString path = PathFor(type, QStringLiteral("bad"));
        QVERIFY(WriteAll(path, bytes));

        // The model is filled and then compared, after the failed load, with a freshly filled
        // model, so any partial write from the bad file shows up as a difference.
        const auto model = FilledModel(type);
        // A recognisable earlier file name; the check at the end shows a failed load does not
        // replace it.
        model->SetDeviceFile(QStringLiteral("/earlier/project"));
        try {
            model->LoadFromFile(path);
            // Reached only when LoadFromFile returns without throwing.
            QFAIL("the load succeeded");
        } catch (const EVuzuraError& e) {
            // The message must start with "Invalid file: ", the path with native separators
            // (backslashes on Windows) and a newline; the detail may follow anywhere after it.
            const QString head = QStringLiteral("Invalid file: %1\n").arg(QDir::toNativeSeparators(path));
            QVERIFY2(e.Message().startsWith(head), qPrintable(e.Message()));
            QVERIFY2(e.Message().contains(detail), qPrintable(e.Message()));
        }
        CompareStored(*model, *FilledModel(type));
        QCOMPARE(model->DeviceFile(), QStringLiteral("/earlier/project"));
    }

    // A missing file throws as well, leaves the filled content as it was, and keeps the file name
    // empty on a model that never had one.
    void missingFileIsAnError() {
        TDevice_Pirn pirn;
        Fill(pirn);
        const QString path = PathFor(QStringLiteral("Pirn"), QStringLiteral("absent"));
        QVERIFY_THROWS_EXCEPTION(EVuzuraError, pirn.LoadFromFile(path));
        CompareStored(pirn, *FilledModel(QStringLiteral("Pirn")));
        QVERIFY(pirn.DeviceFile().isEmpty());
    }

    // The message table can be replaced while the program runs (language file).
    void messageIsReadWhenUsed() {
        // The message text is swapped at run time; both failures below must start with the new
        // text, so it is looked up when the error is raised.
        SetMsg(Msg::InvalidFile, QStringLiteral("Datei ungültig"));
        const QString path = PathFor(QStringLiteral("Tolu"));
        // A Pirn project is written under Tolu's path, so the load fails on the type check.
        FilledModel(QStringLiteral("Pirn"))->SaveToFile(path);
        TDevice_Tolu tolu;
        try {
            tolu.LoadFromFile(path);
            QFAIL("the load succeeded");
        } catch (const EVuzuraError& e) {
            QVERIFY2(e.Message().startsWith(QStringLiteral("Datei ungültig: ")), qPrintable(e.Message()));
        }
        // An unclosed root element, so the second failure comes from the XML parser rather than
        // the type check.
        QVERIFY(WriteAll(path, "<Root>"));
        try {
            tolu.LoadFromFile(path);
            QFAIL("the load succeeded");
        } catch (const EVuzuraError& e) {
            QVERIFY2(e.Message().startsWith(QStringLiteral("Datei ungültig: ")), qPrintable(e.Message()));
        }
    }

    // Missing text attributes load as empty strings, unlike a missing integer, which fails the
    // load.
    void missingTextAttributesReadEmpty() {
        const QByteArray bytes = MutatedDevice(QStringLiteral("Pirn"), [](pugi::xml_node device) {
            device.remove_attribute("DevProjectName");
            device.remove_attribute("SystemPassword");
            device.child("FDMaps").first_child().next_sibling().remove_attribute("EFDAddr1");
        });
        const QString path = PathFor(QStringLiteral("Pirn"));
        QVERIFY(WriteAll(path, bytes));
        TDevice_Pirn pirn;
        // Filling first means each empty value proves the loader replaced the old text rather than
        // skipping the attribute.
        Fill(pirn);
        pirn.LoadFromFile(path);
        QVERIFY(pirn.ProjectName().isEmpty());
        QVERIFY(pirn.SystemPassword().isEmpty());
        QVERIFY(pirn.FDMap(1).EFDAddr1().isEmpty());
        // The second map's FDAddr still matches the sample, so only the removed EFDAddr1 changed
        // in that entry.
        QCOMPARE(pirn.FDMap(1).FDAddr(), SampleFloorMaps().at(1).FDAddr());
        // ManagePassword was left in the file and still reads its stored value.
        QCOMPARE(pirn.ManagePassword(), QStringLiteral("99999999"));
    }

    // Every child element of a list element is an entry, whatever its name; comments and
    // text between them are not.
    void listEntriesAreReadWhateverTheirName() {
        // <Maps> holds an <Item> and an <Entry> separated by a comment, and <NameList> has
        // whitespace text around its one <Name>; only the two elements and the one element count
        // as entries.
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
        // The constructor takes label, FDAddr, DorAddr, so "A", "0101", "1" matches CusLabel,
        // FDAddr and DorAddr of the first entry.
        QVERIFY(*garv.MapItem(0) ==
                TGarvMapItem(QStringLiteral("A"), QStringLiteral("0101"), QStringLiteral("1")));
        // The <Entry> carries only CusLabel, so its two addresses load as empty strings.
        QVERIFY(*garv.MapItem(1) == TGarvMapItem(QStringLiteral("B"), QString(), QString()));
        QCOMPARE(garv.NameListCount(), 1);
        QCOMPARE(garv.NameListItem(0)->Name(), QStringLiteral("X"));
    }

    // The IP table is read from the first 256 entries of <IPMaps>, each naming its index.
    void ipTableOrder_data() {
        QTest::addColumn<QList<int>>("indexes");
        // indexes gives the Index attribute of each written entry in order.
        QTest::addColumn<QList<int>>("expected"); // index -> value; the value written is 1000 - index
        QList<int> ascending, reverse, identity;
        for (int i = 0; i < 256; ++i) {
            ascending << i;
            // Prepending builds the list 255, 254, …, 0.
            reverse.prepend(i);
        }
        QList<int> all;
        for (int i = 0; i < 256; ++i)
            all << 1000 - i;
        QTest::newRow("ascending") << ascending << all;
        QTest::newRow("reverse") << reverse << all;
        QList<int> withDuplicate = ascending;
        // Entry 9 now writes Index 8 with Value 992, the same as entry 8, so slot 8 keeps 992 and
        // no entry fills slot 9.
        withDuplicate[9] = 8;
        QList<int> hole = all;
        // The slot that no entry names reads 255 after the load.
        hole[9] = 255;
        QTest::newRow("duplicate index leaves 255 where none points") << withDuplicate << hole;
        QList<int> surplus = ascending;
        // Two more entries beyond the 256th; a list this long must still load.
        surplus << 0 << 1;
        QTest::newRow("entries after the 256th are ignored") << surplus << all;
    }
    void ipTableOrder() {
        QFETCH(QList<int>, indexes);
        QFETCH(QList<int>, expected);
        // The saved <IPMaps> is replaced by entries in the row's order; each Value is 1000 minus
        // its Index, for example Index 3 gives 997, so every slot shows which entry filled it.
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
        // The expected lists hold 256 values, so the comparison only passes when kIPMapCount is
        // 256.
        for (int i = 0; i < TDevice_KLA::kIPMapCount; ++i)
            table << kla.IPMap(i);
        QCOMPARE(table, expected);
    }

    // A document type declaration is skipped: neither internal nor external entities are
    // expanded, so a project file cannot pull in another file's content.
    void entitiesAreNeverExpanded() {
        const QString secret = FDir.filePath(QStringLiteral("secret.txt"));
        QVERIFY(WriteAll(secret, "SECRET-CONTENT"));
        // inner is an internal entity with a literal replacement; outer is an external SYSTEM
        // entity naming the marker file.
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
        // Either outcome is accepted: the load may refuse the file or read it without expansion.
        try {
            garv.LoadFromFile(path);
        } catch (const EVuzuraError&) {
            // Refusing the file is as good as not expanding it.
        }
        // Neither the internal replacement text nor the marker file's content may appear in the
        // loaded fields.
        QVERIFY(!garv.ProjectName().contains(QStringLiteral("EXPANDED")));
        QVERIFY(!garv.DeviceName().contains(QStringLiteral("SECRET")));
    }
};

// Builds main with a QCoreApplication and no GUI; the moc include follows because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstProjectFilesLoad)
#include "tst_project_files_load.moc"
