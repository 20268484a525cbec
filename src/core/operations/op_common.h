#pragma once

#include "i18n/message_ui.h"
#include "protocol/base_cmd.h"
#include "transport/bus.h"

#include <QString>
#include <functional>
#include <memory>

class TBaseDevice;
struct TParamBlock;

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

// ---- Cancelling a sequence between two exchanges
//
// A cancel request (the window's Cancel button, Ctrl+C in the command-line tool) is only noted;
// the next exchange that is about to start ends the action instead, exactly as a failure at that
// point would, so an exchange is never cut in half and what was done stays done. The message
// says how far the sequence got, from the progress of the innermost TCancellableRun.

// Safe from a signal handler and from any thread.
void RequestCancel();
bool CancelRequested();

// Thrown (after the message) when a cancel request ends a sequence; an EAbort, so every action
// wrapper ends the action silently. Tools that need another exit code catch it first.
class ECancelled : public EAbort {
public:
    const char* what() const noexcept override { return "Operation cancelled"; }
};

// Called before each exchange of a sequence: on a pending request, forgets it, shows what was
// done ("Cancelled after 37 of 128 steps; ...") and throws ECancelled.
void CancelPointOrAbort();

// One cancellable sequence: wraps the progress it reports to (so the message can tell the
// position and maximum), forgets a request left over from before, and chooses the message
// (a message-table position with %1 the position and %2 the maximum). Runs nest; the innermost
// one words the message.
class TCancellableRun : public IProgress {
public:
    TCancellableRun(IProgress& inner, int cancelledMsg);
    ~TCancellableRun() override;
    TCancellableRun(const TCancellableRun&) = delete;
    TCancellableRun& operator=(const TCancellableRun&) = delete;

    void SetMax(int max) override;
    void Update(int value) override;
    void SetTip(const QString& tip) override;
    int Position() const { return FPosition; }
    int Max() const { return FMax; }
    // The message a cancel now would show.
    QString CancelledText() const;

private:
    IProgress& FInner;
    int FCancelledMsg;
    int FMax = 0;
    int FPosition = 0;
    TCancellableRun* FOuter;
};

// ---- What a multi-frame write has left on the device
//
// While a multi-frame write runs it keeps a note in force that words what the device holds after
// the frames acknowledged so far ("The station now holds 135 of the 300 cards; ..."). A failure or
// a cancel in that time adds the note as a second line to its message, so nobody is left to guess
// what an interrupted write has erased or half replaced. Notes nest; the innermost one words it.
class TDeviceHoldsNote {
public:
    explicit TDeviceHoldsNote(std::function<QString()> words);
    ~TDeviceHoldsNote();
    TDeviceHoldsNote(const TDeviceHoldsNote&) = delete;
    TDeviceHoldsNote& operator=(const TDeviceHoldsNote&) = delete;
    QString Words() const;

private:
    std::function<QString()> FWords;
    TDeviceHoldsNote* FOuter;
};

// The text with the note in force as its second line (unchanged without one, or when the note
// has nothing to say yet).
QString WithDeviceHoldsNote(const QString& text);

// What a multi-frame write has put on the device, in the unit its note counts (cards, entries,
// frames). A frame that went out and whose answer never came (the line dropped, the reply was
// lost) may have been carried out or not, so until it is answered the count is either: the note
// says "225 or 240" rather than a figure one page short of what the device holds.
class TWriteTally {
public:
    // One frame's exchange (which ends the action on a failure), carrying `items` of the count;
    // they are counted once it returns.
    template <class Fn>
    void Send(int items, Fn&& exchange) {
        FInFlight = items;
        ForgetLastFrame();
        exchange();
        FTaken += items;
        FInFlight = 0;
    }
    // The frames acknowledged so far.
    int Taken() const { return FTaken; }
    // Taken(), or "taken or taken + in flight" while the frame in flight went out unanswered.
    QString Text() const;
    // Nothing of the write can be on the device yet.
    bool Untouched() const;

private:
    static void ForgetLastFrame();
    int FTaken = 0;
    int FInFlight = 0;
};

// One exchange of a sequence: the cancel point, then the frame on the bus. Remembers whether the
// frame went out without an answer coming back (for TWriteTally).
void ExecuteFrame(TBus& bus, TBaseDeviceCmd& cmd, TCmdExecuteResult& result);
// The last ExecuteFrame on this thread sent its frame and no answer came.
bool LastFrameUnanswered();

// Packs the command (its payload from its fields) without sending it; a value that cannot be
// packed shows the step's message with the reason and ends the action. A multi-frame download
// packs every frame this way before the first one goes out.
void PackOrAbort(TBaseDeviceCmd& cmd, int failMsg);

// One exchange as every caller does it: pack, execute, check. On any failure (a value that
// cannot be packed, no success, no reply or a reply of another class when one is wanted) the
// step's message (a message-table position) is shown and the user action ends (EAbort).
// A packing failure adds its reason to the step's message. A success-code reply that came back
// (when reply data was asked for) must say success.
void ExecuteOrAbort(TBus& bus, TBaseDeviceCmd& cmd, int failMsg);

template <class TReply>
std::unique_ptr<TReply> ExecuteForReply(TBus& bus, TBaseDeviceCmd& cmd, int failMsg);

// For commands answered with a success code: the reply must be a TDeviceCmd_Ret with code '1'.
void ExecuteForSuccess(TBus& bus, TBaseDeviceCmd& cmd, int failMsg);

// A parameter block's rows (param_fields.h) from the payload of its query's reply into the model;
// a field that does not decode shows the step's message and ends the action.
void TakeParams(const TBaseDeviceCmd& reply, const TParamBlock& block, TBaseDevice& device, int failMsg);

// The identity every parameter reply carries (model text, hardware and software versions, serial
// number) into the model.
template <class TReply, class TModel>
void TakeIdentity(const TReply& reply, TModel& device) {
    device.SetModel(reply.Modal());
    device.SetHDVersion(reply.HDVersion());
    device.SetSoftVersion(reply.SoftVersion());
    device.SetSerial(reply.Serial());
}

namespace OpDetail {
std::unique_ptr<TBaseDeviceCmd> ExecuteWanted(TBus& bus, TBaseDeviceCmd& cmd, int failMsg);
[[noreturn]] void Fail(int failMsg);
} // namespace OpDetail

template <class TReply>
std::unique_ptr<TReply> ExecuteForReply(TBus& bus, TBaseDeviceCmd& cmd, int failMsg) {
    std::unique_ptr<TBaseDeviceCmd> reply = OpDetail::ExecuteWanted(bus, cmd, failMsg);
    auto* typed = dynamic_cast<TReply*>(reply.get());
    if (!typed)
        OpDetail::Fail(failMsg);
    reply.release();
    return std::unique_ptr<TReply>(typed);
}
