#pragma once

// Helpers of the lift editor tests: a stand-in for the main window and an editor made by the
// program's factory on it.

#include "app/work_frame_factory.h"
#include "editors/lift_switch/lift_editor.h"
#include "editors/lift_switch/lift_trace_frame.h"
#include "framework/base_work_frame.h"

#include <QWidget>
#include <functional>
#include <memory>

// Stands in for the main window: answers whether a device is linked and passes the trace
// collection switch on (to a thread, when one is given).
class TLiftTestHost : public QWidget, public IWorkFrameHost {
public:
    bool DeviceLinked() const override { return Linked; }
    void SetProjectTitle(const QString& text) { Title = text; }
    void SetTracing(bool on) override {
        Tracing = on;
        if (OnTracing)
            OnTracing(on);
    }
    bool Linked = true;
    bool Tracing = false;
    QString Title;
    std::function<void(bool)> OnTracing;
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
