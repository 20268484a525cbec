#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <typeindex>

class TBaseDeviceCmd;

// A class reference: the class's identity and a factory that creates an instance of it.
struct TDeviceCmdClass {
    std::type_index Type;
    std::unique_ptr<TBaseDeviceCmd> (*Create)();
};

template <class T>
TDeviceCmdClass CmdClassOf() {
    return {std::type_index(typeid(T)),
            []() -> std::unique_ptr<TBaseDeviceCmd> { return std::make_unique<T>(); }};
}

// Maps keys such as "S3A" or "RC0" (direction letter, code in two upper-case hex digits) to
// command classes. Filled once at program start, read-only afterwards, so no lock is needed.
class TDeviceCmdManager {
public:
    // Appends without checking duplicates: a later entry with the same key is never found.
    void AddCmdClass(const QString& transType, uint8_t code, const TDeviceCmdClass& cmdClass);
    template <class T>
    void AddCmdClass(const QString& transType, uint8_t code) {
        AddCmdClass(transType, code, CmdClassOf<T>());
    }
    // The first entry whose key matches, letter case ignored; nullptr for none.
    const TDeviceCmdClass* GetCmdClass(const QString& transType, uint8_t code) const;
    qsizetype Count() const { return FCmdClassList.size(); }
    QStringList Keys() const;

private:
    struct TEntry {
        QString Key;
        TDeviceCmdClass Class;
    };
    QList<TEntry> FCmdClassList;
};

// The program-wide registry.
TDeviceCmdManager& CmdManager();

// Registers every command class of the command table (command_table.h); safe to call more than
// once (later calls do nothing). Must run before the communication thread starts.
void RegisterAllCommands();

// The key of a direction and code: "S" + "3A".
QString CmdKey(const QString& transType, uint8_t code);
