// The converter of a simulated device and its options, the same on every system.
#include "sim_host.h"

// SetConverter and Converter copy only the echo flag and the latency timer.
void TSimHost::SetConverter(const TSimConverter& converter) {
    FEcho = converter.Echo;
    FUsbLatencyMs = converter.UsbLatencyMs;
}

TSimConverter TSimHost::Converter() const {
    return {FEcho, FUsbLatencyMs};
}

// Removes --echo and --usb-latency with its value from arguments and keeps the remaining arguments
// in order. Returns an error text, or empty text on success. On error arguments stay as given,
// though converter may already hold an earlier option. Example: "--usb-latency 300" fails,
// "--usb-latency 16" sets 16 ms.
QString TakeSimConverterOptions(QStringList& arguments, TSimConverter& converter) {
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--echo")) {
            converter.Echo = true;
        } else if (a == QLatin1String("--usb-latency")) {
            bool ok = i + 1 < arguments.size();
            const int ms = ok ? arguments[++i].toInt(&ok) : 0;
            if (!ok || ms <= 0 || ms > 255)
                return QStringLiteral("--usb-latency needs a latency timer of 1 to 255 ms");
            converter.UsbLatencyMs = ms;
        } else {
            rest << a;
        }
    }
    arguments = rest;
    return {};
}

QString SimConverterUsage() {
    return QStringLiteral("  --echo              the converter echoes every byte the host sends\n"
                          "  --usb-latency MS    what the device sends reaches the host only at the next\n"
                          "                      multiple of MS ms (a USB converter's latency timer)\n");
}
