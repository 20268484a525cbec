#pragma once

#include "i18n/message_ui.h"
#include "protocol/base_cmd.h"
#include "transport/comm_thread.h"

#include <QString>
#include <memory>

// How a bus sequence reports its progress: the GUI drives its progress bar and tip label, the
// command-line tool its progress line.
class IProgress {
public:
    virtual ~IProgress() = default;
    virtual void SetMax(int max) = 0;
    // A value below 0 advances by one; otherwise sets the position.
    virtual void Update(int value) = 0;
    virtual void SetTip(const QString& tip) = 0;
};

// Progress nobody watches.
IProgress& NullProgress();

// Packs the command (its payload from its fields) without sending it; a value that cannot be
// packed shows the step's message with the reason and ends the action. A multi-frame download
// packs every frame this way before the first one goes out.
void PackOrAbort(TBaseDeviceCmd& cmd, int failMsg);

// One exchange as every caller does it: pack, execute, check. On any failure (a value that
// cannot be packed, no success, no reply or a reply of another class when one is wanted) the
// step's message (a message-table position) is shown and the user action ends (EAbort).
// A packing failure adds its reason to the step's message. A success-code reply that came back
// (when reply data was asked for) must say success.
void ExecuteOrAbort(TBaseDeviceCmd& cmd, int failMsg);

template <class TReply>
std::unique_ptr<TReply> ExecuteForReply(TBaseDeviceCmd& cmd, int failMsg);

// For commands answered with a success code: the reply must be a TDeviceCmd_Ret with code '1'.
void ExecuteForSuccess(TBaseDeviceCmd& cmd, int failMsg);

namespace OpDetail {
std::unique_ptr<TBaseDeviceCmd> ExecuteWanted(TBaseDeviceCmd& cmd, int failMsg);
[[noreturn]] void Fail(int failMsg);
} // namespace OpDetail

template <class TReply>
std::unique_ptr<TReply> ExecuteForReply(TBaseDeviceCmd& cmd, int failMsg) {
    std::unique_ptr<TBaseDeviceCmd> reply = OpDetail::ExecuteWanted(cmd, failMsg);
    auto* typed = dynamic_cast<TReply*>(reply.get());
    if (!typed)
        OpDetail::Fail(failMsg);
    reply.release();
    return std::unique_ptr<TReply>(typed);
}
