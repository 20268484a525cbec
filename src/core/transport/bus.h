#pragma once

#include "protocol/base_cmd.h"

#include <atomic>
#include <functional>
#include <memory>

// The outcome of one exchange. ExecuteSucc with no ReturnCmd happens when the reply's class is
// unregistered or its payload did not parse.
struct TCmdExecuteResult {
    std::unique_ptr<TBaseDeviceCmd> ReturnCmd;
    bool ExecuteSucc = false;
};

// The bus a sequence runs on, given to it as it is given the device and the progress: the
// communication thread on a serial port, the scripted bus of the operations' tests, the
// simulator hosted in the program. Nothing reaches a device any other way.
//
//   void UploadPasswords(TDevice_Pirn& device, TBus& bus, IProgress& progress) {
//       TDeviceCmd_33_R cmd;
//       auto reply = ExecuteForReply<TDeviceCmd_33_R>(bus, cmd, Msg::UploadPasswordFail);
//       ...
class TBus {
public:
    virtual ~TBus() = default;

    // Carries out one packed command and returns when the exchange has ended. One command at a
    // time: a second call while one runs (from a nested event loop) is refused with EVuzuraError
    // rather than entering the exchange twice.
    void Execute(const TBaseDeviceCmd& cmd, TCmdExecuteResult& result);
    // True while a command is being carried out.
    bool CommandInProgress() const { return FRunning; }

protected:
    // One exchange; result arrives empty (no success, no reply).
    virtual void ExecuteOnBus(const TBaseDeviceCmd& cmd, TCmdExecuteResult& result) = 0;

private:
    std::atomic<bool> FRunning{false};
};

// Where a window part finds the bus when it needs it: nullptr while there is none.
using TBusSource = std::function<TBus*()>;
// The bus given, or EVuzuraError (the action ends with its box) when there is none.
TBus& BusOrAbort(const TBusSource& source);
