#pragma once

#include "sim_device.h"

// The Garv extended door station: its identity (0x81) and its two lists, the label map
// (0x82..0x85) and the name list (0x86..0x89). Each list is cleared with one command and written
// in pages addressed by the 1-based position of their first entry; a page must start inside the
// list or right after its end, and writes its entries from there on.

// One label-map entry as the station keeps it: the label (up to 8 bytes), the IP index (decimal
// text, empty for none) and the room number (four digits).
struct TSimGarvMapEntry {
    QByteArray CusLabel;
    QString DorAddr;
    QString FDAddr;
    bool operator==(const TSimGarvMapEntry&) const = default;
};

// One name-list entry: the room number (four bytes as sent) and the name (up to 20 bytes).
struct TSimGarvNameEntry {
    QByteArray FDAddr;
    QByteArray Name;
    bool operator==(const TSimGarvNameEntry&) const = default;
};

struct TSimGarvState {
    QList<TSimGarvMapEntry> Map;
    QList<TSimGarvNameEntry> Names;
};

class TSimGarvCmds : public TSimStateSet<TSimGarvState> {
public:
    static constexpr int kMapPageEntries = 7;
    static constexpr int kNamePageEntries = 3;
    static constexpr int kMaxNames = 252;
    // The page positions travel in two BCD bytes.
    static constexpr int kMaxMapEntries = 9999;

    QString Name() const override { return QStringLiteral("Garv"); }
    void Register(TSimDevice& device) override;
    QJsonObject SaveState() const override;
    void LoadState(const QJsonObject& json) override;

private:
    TSimReply WriteMapPage(const QByteArray& payload);
    TSimReply ReadMapPage(const QByteArray& payload) const;
    TSimReply WriteNamePage(const QByteArray& payload);
    TSimReply ReadNamePage(const QByteArray& payload) const;
};
