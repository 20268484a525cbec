#include "sim_access.h"

#include "sim_frames.h"
#include "sim_state_json.h"

void TSimAccessCmds::Register(TSimDevice& device) {
    device.AddHandler(0xC0, [this](const QByteArray&) -> std::optional<TSimReply> {
        QByteArray r(1, Sim::kParamVer);
        r.append(FState.HavAccess ? '1' : '0');
        r += SimBcdBytes(FState.CardCount, 2);
        r += SimCardBytes(FState.MCardAdd);
        r += SimCardBytes(FState.MCardDel);
        return TSimReply::Data(0xC0, r);
    });
}

QJsonObject TSimAccessCmds::SaveState() const {
    return QJsonObject{{QStringLiteral("HavAccess"), FState.HavAccess},
                       {QStringLiteral("CardCount"), FState.CardCount},
                       {QStringLiteral("MCardAdd"), FState.MCardAdd},
                       {QStringLiteral("MCardDel"), FState.MCardDel}};
}

void TSimAccessCmds::LoadState(const QJsonObject& json) {
    TSimAccessState s = FState;
    SimJsonRead(json, "HavAccess", s.HavAccess);
    SimJsonRead(json, "CardCount", s.CardCount, 0, 9999);
    SimJsonRead(json, "MCardAdd", s.MCardAdd);
    SimJsonRead(json, "MCardDel", s.MCardDel);
    SimCheckDigits(QStringLiteral("MCardAdd"), s.MCardAdd, 8, true);
    SimCheckDigits(QStringLiteral("MCardDel"), s.MCardDel, 8, true);
    FState = s;
}
