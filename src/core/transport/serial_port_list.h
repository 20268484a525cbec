#pragma once

// The serial ports found now. On Windows the core lists them itself (SetupAPI's COM ports, the
// registry's SERIALCOMM map as the fallback: serial_port_list_win.cpp); elsewhere the programs
// that link Qt Serial Port (the window and the command-line tool) ask it, the core does not.

#include "serial_port_details.h"

#ifdef _WIN32
// Every COM port Windows knows now, as "COM5", with its friendly name, maker and USB details.
QList<TSerialPortDetails> ListSerialPorts();
#else
#include <QSerialPortInfo>
#include <QSet>

// Every serial device the system lists, with its details, and every device a stable link leads
// to that the system's list left out.
inline QList<TSerialPortDetails> ListSerialPorts() {
    QList<TSerialPortDetails> ports;
    QSet<QString> listed;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        TSerialPortDetails port;
        port.Path = info.systemLocation();
        port.Description = info.description();
        port.Manufacturer = info.manufacturer();
        if (info.hasVendorIdentifier() && info.hasProductIdentifier()) {
            port.VendorId = info.vendorIdentifier();
            port.ProductId = info.productIdentifier();
        }
        port.SerialNumber = info.serialNumber();
        CompleteSerialPortDetails(port);
        listed.insert(port.Path);
        ports.append(port);
    }
    for (const auto& [device, link] : StablePortLinks()) {
        if (listed.contains(device))
            continue;
        TSerialPortDetails port;
        port.Path = device;
        port.StablePath = link;
        CompleteSerialPortDetails(port);
        listed.insert(device);
        ports.append(port);
    }
    return ports;
}
#endif
