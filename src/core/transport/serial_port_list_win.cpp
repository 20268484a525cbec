// The COM ports Windows knows: the devices of the Ports class and of the COM-port interface, each
// with the name its driver gave it; the registry's SERIALCOMM map adds ports no driver lists
// there (some virtual ports, Wine's). Compiled only on Windows.
#include "serial_port_list.h"

#include <QSet>
// windows.h first: setupapi.h needs its types.
// clang-format off
#include <windows.h>
#include <setupapi.h>
// clang-format on

namespace {
// GUID_DEVCLASS_PORTS and GUID_DEVINTERFACE_COMPORT.
constexpr GUID kPortsClass = {0x4D36E978, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
constexpr GUID kComPortInterface = {
    0x86E0D1E0, 0x8089, 0x11D0, {0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73}};

QString FromWide(const wchar_t* text) {
    return QString::fromWCharArray(text);
}

// A text property of a device; for a list of texts (the hardware IDs) the first.
QString DeviceProperty(HDEVINFO set, SP_DEVINFO_DATA& info, DWORD property) {
    wchar_t buffer[1024] = {};
    DWORD type = 0;
    if (!SetupDiGetDeviceRegistryPropertyW(set, &info, property, &type, reinterpret_cast<BYTE*>(buffer),
                                           sizeof buffer - sizeof(wchar_t), nullptr))
        return {};
    return FromWide(buffer);
}

QString InstanceId(HDEVINFO set, SP_DEVINFO_DATA& info) {
    wchar_t buffer[512] = {};
    if (!SetupDiGetDeviceInstanceIdW(set, &info, buffer, DWORD(std::size(buffer) - 1), nullptr))
        return {};
    return FromWide(buffer);
}

// The device's "PortName" in its hardware key: "COM5".
QString PortName(HDEVINFO set, SP_DEVINFO_DATA& info) {
    const HKEY key = SetupDiOpenDevRegKey(set, &info, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE)
        return {};
    wchar_t buffer[256] = {};
    DWORD size = sizeof buffer - sizeof(wchar_t);
    DWORD type = 0;
    QString name;
    if (RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
            ERROR_SUCCESS &&
        type == REG_SZ)
        name = FromWide(buffer);
    RegCloseKey(key);
    return name;
}

void AddDevices(const GUID& guid, DWORD flags, QList<TSerialPortDetails>& ports, QSet<QString>& listed) {
    const HDEVINFO set = SetupDiGetClassDevsW(&guid, nullptr, nullptr, flags);
    if (set == INVALID_HANDLE_VALUE)
        return;
    SP_DEVINFO_DATA info{};
    info.cbSize = sizeof info;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &info); ++i) {
        const QString name = PortName(set, info);
        // The Ports class holds printer ports too.
        if (!name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) || listed.contains(name.toUpper()))
            continue;
        TSerialPortDetails port;
        port.Path = name;
        port.Description = DeviceProperty(set, info, SPDRP_FRIENDLYNAME);
        if (port.Description.isEmpty())
            port.Description = DeviceProperty(set, info, SPDRP_DEVICEDESC);
        port.Manufacturer = DeviceProperty(set, info, SPDRP_MFG);
        UsbDetailsFromDeviceIds(port, DeviceProperty(set, info, SPDRP_HARDWAREID), InstanceId(set, info));
        listed.insert(name.toUpper());
        ports.append(port);
    }
    SetupDiDestroyDeviceInfoList(set);
}

// HKLM\HARDWARE\DEVICEMAP\SERIALCOMM: one value per port, its data the port's name.
void AddSerialCommMap(QList<TSerialPortDetails>& ports, QSet<QString>& listed) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return;
    for (DWORD i = 0;; ++i) {
        wchar_t valueName[256] = {};
        DWORD nameSize = DWORD(std::size(valueName));
        wchar_t data[256] = {};
        DWORD dataSize = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        const LONG rc = RegEnumValueW(key, i, valueName, &nameSize, nullptr, &type,
                                      reinterpret_cast<BYTE*>(data), &dataSize);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc != ERROR_SUCCESS || type != REG_SZ)
            continue;
        const QString name = FromWide(data);
        if (name.isEmpty() || listed.contains(name.toUpper()))
            continue;
        TSerialPortDetails port;
        port.Path = name;
        listed.insert(name.toUpper());
        ports.append(port);
    }
    RegCloseKey(key);
}

// COM2 before COM10.
int PortNumber(const QString& name) {
    bool ok = false;
    const int n = name.mid(3).toInt(&ok);
    return ok ? n : INT_MAX;
}
} // namespace

QList<TSerialPortDetails> ListSerialPorts() {
    QList<TSerialPortDetails> ports;
    QSet<QString> listed;
    AddDevices(kPortsClass, DIGCF_PRESENT, ports, listed);
    AddDevices(kComPortInterface, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE, ports, listed);
    AddSerialCommMap(ports, listed);
    std::stable_sort(ports.begin(), ports.end(),
                     [](const TSerialPortDetails& a, const TSerialPortDetails& b) {
                         return PortNumber(a.Path) < PortNumber(b.Path);
                     });
    for (TSerialPortDetails& port : ports)
        CompleteSerialPortDetails(port);
    return ports;
}
