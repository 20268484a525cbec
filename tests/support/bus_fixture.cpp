/*
 * Connects a simulated device and a real RS-485 communication thread over a link in a temporary
 * folder, and collects what the thread reports. Start must come after construction and after any
 * SetBaud; it installs the log and new-device callbacks before starting the thread. These
 * callbacks and the tracing callback fill members that the test reads through the Take and count
 * methods, all under one mutex.
 */
#include "bus_fixture.h"

#include "protocol/base_cmd.h"
#include "protocol/cmd_manager.h"
#include "protocol/model_query_commands.h"

TBusFixture::TBusFixture(const QString& deviceType)
    : FSim(std::make_unique<TSimHost>(deviceType)), FThread(std::make_unique<TRS485CommThread>()) {
    RegisterAllCommands();
    FLinkPath = FDir.filePath(QStringLiteral("ttyBUS"));
    FSim->SetLinkPath(FLinkPath);
}

TBusFixture::~TBusFixture() {
    FThread.reset(); // the thread ends before the device goes
    FSim.reset();
}

bool TBusFixture::Start(QString* error) {
    // Without a temporary folder there is no place for the link.
    if (!FDir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    if (!FSim->Start(error))
        return false;
    FThread->SetPortName(FLinkPath);
    FThread->SetBaud(FBaud);
    FThread->Events().SetLogLine([this](const QString& line) {
        std::lock_guard guard(FLock);
        FLogLines << QString(line.constData(), line.size());
    });
    // Counts each new device and keeps the model text when the reply is a TDeviceCmd_37_R.
    FThread->Events().SetNewDevice([this](std::unique_ptr<TBaseDeviceCmd> reply) {
        std::lock_guard guard(FLock);
        ++FNewDevices;
        if (auto* model = dynamic_cast<TDeviceCmd_37_R*>(reply.get()))
            FLastModel = model->Modal();
    });
    FThread->Start();
    return true;
}

QStringList TBusFixture::TakeLogLines() {
    std::lock_guard guard(FLock);
    // Hands over the collected lines and leaves the list empty for the next call.
    return std::exchange(FLogLines, {});
}

void TBusFixture::SetTracing(bool on) {
    // The callback is installed before tracing starts and removed only after it stops, so tracing
    // never runs without the callback in place.
    if (on)
        FThread->Events().SetTraceReport([this](std::unique_ptr<TBaseDeviceCmd> report) {
            std::lock_guard guard(FLock);
            FTraceItems.push_back(std::move(report));
        });
    FThread->SetTracing(on);
    if (!on)
        FThread->Events().SetTraceReport({});
}

std::vector<std::unique_ptr<TBaseDeviceCmd>> TBusFixture::TakeTraceItems() {
    std::lock_guard guard(FLock);
    return std::exchange(FTraceItems, {});
}

bool TBusFixture::SwapDevice(const QString& deviceType, QString* error) {
    FSim->Unplug();
    FSim->Stop();
    // The new device takes the same link path, so the thread finds it under the name it already
    // opened.
    FSim = std::make_unique<TSimHost>(deviceType);
    FSim->SetLinkPath(FLinkPath);
    return FSim->Start(error);
}

int TBusFixture::NewDeviceCount() const {
    std::lock_guard guard(FLock);
    return FNewDevices;
}

QString TBusFixture::LastModel() const {
    std::lock_guard guard(FLock);
    return FLastModel;
}

bool TBusFixture::WaitForNewDevice(int count, int timeoutMs) {
    return WaitUntil([&] { return NewDeviceCount() >= count; }, timeoutMs);
}

TCmdExecuteResult TBusFixture::Execute(TBaseDeviceCmd& cmd) {
    cmd.DoPacking();
    TCmdExecuteResult result;
    FThread->Execute(cmd, result);
    return result;
}
