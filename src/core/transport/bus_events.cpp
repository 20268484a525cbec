/*
 * Holds the four listener callbacks under one mutex and calls each one on the communication thread
 * with that lock held, so a setter waits for any call in progress to finish. It also formats
 * traffic-log lines, and routes trace reports to a receiver's thread, where reports left over from
 * an earlier trace are dropped.
 */
#include "bus_events.h"

#include "protocol/encodings.h"

void TBusEvents::SetNewDevice(TReplyCallback callback) {
    std::lock_guard guard(FLock);
    FNewDevice = std::move(callback);
}

void TBusEvents::SetStateChanged(std::function<void()> callback) {
    std::lock_guard guard(FLock);
    FStateChanged = std::move(callback);
}

void TBusEvents::SetLogLine(TLineCallback callback) {
    std::lock_guard guard(FLock);
    FLogLine = std::move(callback);
}

void TBusEvents::SetTraceReport(TReplyCallback callback) {
    std::lock_guard guard(FLock);
    FTraceReport = std::move(callback);
}

void TBusEvents::NewDevice(std::unique_ptr<TBaseDeviceCmd> reply) {
    // The lock is held while the callback runs, so a callback must not call any member of the same
    // object.
    std::lock_guard guard(FLock);
    if (FNewDevice)
        FNewDevice(std::move(reply));
}

void TBusEvents::StateChanged() {
    std::lock_guard guard(FLock);
    if (FStateChanged)
        FStateChanged();
}

void TBusEvents::LogLine(const QString& line) {
    std::lock_guard guard(FLock);
    if (FLogLine)
        FLogLine(line);
}

void TBusEvents::TraceReport(std::unique_ptr<TBaseDeviceCmd> reply) {
    std::lock_guard guard(FLock);
    if (FTraceReport)
        FTraceReport(std::move(reply));
}

// This lets the caller skip formatting a line that no listener would take.
bool TBusEvents::LogListened() const {
    std::lock_guard guard(FLock);
    return static_cast<bool>(FLogLine);
}

QString TrafficLogLine(const char* direction, TBusTime time, const QByteArray& bytes) {
    return QString::fromLatin1(direction) + QLatin1Char(' ') + QString::number(LogTick(time)) +
           QStringLiteral(":   ") + BytesToHexStr(bytes);
}

void PostTraceReports(TBusEvents& events, QObject* receiver, const int& run,
                      std::function<void(const TBaseDeviceCmd&)> onReport) {
    if (!onReport) {
        // An empty onReport clears the callback, so reports are not posted at all.
        events.SetTraceReport({});
        return;
    }
    // current is the counter's value when the callback is set. For example, if it is set while run
    // is 3 and a switch moves run to 4, a report still queued then fails the check and is dropped.
    events.SetTraceReport([receiver, &run, current = run, onReport](std::unique_ptr<TBaseDeviceCmd> report) {
        // The report stays alive until the posted call runs or is dropped.
        std::shared_ptr<const TBaseDeviceCmd> shared(std::move(report));
        PostTo(receiver, [&run, current, onReport, shared] {
            if (run == current)
                onReport(*shared);
        });
    });
}
