#include "serial_port_details.h"

#include "i18n/messages.h"
#include "my485_comm.h"

#include <QDir>
#include <QFileInfo>

QString SerialByIdDir() {
    const QString dir = qEnvironmentVariable("VUZURA_SERIAL_BY_ID");
    return dir.isEmpty() ? QStringLiteral("/dev/serial/by-id") : dir;
}

namespace {
QString Canonical(const QString& path) {
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? path : real;
}
} // namespace

QList<std::pair<QString, QString>> StablePortLinks(const QString& byIdDir) {
    QList<std::pair<QString, QString>> links;
    const QDir dir(byIdDir);
    for (const QFileInfo& link :
         dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!link.isSymLink())
            continue;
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
    if (port.StablePath.isEmpty())
        port.StablePath = StablePortPath(port.Path, byIdDir);
    if (port.LatencyTimerMs < 0)
        port.LatencyTimerMs = ReadLatencyTimerMs(port.Path.toStdString());
}

QString PortDetailsText(const TSerialPortDetails& port) {
    QStringList parts;
    if (!port.Description.isEmpty())
        parts << port.Description;
    if (!port.Manufacturer.isEmpty() && port.Manufacturer != port.Description)
        parts << GetMsg(Msg::PortMaker).arg(port.Manufacturer);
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

const TSerialPortDetails* FindSerialPort(const QList<TSerialPortDetails>& ports, const QString& path) {
    if (path.isEmpty())
        return nullptr;
    const QString device = Canonical(path);
    for (const TSerialPortDetails& port : ports)
        if (port.Path == path || port.StablePath == path || Canonical(port.Path) == device)
            return &port;
    return nullptr;
}
