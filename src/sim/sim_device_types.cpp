#include "sim_device_types.h"

#include "sim_access.h"
#include "sim_common.h"
#include "sim_garv.h"
#include "sim_kla.h"
#include "sim_kla_fdmap.h"
#include "sim_lift.h"
#include "sim_pirn.h"
#include "sim_vexa.h"

#include <functional>

namespace {
using TSets = std::vector<std::unique_ptr<TSimCommandSet>>;

struct TSimType {
    const char* Name;
    // Adds the type's own command sets after the common one.
    std::function<void(TSets&)> AddSets;
};

// One row per device type. The door stations (Vexa, Tolu, Pirn) carry the access-card module;
// Tolu shares the Pirn floor map but sends no parameter commands of its own; the Vexa has the
// same floor map on its own codes 0x56/0x57.
const std::vector<TSimType>& Types() {
    static const std::vector<TSimType> types = {
        {"Vexa",
         [](TSets& s) {
             s.push_back(std::make_unique<TSimVexaCmds>());
             s.push_back(std::make_unique<TSimFloorMapCmds>(0x56, 0x57));
             s.push_back(std::make_unique<TSimAccessCmds>());
         }},
        {"Tolu",
         [](TSets& s) {
             s.push_back(std::make_unique<TSimFloorMapCmds>());
             s.push_back(std::make_unique<TSimAccessCmds>());
         }},
        {"Pirn",
         [](TSets& s) {
             s.push_back(std::make_unique<TSimPirnCmds>());
             s.push_back(std::make_unique<TSimFloorMapCmds>());
             s.push_back(std::make_unique<TSimAccessCmds>());
         }},
        {"Garv", [](TSets& s) { s.push_back(std::make_unique<TSimGarvCmds>()); }},
        {"DA-LIFT", [](TSets& s) { s.push_back(std::make_unique<TSimLiftCmds>(4, 9)); }},
        {"DA-LIFT_V2", [](TSets& s) { s.push_back(std::make_unique<TSimLiftCmds>(8, 16)); }},
        {"QV-KLA",
         [](TSets& s) {
             s.push_back(std::make_unique<TSimKLACmds>());
             s.push_back(std::make_unique<TSimKLAFloorMapCmds>());
         }},
    };
    return types;
}
} // namespace

QStringList SimDeviceTypes() {
    QStringList out;
    for (const auto& t : Types())
        out.append(QLatin1String(t.Name));
    return out;
}

QString SimCanonicalType(const QString& text) {
    for (const auto& t : Types())
        if (text.compare(QLatin1String(t.Name), Qt::CaseInsensitive) == 0)
            return QLatin1String(t.Name);
    return {};
}

QByteArray SimDefaultModel(const QString& type) {
    return SimCanonicalType(type).toLatin1();
}

std::vector<std::unique_ptr<TSimCommandSet>> CreateSimCommandSets(const QString& type) {
    TSets sets;
    const QString canonical = SimCanonicalType(type);
    for (const auto& t : Types()) {
        if (canonical != QLatin1String(t.Name))
            continue;
        sets.push_back(std::make_unique<TSimCommonCmds>(SimDefaultModel(canonical)));
        t.AddSets(sets);
    }
    return sets;
}
