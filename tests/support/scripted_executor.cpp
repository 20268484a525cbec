/*
 * Answers each command put on the bus from a queue of steps taken front first, after telling the
 * watcher and recording the command's frame. With an empty queue the fallback answers, and without
 * a fallback the command times out.
 */
#include "scripted_executor.h"

#include "protocol/base_cmd.h"
#include "transport/frame_codec.h"

void TScriptedExecutor::QueueReply(uint8_t code, const QByteArray& payload) {
    FScript.append(TStep{TStep::Reply, BuildFrame(code, payload)});
}

void TScriptedExecutor::QueueSuccess(int count) {
    for (int i = 0; i < count; ++i)
        FScript.append(TStep{TStep::Success, {}});
}

void TScriptedExecutor::QueueTimeOut() {
    FScript.append(TStep{TStep::TimeOut, {}});
}

void TScriptedExecutor::ExecuteOnBus(const TBaseDeviceCmd& cmd, TCmdExecuteResult& result) {
    if (FWatcher)
        FWatcher->Given(cmd);
    const QByteArray frame = BuildCmdFrame(cmd);
    FSent.append(frame);
    TStep step;
    if (!FScript.isEmpty())
        step = FScript.takeFirst();
    else if (FFallback)
        step = FFallback(frame);
    else
        step.Kind = TStep::TimeOut;
    switch (step.Kind) {
    case TStep::Reply:
        result.ExecuteSucc = true;
        // A queued frame is parsed only for a command that wants return data; otherwise a Reply
        // acts like Success.
        if (cmd.WantReturnData())
            result.ReturnCmd = ParseReturnCmd(step.Frame);
        break;
    case TStep::Success:
        result.ExecuteSucc = true;
        break;
    case TStep::TimeOut:
        break;
    }
}
