#include "op_common.h"

#include "i18n/messages.h"
#include "util/errors.h"

namespace {
class TNullProgress : public IProgress {
public:
    void SetMax(int) override {}
    void Update(int) override {}
    void SetTip(const QString&) override {}
};
} // namespace

void PackOrAbort(TBaseDeviceCmd& cmd, int failMsg) {
    try {
        cmd.DoPacking();
    } catch (const EConvertError& e) {
        ShowErrorAndAbort(GetMsg(failMsg) + QLatin1Char('\n') + e.Message());
    }
}

IProgress& NullProgress() {
    static TNullProgress progress;
    return progress;
}

void OpDetail::Fail(int failMsg) {
    ShowErrorAndAbort(GetMsg(failMsg));
}

void ExecuteOrAbort(TBaseDeviceCmd& cmd, int failMsg) {
    PackOrAbort(cmd, failMsg);
    TCmdExecuteResult result;
    ExecuteCommand(cmd, result);
    if (!result.ExecuteSucc)
        OpDetail::Fail(failMsg);
    // A success code that came back says whether the device took the frame; a refusal that
    // arrived is never reported as success.
    if (const auto* code = dynamic_cast<const TDeviceCmd_Ret*>(result.ReturnCmd.get());
        code && !code->IsSuccess())
        OpDetail::Fail(failMsg);
}

std::unique_ptr<TBaseDeviceCmd> OpDetail::ExecuteWanted(TBaseDeviceCmd& cmd, int failMsg) {
    cmd.SetWantReturnData(true);
    PackOrAbort(cmd, failMsg);
    TCmdExecuteResult result;
    ExecuteCommand(cmd, result);
    if (!result.ExecuteSucc || !result.ReturnCmd)
        Fail(failMsg);
    return std::move(result.ReturnCmd);
}

void ExecuteForSuccess(TBaseDeviceCmd& cmd, int failMsg) {
    std::unique_ptr<TDeviceCmd_Ret> reply = ExecuteForReply<TDeviceCmd_Ret>(cmd, failMsg);
    if (!reply->IsSuccess())
        OpDetail::Fail(failMsg);
}
