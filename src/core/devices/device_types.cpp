/*
 * Holds the one table of device types and the lookups over it. MakeTypes builds the seven rows
 * through Row<T>, which ties each row to its model class by type_index and to a factory. For
 * door-station classes whose capabilities include AccessCards, Row<T> also adds a cast to the
 * TDevice_Dor summary. DeviceTypes keeps the table in a function-local static, so row pointers
 * handed out by every lookup stay valid. Rows are found by exact type text, by the model's dynamic
 * class, by file extension, or by model-text prefix. DeviceTypesBy orders row pointers by any rank
 * column. kAreaNames translates download areas to and from command-line names.
 */
#include "device_types.h"

#include "door_devices.h"
#include "garv_device.h"
#include "lift_devices.h"
#include "switch_device.h"

#include <algorithm>
#include <type_traits>

namespace {
using enum TDownloadAreaId;

// Each area appears once, so AreaName and AreaFromName are exact inverses over these seven pairs.
constexpr std::pair<TDownloadAreaId, const char*> kAreaNames[] = {
    {Params, "params"}, {Tags, "tags"},   {Mapping, "mapping"}, {Buttons, "buttons"},
    {Map, "map"},       {Names, "names"}, {IPTable, "iptable"},
};

// A door station's model as the access-card summary it holds.
template <class T>
TDevice_Dor* DoorModelOf(TBaseDevice& model) {
    // Only taken by Row<T> when T derives from TDevice_Dor, which is what makes the static_cast
    // valid.
    return static_cast<T*>(&model);
}

template <class T>
TDeviceTypeInfo Row(const char* type, const char* fileType, const char* extension, const char* filterTitle,
                    const char* menuCaption, const char* menuName, bool offered, int menuRank,
                    int openFilterRank, int prefixRank, TDeviceCapabilities capabilities) {
    // Stays null for a type without the card module; AccessCardModel then returns nullptr.
    TDevice_Dor* (*accessSummaryOf)(TBaseDevice&) = nullptr;
    // if constexpr discards the cast for non-door classes, where DoorModelOf<T> would not compile.
    if constexpr (std::is_base_of_v<TDevice_Dor, T>) {
        if (capabilities.AccessCards)
            accessSummaryOf = &DoorModelOf<T>;
    } else {
        // Only a door station's model keeps the access-card summary.
        Q_ASSERT(!capabilities.AccessCards);
    }
    // The braces follow TDeviceTypeInfo's layout: the TDeviceCapabilities base first, then the
    // members in declaration order. The captureless lambda converts to the CreateModel function
    // pointer.
    return {std::move(capabilities),
            QString::fromLatin1(type),
            QString::fromLatin1(fileType),
            QString::fromLatin1(extension),
            QString::fromLatin1(filterTitle),
            QString::fromLatin1(menuCaption),
            QString::fromLatin1(menuName),
            offered,
            menuRank,
            openFilterRank,
            prefixRank,
            std::type_index(typeid(T)),
            []() -> std::unique_ptr<TBaseDevice> { return std::make_unique<T>(); },
            accessSummaryOf};
}

TListInfo List(const char* name, const char* element, TDownloadAreaId area, TListGridId grid) {
    return {QString::fromLatin1(name), QString::fromLatin1(element), area, grid};
}

// The door stations' floor map, the switch's too.
TListInfo FloorMap() {
    // Shared by the Tolu, Pirn and QV-KLA rows; it is sent with the Mapping area.
    return List("mapping", "FDMaps", Mapping, TListGridId::FloorMap);
}

// Shared by DA-LIFT and DA-LIFT_V2. Their map list is assigned to the Params area, so it has no
// download button of its own.
TDeviceCapabilities Lift() {
    // The lift room map travels with the parameters.
    return {
        .Trace = true, .Areas = {Params, Tags}, .Lists = {List("map", "Maps", Params, TListGridId::LiftMap)}};
}

// The three numbers after "offered" are MenuRank, OpenFilterRank and PrefixRank. The Tolu's
// OpenFilterRank of 0 does not matter, because ProjectOpenFilters skips rows with Offered false.
// PrefixRank puts DA-LIFT_V2 (5) before DA-LIFT (6) and QV-KLA (7) last.
QList<TDeviceTypeInfo> MakeTypes() {
    // The Tolu exchanges none of its parameter pages with the station; the Vexa keeps its channel
    // extension in the project file only; the Garv's Upload reads neither installer tag (its
    // "Download Tags" writes them all the same).
    // clang-format off
    return {
        //                     type          file     ext      filter title               "New" item                        menu item name        offered menu open prefix
        Row<TDevice_Vexa>   ("Vexa",       "Vexa",  ".vexa", "Vexa Project File",       "New Vexa Project [&1]",        "MM_File_NewVexa",    true,  1, 1, 1,
                             {.AccessCards = true, .Areas = {Params, Tags, Buttons},
                              .Lists = {List("buttons", "NameList", Buttons, TListGridId::VexaNames)}, .NotReadBack = {"ChannelExtend", "NameList/OwnerName"}}),
        Row<TDevice_Tolu>   ("Tolu",       "Tolu",  ".tolu", "Tolu Project File",       "New Tolu Project [&2]",        "MM_File_NewTolu",    false, 2, 0, 2,
                             {.AccessCards = true, .Areas = {Params, Tags, Mapping}, .Lists = {FloorMap()},
                              .ParamsReadBack = false}),
        Row<TDevice_Pirn>   ("Pirn",       "Pirn",  ".pirn", "Pirn Project File",       "New Pirn Project [&3]",        "MM_File_NewPirn",    true,  3, 2, 3,
                             {.AccessCards = true, .Areas = {Params, Tags, Mapping}, .Lists = {FloorMap()}}),
        Row<TDevice_Garv>   ("Garv",       "Garv",  ".garv", "Garv Project File",       "New Garv [&7]",                "MM_File_NewGarv",    true,  7, 6, 4,
                             {.Areas = {Tags, Map, Names},
                              .Lists = {List("map", "Maps", Map, TListGridId::GarvInputs),
                                        List("names", "NameList", Names, TListGridId::GarvNames)},
                              .NotReadBack = {"DevProjectName", "DeviceName"}}),
        Row<TDevice_DALIFT> ("DA-LIFT",    "DA-LIFT", ".dal", "DA-LIFE V1 Project File", "New DA-LIFE V1 Project [&4]",  "MM_File_NewDALIFE",  true,  4, 3, 6, Lift()),
        Row<TDevice_DALIFT2>("DA-LIFT_V2", "DA-LIFT_V2", ".da2", "DA-LIFE V2 Project File", "New DA-LIFE V2 Project [&5]", "MM_File_NewDALIFE2", true,  5, 4, 5, Lift()),
        Row<TDevice_KLA>    ("QV-KLA",     "KLA",   ".kla",  "KLA Project File",        "New KLA Project [&6]",         "MM_File_NewKLA",     true,  6, 5, 7,
                             {.Areas = {Params, Tags, Mapping, IPTable},
                              .Lists = {FloorMap(), List("iptable", "IPMaps", IPTable, TListGridId::IPTable)}}),
    };
    // clang-format on
}
} // namespace

// Built on the first call, and never changed afterwards.
const QList<TDeviceTypeInfo>& DeviceTypes() {
    static const QList<TDeviceTypeInfo> types = MakeTypes();
    return types;
}

// stable_sort keeps table order among equal ranks. For example, by MenuRank the result is Vexa,
// Tolu, Pirn, DA-LIFT, DA-LIFT_V2, QV-KLA, Garv (ranks 1 to 7).
QList<const TDeviceTypeInfo*> DeviceTypesBy(int TDeviceTypeInfo::*rank) {
    QList<const TDeviceTypeInfo*> rows;
    for (const TDeviceTypeInfo& row : DeviceTypes())
        rows << &row;
    std::stable_sort(rows.begin(), rows.end(), [rank](const TDeviceTypeInfo* a, const TDeviceTypeInfo* b) {
        return a->*rank < b->*rank;
    });
    return rows;
}

// Case-sensitive: "qv-kla" finds no row.
const TDeviceTypeInfo* FindDeviceType(const QString& deviceType) {
    for (const TDeviceTypeInfo& row : DeviceTypes())
        if (row.TypeText == deviceType)
            return &row;
    return nullptr;
}

const TDeviceTypeInfo* FindDeviceType(const TBaseDevice& device) {
    // typeid on a reference to a polymorphic class yields the dynamic class, so a TBaseDevice&
    // finds its concrete row. The match is exact, so a class derived from a listed model finds
    // none.
    return FindDeviceType(std::type_index(typeid(device)));
}

const TDeviceTypeInfo* FindDeviceType(std::type_index modelType) {
    for (const TDeviceTypeInfo& row : DeviceTypes())
        if (row.ModelType == modelType)
            return &row;
    return nullptr;
}

// nullptr both for a class with no row and for a row without the card module.
TDevice_Dor* AccessCardModel(TBaseDevice& model) {
    const TDeviceTypeInfo* type = FindDeviceType(model);
    if (!type || !type->AccessSummaryOf)
        return nullptr;
    return type->AccessSummaryOf(model);
}

const TDevice_Dor* AccessCardModel(const TBaseDevice& model) {
    // The non-const overload only looks the row up and casts; constness is restored on the result.
    return AccessCardModel(const_cast<TBaseDevice&>(model));
}

QString AreaName(TDownloadAreaId area) {
    for (const auto& [id, name] : kAreaNames)
        if (id == area)
            return QString::fromLatin1(name);
    return {};
}

// Exact, case-sensitive match: "Params" gives nothing, only "params" gives the Params area.
std::optional<TDownloadAreaId> AreaFromName(const QString& name) {
    for (const auto& [id, text] : kAreaNames)
        if (name == QLatin1String(text))
            return id;
    return std::nullopt;
}

// Keeps the order of Areas, which is also the order of the editor's buttons.
QStringList TDeviceCapabilities::AreaNames() const {
    QStringList names;
    for (TDownloadAreaId area : Areas)
        names << AreaName(area);
    return names;
}

const TListInfo* TDeviceCapabilities::ListByElement(const QString& element) const {
    for (const TListInfo& list : Lists)
        if (list.FileElement == element)
            return &list;
    return nullptr;
}

QStringList DeviceTypeTexts() {
    QStringList texts;
    for (const TDeviceTypeInfo& row : DeviceTypes())
        texts << row.TypeText;
    return texts;
}

std::unique_ptr<TBaseDevice> CreateDeviceModel(const QString& deviceType) {
    const TDeviceTypeInfo* row = FindDeviceType(deviceType);
    return row ? row->CreateModel() : nullptr;
}

QString ProjectFileExtension(const QString& deviceType) {
    const TDeviceTypeInfo* row = FindDeviceType(deviceType);
    return row ? row->Extension : QString();
}

// The first row in table order wins. No extension here is a suffix of another, so "site.DA2" can
// only give DA-LIFT_V2.
QString DeviceTypeForFileName(const QString& fileName) {
    for (const TDeviceTypeInfo& row : DeviceTypes())
        if (fileName.endsWith(row.Extension, Qt::CaseInsensitive))
            return row.TypeText;
    return QString();
}

// An empty text returns early with no match.
QString DeviceTypeForModel(const QString& modelText) {
    if (modelText.isEmpty())
        return {};
    // PrefixRank order matters: "DA-LIFT_V2 ..." starts with both "DA-LIFT_V2" and "DA-LIFT", and
    // rank 5 is tried before rank 6.
    for (const TDeviceTypeInfo* row : DeviceTypesBy(&TDeviceTypeInfo::PrefixRank))
        if (modelText.startsWith(row->TypeText, Qt::CaseInsensitive))
            return row->TypeText;
    return {};
}

QString ProjectFileFilter(const QString& deviceType) {
    const TDeviceTypeInfo* row = FindDeviceType(deviceType);
    // Joins the filter title and the extension with no space between them, for example "Pirn
    // Project File(*.pirn)".
    return row ? QStringLiteral("%1(*%2)").arg(row->FilterTitle, row->Extension) : QString();
}

// Gives six filters, in OpenFilterRank order: Vexa, Pirn, DA-LIFT, DA-LIFT_V2, QV-KLA, Garv. The
// Tolu is left out.
QStringList ProjectOpenFilters() {
    QStringList filters;
    for (const TDeviceTypeInfo* row : DeviceTypesBy(&TDeviceTypeInfo::OpenFilterRank))
        if (row->Offered)
            filters << ProjectFileFilter(row->TypeText);
    return filters;
}
