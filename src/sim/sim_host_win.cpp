// The simulated device lives on a pseudo-terminal, which Windows does not have: on Windows its
// host and the simulator's command say so and start nothing. Compiled only on Windows.
#include "i18n/messages.h"
#include "sim_devsim.h"
#include "sim_host.h"

#include <cstdio>

TSimHost::TSimHost(const QString& deviceType) : FDevice(std::make_unique<TSimDevice>(deviceType)) {}

TSimHost::~TSimHost() = default;

void TSimHost::Stop() {}

void TSimHost::Unplug() {}

bool TSimHost::Replug(QString* error) {
    if (error)
        *error = GetMsg(Msg::SimNeedsPty);
    return false;
}

bool TSimHost::IsPlugged() const {
    return false;
}

QString TSimHost::PortPath() const {
    return {};
}

QString DevSimUsage() {
    return GetMsg(Msg::SimNeedsPty) + QLatin1Char('\n');
}

int RunDevSim(const QStringList&) {
    std::fprintf(stderr, "%s\n", qPrintable(GetMsg(Msg::SimNeedsPty)));
    return 2;
}

int RunDevSim(int, char**) {
    return RunDevSim(QStringList());
}
