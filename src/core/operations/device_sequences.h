#pragma once

// What each device type does with the bus, as data: the steps of its editor's "Upload" and one
// download area per download button. The editor runs these with a callback that shows each step's
// result; the command-line tool runs them as they are. Nothing else describes what the buttons
// send, so the window and the tool cannot drift apart.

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
    std::function<void(TBaseDevice&, IProgress&)> Run;
};

// One part of a project that a download button sends ("params", "tags", "mapping"...).
struct TDownloadArea {
    QString Name;
    QString Caption; // the button that sends it, e.g. "Download Parameter"
    // The checks the button makes on the model before anything is sent; a broken rule shows its
    // message and ends the action. Empty: the button checks nothing.
    std::function<void(const TBaseDevice&)> Check;
    // Sends the area; every frame is built and checked before the first one goes out.
    std::function<void(TBaseDevice&, IProgress&)> Run;
    // The information text once the area went through ("Download success!"); empty: nothing is
    // shown.
    std::function<QString(const TBaseDevice&)> DoneText;
    // False for an area that only stores the pages in the project (the Tolu's parameters): it
    // needs no device.
    bool Sends = true;
};

struct TDeviceSequence {
    QList<TUploadStep> Upload;
    // The progress bar's maximum during Upload; 0: one position per step.
    int UploadProgressMax = 0;
    // Reads the identity only (the new-device check and the region-code test); empty for types
    // whose identity comes with nothing but the full Upload.
    std::function<void(TBaseDevice&)> UploadDeviceInfo;
    QList<TDownloadArea> Areas;

    const TDownloadArea* Area(const QString& name) const;
    QStringList AreaNames() const;
};

// The sequence of a device type text; nullptr for an unknown type.
const TDeviceSequence* DeviceSequence(const QString& deviceType);

// The editor's "Upload" without the showing: every step in order, the bar advanced after each.
// onStep (may be empty) runs after each step with the part it filled in.
void RunUploadSequence(const TDeviceSequence& sequence, TBaseDevice& device, IProgress& progress,
                       const std::function<void(TModelPart)>& onStep = {});

// Sends one area (its checks already passed), cancellable between two exchanges.
void RunDownloadArea(const TDownloadArea& area, TBaseDevice& device, IProgress& progress);
