/*
 * Finds and describes serial ports. It matches a device to its stable link in the by-id folder by
 * comparing resolved paths, and fills in what a port's entry still lacks. It also turns the
 * details into one line of text, reads USB vendor, product and serial number out of Windows device
 * IDs, and finds a port in a list by any of its names. StablePortLinks is the one scan of the
 * folder, and StablePortPath and CompleteSerialPortDetails build on it.
 */
#include "serial_port_details.h"

#include "i18n/messages.h"
#include "my485_comm.h"

#include <QDir>
#include <QFileInfo>

QString SerialByIdDir() {
    // An unset or empty variable gives the udev folder.
    const QString dir = qEnvironmentVariable("VUZURA_SERIAL_BY_ID");
    return dir.isEmpty() ? QStringLiteral("/dev/serial/by-id") : dir;
}

namespace {
QString Canonical(const QString& path) {
    return QString::fromStdString(CanonicalPortPath(path.toStdString()));
}
} // namespace

QList<std::pair<QString, QString>> StablePortLinks(const QString& byIdDir) {
    QList<std::pair<QString, QString>> links;
    const QDir dir(byIdDir);
    for (const QFileInfo& link :
         dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!link.isSymLink())
            continue;
        // canonicalFilePath follows the links to the end and is empty when the target does not
        // exist, so dangling links are dropped.
        const QString device = link.canonicalFilePath();
        if (!device.isEmpty())
            links.append({device, link.absoluteFilePath()});
    }
    return links;
}

QString StablePortPath(const QString& path, const QString& byIdDir) {
    if (path.isEmpty())
        return {};
    const QString device = Canonical(path);
    for (const auto& [target, link] : StablePortLinks(byIdDir))
        if (target == device)
            return link;
    return {};
}

void CompleteSerialPortDetails(TSerialPortDetails& port, const QString& byIdDir) {
    // Only values still unset are looked up, so details a lister already found are kept.
    if (port.StablePath.isEmpty())
        port.StablePath = StablePortPath(port.Path, byIdDir);
    if (port.LatencyTimerMs < 0)
        port.LatencyTimerMs = ReadLatencyTimerMs(port.Path.toStdString());
}

QString PortDetailsText(const TSerialPortDetails& port) {
    QStringList parts;
    if (!port.Description.isEmpty())
        parts << port.Description;
    // A maker already spelled out as the description is not repeated.
    if (!port.Manufacturer.isEmpty() && port.Manufacturer != port.Description)
        parts << GetMsg(Msg::PortMaker).arg(port.Manufacturer);
    // Both IDs are needed, and each is written as four zero-padded hex digits, so 0x403 gives
    // 0403.
    if (port.VendorId >= 0 && port.ProductId >= 0)
        parts << GetMsg(Msg::PortUsbId)
                     .arg(port.VendorId, 4, 16, QLatin1Char('0'))
                     .arg(port.ProductId, 4, 16, QLatin1Char('0'));
    if (!port.SerialNumber.isEmpty())
        parts << GetMsg(Msg::PortSerialNumber).arg(port.SerialNumber);
    if (!port.StablePath.isEmpty())
        parts << GetMsg(Msg::PortStablePath).arg(port.StablePath);
    if (port.LatencyTimerMs >= 0)
        parts << GetMsg(Msg::PortLatencyTimer).arg(port.LatencyTimerMs);
    return parts.join(QStringLiteral(", "));
}

namespace {
// The four hexadecimal digits after key ("VID_"), -1 when there are none.
int HexAfter(const QString& id, QLatin1String key) {
    // The key is found in any letter case, and at most four characters after it are read. In
    // "USB\\VID_0403&PID_6001&REV_0600", VID_ gives 0x0403 and PID_ gives 0x6001.
    const qsizetype at = id.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0)
        return -1;
    bool ok = false;
    const int value = id.mid(at + key.size(), 4).toInt(&ok, 16);
    return ok ? value : -1;
}
} // namespace

void UsbDetailsFromDeviceIds(TSerialPortDetails& port, const QString& hardwareId, const QString& instanceId) {
    // The hardware ID is tried first, and a pair is taken only when both halves come from the same
    // ID.
    for (const QString& id : {hardwareId, instanceId}) {
        const int vendor = HexAfter(id, QLatin1String("VID_"));
        const int product = HexAfter(id, QLatin1String("PID_"));
        if (vendor >= 0 && product >= 0) {
            port.VendorId = vendor;
            port.ProductId = product;
            break;
        }
    }
    const QStringList parts = instanceId.split(QLatin1Char('\\'));
    if (parts.size() < 3)
        return;
    QString serial;
    if (parts[0].compare(QLatin1String("FTDIBUS"), Qt::CaseInsensitive) == 0) {
        // FTDI's bus driver: VID_xxxx+PID_xxxx+<serial><port letter>.
        const QStringList fields = parts[1].split(QLatin1Char('+'));
        // The last character is the port letter, so A10K1234A becomes A10K1234; a field of one
        // character gives no serial.
        if (fields.size() >= 3 && fields[2].size() > 1)
            serial = fields[2].chopped(1);
    } else if (parts[0].compare(QLatin1String("USB"), Qt::CaseInsensitive) == 0 &&
               !parts[2].contains(QLatin1Char('&'))) {
        serial = parts[2];
    }
    if (!serial.isEmpty())
        port.SerialNumber = serial;
}

const TSerialPortDetails* FindSerialPort(const QList<TSerialPortDetails>& ports, const QString& path) {
    if (path.isEmpty())
        return nullptr;
    const QString device = Canonical(path);
    // The first match in list order wins, and the returned pointer points into ports, so it is
    // valid no longer than that list.
    for (const TSerialPortDetails& port : ports)
        if (port.Path == path || port.StablePath == path || Canonical(port.Path) == device)
            return &port;
    return nullptr;
}
