#pragma once

// The host's end of a simulated device's pty for the simulator's own tests: raw reads and
// writes on the slave device path, no communication thread.
#include "protocol/encodings.h"
#include "protocol/protocol_consts.h"
#include "transport/frame_codec.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

class TSimTestPort {
public:
    TSimTestPort() = default;
    explicit TSimTestPort(const QString& path) { Open(path); }
    ~TSimTestPort() { Close(); }
    TSimTestPort(const TSimTestPort&) = delete;
    TSimTestPort& operator=(const TSimTestPort&) = delete;

    bool Open(const QString& path) {
        Close();
        FFd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (FFd < 0)
            return false;
        termios tio{};
        ::tcgetattr(FFd, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(FFd, TCSANOW, &tio);
        return true;
    }
    void Close() {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
    }
    bool IsOpen() const { return FFd >= 0; }

    bool Write(const QByteArray& bytes) {
        return ::write(FFd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    }

    // Up to count bytes, returning early only when the bound runs out.
    QByteArray Read(qsizetype count, int boundMs = 10000) {
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (out.size() < count && t.elapsed() < boundMs) {
            pollfd pfd{FFd, POLLIN, 0};
            if (::poll(&pfd, 1, 20) <= 0 || !(pfd.revents & POLLIN))
                continue;
            char buf[256];
            const ssize_t n = ::read(FFd, buf, size_t(qMin<qsizetype>(count - out.size(), sizeof buf)));
            if (n > 0)
                out.append(buf, n);
        }
        return out;
    }

    // One frame as it came over the line (doubled bytes and all), framed by its declared
    // length so that a frame with a wrong checksum is read whole too; whatever came before its
    // start byte is included.
    QByteArray ReadRawFrame(int boundMs = 10000) {
        QByteArray raw;
        while (true) {
            const QByteArray b = Read(1, boundMs);
            if (b.isEmpty())
                return raw;
            raw.append(b);
            if (uint8_t(b.at(0)) == Bus::kFrameStart)
                break;
        }
        const QByteArray header = Read(3, boundMs);
        raw.append(header);
        if (header.size() < 3)
            return raw;
        qint64 len = 0;
        try {
            len = BcdToInt(header.mid(1, 2));
        } catch (const std::exception&) {
            return raw;
        }
        for (qint64 i = 0; i < len; ++i) {
            QByteArray b = Read(1, boundMs);
            if (!b.isEmpty() && (uint8_t(b.at(0)) == Bus::kFrameStart || uint8_t(b.at(0)) == Bus::kFrameEnd))
                b.append(Read(1, boundMs)); // its double
            raw.append(b);
        }
        raw.append(Read(2, boundMs)); // checksum and end byte
        return raw;
    }

    // The master side went away (pulled converter).
    bool WaitHangUp(int boundMs = 10000) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < boundMs) {
            pollfd pfd{FFd, POLLIN, 0};
            if (::poll(&pfd, 1, 20) > 0 && (pfd.revents & (POLLHUP | POLLERR)))
                return true;
            if (pfd.revents & POLLIN) {
                char buf[256];
                [[maybe_unused]] const ssize_t n = ::read(FFd, buf, sizeof buf);
            }
        }
        return false;
    }

private:
    int FFd = -1;
};

inline QByteArray HexBytes(const char* hex) {
    return QByteArray::fromHex(QByteArray(hex));
}

// The device's acknowledgement and the host's, as they travel.
inline const QByteArray kAck = HexBytes("02B03031304303");
inline const QByteArray kHostAck = HexBytes("02B13031304403");

struct TAnswer {
    QByteArray Ack;
    QByteArray Reply; // undoubled; empty when no reply was expected
};

// Sends one command as the host does, reads the acknowledgement and, when one is expected, the
// reply, and acknowledges that like the host.
inline TAnswer Command(TSimTestPort& port, uint8_t code, const QByteArray& payload, bool wantReply) {
    TAnswer a;
    if (!port.Write(BuildFrame(code, payload)))
        return a;
    a.Ack = port.Read(kAck.size());
    if (wantReply) {
        a.Reply = ExtractFrame(port.ReadRawFrame());
        port.Write(kHostAck);
    }
    return a;
}
