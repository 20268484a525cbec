// The Win32 serial port; compiled only on Windows.
#include "my485_comm.h"

#include <windows.h>

namespace {
HANDLE H(void* h) {
    return static_cast<HANDLE>(h);
}
constexpr DWORD kQueueSize = 4096;
constexpr DWORD kCeIoe = 0x400;
} // namespace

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
    : FCom(INVALID_HANDLE_VALUE), FWakeEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

TMy485Comm::~TMy485Comm() {
    Close();
    if (FWakeEvent)
        CloseHandle(H(FWakeEvent));
}

void TMy485Comm::Wake() {
    if (FWakeEvent)
        SetEvent(H(FWakeEvent));
}

bool TMy485Comm::WaitReadable(std::chrono::milliseconds limit, bool wakeable) {
    // A synchronous port has no handle to wait on for received bytes: its queue is looked at
    // every millisecond, while the wait itself is on the wake event.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (CharReady())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        if (wakeable && FWakeEvent) {
            if (WaitForSingleObject(H(FWakeEvent), 1) == WAIT_OBJECT_0)
                return false;
        } else {
            Sleep(1);
        }
    }
}

std::string TMy485Comm::DevicePath() const {
    if (!FPortName.empty())
        return FPortName;
    return "\\\\.\\COM" + std::to_string(FComPort);
}

bool TMy485Comm::Open() {
    if (FOpened)
        return false;
    std::string path = DevicePath();
    if (path.rfind("\\\\.\\", 0) != 0)
        path = "\\\\.\\" + path;
    std::wstring wide(path.begin(), path.end());
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND)
            FLastOpenError = "Port " + DevicePath() + " not found";
        else if (err == ERROR_ACCESS_DENIED || err == ERROR_SHARING_VIOLATION)
            FLastOpenError = "Port " + DevicePath() + " is busy (in use by another program)";
        else
            FLastOpenError = "Cannot open " + DevicePath() + " (error " + std::to_string(err) + ")";
        return false;
    }
    FCom = h;
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    SetupComm(h, kQueueSize, kQueueSize);
    if (!GetCommState(h, &dcb)) {
        FLastOpenError = "Cannot read the line settings of " + DevicePath();
        Close();
        return false;
    }
    dcb.BaudRate = static_cast<DWORD>(FBaud);
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fAbortOnError = FALSE;
    // RS-485 direction by RTS: the driver raises RTS while bytes wait to be sent and drops it
    // after the last one (where the driver can; otherwise SetCommState refuses it).
    if (FRs485Rts)
        dcb.fRtsControl = RTS_CONTROL_TOGGLE;
    if (!SetCommState(h, &dcb)) {
        FLastOpenError = "Cannot set the line settings of " + DevicePath();
        FLastOpenRefused = FRs485Rts;
        Close();
        return false;
    }
    // ReadChar must come back within 100 ms when no byte arrives.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = 100;
    SetCommTimeouts(h, &timeouts);
    PurgeComm(h, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
    DWORD errors = 0;
    COMSTAT stat{};
    ClearCommError(h, &errors, &stat);
    FLastOpenRefused = false;
    FOpened = true;
    FLastOpenError.clear();
    return true;
}

void TMy485Comm::Close() {
    if (H(FCom) != INVALID_HANDLE_VALUE) {
        CloseHandle(H(FCom));
        FCom = INVALID_HANDLE_VALUE;
        FOpened = false;
    }
}

bool TMy485Comm::CharReady() {
    if (!FOpened)
        return false;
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
    uint8_t b = 0;
    DWORD read = 0;
    if (!ReadFile(H(FCom), &b, 1, &read, nullptr) || read != 1)
        return std::nullopt;
    return b;
}

std::string TMy485Comm::ReadString() {
    if (!FOpened)
        return {};
    DWORD errors = 0;
    COMSTAT stat{};
    if (!ClearCommError(H(FCom), &errors, &stat) || (errors & kCeIoe)) {
        Close();
        return {};
    }
    if (stat.cbInQue == 0)
        return {};
    std::string out(stat.cbInQue, '\0');
    DWORD read = 0;
    ReadFile(H(FCom), out.data(), static_cast<DWORD>(out.size()), &read, nullptr);
    out.resize(read);
    return out;
}

void TMy485Comm::PutString(const std::string& bytes) {
    if (!FOpened || bytes.empty())
        return;
    const auto now = std::chrono::steady_clock::now();
    FSendEnd = std::max(now, FSendEnd) + LineTime(bytes.size());
    DWORD written = 0;
    WriteFile(H(FCom), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::chrono::milliseconds TMy485Comm::WaitForSent() {
    if (!FOpened)
        return {};
    FlushFileBuffers(H(FCom));
    const auto rest = FSendEnd - std::chrono::steady_clock::now();
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(rest), std::chrono::milliseconds{0});
}
