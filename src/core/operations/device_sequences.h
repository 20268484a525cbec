#pragma once

#include "op_common.h"

#include <QList>
#include <QString>
#include <functional>

class TBaseDevice;

// One part of a project that an editor's download button sends ("params", "tags", "mapping"...).
struct TDownloadArea {
    QString Name;
    QString Caption; // the button that sends it, e.g. "Download Parameter"
    std::function<void(TBaseDevice&, IProgress&)> Run;
};

// What an editor does with the bus, GUI-free, so the command-line tool runs exactly the same
// steps in the same order with the same messages.
struct TDeviceSequence {
    // The editor's "Upload": every area read from the device into the model (the editor then
    // shows the model and announces "Upload success!").
    std::function<void(TBaseDevice&, IProgress&)> Upload;
    // The checks the editor's read steps make before anything is sent (password rules...); a
    // broken rule shows its message and ends the action.
    std::function<void(TBaseDevice&)> Validate;
    QList<TDownloadArea> Areas;
};

// The sequence of a device type text; nullptr for an unknown type.
const TDeviceSequence* DeviceSequence(const QString& deviceType);
