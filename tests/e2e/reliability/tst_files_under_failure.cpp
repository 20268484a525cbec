// Saving when things go wrong: a save killed at any moment leaves a loadable file, the old one
// or the new one; a full disk, a file-size limit and a read-only folder give the save error and
// leave the old file as it was. Project files and access-card files alike.
//
// The test starts itself with --save-loop KIND FILE as the program being killed.
#include "cli_process.h"
#include "devices/access_card_file.h"
#include "devices/door_devices.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "recording_message_ui.h"
#include "util/errors.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
constexpr int kKillRuns = 200;
constexpr int kBigCardCount = kMaxCardCount;

// A project of some size: a long floor map and names, so a save takes a while on the disk.
TDevice_Pirn BigProject(int generation) {
    TDevice_Pirn pirn;
    pirn.Init();
    pirn.SetDeviceName(QStringLiteral("generation %1").arg(generation));
    pirn.SetProjectName(QStringLiteral("P").repeated(20));
    for (int i = 0; i < 100; ++i)
        pirn.AddMap(TFDMapItem(QStringLiteral("%1").arg(1000 + i), QStringLiteral("%1").arg(2000 + i),
                               QStringLiteral("%1").arg(3000 + i)));
    return pirn;
}

TCardList BigCardList(int generation) {
    TCardList cards;
    for (int i = 0; i < kBigCardCount; ++i)
        cards.emplace_back(QStringLiteral("%1").arg(10000000 + i),
                           QStringLiteral("%1").arg(generation % 10000, 4, 10, QLatin1Char('0')));
    return cards;
}

void Save(const QString& kind, const QString& path, int generation) {
    if (kind == QLatin1String("project"))
        BigProject(generation).SaveToFile(path);
    else
        WriteAccessFile(BigCardList(generation), QStringLiteral("11112222"), path, QString());
}

// The generation a file holds, or -1 when it does not load whole.
int LoadedGeneration(const QString& kind, const QString& path) {
    if (kind == QLatin1String("project")) {
        TDevice_Pirn pirn;
        try {
            pirn.LoadFromFile(path);
        } catch (const EVuzuraError&) {
            return -1;
        }
        if (pirn.FDMapList().size() != 100 || !pirn.DeviceName().startsWith(QLatin1String("generation ")))
            return -1;
        return pirn.DeviceName().mid(11).toInt();
    }
    TRecordingMessageUI ui;
    TAccessFileData data;
    if (!RunAction([&] { data = ReadAccessFile(path); }) || data.Cards.size() != size_t(kBigCardCount))
        return -1;
    return data.Cards.front().UserCode().toInt();
}

// Saves generation after generation until killed, with a line on stdout after each save.
int SaveLoop(const QString& kind, const QString& path) {
    TRecordingMessageUI ui;
    for (int generation = 1;; ++generation) {
        if (!RunAction([&] { Save(kind, path, generation % 10000); }))
            return 1;
        std::printf("%d\n", generation);
        std::fflush(stdout);
    }
}

// Waits until the saver has reported saves whole saves (bounded: false when it did not).
bool WaitForSaves(QProcess& saver, int saves) {
    int seen = 0;
    while (seen < saves) {
        if (!saver.canReadLine() && !saver.waitForReadyRead(30000))
            return false;
        while (seen < saves && saver.canReadLine()) {
            saver.readLine();
            ++seen;
        }
    }
    return true;
}

QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The save's error: the exception's text for a project, the error box for a card file.
QString SaveError(const QString& kind, const QString& path) {
    TRecordingMessageUI ui;
    try {
        if (!RunAction([&] { Save(kind, path, 2); }))
            return ui.LastText();
    } catch (const EVuzuraError& e) {
        return e.Message();
    }
    return {};
}

// A small tmpfs over a folder, taken down again when it goes.
class TTmpfs {
public:
    bool Mount(const QString& dir, const QByteArray& options) {
        FDir = dir.toLocal8Bit();
        FMounted = ::mount("tmpfs", FDir.constData(), "tmpfs", 0, options.constData()) == 0;
        return FMounted;
    }
    bool Remount(unsigned long flags, const QByteArray& options) {
        return ::mount("tmpfs", FDir.constData(), "tmpfs", MS_REMOUNT | flags, options.constData()) == 0;
    }
    ~TTmpfs() {
        if (FMounted)
            ::umount2(FDir.constData(), MNT_DETACH);
    }

private:
    QByteArray FDir;
    bool FMounted = false;
};
} // namespace

class TstFilesUnderFailure : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void killedSaveLeavesOldOrNewFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("project file") << "project"
                                      << "big.pirn";
        QTest::newRow("card backup") << "cards"
                                     << "backup.acd";
    }
    void killedSaveLeavesOldOrNewFile() {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        {
            TRecordingMessageUI ui;
            QVERIFY(RunAction([&] { Save(kind, path, 0); }));
        }
        int lastGeneration = 0;
        int changed = 0;
        QRandomGenerator random(20261213);
        for (int run = 0; run < kKillRuns; ++run) {
            QProcess saver;
            saver.start(QCoreApplication::applicationFilePath(), {"--save-loop", kind, path});
            QVERIFY(saver.waitForStarted(10000));
            // Any moment from start-up to deep into the loop: after none to a few whole saves
            // (counted, so a slow machine cannot make every kill fall before the first one),
            // then a little more, into the next save.
            QVERIFY(WaitForSaves(saver, int(random.bounded(4))));
            QTest::qWait(int(random.bounded(60)));
            QVERIFY(SignalRunning(saver, SIGKILL));
            QVERIFY(saver.waitForFinished(10000));
            QCOMPARE(saver.exitStatus(), QProcess::CrashExit);
            const int generation = LoadedGeneration(kind, path);
            QVERIFY2(generation >= 0,
                     qPrintable(QStringLiteral("run %1 left a file that does not load").arg(run)));
            changed += generation != lastGeneration;
            lastGeneration = generation;
        }
        // The kills fell both before and during saves: the file moved on in some runs.
        QVERIFY(changed > 0);
    }

    void failedSaveKeepsTheOldFile_data() {
        QTest::addColumn<QString>("condition");
        QTest::newRow("full disk") << "full disk";
        QTest::newRow("file size limit") << "file size limit";
        QTest::newRow("read-only folder") << "read-only folder";
    }
    void failedSaveKeepsTheOldFile() {
        QFETCH(QString, condition);
        QTemporaryDir temp;
        const QString dir = temp.filePath(QStringLiteral("target"));
        QVERIFY(QDir().mkpath(dir));
        TTmpfs tmpfs;
        // A tmpfs of its own needs root (or a user namespace); without it the limit is the
        // process's file-size limit and the folder's permissions.
        const bool ownFs = tmpfs.Mount(dir, "size=256k");
        if (condition != QLatin1String("file size limit") && !ownFs &&
            (condition == QLatin1String("full disk") || geteuid() == 0))
            QSKIP("cannot mount a tmpfs here (needs root): the disk cannot be filled or made read-only");
        const QStringList kinds{"project", "cards"};
        QMap<QString, QByteArray> old;
        for (const QString& kind : kinds) {
            const QString path = dir + (kind == QLatin1String("project") ? "/p.pirn" : "/c.acd");
            TRecordingMessageUI ui;
            QVERIFY(RunAction([&] { Save(kind, path, 1); }));
            old[kind] = FileBytes(path);
        }

        rlimit limit{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &limit) == 0);
        const rlimit saved = limit;
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN); // write() then fails with EFBIG
        if (condition == QLatin1String("full disk")) {
            QFile filler(dir + QStringLiteral("/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        } else if (condition == QLatin1String("file size limit")) {
            limit.rlim_cur = 4096;
            QVERIFY(setrlimit(RLIMIT_FSIZE, &limit) == 0);
        } else if (ownFs) {
            QVERIFY(tmpfs.Remount(MS_RDONLY, "size=256k"));
        } else {
            QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner));
        }

        QStringList errors;
        for (const QString& kind : kinds) {
            const QString path = dir + (kind == QLatin1String("project") ? "/p.pirn" : "/c.acd");
            errors << SaveError(kind, path);
            errors.last() += QLatin1Char('|') + QString::number(FileBytes(path) == old[kind]);
        }
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        for (qsizetype i = 0; i < kinds.size(); ++i) {
            QVERIFY2(errors[i].startsWith(GetMsg(Msg::ProjectFileSaveFail).section(QLatin1Char(' '), 0, 1)),
                     qPrintable(kinds[i] + ": " + errors[i]));
            QVERIFY2(errors[i].endsWith(QStringLiteral("|1")),
                     qPrintable(kinds[i] + ": the old file changed"));
        }
        // Nothing half-written is left beside the old file.
        QCOMPARE(QDir(dir)
                     .entryList(QDir::Files)
                     .filter(QRegularExpression(QStringLiteral("^(p\\.pirn|c\\.acd)\\."))),
                 QStringList());
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--save-loop"))
        return SaveLoop(args[2], args[3]);
    TstFilesUnderFailure test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_files_under_failure.moc"
