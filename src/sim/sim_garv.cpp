/*
 * Simulates the Garv station's identity reply and its two paged lists, held in FState. A write
 * (0x82, 0x86) splits the payload with PageEntries, decodes each entry, then stores the page with
 * PlacePage. A read (0x83, 0x89) slices up to one page from the requested position and rebuilds
 * the wire form, so a list that is written and read back comes out the same. SaveState and
 * LoadState move the same lists through JSON.
 */
#include "sim_garv.h"

#include "sim_common.h"
#include "sim_state_json.h"
#include "sim_wire.h"

#include <QJsonArray>

namespace {
// A map entry is the 8-byte label, the 2-byte IP index and the 2-byte room code; a name entry is
// the 4-byte room number and the 20-byte name.
constexpr int kMapEntryLen = 12;
constexpr int kNameEntryLen = 24;
constexpr int kLabelLen = 8;
constexpr int kNameLen = 20;
// A page: version, position (2 BCD bytes), entry count (digit byte), then the entries.
constexpr int kPageHeadLen = 4;
// Bytes 1..8 of the identity reply carry nothing the host reads.
constexpr int kIdentityGapLen = 8;
// The IP index field of an entry without one.
const QByteArray kNoIpIndex = QByteArrayLiteral("?0");

// Splits the value into two nibbles above 0x30, e.g. "200" gives 0x3C, 0x38 (12 and 8). Values
// stored through LoadState or IpIndexText stay at 255 or below, so both nibbles fit 0..15.
QByteArray IpIndexBytes(const QString& dorAddr) {
    if (dorAddr.isEmpty())
        return kNoIpIndex;
    const int v = dorAddr.toInt();
    return QByteArray(1, char(0x30 + v / 16)) + char(0x30 + v % 16);
}

// "?0" is none; each byte carries a nibble (0..15) above 0x30.
std::optional<QString> IpIndexText(const QByteArray& bytes) {
    // An empty string means "no index"; nullopt makes the caller refuse the whole page.
    if (bytes == kNoIpIndex)
        return QString();
    const int high = SimDigitValue(bytes.at(0));
    const int low = SimDigitValue(bytes.at(1));
    if (high < 0 || high > 15 || low < 0 || low > 15)
        return std::nullopt;
    return QString::number(16 * high + low);
}

QByteArray WithoutLeadingSpaces(QByteArray bytes) {
    while (bytes.startsWith(' '))
        bytes.remove(0, 1);
    return bytes;
}

QByteArray WithoutTrailingSpaces(QByteArray bytes) {
    while (bytes.endsWith(' '))
        bytes.chop(1);
    return bytes;
}

// The position a request asks for (from 1), or -1 when it does not decode.
int PagePosition(const QByteArray& payload) {
    // Byte 0, the version, is ignored. A position of 0 and a pair that does not decode both give
    // -1, which PlacePage refuses.
    if (payload.size() < 3)
        return -1;
    const qint64 position = SimBcdValue(payload.mid(1, 2));
    return position < 1 ? -1 : int(position);
}

// A page's entries as the write commands carry them, or an empty list when the page does not
// hold exactly the entries its count byte names (at most maxEntries).
QList<QByteArray> PageEntries(const QByteArray& payload, int entryLen, int maxEntries) {
    if (payload.size() < kPageHeadLen)
        return {};
    const int count = SimDigitValue(payload.at(3));
    // For example, a map page of two entries must be exactly 4 + 2*12 = 28 bytes long.
    if (count < 1 || count > maxEntries || payload.size() != kPageHeadLen + count * entryLen)
        return {};
    QList<QByteArray> entries;
    for (int i = 0; i < count; ++i)
        entries << payload.mid(kPageHeadLen + i * entryLen, entryLen);
    return entries;
}

// Writes entries from the 1-based position on; the page must start inside the list or right
// after its end, and the list may not grow past maxEntries.
template <class T>
bool PlacePage(QList<T>& list, int position, const QList<T>& entries, int maxEntries) {
    // A list of 5 accepts pages starting at positions 1..6, where 6 appends; 7 would leave a gap.
    // For names, position 251 with 3 entries reaches 253 > 252 and is refused. Nothing is written
    // unless the whole page fits.
    if (position < 1 || position > list.size() + 1 || position - 1 + entries.size() > maxEntries)
        return false;
    for (int i = 0; i < entries.size(); ++i) {
        const int at = position - 1 + i;
        if (at < list.size())
            list[at] = entries.at(i);
        else
            list.append(entries.at(i));
    }
    return true;
}

QByteArray PageHead(int position, int count) {
    return QByteArray(1, Sim::kParamVer) + SimBcdBytes(position, 2) + SimDigit(count);
}

QByteArray SizeReply(qsizetype count) {
    return QByteArray(1, Sim::kParamVer) + SimBcdBytes(count, 2);
}
} // namespace

void TSimGarvCmds::Register(TSimDevice& device) {
    // The device is captured by reference and the other handlers capture this, so both must
    // outlive the handlers. The identity texts follow eight '0' filler bytes.
    device.AddHandler(0x81, [&device](const QByteArray&) -> std::optional<TSimReply> {
        const TSimCommonState& id = device.StateRef<TSimCommonState>();
        QByteArray r(1, Sim::kParamVer);
        r += QByteArray(kIdentityGapLen, '0');
        r += SimFixedText(id.HDVersion, 15);
        r += SimFixedText(id.SoftVersion, 8);
        r += SimFixedText(id.Model, 10);
        r += SimSerialBytes(id.Serial);
        return TSimReply::Data(0x81, r);
    });
    device.AddHandler(0x82, [this](const QByteArray& p) { return std::optional(WriteMapPage(p)); });
    device.AddHandler(0x83, [this](const QByteArray& p) { return std::optional(ReadMapPage(p)); });
    device.AddHandler(0x84, [this](const QByteArray&) {
        // Sizes travel as two BCD bytes, which is enough for kMaxMapEntries.
        return std::optional(TSimReply::Data(0x84, SizeReply(FState.Map.size())));
    });
    device.AddHandler(0x85, [this](const QByteArray&) {
        FState.Map.clear();
        return std::optional(TSimReply::Success(0x85, true));
    });
    device.AddHandler(0x86, [this](const QByteArray& p) { return std::optional(WriteNamePage(p)); });
    device.AddHandler(0x87, [this](const QByteArray&) {
        return std::optional(TSimReply::Data(0x87, SizeReply(FState.Names.size())));
    });
    device.AddHandler(0x88, [this](const QByteArray&) {
        FState.Names.clear();
        return std::optional(TSimReply::Success(0x88, true));
    });
    device.AddHandler(0x89, [this](const QByteArray& p) { return std::optional(ReadNamePage(p)); });
}

TSimReply TSimGarvCmds::WriteMapPage(const QByteArray& p) {
    QList<TSimGarvMapEntry> entries;
    // A malformed page yields no entries. Any entry whose index or room code fails refuses the
    // whole page before anything is placed.
    for (const QByteArray& e : PageEntries(p, kMapEntryLen, kMapPageEntries)) {
        const std::optional<QString> dorAddr = IpIndexText(e.mid(kLabelLen, 2));
        const std::optional<QString> fdAddr = SimRoomCodeText(e.mid(kLabelLen + 2, 2));
        if (!dorAddr || !fdAddr)
            return TSimReply::Success(0x82, false);
        // Labels are right-aligned with spaces on the wire, so leading spaces are stripped to
        // recover the stored text.
        entries.append({WithoutLeadingSpaces(e.left(kLabelLen)), *dorAddr, *fdAddr});
    }
    const bool ok = !entries.isEmpty() && PlacePage(FState.Map, PagePosition(p), entries, kMaxMapEntries);
    return TSimReply::Success(0x82, ok);
}

TSimReply TSimGarvCmds::ReadMapPage(const QByteArray& p) const {
    // A request that does not decode reads from position 1. A position past the end gives an empty
    // slice and a head with count 0. With 10 entries, position 8 returns entries 8..10 with count
    // 3.
    const int position = qMax(PagePosition(p), 1);
    const QList<TSimGarvMapEntry> entries = FState.Map.mid(position - 1, kMapPageEntries);
    QByteArray r = PageHead(position, int(entries.size()));
    for (const TSimGarvMapEntry& e : entries) {
        // Pads on the left and keeps the last 8 bytes, so "AB" becomes six spaces followed by
        // "AB".
        r += (QByteArray(kLabelLen, ' ') + e.CusLabel).right(kLabelLen);
        r += IpIndexBytes(e.DorAddr);
        r += SimRoomCodeBytes(e.FDAddr);
    }
    return TSimReply::Data(0x83, r);
}

TSimReply TSimGarvCmds::WriteNamePage(const QByteArray& p) {
    QList<TSimGarvNameEntry> entries;
    for (const QByteArray& e : PageEntries(p, kNameEntryLen, kNamePageEntries))
        entries.append({e.left(4), WithoutTrailingSpaces(e.mid(4, kNameLen))});
    const bool ok = !entries.isEmpty() && PlacePage(FState.Names, PagePosition(p), entries, kMaxNames);
    return TSimReply::Success(0x86, ok);
}

TSimReply TSimGarvCmds::ReadNamePage(const QByteArray& p) const {
    const int position = qMax(PagePosition(p), 1);
    const QList<TSimGarvNameEntry> entries = FState.Names.mid(position - 1, kNamePageEntries);
    QByteArray r = PageHead(position, int(entries.size()));
    for (const TSimGarvNameEntry& e : entries)
        r += SimFixedText(e.FDAddr, 4) + SimFixedText(e.Name, kNameLen);
    return TSimReply::Data(0x89, r);
}

QJsonObject TSimGarvCmds::SaveState() const {
    QJsonArray map;
    for (const TSimGarvMapEntry& e : FState.Map)
        map.append(QJsonObject{{QStringLiteral("CusLabel"), SimJsonBytes(e.CusLabel)},
                               {QStringLiteral("DorAddr"), e.DorAddr},
                               {QStringLiteral("FDAddr"), e.FDAddr}});
    QJsonArray names;
    for (const TSimGarvNameEntry& e : FState.Names)
        names.append(QJsonObject{{QStringLiteral("FDAddr"), SimJsonBytes(e.FDAddr)},
                                 {QStringLiteral("Name"), SimJsonBytes(e.Name)}});
    return QJsonObject{{QStringLiteral("Map"), map}, {QStringLiteral("Names"), names}};
}

void TSimGarvCmds::LoadState(const QJsonObject& json) {
    // Works on a copy and assigns FState only at the end, so any throw leaves both lists as they
    // were. A missing key keeps that list unchanged.
    TSimGarvState s = FState;
    if (json.contains(QStringLiteral("Map"))) {
        s.Map.clear();
        for (const QJsonValue& v : SimJsonArray(json, "Map")) {
            if (!v.isObject())
                throw EVuzuraError(QStringLiteral("\"Map\" must hold objects"));
            const QJsonObject o = v.toObject();
            TSimGarvMapEntry e;
            SimJsonReadBytes(o, "CusLabel", e.CusLabel, kLabelLen);
            SimJsonRead(o, "DorAddr", e.DorAddr);
            SimJsonRead(o, "FDAddr", e.FDAddr);
            SimCheckDigits(QStringLiteral("DorAddr"), e.DorAddr, 3, true);
            // 256 and above would need a high nibble of 16 or more, which IpIndexBytes cannot
            // send.
            if (!e.DorAddr.isEmpty() && e.DorAddr.toInt() > 255)
                throw EVuzuraError(QStringLiteral("\"DorAddr\" must be from 0 to 255"));
            SimCheckDigits(QStringLiteral("FDAddr"), e.FDAddr, 4, false);
            // Stores the room code through SimZeroPad at width 4, whatever number of digits the
            // JSON used.
            e.FDAddr = SimZeroPad(e.FDAddr.toInt(), 4);
            s.Map.append(e);
        }
        // The count limit is checked once the whole array has been read; the same limit bounds
        // pages written by 0x82.
        if (s.Map.size() > kMaxMapEntries)
            throw EVuzuraError(QStringLiteral("\"Map\" must hold at most %1 entries").arg(kMaxMapEntries));
    }
    if (json.contains(QStringLiteral("Names"))) {
        s.Names.clear();
        for (const QJsonValue& v : SimJsonArray(json, "Names")) {
            if (!v.isObject())
                throw EVuzuraError(QStringLiteral("\"Names\" must hold objects"));
            const QJsonObject o = v.toObject();
            TSimGarvNameEntry e;
            SimJsonReadBytes(o, "FDAddr", e.FDAddr, 4);
            SimJsonReadBytes(o, "Name", e.Name, kNameLen);
            s.Names.append(e);
        }
        if (s.Names.size() > kMaxNames)
            throw EVuzuraError(QStringLiteral("\"Names\" must hold at most %1 entries").arg(kMaxNames));
    }
    FState = s;
}
