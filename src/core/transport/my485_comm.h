#pragma once

#include "serial_line.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The driver calls the port makes beyond the line settings, behind one seam, so that a test can
// stand in for a driver's answers (a driver that refuses low latency, a UART without RS-485
// mode, a converter's latency timer). The port uses the system's unless told otherwise.
class TSerialDriverCalls {
public:
    virtual ~TSerialDriverCalls() = default;
    // ioctl(fd, request, arg): 0, or -1 with errno set.
    virtual int Ioctl(int fd, unsigned long request, void* arg);
    // The text of a small system file (sysfs); nothing when it cannot be read.
    virtual std::optional<std::string> ReadSystemFile(const std::string& path);
};

// The file in which a USB converter's driver shows its latency timer for a device path (the
// stable /dev/serial/by-id link or the device itself); empty where there is no such file.
std::string LatencyTimerFile(const std::string& devicePath);
// The converter's latency timer in ms as its driver reports it, or -1 where it has none.
int ReadLatencyTimerMs(const std::string& devicePath, TSerialDriverCalls* calls = nullptr);

// The one name of a port however path writes it: on Windows "\\.\COM12", "com12" and "COM12"
// are "COM12"; elsewhere the device a link or a relative path leads to (path itself when it leads
// nowhere).
std::string CanonicalPortPath(const std::string& path);
// The port a COM number stands for where no path is given: "COM5" on Windows, /dev/ttyS4
// elsewhere.
std::string ComPortName(int comPort);
// Ports are chosen by COM number (Windows), not by device path.
bool PortsChosenByNumber();

// The system's only access to the bus: one serial port with an RS-485 converter, 8N1, binary,
// at the configured speed. Synchronous, no buffer of its own; only the communication thread
// uses it once it runs.
//
// On Windows the port is COM<ComPort> (through the \\.\ prefix, so COM10 and up work). On Linux
// and macOS it is a device path (PortName); when PortName is empty, COM<n> maps to /dev/ttyS<n-1>.
// Any speed opens on Windows and Linux; other systems offer only the standard ones.
class TMy485Comm : public TSerialLine {
public:
    TMy485Comm();
    ~TMy485Comm() override;
    TMy485Comm(const TMy485Comm&) = delete;
    TMy485Comm& operator=(const TMy485Comm&) = delete;

    // Opens and configures the port; false, and nothing done, when it is already open.
    // On failure LastOpenError() says why. Opening asks the driver for low latency (a driver
    // that has no such setting or refuses it is passed by), switches the kernel's RS-485 mode on
    // when Rs485Rts is set (a driver that cannot is refused: the port stays closed), and reads a
    // USB converter's latency timer.
    bool Open();
    void Close();
    // True when a received byte waits. A port found dead (converter pulled) is closed here.
    bool CharReady() override;
    // Sleeps until a received byte waits (true) or limit has passed. A wakeable wait also ends
    // (false) at Wake(), including one that came before the call. On a closed port it only waits
    // for the limit or the wake. A port found dead is closed here.
    bool WaitReadable(std::chrono::milliseconds limit, bool wakeable) override;
    // Ends the current or the next wakeable wait early; for any thread.
    void Wake();
    // One byte; nothing when the port is closed or no byte came within 100 ms.
    std::optional<uint8_t> ReadChar() override;
    // Everything that waits in the input queue.
    std::string ReadString();
    // Writes all bytes; does nothing when the port is closed. Fire and forget.
    void PutString(const std::string& bytes) override;
    // Waits until the driver reports the bytes written so far sent, and returns how long they
    // still need on the line by its speed, counted from their writing: a pseudo-terminal or a
    // USB converter may report bytes sent that are still on their way. A wait for the device's
    // answer starts after both.
    std::chrono::milliseconds WaitForSent() override;
    // The time bytes take on the line at Baud: 10 bit times each (start, 8 data, stop).
    std::chrono::microseconds LineTime(size_t byteCount) const override {
        return std::chrono::microseconds(FBaud > 0 ? static_cast<int64_t>(byteCount) * 10'000'000 / FBaud
                                                   : 0);
    }

    uint8_t ComPort() const { return FComPort; }
    void SetComPort(uint8_t value) { FComPort = value; }
    int Baud() const { return FBaud; }
    void SetBaud(int value) { FBaud = value; }
    const std::string& PortName() const { return FPortName; }
    void SetPortName(const std::string& value) { FPortName = value; }
    bool Opened() const override { return FOpened; }
    // RTS high while sending, low after the last bit, by the kernel's RS-485 mode.
    bool Rs485Rts() const { return FRs485Rts; }
    void SetRs485Rts(bool value) { FRs485Rts = value; }
    // Not owned; nullptr: the system's calls.
    void SetDriverCalls(TSerialDriverCalls* calls) { FCalls = calls; }
    // The last Open got the port but a setting was refused; opening again does not help.
    bool LastOpenRefused() const { return FLastOpenRefused; }
    // The driver took the low-latency request at the last Open.
    bool LowLatency() const { return FLowLatency; }
    // The converter's latency timer read after the last Open, -1 where it has none.
    int LatencyTimerMs() const { return FLatencyTimerMs; }
    // What the user should know about the open port: a latency timer still above 1 ms, and how
    // to lower it. Empty when nothing.
    const std::string& LatencyNote() const { return FLatencyNote; }
    // The path or device name Open uses.
    std::string DevicePath() const;
    // Why the last Open failed: not found, busy, permission denied (with a hint), or the
    // system's text. Empty after a successful Open.
    const std::string& LastOpenError() const { return FLastOpenError; }

private:
#ifdef _WIN32
    struct TPendingRead;
    enum class TReadResult;
    // The next byte: the port's one read of a byte waited for up to waitMs (and, with wake, until
    // Wake), and left running when the wait ends without it.
    TReadResult AwaitByte(void* wake, unsigned long waitMs, uint8_t& byte);
    // The open port's speed, framing and time-outs; false with LastOpenError set.
    bool ConfigureLine();
    void* FCom;
    void* FWakeEvent; // auto-reset event, set by Wake
    void* FIoEvent;   // manual-reset event of the port's writes and bulk reads
    std::unique_ptr<TPendingRead> FRead;
    void* FPortLock;       // named mutex held while the port is open: a second user is told it is busy
    int FPendingByte = -1; // a byte a wait received before ReadChar asked for it
#else
    int FCom = -1;
    int FWake[2] = {-1, -1}; // self-pipe: Wake writes a byte, a wakeable wait polls and drains it
#endif
    bool FOpened = false;
    uint8_t FComPort = 1;
    int FBaud = 38400;
    std::string FPortName;
    std::string FLastOpenError;
    bool FRs485Rts = false;
    TSerialDriverCalls* FCalls = nullptr;
    bool FLastOpenRefused = false;
    bool FLowLatency = false;
    int FLatencyTimerMs = -1;
    std::string FLatencyNote;
    std::chrono::steady_clock::time_point FSendEnd; // when the last byte written leaves the line
};
