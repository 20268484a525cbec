#pragma once

#include "base_device.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <typeindex>

class TDevice_Dor;

// One part of a project that a download button of the type's editor sends. The command line names
// it with AreaName ("params", "tags", "mapping", "buttons", "map", "names", "iptable").
enum class TDownloadAreaId { Params, Tags, Mapping, Buttons, Map, Names, IPTable };

QString AreaName(TDownloadAreaId area);
// The area of a name as the command line takes it (compared exactly); nothing for another text.
std::optional<TDownloadAreaId> AreaFromName(const QString& name);

// The grid description a list is shown, checked, imported and exported with (one per kind of list:
// operations/list_grids.h makes it; the card list of the access module has its own).
enum class TListGridId { FloorMap, GarvInputs, GarvNames, LiftMap, IPTable, VexaNames, Cards };

// A list of a project: its short name (import and export), its element in the project file, the
// area whose button sends it and its grid description.
struct TListInfo {
    QString Name;
    QString FileElement;
    TDownloadAreaId Area;
    TListGridId Grid;
};

// What a type can do beyond its parameters; everyone who needs to know asks these columns.
struct TDeviceCapabilities {
    // The access-card module of the door stations (card list, backup and restore, manager cards).
    bool AccessCards = false;
    // The lifts' trace of floor calls.
    bool Trace = false;
    // The download areas, in the order of the editor's buttons (and of a whole write).
    QList<TDownloadAreaId> Areas = {};
    QList<TListInfo> Lists = {};
    // What the Upload never reads, so a comparison cannot read it back: with ParamsReadBack false
    // every attribute of the parameter block, and these attributes and lists by name ("LIST/ATTR"
    // for an attribute of every entry of a list, such as the Vexa names the station never stores).
    bool ParamsReadBack = true;
    QStringList NotReadBack = {};

    bool HasArea(TDownloadAreaId area) const { return Areas.contains(area); }
    QStringList AreaNames() const;
    // The list stored under a project-file element; nullptr for an element that is no list.
    const TListInfo* ListByElement(const QString& element) const;
};

// One row per device type: everything the program knows of a type apart from its model's fields,
// its editor and its bus sequence. The window's "New" menu, the open and save dialogs, the
// project files, the model-text detection and the command-line tool all read these rows.
struct TDeviceTypeInfo : TDeviceCapabilities {
    // The editor's type text and the prefix by which a device's model text is recognised.
    QString TypeText;
    // The DeviceType attribute written into the project file ("KLA" for the switch).
    QString FileDeviceType;
    // The project file extension with its dot.
    QString Extension;
    // The title of the type's file-dialog filter ("Pirn Project File").
    QString FilterTitle;
    // The caption and object name of the window's "File" → "New" item.
    QString MenuCaption;
    QString MenuName;
    // Tolu projects come only from a connected Tolu station: the menu item exists but is hidden,
    // and the open dialog offers no Tolu filter.
    bool Offered = true;
    // Position of the "New" item in the menu and of the filter in the open dialog's list.
    int MenuRank = 0;
    int OpenFilterRank = 0;
    // Order of the prefix comparison of model texts (lower first): "DA-LIFT_V2" is compared before
    // "DA-LIFT", which is a prefix of it.
    int PrefixRank = 0;
    std::type_index ModelType;
    std::unique_ptr<TBaseDevice> (*CreateModel)();
    // The model's access-card summary, for a type with AccessCards (a door station's model);
    // null for the others. Set from AccessCards by the row itself.
    TDevice_Dor* (*AccessSummaryOf)(TBaseDevice& model) = nullptr;
};

// The seven rows: Vexa, Tolu, Pirn, Garv, DA-LIFT, DA-LIFT_V2, QV-KLA.
const QList<TDeviceTypeInfo>& DeviceTypes();
// The same rows in the order of a rank column.
QList<const TDeviceTypeInfo*> DeviceTypesBy(int TDeviceTypeInfo::*rank);

// The row of a type text (compared exactly) / of a model's class; nullptr for none.
const TDeviceTypeInfo* FindDeviceType(const QString& deviceType);
const TDeviceTypeInfo* FindDeviceType(const TBaseDevice& device);
const TDeviceTypeInfo* FindDeviceType(std::type_index modelType);

// The access-card summary of a model whose type carries the module (AccessCards); nullptr for
// a model of another type.
TDevice_Dor* AccessCardModel(TBaseDevice& model);
const TDevice_Dor* AccessCardModel(const TBaseDevice& model);

// The seven type texts in table order.
QStringList DeviceTypeTexts();

// A new model (defaults of a new project) for a type text, compared exactly; nullptr for a
// text that names no type.
std::unique_ptr<TBaseDevice> CreateDeviceModel(const QString& deviceType);

// The project file extension of a type, with its dot; empty for a text that names no type.
QString ProjectFileExtension(const QString& deviceType);

// The type text whose project file extension the file name ends with (letter case
// ignored); empty when none does.
QString DeviceTypeForFileName(const QString& fileName);

// The type a device's model text belongs to: the model text compared, without regard to letter
// case, with the type texts in prefix order; empty for no match.
QString DeviceTypeForModel(const QString& modelText);

// The file-dialog filter of a type: "Pirn Project File(*.pirn)"; empty for an unknown type.
QString ProjectFileFilter(const QString& deviceType);
// The open dialog's filters, one per offered type, in their order.
QStringList ProjectOpenFilters();
