#include "device_sequences.h"

#include "base_operations.h"
#include "devices/door_devices.h"
#include "devices/switch_device.h"
#include "door_operations.h"
#include "fd_mapping_operations.h"
#include "i18n/messages.h"

#include <QHash>

namespace {
// The editors' Upload: a bar of eight for the nine steps, each step advancing it by one.
constexpr int kUploadSteps = 8;

using TStep = std::function<void(TBaseDevice&, IProgress&)>;

template <class TModel>
TModel& As(TBaseDevice& device) {
    return dynamic_cast<TModel&>(device);
}

void RunUpload(TBaseDevice& device, IProgress& progress, const QList<TStep>& steps) {
    progress.SetMax(kUploadSteps);
    progress.Update(0);
    for (const TStep& step : steps) {
        step(device, progress);
        progress.Update(-1);
    }
}

// The installer tags as the "Download Tags" button sends them.
void DownloadTags(TBaseDevice& device, IProgress&) {
    DownloadProjectName(device);
    DownloadDeviceName(device);
    ShowInfo(GetMsg(Msg::DownloadSuccess));
}

template <class TModel>
void DownloadFDMapping(TBaseDevice& device, IProgress& progress) {
    DownloadMapping(As<TModel>(device), progress);
    ShowInfo(GetMsg(Msg::DownloadSuccess));
}

template <class TModel>
void DownloadParams(TBaseDevice& device, IProgress& progress) {
    const TModel& model = As<TModel>(device);
    DownloadDoorParams(model, progress);
    ShowInfo(DoorParamsDownloadedText(model));
}

const TDownloadArea kTagsArea{QStringLiteral("tags"), QStringLiteral("Download Tags"), DownloadTags};

TStep AccessInfo() {
    return [](TBaseDevice& d, IProgress&) { UploadAccessInfo(d); };
}
TStep ProjectName() {
    return [](TBaseDevice& d, IProgress& p) { UploadProjectName(d, p); };
}
TStep DeviceName() {
    return [](TBaseDevice& d, IProgress& p) { UploadDeviceName(d, p); };
}

QHash<QString, TDeviceSequence> MakeSequences() {
    QHash<QString, TDeviceSequence> s;

    s.insert(
        QStringLiteral("Pirn"),
        {[](TBaseDevice& d, IProgress& p) {
             TDevice_Pirn& m = As<TDevice_Pirn>(d);
             RunUpload(d, p,
                       {[&](TBaseDevice&, IProgress& q) { UploadDeviceParams(m, q); }, AccessInfo(),
                        [&](TBaseDevice&, IProgress&) { UploadPasswords(m); },
                        [&](TBaseDevice&, IProgress&) { UploadAdvanceParams(m); }, ProjectName(),
                        DeviceName(), [&](TBaseDevice&, IProgress&) { UploadUserInterface(m); },
                        [&](TBaseDevice&, IProgress& q) { UploadMapping(m, q); }});
         },
         [](TBaseDevice& d) { ValidateDoorProject(As<TDevice_Pirn>(d)); },
         {{QStringLiteral("params"), QStringLiteral("Download Parameter"), DownloadParams<TDevice_Pirn>},
          kTagsArea,
          {QStringLiteral("mapping"), QStringLiteral("Download Mapping"), DownloadFDMapping<TDevice_Dor>}}});

    s.insert(QStringLiteral("Vexa"),
             {[](TBaseDevice& d, IProgress& p) {
                  TDevice_Vexa& m = As<TDevice_Vexa>(d);
                  RunUpload(d, p,
                            QList<TStep>{[&](TBaseDevice&, IProgress& q) { UploadDeviceParams(m, q); },
                                         AccessInfo(),
                                         [&](TBaseDevice&, IProgress&) { UploadAdvanceParams(m); },
                                         [&](TBaseDevice&, IProgress& q) { UploadProjectName(m, q); },
                                         [&](TBaseDevice&, IProgress& q) { UploadDeviceName(m, q); }});
              },
              [](TBaseDevice& d) { ValidateDoorProject(As<TDevice_Vexa>(d)); },
              {{QStringLiteral("params"), QStringLiteral("Download Parameter"), DownloadParams<TDevice_Vexa>},
               {QStringLiteral("tags"), QStringLiteral("Download Tags"), [](TBaseDevice& d, IProgress&) {
                    const TDevice_Vexa& m = As<TDevice_Vexa>(d);
                    DownloadProjectName(m);
                    DownloadDeviceName(m);
                    ShowInfo(GetMsg(Msg::DownloadSuccess));
                }}}});

    s.insert(
        QStringLiteral("Tolu"),
        {[](TBaseDevice& d, IProgress& p) {
             RunUpload(d, p, {AccessInfo(), ProjectName(), DeviceName(), [](TBaseDevice& m, IProgress& q) {
                                  UploadMapping(As<TDevice_Dor>(m), q);
                              }});
         },
         [](TBaseDevice& d) { ValidateDoorProject(As<TDevice_Tolu>(d)); },
         {{QStringLiteral("params"), QStringLiteral("Download Parameter"), DownloadParams<TDevice_Tolu>},
          kTagsArea,
          {QStringLiteral("mapping"), QStringLiteral("Download Mapping"), DownloadFDMapping<TDevice_Dor>}}});

    s.insert(
        QStringLiteral("QV-KLA"),
        {[](TBaseDevice& d, IProgress& p) {
             RunUpload(d, p, {ProjectName(), DeviceName(), [](TBaseDevice& m, IProgress& q) {
                                  UploadMapping(As<TDevice_KLA>(m), q);
                              }});
         },
         {},
         {kTagsArea,
          {QStringLiteral("mapping"), QStringLiteral("Download Mapping"), DownloadFDMapping<TDevice_KLA>}}});

    // The types whose editors are still the base frame: its Upload reads the tags.
    for (const char* type : {"Garv", "DA-LIFT", "DA-LIFT_V2"})
        s.insert(QString::fromLatin1(type), {[](TBaseDevice& d, IProgress& p) {
                                                 RunUpload(d, p, {ProjectName(), DeviceName()});
                                             },
                                             {},
                                             {kTagsArea}});
    return s;
}
} // namespace

const TDeviceSequence* DeviceSequence(const QString& deviceType) {
    static const QHash<QString, TDeviceSequence> sequences = MakeSequences();
    auto it = sequences.constFind(deviceType);
    return it == sequences.constEnd() ? nullptr : &it.value();
}
