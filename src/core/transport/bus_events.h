#pragma once

#include "bus_clock.h"
#include "protocol/base_cmd.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>

// What the communication thread tells whoever listens, as it happens: a newly connected device's
// model reply, a change of the link's state, each traffic-log line and each trace report. Each
// callback is called on the communication thread; a window hands the work on to its own thread
// with PostTo. A listener clears its callback before it goes: once the setter returns, the old
// callback is not called again.
class TBusEvents {
public:
    using TReplyCallback = std::function<void(std::unique_ptr<TBaseDeviceCmd>)>;
    using TLineCallback = std::function<void(const QString&)>;

    void SetNewDevice(TReplyCallback callback);
    void SetStateChanged(std::function<void()> callback);
    void SetLogLine(TLineCallback callback);
    void SetTraceReport(TReplyCallback callback);

    void NewDevice(std::unique_ptr<TBaseDeviceCmd> reply);
    void StateChanged();
    void LogLine(const QString& line);
    void TraceReport(std::unique_ptr<TBaseDeviceCmd> reply);
    bool LogListened() const;

private:
    mutable std::mutex FLock;
    TReplyCallback FNewDevice;
    std::function<void()> FStateChanged;
    TLineCallback FLogLine;
    TReplyCallback FTraceReport;
};

// A traffic-log line: "send 12345:   02 31 ..." (direction, the time's log tick, the bytes).
QString TrafficLogLine(const char* direction, TBusTime time, const QByteArray& bytes);

// The traffic log keeps at most this many lines; the oldest go first.
inline constexpr int kMaxLogLines = 100000;

// Runs fn later on receiver's thread; dropped when the receiver is gone by then.
template <class Fn>
void PostTo(QObject* receiver, Fn fn) {
    QMetaObject::invokeMethod(receiver, std::move(fn), Qt::QueuedConnection);
}

// Hands each trace report to onReport on receiver's thread (an empty onReport: none). run is the
// receiver's trace counter, bumped at every switch: a report still queued from an earlier trace
// finds it moved on and is dropped.
void PostTraceReports(TBusEvents& events, QObject* receiver, const int& run,
                      std::function<void(const TBaseDeviceCmd&)> onReport);
