/*
 * Builds, on first use, one table that maps each model class to its device sequence, and provides
 * the lookups and runners that work on those sequences. While the table is built, each area that
 * sends a list gets its check extended with that list's grid rules, and the areas are re-sorted
 * into the order of the type's row. DeviceSequence keeps the table in a function-local static, so
 * every caller shares the same sequence objects and the returned pointers stay valid.
 * CheckDownloadAreas is meant to pass for all chosen areas before SendDownloadAreas sends them one
 * after another through RunDownloadArea; RunUploadSequence runs the Upload steps in their listed
 * order.
 */
#include "device_sequences.h"

#include "devices/door_devices.h"
#include "devices/garv_device.h"
#include "devices/lift_devices.h"
#include "devices/switch_device.h"
#include "door_operations.h"
#include "garv_operations.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "lift_operations.h"
#include "list_grids.h"
#include "switch_operations.h"

#include <algorithm>
#include <unordered_map>

namespace {
// A list that an area sends obeys its grid's rules there too, after the area's own checks: the
// download refuses what the grid and the import refuse.
void CheckListRows(TDeviceSequence& sequence, const TDeviceTypeInfo& row) {
    // Each list's area gets a new check that captures the old one by value: the old check runs
    // first, then the list's rows are judged. Two lists on one area give two nested wrappers,
    // which run in list order.
    for (const TListInfo& list : row.Lists) {
        for (TDownloadArea& area : sequence.Areas)
            if (area.Id == list.Area)
                area.Check = [check = area.Check, list](const TBaseDevice& d) {
                    if (check)
                        check(d);
                    // The grid is built for the list from the model, and its rows are taken from
                    // the same model; the first faulty row's message is shown and the action ends.
                    const TListGrid grid = ProjectListGrid(d, list);
                    if (const std::optional<TListRowFault> fault = ListRowsFault(grid, grid.ModelRows(&d)))
                        ShowErrorAndAbort(fault->Problem.Message);
                };
    }
}

// The sequence of each model class; the areas are put in the order of the type's row.
std::unordered_map<std::type_index, TDeviceSequence> MakeSequences() {
    // A model class with no row in the type table keeps its areas in the maker's order and gets no
    // list checks.
    const std::pair<std::type_index, TDeviceSequence (*)()> makers[] = {
        {typeid(TDevice_Vexa), &VexaSequence},     {typeid(TDevice_Tolu), &ToluSequence},
        {typeid(TDevice_Pirn), &PirnSequence},     {typeid(TDevice_Garv), &GarvSequence},
        {typeid(TDevice_DALIFT), &DALIFTSequence}, {typeid(TDevice_DALIFT2), &DALIFT2Sequence},
        {typeid(TDevice_KLA), &KLASequence},
    };
    std::unordered_map<std::type_index, TDeviceSequence> sequences;
    for (const auto& [model, make] : makers) {
        TDeviceSequence sequence = make();
        if (const TDeviceTypeInfo* row = FindDeviceType(model)) {
            CheckListRows(sequence, *row);
            // An area missing from the row ranks after every area in it (rank = row size), and
            // stable_sort keeps makers' order among equal ranks. Example: row [Params, Tags,
            // Mapping], maker [Tags, X, Params] gives ranks 1, 3, 0 and the order [Params, Tags,
            // X].
            const auto rank = [row](const TDownloadArea& area) {
                const qsizetype at = row->Areas.indexOf(area.Id);
                return at < 0 ? row->Areas.size() : at;
            };
            std::stable_sort(
                sequence.Areas.begin(), sequence.Areas.end(),
                [&rank](const TDownloadArea& a, const TDownloadArea& b) { return rank(a) < rank(b); });
        }
        sequences.emplace(model, std::move(sequence));
    }
    return sequences;
}
} // namespace

// Ignores the model; the parameter only gives it the DoneText signature.
QString DownloadSuccessText(const TBaseDevice&) {
    return GetMsg(Msg::DownloadSuccess);
}

// The step ignores its progress; the access summary is read in one call.
TUploadStep AccessInfoStep() {
    return {TModelPart::AccessInfo, [](TBaseDevice& d, TBus& bus, IProgress&) { UploadAccessInfo(d, bus); }};
}

QList<TUploadStep> TagSteps(TTagCommands commands) {
    return {{TModelPart::ProjectName,
             [commands](TBaseDevice& d, TBus& bus, IProgress& p) { UploadProjectName(d, bus, p, commands); }},
            {TModelPart::DeviceName,
             [commands](TBaseDevice& d, TBus& bus, IProgress& p) { UploadDeviceName(d, bus, p, commands); }}};
}

// The commands are captured by value, so the area keeps them after the caller's copy is gone.
TDownloadArea TagsArea(TTagCommands commands) {
    return {TDownloadAreaId::Tags, QStringLiteral("Download Tags"), CheckTags,
            [commands](TBaseDevice& d, TBus& bus, IProgress&) { DownloadTags(d, commands, bus); },
            DownloadSuccessText};
}

// Linear search over Areas; when two areas share an id, the first one is returned.
const TDownloadArea* TDeviceSequence::Area(TDownloadAreaId id) const {
    for (const TDownloadArea& area : Areas)
        if (area.Id == id)
            return &area;
    return nullptr;
}

// The result follows the order of Areas, not the order of ids, and a repeated id adds nothing.
// Example: ids [Tags, Params] give [Params, Tags].
QList<const TDownloadArea*> TDeviceSequence::Select(const QList<TDownloadAreaId>& ids) const {
    QList<const TDownloadArea*> chosen;
    for (const TDownloadArea& area : Areas)
        if (ids.isEmpty() || ids.contains(area.Id))
            chosen << &area;
    return chosen;
}

QStringList TDeviceSequence::AreaNames() const {
    QStringList names;
    for (const TDownloadArea& area : Areas)
        names << area.Name();
    return names;
}

const TDeviceSequence* DeviceSequence(const TDeviceTypeInfo& type) {
    // Built once, on the first call; the map is never changed afterwards, so pointers to its
    // entries stay valid.
    static const std::unordered_map<std::type_index, TDeviceSequence> sequences = MakeSequences();
    const auto it = sequences.find(type.ModelType);
    return it == sequences.end() ? nullptr : &it->second;
}

const TDeviceSequence* DeviceSequence(const QString& deviceType) {
    const TDeviceTypeInfo* type = FindDeviceType(deviceType);
    return type ? DeviceSequence(*type) : nullptr;
}

void RunDownloadArea(const TDownloadArea& area, TBaseDevice& device, TBus& bus, IProgress& shown) {
    TCancellableRun progress(shown, Msg::CancelledDownload);
    area.Run(device, bus, progress);
}

void CheckDownloadAreas(const QList<const TDownloadArea*>& areas, const TBaseDevice& device) {
    for (const TDownloadArea* area : areas)
        if (area->Check)
            area->Check(device);
}

void SendDownloadAreas(const QList<const TDownloadArea*>& areas, TBaseDevice& device, TBus& bus,
                       IProgress& progress, const std::function<void(const TDownloadArea&)>& onDone) {
    // One outer run wraps every area's own run, so a cancel seen between two areas stops the areas
    // that are left.
    TCancellableRun all(progress, Msg::CancelledDownload);
    for (const TDownloadArea* area : areas) {
        RunDownloadArea(*area, device, bus, all);
        // onDone runs only once the area's Run has returned; if Run throws, onDone and every later
        // area are skipped.
        if (onDone)
            onDone(*area);
    }
}

void RunUploadSequence(const TDeviceSequence& sequence, TBaseDevice& device, TBus& bus, IProgress& shown,
                       const std::function<void(TModelPart)>& onStep) {
    TCancellableRun progress(shown, Msg::CancelledUpload);
    // Example: three steps with UploadProgressMax 0 give a maximum of 3. The bar starts at 0 and
    // gets Update(-1) after each step.
    progress.SetMax(sequence.UploadProgressMax > 0 ? sequence.UploadProgressMax
                                                   : static_cast<int>(sequence.Upload.size()));
    progress.Update(0);
    for (const TUploadStep& step : sequence.Upload) {
        step.Run(device, bus, progress);
        // onStep sees the part once its step has filled it in, before the bar moves.
        if (onStep)
            onStep(step.Part);
        progress.Update(-1);
    }
}
