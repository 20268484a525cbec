/*
 * Looks up a bus through a source callback and lets only one command run on each bus at a time.
 */
#include "bus.h"

#include "i18n/messages.h"
#include "util/errors.h"

#include <QScopeGuard>

TBus& BusOrAbort(const TBusSource& source) {
    TBus* bus = source ? source() : nullptr;
    if (!bus)
        throw EVuzuraError(GetMsg(Msg::NoBus));
    return *bus;
}

void TBus::Execute(const TBaseDeviceCmd& cmd, TCmdExecuteResult& result) {
    bool expected = false;
    if (!FRunning.compare_exchange_strong(expected, true))
        throw EVuzuraError(QStringLiteral("Another command is still running on the bus"));
    // The flag is cleared even when ExecuteOnBus throws.
    const auto release = qScopeGuard([this] { FRunning = false; });
    result = TCmdExecuteResult();
    ExecuteOnBus(cmd, result);
}
