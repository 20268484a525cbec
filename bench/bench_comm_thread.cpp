// Runs N commands with data replies through the communication thread against the simulated
// device, which paces its bytes at the bus speed (10 bit times per byte), and prints the mean
// time per exchange beside the wire time of the bytes that exchange puts on the bus.
//
//   build/bench/bench_comm_thread [N]
#include "protocol/cmd_manager.h"
#include "protocol/pirn_commands.h"
#include "sim_bus.h"
#include "transport/frame_codec.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    RegisterAllCommands();
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
    constexpr int kBaud = 38400;

    TBenchBus bus(QStringLiteral("Pirn"), kBaud);
    if (!bus.Start())
        return 1;

    // Each exchange starts on a quiet line and ends when its last byte (the host's acknowledgement
    // of the reply) has reached the device, so that the time and the wire time cover the same
    // bytes.
    qint64 totalNs = 0;
    qint64 wireBytes = 0;
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        TDeviceCmd_31_S read;
        read.SetWantReturnData(true);
        read.DoPacking();
        QThread::msleep(20);
        bus.TakeLogLines();
        const auto start = std::chrono::steady_clock::now();
        TCmdExecuteResult result;
        bus.Thread.Execute(read, result);
        const auto returned = std::chrono::steady_clock::now();
        QThread::msleep(20);
        totalNs += std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::max(returned, bus.Sim.LastDelivered()) - start)
                       .count();
        if (!result.ExecuteSucc) {
            ++failures;
            continue;
        }
        // Every byte of the exchange is in the traffic log: ping, ready answer, frame, device
        // acknowledgement, reply, host acknowledgement (and any link check in between).
        for (const QString& line : bus.TakeLogLines())
            wireBytes += line.section(QLatin1Char(':'), 1).trimmed().size() / 2;
    }
    const double meanMs = double(totalNs) / 1e6 / count;
    const double wireMs = double(wireBytes) / count * 10.0 * 1000.0 / kBaud;
    std::printf("exchanges: %d (failed %d)\n", count, failures);
    std::printf("mean time per exchange: %.1f ms\n", meanMs);
    std::printf("wire time of its bytes at %d bit/s: %.1f ms (%.1f bytes)\n", kBaud, wireMs,
                double(wireBytes) / count);
    std::printf("ratio: %.2f\n", wireMs > 0 ? meanMs / wireMs : 0.0);
    return failures ? 1 : 0;
}
