#include "device_sequences.h"

#include "base_operations.h"
#include "devices/door_devices.h"
#include "door_operations.h"
#include "fd_mapping_operations.h"
#include "garv_operations.h"
#include "i18n/messages.h"
#include "lift_operations.h"
#include "param_checks.h"
#include "switch_operations.h"
#include "vexa_name_list_operations.h"

#include <QHash>

namespace {
template <class TModel>
TModel& As(TBaseDevice& device) {
    return dynamic_cast<TModel&>(device);
}
template <class TModel>
const TModel& As(const TBaseDevice& device) {
    return dynamic_cast<const TModel&>(device);
}

QString DownloadSuccessText(const TBaseDevice&) {
    return GetMsg(Msg::DownloadSuccess);
}

// ---- Steps every type takes from the same table

TUploadStep AccessInfoStep() {
    return {TModelPart::AccessInfo, [](TBaseDevice& d, IProgress&) { UploadAccessInfo(d); }};
}

QList<TUploadStep> TagSteps(TTagCommands commands) {
    return {{TModelPart::ProjectName,
             [commands](TBaseDevice& d, IProgress& p) { UploadProjectName(d, p, commands); }},
            {TModelPart::DeviceName,
             [commands](TBaseDevice& d, IProgress& p) { UploadDeviceName(d, p, commands); }}};
}

TDownloadArea TagsArea(TTagCommands commands) {
    return {QStringLiteral("tags"), QStringLiteral("Download Tags"), CheckTags,
            [commands](TBaseDevice& d, IProgress&) { DownloadTags(d, commands); }, DownloadSuccessText};
}

template <class TModel>
TUploadStep MappingStep() {
    return {TModelPart::Mapping, [](TBaseDevice& d, IProgress& p) { UploadMapping(As<TModel>(d), p); }};
}

template <class TModel>
TDownloadArea MappingArea() {
    return {QStringLiteral("mapping"), QStringLiteral("Download Mapping"),
            [](const TBaseDevice& d) { CheckMappingDownload(As<TModel>(d)); },
            [](TBaseDevice& d, IProgress& p) { DownloadMapping(As<TModel>(d), p); }, DownloadSuccessText};
}

// "Download Parameter" of a door station: the pages' rules, then the model's commands.
template <class TModel>
TDownloadArea DoorParamsArea(bool sends = true) {
    return {QStringLiteral("params"),
            QStringLiteral("Download Parameter"),
            [](const TBaseDevice& d) {
                CheckParamFields(d);
                ValidateDoorProject(As<TModel>(d));
            },
            [](TBaseDevice& d, IProgress& p) { DownloadDoorParams(As<TModel>(d), p); },
            [](const TBaseDevice& d) { return DoorParamsDownloadedText(As<TModel>(d)); },
            sends};
}

template <class TModel>
TUploadStep DoorParamsStep() {
    return {TModelPart::DeviceParams,
            [](TBaseDevice& d, IProgress& p) { UploadDeviceParams(As<TModel>(d), p); }};
}

template <class TModel>
std::function<void(TBaseDevice&)> DoorDeviceInfo() {
    return [](TBaseDevice& d) { UploadDeviceInfo(As<TModel>(d)); };
}

// ---- The types

TDeviceSequence VexaSequence() {
    TDeviceSequence s;
    s.Upload = {DoorParamsStep<TDevice_Vexa>(),
                AccessInfoStep(),
                {TModelPart::AdvanceParams,
                 [](TBaseDevice& d, IProgress&) { UploadAdvanceParams(As<TDevice_Vexa>(d)); }}};
    s.Upload += TagSteps(TTagCommands::Vexa);
    s.UploadDeviceInfo = DoorDeviceInfo<TDevice_Vexa>();
    s.Areas = {DoorParamsArea<TDevice_Vexa>(), TagsArea(TTagCommands::Vexa)};
    return s;
}

// The Tolu exchanges none of its parameters with the station: its Upload reads the access summary,
// the tags and the floor map.
TDeviceSequence ToluSequence() {
    TDeviceSequence s;
    s.Upload = {AccessInfoStep()};
    s.Upload += TagSteps(TTagCommands::Common);
    s.Upload << MappingStep<TDevice_Dor>();
    s.Areas = {DoorParamsArea<TDevice_Tolu>(false), TagsArea(TTagCommands::Common),
               MappingArea<TDevice_Dor>()};
    return s;
}

TDeviceSequence PirnSequence() {
    TDeviceSequence s;
    s.Upload = {
        DoorParamsStep<TDevice_Pirn>(),
        AccessInfoStep(),
        {TModelPart::Passwords, [](TBaseDevice& d, IProgress&) { UploadPasswords(As<TDevice_Pirn>(d)); }},
        {TModelPart::AdvanceParams,
         [](TBaseDevice& d, IProgress&) { UploadAdvanceParams(As<TDevice_Pirn>(d)); }}};
    s.Upload += TagSteps(TTagCommands::Common);
    s.Upload << TUploadStep{TModelPart::UserInterface,
                            [](TBaseDevice& d, IProgress&) { UploadUserInterface(As<TDevice_Pirn>(d)); }}
             << MappingStep<TDevice_Dor>();
    s.UploadDeviceInfo = DoorDeviceInfo<TDevice_Pirn>();
    s.Areas = {DoorParamsArea<TDevice_Pirn>(), TagsArea(TTagCommands::Common), MappingArea<TDevice_Dor>()};
    return s;
}

QHash<QString, TDeviceSequence> MakeSequences() {
    return {
        {QStringLiteral("Vexa"), WithVexaButtons(VexaSequence())},
        {QStringLiteral("Tolu"), ToluSequence()},
        {QStringLiteral("Pirn"), PirnSequence()},
        {QStringLiteral("Garv"), GarvSequence(TagsArea(TTagCommands::Common))},
        {QStringLiteral("DA-LIFT"), DALIFTSequence()},
        {QStringLiteral("DA-LIFT_V2"), DALIFT2Sequence()},
        {QStringLiteral("QV-KLA"), KLASequence()},
    };
}
} // namespace

const TDownloadArea* TDeviceSequence::Area(const QString& name) const {
    for (const TDownloadArea& area : Areas)
        if (area.Name == name)
            return &area;
    return nullptr;
}

QStringList TDeviceSequence::AreaNames() const {
    QStringList names;
    for (const TDownloadArea& area : Areas)
        names << area.Name;
    return names;
}

void RunDownloadArea(const TDownloadArea& area, TBaseDevice& device, IProgress& shown) {
    TCancellableRun progress(shown, Msg::CancelledDownload);
    area.Run(device, progress);
}

const TDeviceSequence* DeviceSequence(const QString& deviceType) {
    static const QHash<QString, TDeviceSequence> sequences = MakeSequences();
    auto it = sequences.constFind(deviceType);
    return it == sequences.constEnd() ? nullptr : &it.value();
}

void RunUploadSequence(const TDeviceSequence& sequence, TBaseDevice& device, IProgress& shown,
                       const std::function<void(TModelPart)>& onStep) {
    TCancellableRun progress(shown, Msg::CancelledUpload);
    progress.SetMax(sequence.UploadProgressMax > 0 ? sequence.UploadProgressMax
                                                   : static_cast<int>(sequence.Upload.size()));
    progress.Update(0);
    for (const TUploadStep& step : sequence.Upload) {
        step.Run(device, progress);
        if (onStep)
            onStep(step.Part);
        progress.Update(-1);
    }
}
