// A long run of exchanges through the communication thread against the simulated device, with
// faults injected at random: every failure must be one a fault caused, resident memory must
// stay where it was after the first thousand exchanges (judged in a build without a sanitizer),
// and a watchdog ends the run with a report if no exchange completes for a long time (a
// deadlock).
//
//   build/bench/bench_soak [--exchanges N] [--fault-rate R] [--seed S] [--pace BAUD]
//
// Prints one summary line per fault kind and the resident memory; exit 0 when every failure is
// accounted for and memory held, 1 otherwise, 2 for a bad argument, 3 when the watchdog fired.
#include "devices/door_devices.h"
#include "protocol/base_cmd.h"
#include "protocol/cmd_manager.h"
#include "protocol/pirn_commands.h"
#include "sim_bus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>
#include <unistd.h>

namespace {
using namespace std::chrono_literals;

// The host's usual reply wait. Shorter ones make a loaded machine's delays (a model query of
// the link watch in progress, a starved thread) look like faults.
constexpr int kCommandTimeOutMs = 1000;
constexpr int kLateReplyMs = 1300;
constexpr auto kWatchdogLimit = 30s; // far beyond the longest exchange (time-out plus 5 s grace)
constexpr int kBaselineExchanges = 1000;
constexpr double kMemoryTolerance = 0.05;
// AddressSanitizer keeps freed memory in quarantine and ThreadSanitizer keeps shadow and history
// memory, so under them resident memory measures the sanitizer, not the program: only a build
// without them judges it (everything else is checked the same).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kMemoryJudged = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kMemoryJudged = false;
#else
constexpr bool kMemoryJudged = true;
#endif
#else
constexpr bool kMemoryJudged = true;
#endif

enum TFault {
    fNone,
    fAckDropped,
    fBadChecksum,
    fStrayByte,
    fShortReply,
    fRefused,
    fBusy,
    fSilent,
    fLate,
    fHangUp,
    fCount
};
constexpr std::array<const char*, fCount> kFaultNames = {
    "none",    "ack dropped", "bad checksum", "stray byte", "short reply",
    "refused", "busy",        "silent",       "late reply", "hang-up"};
enum TOutcome { oOk, oFailed, oNoReply, oRefused, oOutcomeCount };
constexpr std::array<const char*, oOutcomeCount> kOutcomeNames = {"ok", "failed", "bad reply", "refused"};

long ResidentKb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Ends the process with a report when the exchange counter stops moving.
class TWatchdog {
public:
    explicit TWatchdog(const std::atomic<long>& progress) : FProgress(progress) {
        FThread = std::thread([this] { Run(); });
    }
    ~TWatchdog() {
        {
            std::lock_guard guard(FLock);
            FStop = true;
        }
        FWake.notify_all();
        FThread.join();
    }

private:
    void Run() {
        std::unique_lock lock(FLock);
        long last = -1;
        while (!FStop) {
            if (FWake.wait_for(lock, kWatchdogLimit, [this] { return FStop; }))
                return;
            const long now = FProgress.load();
            if (now == last) {
                std::fprintf(stderr,
                             "watchdog: no exchange completed for %lld s after exchange %ld: deadlock\n",
                             static_cast<long long>(kWatchdogLimit.count()), now);
                std::fflush(stderr);
                std::_Exit(3);
            }
            last = now;
        }
    }
    const std::atomic<long>& FProgress;
    std::mutex FLock;
    std::condition_variable FWake;
    bool FStop = false;
    std::thread FThread;
};

TFault Inject(TSimHost& sim, TFault fault) {
    sim.Device().EditFaults([&](TSimFaults& f) {
        const int pace = f.PaceBaud;
        f = TSimFaults{};
        f.PaceBaud = pace;
        switch (fault) {
        case fAckDropped:
            f.DropAcks = 1;
            break;
        case fBadChecksum:
            f.BadChecksumReplies = 1;
            break;
        case fStrayByte:
            f.StrayByteReplies = 1;
            break;
        case fShortReply:
            f.ShortReplies = 1;
            break;
        case fRefused:
            f.RefuseSuccess = 1;
            break;
        case fBusy:
            f.Busy = true;
            break;
        case fSilent:
            f.Silent = true;
            break;
        case fLate:
            f.ReplyDelayMs = kLateReplyMs;
            break;
        case fHangUp:
            f.HangUpAfterFrames = 0;
            break;
        default:
            break;
        }
    });
    return fault;
}

void ClearFaults(TSimHost& sim) {
    Inject(sim, fNone);
}

// One exchange: a parameter read (data reply) or a password write (success code, asked for).
TOutcome Exchange(TBus& bus, bool write) {
    TCmdExecuteResult result;
    if (write) {
        TDevice_Pirn pirn;
        pirn.SetSystemPassword(QStringLiteral("12345678"));
        pirn.SetManagePassword(QStringLiteral("87654321"));
        pirn.SetUnlockPassword1(QStringLiteral("1234"));
        pirn.SetUnlockPassword2(QStringLiteral("4321"));
        TDeviceCmd_38_S cmd;
        cmd.SetPacker(ParamBlockPacker(pirn, ParamBlock::PirnPasswords));
        cmd.SetWantReturnData(true);
        cmd.SetTimeOutLen(kCommandTimeOutMs);
        cmd.DoPacking();
        bus.Execute(cmd, result);
        if (!result.ExecuteSucc)
            return oFailed;
        const auto* code = dynamic_cast<const TDeviceCmd_Ret*>(result.ReturnCmd.get());
        if (!code)
            return oNoReply;
        return code->IsSuccess() ? oOk : oRefused;
    }
    TDeviceCmd_31_S cmd;
    cmd.SetWantReturnData(true);
    cmd.SetTimeOutLen(kCommandTimeOutMs);
    cmd.DoPacking();
    bus.Execute(cmd, result);
    if (!result.ExecuteSucc)
        return oFailed;
    return dynamic_cast<const TDeviceCmd_31_R*>(result.ReturnCmd.get()) ? oOk : oNoReply;
}

struct TSoakOptions {
    long Exchanges = 100000;
    double FaultRate = 0.01;
    unsigned Seed = std::random_device{}();
    int Pace = 0;
};

// False, after the usage line, for an argument it does not know or a bad value.
bool ParseOptions(const QStringList& args, TSoakOptions& options) {
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        bool ok = true;
        if (args[i] == QLatin1String("--exchanges"))
            options.Exchanges = next.toLong(&ok);
        else if (args[i] == QLatin1String("--fault-rate"))
            options.FaultRate = next.toDouble(&ok);
        else if (args[i] == QLatin1String("--seed"))
            options.Seed = next.toUInt(&ok);
        else if (args[i] == QLatin1String("--pace"))
            options.Pace = next.toInt(&ok);
        else
            ok = false;
        if (!ok || options.Exchanges < kBaselineExchanges || options.FaultRate < 0 || options.FaultRate > 1) {
            std::fprintf(
                stderr,
                "usage: bench_soak [--exchanges N>=%d] [--fault-rate 0..1] [--seed S] [--pace BAUD]\n",
                kBaselineExchanges);
            return false;
        }
        ++i;
    }
    return true;
}

// The device finishes what the fault began before the next exchange: a late reply goes out (the
// device answers no ping meanwhile, so the link watch loses it and asks its model again, which
// must not be delayed in turn), a silent device is found again by the link watch, a hung-up line
// comes back; either way the device is linked again.
void Recover(TBenchBus& bus, TFault fault, long exchange) {
    TSimHost& sim = bus.Sim;
    TRS485CommThread& thread = bus.Thread;
    ClearFaults(sim);
    if (fault == fLate)
        QThread::msleep(kLateReplyMs);
    if (fault == fLate || fault == fSilent) {
        if (!WaitFor([&] { return thread.DeviceLinked() && !thread.DeviceType().isEmpty(); }, 15s))
            std::fprintf(stderr, "exchange %ld: the device was not linked again\n", exchange);
    }
    if (fault == fHangUp) {
        WaitFor([&] { return !thread.Connected(); }, 5s);
        QString error;
        if (!sim.IsPlugged() && !sim.Replug(&error))
            std::fprintf(stderr, "replug: %s\n", qPrintable(error));
        if (!WaitFor([&] { return thread.Connected() && !thread.DeviceType().isEmpty(); }, 15s))
            std::fprintf(stderr, "exchange %ld: the device was not linked again\n", exchange);
    }
}

struct TSoakResult {
    std::array<std::array<long, oOutcomeCount>, fCount> Table{}; // exchanges by fault and outcome
    long Unaccounted = 0;                                        // failures without a fault
    long BaselineKb = 0;
    long EndKb = 0;
};

TSoakResult RunExchanges(TBenchBus& bus, const TSoakOptions& options) {
    std::mt19937 random(options.Seed);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::uniform_int_distribution<int> pick(fNone + 1, fCount - 1);
    TSoakResult result;
    TFault lastFault = fNone;
    long lastFaultAt = -1;
    std::atomic<long> done{0};
    TWatchdog watchdog(done);
    for (long i = 0; i < options.Exchanges; ++i) {
        const TFault fault =
            chance(random) < options.FaultRate ? Inject(bus.Sim, TFault(pick(random))) : fNone;
        const TOutcome outcome = Exchange(bus.Thread, i % 2 == 1);
        ++result.Table[fault][outcome];
        if (outcome != oOk && fault == fNone) {
            ++result.Unaccounted;
            std::fprintf(stderr, "exchange %ld failed (%s) without a fault; the last fault: %s at %ld\n", i,
                         kOutcomeNames[outcome], kFaultNames[lastFault], lastFaultAt);
        }
        if (fault != fNone) {
            lastFault = fault;
            lastFaultAt = i;
            Recover(bus, fault, i);
        }
        // The window's log view and the command-line tool take the traffic log as it comes;
        // the simulated device's own record of frames is the bench's, not the program's.
        bus.TakeLogLines();
        bus.Sim.ClearReceived();
        done = i + 1;
        if (i + 1 == kBaselineExchanges)
            result.BaselineKb = ResidentKb();
    }
    result.EndKb = ResidentKb();
    return result;
}

// The summary; the exit code: 0 when every failure is accounted for and memory held.
int Report(const TSoakOptions& options, const TSoakResult& result, double seconds) {
    std::printf("exchanges: %ld in %.0f s, fault rate %.3f, seed %u\n", options.Exchanges, seconds,
                options.FaultRate, options.Seed);
    std::printf("%-14s %8s %8s %10s %8s\n", "fault", "ok", "failed", "bad reply", "refused");
    for (int f = 0; f < fCount; ++f) {
        const auto& row = result.Table[f];
        std::printf("%-14s %8ld %8ld %10ld %8ld\n", kFaultNames[f], row[oOk], row[oFailed], row[oNoReply],
                    row[oRefused]);
    }
    const double growth =
        result.BaselineKb > 0 ? double(result.EndKb - result.BaselineKb) / result.BaselineKb : 0.0;
    std::printf("resident memory: %ld KB after %d exchanges, %ld KB at the end (%+.1f %%)\n",
                result.BaselineKb, kBaselineExchanges, result.EndKb, growth * 100.0);
    std::printf("failures without a fault: %ld\n", result.Unaccounted);
    const bool memoryHeld = !kMemoryJudged || growth <= kMemoryTolerance;
    if (!kMemoryJudged)
        std::printf("resident memory not judged: built with a sanitizer\n");
    else if (!memoryHeld)
        std::printf("resident memory grew by more than %.0f %%\n", kMemoryTolerance * 100.0);
    return result.Unaccounted == 0 && memoryHeld ? 0 : 1;
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    TSoakOptions options;
    if (!ParseOptions(app.arguments(), options))
        return 2;
    RegisterAllCommands();

    TBenchBus bus(QStringLiteral("Pirn"), options.Pace);
    if (!bus.Start(15s))
        return 1;
    QElapsedTimer timer;
    timer.start();
    const TSoakResult result = RunExchanges(bus, options);
    bus.Thread.Terminate();
    bus.Thread.WaitFor(2s);
    return Report(options, result, timer.elapsed() / 1000.0);
}
