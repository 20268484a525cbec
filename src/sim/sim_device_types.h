#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TSimCommandSet;
struct TDeviceTypeInfo;

// The device types the simulator knows, by the text each reports as the start of its model, in
// the order of the device-type table: "Vexa", "Tolu", "Pirn", "Garv", "DA-LIFT", "DA-LIFT_V2",
// "QV-KLA". The simulated devices are keyed by the types' model classes.
QStringList SimDeviceTypes();
// Whether the type (a row of the device-type table) has a simulated device.
bool HasSimDevice(const TDeviceTypeInfo& type);
// The known type equal to text without regard to letter case, or empty.
QString SimCanonicalType(const QString& text);
// The model text a device of the type reports by default: the type text itself (padded with
// spaces to 10 bytes on the wire).
QByteArray SimDefaultModel(const QString& type);
// The command sets a device of the type answers, in the order their state is written.
std::vector<std::unique_ptr<TSimCommandSet>> CreateSimCommandSets(const QString& type);
