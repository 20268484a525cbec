/*
 * Compares a project file's device model with one read back from the device, grouping the
 * differences by download area. Both models are saved to XML and parsed. Top-level attributes, and
 * each list's entries, are compared as name-to-value maps, and entries are matched by a key
 * attribute rather than by position. The type table decides what is compared: attributes or lists
 * that no area sends, or that Upload does not read back, go to NotReadBack instead. TCollector
 * gathers lines per area and orders them by the type's download sequence, and TComparison turns
 * them into counts and report lines.
 */
#include "device_compare.h"

#include "device_sequences.h"
#include "devices/base_device.h"
#include "devices/device_types.h"
#include "i18n/messages.h"
#include "util/xml_file.h"

#include <QHash>
#include <QSet>
#include <map>

namespace {

// Values the device measures (supply voltages): read, but no area sends them, so a difference
// says nothing about the project.
const QSet<QString>& Measurements() {
    // These are skipped by name before the read-back check, so they never appear in NotReadBack
    // either.
    static const QSet<QString> names{QStringLiteral("WorkVoltage"), QStringLiteral("StandbyVoltage")};
    return names;
}

const QSet<QString>& TagAttributes() {
    // These two go to the Tags area; every other top-level attribute counts as Params.
    static const QSet<QString> names{QStringLiteral("DevProjectName"), QStringLiteral("DeviceName")};
    return names;
}

// The attribute that names a list entry, in order of preference; entries without one are
// numbered.
QString EntryKey(const pugi::xml_node& entry) {
    // The first attribute present wins, so an entry with both Index and BtnNo is keyed "Index=5"
    // if its Index is 5.
    static const char* const keys[] = {"Index", "AddrIndex", "BtnNo", "CusLabel", "FDAddr"};
    for (const char* key : keys)
        if (XmlHasAttr(entry, key))
            return QStringLiteral("%1=%2").arg(QLatin1String(key), XmlAttr(entry, key));
    // Empty means no key attribute, and Entries then numbers the entry.
    return {};
}

using TAttrs = std::map<QString, QString>;

TAttrs Attributes(const pugi::xml_node& node) {
    TAttrs attrs;
    for (const pugi::xml_attribute& a : node.attributes())
        attrs[QString::fromUtf8(a.name())] = QString::fromUtf8(a.value());
    return attrs;
}

// The entries of a list by key, in file order; a key seen again gets "#2", "#3"...
QList<std::pair<QString, TAttrs>> Entries(const pugi::xml_node& list) {
    QList<std::pair<QString, TAttrs>> entries;
    QHash<QString, int> seen;
    int number = 0;
    for (const pugi::xml_node& entry : list.children()) {
        if (entry.type() != pugi::node_element)
            continue;
        // The count covers element children only, from 1, so text or comment nodes do not shift
        // it; a keyless third element is "#3".
        ++number;
        QString key = EntryKey(entry);
        if (key.isEmpty())
            key = QStringLiteral("#%1").arg(number);
        // Repeated keys get a suffix: two entries with Index=2 become "Index=2" and "Index=2#2",
        // so file and device copies pair up by occurrence.
        const int count = ++seen[key];
        if (count > 1)
            key += QStringLiteral("#%1").arg(count);
        entries.append({key, Attributes(entry)});
    }
    return entries;
}

// Lines are stored per area id in arrival order. Result orders the areas as the type's sequence
// lists them, leaves out areas without lines, and leaves out any area the sequence does not list.
class TCollector {
public:
    explicit TCollector(const TDeviceSequence* sequence) : FSequence(sequence) {}
    void Add(TDownloadAreaId area, const QString& line) { FLines[area] << line; }
    TComparison Result(QStringList notReadBack) const {
        TComparison result;
        result.NotReadBack = std::move(notReadBack);
        // Without a sequence no area can be placed, so only NotReadBack is returned, even if lines
        // were added.
        if (!FSequence)
            return result;
        for (const TDownloadArea& area : FSequence->Areas)
            if (const auto lines = FLines.find(area.Id); lines != FLines.end())
                result.Areas.append({area.Id, area.Caption, lines->second});
        return result;
    }

private:
    const TDeviceSequence* FSequence;
    std::map<TDownloadAreaId, QStringList> FLines;
};

void CompareAttrs(const TAttrs& file, const TAttrs& device, const QString& prefix, TDownloadAreaId area,
                  TCollector& out, const QStringList& skipped = {}) {
    // A name missing on the device compares as an empty value, so an empty file value matches an
    // absent one.
    for (const auto& [name, value] : file) {
        if (skipped.contains(name))
            continue;
        const auto other = device.find(name);
        const QString deviceValue = other == device.end() ? QString() : other->second;
        if (value != deviceValue)
            out.Add(area, GetMsg(Msg::DiffValue).arg(prefix + name, value, deviceValue));
    }
    // The second pass reports attributes that only the device has, with an empty file value.
    for (const auto& [name, value] : device)
        if (file.find(name) == file.end() && !skipped.contains(name))
            out.Add(area, GetMsg(Msg::DiffValue).arg(prefix + name, QString(), value));
}

void CompareList(const QString& name, const pugi::xml_node& file, const pugi::xml_node& device,
                 TDownloadAreaId area, TCollector& out, const QStringList& skippedEntryAttrs) {
    // The list element's own attributes are compared first, with the list name as prefix and no
    // names skipped.
    CompareAttrs(Attributes(file), Attributes(device), name + QLatin1Char(' '), area, out);
    const auto fileEntries = Entries(file);
    const auto deviceEntries = Entries(device);
    // Device entries by key. Keys are unique within a list because Entries suffixes repeats.
    QHash<QString, TAttrs> onDevice;
    for (const auto& [key, attrs] : deviceEntries)
        onDevice.insert(key, attrs);
    QSet<QString> inFile;
    for (const auto& [key, attrs] : fileEntries) {
        inFile.insert(key);
        const auto other = onDevice.constFind(key);
        if (other == onDevice.constEnd())
            out.Add(area, GetMsg(Msg::DiffOnlyInFile).arg(name, key));
        else
            CompareAttrs(attrs, other.value(), name + QLatin1Char(' ') + key + QLatin1Char(' '), area, out,
                         skippedEntryAttrs);
    }
    // Device entries that no file entry matched are reported as only on the device.
    for (const auto& [key, attrs] : deviceEntries)
        if (!inFile.contains(key))
            out.Add(area, GetMsg(Msg::DiffOnlyOnDevice).arg(name, key));
}

// The model goes through its saved bytes, so both sides are compared in file form. A parse failure
// gives a null node, which has no attributes or children, so that side looks empty.
pugi::xml_node DeviceNode(const TBaseDevice& model, pugi::xml_document& doc) {
    if (!LoadXmlBuffer(model.SaveToBytes(), doc, nullptr))
        return {};
    return doc.child("Root").child("Device");
}
} // namespace

// Counts the difference lines over all areas; NotReadBack names are not counted.
int TComparison::Count() const {
    int count = 0;
    for (const TAreaDifferences& area : Areas)
        count += static_cast<int>(area.Lines.size());
    return count;
}

QList<TDownloadAreaId> TComparison::AreaIds() const {
    QList<TDownloadAreaId> ids;
    for (const TAreaDifferences& area : Areas)
        ids << area.Area;
    return ids;
}

QStringList TComparison::AreaNames() const {
    QStringList names;
    for (const TAreaDifferences& area : Areas)
        names << AreaName(area.Area);
    return names;
}

// Layout: the same-message when Same() holds. Then, for each area, a heading with its name,
// caption and line count, followed by its lines indented two spaces. Last come the not-read-back
// names, joined by commas.
QStringList TComparison::ReportLines() const {
    QStringList lines;
    if (Same())
        lines << GetMsg(Msg::DiffSame);
    for (const TAreaDifferences& area : Areas) {
        lines << GetCountMsg(Msg::DiffAreaHeading, area.Lines.size())
                     .arg(AreaName(area.Area), area.Caption)
                     .arg(area.Lines.size());
        for (const QString& line : area.Lines)
            lines << QStringLiteral("  ") + line;
    }
    if (!NotReadBack.isEmpty())
        lines << GetMsg(Msg::DiffNotReadBack).arg(NotReadBack.join(QStringLiteral(", ")));
    return lines;
}

TComparison CompareModels(const TBaseDevice& file, const TBaseDevice& device) {
    const TDeviceTypeInfo* type = FindDeviceType(file);
    const TDeviceSequence* sequence = type ? DeviceSequence(*type) : nullptr;
    TCollector out(sequence);
    pugi::xml_document fileDoc;
    pugi::xml_document deviceDoc;
    const pugi::xml_node fileNode = DeviceNode(file, fileDoc);
    const pugi::xml_node deviceNode = DeviceNode(device, deviceDoc);

    // Compared is what an area of the type sends and its Upload reads back.
    QStringList notReadBack;
    // An item is compared only if all of these hold: the type is known, it has the area, it does
    // not list the name as not read back, and, for Params, it reads parameters back at all.
    const auto readBack = [type](const QString& name, TDownloadAreaId area) {
        return type && type->HasArea(area) && !type->NotReadBack.contains(name) &&
               (area != TDownloadAreaId::Params || type->ParamsReadBack);
    };

    TAttrs fileAttrs = Attributes(fileNode);
    TAttrs deviceAttrs = Attributes(deviceNode);
    for (const auto& [name, value] : fileAttrs) {
        // DeviceType and the measurements are skipped without being listed as not read back.
        if (name == QLatin1String("DeviceType") || Measurements().contains(name))
            continue;
        const TDownloadAreaId area =
            TagAttributes().contains(name) ? TDownloadAreaId::Tags : TDownloadAreaId::Params;
        if (!readBack(name, area)) {
            notReadBack << name;
            continue;
        }
        // operator[] yields an empty value for a name the device model lacks; only attributes
        // present in the file are checked at this level.
        const QString deviceValue = deviceAttrs[name];
        if (value != deviceValue)
            out.Add(area, GetMsg(Msg::DiffValue).arg(name, value, deviceValue));
    }

    for (const pugi::xml_node& list : fileNode.children()) {
        if (list.type() != pugi::node_element)
            continue;
        const QString name = QString::fromUtf8(list.name());
        const TListInfo* info = type ? type->ListByElement(name) : nullptr;
        // A list the type table does not know is listed as not read back instead of being
        // compared.
        if (!info || !readBack(name, info->Area)) {
            notReadBack << name;
            continue;
        }
        QStringList skippedEntryAttrs;
        // A NotReadBack entry of the form "List/Attr" excludes that attribute from every entry of
        // the list, and it is listed as "List Attr".
        for (const QString& part : type->NotReadBack)
            if (part.startsWith(name + QLatin1Char('/'))) {
                skippedEntryAttrs << part.mid(name.size() + 1);
                notReadBack << name + QLatin1Char(' ') + skippedEntryAttrs.last();
            }
        // A list missing from the device model gives a null child, so each of the file's entries
        // is reported as only in the file.
        CompareList(name, list, deviceNode.child(list.name()), info->Area, out, skippedEntryAttrs);
    }
    return out.Result(notReadBack);
}

TComparison CompareWithDevice(const TBaseDevice& file, TBus& bus, IProgress& progress,
                              std::unique_ptr<TBaseDevice>* deviceOut) {
    const QString type = file.DeviceTypeText();
    std::unique_ptr<TBaseDevice> device = CreateDeviceModel(type);
    const TDeviceSequence* sequence = DeviceSequence(type);
    // An unknown type text aborts before any bus exchange.
    if (!device || !sequence)
        ShowErrorAndAbort(GetMsg(Msg::InvalidDeviceModel));
    progress.SetTip(GetMsg(Msg::DiffReading));
    RunUploadSequence(*sequence, *device, bus, progress);
    // The read model is adjusted against the file before the comparison, and this adjusted model
    // is what deviceOut receives.
    device->KeepProjectOnlyParts(file);
    TComparison result = CompareModels(file, *device);
    // deviceOut is optional; when given, it takes ownership of the model read from the device.
    if (deviceOut)
        *deviceOut = std::move(device);
    return result;
}
