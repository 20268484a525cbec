#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// One command on the bus: a request the PC packs into a payload, or a reply it parses.
// Every payload begins with the parameter version byte.
class TBaseDeviceCmd {
public:
    TBaseDeviceCmd() = default;
    virtual ~TBaseDeviceCmd() = default;
    TBaseDeviceCmd(const TBaseDeviceCmd&) = default;
    TBaseDeviceCmd& operator=(const TBaseDeviceCmd&) = default;

    // Reads CmdData into the fields. Throws (EConvertError) on a short payload or a field that
    // does not decode; it never reads past the payload.
    virtual void DoParse() {}
    // Writes the fields into CmdData. Throws EConvertError for a value it cannot encode.
    virtual void DoPacking() {}

    const QByteArray& CmdData() const { return FCmdData; }
    void SetCmdData(const QByteArray& value) { FCmdData = value; }
    uint8_t CmdCode() const { return FCmdCode; }
    void SetCmdCode(uint8_t value) { FCmdCode = value; }
    int TimeOutLen() const { return FTimeOutLen; }
    void SetTimeOutLen(int value) { FTimeOutLen = value; }
    bool WantReturnData() const { return FWantReturnData; }
    void SetWantReturnData(bool value) { FWantReturnData = value; }
    char ParamVer() const { return FParamVer; }
    void SetParamVer(char value) { FParamVer = value; }

protected:
    // Guarded payload access for DoParse: throw EConvertError instead of reading past the end.
    uint8_t PayloadByte(qsizetype index) const;
    QByteArray PayloadMid(qsizetype pos, qsizetype len) const;
    void RequirePayload(qsizetype len) const;

    QByteArray FCmdData;
    uint8_t FCmdCode = 0;
    int FTimeOutLen = 2000;
    bool FWantReturnData = false;
    char FParamVer = '0';
};

// The base of every concrete command class: fixes its code at compile time (kCode), so an
// instance carries its code from construction on, registered or not.
template <uint8_t Code, class Base = TBaseDeviceCmd>
class TDeviceCmdT : public Base {
public:
    static constexpr uint8_t kCode = Code;
    TDeviceCmdT() { this->SetCmdCode(kCode); }
};

// A reply that carries only a result; SuccCode '1' means success.
class TDeviceCmd_Ret : public TBaseDeviceCmd {
public:
    void DoParse() override;
    char SuccCode() const { return FSuccCode; }
    void SetSuccCode(char value) { FSuccCode = value; }
    bool IsSuccess() const { return FSuccCode == '1'; }

protected:
    char FSuccCode = 0;
};
