#pragma once

// The serial ports found now, for the programs that link Qt Serial Port (the window and the
// command-line tool); the core library itself does not.

#include "serial_port_details.h"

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
