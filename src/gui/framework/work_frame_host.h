#pragma once

// What an editor needs of the window that hosts it (the main window). The editor is given its
// host when it is made (the editor factory), and asks nothing else of the window; what it has to
// tell (the project's title) it announces as a signal the window connects to.
class IWorkFrameHost {
public:
    virtual ~IWorkFrameHost() = default;
    // A device of the open editor's type is linked.
    virtual bool DeviceLinked() const = 0;
    // Switches the communication thread's collection of trace reports (the lift trace).
    virtual void SetTracing(bool /*on*/) {}
};
