#pragma once

// A project compared with the device it is meant for: the device is read with its type's own
// Upload into a fresh model (nothing is written), both models are written as project files in
// memory and compared attribute by attribute, list entries by their key. Every difference is
// filed under the download area that would send it, so a caller can send only those areas.

#include "devices/device_types.h"
#include "op_common.h"

#include <QList>
#include <QString>
#include <QStringList>

class TBaseDevice;
struct TDeviceSequence;

struct TAreaDifferences {
    TDownloadAreaId Area;
    QString Caption;   // its button ("Download Parameter")
    QStringList Lines; // "MonTime: file 45, device 60"
};

struct TComparison {
    // Only areas with differences, in the order of the type's areas.
    QList<TAreaDifferences> Areas;
    // Project-file attributes and lists the Upload never reads, so they cannot be compared.
    QStringList NotReadBack;

    bool Same() const { return Areas.isEmpty(); }
    int Count() const;
    QList<TDownloadAreaId> AreaIds() const;
    QStringList AreaNames() const;
    // The report as printed and shown: per area a heading and its lines, then what was not
    // compared; the "same" sentence when nothing differs.
    QStringList ReportLines() const;
};

// Compares two models of the same type; pure.
TComparison CompareModels(const TBaseDevice& file, const TBaseDevice& device);

// Reads the linked device with the type's Upload into a fresh model and compares the project
// with it. A failing read ends the action with the Upload's message (EAbort); deviceOut, when
// given, receives the model read (identity included).
TComparison CompareWithDevice(const TBaseDevice& file, TBus& bus, IProgress& progress,
                              std::unique_ptr<TBaseDevice>* deviceOut = nullptr);
