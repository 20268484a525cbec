#pragma once

#include "bus_clock.h"
#include "echo_filter.h"
#include "frame_receiver.h"
#include "serial_line.h"

#include <QByteArray>
#include <functional>
#include <optional>

// One exchange on the line at a time: pings and their answers, frames written and read, the
// device's acknowledgement, with the converter's echo taken out of everything read. Every byte
// written or read is handed to the log as it goes ("send", "recv", "echo"). Only the
// communication thread uses it, as it is the only one that touches the line.
class TBusExchange {
public:
    using TLog = std::function<void(const char* direction, TBusTime time, const QByteArray& bytes)>;
    using TClock = std::function<TBusTime()>;

    // line and log outlive the exchange; clock: the steady clock unless a test sets its own.
    TBusExchange(TSerialLine& line, TLog log, TClock clock = {});

    // ---- The converter's echo
    void SetEchoMode(TEchoMode mode) { FEcho.SetMode(mode); }
    TEchoMode EchoMode() const { return FEcho.Mode(); }
    // The echo was found or is set, and is taken out of what is read.
    bool EchoActive() const { return FEcho.Active(); }
    // With the echo set on: called once when this many writes in a row had no echo.
    static constexpr int kEchoesMissedNote = 3;
    void SetEchoMissing(std::function<void()> callback) { FEchoMissing = std::move(callback); }
    // An echo may come later than the line time of what was written: a USB converter holds what
    // it receives for its latency timer (16 ms by default, 32 ms on some), and the system
    // schedules.
    static constexpr milliseconds kEchoMargin{100};

    // The line was (re)opened: nothing half read is kept, and what was found about the echo is
    // forgotten.
    void Reset();

    // Writes the bytes; with the echo active, reads their echo back before anything else, so the
    // wait for the device's answer begins when it is in.
    void Send(const QByteArray& bytes);
    // Sends a ping and waits up to wait for the device's one-byte answer (the ping's echo, found
    // now in auto mode, does not count, and the wait begins anew after it). Nothing: no answer.
    std::optional<uint8_t> Ping(milliseconds wait);
    // Waits up to firstWait for a byte, then reads until the receiver ends a frame, a bad frame
    // or a stray run (a stray run ended by a start byte is read on into the frame behind it).
    // Everything read is logged. A wakeable first wait ends early when the line is woken.
    // Returns the valid, undoubled frame, or nothing; raw says whether any byte came.
    struct TReceived {
        QByteArray Frame;
        bool AnyByte = false;
    };
    TReceived Receive(milliseconds firstWait, bool wakeable);
    // Waits up to firstWait for the device's acknowledgement of the frame just written: true for
    // "taken". A late frame of an earlier exchange read before it is dropped and the wait goes on.
    bool AwaitAcknowledgement(milliseconds firstWait);
    // How long the frame just written still needs on the line, once the line reports it sent.
    milliseconds StillOnTheLine() { return FLine.WaitForSent(); }
    // The receiver cuts at any start byte after a stray run (the lift trace's back-to-back
    // reports) instead of at the next pause.
    void SetResync(bool value) { FReceiver.SetResync(value); }

private:
    bool WaitForByte(milliseconds wait, bool wakeable);
    // The next byte read: one handed back by the echo filter first, then the line's.
    std::optional<uint8_t> ReadByte();
    bool PingEchoed(uint8_t byte);
    void TakeEcho(const QByteArray& bytes);
    void NoteMissedEcho(bool missed);
    TBusTime Now() const { return FClock ? FClock() : TBusClock::now(); }

    TSerialLine& FLine;
    TLog FLog;
    TClock FClock;
    TFrameReceiver FReceiver;
    TEchoFilter FEcho;
    QByteArray FHandedBack; // read past the echo, not yet taken
    int FEchoesMissed = 0;  // writes in a row whose echo did not come, with the echo set on
    std::function<void()> FEchoMissing;
};
