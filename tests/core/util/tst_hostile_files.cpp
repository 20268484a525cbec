// Files made to hurt the readers: every reader of XML files (project, access cards, language
// file, "Config.xml") refuses each with its message, without reading more than the limit and
// without the memory such a file would ask for.
#include "devices/access_card_file.h"
#include "devices/door_devices.h"
#include "i18n/language_file.h"
#include "i18n/messages.h"
#include "recording_message_ui.h"
#include "util/app_config.h"
#include "util/app_path.h"
#include "util/errors.h"
#include "util/xml_file.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

namespace {
// A file every reader would otherwise get through to its content: a port in it shows whether
// "Config.xml" was taken.
const QString kCarrier = QStringLiteral(R"(<?xml version="1.0" encoding="Unicode"?>
%1<Root><ComPort PortNum="7" BaudRate="9600"/>%2</Root>)");

// Two leading marker bytes, then the string's UTF-16 code units copied straight from memory at two
// bytes per QChar, matching the encoding the carrier's prolog declares.
QByteArray Utf16(const QString& text) {
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

// prolog goes between the declaration and Root (a DOCTYPE, for instance), body after the ComPort
// element.
QByteArray Carrier(const QString& prolog, const QString& body) {
    return Utf16(kCarrier.arg(prolog, body));
}

// ru_maxrss is the process's peak resident size, in kilobytes on Linux; it only ever grows, so a
// difference shows a new high reached during the reads.
qint64 PeakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
} // namespace

class TstHostileFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        // Ignoring it turns the writer thread's write into a closed FIFO into a failed write
        // instead of ending the process.
        signal(SIGPIPE, SIG_IGN); // a pipe the reader leaves early
    }

    void refusedByEveryReader_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("sparseSize"); // > 0: the file is stretched to this size
        QTest::addColumn<QString>("message");
        // 100000 nested elements, well formed apart from their depth; the expected message names
        // kMaxXmlDepth.
        const QString deep = QStringLiteral("<a>").repeated(100000) + QStringLiteral("</a>").repeated(100000);
        // One attribute forty times the allowed value length; the expected message carries
        // kMaxXmlValueChars.
        QTest::newRow("huge attribute value")
            << Carrier(
                   {},
                   QStringLiteral("<Device DeviceName=\"%1\"/>").arg(QString(40 * kMaxXmlValueChars, 'A')))
            << qint64(0) << GetMsg(Msg::FileValueTooLong).arg(kMaxXmlValueChars);
        QTest::newRow("deep nesting")
            << Carrier({}, deep) << qint64(0) << GetMsg(Msg::FileNestedTooDeep).arg(kMaxXmlDepth);
        // lol0 is three characters and each lolN is ten references to the one before, so lol9
        // would expand to 10^9 copies, about three billion characters; the DOCTYPE itself must be
        // refused before any expansion.
        QString laughs = QStringLiteral("<!DOCTYPE Root [<!ENTITY lol0 \"lol\">");
        for (int i = 1; i < 10; ++i)
            laughs += QStringLiteral("<!ENTITY lol%1 \"%2\">")
                          .arg(i)
                          .arg(QStringLiteral("&lol%1;").arg(i - 1).repeated(10));
        laughs += QStringLiteral("]>");
        QTest::newRow("billion laughs") << Carrier(laughs, QStringLiteral("<Device DeviceName=\"&lol9;\"/>"))
                                        << qint64(0) << GetMsg(Msg::FileHasDocType);
        // One byte after the UTF-16 text leaves half a code unit.
        QTest::newRow("UTF-16 with an odd byte count")
            << Carrier({}, QStringLiteral("<Device/>")) + QByteArray(1, 'x') << qint64(0)
            << GetMsg(Msg::FileOddUtf16);
        QTest::newRow("lone high surrogate")
            << Carrier({}, QStringLiteral("<Device DeviceName=\"a%1b\"/>").arg(QChar(0xD800))) << qint64(0)
            << GetMsg(Msg::FileBadCharacters);
        // The two appended bytes form a final code unit with nothing after it, which must be
        // reported, not dropped.
        QTest::newRow("lone low surrogate at the end")
            << Carrier({}, QStringLiteral("<Device/>")) + QByteArray("\x00\xDC", 2) << qint64(0)
            << GetMsg(Msg::FileBadCharacters);
        // Plain UTF-8 with no declared encoding; the bytes in DeviceName must be refused here as
        // in UTF-16.
        QTest::newRow("surrogate coded in UTF-8")
            << QByteArray("<?xml version=\"1.0\"?><Root><ComPort PortNum=\"7\"/><Device "
                          "DeviceName=\"\xED\xA0\x80\"/>"
                          "</Root>")
            << qint64(0) << GetMsg(Msg::FileBadCharacters);
        // A small carrier that resize extends with zero bytes to 100 MB without the test writing
        // them.
        QTest::newRow("100 MB") << Carrier({}, QStringLiteral("<Device/>")) << qint64(100) * 1024 * 1024
                                << GetMsg(Msg::FileTooLarge).arg(kMaxXmlFileBytes / (1024 * 1024));
    }
    void refusedByEveryReader() {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, sparseSize);
        QFETCH(QString, message);
        QTemporaryDir dir;
        SetAppPathOverride(dir.path());
        // The same bytes go to each reader's file; a failing check inside the lambda leaves only
        // the lambda.
        const auto write = [&](const QString& name) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(bytes), bytes.size());
            if (sparseSize > 0)
                QVERIFY(f.resize(sparseSize));
        };
        for (const char* name : {"p.pirn", "c.acd", "Interface.lng", "Config.xml"})
            write(QString::fromLatin1(name));
        // Taken after the files are written, so only the reading is measured.
        const qint64 peakBefore = PeakResidentKb();

        TDevice_Pirn pirn;
        // The project reader must throw EVuzuraError with the row's text; returning normally fails
        // the case.
        try {
            pirn.LoadFromFile(dir.filePath(QStringLiteral("p.pirn")));
            QFAIL("the project file was read");
        } catch (const EVuzuraError& e) {
            QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
        }
        {
            TRecordingMessageUI ui;
            // The card page says only that the file is invalid, whatever the reason.
            QVERIFY(!RunAction([&] { ReadAccessFile(dir.filePath(QStringLiteral("c.acd"))); }));
            // Exactly one message is recorded, the generic InvalidFile one.
            QCOMPARE(ui.Texts(), QStringList{GetMsg(Msg::InvalidFile)});
        }
        {
            TRecordingMessageUI ui;
            // Returns false and shows the row's specific reason, unlike the card page.
            QVERIFY(!LoadLanguageFile());
            QVERIFY2(ui.LastText().contains(message), qPrintable(ui.LastText()));
        }
        // An unreadable "Config.xml" leaves the defaults, as a missing one does.
        const TComSettings config = LoadConfig();
        // The defaults, not the 7 in the carrier, show Config.xml was not taken.
        QCOMPARE(config.PortNum, kDefaultPortNum);
        QCOMPARE(config.BaudRate, kDefaultBaudRate);

        // Nothing near the file's size was held: at most a few copies of what the limit lets in.
        const qint64 grownKb = PeakResidentKb() - peakBefore;
        // 64 * 1024 KB is 64 MB, well under the 100 MB row and the three billion characters lol9
        // would need.
        QVERIFY2(grownKb < 64 * 1024, qPrintable(QStringLiteral("peak grew by %1 KB").arg(grownKb)));
        SetAppPathOverride({});
    }

    // Every reader takes a file through ReadWholeFile: the whole file and nothing past the limit,
    // from a file or from a pipe that gives its bytes in pieces.
    void readWholeFile_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("pipe");
        QTest::addColumn<bool>("accepted");
        // Rows cover empty, one byte, just over 64 KB, exactly 204800 bytes and 204801; only the
        // last is refused, both for a regular file and for a FIFO.
        const int limit = 200 * 1024;
        for (const bool pipe : {false, true}) {
            const char* kind = pipe ? "pipe" : "file";
            QTest::addRow("%s, empty", kind) << 0 << pipe << true;
            QTest::addRow("%s, one byte", kind) << 1 << pipe << true;
            QTest::addRow("%s, 64 KB and one", kind) << 64 * 1024 + 1 << pipe << true;
            QTest::addRow("%s, at the limit", kind) << limit << pipe << true;
            QTest::addRow("%s, one past the limit", kind) << limit + 1 << pipe << false;
        }
    }
    void readWholeFile() {
        QFETCH(int, size);
        QFETCH(bool, pipe);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f"));
        QByteArray content(size, '\0');
        // Bytes vary with position, so a dropped, repeated or shifted piece makes the final
        // compare fail.
        for (int i = 0; i < size; ++i)
            content[i] = static_cast<char>(i * 7 + i / 251);
        std::thread writer;
        if (pipe) {
            // A named pipe has no size known in advance, so the limit has to hold on the bytes as
            // they arrive.
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            // The writer's open blocks until ReadWholeFile opens the other end; 1000-byte pieces
            // with short pauses make reads return partial. In the past-the-limit row its last
            // writes may meet a closed pipe.
            writer = std::thread([&] {
                QFile f(path);
                if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                    return;
                for (int at = 0; at < size; at += 1000) {
                    f.write(content.mid(at, 1000));
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                }
            });
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(content), content.size());
        }
        QByteArray bytes;
        TXmlFault fault;
        const bool read = ReadWholeFile(path, 200 * 1024, bytes, &fault);
        // Joined only after the read, since the writer cannot finish until a reader drains the
        // pipe.
        if (writer.joinable())
            writer.join();
        QCOMPARE(read, accepted);
        if (accepted)
            QCOMPARE(bytes, content);
        else
            QCOMPARE(XmlFaultText(fault), GetMsg(Msg::FileTooLarge).arg(0));
    }

    // The same readers still take the program's own files in both encodings.
    void ownFilesStillRead() {
        QTemporaryDir dir;
        TDevice_Pirn pirn;
        pirn.Init();
        // A Latin accent plus a character stored as a surrogate pair, so the round trip shows
        // valid pairs are not taken for the lone surrogates refused above.
        pirn.SetDeviceName(QStringLiteral("Gate \u00e9\U0001F600"));
        const QString path = dir.filePath(QStringLiteral("p.pirn"));
        pirn.SaveToFile(path);
        TDevice_Pirn back;
        back.LoadFromFile(path);
        QCOMPARE(back.DeviceName(), pirn.DeviceName());
    }
};

// Runs with a core application only.
QTEST_GUILESS_MAIN(TstHostileFiles)
#include "tst_hostile_files.moc"
