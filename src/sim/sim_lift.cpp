/*
 * Simulates a lift interface's commands on a TSimDevice, keeping timers, a floor map of positions
 * and the trace settings in FState. Register installs the handlers: timer and entry writes are
 * answered with a success code, while trace start, trace stop and actions get no reply. Once
 * tracing is on, NextOwnFrameDue and TakeOwnFrame give out unsolicited 0x65 reports every
 * TraceIntervalMs, cycling through TraceEvents. SaveState and LoadState carry the state to and
 * from JSON, and LoadState commits only after every field has been read.
 */
#include "sim_lift.h"

#include "sim_common.h"
#include "sim_state_json.h"
#include "sim_wire.h"

#include <QJsonArray>

namespace {
constexpr uint8_t kTraceReportCode = 0x65;
constexpr int kRooms = TDALIFTItem::kRoomCount;
// Version, lift digit, index digit, interface code byte, then two bytes per room.
constexpr int kEntryLen = 4 + 2 * kRooms; // version, lift, index, code, the two-byte rooms
constexpr int kMaxDigit = 99;
} // namespace

// Position indexes Map lift by lift, in runs of FRowsPerLift rows.
TSimLiftCmds::TSimLiftCmds(const TLiftDims& dims) : FLifts(dims.Lifts), FRowsPerLift(dims.RowsPerLift) {
    FState.Map.resize(dims.Rows());
    // As a new interface: position 0 is the ground position.
    FState.Map[0].Rooms.fill(TDevice_LiftBase::kGroundRoomNo);
}

int TSimLiftCmds::Position(int lift, int index) const {
    // An out-of-range lift or index gives -1; with 8 rows per lift, lift 1 index 3 is position 11.
    if (lift < 0 || lift >= FLifts || index < 0 || index >= FRowsPerLift)
        return -1;
    return lift * FRowsPerLift + index;
}

void TSimLiftCmds::Register(TSimDevice& device) {
    device.AddHandler(0x60, [this](const QByteArray& p) -> std::optional<TSimReply> {
        // Exactly 4 bytes, the version and then three digits; an empty list refuses the write.
        const QList<int> d = p.size() == 4 ? SimDigits(p.mid(1)) : QList<int>();
        if (d.isEmpty())
            return TSimReply::Success(0x60, false);
        FState.F1Timer = d[0];
        FState.FnTimer = d[1];
        FState.F1nTimer = d[2];
        return TSimReply::Success(0x60, true);
    });
    device.AddHandler(0x61, [this, &device](const QByteArray&) -> std::optional<TSimReply> {
        const TSimCommonState& id = device.StateRef<TSimCommonState>();
        QByteArray r(1, Sim::kParamVer);
        r += SimDigit(FState.F1Timer) + SimDigit(FState.FnTimer) + SimDigit(FState.F1nTimer);
        r += SimFixedText(id.HDVersion, 15);
        r += SimFixedText(id.SoftVersion, 8);
        r += SimFixedText(id.Model, 10);
        r += SimSerialBytes(id.Serial);
        return TSimReply::Data(0x61, r);
    });
    device.AddHandler(0x62, [this](const QByteArray& p) { return std::optional(WriteEntry(p)); });
    device.AddHandler(0x63, [this](const QByteArray& p) { return std::optional(ReadEntry(p)); });
    device.AddHandler(0x64, [this](const QByteArray&) -> std::optional<TSimReply> {
        // Restarts the trace from its first event, with the first report due one interval later;
        // no reply is sent.
        FState.Tracing = true;
        FState.TraceSent = 0;
        FState.NextTraceDue =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(FState.TraceIntervalMs);
        return std::nullopt;
    });
    device.AddHandler(0x66, [this](const QByteArray&) -> std::optional<TSimReply> {
        FState.Tracing = false;
        return std::nullopt;
    });
    device.AddHandler(0x67, [this](const QByteArray& p) -> std::optional<TSimReply> {
        // Records the digit value of byte 1; a shorter payload is ignored, and no reply is sent
        // either way.
        if (p.size() >= 2)
            FState.Actions.append(SimDigitValue(p.at(1)));
        return std::nullopt;
    });
    device.AddHandler(0x68, [this](const QByteArray&) -> std::optional<TSimReply> {
        return TSimReply::Data(0x68, QByteArray(1, Sim::kParamVer) + SimDigit(FState.LiftAddr));
    });
}

TSimReply TSimLiftCmds::WriteEntry(const QByteArray& p) {
    // The position is read only from a payload of the exact length; any other length, or a bad
    // lift or index, refuses the write.
    const int pos = p.size() == kEntryLen ? Position(SimDigitValue(p.at(1)), SimDigitValue(p.at(2))) : -1;
    if (pos < 0)
        return TSimReply::Success(0x62, false);
    // The entry is built fresh, so a slot starting with the filler byte gets TSimLiftEntry's
    // default room, not the room that was stored there.
    TSimLiftEntry entry;
    entry.IntCode = static_cast<uint8_t>(p.at(3));
    for (int k = 0; k < kRooms; ++k) {
        const QByteArray slot = p.mid(4 + 2 * k, 2);
        if (slot.at(0) == Sim::kFiller)
            continue;
        const std::optional<QString> room = SimRoomCodeText(slot);
        // One room code that does not decode refuses the whole write and leaves the map untouched.
        if (!room)
            return TSimReply::Success(0x62, false);
        entry.Rooms[k] = *room;
    }
    FState.Map[pos] = entry;
    return TSimReply::Success(0x62, true);
}

TSimReply TSimLiftCmds::ReadEntry(const QByteArray& p) const {
    // A payload shorter than 3 bytes gives lift and index -1; a bad position is answered with a
    // default entry, and the lift and index it echoes are clamped to 0.
    const int lift = p.size() >= 3 ? SimDigitValue(p.at(1)) : -1;
    const int index = p.size() >= 3 ? SimDigitValue(p.at(2)) : -1;
    const int pos = Position(lift, index);
    const TSimLiftEntry entry = pos >= 0 ? FState.Map[pos] : TSimLiftEntry();
    QByteArray r(1, Sim::kParamVer);
    r += SimDigit(qMax(0, lift)) + SimDigit(qMax(0, index));
    r += static_cast<char>(entry.IntCode);
    for (const QString& room : entry.Rooms)
        r += SimRoomCodeBytes(room);
    return TSimReply::Data(0x63, r);
}

std::optional<TSimReply> TSimLiftCmds::TakeOwnFrame(std::chrono::steady_clock::time_point now) {
    const std::optional<std::chrono::steady_clock::time_point> due = NextOwnFrameDue();
    if (!due || now < *due)
        return std::nullopt;
    // Events cycle by TraceSent: with 3 events, the fifth report (TraceSent 4) sends event 1.
    const QByteArray event = FState.TraceEvents.at(FState.TraceSent % FState.TraceEvents.size());
    ++FState.TraceSent;
    // The next report is timed from now, not from the due time, so a late poll delays every later
    // report.
    FState.NextTraceDue = now + std::chrono::milliseconds(FState.TraceIntervalMs);
    return TSimReply::Data(kTraceReportCode, QByteArray(1, Sim::kParamVer) + event);
}

std::optional<std::chrono::steady_clock::time_point> TSimLiftCmds::NextOwnFrameDue() const {
    // No report while tracing is off, when there are no events, or once a non-repeating trace has
    // sent each event one time.
    if (!FState.Tracing || FState.TraceEvents.isEmpty() ||
        (!FState.TraceRepeat && FState.TraceSent >= FState.TraceEvents.size()))
        return std::nullopt;
    return FState.NextTraceDue;
}

QJsonObject TSimLiftCmds::SaveState() const {
    const TSimLiftState& s = FState;
    QJsonArray map;
    for (const TSimLiftEntry& e : s.Map) {
        QJsonArray rooms;
        for (const QString& room : e.Rooms)
            rooms.append(room);
        // IntStr is uppercase hex without padding: 0xD5 saves as "D5", 0x0A as "A".
        map.append(QJsonObject{{QStringLiteral("IntStr"), QString::number(e.IntCode, 16).toUpper()},
                               {QStringLiteral("Rooms"), rooms}});
    }
    QJsonArray events;
    for (const QByteArray& e : s.TraceEvents)
        events.append(QString::fromLatin1(e.toHex().toUpper()));
    return QJsonObject{
        {QStringLiteral("F1Timer"), s.F1Timer},
        {QStringLiteral("FnTimer"), s.FnTimer},
        {QStringLiteral("F1nTimer"), s.F1nTimer},
        {QStringLiteral("LiftAddr"), s.LiftAddr},
        {QStringLiteral("Map"), map},
        {QStringLiteral("TraceEvents"), events},
        {QStringLiteral("TraceIntervalMs"), s.TraceIntervalMs},
        {QStringLiteral("TraceRepeat"), s.TraceRepeat},
    };
}

void TSimLiftCmds::LoadState(const QJsonObject& json) {
    // Reads into a copy and assigns FState last, so a throw leaves the state as it was.
    TSimLiftState s = FState;
    SimJsonRead(json, "F1Timer", s.F1Timer, 0, kMaxDigit);
    SimJsonRead(json, "FnTimer", s.FnTimer, 0, kMaxDigit);
    SimJsonRead(json, "F1nTimer", s.F1nTimer, 0, kMaxDigit);
    SimJsonRead(json, "LiftAddr", s.LiftAddr, 0, FLifts - 1);
    SimJsonRead(json, "TraceIntervalMs", s.TraceIntervalMs, 1, 60000);
    SimJsonRead(json, "TraceRepeat", s.TraceRepeat);
    // Entries replace positions 0, 1, … in order; positions past the array keep their values, and
    // without a Map key the whole map stays as it is, ground position included.
    if (json.contains(QStringLiteral("Map"))) {
        const QJsonArray map = SimJsonArray(json, "Map");
        if (map.size() > FLifts * FRowsPerLift)
            throw EVuzuraError(
                QStringLiteral("\"Map\" must hold at most %1 entries").arg(FLifts * FRowsPerLift));
        for (int i = 0; i < map.size(); ++i) {
            const QJsonObject o = map.at(i).toObject();
            TSimLiftEntry e;
            // An entry without IntStr gets code 0xD5.
            QString code = QStringLiteral("D5");
            SimJsonRead(o, "IntStr", code);
            bool ok = false;
            const uint value = code.toUInt(&ok, 16);
            if (!ok || value > 0xFF)
                throw EVuzuraError(QStringLiteral("\"IntStr\" must be two hexadecimal digits"));
            e.IntCode = static_cast<uint8_t>(value);
            const QJsonArray rooms = SimJsonArray(o, "Rooms");
            // Rooms past kRooms are ignored; missing ones keep the default.
            for (int k = 0; k < qMin<qsizetype>(rooms.size(), kRooms); ++k) {
                e.Rooms[k] = rooms.at(k).toString();
                SimCheckDigits(QStringLiteral("Rooms"), e.Rooms[k], 4, true);
            }
            s.Map[i] = e;
        }
    }
    if (json.contains(QStringLiteral("TraceEvents"))) {
        // A TraceEvents key replaces the whole list; each string is hex-decoded into one event's
        // bytes.
        s.TraceEvents.clear();
        for (const QJsonValue& v : SimJsonArray(json, "TraceEvents"))
            s.TraceEvents.append(QByteArray::fromHex(v.toString().toLatin1()));
    }
    FState = s;
}
