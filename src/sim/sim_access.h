#pragma once

#include "sim_device.h"

// The access-card module of a door station.

struct TSimAccessState {
    bool HavAccess = true; // the station has an access-card module
    int CardCount = 0;     // cards stored, 0..9999
    // Manager cards for adding and deleting cards: up to eight decimal digits; empty for none,
    // which the device reports as the empty card slot 16777215.
    QString MCardAdd;
    QString MCardDel;
};

// 0xC0 access-module state.
class TSimAccessCmds : public TSimStateSet<TSimAccessState> {
public:
    QString Name() const override { return QStringLiteral("Access"); }
    void Register(TSimDevice& device) override;
    QJsonObject SaveState() const override;
    void LoadState(const QJsonObject& json) override;
};
