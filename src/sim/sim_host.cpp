#include "sim_host.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <utility>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {
// A write the host does not drain for this long is given up, as a device's transmitter would
// send it into the void.
constexpr std::chrono::milliseconds kWriteStall{1000};
// While the master reports a hang-up (cannot happen while the slave is held open) the thread
// looks again after this pause instead of spinning.
constexpr std::chrono::milliseconds kHangUpRetry{10};
constexpr int kBitsPerByte = 10; // start bit, 8 data bits, stop bit

QString SysError(const QString& what) {
    return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
}

bool IsSymlink(const QString& path) {
    struct stat st {};
    return ::lstat(path.toLocal8Bit().constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool Exists(const QString& path) {
    struct stat st {};
    return ::lstat(path.toLocal8Bit().constData(), &st) == 0;
}

// Points the link at target, replacing an earlier link in one step.
bool MakeLink(const QString& link, const QString& target, QString* error) {
    if (link.isEmpty())
        return true;
    if (Exists(link) && !IsSymlink(link)) {
        if (error)
            *error = QStringLiteral("%1 exists and is not a symbolic link").arg(link);
        return false;
    }
    const QByteArray tmp = (link + QStringLiteral(".%1.tmp").arg(::getpid())).toLocal8Bit();
    ::unlink(tmp.constData());
    if (::symlink(target.toLocal8Bit().constData(), tmp.constData()) != 0 ||
        ::rename(tmp.constData(), link.toLocal8Bit().constData()) != 0) {
        if (error)
            *error = SysError(QStringLiteral("Cannot make the link %1").arg(link));
        ::unlink(tmp.constData());
        return false;
    }
    return true;
}

// Removes the link only while it still points to target, so a link repointed by someone else
// (or a reused pty number) is left alone.
void RemoveLink(const QString& link, const QString& target) {
    if (link.isEmpty() || !IsSymlink(link))
        return;
    char buf[4096];
    const ssize_t n = ::readlink(link.toLocal8Bit().constData(), buf, sizeof buf - 1);
    if (n > 0 && QString::fromLocal8Bit(buf, n) == target)
        ::unlink(link.toLocal8Bit().constData());
}

void CloseFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}
} // namespace

// The device's line: writes to the master, waits that end early when the host object stops the
// thread, and the hang-up that closes the pty. With a USB latency timer, what is written is held
// and handed over at the timer's next multiple; every wait of the device thread hands over what
// has fallen due meanwhile.
class TSimHost::TPtyLink : public TSimLink {
public:
    explicit TPtyLink(TSimHost& host) : FHost(host) {}

    // The converter's way to the host: the device's bytes and the echo.
    bool Emit(const char* data, qsizetype size) {
        const int latency = FHost.FUsbLatencyMs;
        if (latency <= 0 && FHeld.isEmpty())
            return WriteAll(data, size);
        if (FHeld.isEmpty())
            FFlushAt = NextMultiple(std::chrono::steady_clock::now(), latency > 0 ? latency : 1);
        FHeld.append(data, size);
        return true;
    }

    // Hands over what is held once its time has come; false when the line is gone.
    bool FlushDue() {
        if (FHeld.isEmpty() || std::chrono::steady_clock::now() < FFlushAt)
            return true;
        const QByteArray held = std::exchange(FHeld, QByteArray());
        return WriteAll(held.constData(), held.size());
    }

    // How long until the held bytes fall due; nothing when nothing is held.
    std::optional<std::chrono::nanoseconds> FlushIn() const {
        if (FHeld.isEmpty())
            return std::nullopt;
        return std::max(std::chrono::nanoseconds(0), FFlushAt - std::chrono::steady_clock::now());
    }

    void Write(const QByteArray& bytes, int paceBaud) override {
        if (paceBaud <= 0) {
            Emit(bytes.constData(), bytes.size());
            return;
        }
        const auto byteTime = std::chrono::nanoseconds(1'000'000'000LL * kBitsPerByte / paceBaud);
        const auto start = std::chrono::steady_clock::now();
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            // A byte reaches the host when its 10 bit times are over: every byte whose time has
            // come goes out at once; then wait for the next one's.
            const auto elapsed = std::chrono::steady_clock::now() - start;
            const qsizetype due = qMin<qsizetype>(bytes.size(), elapsed / byteTime);
            if (due > sent) {
                if (!Emit(bytes.constData() + sent, due - sent))
                    return;
                sent = due;
            }
            if (sent < bytes.size() &&
                !WaitFor(start + (sent + 1) * byteTime - std::chrono::steady_clock::now()))
                return;
        }
    }

    bool Wait(std::chrono::milliseconds ms) override { return WaitFor(ms); }

    void HangUp() override {
        std::lock_guard lock(FHost.FMutex);
        FHost.ClosePtyLocked();
    }

    // False when the thread is being ended.
    bool WaitFor(std::chrono::nanoseconds time) {
        const auto end = std::chrono::steady_clock::now() + time;
        // Held bytes that fall due during the wait are handed over on time.
        while (const std::optional<std::chrono::nanoseconds> flushIn = FlushIn()) {
            if (std::chrono::steady_clock::now() + *flushIn > end)
                break;
            if (!Sleep(*flushIn))
                return false;
            FlushDue();
        }
        return Sleep(end - std::chrono::steady_clock::now());
    }

private:
    static std::chrono::steady_clock::time_point NextMultiple(std::chrono::steady_clock::time_point t,
                                                              int ms) {
        const auto period = std::chrono::milliseconds(ms);
        const auto since = t.time_since_epoch();
        return std::chrono::steady_clock::time_point((since / period + 1) * period);
    }

    bool Sleep(std::chrono::nanoseconds time) {
        if (time.count() < 0)
            time = {};
        const timespec ts{static_cast<time_t>(time.count() / 1'000'000'000),
                          static_cast<long>(time.count() % 1'000'000'000)};
        pollfd pfd{FHost.FWake[0], POLLIN, 0};
        int rc;
        do
            rc = ::ppoll(&pfd, 1, &ts, nullptr);
        while (rc < 0 && errno == EINTR);
        return rc == 0;
    }

    // False when the bytes could not all be written (thread ending, line gone, host stalled).
    bool WriteAll(const char* data, qsizetype size) {
        const int fd = FHost.FMaster; // only this thread closes it while running
        qsizetype done = 0;
        while (done < size) {
            const ssize_t n = ::write(fd, data + done, static_cast<size_t>(size - done));
            if (n > 0) {
                done += n;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN)
                return false;
            pollfd fds[2] = {{fd, POLLOUT, 0}, {FHost.FWake[0], POLLIN, 0}};
            if (::poll(fds, 2, int(kWriteStall.count())) <= 0 || fds[1].revents)
                return false;
        }
        return true;
    }

    TSimHost& FHost;
    QByteArray FHeld;
    std::chrono::steady_clock::time_point FFlushAt;
};

TSimHost::TSimHost(const QString& deviceType) : FDevice(std::make_unique<TSimDevice>(deviceType)) {}

TSimHost::~TSimHost() {
    Stop();
}

void TSimHost::Stop() {
    CloseLine();
}

void TSimHost::Unplug() {
    CloseLine();
}

bool TSimHost::Replug(QString* error) {
    if (IsPlugged())
        return true;
    CloseLine(); // joins a thread that ended on a hang-up
    FDevice->ResetLine();
    return OpenLine(error);
}

bool TSimHost::IsPlugged() const {
    // Under the lock the pty is closed under: a host that has seen the hang-up finds the line
    // unplugged, never the moment between the master's close and the flag.
    std::lock_guard lock(FMutex);
    return FPlugged;
}

QString TSimHost::PortPath() const {
    std::lock_guard lock(FMutex);
    return FSlavePath;
}

bool TSimHost::OpenLine(QString* error) {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        if (error)
            *error = SysError(QStringLiteral("Cannot create a pseudo-terminal"));
        return false;
    }
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    termios tio{};
    if (::tcgetattr(slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    if (::pipe2(FWake, O_CLOEXEC | O_NONBLOCK) != 0) {
        if (error)
            *error = SysError(QStringLiteral("Cannot start the simulated device"));
        ::close(master);
        ::close(slave);
        return false;
    }
    const QString slavePath = QString::fromLocal8Bit(name);
    if (!MakeLink(FLinkPath, slavePath, error)) {
        ::close(master);
        ::close(slave);
        CloseFd(FWake[0]);
        CloseFd(FWake[1]);
        return false;
    }
    {
        std::lock_guard lock(FMutex);
        FMaster = master;
        FSlave = slave;
        FSlavePath = slavePath;
        FPlugged = true;
    }
    FThread = std::thread([this] { Run(); });
    return true;
}

void TSimHost::CloseLine() {
    if (FWake[1] >= 0) {
        const char b = 1;
        [[maybe_unused]] const ssize_t n = ::write(FWake[1], &b, 1);
    }
    if (FThread.joinable())
        FThread.join();
    {
        std::lock_guard lock(FMutex);
        ClosePtyLocked();
    }
    CloseFd(FWake[0]);
    CloseFd(FWake[1]);
}

void TSimHost::ClosePtyLocked() {
    FPlugged = false;
    RemoveLink(FLinkPath, FSlavePath);
    // The slave is closed first, so the host's descriptor is the last one when the master
    // goes and the host sees the hang-up.
    CloseFd(FSlave);
    CloseFd(FMaster);
    FSlavePath.clear();
}

bool TSimHost::Deliver(const QByteArray& bytes, TPtyLink& link,
                       std::chrono::steady_clock::time_point& lineFree) {
    const int pace = FDevice->Faults().PaceBaud;
    const auto delivered = [this] {
        FLastDelivered = std::chrono::steady_clock::now().time_since_epoch().count();
    };
    if (pace <= 0) {
        delivered();
        // The converter's echo reaches the host before anything the device answers.
        if (FEcho && !link.Emit(bytes.constData(), bytes.size()))
            return false;
        FDevice->Receive(bytes, link);
        return true;
    }
    // A pty hands over the host's bytes at once; on a paced line each one reaches the device only
    // when its 10 bit times are over, after the byte before it.
    const auto byteTime = std::chrono::nanoseconds(1'000'000'000LL * kBitsPerByte / pace);
    // The wait is to the nanosecond: rounding each byte up to a millisecond would slow the line
    // fourfold at 38400 bit/s.
    // The bytes of one write follow each other without a gap, so a late wake-up is not added to
    // every byte.
    lineFree = std::max(lineFree, std::chrono::steady_clock::now());
    for (char c : bytes) {
        lineFree += byteTime;
        const auto wait = lineFree - std::chrono::steady_clock::now();
        if (wait.count() > 0 && !link.WaitFor(wait))
            return false;
        delivered();
        if (FEcho && !link.Emit(&c, 1))
            return false;
        FDevice->Receive(QByteArray(1, c), link);
    }
    return true;
}

void TSimHost::Run() {
#ifdef __linux__
    // A paced byte is due to the microsecond; the default 50 us of slack on every timed wait
    // would make the simulated line slower than the wire.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
    TPtyLink link(*this);
    std::chrono::steady_clock::time_point lineFree;
    char buf[512];
    while (FPlugged) {
        // Sleeps until the host writes, or until the device has a frame of its own to send.
        const std::optional<std::chrono::milliseconds> ownFrameIn = FDevice->SendOwnFrames(link);
        int timeout = ownFrameIn ? static_cast<int>(ownFrameIn->count()) : -1;
        if (const std::optional<std::chrono::nanoseconds> flushIn = link.FlushIn()) {
            const int ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*flushIn).count());
            timeout = timeout < 0 ? ms : std::min(timeout, ms);
        }
        pollfd fds[2] = {{FMaster, POLLIN, 0}, {FWake[0], POLLIN, 0}};
        if (::poll(fds, 2, timeout) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[1].revents)
            break;
        link.FlushDue();
        if (fds[0].revents & POLLIN) {
            const ssize_t n = ::read(FMaster, buf, sizeof buf);
            if (n > 0 && !Deliver(QByteArray(buf, n), link, lineFree))
                break;
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            if (!link.Wait(kHangUpRetry))
                break;
        } else if (fds[0].revents & POLLNVAL) {
            break;
        }
    }
}
