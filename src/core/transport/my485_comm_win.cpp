// The Win32 serial port; compiled only on Windows.
//
// The port is opened for overlapped I/O. Every wait for a received byte waits on the port's one
// read of a byte together with the wake event: a byte wakes the communication thread the moment
// the driver has it, Wake() ends the wait at once, and no wait polls (a 1 ms sleep lasts a whole
// timer tick on Windows, 15.6 ms by default). A wait that ends without its byte leaves the read
// running for the next wait instead of cancelling it: an idle line costs no cancel per wait, and
// no byte is caught between a cancel and its completion. The read time-outs make a read return
// as soon as one byte is there; the port is closed, not cancelled, to end a read still running.
// The modem-status and escape calls are not used: not every driver (nor Wine) offers them.
#include "my485_comm.h"

#include <windows.h>

namespace {
HANDLE H(void* h) {
    return static_cast<HANDLE>(h);
}
constexpr DWORD kQueueSize = 4096;
constexpr DWORD kCeIoe = 0x400;        // CE_IOE: the driver lost the device
constexpr DWORD kReadCharWaitMs = 100; // the read time-out: ReadChar's limit between bytes
constexpr DWORD kWriteWaitMs = 10'000; // a write the driver never finishes is given up

constexpr DWORD kCloseWaitMs = 1000; // for a read still running when the port is closed

// The bytes the driver already holds (the caller knows how many), read at once.
bool ReadWaiting(HANDLE com, HANDLE ioEvent, void* buffer, DWORD size, DWORD& got) {
    OVERLAPPED ov{};
    ov.hEvent = ioEvent;
    ResetEvent(ioEvent);
    got = 0;
    if (ReadFile(com, buffer, size, &got, &ov))
        return true;
    if (GetLastError() != ERROR_IO_PENDING)
        return false;
    // They are there, so the read ends within its time-out, never later.
    return GetOverlappedResult(com, &ov, &got, TRUE) != FALSE;
}

DWORD MsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto rest =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<DWORD>(std::max<int64_t>(rest.count(), 0));
}

// The port's name without the device-namespace prefix, in capitals: "COM12".
std::wstring PortKey(const std::string& path) {
    const std::string name = CanonicalPortPath(path);
    return std::wstring(name.begin(), name.end());
}

std::string BusyText(const std::string& port) {
    return "Port " + port + " is busy (in use by another program)";
}

// Why CreateFile refused the port, from its error code.
std::string OpenFailureText(DWORD err, const std::string& port) {
    if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND)
        return "Port " + port + " not found";
    if (err == ERROR_ACCESS_DENIED || err == ERROR_SHARING_VIOLATION)
        return BusyText(port);
    return "Cannot open " + port + " (error " + std::to_string(err) + ")";
}

// 8N1 at baud, binary, no flow control of any kind, DTR on.
void SetLineSettings(DCB& dcb, DWORD baud, bool rs485Rts) {
    dcb.BaudRate = baud;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    // RS-485 direction by RTS: the driver raises RTS while bytes wait to be sent and drops it
    // after the last one (where the driver can; otherwise SetCommState refuses it).
    dcb.fRtsControl = rs485Rts ? RTS_CONTROL_TOGGLE : RTS_CONTROL_ENABLE;
}
} // namespace

enum class TMy485Comm::TReadResult { Data, Nothing, Woken, Failed };

// The read of one byte the port has running, with the event its end sets and the byte's place:
// they stay put until the read ends.
struct TMy485Comm::TPendingRead {
    OVERLAPPED Ov{};
    HANDLE Event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    uint8_t Byte = 0;
    bool Running = false;
    TPendingRead() = default;
    TPendingRead(const TPendingRead&) = delete;
    TPendingRead& operator=(const TPendingRead&) = delete;
    ~TPendingRead() {
        if (Event)
            CloseHandle(Event);
    }
};

TMy485Comm::TReadResult TMy485Comm::AwaitByte(void* wake, unsigned long waitMs, uint8_t& byte) {
    TPendingRead& read = *FRead;
    const HANDLE com = H(FCom);
    if (!read.Running) {
        read.Ov = OVERLAPPED{};
        read.Ov.hEvent = read.Event;
        ResetEvent(read.Event);
        DWORD got = 0;
        if (ReadFile(com, &read.Byte, 1, &got, &read.Ov)) {
            if (got == 0)
                return TReadResult::Nothing; // the read time-out passed
            byte = read.Byte;
            return TReadResult::Data;
        }
        if (GetLastError() != ERROR_IO_PENDING)
            return TReadResult::Failed;
        read.Running = true;
    }
    const HANDLE handles[2] = {read.Event, H(wake)};
    const DWORD waited = WaitForMultipleObjects(wake ? 2 : 1, handles, FALSE, waitMs);
    if (waited == WAIT_TIMEOUT)
        return TReadResult::Nothing;
    if (wake && waited == WAIT_OBJECT_0 + 1)
        return TReadResult::Woken;
    if (waited != WAIT_OBJECT_0)
        return TReadResult::Failed;
    read.Running = false;
    DWORD got = 0;
    if (!GetOverlappedResult(com, &read.Ov, &got, FALSE))
        return TReadResult::Failed;
    if (got == 0)
        return TReadResult::Nothing;
    byte = read.Byte;
    return TReadResult::Data;
}

// Windows has no ioctls or sysfs: the seam answers "not there", and a converter's latency timer
// is set in its driver's port properties (Device Manager, Port Settings, Advanced).
int TSerialDriverCalls::Ioctl(int, unsigned long, void*) {
    return -1;
}

std::optional<std::string> TSerialDriverCalls::ReadSystemFile(const std::string&) {
    return std::nullopt;
}

std::string LatencyTimerFile(const std::string&) {
    return {};
}

int ReadLatencyTimerMs(const std::string&, TSerialDriverCalls*) {
    return -1;
}

TMy485Comm::TMy485Comm()
    : FCom(INVALID_HANDLE_VALUE), FWakeEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      FIoEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)), FRead(std::make_unique<TPendingRead>()),
      FPortLock(nullptr) {}

TMy485Comm::~TMy485Comm() {
    Close();
    if (FWakeEvent)
        CloseHandle(H(FWakeEvent));
    if (FIoEvent)
        CloseHandle(H(FIoEvent));
}

void TMy485Comm::Wake() {
    if (FWakeEvent)
        SetEvent(H(FWakeEvent));
}

bool TMy485Comm::WaitReadable(std::chrono::milliseconds limit, bool wakeable) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const HANDLE wake = wakeable ? H(FWakeEvent) : nullptr;
    if (!FOpened) {
        if (wake)
            WaitForSingleObject(wake, MsUntil(deadline));
        else
            Sleep(MsUntil(deadline));
        return false;
    }
    if (FPendingByte >= 0)
        return true;
    for (bool first = true;; first = false) {
        const DWORD rest = MsUntil(deadline);
        if (rest == 0 && !first)
            return false;
        uint8_t b = 0;
        switch (AwaitByte(wake, rest, b)) {
        case TReadResult::Data:
            FPendingByte = b;
            return true;
        case TReadResult::Woken:
            return false;
        case TReadResult::Failed:
            Close();
            return false;
        case TReadResult::Nothing:
            break;
        }
    }
}

std::string CanonicalPortPath(const std::string& path) {
    std::string name = path.rfind("\\\\.\\", 0) == 0 ? path.substr(4) : path;
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return name;
}

std::string ComPortName(int comPort) {
    return "COM" + std::to_string(comPort);
}

bool PortsChosenByNumber() {
    return true;
}

std::string TMy485Comm::DevicePath() const {
    if (!FPortName.empty())
        return FPortName;
    return "\\\\.\\" + ComPortName(FComPort);
}

bool TMy485Comm::Open() {
    if (FOpened)
        return false;
    // COM10 and up open only through the device namespace; "COM5" and "\\.\COM5" are the same.
    std::string path = DevicePath();
    if (path.rfind("\\\\.\\", 0) != 0)
        path = "\\\\.\\" + path;
    // The driver refuses a second open of a COM port; the lock says the same where a driver
    // shares the port (a virtual one, Wine's), at least to the other copies of this program.
    const HANDLE lock = CreateMutexW(nullptr, FALSE, (L"Local\\VE-Vuzura-port-" + PortKey(path)).c_str());
    if (lock && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(lock);
        FLastOpenError = BusyText(DevicePath());
        return false;
    }
    const std::wstring wide(path.begin(), path.end());
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        FLastOpenError = OpenFailureText(GetLastError(), DevicePath());
        if (lock)
            CloseHandle(lock);
        return false;
    }
    FCom = h;
    FPortLock = lock;
    FOpened = true; // so that Close below releases the handle
    if (!ConfigureLine()) {
        Close();
        return false;
    }
    PurgeComm(h, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
    DWORD errors = 0;
    COMSTAT stat{};
    ClearCommError(h, &errors, &stat);
    FPendingByte = -1;
    FLastOpenRefused = false;
    FLowLatency = false;
    FLatencyTimerMs = -1;
    FLatencyNote.clear();
    FLastOpenError.clear();
    return true;
}

bool TMy485Comm::ConfigureLine() {
    const HANDLE h = H(FCom);
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    SetupComm(h, kQueueSize, kQueueSize);
    if (!GetCommState(h, &dcb)) {
        FLastOpenError = "Cannot read the line settings of " + DevicePath();
        return false;
    }
    SetLineSettings(dcb, static_cast<DWORD>(FBaud), FRs485Rts);
    if (!SetCommState(h, &dcb)) {
        FLastOpenError = "Cannot set the line settings of " + DevicePath();
        FLastOpenRefused = FRs485Rts;
        return false;
    }
    // A read returns at once with what waits, else with the first byte to come, else after
    // 100 ms; writes have no time-out of their own.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = kReadCharWaitMs;
    if (!SetCommTimeouts(h, &timeouts)) {
        FLastOpenError = "Cannot set the line settings of " + DevicePath();
        return false;
    }
    return true;
}

void TMy485Comm::Close() {
    if (H(FCom) != INVALID_HANDLE_VALUE) {
        // Closing the port ends the read it has running; its byte and its OVERLAPPED are the
        // driver's until then. One that does not end in time keeps them for good (a few bytes),
        // and the next port gets a read of its own.
        CloseHandle(H(FCom));
        FCom = INVALID_HANDLE_VALUE;
        if (FRead->Running && WaitForSingleObject(FRead->Event, kCloseWaitMs) != WAIT_OBJECT_0) {
            (void)FRead.release();
            FRead = std::make_unique<TPendingRead>();
        }
        FRead->Running = false;
    }
    if (FPortLock) {
        CloseHandle(H(FPortLock));
        FPortLock = nullptr;
    }
    FOpened = false;
    FPendingByte = -1;
}

bool TMy485Comm::CharReady() {
    if (!FOpened)
        return false;
    if (FPendingByte >= 0)
        return true;
    if (FRead->Running) {
        // Bytes go to the running read first: ready once it has ended with one.
        uint8_t b = 0;
        switch (AwaitByte(nullptr, 0, b)) {
        case TReadResult::Data:
            FPendingByte = b;
            return true;
        case TReadResult::Failed:
            Close();
            return false;
        default:
            break;
        }
        if (FRead->Running)
            return false;
    }
    DWORD errors = 0;
    COMSTAT stat{};
    if (!ClearCommError(H(FCom), &errors, &stat) || (errors & kCeIoe)) {
        Close();
        return false;
    }
    return stat.cbInQue > 0;
}

std::optional<uint8_t> TMy485Comm::ReadChar() {
    if (!FOpened)
        return std::nullopt;
    if (FPendingByte >= 0) {
        const auto b = static_cast<uint8_t>(FPendingByte);
        FPendingByte = -1;
        return b;
    }
    uint8_t b = 0;
    switch (AwaitByte(nullptr, kReadCharWaitMs, b)) {
    case TReadResult::Data:
        return b;
    case TReadResult::Failed:
        Close();
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::string TMy485Comm::ReadString() {
    if (!CharReady())
        return {};
    std::string out;
    if (FPendingByte >= 0) {
        out.push_back(static_cast<char>(FPendingByte));
        FPendingByte = -1;
    }
    DWORD errors = 0;
    COMSTAT stat{};
    if (!ClearCommError(H(FCom), &errors, &stat) || (errors & kCeIoe)) {
        Close();
        return out;
    }
    if (stat.cbInQue == 0)
        return out;
    std::string more(stat.cbInQue, '\0');
    DWORD got = 0;
    if (!ReadWaiting(H(FCom), H(FIoEvent), more.data(), static_cast<DWORD>(more.size()), got)) {
        Close();
        return out;
    }
    more.resize(got);
    return out + more;
}

void TMy485Comm::PutString(const std::string& bytes) {
    if (!FOpened || bytes.empty())
        return;
    const auto now = std::chrono::steady_clock::now();
    FSendEnd = std::max(now, FSendEnd) + LineTime(bytes.size());
    OVERLAPPED ov{};
    ov.hEvent = H(FIoEvent);
    ResetEvent(H(FIoEvent));
    DWORD written = 0;
    if (WriteFile(H(FCom), bytes.data(), static_cast<DWORD>(bytes.size()), &written, &ov))
        return;
    if (GetLastError() != ERROR_IO_PENDING)
        return;
    // Like a synchronous write: back when the driver has taken every byte.
    if (WaitForSingleObject(H(FIoEvent), kWriteWaitMs) != WAIT_OBJECT_0)
        CancelIoEx(H(FCom), &ov);
    GetOverlappedResult(H(FCom), &ov, &written, TRUE);
}

std::chrono::milliseconds TMy485Comm::WaitForSent() {
    if (!FOpened)
        return {};
    FlushFileBuffers(H(FCom));
    const auto rest = FSendEnd - std::chrono::steady_clock::now();
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(rest), std::chrono::milliseconds{0});
}
