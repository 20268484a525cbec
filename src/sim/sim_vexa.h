#pragma once

#include "sim_device.h"
#include "sim_door_params.h"

// The Vexa door station's own family: parameters (0x50/0x51), text blocks and button map
// (0x52/0x53) and advanced parameters (0x54/0x55). Its floor map (0x56/0x57) is the door
// stations' TSimFloorMapCmds on those codes; its tags are the TSimCommonState ones, which 0x52/0x53
// frame types "0" and "1" write and read just as 0x33/0x36 do.

struct TSimVexaState : TSimDoorParams {
    static constexpr int kButtonPositions = 104;
    static constexpr int kButtonMapLen = 2 * kButtonPositions;

    int CameraPower = 0;
    int AddrExtend = 0;
    int CallMode = 0;
    int InterCom = 0;
    // The panel-type text as it travels (frame type "2"): every "---" carried as "AAA", filled
    // to 20 characters with "#" by the host. Empty until written; a station that has none
    // answers with no text.
    QByteArray PanelType;
    // The call-button map: 104 slots of 2 bytes, in position order; a slot holds a room as a
    // BCD field, FE FE for the reserved room, filler FF FF for none. Frame types "3", "4" and
    // "5" carry slots 0..34, 35..69 and 70..103.
    QByteArray ButtonMap = QByteArray(kButtonMapLen, '\xFF');
};

// 0x50 parameters write; 0x51 parameters and identity read (identity from TSimCommonState, no
// voltages); 0x52/0x53 text blocks and button-map pages; 0x54/0x55 advanced parameters.
class TSimVexaCmds : public TSimStateSet<TSimVexaState> {
public:
    QString Name() const override { return QStringLiteral("Vexa"); }
    void Register(TSimDevice& device) override;
    QJsonObject SaveState() const override;
    // "ButtonMap" is a list of 104 slots: a room of four digits, "FEFE", "" for none, or "x"
    // and four hexadecimal digits for any other two bytes.
    void LoadState(const QJsonObject& json) override;
};

// The button map's slot of a room as the Vexa stores it (see TSimVexaState::ButtonMap), and back.
QByteArray SimButtonSlotBytes(const QString& slot);
QString SimButtonSlotText(const QByteArray& bytes);
