// Runs every device type's full Upload and each of its download areas, one read exchange, and a
// 1000-card backup and restore through the communication thread against the simulated device,
// which paces its bytes at the bus speed, and prints each one's time beside the wire time of the
// bytes it put on the bus (10 bit times per byte, both directions, pings included, counted from
// the traffic log) and their ratio. The resident memory of this process is printed after the
// full uploads.
//
//   build/bench/bench_sequences [BAUD...]        (default: 38400 9600)
//   build/bench/bench_sequences --types Pirn,Garv 38400
//   BENCH_TRAFFIC=1 build/bench/bench_sequences ...   (also prints each case's traffic log)
//   build/bench/bench_sequences --usb-latency 16,1 38400
//        (only the full Uploads, through a USB converter whose latency timer is 16 ms, then 1 ms:
//        what the driver's low latency leaves)
//
// Output: one line per case, "case<TAB>baud<TAB>ms<TAB>wire ms<TAB>ratio", then "rss<TAB>kB".
#include "devices/device_types.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "operations/access_operations.h"
#include "operations/device_sequences.h"
#include "protocol/cmd_manager.h"
#include "protocol/pirn_commands.h"
#include "sim/sim_access.h"
#include "sim/sim_device_types.h"
#include "sim/sim_host.h"
#include "sim_bus.h"
#include "transport/comm_thread.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
constexpr int kCardCount = 1000;
constexpr int kExchanges = 20;
// Longer than the host's closing acknowledgement takes on the line at 9600 bit/s, far shorter
// than the link check's interval, so that no link check falls into a measurement.
constexpr unsigned long kSettleMs = 40;
constexpr double kShortCaseMs = 100;
constexpr int kShortCaseRuns = 7;

// Boxes go to stderr: a failed case names its reason there.
class TBenchMessageUI : public IMessageUI {
public:
    void ShowBox(TBoxKind, const QString& caption, const QString& text) override {
        std::fprintf(stderr, "  [%s] %s\n", qPrintable(caption), qPrintable(text));
    }
    bool AskYesNo(const QString&, const QString&) override { return true; }
    TAnswer AskYesNoCancel(const QString&, const QString&) override { return TAnswer::Yes; }
};

qint64 LoggedBytes(const QStringList& lines) {
    qint64 bytes = 0;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("echo"))) // the converter's, not the bus's
            continue;
        const QString hex = line.section(QLatin1Char(':'), 1);
        int digits = 0;
        for (QChar c : hex)
            digits += c.isLetterOrNumber() ? 1 : 0;
        bytes += digits / 2;
    }
    return bytes;
}

long ResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Times body and prints its line; false when it failed. Each run starts on a quiet line (the
// host's last acknowledgement of the case before has reached the device) and ends when body has
// returned and the last byte the host wrote has reached the device, so that the time and the
// wire time cover the same bytes. A case shorter than kShortCaseMs is run kShortCaseRuns times
// and its median printed: a single late wake-up of a millisecond is a tenth of a 10 ms case.
bool Measure(TBenchBus& bus, const QString& name, int baud, int repeat, const std::function<void()>& body) {
    bus.TakeLogLines();
    bool ok = true;
    std::vector<double> runs;
    int exchanges = 0;
    for (int run = 0; ok && (run == 0 || (run < kShortCaseRuns && runs.front() < kShortCaseMs)); ++run) {
        qint64 ns = 0;
        for (int i = 0; i < repeat && ok; ++i) {
            QThread::msleep(kSettleMs);
            const auto start = std::chrono::steady_clock::now();
            ok = RunAction(body);
            const auto returned = std::chrono::steady_clock::now();
            QThread::msleep(kSettleMs);
            const auto end = std::max(returned, bus.Sim.LastDelivered());
            ns += std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
            ++exchanges;
        }
        runs.push_back(double(ns) / 1e6 / repeat);
    }
    std::vector<double> sorted = runs;
    std::sort(sorted.begin(), sorted.end());
    const double ms = sorted.at(sorted.size() / 2);
    const QStringList lines = bus.TakeLogLines();
    const double wireMs = double(LoggedBytes(lines)) * 10.0 * 1000.0 / baud / std::max(exchanges, 1);
    if (qEnvironmentVariableIsSet("BENCH_TRAFFIC"))
        std::fprintf(stderr, "%s\n", qPrintable(lines.join(QLatin1Char('\n'))));
    std::printf("%-40s\t%6d\t%9.1f\t%9.1f\t%5.2f%s\n", qPrintable(name), baud, ms, wireMs,
                wireMs > 0 ? ms / wireMs : 0.0, ok ? "" : "\tFAILED");
    std::fflush(stdout);
    return ok;
}

bool RunType(const TDeviceTypeInfo& row, int baud, long& rssKb, int usbLatencyMs = 0) {
    const TDeviceSequence* sequence = DeviceSequence(row.TypeText);
    const QString simType = SimCanonicalType(row.TypeText);
    if (!sequence || simType.isEmpty())
        return true;
    TBenchBus bus(simType, baud, usbLatencyMs);
    if (!bus.Start())
        return false;
    std::unique_ptr<TBaseDevice> device = CreateDeviceModel(row.TypeText);
    const QString latency =
        usbLatencyMs > 0 ? QStringLiteral(", USB latency %1 ms").arg(usbLatencyMs) : QString();
    bool ok = Measure(bus, row.TypeText + QStringLiteral(" upload") + latency, baud, 1,
                      [&] { RunUploadSequence(*sequence, *device, bus.Thread, NullProgress()); });
    rssKb = std::max(rssKb, ResidentKb());
    if (usbLatencyMs > 0)
        return ok;
    for (const TDownloadArea& area : sequence->Areas) {
        if (!area.Sends)
            continue;
        ok &= Measure(bus, row.TypeText + QStringLiteral(" download ") + area.Name(), baud, 1, [&] {
            if (area.Check)
                area.Check(*device);
            area.Run(*device, bus.Thread, NullProgress());
        });
    }
    return ok;
}

bool RunExchange(int baud) {
    TBenchBus bus(QStringLiteral("Pirn"), baud);
    if (!bus.Start())
        return false;
    return Measure(bus, QStringLiteral("one read exchange (0x31, mean of %1)").arg(kExchanges), baud,
                   kExchanges, [&bus] {
                       TDeviceCmd_31_S read;
                       read.SetWantReturnData(true);
                       read.DoPacking();
                       TCmdExecuteResult result;
                       bus.Thread.Execute(read, result);
                       if (!result.ExecuteSucc)
                           ShowErrorAndAbort(QStringLiteral("no reply"));
                   });
}

bool RunCards(int baud) {
    TBenchBus bus(QStringLiteral("Pirn"), baud);
    TCardList cards;
    for (int i = 0; i < kCardCount; ++i)
        cards.emplace_back(QStringLiteral("%1").arg(10000000 + 7 * i, 8, 10, QLatin1Char('0')),
                           QStringLiteral("%1").arg(101 + i % 900, 4, 10, QLatin1Char('0')));
    bus.Sim.Device().EditState<TSimAccessState>([&](TSimAccessState& s) {
        s.Cards.clear();
        for (const TCardItem& card : cards)
            s.Cards.append({card.CardNo(), card.UserCode()});
        s.CardCount = int(s.Cards.size());
    });
    if (!bus.Start())
        return false;
    bool ok = Measure(bus, QStringLiteral("cards backup (%1)").arg(kCardCount), baud, 1, [&bus] {
        const std::optional<TDeviceCards> read = UploadCardList(bus.Thread, NullProgress());
        if (!read || read->Cards.size() != size_t(kCardCount))
            ShowErrorAndAbort(QStringLiteral("the backup did not read every card"));
    });
    ok &= Measure(bus, QStringLiteral("cards restore (%1)").arg(kCardCount), baud, 1,
                  [&] { ReplaceDeviceCards(cards, std::nullopt, bus.Thread, NullProgress()); });
    return ok;
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    RegisterAllCommands();
    ResetMessages();
    TBenchMessageUI ui;
    SetMessageUI(&ui);

    QList<int> bauds;
    QList<int> latencies;
    QStringList types;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--types") && i + 1 < args.size())
            types = args.at(++i).split(QLatin1Char(','));
        else if (args.at(i) == QLatin1String("--usb-latency") && i + 1 < args.size())
            for (const QString& ms : args.at(++i).split(QLatin1Char(',')))
                latencies << ms.toInt();
        else if (args.at(i).toInt() > 0)
            bauds << args.at(i).toInt();
    }
    if (bauds.isEmpty())
        bauds = {38400, 9600};

    bool ok = true;
    long rssKb = 0;
    if (!latencies.isEmpty()) {
        for (int baud : bauds)
            for (int ms : latencies)
                for (const TDeviceTypeInfo& row : DeviceTypes())
                    if (types.isEmpty() || types.contains(row.TypeText))
                        ok &= RunType(row, baud, rssKb, ms);
        return ok ? 0 : 1;
    }
    for (int baud : bauds) {
        ok &= RunExchange(baud);
        for (const TDeviceTypeInfo& row : DeviceTypes())
            if (types.isEmpty() || types.contains(row.TypeText))
                ok &= RunType(row, baud, rssKb);
        ok &= RunCards(baud);
    }
    std::printf("rss after full upload\t%ld kB\n", rssKb);
    SetMessageUI(nullptr);
    return ok ? 0 : 1;
}
