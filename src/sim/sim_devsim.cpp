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
int gSignalPipe = -1;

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
};

// Empty on success, else the usage error.
QString ParseArgs(const QStringList& args, TDevSimArgs& out) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&](QString& into) -> bool {
            if (i + 1 >= args.size())
                return false;
            into = args[++i];
            return true;
        };
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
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
        if (::pipe2(FPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        gSignalPipe = FPipe[1];
        struct sigaction sa {};
        sa.sa_handler = OnStopSignal;
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGINT, &sa, &FOldInt);
        ::sigaction(SIGTERM, &sa, &FOldTerm);
    }
    ~TStopSignals() {
        ::sigaction(SIGINT, &FOldInt, nullptr);
        ::sigaction(SIGTERM, &FOldTerm, nullptr);
        gSignalPipe = -1;
        for (int fd : FPipe)
            if (fd >= 0)
                ::close(fd);
    }
    bool Ok() const { return FPipe[0] >= 0; }
    void Wait() const {
        pollfd pfd{FPipe[0], POLLIN, 0};
        while (::poll(&pfd, 1, -1) < 0 && errno == EINTR) {
        }
    }

private:
    int FPipe[2] = {-1, -1};
    struct sigaction FOldInt {};
    struct sigaction FOldTerm {};
};
} // namespace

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
               "  --help              show this text\n")
        .arg(SimDeviceTypes().join(QStringLiteral(", ")));
}

int RunDevSim(const QStringList& arguments) {
    TDevSimArgs args;
    const QString usageError = ParseArgs(arguments, args);
    if (!usageError.isEmpty())
        return UsageError(usageError);
    if (args.Help) {
        std::fputs(DevSimUsage().toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
        return 0;
    }
    if (args.Type.isEmpty())
        return UsageError(QStringLiteral("No device type given"));
    if (SimCanonicalType(args.Type).isEmpty())
        return UsageError(QStringLiteral("Unknown device type \"%1\" (known: %2)")
                              .arg(args.Type, SimDeviceTypes().join(QStringLiteral(", "))));

    TSimHost host(args.Type);
    QString error;
    if (!args.State.isEmpty() && !SimLoadStateFile(host.Device(), args.State, &error)) {
        PrintErr(error);
        return 1;
    }
    if (args.BaudPace > 0)
        host.Device().EditFaults([&](TSimFaults& f) { f.PaceBaud = args.BaudPace; });
    host.SetLinkPath(args.Link);
    TStopSignals stopSignals;
    if (!stopSignals.Ok()) {
        PrintErr(QStringLiteral("Cannot watch for SIGINT and SIGTERM"));
        return 1;
    }
    if (!host.Start(&error)) {
        PrintErr(error);
        return 1;
    }
    std::fprintf(stdout, "%s\n", host.PortPath().toLocal8Bit().constData());
    std::fflush(stdout);
    stopSignals.Wait();
    host.Stop();
    return 0;
}

int RunDevSim(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    return RunDevSim(args);
}
