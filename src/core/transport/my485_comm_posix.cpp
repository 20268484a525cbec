#include "my485_comm.h"

#include "i18n/messages.h"
#include "my485_comm_speed.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <poll.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/serial.h>
#endif

namespace {
constexpr int kReadCharWaitMs = 100;

speed_t SpeedFor(int baud) {
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    default:
        return 0;
    }
}

// The group a device belongs to; serial devices on Debian belong to "dialout", so that is the
// answer when the device cannot even be looked at.
std::string OwningGroup(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        if (const group* g = ::getgrgid(st.st_gid))
            return g->gr_name;
    return "dialout";
}

std::string OpenErrorText(int err, const std::string& path) {
    switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return "Port " + path + " not found";
    case EBUSY:
        return "Port " + path + " is busy (in use by another program)";
    case EACCES:
    case EPERM:
        return GetMsg(Msg::PortPermissionDenied)
            .arg(QString::fromStdString(path), QString::fromStdString(OwningGroup(path)))
            .toStdString();
    default:
        return "Cannot open " + path + ": " + std::strerror(err);
    }
}

TSerialDriverCalls& SystemCalls() {
    static TSerialDriverCalls calls;
    return calls;
}

// The kernel's name of the device a path stands for: /dev/serial/by-id/usb-..., a link to
// ../../ttyUSB0, gives ttyUSB0.
std::string KernelName(const std::string& path) {
    char resolved[PATH_MAX];
    const std::string real = ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
    const size_t slash = real.rfind('/');
    return slash == std::string::npos ? real : real.substr(slash + 1);
}

// Asks the driver to hand over received bytes at once instead of holding them for its latency
// timer (USB converters shorten the timer to 1 ms). True when the driver took it; a driver
// without such a setting (a pseudo-terminal, some UARTs) or one that refuses is passed by.
bool RequestLowLatency(TSerialDriverCalls& calls, int fd) {
#ifdef __linux__
    serial_struct ss{};
    if (calls.Ioctl(fd, TIOCGSERIAL, &ss) != 0)
        return false;
    if (ss.flags & ASYNC_LOW_LATENCY)
        return true;
    ss.flags |= ASYNC_LOW_LATENCY;
    return calls.Ioctl(fd, TIOCSSERIAL, &ss) == 0;
#else
    (void)calls;
    (void)fd;
    return false;
#endif
}

// The kernel's RS-485 mode: RTS high while sending, low after the last bit, no extra delays.
// 0, or the error the driver gave.
int EnableRs485Rts(TSerialDriverCalls& calls, int fd) {
#if defined(__linux__) && defined(TIOCSRS485)
    serial_rs485 rs{};
    rs.flags = SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
    rs.delay_rts_before_send = 0;
    rs.delay_rts_after_send = 0;
    return calls.Ioctl(fd, TIOCSRS485, &rs) == 0 ? 0 : errno;
#else
    (void)calls;
    (void)fd;
    return ENOTTY;
#endif
}
} // namespace

int TSerialDriverCalls::Ioctl(int fd, unsigned long request, void* arg) {
    return ::ioctl(fd, request, arg);
}

std::optional<std::string> TSerialDriverCalls::ReadSystemFile(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string LatencyTimerFile(const std::string& devicePath) {
#ifdef __linux__
    return "/sys/class/tty/" + KernelName(devicePath) + "/device/latency_timer";
#else
    (void)devicePath;
    return {};
#endif
}

int ReadLatencyTimerMs(const std::string& devicePath, TSerialDriverCalls* calls) {
    const std::string file = LatencyTimerFile(devicePath);
    if (file.empty())
        return -1;
    const std::optional<std::string> text = (calls ? *calls : SystemCalls()).ReadSystemFile(file);
    if (!text)
        return -1;
    char* end = nullptr;
    const long ms = std::strtol(text->c_str(), &end, 10);
    return end != text->c_str() && ms >= 0 && ms <= 255 ? static_cast<int>(ms) : -1;
}

TMy485Comm::TMy485Comm() {
    if (::pipe(FWake) == 0)
        for (int fd : FWake) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
}

TMy485Comm::~TMy485Comm() {
    Close();
    for (int fd : FWake)
        if (fd >= 0)
            ::close(fd);
}

void TMy485Comm::Wake() {
    const char b = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t n = ::write(FWake[1], &b, 1);
}

bool TMy485Comm::WaitReadable(std::chrono::milliseconds limit, bool wakeable) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        pollfd fds[2] = {{FOpened ? FCom : -1, POLLIN, 0}, {wakeable ? FWake[0] : -1, POLLIN, 0}};
        const auto rest =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const int rc = ::poll(fds, 2, static_cast<int>(std::max<int64_t>(rest.count(), 0)));
        if (rc < 0 && errno == EINTR)
            continue;
        if (wakeable && (fds[1].revents & POLLIN)) {
            char drain[64];
            while (::read(FWake[0], drain, sizeof drain) > 0) {
            }
            return false;
        }
        // A byte, a hang-up or an error: the status query tells which and closes a dead port.
        if (rc != 0 && FOpened && fds[0].revents)
            return CharReady();
        if (rc <= 0)
            return false;
    }
}

std::string CanonicalPortPath(const std::string& path) {
    char resolved[PATH_MAX];
    return !path.empty() && realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::string ComPortName(int comPort) {
    return "/dev/ttyS" + std::to_string(comPort > 0 ? comPort - 1 : 0);
}

bool PortsChosenByNumber() {
    return false;
}

std::string TMy485Comm::DevicePath() const {
    if (!FPortName.empty())
        return FPortName;
    return ComPortName(FComPort);
}

bool TMy485Comm::Open() {
    if (FOpened)
        return false;
    const std::string path = DevicePath();
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        FLastOpenError = OpenErrorText(errno, path);
        return false;
    }
    // No sharing: a second program on the same converter would garble the bus.
    if (::ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY) {
        // Not fatal: some pseudo-terminals refuse exclusive mode.
    }
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        FLastOpenError = "Cannot read the line settings of " + path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    // A speed outside the table is set afterwards; until then the line keeps a table speed.
    const speed_t speed = SpeedFor(FBaud);
    ::cfsetispeed(&tio, speed != 0 ? speed : B38400);
    ::cfsetospeed(&tio, speed != 0 ? speed : B38400);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        FLastOpenError = "Cannot set the line settings of " + path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (speed == 0) {
        if (const int err = SetCustomSpeed(fd, FBaud)) {
            const QString text =
                err == EOPNOTSUPP ? GetMsg(Msg::UnsupportedSpeed).arg(QString::fromStdString(path)).arg(FBaud)
                                  : GetMsg(Msg::SpeedNotSet)
                                        .arg(QString::fromStdString(path))
                                        .arg(FBaud)
                                        .arg(QString::fromLocal8Bit(std::strerror(err)));
            FLastOpenError = text.toStdString();
            ::close(fd);
            return false;
        }
    }
    TSerialDriverCalls& calls = FCalls ? *FCalls : SystemCalls();
    FLastOpenRefused = false;
    if (FRs485Rts) {
        if (const int err = EnableRs485Rts(calls, fd)) {
            FLastOpenError =
                GetMsg(Msg::Rs485NotSupported)
                    .arg(QString::fromStdString(path), QString::fromLocal8Bit(std::strerror(err)))
                    .toStdString();
            FLastOpenRefused = true;
            ::close(fd);
            return false;
        }
    }
    FLowLatency = RequestLowLatency(calls, fd);
    // Read after the request: a driver that took it has shortened its timer by now.
    FLatencyTimerMs = ReadLatencyTimerMs(path, &calls);
    FLatencyNote.clear();
    if (FLatencyTimerMs > 1)
        FLatencyNote = GetMsg(Msg::LatencyTimerHigh)
                           .arg(QString::fromStdString(path))
                           .arg(FLatencyTimerMs)
                           .arg(QString::fromStdString(LatencyTimerFile(path)))
                           .toStdString();
    ::tcflush(fd, TCIOFLUSH);
    FCom = fd;
    FOpened = true;
    FLastOpenError.clear();
    return true;
}

void TMy485Comm::Close() {
    if (FCom >= 0) {
        // On a pseudo-terminal the exclusive flag outlives the descriptor: clear it, or a later
        // Open of the same device by a non-root user fails with EBUSY.
        ::ioctl(FCom, TIOCNXCL);
        ::close(FCom);
        FCom = -1;
        FOpened = false;
    }
}

bool TMy485Comm::CharReady() {
    if (!FOpened)
        return false;
    // A vanished device shows as POLLHUP/POLLERR here and EIO from FIONREAD; read() would only
    // return 0, so the status is asked first.
    pollfd pfd{FCom, POLLIN, 0};
    const int rc = ::poll(&pfd, 1, 0);
    if (rc < 0 && errno != EINTR) {
        Close();
        return false;
    }
    if (rc > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL))) {
        Close();
        return false;
    }
    int count = 0;
    if (::ioctl(FCom, FIONREAD, &count) != 0) {
        Close();
        return false;
    }
    return count > 0;
}

std::optional<uint8_t> TMy485Comm::ReadChar() {
    if (!FOpened)
        return std::nullopt;
    pollfd pfd{FCom, POLLIN, 0};
    const int rc = ::poll(&pfd, 1, kReadCharWaitMs);
    if (rc <= 0 || !(pfd.revents & POLLIN))
        return std::nullopt;
    uint8_t b = 0;
    const ssize_t n = ::read(FCom, &b, 1);
    if (n != 1)
        return std::nullopt;
    return b;
}

std::string TMy485Comm::ReadString() {
    if (!CharReady())
        return {};
    int count = 0;
    if (::ioctl(FCom, FIONREAD, &count) != 0 || count <= 0)
        return {};
    std::string out(static_cast<size_t>(count), '\0');
    const ssize_t n = ::read(FCom, out.data(), out.size());
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

void TMy485Comm::PutString(const std::string& bytes) {
    if (!FOpened || bytes.empty())
        return;
    const auto now = std::chrono::steady_clock::now();
    FSendEnd = std::max(now, FSendEnd) + LineTime(bytes.size());
    size_t done = 0;
    // The descriptor is non-blocking: finish the write, waiting for room, like a synchronous one.
    while (done < bytes.size()) {
        const ssize_t n = ::write(FCom, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd pfd{FCom, POLLOUT, 0};
            if (::poll(&pfd, 1, 1000) <= 0)
                return;
            continue;
        }
        return;
    }
}

std::chrono::milliseconds TMy485Comm::WaitForSent() {
    if (!FOpened)
        return {};
    ::tcdrain(FCom);
    const auto rest = FSendEnd - std::chrono::steady_clock::now();
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(rest), std::chrono::milliseconds{0});
}
