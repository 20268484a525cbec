#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// A field of a command object by its property name, its value as text ("MonTime", "45").
struct TCmdFieldValue {
    QString Name;
    QString Value;
};

// One command on the bus: a request the PC packs into a payload, or a reply it parses.
// Every payload begins with the parameter version byte.
class TBaseDeviceCmd {
    friend struct TCmdFieldTag;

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

    // The fields the class declares with VZ_PROPERTY or VZ_FIELD, in declaration order (base
    // classes first), with their current values; what the traffic view shows of a parsed reply.
    QList<TCmdFieldValue> FieldValues() const;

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

private:
    // Offsets from this base, so a copied command lists its own fields.
    struct TFieldEntry {
        const char* Name;
        std::ptrdiff_t Offset;
        QString (*Text)(const void* field);
    };
    QList<TFieldEntry> FFields;
};

// A field's value as the traffic view shows it; classes with fields of their own types add an
// overload beside them (found by argument-dependent lookup).
QString CmdFieldText(int value);
QString CmdFieldText(qint64 value);
QString CmdFieldText(double value);
QString CmdFieldText(bool value);
QString CmdFieldText(char value);
QString CmdFieldText(const QString& value);
QString CmdFieldText(const QByteArray& value);
template <class T>
QString CmdFieldText(const QList<T>& values) {
    QStringList parts;
    for (const T& v : values)
        parts << CmdFieldText(v);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Registers one field with its command object at construction; holds nothing itself, so it
// never makes two objects differ. In a class that is no command (a list entry) it does nothing.
struct TCmdFieldTag {
    template <class Owner, class T>
    TCmdFieldTag(Owner* owner, const char* name, const T* field) {
        if constexpr (std::is_base_of_v<TBaseDeviceCmd, Owner>) {
            TBaseDeviceCmd* base = owner;
            base->FFields.append({name,
                                  reinterpret_cast<const char*>(field) - reinterpret_cast<const char*>(base),
                                  [](const void* f) { return CmdFieldText(*static_cast<const T*>(f)); }});
        }
    }
    bool operator==(const TCmdFieldTag&) const { return true; }
};

// Lists a field declared without VZ_PROPERTY (a list) under its property name.
#define VZ_FIELD(Name)                                                                                       \
    [[no_unique_address]] TCmdFieldTag F##Name##Tag {                                                        \
        this, #Name, &F##Name                                                                                \
    }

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
    VZ_FIELD(SuccCode);
};
