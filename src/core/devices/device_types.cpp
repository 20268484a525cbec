#include "device_types.h"

#include "door_devices.h"
#include "garv_device.h"
#include "lift_devices.h"
#include "switch_device.h"

#include <array>

namespace {
struct TDeviceTypeEntry {
    const char* TypeText;
    std::unique_ptr<TBaseDevice> (*Create)();
};

template <class T>
std::unique_ptr<TBaseDevice> Make() {
    return std::make_unique<T>();
}

const std::array<TDeviceTypeEntry, 7> kDeviceTypes = {{
    {"Vexa", &Make<TDevice_Vexa>},
    {"Tolu", &Make<TDevice_Tolu>},
    {"Pirn", &Make<TDevice_Pirn>},
    {"Garv", &Make<TDevice_Garv>},
    {"DA-LIFT", &Make<TDevice_DALIFT>},
    {"DA-LIFT_V2", &Make<TDevice_DALIFT2>},
    {"QV-KLA", &Make<TDevice_KLA>},
}};
} // namespace

QStringList DeviceTypeTexts() {
    QStringList texts;
    for (const TDeviceTypeEntry& entry : kDeviceTypes)
        texts << QString::fromLatin1(entry.TypeText);
    return texts;
}

std::unique_ptr<TBaseDevice> CreateDeviceModel(const QString& deviceType) {
    for (const TDeviceTypeEntry& entry : kDeviceTypes)
        if (deviceType == QLatin1String(entry.TypeText))
            return entry.Create();
    return nullptr;
}

QString ProjectFileExtension(const QString& deviceType) {
    const std::unique_ptr<TBaseDevice> model = CreateDeviceModel(deviceType);
    return model ? model->FileExtension() : QString();
}

QString DeviceTypeForFileName(const QString& fileName) {
    for (const TDeviceTypeEntry& entry : kDeviceTypes) {
        const QString type = QString::fromLatin1(entry.TypeText);
        if (fileName.endsWith(ProjectFileExtension(type), Qt::CaseInsensitive))
            return type;
    }
    return QString();
}

QString DeviceTypeForModel(const QString& modelText) {
    static const char* const kPrefixOrder[] = {"Vexa",       "Tolu",    "Pirn",  "Garv",
                                               "DA-LIFT_V2", "DA-LIFT", "QV-KLA"};
    if (modelText.isEmpty())
        return {};
    for (const char* prefix : kPrefixOrder)
        if (modelText.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            return QString::fromLatin1(prefix);
    return {};
}
