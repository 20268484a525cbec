#pragma once

#include <QList>
#include <QString>

// What is known about one serial port: what the system says of the device behind it, the
// stable name it keeps in any USB socket, and a USB converter's latency timer.
struct TSerialPortDetails {
    QString Path; // the device, /dev/ttyUSB0
    QString Description;
    QString Manufacturer;
    int VendorId = -1; // USB vendor and product, -1 where unknown
    int ProductId = -1;
    QString SerialNumber;
    QString StablePath;      // its link under /dev/serial/by-id, empty where there is none
    int LatencyTimerMs = -1; // as the driver reports it, -1 where there is none
};

// Where udev keeps one link per serial device, named after the device's maker, product and
// serial number: the name stays when the converter goes into another USB socket. The variable
// VUZURA_SERIAL_BY_ID names another folder (for tests).
QString SerialByIdDir();
// The link in byIdDir that leads to the same device as path (itself such a link, or the device);
// empty when there is none.
QString StablePortPath(const QString& path, const QString& byIdDir = SerialByIdDir());
// The device each link in byIdDir leads to, with the link.
QList<std::pair<QString, QString>> StablePortLinks(const QString& byIdDir = SerialByIdDir());
// Fills in the stable path and the latency timer of a port whose Path is known.
void CompleteSerialPortDetails(TSerialPortDetails& port, const QString& byIdDir = SerialByIdDir());
// The details in one line, each known one: "FT232R USB UART, maker FTDI, USB 0403:6001, serial
// number A10K1234, stable path /dev/serial/by-id/usb-FTDI_..., latency timer 16 ms".
QString PortDetailsText(const TSerialPortDetails& port);
// What Windows' device IDs tell of a USB converter: vendor and product from a hardware or
// instance ID ("USB\\VID_0403&PID_6001&REV_0600", "FTDIBUS\\VID_0403+PID_6001+A10K1234A\\0000"),
// the serial number from the instance ID ("USB\\VID_0403&PID_6001\\A10K1234"; a number Windows
// made up itself holds '&' and is none). What the IDs do not tell is left as it is.
void UsbDetailsFromDeviceIds(TSerialPortDetails& port, const QString& hardwareId, const QString& instanceId);
// The port among ports that path names, as the device or by its stable path; nullptr when none.
const TSerialPortDetails* FindSerialPort(const QList<TSerialPortDetails>& ports, const QString& path);
