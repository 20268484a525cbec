// The serial port against a real pseudo-terminal: this process holds the master side, the port
// opens the slave device path like any serial device.
#include "i18n/messages.h"
#include "transport/my485_comm.h"

#include <QElapsedTimer>
#include <QtTest>
#include <fcntl.h>
#include <grp.h>
#include <linux/serial.h>
#include <pty.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {
struct TPty {
    int Master = -1;
    std::string SlavePath;
    bool Open() {
        int slave = -1;
        char name[256] = {};
        if (::openpty(&Master, &slave, name, nullptr, nullptr) != 0)
            return false;
        SlavePath = name;
        ::fcntl(Master, F_SETFL, ::fcntl(Master, F_GETFL) | O_NONBLOCK);
        // Only the port under test keeps the slave side open, so closing the master hangs it up.
        ::close(slave);
        return true;
    }
    void CloseMaster() {
        if (Master >= 0)
            ::close(Master);
        Master = -1;
    }
    ~TPty() { CloseMaster(); }
    void Write(const std::string& bytes) const {
        QVERIFY(::write(Master, bytes.data(), bytes.size()) == ssize_t(bytes.size()));
    }
    std::string ReadAll(int waitMs = 500) const {
        std::string out;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < waitMs) {
            char buf[256];
            const ssize_t n = ::read(Master, buf, sizeof buf);
            if (n > 0) {
                out.append(buf, size_t(n));
                waitMs = int(t.elapsed()) + 50;
            } else
                QThread::msleep(5);
        }
        return out;
    }
};

bool WaitCharReady(TMy485Comm& port, int ms = 2000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (port.CharReady())
            return true;
        QThread::msleep(1);
    }
    return false;
}
} // namespace

// Stands in for a driver: records the calls, answers the serial-settings and RS-485 ones as
// told, and shows a latency timer; every other call goes to the system.
class TFakeDriver : public TSerialDriverCalls {
public:
    int GetSerialError = 0; // errno for TIOCGSERIAL, 0: answered
    int SetSerialError = 0;
    int Rs485Error = 0;
    std::optional<std::string> LatencyTimer;
    serial_struct Serial{};
    std::optional<serial_rs485> Rs485;
    QList<unsigned long> Requests;
    QStringList FilesRead;

    int Ioctl(int fd, unsigned long request, void* arg) override {
        Requests << request;
        const auto answer = [](int err) {
            errno = err;
            return err ? -1 : 0;
        };
        if (request == TIOCGSERIAL) {
            if (!GetSerialError)
                *static_cast<serial_struct*>(arg) = Serial;
            return answer(GetSerialError);
        }
        if (request == TIOCSSERIAL) {
            if (!SetSerialError)
                Serial = *static_cast<serial_struct*>(arg);
            return answer(SetSerialError);
        }
        if (request == TIOCSRS485) {
            if (!Rs485Error)
                Rs485 = *static_cast<serial_rs485*>(arg);
            return answer(Rs485Error);
        }
        return TSerialDriverCalls::Ioctl(fd, request, arg);
    }
    std::optional<std::string> ReadSystemFile(const std::string& path) override {
        FilesRead << QString::fromStdString(path);
        return QString::fromStdString(path).endsWith(QLatin1String("/device/latency_timer")) ? LatencyTimer
                                                                                             : std::nullopt;
    }
};

class TstSerialPort : public QObject {
    Q_OBJECT
private slots:
    void openConfiguresRaw8N1() {
        TPty pty;
        QVERIFY(pty.Open());
        TMy485Comm port;
        port.SetPortName(pty.SlavePath);
        port.SetBaud(38400);
        QVERIFY(!port.Opened());
        QVERIFY(port.Open());
        QVERIFY(port.Opened());
        QVERIFY(port.LastOpenError().empty());
        // Open on an open port returns false and leaves it open.
        QVERIFY(!port.Open());
        QVERIFY(port.Opened());

        int fd = ::open(pty.SlavePath.c_str(), O_RDWR | O_NOCTTY);
        if (fd >= 0) {
            termios tio{};
            QCOMPARE(::tcgetattr(fd, &tio), 0);
            QCOMPARE(int(tio.c_cflag & CSIZE), int(CS8));
            QVERIFY(!(tio.c_cflag & PARENB));
            QVERIFY(!(tio.c_cflag & CSTOPB));
            QVERIFY(!(tio.c_lflag & ICANON));
            QCOMPARE(::cfgetospeed(&tio), speed_t(B38400));
            ::close(fd);
        }
    }

    void readAndWrite() {
        TPty pty;
        QVERIFY(pty.Open());
        TMy485Comm port;
        port.SetPortName(pty.SlavePath);
        QVERIFY(port.Open());
        QVERIFY(!port.CharReady());

        // Binary bytes, including the ones a terminal would treat specially.
        const std::string bytes("\x02\x03\x0A\x0D\x11\x13\xFF\x00", 8);
        pty.Write(bytes);
        QVERIFY(WaitCharReady(port));
        std::string got;
        for (size_t i = 0; i < bytes.size(); ++i) {
            auto b = port.ReadChar();
            QVERIFY(b.has_value());
            got.push_back(char(*b));
        }
        QCOMPARE(QByteArray::fromStdString(got).toHex(), QByteArray::fromStdString(bytes).toHex());

        port.PutString(bytes);
        QCOMPARE(QByteArray::fromStdString(pty.ReadAll()).toHex(), QByteArray::fromStdString(bytes).toHex());

        // ReadString takes what has arrived; the pty may hand the three bytes over in pieces.
        pty.Write("abc");
        std::string read;
        QElapsedTimer t;
        t.start();
        while (read.size() < 3 && t.elapsed() < 10000)
            if (WaitCharReady(port))
                read += port.ReadString();
        QCOMPARE(read, std::string("abc"));
    }

    void emptyReadReturnsWithinTheByteLimit() {
        TPty pty;
        QVERIFY(pty.Open());
        TMy485Comm port;
        port.SetPortName(pty.SlavePath);
        QVERIFY(port.Open());
        QElapsedTimer t;
        t.start();
        QVERIFY(!port.ReadChar().has_value());
        const qint64 ms = t.elapsed();
        QVERIFY2(ms >= 90, qPrintable(QString::number(ms)));
    }

    // The thread sleeps in this wait: a byte ends it, a wake ends a wakeable one (also a wake
    // that came before it) and only that, and a hang-up closes the port.
    void waitReadableEndsAtAByteAWakeOrAHangUp() {
        using namespace std::chrono_literals;
        TPty pty;
        QVERIFY(pty.Open());
        TMy485Comm port;
        port.SetPortName(pty.SlavePath);
        QVERIFY(port.Open());
        constexpr auto kLong = 60s; // a wait that ran to this limit was not ended by its event
        QElapsedTimer t;
        t.start();

        port.Wake();
        QVERIFY(!port.WaitReadable(20ms, false)); // not wakeable: runs to its limit
        QVERIFY(!port.WaitReadable(kLong, true)); // the earlier wake ends it
        QVERIFY(t.elapsed() < 30000);

        std::thread waker([&] {
            QThread::msleep(50);
            port.Wake();
        });
        t.restart();
        QVERIFY(!port.WaitReadable(kLong, true));
        QVERIFY(t.elapsed() < 30000);
        waker.join();

        pty.Write("x");
        QVERIFY(port.WaitReadable(kLong, false));
        QCOMPARE(port.ReadChar().value_or(0), uint8_t('x'));

        pty.CloseMaster();
        t.restart();
        QVERIFY(!port.WaitReadable(kLong, false));
        QVERIFY(t.elapsed() < 30000);
        QVERIFY(!port.Opened());
        // Closed, it only waits for its limit or a wake.
        port.Wake();
        QVERIFY(!port.WaitReadable(kLong, true));
        QVERIFY(!port.WaitReadable(20ms, false));
    }

    void closedPortDoesNothing() {
        TMy485Comm port;
        QVERIFY(!port.CharReady());
        QVERIFY(!port.ReadChar().has_value());
        QVERIFY(port.ReadString().empty());
        port.PutString("x");
        port.Close();
        QVERIFY(!port.Opened());
    }

    void openFailureSaysWhy() {
        TMy485Comm port;
        port.SetPortName("/dev/no-such-vuzura-port");
        QVERIFY(!port.Open());
        QVERIFY(!port.Opened());
        QVERIFY(QString::fromStdString(port.LastOpenError()).contains(QStringLiteral("not found")));
        port.SetPortName(QDir::tempPath().toStdString());
        QVERIFY(!port.Open());
        QVERIFY(!port.LastOpenError().empty());
        TMy485Comm badSpeed;
        TPty pty;
        QVERIFY(pty.Open());
        badSpeed.SetPortName(pty.SlavePath);
        badSpeed.SetBaud(0);
        QVERIFY(!badSpeed.Open());
        QVERIFY(!badSpeed.Opened());
        QVERIFY(QString::fromStdString(badSpeed.LastOpenError()).contains(QStringLiteral("0 bit/s")));
    }

    // A port the user may not open names the group that owns it and the command to join it, in
    // the one text the window's tooltip and the command-line tool both show.
    void deniedPortNamesItsGroup() {
        // A device node needs no special kind here: open() refuses before it looks at the kind.
        QTemporaryFile node;
        QVERIFY(node.open());
        const std::string nodePath = node.fileName().toStdString();
        QVERIFY(::chmod(nodePath.c_str(), 0660) == 0);
        struct stat st {};
        QVERIFY(::stat(nodePath.c_str(), &st) == 0);
        const group* owner = ::getgrgid(st.st_gid);
        QVERIFY(owner);
        const QString groupName = QString::fromLocal8Bit(owner->gr_name);
        TMy485Comm port;
        port.SetPortName(nodePath);
        // The super-user ignores permissions; file-system user and group ids of nobody do not.
        const bool asRoot = ::geteuid() == 0;
        if (asRoot) {
            ::setfsgid(65534);
            ::setfsuid(65534);
        }
        const bool opened = port.Open();
        if (asRoot) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
        QVERIFY(!opened);
        const QString path = QString::fromStdString(nodePath);
        QCOMPARE(QString::fromStdString(port.LastOpenError()),
                 GetMsg(Msg::PortPermissionDenied).arg(path, groupName));
        QVERIFY(QString::fromStdString(port.LastOpenError())
                    .contains(QStringLiteral("sudo usermod -aG ") + groupName));
    }

    // A speed outside the fixed table is set through the kernel's arbitrary-speed interface. A
    // pty carries bytes at any speed, so what shows is that the port opens, keeps the speed as
    // an arbitrary one, and carries bytes.
    void speedOutsideTheTableOpens_data() {
        QTest::addColumn<int>("baud");
        QTest::newRow("MIDI") << 31250;
        QTest::newRow("odd") << 12345;
        QTest::newRow("fast") << 250000;
    }
    void speedOutsideTheTableOpens() {
        QFETCH(int, baud);
        TPty pty;
        QVERIFY(pty.Open());
        TMy485Comm port;
        port.SetPortName(pty.SlavePath);
        port.SetBaud(baud);
        QVERIFY2(port.Open(), port.LastOpenError().c_str());
        int fd = ::open(pty.SlavePath.c_str(), O_RDWR | O_NOCTTY);
        QVERIFY(fd >= 0);
        termios tio{};
        QCOMPARE(::tcgetattr(fd, &tio), 0);
        ::close(fd);
        constexpr tcflag_t kBother = 0010000; // the kernel's BOTHER, unknown to <termios.h>
        QCOMPARE(tio.c_cflag & CBAUD, kBother);
        QCOMPARE(int(tio.c_cflag & CSIZE), int(CS8));
        port.PutString("\x02\x03");
        QCOMPARE(QByteArray::fromStdString(pty.ReadAll()), QByteArray("\x02\x03"));
    }

    // The time a frame needs on the line: 10 bit times a byte.
    void lineTime() {
        TMy485Comm port;
        port.SetBaud(4800);
        QCOMPARE(port.LineTime(98).count(), 204166);
        port.SetBaud(38400);
        QCOMPARE(port.LineTime(7).count(), 1822);
        QCOMPARE(port.WaitForSent().count(), 0); // closed: nothing to wait for
    }

    void pulledConverterClosesThePortAndItReopens() {
        TPty pty;
        QVERIFY(pty.Open());
        const std::string path = pty.SlavePath;
        TMy485Comm port;
        port.SetPortName(path);
        QVERIFY(port.Open());
        pty.CloseMaster();
        QVERIFY(!port.CharReady());
        QVERIFY(!port.Opened());

        // The device path is back (a new pty under the same name via a link).
        TPty again;
        QVERIFY(again.Open());
        const QString link =
            QDir::tempPath() + QStringLiteral("/vuzura-tst-port-%1").arg(QCoreApplication::applicationPid());
        QFile::remove(link);
        QVERIFY(QFile::link(QString::fromStdString(again.SlavePath), link));
        port.SetPortName(link.toStdString());
        QVERIFY(port.Open());
        QVERIFY(port.Opened());
        again.Write("x");
        QVERIFY(WaitCharReady(port));
        QFile::remove(link);
    }

    // Opening asks the driver for low latency; a driver without the setting or one that refuses
    // it still gives an open port, without a message.
    void openAsksForLowLatency_data() {
        QTest::addColumn<int>("getError");
        QTest::addColumn<int>("setError");
        QTest::addColumn<bool>("granted");
        QTest::newRow("granted") << 0 << 0 << true;
        QTest::newRow("no such setting (a pseudo-terminal)") << ENOTTY << 0 << false;
        QTest::newRow("refused") << 0 << EPERM << false;
    }
    void openAsksForLowLatency() {
        QFETCH(int, getError);
        QFETCH(int, setError);
        QFETCH(bool, granted);
        TPty pty;
        QVERIFY(pty.Open());
        TFakeDriver driver;
        driver.GetSerialError = getError;
        driver.SetSerialError = setError;
        TMy485Comm port;
        port.SetDriverCalls(&driver);
        port.SetPortName(pty.SlavePath);
        QVERIFY(port.Open());
        QVERIFY(port.LastOpenError().empty());
        QVERIFY(driver.Requests.contains(TIOCGSERIAL));
        QCOMPARE(driver.Requests.contains(TIOCSSERIAL), getError == 0);
        QCOMPARE(port.LowLatency(), granted);
        QCOMPARE(bool(driver.Serial.flags & ASYNC_LOW_LATENCY), granted);
        QVERIFY(!driver.Requests.contains(TIOCSRS485)); // not asked for
        pty.Write("x");
        QVERIFY(WaitCharReady(port));
    }

    // A latency timer still above 1 ms after the request is reported with the file that lowers
    // it; 1 ms, or a driver without a timer, gives no note.
    void latencyTimerLeftHighIsReported_data() {
        QTest::addColumn<QString>("timer");
        QTest::addColumn<int>("ms");
        QTest::addColumn<bool>("note");
        QTest::newRow("16 ms") << "16\n" << 16 << true;
        QTest::newRow("1 ms") << "1\n" << 1 << false;
        QTest::newRow("no timer") << QString() << -1 << false;
    }
    void latencyTimerLeftHighIsReported() {
        QFETCH(QString, timer);
        QFETCH(int, ms);
        QFETCH(bool, note);
        TPty pty;
        QVERIFY(pty.Open());
        TFakeDriver driver;
        if (!timer.isNull())
            driver.LatencyTimer = timer.toStdString();
        TMy485Comm port;
        port.SetDriverCalls(&driver);
        port.SetPortName(pty.SlavePath);
        QVERIFY(port.Open());
        QCOMPARE(port.LatencyTimerMs(), ms);
        const std::string name = pty.SlavePath.substr(pty.SlavePath.rfind('/') + 1);
        const QString file =
            QStringLiteral("/sys/class/tty/%1/device/latency_timer").arg(QString::fromStdString(name));
        QVERIFY2(driver.FilesRead.contains(file), qPrintable(driver.FilesRead.join(' ')));
        QCOMPARE(!port.LatencyNote().empty(), note);
        if (note) {
            QCOMPARE(
                QString::fromStdString(port.LatencyNote()),
                GetMsg(Msg::LatencyTimerHigh).arg(QString::fromStdString(pty.SlavePath)).arg(16).arg(file));
        }
    }

    // RS-485 direction by RTS: the kernel's mode with RTS on while sending and off after, no
    // delays; a driver that cannot is refused with the port's name and the port stays closed.
    void rs485DirectionByRts() {
        TPty pty;
        QVERIFY(pty.Open());
        TFakeDriver driver;
        TMy485Comm port;
        port.SetDriverCalls(&driver);
        port.SetPortName(pty.SlavePath);
        port.SetRs485Rts(true);
        QVERIFY(port.Open());
        QVERIFY(driver.Rs485);
        QCOMPARE(driver.Rs485->flags & (SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND | SER_RS485_RTS_AFTER_SEND),
                 uint32_t(SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND));
        QCOMPARE(driver.Rs485->delay_rts_before_send, 0u);
        QCOMPARE(driver.Rs485->delay_rts_after_send, 0u);
        QVERIFY(!port.LastOpenRefused());
        port.Close();

        driver.Rs485Error = ENOTTY;
        QVERIFY(!port.Open());
        QVERIFY(!port.Opened());
        QVERIFY(port.LastOpenRefused());
        QCOMPARE(
            QString::fromStdString(port.LastOpenError()),
            GetMsg(Msg::Rs485NotSupported)
                .arg(QString::fromStdString(pty.SlavePath), QString::fromLocal8Bit(std::strerror(ENOTTY))));

        // The system's own answer on a pseudo-terminal: no RS-485 mode either.
        TMy485Comm plain;
        plain.SetPortName(pty.SlavePath);
        plain.SetRs485Rts(true);
        QVERIFY(!plain.Open());
        QVERIFY(plain.LastOpenRefused());
        QVERIFY(
            QString::fromStdString(plain.LastOpenError()).contains(QString::fromStdString(pty.SlavePath)));
    }
};

QTEST_GUILESS_MAIN(TstSerialPort)
#include "tst_serial_port.moc"
