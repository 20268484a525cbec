/*
 * Runs one simulated device from the command line: converter options are taken out of the
 * arguments first, the rest become a TDevSimArgs, and a TSimHost is built for the type and seeded
 * with state and faults. The faults are either switched on at once or armed to switch on after a
 * frame count. Signal watching is set up before the host starts, and the pty path is printed only
 * once Start succeeds. The program then waits for SIGINT or SIGTERM, replugging after hang-ups if
 * asked. After Stop, the record file is written from the device's final state.
 */
#include "sim_devsim.h"

#include "sim_device_types.h"
#include "sim_host.h"
#include "sim_state_json.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {
// Write end of the stop pipe, or -1 while nothing watches; the signal handler only ever writes one
// byte to it.
int gSignalPipe = -1;

// Only write is called here, and errno is saved and restored so the interrupted code never sees it
// change; the pipe is non-blocking, so a full pipe makes the write fail instead of blocking, and
// the byte already there still wakes the waiter.
extern "C" void OnStopSignal(int) {
    const int saved = errno;
    const char b = 1;
    if (gSignalPipe >= 0) [[maybe_unused]]
        const ssize_t n = ::write(gSignalPipe, &b, 1);
    errno = saved;
}

void PrintErr(const QString& text) {
    std::fprintf(stderr, "vuzura-devsim: %s\n", text.toLocal8Bit().constData());
}

// Exit code 2 marks a usage error, apart from 1 for failures while running.
int UsageError(const QString& text) {
    PrintErr(text);
    std::fprintf(stderr, "Try --help.\n");
    return 2;
}

struct TDevSimArgs {
    QString Type;
    QString Link;
    QString State;
    int BaudPace = 0;
    bool Help = false;
    TSimFaults Faults;
    bool HasFaults = false;
    int FaultAfter = -1; // -1: faults on from the start
    // -1: after a hang-up the line stays closed until a stop signal.
    int ReplugAfterMs = -1;
    QString Record;
};

// "name" or "name=N" of --fault into faults; false for an unknown name or a bad count.
bool ParseFault(const QString& option, TSimFaults& f) {
    // Without "=" n is -1, so count() yields each fault's default; e.g. "drop-acks=3" gives eq 9,
    // n 3, DropAcks 3, while plain "hang-up" gives HangUpAfterFrames 0, so the very next frame
    // closes the line.
    const qsizetype eq = option.indexOf(QLatin1Char('='));
    const QString name = eq < 0 ? option : option.left(eq);
    bool ok = true;
    const int n = eq < 0 ? -1 : option.mid(eq + 1).toInt(&ok);
    // Rejects a non-numeric count and an explicit negative one; a count given to busy or silent is
    // accepted and ignored.
    if (!ok || (eq >= 0 && n < 0))
        return false;
    auto count = [&](int dflt) { return n < 0 ? dflt : n; };
    if (name == QLatin1String("busy"))
        f.Busy = true;
    else if (name == QLatin1String("silent"))
        f.Silent = true;
    else if (name == QLatin1String("drop-acks"))
        f.DropAcks = count(1);
    else if (name == QLatin1String("bad-checksum"))
        f.BadChecksumReplies = count(1);
    else if (name == QLatin1String("stray-byte"))
        f.StrayByteReplies = count(1);
    else if (name == QLatin1String("short-reply"))
        f.ShortReplies = count(1);
    else if (name == QLatin1String("late-reply"))
        f.ReplyDelayMs = count(3000);
    else if (name == QLatin1String("hang-up"))
        f.HangUpAfterFrames = count(0);
    else if (name == QLatin1String("refuse-success"))
        f.RefuseSuccess = count(1);
    else if (name == QLatin1String("refuse-acks"))
        f.RefuseAcks = count(1);
    else if (name == QLatin1String("hang-up-after-work"))
        f.HangUpAfterCarryingOut = count(0);
    else if (name == QLatin1String("drop-pings"))
        f.DropPings = count(1);
    else
        return false;
    return true;
}

// "CODE=MS" of --delay (CODE in hexadecimal, 0x optional) into the processing times.
bool ParseDelay(const QString& option, TSimFaults& f) {
    // E.g. "0x3A=250": the prefix is stripped, "3A" parses as 0x3A and ProcessingMs[0x3A] becomes
    // 250; a repeated code keeps the last value.
    const QStringList parts = option.split(QLatin1Char('='));
    if (parts.size() != 2)
        return false;
    QString code = parts[0].trimmed();
    if (code.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        code = code.mid(2);
    bool codeOk = false;
    bool msOk = false;
    const uint code8 = code.toUInt(&codeOk, 16);
    const int ms = parts[1].trimmed().toInt(&msOk);
    // At most two hex digits, so the code always fits the uint8_t key; "0x=5" leaves an empty code
    // and is refused.
    if (!codeOk || code.isEmpty() || code.size() > 2 || !msOk || ms < 0)
        return false;
    f.ProcessingMs[static_cast<uint8_t>(code8)] = ms;
    return true;
}

// What the device did, for a test to compare: one "exec HEX" line per frame it acted on, then
// the fault counters left unused.
bool WriteRecord(const TSimDevice& device, const QString& path) {
    // Mode "w" truncates a record left by an earlier run.
    FILE* out = std::fopen(path.toLocal8Bit().constData(), "w");
    if (!out)
        return false;
    for (const TSimFrame& frame : device.ExecutedFrames())
        std::fprintf(out, "exec %s\n", frame.Bytes.toHex().toUpper().constData());
    // Called after Stop, so these counters are the ones the run left unused.
    const TSimFaults f = device.Faults();
    std::fprintf(
        out, "left armed=%d drop-acks=%d bad-checksum=%d stray-byte=%d short-reply=%d refuse-success=%d\n",
        device.FaultsArmed() ? 1 : 0, f.DropAcks, f.BadChecksumReplies, f.StrayByteReplies, f.ShortReplies,
        f.RefuseSuccess);
    // A buffered write can first fail at fclose, so its result decides success.
    return std::fclose(out) == 0;
}

// Empty on success, else the usage error.
QString ParseArgs(const QStringList& args, TDevSimArgs& out) {
    // A bare argument becomes the type only while none is set; a later --type still overwrites it.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Consumes the option's value by advancing i, so the loop skips it; fails when the option
        // is the last argument.
        auto value = [&](QString& into) -> bool {
            if (i + 1 >= args.size())
                return false;
            into = args[++i];
            return true;
        };
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            // Parsing goes on after --help, so a later usage error still wins over the help text.
            out.Help = true;
        } else if (a == QLatin1String("--type")) {
            if (!value(out.Type))
                return QStringLiteral("--type needs a device type");
        } else if (a == QLatin1String("--link")) {
            if (!value(out.Link))
                return QStringLiteral("--link needs a path");
        } else if (a == QLatin1String("--state")) {
            if (!value(out.State))
                return QStringLiteral("--state needs a file");
        } else if (a == QLatin1String("--baud-pace")) {
            QString n;
            bool ok = value(n);
            out.BaudPace = ok ? n.toInt(&ok) : 0;
            if (!ok || out.BaudPace <= 0)
                return QStringLiteral("--baud-pace needs a positive speed in bit/s");
        } else if (a == QLatin1String("--fault")) {
            QString option;
            if (!value(option) || !ParseFault(option, out.Faults))
                return QStringLiteral("--fault needs one of busy, silent, drop-acks[=N], bad-checksum[=N], "
                                      "stray-byte[=N], short-reply[=N], late-reply[=MS], hang-up[=N], "
                                      "refuse-success[=N], refuse-acks[=N], drop-pings[=N], "
                                      "hang-up-after-work[=N]");
            // Only --fault sets this; --delay fills ProcessingMs alone, which is applied
            // separately.
            out.HasFaults = true;
        } else if (a == QLatin1String("--delay")) {
            QString option;
            if (!value(option) || !ParseDelay(option, out.Faults))
                return QStringLiteral(
                    "--delay needs CODE=MS: a command code in hexadecimal and milliseconds");
        } else if (a == QLatin1String("--fault-after") || a == QLatin1String("--replug-after-ms")) {
            QString n;
            bool ok = value(n);
            // Both options share parsing; 0 is accepted, e.g. --fault-after 0 arms the faults for
            // the very next counted frame.
            const int v = ok ? n.toInt(&ok) : -1;
            if (!ok || v < 0)
                return QStringLiteral("%1 needs a number").arg(a);
            (a == QLatin1String("--fault-after") ? out.FaultAfter : out.ReplugAfterMs) = v;
        } else if (a == QLatin1String("--record")) {
            if (!value(out.Record))
                return QStringLiteral("--record needs a file");
        } else if (a.startsWith(QLatin1Char('-'))) {
            return QStringLiteral("Unknown option %1").arg(a);
        } else if (out.Type.isEmpty()) {
            out.Type = a;
        } else {
            return QStringLiteral("Unexpected argument %1").arg(a);
        }
    }
    return {};
}

// Waits for SIGINT or SIGTERM through a pipe its handler writes to, whatever thread the
// signal lands on.
class TStopSignals {
public:
    TStopSignals() {
        // On failure FPipe stays {-1, -1}, so Ok() reports it and no handler is installed.
        if (::pipe2(FPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        gSignalPipe = FPipe[1];
        struct sigaction sa {};
        // sa_flags is zero, so interrupted calls are not restarted; Wait retries poll on EINTR for
        // that reason.
        sa.sa_handler = OnStopSignal;
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGINT, &sa, &FOldInt);
        ::sigaction(SIGTERM, &sa, &FOldTerm);
    }
    // Old handlers come back before the pipe is forgotten and closed, so OnStopSignal never writes
    // to a closed descriptor.
    ~TStopSignals() {
        ::sigaction(SIGINT, &FOldInt, nullptr);
        ::sigaction(SIGTERM, &FOldTerm, nullptr);
        gSignalPipe = -1;
        for (int fd : FPipe)
            if (fd >= 0)
                ::close(fd);
    }
    bool Ok() const { return FPipe[0] >= 0; }
    // True when a signal came within timeoutMs (-1: wait for it).
    bool Wait(int timeoutMs = -1) const {
        pollfd pfd{FPipe[0], POLLIN, 0};
        int n = 0;
        // An EINTR retry starts the full timeout again.
        while ((n = ::poll(&pfd, 1, timeoutMs)) < 0 && errno == EINTR) {
        }
        // The byte is never read, so once a signal came every later Wait returns true at once;
        // this is what ends the replug loop.
        return n > 0;
    }

private:
    int FPipe[2] = {-1, -1};
    struct sigaction FOldInt {};
    struct sigaction FOldTerm {};
};
} // namespace

// The type list comes from SimDeviceTypes, and the converter's own options are appended.
QString DevSimUsage() {
    return QStringLiteral(
               "Usage: vuzura-devsim [--type] TYPE [--link PATH] [--state FILE.json] [--baud-pace N]\n"
               "Serves a simulated bus device on a pseudo-terminal until interrupted (SIGINT, SIGTERM).\n"
               "Prints the pseudo-terminal's device path as one line once the device answers.\n"
               "\n"
               "  --type TYPE         device type: %1\n"
               "  --link PATH         also keep a symbolic link PATH to the pseudo-terminal (removed at "
               "exit)\n"
               "  --state FILE.json   seed the device's state from this file\n"
               "  --baud-pace N       run the line at N bit/s both ways (10 bits per byte)\n"
               "  --fault F[=N]       switch a fault on (repeatable): busy, silent, drop-acks, "
               "bad-checksum,\n"
               "                      stray-byte, short-reply, late-reply (=MS), hang-up, refuse-success,\n"
               "                      refuse-acks, drop-pings, hang-up-after-work (the frame is\n"
               "                      carried out, then the line closes unanswered)\n"
               "  --delay CODE=MS     take MS milliseconds over each command of code CODE (hexadecimal)\n"
               "                      before its reply (repeatable)\n"
               "  --fault-after N     switch the faults on only when N frames other than model queries\n"
               "                      have come, in the middle of a sequence\n"
               "  --replug-after-ms N after a hang-up, come back on a new pty after N ms\n"
               "  --record FILE       at exit, write the frames the device acted on and the unused faults\n"
               "  --help              show this text\n")
               .arg(SimDeviceTypes().join(QStringLiteral(", "))) +
           SimConverterUsage();
}

int RunDevSim(const QStringList& arguments) {
    TDevSimArgs args;
    QStringList rest = arguments;
    TSimConverter converter;
    // Converter options are removed from rest first, so ParseArgs treats whatever is left over as
    // unknown.
    QString usageError = TakeSimConverterOptions(rest, converter);
    if (usageError.isEmpty())
        usageError = ParseArgs(rest, args);
    if (!usageError.isEmpty())
        return UsageError(usageError);
    if (args.Help) {
        std::fputs(DevSimUsage().toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
        return 0;
    }
    if (args.Type.isEmpty())
        return UsageError(QStringLiteral("No device type given"));
    // Checked here because constructing the device for an unknown type would throw.
    if (SimCanonicalType(args.Type).isEmpty())
        return UsageError(QStringLiteral("Unknown device type \"%1\" (known: %2)")
                              .arg(args.Type, SimDeviceTypes().join(QStringLiteral(", "))));

    TSimHost host(args.Type);
    QString error;
    // State is loaded before faults and Start, so the first frame already meets the seeded state.
    if (!args.State.isEmpty() && !SimLoadStateFile(host.Device(), args.State, &error)) {
        PrintErr(error);
        return 1;
    }
    if (args.BaudPace > 0)
        host.Device().EditFaults([&](TSimFaults& f) { f.PaceBaud = args.BaudPace; });
    // Processing times hold from the start, also when the faults are switched on later.
    if (!args.Faults.ProcessingMs.empty())
        host.Device().EditFaults([&](TSimFaults& f) { f.ProcessingMs = args.Faults.ProcessingMs; });
    // Immediate faults replace the whole struct, ProcessingMs included, but keep the pace set
    // above.
    if (args.HasFaults && args.FaultAfter < 0)
        host.Device().EditFaults([&](TSimFaults& f) {
            const int pace = f.PaceBaud;
            f = args.Faults;
            f.PaceBaud = pace;
        });
    else if (args.HasFaults)
        host.Device().ArmFaults(args.Faults, args.FaultAfter);
    host.SetConverter(converter);
    host.SetLinkPath(args.Link);
    // Handlers go in before Start so a signal during startup still ends the wait.
    TStopSignals stopSignals;
    if (!stopSignals.Ok()) {
        PrintErr(QStringLiteral("Cannot watch for SIGINT and SIGTERM"));
        return 1;
    }
    if (!host.Start(&error)) {
        PrintErr(error);
        return 1;
    }
    // Flushed at once so a parent reading a pipe gets the path as soon as the device answers.
    std::fprintf(stdout, "%s\n", host.PortPath().toLocal8Bit().constData());
    std::fflush(stdout);
    // How often the loop checks whether the device hung up.
    constexpr int kReplugPollMs = 20;
    if (args.ReplugAfterMs < 0) {
        stopSignals.Wait();
    } else {
        // Each round watches for a signal; after a hang-up it waits ReplugAfterMs, still
        // interruptible, then opens a new pty. A failed Replug is only printed, and the loop tries
        // again after another delay.
        while (!stopSignals.Wait(kReplugPollMs)) {
            if (host.IsPlugged())
                continue;
            if (stopSignals.Wait(args.ReplugAfterMs))
                break;
            if (!host.Replug(&error))
                PrintErr(error);
        }
    }
    // Stopped before the record is written, so no frame arrives while it is being written.
    host.Stop();
    if (!args.Record.isEmpty() && !WriteRecord(host.Device(), args.Record)) {
        PrintErr(QStringLiteral("Cannot write %1").arg(args.Record));
        return 1;
    }
    return 0;
}

int RunDevSim(int argc, char** argv) {
    QStringList args;
    // argv[0], the program name, is skipped.
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    return RunDevSim(args);
}
