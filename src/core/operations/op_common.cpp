/*
 * Implements the cancel point, the nested run and note chains, and the checked bus exchange that
 * the sequences share. A cancel request is one process-wide atomic flag. The innermost
 * TCancellableRun and TDeviceHoldsNote are thread-local chains: each constructor pushes itself and
 * each destructor pops, so objects must be destroyed in reverse order of construction.
 * ExecuteFrame calls CancelPointOrAbort before each frame and records whether the frame went
 * unanswered, which TWriteTally reads to word its count. ExecuteOrAbort and ExecuteWanted pack,
 * execute and send every failure through OpDetail::Fail, which appends the note in force before
 * aborting.
 */
#include "op_common.h"

#include "devices/base_device.h"
#include "devices/param_fields.h"
#include "i18n/messages.h"
#include "util/errors.h"

#include <atomic>

namespace {
class TNullProgress : public IProgress {
public:
    void SetMax(int) override {}
    void Update(int) override {}
    void SetTip(const QString&) override {}
};

// Lock-free, so the signal handler of the command-line tool may set it.
std::atomic<bool> gCancelRequested{false};
// A flag that needed a lock could deadlock when set from a signal handler, so the build refuses
// any platform where it is not lock-free.
static_assert(std::atomic<bool>::is_always_lock_free);

// The runs in force on the thread that runs the sequences.
thread_local TCancellableRun* gInnermostRun = nullptr;
thread_local TDeviceHoldsNote* gInnermostNote = nullptr;
// Set by ExecuteFrame, cleared by TWriteTally::ForgetLastFrame, read only through
// LastFrameUnanswered.
thread_local bool gLastFrameUnanswered = false;
} // namespace

void RequestCancel() {
    gCancelRequested = true;
}

bool CancelRequested() {
    return gCancelRequested;
}

void CancelPointOrAbort() {
    // exchange(false) reads and clears the request in one step, so one request ends exactly one
    // sequence and the next cancel point does not throw again.
    if (!gCancelRequested.exchange(false))
        return;
    if (gInnermostRun)
        ShowInfo(WithDeviceHoldsNote(gInnermostRun->CancelledText()));
    else
        ShowInfo(WithDeviceHoldsNote(GetMsg(Msg::CancelledBeforeExchange)));
    throw ECancelled();
}

TCancellableRun::TCancellableRun(IProgress& inner, int cancelledMsg)
    : FInner(inner), FCancelledMsg(cancelledMsg), FOuter(gInnermostRun) {
    // Only the outermost run forgets a leftover request; a nested run keeps one that came during
    // its outer run, so that cancel still takes effect.
    if (!FOuter)
        gCancelRequested = false;
    gInnermostRun = this;
}

TCancellableRun::~TCancellableRun() {
    gInnermostRun = FOuter;
    // A request that came after the last exchange has nothing left to stop.
    if (!FOuter)
        gCancelRequested = false;
}

void TCancellableRun::SetMax(int max) {
    FMax = max;
    FInner.SetMax(max);
}

void TCancellableRun::Update(int value) {
    // A negative value counts one step, so position 4 followed by Update(-1) gives 5; the inner
    // progress gets the raw value to read the same way.
    FPosition = value < 0 ? FPosition + 1 : value;
    FInner.Update(value);
}

void TCancellableRun::SetTip(const QString& tip) {
    FInner.SetTip(tip);
}

QString TCancellableRun::CancelledText() const {
    // With FMax 128 and FPosition 130 the text says 128 of 128; with no maximum set (0), the raw
    // position shows and %2 is 0.
    const int shown = FMax > 0 ? qMin(FPosition, FMax) : FPosition;
    return GetMsg(FCancelledMsg).arg(shown).arg(FMax);
}

// The words are computed only when a message asks for them, so they reflect the count at that
// moment.
TDeviceHoldsNote::TDeviceHoldsNote(std::function<QString()> words)
    : FWords(std::move(words)), FOuter(gInnermostNote) {
    gInnermostNote = this;
}

TDeviceHoldsNote::~TDeviceHoldsNote() {
    gInnermostNote = FOuter;
}

QString TDeviceHoldsNote::Words() const {
    return FWords ? FWords() : QString();
}

QString WithDeviceHoldsNote(const QString& text) {
    const QString note = gInnermostNote ? gInnermostNote->Words() : QString();
    return note.isEmpty() ? text : text + QLatin1Char('\n') + note;
}

QString TWriteTally::Text() const {
    // With 225 taken and 15 in flight on an unanswered frame, the either-or message gets 225 and
    // 240.
    if (FInFlight > 0 && LastFrameUnanswered())
        return GetMsg(Msg::HeldOneOrOther).arg(FTaken).arg(FTaken + FInFlight);
    return QString::number(FTaken);
}

bool TWriteTally::Untouched() const {
    // A frame in flight without an answer may have been carried out, so the write counts as
    // touched even while FTaken is 0.
    return FTaken == 0 && !(FInFlight > 0 && LastFrameUnanswered());
}

void TWriteTally::ForgetLastFrame() {
    gLastFrameUnanswered = false;
}

void ExecuteFrame(TBus& bus, TBaseDeviceCmd& cmd, TCmdExecuteResult& result) {
    // False across the cancel point, so a cancel thrown here leaves no frame in doubt; true just
    // before sending, so an exception out of Execute leaves the frame counted as unanswered.
    gLastFrameUnanswered = false;
    CancelPointOrAbort();
    gLastFrameUnanswered = true;
    bus.Execute(cmd, result);
    // A reply of any kind (a refusal too) tells what became of the frame; silence does not.
    gLastFrameUnanswered = !result.ExecuteSucc || (cmd.WantReturnData() && !result.ReturnCmd);
}

bool LastFrameUnanswered() {
    return gLastFrameUnanswered;
}

void PackOrAbort(TBaseDeviceCmd& cmd, int failMsg) {
    try {
        cmd.DoPacking();
    } catch (const EConvertError& e) {
        // Unlike OpDetail::Fail, this adds the conversion reason as a second line and not the
        // device-holds note.
        ShowErrorAndAbort(GetMsg(failMsg) + QLatin1Char('\n') + e.Message());
    }
}

IProgress& NullProgress() {
    static TNullProgress progress;
    return progress;
}

void OpDetail::Fail(int failMsg) {
    ShowErrorAndAbort(WithDeviceHoldsNote(GetMsg(failMsg)));
}

void ExecuteOrAbort(TBus& bus, TBaseDeviceCmd& cmd, int failMsg) {
    PackOrAbort(cmd, failMsg);
    TCmdExecuteResult result;
    ExecuteFrame(bus, cmd, result);
    if (!result.ExecuteSucc)
        OpDetail::Fail(failMsg);
    // A success code that came back says whether the device took the frame; a refusal that
    // arrived is never reported as success.
    if (const auto* code = dynamic_cast<const TDeviceCmd_Ret*>(result.ReturnCmd.get());
        code && !code->IsSuccess())
        OpDetail::Fail(failMsg);
}

std::unique_ptr<TBaseDeviceCmd> OpDetail::ExecuteWanted(TBus& bus, TBaseDeviceCmd& cmd, int failMsg) {
    // Asking for reply data also makes ExecuteFrame treat a missing reply as unanswered.
    cmd.SetWantReturnData(true);
    PackOrAbort(cmd, failMsg);
    TCmdExecuteResult result;
    ExecuteFrame(bus, cmd, result);
    if (!result.ExecuteSucc || !result.ReturnCmd)
        Fail(failMsg);
    // Ownership of the reply passes to the caller; ExecuteForReply then checks its class.
    return std::move(result.ReturnCmd);
}

void TakeParams(const TBaseDeviceCmd& reply, const TParamBlock& block, TBaseDevice& device, int failMsg) {
    try {
        // The conversion reason is dropped: only the step's message, with the note in force, is
        // shown.
        TakeParamBlock(device, device.ParamFields(), block, reply.CmdData());
    } catch (const EConvertError&) {
        OpDetail::Fail(failMsg);
    }
}

void ExecuteForSuccess(TBus& bus, TBaseDeviceCmd& cmd, int failMsg) {
    // ExecuteForReply fails on a reply of another class, so reply is never null here.
    std::unique_ptr<TDeviceCmd_Ret> reply = ExecuteForReply<TDeviceCmd_Ret>(bus, cmd, failMsg);
    if (!reply->IsSuccess())
        OpDetail::Fail(failMsg);
}
