// What is told about a serial port: its stable /dev/serial/by-id link and its details.
#include "i18n/messages.h"
#include "transport/my485_comm.h"
#include "transport/serial_port_details.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TstSerialPortDetails : public QObject {
    Q_OBJECT
    QTemporaryDir FDir;

private slots:
    // Builds the fixture the whole class shares, before any data function reads FDir. It makes two
    // empty regular files that act as devices and a "sub" directory. The "sub" directory lets the
    // "sub/../ttyVZ1" row resolve through a real directory.
    void initTestCase() {
        QVERIFY(FDir.isValid());
        QVERIFY(QDir().mkpath(FDir.filePath(QStringLiteral("sub"))));
        for (const char* name : {"ttyVZ1", "ttyVZ2"}) {
            QFile f(FDir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
#ifndef Q_OS_WIN
        // The "bus" link points at ttyVZ1. The "through a link" row should find that device
        // through it, and the "a link to another device" row should not match ttyVZ2.
        QVERIFY(QFile::link(FDir.filePath(QStringLiteral("ttyVZ1")), FDir.filePath(QStringLiteral("bus"))));
#endif
    }

    // A port is found however its name is written: on Windows with or without the device
    // namespace and in any letter case, elsewhere through a link or a step up.
    void onePortHoweverItsNameIsWritten_data() {
        // Each row lists a single port and asks for it by another spelling. "found" says whether
        // FindSerialPort should return that port.
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("found");
#ifdef Q_OS_WIN
        // In C++ source "\\\\.\\COM12" is the device-namespace form \\.\COM12 of the plain name
        // COM12.
        QTest::newRow("device namespace") << "COM12"
                                          << "\\\\.\\COM12" << true;
        QTest::newRow("small letters") << "COM12"
                                       << "com12" << true;
        QTest::newRow("listed in the namespace") << "\\\\.\\com3"
                                                 << "COM3" << true;
        QTest::newRow("another number") << "COM1"
                                        << "COM12" << false;
#else
        // Each row lists a port by its real path in FDir. It is then asked for by a link, by a
        // path with "..", or by a different file.
        const QString device = FDir.filePath(QStringLiteral("ttyVZ1"));
        QTest::newRow("through a link") << device << FDir.filePath(QStringLiteral("bus")) << true;
        QTest::newRow("through a step up")
            << device << FDir.filePath(QStringLiteral("sub/../ttyVZ1")) << true;
        QTest::newRow("another device") << device << FDir.filePath(QStringLiteral("ttyVZ2")) << false;
        QTest::newRow("a link to another device")
            << FDir.filePath(QStringLiteral("ttyVZ2")) << FDir.filePath(QStringLiteral("bus")) << false;
#endif
    }
    // The list is const, so front() gives the element's address without a detach. A match must
    // return a pointer into the passed list itself, not into a copy.
    void onePortHoweverItsNameIsWritten() {
        QFETCH(QString, listed);
        QFETCH(QString, asked);
        QFETCH(bool, found);
        TSerialPortDetails port;
        port.Path = listed;
        const QList<TSerialPortDetails> ports{port};
        QCOMPARE(FindSerialPort(ports, asked), found ? &ports.front() : nullptr);
    }

    // The port the settings dialog shows for a COM number is the one the line opens for it.
    void aComNumberNamesThePortTheLineOpens_data() {
        // Rows give a COM number and the device name expected for it on this platform.
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
#ifdef Q_OS_WIN
        QTest::newRow("COM1") << 1 << "COM1";
        QTest::newRow("COM12") << 12 << "COM12";
#else
        // Off Windows, COM n maps to /dev/ttyS(n-1), so COM1 is ttyS0 and COM12 is ttyS11.
        QTest::newRow("COM1") << 1 << "/dev/ttyS0";
        QTest::newRow("COM12") << 12 << "/dev/ttyS11";
#endif
    }
    void aComNumberNamesThePortTheLineOpens() {
        QFETCH(int, number);
        QFETCH(QString, name);
        // The name from ComPortName must match the row exactly. The line's device path is compared
        // to it only after both pass through CanonicalPortPath, so spelling differences there do
        // not fail the test.
        QCOMPARE(QString::fromStdString(ComPortName(number)), name);
        TMy485Comm line;
        line.SetComPort(static_cast<uint8_t>(number));
        QCOMPARE(CanonicalPortPath(line.DevicePath()), CanonicalPortPath(ComPortName(number)));
    }

    // The link leading to a device is found from the device and from the link itself; a device
    // without one has none.
    void stablePath() {
#ifdef Q_OS_WIN
        // Skipping ends the test here, so the code below runs only where symlinks and by-id
        // directories apply.
        QSKIP("udev's stable links are Linux's; Windows names a port COMn wherever it is plugged in");
#endif
        // A fresh directory keeps by-id holding exactly one link. Without it, the "no link" cases
        // could find one left by another run.
        QTemporaryDir dir;
        const QString byId = dir.filePath(QStringLiteral("by-id"));
        QVERIFY(QDir().mkpath(byId));
        const QString device = dir.filePath(QStringLiteral("ttyUSB1"));
        const QString other = dir.filePath(QStringLiteral("ttyUSB2"));
        for (const QString& path : {device, other}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString link = byId + QStringLiteral("/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0");
        // The target is relative, so it resolves from byId's directory: by-id/../ttyUSB1 is the
        // device file made above.
        QVERIFY(QFile::link(QStringLiteral("../ttyUSB1"), link));
        // Asked by the device or by the link itself, the answer is the link. A device with no
        // link, or a by-id directory that does not exist, gives an empty string.
        QCOMPARE(StablePortPath(device, byId), link);
        QCOMPARE(StablePortPath(link, byId), link);
        QCOMPARE(StablePortPath(other, byId), QString());
        QCOMPARE(StablePortPath(device, dir.filePath(QStringLiteral("none"))), QString());

        // CompleteSerialPortDetails fills StablePath from the same by-id directory. With that
        // done, FindSerialPort finds the port when asked by its link, while ttyUSB2 finds nothing.
        TSerialPortDetails port;
        port.Path = device;
        CompleteSerialPortDetails(port, byId);
        QCOMPARE(port.StablePath, link);
        const QList<TSerialPortDetails> ports{port};
        QCOMPARE(FindSerialPort(ports, link), &ports.front());
        QCOMPARE(FindSerialPort(ports, other), nullptr);
    }

    // Windows' hardware and instance IDs of the usual converters.
    void usbDetailsFromWindowsIds_data() {
        // A vendor or product of -1 and an empty serial mean the IDs carry no such detail.
        QTest::addColumn<QString>("hardwareId");
        QTest::addColumn<QString>("instanceId");
        QTest::addColumn<int>("vendor");
        QTest::addColumn<int>("product");
        QTest::addColumn<QString>("serial");
        // The instance ID carries "A10K1234A", but the expected serial is "A10K1234": one trailing
        // letter fewer.
        QTest::newRow("FTDI bus driver")
            << "FTDIBUS\\COMPORT&VID_0403&PID_6001"
            << "FTDIBUS\\VID_0403+PID_6001+A10K1234A\\0000" << 0x0403 << 0x6001 << "A10K1234";
        QTest::newRow("USB serial number")
            << "USB\\VID_067B&PID_2303&REV_0300"
            << "USB\\VID_067B&PID_2303\\12345678" << 0x067B << 0x2303 << "12345678";
        // An instance ID whose last part holds '&' gives no serial number, though vendor and
        // product still parse.
        QTest::newRow("number made up by Windows")
            << "USB\\VID_1A86&PID_7523&REV_0264"
            << "USB\\VID_1A86&PID_7523\\5&2E1F5C2&0&2" << 0x1A86 << 0x7523 << "";
        // Lower-case "vid_"/"pid_" in the hardware ID still parse. The instance part
        // "6&1A2B3C&0&0000" contains '&', so it gives no serial.
        QTest::newRow("lower case, interface")
            << "usb\\vid_2341&pid_0043&mi_00"
            << "USB\\VID_2341&PID_0043&MI_00\\6&1A2B3C&0&0000" << 0x2341 << 0x0043 << "";
        // An ID without VID_/PID_ leaves all three details unset, as do empty IDs.
        QTest::newRow("motherboard UART") << "ACPI\\PNP0501"
                                          << "ACPI\\PNP0501\\1" << -1 << -1 << "";
        QTest::newRow("nothing") << ""
                                 << "" << -1 << -1 << "";
    }
    void usbDetailsFromWindowsIds() {
        QFETCH(QString, hardwareId);
        QFETCH(QString, instanceId);
        QFETCH(int, vendor);
        QFETCH(int, product);
        QFETCH(QString, serial);
        TSerialPortDetails port;
        UsbDetailsFromDeviceIds(port, hardwareId, instanceId);
        QCOMPARE(port.VendorId, vendor);
        QCOMPARE(port.ProductId, product);
        QCOMPARE(port.SerialNumber, serial);
    }

    void detailsText_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("maker");
        QTest::addColumn<int>("vendor");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("stable");
        QTest::addColumn<int>("latency");
        QTest::addColumn<QString>("text");
        // Parts appear in a fixed order, joined by ", ". The IDs are written as four hex digits,
        // vendor:product. The device path itself never appears in the text.
        QTest::newRow("USB converter")
            << "FT232R USB UART"
            << "FTDI" << 0x0403 << "A10K1234"
            << "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0" << 16
            << "FT232R USB UART, maker FTDI, USB 0403:6001, serial number A10K1234, "
               "stable path /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0, "
               "latency timer 16 ms";
        // With every detail empty or -1, the text is empty. When maker equals description,
        // "Prolific" appears only once.
        QTest::newRow("native UART") << ""
                                     << "" << -1 << ""
                                     << "" << -1 << "";
        QTest::newRow("maker as description") << "Prolific"
                                              << "Prolific" << -1 << ""
                                              << "" << -1 << "Prolific";
    }
    void detailsText() {
        QFETCH(QString, description);
        QFETCH(QString, maker);
        QFETCH(int, vendor);
        QFETCH(QString, serial);
        QFETCH(QString, stable);
        QFETCH(int, latency);
        QFETCH(QString, text);
        TSerialPortDetails port;
        port.Path = QStringLiteral("/dev/ttyUSB0");
        port.Description = description;
        port.Manufacturer = maker;
        port.VendorId = vendor;
        // ProductId follows vendor: 0x6001 when a vendor is given, -1 otherwise. So only the first
        // row shows "USB 0403:6001".
        port.ProductId = vendor < 0 ? -1 : 0x6001;
        port.SerialNumber = serial;
        port.StablePath = stable;
        port.LatencyTimerMs = latency;
        QCOMPARE(PortDetailsText(port), text);
    }
};

QTEST_GUILESS_MAIN(TstSerialPortDetails)
#include "tst_serial_port_details.moc"
