#include "sim_device_types.h"

#include "sim_access.h"
#include "sim_common.h"
#include "sim_garv.h"
#include "sim_kla.h"
#include "sim_kla_fdmap.h"
#include "sim_lift.h"
#include "sim_pirn.h"
#include "sim_vexa.h"

#include "devices/device_types.h"
#include "devices/door_devices.h"
#include "devices/garv_device.h"
#include "devices/lift_devices.h"
#include "devices/switch_device.h"

#include <functional>
#include <typeindex>

namespace {
using TSets = std::vector<std::unique_ptr<TSimCommandSet>>;

struct TSimType {
    // The model class of the type's row in the device-type table, which gives its text.
    std::type_index Model;
    // Adds the type's own command sets after the common one.
    std::function<void(TSets&)> AddSets;
};

// A lift interface of the model's generation: its map size is the model's.
template <class TModel>
void AddLiftSets(TSets& sets) {
    sets.push_back(std::make_unique<TSimLiftCmds>(TModel().Dims()));
}

// One row per device type. The door stations (Vexa, Tolu, Pirn) carry the access-card module;
// Tolu shares the Pirn floor map but sends no parameter commands of its own; the Vexa has the
// same floor map on its own codes 0x56/0x57.
const std::vector<TSimType>& Types() {
    static const std::vector<TSimType> types = {
        {typeid(TDevice_Vexa),
         [](TSets& s) {
             s.push_back(std::make_unique<TSimVexaCmds>());
             s.push_back(std::make_unique<TSimFloorMapCmds>(0x56, 0x57));
             s.push_back(std::make_unique<TSimAccessCmds>());
         }},
        {typeid(TDevice_Tolu),
         [](TSets& s) {
             s.push_back(std::make_unique<TSimFloorMapCmds>());
             s.push_back(std::make_unique<TSimAccessCmds>());
         }},
        {typeid(TDevice_Pirn),
         [](TSets& s) {
             s.push_back(std::make_unique<TSimPirnCmds>());
             s.push_back(std::make_unique<TSimFloorMapCmds>());
             s.push_back(std::make_unique<TSimAccessCmds>());
         }},
        {typeid(TDevice_Garv), [](TSets& s) { s.push_back(std::make_unique<TSimGarvCmds>()); }},
        {typeid(TDevice_DALIFT), &AddLiftSets<TDevice_DALIFT>},
        {typeid(TDevice_DALIFT2), &AddLiftSets<TDevice_DALIFT2>},
        {typeid(TDevice_KLA),
         [](TSets& s) {
             s.push_back(std::make_unique<TSimKLACmds>());
             s.push_back(std::make_unique<TSimKLAFloorMapCmds>());
         }},
    };
    return types;
}

const TSimType* SimTypeOf(const TDeviceTypeInfo& row) {
    for (const TSimType& t : Types())
        if (t.Model == row.ModelType)
            return &t;
    return nullptr;
}

// The row whose type text equals text without regard to letter case.
const TDeviceTypeInfo* RowOf(const QString& text) {
    for (const TDeviceTypeInfo& row : DeviceTypes())
        if (text.compare(row.TypeText, Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}
} // namespace

bool HasSimDevice(const TDeviceTypeInfo& type) {
    return SimTypeOf(type) != nullptr;
}

QStringList SimDeviceTypes() {
    QStringList out;
    for (const TDeviceTypeInfo& row : DeviceTypes())
        if (SimTypeOf(row))
            out.append(row.TypeText);
    return out;
}

QString SimCanonicalType(const QString& text) {
    const TDeviceTypeInfo* row = RowOf(text);
    return row && SimTypeOf(*row) ? row->TypeText : QString();
}

QByteArray SimDefaultModel(const QString& type) {
    return SimCanonicalType(type).toLatin1();
}

std::vector<std::unique_ptr<TSimCommandSet>> CreateSimCommandSets(const QString& type) {
    TSets sets;
    const TDeviceTypeInfo* row = RowOf(type);
    if (const TSimType* sim = row ? SimTypeOf(*row) : nullptr) {
        sets.push_back(std::make_unique<TSimCommonCmds>(SimDefaultModel(row->TypeText)));
        sim->AddSets(sets);
    }
    return sets;
}
