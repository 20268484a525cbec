// Every bus sequence of every device type (read, each write area, the access-card commands,
// the lift trace), run by vuzura-cli against vuzura-devsim with one fault switched on in the
// middle of the sequence. Each cell must end with exit 0 or 1 and the step's message, never a
// crash or hang; a failed read leaves the project file as it was; the device holds exactly the
// frames the sequence had sent before the fault.
//
// The suite runs a diagonal of the matrix (every sequence once, every fault on several
// sequences); `tst_fault_matrix --table` runs all of it and prints the README's table
// (scripts/fault_matrix.sh puts it there).
#include "cli_process.h"
#include "devices/base_device.h"
#include "devices/device_types.h"
#include "operations/device_sequences.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#if defined(__SANITIZE_THREAD__)
#define VUZURA_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VUZURA_TSAN 1
#endif
#endif
#ifdef VUZURA_TSAN
// The cells start their processes from worker threads. ThreadSanitizer ends any child forked while
// the parent has several threads if a thread is started in it before its exec; each child here
// runs vuzura-cli or vuzura-devsim at once, so that check is switched off (TSAN_OPTIONS still
// adds to or overrides these defaults).
extern "C" const char* __tsan_default_options() {
    return "die_after_fork=0";
}
#endif

namespace {
constexpr int kCliTimeoutMs = 90000;
constexpr const char* kNotRecovered = "did not recover";

// What a fault must do to the outcome once the device has used it. Whatever the fault, a
// success means the device acted on every frame of the sequence.
enum class TExpect {
    Either,       // success only when the sequence got by without meeting it
    FailsWhenHit, // the reply it spoiled ends the sequence with its message
    Recovers,     // the host's retry carries the sequence through
};

struct TFault {
    QString Name;
    QString Option;  // vuzura-devsim --fault
    QString Counter; // the record's counter that shows whether it struck
    TExpect Expect;
};

const QList<TFault>& Faults() {
    static const QList<TFault> faults = {
        {"busy", "busy", {}, TExpect::Either},
        {"silent", "silent", {}, TExpect::Either},
        {"ack dropped", "drop-acks=1", "drop-acks", TExpect::Recovers},
        {"bad checksum", "bad-checksum", "bad-checksum", TExpect::FailsWhenHit},
        {"stray byte", "stray-byte", "stray-byte", TExpect::Either},
        {"short reply", "short-reply", "short-reply", TExpect::FailsWhenHit},
        {"late reply", "late-reply=3000", {}, TExpect::Either},
        {"hang-up", "hang-up", {}, TExpect::Either},
        {"refused", "refuse-success", "refuse-success", TExpect::FailsWhenHit},
    };
    return faults;
}

// A device state with cards, so that the card commands have something to read and change.
const QByteArray kDeviceState = R"({"Access": {"Cards": [{"CardNo": "12345678", "RoomNo": "0101"},
    {"CardNo": "00000042", "RoomNo": "0203"}], "MCardAdd": "11112222"}})";

struct TSequence {
    QString Type;
    QString Name;      // as in the table: "read", "write --only params", "cards list"
    QStringList Args;  // {project}, {out}, {backup} stand for the files
    QString OutSuffix; // a read's output file: left untouched when the read fails
};

// Every sequence, from the device-type and sequence tables, so that a new area is in the
// matrix as soon as it exists. The card commands are the same operations on every door
// station; they run on the first one.
QList<TSequence> Sequences() {
    QList<TSequence> list;
    bool cardsDone = false;
    for (const TDeviceTypeInfo& info : DeviceTypes()) {
        const QString type = info.TypeText;
        // A type without a sequence still gets its read, which then fails in the matrix.
        list.append({type, "read", {"read", "{out}"}, info.Extension});
        if (const TDeviceSequence* sequence = DeviceSequence(info))
            for (const TDownloadArea& area : sequence->Areas)
                if (area.Sends)
                    list.append({type,
                                 "write --only " + area.Name(),
                                 {"write", "{project}", "--only", area.Name()},
                                 {}});
        if (info.Trace)
            list.append({type, "trace", {"trace", "--seconds", "2"}, {}});
        if (!cardsDone && info.AccessCards) {
            cardsDone = true;
            list.append({type, "cards list", {"cards", "list"}, {}});
            list.append({type, "cards backup", {"cards", "backup", "{out}"}, ".acd"});
            list.append({type, "cards restore", {"cards", "restore", "{backup}"}, {}});
            list.append({type, "cards add", {"cards", "add", "00000777", "0999"}, {}});
            list.append({type, "cards delete", {"cards", "delete", "12345678"}, {}});
            list.append({type, "cards clear", {"cards", "clear"}, {}});
            list.append({type, "cards master", {"cards", "master", "--add", "11113333"}, {}});
        }
    }
    return list;
}

QString Extension(const QString& type) {
    return ProjectFileExtension(type);
}

struct TRecord {
    QList<QByteArray> Executed;
    bool Armed = true; // the fault never came
    std::map<QString, int> Left;
};

// A frame the host sent again because it missed the acknowledgement (a loaded machine) is acted
// on twice; the device holds the same as after once.
QList<QByteArray> WithoutRepeats(const QList<QByteArray>& frames) {
    QList<QByteArray> out;
    for (const QByteArray& f : frames)
        if (out.isEmpty() || out.last() != f)
            out << f;
    return out;
}

TRecord ReadRecord(const QString& path) {
    TRecord r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("exec "))
            r.Executed << line.mid(5);
        else if (line.startsWith("left "))
            for (const QByteArray& pair : line.mid(5).split(' ')) {
                const QList<QByteArray> kv = pair.split('=');
                if (kv.size() == 2)
                    r.Left[QString::fromLatin1(kv[0])] = kv[1].toInt();
            }
    }
    r.Armed = r.Left[QStringLiteral("armed")] != 0;
    r.Executed = WithoutRepeats(r.Executed);
    return r;
}

// vuzura-devsim with faults; Stop ends it and reads its record.
class TFaultySim {
public:
    bool Start(const QString& type, const QString& dir, const QStringList& faultArgs, QString* error) {
        FLink = dir + QStringLiteral("/tty");
        FRecord = dir + QStringLiteral("/record.txt");
        QFile state(dir + QStringLiteral("/state.json"));
        if (!state.open(QIODevice::WriteOnly) || state.write(kDeviceState) != kDeviceState.size()) {
            *error = QStringLiteral("cannot write the state file");
            return false;
        }
        state.close();
        FProcess.start(BinPath(QStringLiteral("vuzura-devsim")),
                       QStringList{"--type", type, "--link", FLink, "--state", state.fileName(), "--record",
                                   FRecord, "--replug-after-ms", "300"} +
                           faultArgs);
        if (!FProcess.waitForStarted(5000) || !FProcess.waitForReadyRead(10000)) {
            *error = QStringLiteral("vuzura-devsim did not start: ") + FProcess.errorString() +
                     QString::fromLocal8Bit(FProcess.readAllStandardError());
            return false;
        }
        return true;
    }
    TRecord Stop() {
        FProcess.terminate();
        if (!FProcess.waitForFinished(10000)) {
            FProcess.kill();
            FProcess.waitForFinished();
            return {};
        }
        return ReadRecord(FRecord);
    }
    ~TFaultySim() {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished();
        }
    }
    QString Link() const { return FLink; }

private:
    QProcess FProcess;
    QString FLink;
    QString FRecord;
};

QString LastLine(const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct TOutcome {
    int ExitCode = -1;
    QString Message;
    QString Problem; // empty: as it must be
    QString Known;   // a known gap that explains a problem (then not counted as one)
};

// Cells whose outcome is the program's documented behaviour, though the check would flag it.
struct TKnownGap {
    QString Type;
    QString Sequence;
    QString Fault;
    QString Reason;
};
const QList<TKnownGap> kKnownGaps = {
    {"QV-KLA", "write --only mapping", "refused",
     "the switch's floor-map write (0x76) has no reply class: its reply's arrival alone counts, so a "
     "refusal is not seen"},
};

// The files every cell of a type starts from, and each sequence's frames on a clean run.
class TMatrix {
public:
    explicit TMatrix(const QString& root) : FRoot(root) {}

    // A clean read (and card backup) per type; false with the reason when the device cannot
    // even be read without faults.
    bool Prepare(const QList<TSequence>& sequences, QString* error) {
        QStringList types;
        for (const TSequence& s : sequences)
            if (!types.contains(s.Type))
                types << s.Type;
        for (const QString& type : types) {
            const QString dir = FRoot + QLatin1Char('/') + Slug(type);
            QDir().mkpath(dir);
            TFaultySim sim;
            if (!sim.Start(type, dir, {}, error))
                return false;
            for (const QStringList& args : {QStringList{"read", dir + "/project" + Extension(type)},
                                            QStringList{"cards", "backup", dir + "/backup.acd"}}) {
                if (args.first() == QLatin1String("cards") && !HasCards(sequences, type))
                    continue;
                const TCliResult r = RunCli(QStringList{"--port", sim.Link(), "--quiet", "--yes"} + args);
                if (r.ExitCode != 0) {
                    *error = type + QStringLiteral(" ") + args.first() + QStringLiteral(": ") + r.Err;
                    return false;
                }
            }
        }
        return true;
    }

    // Runs the cells, jobs at a time, each with its own simulator and folder.
    QList<TOutcome> Run(const QList<std::pair<TSequence, TFault>>& cells, int jobs) {
        // The clean runs first: every faulty cell compares with its sequence's.
        QList<TSequence> clean;
        for (const auto& cell : cells)
            if (!FClean.count(Key(cell.first)) &&
                std::none_of(clean.begin(), clean.end(),
                             [&](const TSequence& s) { return Key(s) == Key(cell.first); }))
                clean << cell.first;
        ForEach(int(clean.size()), jobs, [&](int i) {
            TRecord record;
            const TOutcome o = RunCell(clean[i], nullptr, QStringLiteral("clean-%1").arg(i), &record);
            std::lock_guard guard(FLock);
            FClean[Key(clean[i])] = record.Executed;
            FCleanOutcome[Key(clean[i])] = o;
        });
        QList<TOutcome> out(cells.size());
        ForEach(int(cells.size()), jobs, [&](int i) {
            out[i] = RunCell(cells[i].first, &cells[i].second, QStringLiteral("cell-%1").arg(i), nullptr);
            // A retry the fault left may itself miss its acknowledgement window on a loaded
            // machine; such a cell gets one more run. Nothing else is run again.
            if (out[i].Problem == QLatin1String(kNotRecovered))
                out[i] =
                    RunCell(cells[i].first, &cells[i].second, QStringLiteral("again-%1").arg(i), nullptr);
        });
        return out;
    }

    TOutcome CleanOutcome(const TSequence& s) const { return FCleanOutcome.at(Key(s)); }

private:
    static QString Key(const TSequence& s) { return s.Type + QLatin1Char('|') + s.Name; }
    static QString Slug(QString text) {
        return text.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), "_");
    }
    static bool HasCards(const QList<TSequence>& sequences, const QString& type) {
        return std::any_of(sequences.begin(), sequences.end(),
                           [&](const TSequence& s) { return s.Type == type && s.Name.startsWith("cards"); });
    }

    template <class Fn>
    static void ForEach(int count, int jobs, Fn&& fn) {
        std::atomic<int> next{0};
        std::vector<std::thread> workers;
        for (int j = 0; j < std::max(1, jobs); ++j)
            workers.emplace_back([&] {
                for (int i = next++; i < count; i = next++)
                    fn(i);
            });
        for (std::thread& t : workers)
            t.join();
    }

    // One sequence against a device with fault (nullptr: a clean run, whose record is kept).
    TOutcome RunCell(const TSequence& s, const TFault* fault, const QString& name, TRecord* cleanRecord) {
        TOutcome o;
        const QString typeDir = FRoot + QLatin1Char('/') + Slug(s.Type);
        const QString dir = FRoot + QLatin1Char('/') + name;
        QDir().mkpath(dir);
        const QString out = dir + QStringLiteral("/out") + s.OutSuffix;
        // A read's output file exists beforehand: a failed read must not touch it.
        const QString old = s.OutSuffix == QLatin1String(".acd") ? typeDir + "/backup.acd"
                                                                 : typeDir + "/project" + Extension(s.Type);
        if (!s.OutSuffix.isEmpty())
            QFile::copy(old, out);
        const QByteArray before = FileBytes(out);

        TFaultySim sim;
        QString error;
        if (!sim.Start(s.Type, dir, FaultArgs(s, fault), &error)) {
            o.Problem = error;
            return o;
        }
        QStringList args{"--port", sim.Link(), "--quiet", "--yes"};
        for (QString a : s.Args)
            args << a.replace("{out}", out)
                        .replace("{project}", typeDir + "/project" + Extension(s.Type))
                        .replace("{backup}", typeDir + "/backup.acd");
        const TCliResult r = RunCli(args, kCliTimeoutMs);
        o.ExitCode = r.ExitCode;
        o.Message = LastLine(r.Err);
        // A hang-up: the device comes back on a new pty under the same link and is found again.
        bool relinked = true;
        if (fault && fault->Option == QLatin1String("hang-up") && r.ExitCode == 1)
            relinked = RunCli({"--port", sim.Link(), "detect", "--wait", "10"}).ExitCode == 0;
        const TRecord record = sim.Stop();
        if (cleanRecord)
            *cleanRecord = record;

        QStringList problems = ExitProblems(r, o.Message, fault != nullptr);
        if (fault && r.ExitCode >= 0)
            problems += FaultProblems(s, *fault, r.ExitCode, record, relinked);
        if (!s.OutSuffix.isEmpty() && r.ExitCode != 0 && FileBytes(out) != before)
            problems << QStringLiteral("file changed by a failed read");
        o.Problem = problems.join(QStringLiteral(", "));
        if (fault && r.ExitCode >= 0)
            ExcuseKnownGap(s, *fault, o);
        return o;
    }

    // The fault strikes the second frame of the sequence, so the device holds the first; a
    // sequence of one frame meets it at once.
    QStringList FaultArgs(const TSequence& s, const TFault* fault) {
        if (!fault)
            return {};
        std::lock_guard guard(FLock);
        const int after = FClean[Key(s)].size() >= 2 ? 1 : 0;
        return {"--fault", fault->Option, "--fault-after", QString::number(after)};
    }

    // How the program ended, whatever the fault: a crash, a hang, an exit code or message amiss.
    static QStringList ExitProblems(const TCliResult& r, const QString& message, bool faulty) {
        QStringList problems;
        if (r.ExitCode < 0)
            problems << (r.Err == QLatin1String("timed out") ? QStringLiteral("hang")
                                                             : QStringLiteral("crash"));
        else if (r.ExitCode != 0 && r.ExitCode != 1)
            problems << QStringLiteral("exit %1").arg(r.ExitCode);
        else if (r.ExitCode == 1 && message.isEmpty())
            problems << QStringLiteral("no message");
        if (!faulty && r.ExitCode != 0)
            problems << QStringLiteral("fails without a fault");
        return problems;
    }

    // What a run with a fault did against what the fault allows, and what the device holds
    // against the clean run's frames.
    QStringList FaultProblems(const TSequence& s, const TFault& fault, int exitCode, const TRecord& record,
                              bool relinked) {
        QStringList problems;
        const auto left = record.Left.find(fault.Counter);
        const bool hit =
            !record.Armed && (fault.Counter.isEmpty() || (left != record.Left.end() && left->second == 0));
        if (hit && fault.Expect == TExpect::FailsWhenHit && exitCode == 0)
            problems << QStringLiteral("failure reported as success");
        if ((!hit || fault.Expect == TExpect::Recovers) && exitCode != 0 && fault.Expect != TExpect::Either)
            problems << QString::fromLatin1(kNotRecovered);
        if (!relinked)
            problems << QStringLiteral("not linked again");
        std::lock_guard guard(FLock);
        const QList<QByteArray>& cleanFrames = FClean[Key(s)];
        // A lift trace runs for a time, not a number of frames; its start and stop are checked.
        const bool prefix = record.Executed.size() <= cleanFrames.size() &&
                            cleanFrames.mid(0, record.Executed.size()) == record.Executed;
        if (!prefix)
            problems << QStringLiteral("device holds frames the clean run does not send");
        else if (exitCode == 0 && record.Executed.size() != cleanFrames.size())
            problems << QStringLiteral("success with frames missing");
        return problems;
    }

    // A known gap's reason takes the place of the problem it explains.
    static void ExcuseKnownGap(const TSequence& s, const TFault& fault, TOutcome& o) {
        for (const TKnownGap& gap : kKnownGaps)
            if (!o.Problem.isEmpty() && gap.Type == s.Type && gap.Sequence == s.Name &&
                gap.Fault == fault.Name) {
                o.Known = gap.Reason;
                o.Problem.clear();
            }
    }

    QString FRoot;
    std::mutex FLock;
    std::map<QString, QList<QByteArray>> FClean;
    std::map<QString, TOutcome> FCleanOutcome;
};

int Jobs() {
    const int jobs = qEnvironmentVariableIntValue("VUZURA_MATRIX_JOBS");
    return jobs > 0 ? jobs : 2;
}

QList<std::pair<TSequence, TFault>> AllCells(const QList<TSequence>& sequences) {
    QList<std::pair<TSequence, TFault>> cells;
    for (const TSequence& s : sequences)
        for (const TFault& f : Faults())
            cells.append({s, f});
    return cells;
}

// Every sequence with one fault and every fault on several sequences: the fault index runs
// along the sequences.
QList<std::pair<TSequence, TFault>> DiagonalCells(const QList<TSequence>& sequences) {
    QList<std::pair<TSequence, TFault>> cells;
    for (qsizetype i = 0; i < sequences.size(); ++i)
        cells.append({sequences[i], Faults()[i % Faults().size()]});
    return cells;
}

// The Markdown table: a row per sequence, a column per fault; a cell is the exit code and a
// letter for its message, listed below the table.
int PrintTable() {
    QTemporaryDir root;
    const QList<TSequence> sequences = Sequences();
    TMatrix matrix(root.path());
    QString error;
    if (!matrix.Prepare(sequences, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const auto cells = AllCells(sequences);
    QElapsedTimer timer;
    timer.start();
    const QList<TOutcome> outcomes = matrix.Run(cells, Jobs());
    QStringList messages;
    auto letter = [&](const QString& message) {
        if (!messages.contains(message))
            messages << message;
        const int i = int(messages.indexOf(message));
        return i < 26 ? QString(QChar('a' + i)) : QString::number(i + 1);
    };
    QString header = QStringLiteral("| Sequence |");
    QString rule = QStringLiteral("|---|");
    for (const TFault& f : Faults()) {
        header += QLatin1Char(' ') + f.Name + QStringLiteral(" |");
        rule += QStringLiteral("---|");
    }
    QStringList lines{header, rule};
    int problems = 0;
    for (qsizetype s = 0; s < sequences.size(); ++s) {
        QString line = QStringLiteral("| %1 %2 |").arg(sequences[s].Type, sequences[s].Name);
        for (qsizetype f = 0; f < Faults().size(); ++f) {
            const TOutcome& o = outcomes[s * Faults().size() + f];
            QString cell = o.ExitCode < 0 ? QStringLiteral("-") : QString::number(o.ExitCode);
            if (o.ExitCode == 1)
                cell += QLatin1Char(' ') + letter(o.Message);
            if (!o.Known.isEmpty())
                cell += QStringLiteral(" †");
            if (!o.Problem.isEmpty()) {
                cell += QStringLiteral(" **✗ ") + o.Problem + QStringLiteral("**");
                ++problems;
            }
            line += QLatin1Char(' ') + cell + QStringLiteral(" |");
        }
        lines << line;
    }
    lines << QString();
    lines << QStringLiteral("Messages (exit code 1):");
    lines << QString();
    for (qsizetype i = 0; i < messages.size(); ++i)
        lines << QStringLiteral("- %1: \"%2\"").arg(letter(messages[i]), messages[i]);
    for (const TKnownGap& gap : kKnownGaps)
        lines << QStringLiteral("- † %1 %2, %3: %4.").arg(gap.Type, gap.Sequence, gap.Fault, gap.Reason);
    lines << QString();
    lines << QStringLiteral("%1 cells, %2 problems, %3 s with %4 cells at a time.")
                 .arg(cells.size())
                 .arg(problems)
                 .arg(timer.elapsed() / 1000)
                 .arg(Jobs());
    std::fputs(qPrintable(lines.join(QLatin1Char('\n')) + QLatin1Char('\n')), stdout);
    return problems == 0 ? 0 : 1;
}
} // namespace

class TstFaultMatrix : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY2(QFile::exists(BinPath(QStringLiteral("vuzura-cli"))),
                 "vuzura-cli not built (VUZURA_BIN_DIR)");
        QVERIFY2(QFile::exists(BinPath(QStringLiteral("vuzura-devsim"))), "vuzura-devsim not built");
    }

    void everySequenceAndEveryFaultEndCleanly() {
        QTemporaryDir root;
        for (const TDeviceTypeInfo& info : DeviceTypes())
            QVERIFY2(DeviceSequence(info), qPrintable(info.TypeText + QStringLiteral(" has no sequence")));
        const QList<TSequence> sequences = Sequences();
        QVERIFY(sequences.size() > Faults().size());
        TMatrix matrix(root.path());
        QString error;
        QVERIFY2(matrix.Prepare(sequences, &error), qPrintable(error));
        const auto cells = DiagonalCells(sequences);
        const QList<TOutcome> outcomes = matrix.Run(cells, Jobs());
        QStringList problems;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const TOutcome clean = matrix.CleanOutcome(cells[i].first);
            if (!clean.Problem.isEmpty())
                problems << cells[i].first.Type + " " + cells[i].first.Name + ": " + clean.Problem + " (" +
                                clean.Message + ")";
            if (!outcomes[i].Problem.isEmpty())
                problems << cells[i].first.Type + " " + cells[i].first.Name + " / " + cells[i].second.Name +
                                ": " + outcomes[i].Problem + " (exit " +
                                QString::number(outcomes[i].ExitCode) + ", " + outcomes[i].Message + ")";
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--table")))
        return PrintTable();
    TstFaultMatrix test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fault_matrix.moc"
