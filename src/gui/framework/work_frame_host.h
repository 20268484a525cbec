#pragma once

#include <functional>

class TBaseDeviceCmd;
class TBus;

// What an editor needs of the window that hosts it (the main window). The editor is given its
// host when it is made (the editor factory), and asks nothing else of the window; what it has to
// tell (the project's title) it announces as a signal the window connects to.
class IWorkFrameHost {
public:
    virtual ~IWorkFrameHost() = default;
    // A device of the open editor's type is linked.
    virtual bool DeviceLinked() const = 0;
    // The bus the editor's actions run on; nullptr while there is none.
    virtual TBus* Bus() = 0;
    // Switches the collection of trace reports (the lift trace): while on, each report is handed
    // to onReport on the window's thread as it comes.
    using TTraceSink = std::function<void(const TBaseDeviceCmd&)>;
    virtual void SetTracing(bool /*on*/, TTraceSink /*onReport*/ = {}) {}
};
