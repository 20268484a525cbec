#pragma once

// What each device type does with the bus, as data: the steps of its editor's "Upload" and one
// download area per download button. The editor runs these with a callback that shows each step's
// result; the command-line tool runs them as they are. Nothing else describes what the buttons
// send, so the window and the tool cannot drift apart.

#include "base_operations.h"
#include "devices/device_types.h"
#include "op_common.h"

#include <QList>
#include <QString>
#include <functional>

class TBaseDevice;

// The part of the model an Upload step has filled in, so the editor knows what to show.
enum class TModelPart {
    DeviceParams, // identity and general parameters
    AccessInfo,
    Passwords,
    AdvanceParams,
    ProjectName,
    DeviceName,
    UserInterface,
    Buttons,
    Mapping,
    Lists, // a type's own lists (lift map, IP table, Garv lists)
};

struct TUploadStep {
    TModelPart Part;
    std::function<void(TBaseDevice&, TBus&, IProgress&)> Run;
};

// How a download button sends its part of the project.
struct TDownloadArea {
    TDownloadAreaId Id;
    QString Caption; // the button that sends it, e.g. "Download Parameter"
    // The checks the button makes on the model before anything is sent; a broken rule shows its
    // message and ends the action. Empty: the button checks nothing.
    std::function<void(const TBaseDevice&)> Check;
    // Sends the area; every frame is built and checked before the first one goes out.
    std::function<void(TBaseDevice&, TBus&, IProgress&)> Run;
    // The information text once the area went through ("Download success!"); empty: nothing is
    // shown.
    std::function<QString(const TBaseDevice&)> DoneText;
    // False for an area that only stores the pages in the project (the Tolu's parameters): it
    // needs no device.
    bool Sends = true;

    QString Name() const { return AreaName(Id); }
};

struct TDeviceSequence {
    QList<TUploadStep> Upload;
    // The progress bar's maximum during Upload; 0: one position per step.
    int UploadProgressMax = 0;
    // Reads the identity only (the new-device check and the region-code test); empty for types
    // whose identity comes with nothing but the full Upload.
    std::function<void(TBaseDevice&, TBus&)> UploadDeviceInfo;
    // In the order of the type's areas (its row of the type table).
    QList<TDownloadArea> Areas;

    // The area; nullptr when the type has no such area.
    const TDownloadArea* Area(TDownloadAreaId id) const;
    // The chosen areas in the type's order (all of them for an empty choice); an id the type does
    // not have is left out.
    QList<const TDownloadArea*> Select(const QList<TDownloadAreaId>& ids = {}) const;
    QStringList AreaNames() const;
};

// The sequence of a device type, keyed by its row; nullptr for a row without one (none: a test
// holds every row to a sequence with exactly the row's areas).
const TDeviceSequence* DeviceSequence(const TDeviceTypeInfo& type);
// The same for a type text (through its row); nullptr for a text that names no type.
const TDeviceSequence* DeviceSequence(const QString& deviceType);

// The steps and the area every type takes from the same table: the access summary of a type with
// the card module, the two installer tags, and "Download Tags" with its length check.
TUploadStep AccessInfoStep();
QList<TUploadStep> TagSteps(TTagCommands commands);
TDownloadArea TagsArea(TTagCommands commands);
// "Download success!", the information most areas end with.
QString DownloadSuccessText(const TBaseDevice&);

// The editor's "Upload" without the showing: every step in order, the bar advanced after each.
// onStep (may be empty) runs after each step with the part it filled in.
void RunUploadSequence(const TDeviceSequence& sequence, TBaseDevice& device, TBus& bus, IProgress& progress,
                       const std::function<void(TModelPart)>& onStep = {});

// Sends one area (its checks already passed), cancellable between two exchanges.
void RunDownloadArea(const TDownloadArea& area, TBaseDevice& device, TBus& bus, IProgress& progress);

// The checks of every chosen area, all before anything is sent: a broken rule shows its message and
// ends the action (EAbort) with the device untouched.
void CheckDownloadAreas(const QList<const TDownloadArea*>& areas, const TBaseDevice& device);
// Sends the areas (their checks already passed) in order under one cancellable run, so a cancel
// between two areas ends the rest too. onDone (may be empty) runs after each area.
void SendDownloadAreas(const QList<const TDownloadArea*>& areas, TBaseDevice& device, TBus& bus,
                       IProgress& progress, const std::function<void(const TDownloadArea&)>& onDone = {});
