#pragma once

// Code 0x37: the device model query every device type answers. The communication thread asks
// it of each newly linked device, and the model text names the device type.

#include "cmd_common.h"

// 0x37, device model, read.
class TDeviceCmd_37_S : public TDeviceCmdT<0x37, TQueryCmd> {};

class TDeviceCmd_37_R : public TDeviceCmdT<0x37, TPayloadCmd> {
public:
    static constexpr int kModalLen = 10;
    // The model text is cut at the end of the payload: a valid frame carries what the device sent,
    // and the model is only compared by its leading characters.
    void DoParse() override;
    VZ_PROPERTY(QString, Modal, QString());
};
