#include "base_cmd.h"

#include "util/errors.h"

void TBaseDeviceCmd::RequirePayload(qsizetype len) const {
    if (FCmdData.size() < len)
        throw EConvertError(QStringLiteral("Payload of command %1 too short: %2 bytes, %3 needed")
                                .arg(FCmdCode, 2, 16, QLatin1Char('0'))
                                .arg(FCmdData.size())
                                .arg(len));
}

uint8_t TBaseDeviceCmd::PayloadByte(qsizetype index) const {
    RequirePayload(index + 1);
    return static_cast<uint8_t>(FCmdData.at(index));
}

QByteArray TBaseDeviceCmd::PayloadMid(qsizetype pos, qsizetype len) const {
    RequirePayload(pos + len);
    return FCmdData.mid(pos, len);
}

void TDeviceCmd_Ret::DoParse() {
    TBaseDeviceCmd::DoParse();
    FParamVer = static_cast<char>(PayloadByte(0));
    FSuccCode = static_cast<char>(PayloadByte(1));
}
