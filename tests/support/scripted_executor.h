#pragma once

#include "transport/bus.h"

#include <QByteArray>
#include <QList>
#include <functional>

// The bus of unit tests of the device operations: records every frame sent and answers from a
// script (a reply frame, a success without reply, or a time-out), in order.
class TScriptedExecutor : public TBus {
public:
    struct TStep {
        enum TKind { Reply, Success, TimeOut } Kind = Success;
        QByteArray Frame; // the reply frame for Reply
    };

    // Told of every command as the caller set it up, before it is answered.
    class IWatcher {
    public:
        virtual ~IWatcher() = default;
        virtual void Given(const TBaseDeviceCmd& cmd) = 0;
    };

    // A reply frame with code and payload (built with BuildFrame).
    void QueueReply(uint8_t code, const QByteArray& payload);
    void QueueSuccess(int count = 1);
    void QueueTimeOut();
    // Answers every command without a script step by calling this (may be empty).
    void SetFallback(std::function<TStep(const QByteArray& frame)> fallback) {
        FFallback = std::move(fallback);
    }

    const QList<QByteArray>& SentFrames() const { return FSent; }
    int Pending() const { return static_cast<int>(FScript.size()); }

    void SetWatcher(IWatcher* watcher) { FWatcher = watcher; }

protected:
    void ExecuteOnBus(const TBaseDeviceCmd& cmd, TCmdExecuteResult& result) override;

private:
    QList<TStep> FScript;
    QList<QByteArray> FSent;
    std::function<TStep(const QByteArray&)> FFallback;
    IWatcher* FWatcher = nullptr;
};
