/*
 * Builds registry keys from a direction and a command code and keeps key/class pairs in a flat
 * list searched in order; CmdManager hands out one function-local static registry.
 */
#include "cmd_manager.h"

#include "base_cmd.h"

QString CmdKey(const QString& transType, uint8_t code) {
    // The code is two upper-case hex digits, so "S" with 0x3A gives "S3A" and with 0x05 gives
    // "S05".
    return transType + QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
}

void TDeviceCmdManager::AddCmdClass(const QString& transType, uint8_t code, const TDeviceCmdClass& cmdClass) {
    FCmdClassList.append({CmdKey(transType, code), cmdClass});
}

const TDeviceCmdClass* TDeviceCmdManager::GetCmdClass(const QString& transType, uint8_t code) const {
    const QString key = CmdKey(transType, code);
    for (const TEntry& entry : FCmdClassList)
        if (entry.Key.compare(key, Qt::CaseInsensitive) == 0)
            return &entry.Class;
    return nullptr;
}

QStringList TDeviceCmdManager::Keys() const {
    QStringList keys;
    for (const TEntry& entry : FCmdClassList)
        keys << entry.Key;
    return keys;
}

TDeviceCmdManager& CmdManager() {
    static TDeviceCmdManager manager;
    return manager;
}
