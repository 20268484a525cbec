#pragma once

#include "base_device.h"

#include <QString>
#include <QStringList>
#include <memory>

// The seven device types by their type text: "Vexa", "Tolu", "Pirn", "Garv", "DA-LIFT",
// "DA-LIFT_V2", "QV-KLA" (in this order).
QStringList DeviceTypeTexts();

// A new model (defaults of a new project) for a type text, compared exactly; nullptr for a
// text that names no type.
std::unique_ptr<TBaseDevice> CreateDeviceModel(const QString& deviceType);

// The project file extension of a type, with its dot (".vexa", ".tolu", ".pirn", ".garv",
// ".dal", ".da2", ".kla"); empty for a text that names no type.
QString ProjectFileExtension(const QString& deviceType);

// The type text whose project file extension the file name ends with (letter case
// ignored); empty when none does.
QString DeviceTypeForFileName(const QString& fileName);

// The type a device's model text belongs to: the model text compared, without regard to letter
// case, with the prefixes "Vexa", "Tolu", "Pirn", "Garv", "DA-LIFT_V2", "DA-LIFT", "QV-KLA" in
// this order (so a "DA-LIFT_V2" is never taken for a "DA-LIFT"); empty for no match.
QString DeviceTypeForModel(const QString& modelText);
