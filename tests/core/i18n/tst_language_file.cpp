/*
 * Tests the loading of Interface.lng from the application path, which is pointed at a temporary
 * directory. The tests cover the encodings and layouts that are read, how the six keyed messages
 * are replaced in lookup order, how Msg-numbered entries translate other messages, and how faults
 * are reported while English stays. Helpers in the anonymous namespace build the document text.
 * TRecordingMessageUI captures the message boxes so their kind, text and caption can be checked.
 * Before each test, init removes the file, resets the messages and clears LanguageList, so every
 * test starts from English with an empty list.
 */
#include "i18n/language_file.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "recording_message_ui.h"
#include "util/app_path.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The six keyed messages in lookup order.
const QStringList kKeys = {"Error", "Confirm", "Warnning", "NotReading", "DownloadFail", "InvalidFile"};
// Parallel to kKeys and kEnglish: index i of each refers to the same message.
const QList<int> kPositions = {Msg::Error,      Msg::Confirm,      Msg::Warnning,
                               Msg::NotReading, Msg::DownloadFail, Msg::InvalidFile};

QString Translation(const QString& key) {
    // For example, "Error" gives "T-Error", a space, and two non-Latin characters.
    return QStringLiteral("T-") + key + QStringLiteral(" \u9519\u8BEF"); // non-Latin text must survive
}

// One entry element; the element name is free, only ResID and Name/<code> matter.
QString Entry(const QString& key, const QString& code, const QString& text, const QString& tag = "Item") {
    // Entry("Error", "EN", "x") gives `  <Item ResID="Error"
    // Other="x"><Name><EN>x</EN></Name></Item>`. The Other attribute is there to show that extra
    // attributes are ignored.
    return QStringLiteral("  <%1 ResID=\"%2\" Other=\"x\"><Name><%3>%4</%3></Name></%1>\n")
        .arg(tag, key, code, text);
}

QString Document(const QString& entries) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"Unicode\"?>\n<Root>\n") + entries +
           QStringLiteral("</Root>\n");
}

QString AllKeys(const QStringList& keys) {
    QString entries;
    for (const QString& key : keys)
        entries += Entry(key, "EN", Translation(key));
    return entries;
}

QByteArray Utf16WithBom(const QString& text) {
    // WriteBom puts FF FE before the UTF-16LE bytes, matching what the project files test expects
    // of saved files.
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder(text);
}

// Reads the current text at each of the six positions, in kKeys order.
QStringList KeyedMessages() {
    QStringList texts;
    for (int position : kPositions)
        texts << GetMsg(position);
    return texts;
}

const QStringList kEnglish = {
    "Error", "Confirm", "Warnning", "Not reading", "Download failed,Please try again!", "Invalid file"};
} // namespace

class TstLanguageFile : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;

    void WriteFile(const QByteArray& bytes) {
        QFile file(FDir.filePath("Interface.lng"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

private slots:
    void initTestCase() {
        QVERIFY(FDir.isValid());
        // The loader is expected to find Interface.lng in FDir through this override.
        // cleanupTestCase clears it.
        SetAppPathOverride(FDir.path());
    }
    void init() {
        QFile::remove(FDir.filePath("Interface.lng"));
        ResetMessages();
        LanguageList().Clear();
    }
    void cleanupTestCase() {
        SetAppPathOverride(QString());
        ResetMessages();
    }

    void noFileKeepsEnglishSilently() {
        TRecordingMessageUI ui;
        // With no file, LoadLanguageFile returns false and LoadLanguageMessages shows no box.
        QVERIFY(!LoadLanguageFile());
        LoadLanguageMessages();
        QCOMPARE(KeyedMessages(), kEnglish);
        QCOMPARE(ui.Count(), 0);
    }

    void translatesTheSixMessages_data() {
        QTest::addColumn<QByteArray>("file");
        const QString doc = Document(AllKeys(kKeys));
        QTest::newRow("UTF-16LE with byte-order mark") << Utf16WithBom(doc);
        // The declaration is changed to UTF-8 so that it matches the bytes.
        QTest::newRow("UTF-8") << QString(doc).replace("\"Unicode\"", "\"UTF-8\"").toUtf8();
        // Entries under any element name, with comments and foreign elements around them.
        QString mixed = QStringLiteral("<!-- words -->\n");
        for (const QString& key : kKeys)
            mixed += Entry(key, "EN", Translation(key), key == "Confirm" ? "Msg" : "Item");
        mixed += QStringLiteral("  <!-- end -->\n");
        QTest::newRow("free element names, comments") << Document(mixed).toUtf8();
    }
    void translatesTheSixMessages() {
        QFETCH(QByteArray, file);
        WriteFile(file);
        TRecordingMessageUI ui;
        LoadLanguageMessages();
        QCOMPARE(ui.Count(), 0);
        QStringList expected;
        for (const QString& key : kKeys)
            expected << Translation(key);
        QCOMPARE(KeyedMessages(), expected);
        QCOMPARE(GetMsg(Msg::DownloadSuccess), QStringLiteral("Download success!")); // untouched

        // Later boxes read the table anew: error and question captions are translated, an
        // information box keeps its empty caption.
        ShowError("e1");
        ShowInfo("i1");
        // ExpectNo makes the recorder answer No to "q1", so AskYesNo returns false. Boxes keep the
        // order in which they were shown.
        ui.ExpectNo("q1");
        QVERIFY(!AskYesNo("q1", TAnswer::Yes));
        QCOMPARE(ui.Boxes().at(0).Caption, Translation("Error"));
        QCOMPARE(ui.Boxes().at(1).Caption, QString());
        QCOMPARE(ui.Boxes().at(2).Caption, Translation("Confirm"));
    }

    void keysAndCodesIgnoreCase() {
        QString entries;
        for (const QString& key : kKeys)
            entries += Entry(key.toLower(), key == "Error" ? "en" : "En", Translation(key));
        WriteFile(Document(entries).toUtf8());
        TRecordingMessageUI ui;
        LoadLanguageMessages();
        QCOMPARE(ui.Count(), 0);
        QCOMPARE(GetMsg(Msg::Error), Translation("Error"));
        QCOMPARE(GetMsg(Msg::InvalidFile), Translation("InvalidFile"));
        QCOMPARE(GetLanguageText("ERROR"), Translation("Error"));
    }

    void missingKeyStopsTheTranslation_data() {
        QTest::addColumn<QString>("missing");
        // replaced equals the missing key's index in kKeys. For example, Warnning is at index 2,
        // so only Error and Confirm are replaced before translation stops.
        QTest::addColumn<int>("replaced"); // keys replaced before the missing one
        QTest::newRow("InvalidFile, the last") << "InvalidFile" << 5;
        QTest::newRow("Warnning, in the middle") << "Warnning" << 2;
        QTest::newRow("Error, the first") << "Error" << 0;
    }
    void missingKeyStopsTheTranslation() {
        QFETCH(QString, missing);
        QFETCH(int, replaced);
        QStringList keys = kKeys;
        keys.removeAll(missing);
        WriteFile(Utf16WithBom(Document(AllKeys(keys))));
        TRecordingMessageUI ui;
        LoadLanguageMessages(); // returns normally: the main window goes on

        QCOMPARE(ui.Count(), 1);
        QCOMPARE(ui.Boxes().at(0).Kind, TBoxKind::Error);
        QCOMPARE(ui.LastText(), QStringLiteral("Can't find language ID:") + missing);
        // The caption is the message 0 in force when the box is shown.
        QCOMPARE(ui.LastCaption(), replaced > 0 ? Translation("Error") : QStringLiteral("Error"));
        for (int i = 0; i < kKeys.size(); ++i)
            QCOMPARE(GetMsg(kPositions[i]), i < replaced ? Translation(kKeys[i]) : kEnglish[i]);
    }

    // Beyond the six keys, an entry named after a message position translates that message: the
    // first of a position counts, one without a text for the code or outside the table changes
    // nothing, and a file without such entries leaves every other message English.
    void numberedEntriesTranslateTheirMessages() {
        // The test expects Msg460, Msg461 and Msg462 to be AddrExtendFloor, AddrExtendEeprom and
        // CallModeCentre. "second" loses to the first Msg460, msg461 works in lower case, Msg462
        // has only DE text and stays English, and Msg9999 and Msg46x change nothing.
        const QString entries = AllKeys(kKeys) +
                                Entry("Msg460", "EN", "\u697c\u5c42\u6269\u5c55\u65b9\u5f0f") +
                                Entry("msg461", "en", "table") + Entry("Msg460", "EN", "second") +
                                Entry("Msg462", "DE", "Zentrale") + Entry("Msg9999", "EN", "none") +
                                Entry("Msg46x", "EN", "none");
        WriteFile(Document(entries).toUtf8());
        TRecordingMessageUI ui;
        LoadLanguageMessages();
        QCOMPARE(ui.Count(), 0);
        QCOMPARE(GetMsg(Msg::AddrExtendFloor), QStringLiteral("\u697c\u5c42\u6269\u5c55\u65b9\u5f0f"));
        QCOMPARE(GetMsg(Msg::AddrExtendEeprom), QStringLiteral("table"));
        QCOMPARE(GetMsg(Msg::CallModeCentre),
                 QStringLiteral("Handset lifted and call key pressed: call the management centre"));
        QCOMPARE(GetMsg(Msg::DownloadSuccess), QStringLiteral("Download success!"));
    }

    void firstOfDuplicateKeysWins() {
        WriteFile(
            Document(Entry("Error", "EN", "first") + AllKeys(kKeys) + Entry("Error", "EN", "last")).toUtf8());
        TRecordingMessageUI ui;
        LoadLanguageMessages();
        QCOMPARE(GetMsg(Msg::Error), QStringLiteral("first"));
        // The count is one leading Error, six keys and one trailing Error, 8 in all.
        QCOMPARE(LanguageList().Count(), 8); // duplicates stay in the list
    }

    void entryWithoutTheCodeGivesEmptyText() {
        QStringList keys = kKeys;
        keys.removeAll("Error");
        WriteFile(Document(Entry("Error", "DE", "Fehler") + AllKeys(keys)).toUtf8());
        TRecordingMessageUI ui;
        LoadLanguageMessages();
        // The only Error entry has DE text, so message 0 becomes empty rather than staying
        // English, and an error box then gets an empty caption.
        QCOMPARE(GetMsg(Msg::Error), QString());
        ShowError("x");
        QCOMPARE(ui.LastCaption(), QString());
    }

    void unknownKeyEndsTheAction() {
        WriteFile(Document(AllKeys(kKeys)).toUtf8());
        TRecordingMessageUI ui;
        QVERIFY(LoadLanguageFile());
        // An unknown key shows an error box with its name and then throws EAbort to end the
        // action.
        QVERIFY_THROWS_EXCEPTION(EAbort, GetLanguageText("Nope"));
        QCOMPARE(ui.LastText(), QStringLiteral("Can't find language ID:Nope"));
    }

    void faultyFileIsReportedAndEnglishStays_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("fault");
        QTest::newRow("not well-formed")
            << QByteArray("<Root><Item ResID=\"Error\"><Name><EN>x</EN></Name>") << "not well-formed XML";
        // An empty file is reported the same way as broken XML.
        QTest::newRow("empty file") << QByteArray() << "not well-formed XML";
        // Replacing "Root>" renames both the opening and the closing tag, so the document stays
        // well-formed but has no Root.
        QTest::newRow("no Root") << Document(AllKeys(kKeys)).replace("Root>", "Language>").toUtf8()
                                 << "no Root element";
        // A good entry before the faulty one must not be taken either.
        QTest::newRow("entry without Name")
            << Document(AllKeys(kKeys) + QStringLiteral("  <Item ResID=\"Extra\"><EN>x</EN></Item>\n"))
                   .toUtf8()
            << "entry 7 (ResID \"Extra\") has no Name element";
    }
    void faultyFileIsReportedAndEnglishStays() {
        QFETCH(QByteArray, file);
        QFETCH(QString, fault);
        WriteFile(file);
        TRecordingMessageUI ui;
        LoadLanguageMessages();
        QCOMPARE(ui.Count(), 1);
        QCOMPARE(ui.Boxes().at(0).Kind, TBoxKind::Error);
        QVERIFY2(ui.LastText().contains("Interface.lng") && ui.LastText().contains(fault),
                 qPrintable(ui.LastText()));
        QVERIFY(ui.LastText().startsWith("Invalid file"));
        QCOMPARE(KeyedMessages(), kEnglish);
        // After a fault the list stays empty, so none of the entries read before the faulty one
        // are kept.
        QCOMPARE(LanguageList().Count(), 0);
    }
};

QTEST_GUILESS_MAIN(TstLanguageFile)
#include "tst_language_file.moc"
