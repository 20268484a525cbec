#pragma once

// Helpers of the lift editor tests: a stand-in for the main window and an editor made by the
// program's factory on it.

#include "app/work_frame_factory.h"
#include "editors/lift_switch/lift_editor.h"
#include "editors/lift_switch/lift_trace_frame.h"
#include "framework/base_work_frame.h"
#include "transport/comm_thread.h"

#include <QWidget>
#include <functional>
#include <memory>

// Stands in for the main window: answers whether a device is linked, gives the bus a test runs
// the editor on, and passes the trace collection switch on (to the thread, when a test runs one,
// whose reports then reach the editor as they do in the program).
class TLiftTestHost : public QWidget, public IWorkFrameHost {
public:
    bool DeviceLinked() const override { return Linked; }
    void SetProjectTitle(const QString& text) { Title = text; }
    TBus* Bus() override { return BusInUse; }
    void SetTracing(bool on, TTraceSink onReport) override {
        Tracing = on;
        Sink = on ? std::move(onReport) : TTraceSink();
        if (Thread) {
            ++FTraceRun;
            PostTraceReports(Thread->Events(), this, FTraceRun, Sink);
            Thread->SetTracing(on);
        }
    }
    // The real thread as the bus, for tests that run one.
    void UseThread(TRS485CommThread& thread) {
        Thread = &thread;
        BusInUse = &thread;
    }
    bool Linked = true;
    bool Tracing = false;
    TBus* BusInUse = nullptr;
    TTraceSink Sink; // while tracing: where a report goes
    TRS485CommThread* Thread = nullptr;
    QString Title;

private:
    int FTraceRun = 0;
};

// A lift editor of the type on a test host, with a new project.
struct TLiftEditor {
    TLiftTestHost Host;
    std::unique_ptr<TBaseDeviceWorkFrame> Owner;
    TLiftWorkFrame* Frame = nullptr;

    explicit TLiftEditor(const QString& type) {
        Owner = CreateWorkFrame(type, &Host, &Host);
        Frame = dynamic_cast<TLiftWorkFrame*>(Owner.get());
        if (Frame)
            Frame->New();
    }
    ~TLiftEditor() { Owner.reset(); }
};
