#pragma once

#include "devices/lift_devices.h"
#include "sim_device.h"

#include <QStringList>
#include <array>
#include <chrono>

// The lift interfaces (DA-LIFT, DA-LIFT_V2): timers and identity (0x60/0x61), the room map
// (0x62/0x63), the lift action (0x67), the lift address (0x68) and the trace (0x64 start, 0x66
// stop; between them the interface sends 0x65 reports on its own).

struct TSimLiftEntry {
    uint8_t IntCode = 0xD5;
    std::array<QString, TDALIFTItem::kRoomCount> Rooms; // four digits or empty
    bool operator==(const TSimLiftEntry&) const = default;
};

struct TSimLiftState {
    int F1Timer = 2;
    int FnTimer = 2;
    int F1nTimer = 0;
    int LiftAddr = 0;
    // Lift-major: entry lift * rows per lift + index; as many as the generation has positions.
    QList<TSimLiftEntry> Map;
    bool Tracing = false;
    // The reports' bytes after the parameter version, sent one every TraceIntervalMs from the
    // start of a trace, from the first again when TraceRepeat is set.
    QList<QByteArray> TraceEvents = {QByteArray::fromHex("0101"), QByteArray::fromHex("0203A5"),
                                     QByteArray::fromHex("0310")};
    int TraceIntervalMs = 400;
    bool TraceRepeat = true;
    int TraceSent = 0;
    std::chrono::steady_clock::time_point NextTraceDue;
    // The positions the lift action was asked for, oldest first.
    QList<int> Actions;
};

class TSimLiftCmds : public TSimStateSet<TSimLiftState> {
public:
    // The generation's map size is the lift model's (TDevice_LiftBase::Dims).
    explicit TSimLiftCmds(const TLiftDims& dims);
    QString Name() const override { return QStringLiteral("Lift"); }
    void Register(TSimDevice& device) override;
    QJsonObject SaveState() const override;
    void LoadState(const QJsonObject& json) override;
    std::optional<TSimReply> TakeOwnFrame(std::chrono::steady_clock::time_point now) override;
    std::optional<std::chrono::steady_clock::time_point> NextOwnFrameDue() const override;

private:
    // The map position of a lift address and index, -1 outside the generation's map.
    int Position(int lift, int index) const;
    TSimReply WriteEntry(const QByteArray& payload);
    TSimReply ReadEntry(const QByteArray& payload) const;

    int FLifts;
    int FRowsPerLift;
};
