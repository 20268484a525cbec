// The reply wait of each time-out class against a device that takes its time: a reply after 80 %
// of the command's time-out is taken, one after 120 % is not. A device that needs 10 s for a card
// page is answered within its time, not cut off at the 1 s of a model query.
//
// The waits are long (up to 18 s) and the command cache is one per program, so every case runs
// on its own bus in a process of its own (this program started with --one-case N), all at once.
#include "bus_fixture.h"
#include "operations/access_operations.h"
#include "operations/fd_mapping_operations.h"
#include "operations/garv_operations.h"
#include "protocol/access_commands.h"
#include "protocol/garv_commands.h"
#include "protocol/pirn_commands.h"

#include <QProcess>
#include <QtTest>
#include <cstdio>
#include <functional>

namespace {
struct TTimeOutClass {
    const char* Name;
    const char* DeviceType;
    std::function<std::unique_ptr<TBaseDeviceCmd>()> Make; // the command as its sequence sets it up
};

template <class TCmd>
std::unique_ptr<TBaseDeviceCmd> Command(std::chrono::milliseconds timeOut = {}) {
    auto cmd = std::make_unique<TCmd>();
    if (timeOut.count() > 0)
        cmd->SetTimeOutLen(static_cast<int>(timeOut.count()));
    cmd->SetWantReturnData(true);
    return cmd;
}

const std::vector<TTimeOutClass>& Classes() {
    static const std::vector<TTimeOutClass> classes = {
        {"default 2 s (parameter read)", "Pirn", [] { return Command<TDeviceCmd_31_S>(); }},
        {"5 s (floor-map frame)", "Pirn",
         [] {
             auto cmd = Command<TDeviceCmd_3E_S>(kFDMapFrameTimeOut);
             static_cast<TDeviceCmd_3E_S&>(*cmd).SetFrameNum(0);
             return cmd;
         }},
        {"10 s (card page)", "Pirn", [] { return Command<TDeviceCmd_C1_S>(kCardBulkTimeOut); }},
        {"15 s (Garv clear)", "Garv", [] { return Command<TDeviceCmd_85_S>(kGarvClearTimeOut); }},
        {"500 ms (card poll)", "Pirn", [] { return Command<TDeviceCmd_C8_S>(kCardPollTimeOut); }},
    };
    return classes;
}

constexpr int kFractions[] = {80, 120}; // per cent of the command's time-out

int CaseCount() {
    return static_cast<int>(Classes().size() * std::size(kFractions));
}

struct TCase {
    const TTimeOutClass& Class;
    int Percent;
    QString Name() const {
        return QStringLiteral("%1, reply after %2 %").arg(QLatin1String(Class.Name)).arg(Percent);
    }
};

TCase CaseAt(int index) {
    const int perClass = static_cast<int>(std::size(kFractions));
    return {Classes().at(static_cast<size_t>(index / perClass)), kFractions[index % perClass]};
}

// One case on a bus of its own; empty when it held, else what went wrong.
QString RunCase(const TCase& c) {
    TBusFixture bus(QString::fromLatin1(c.Class.DeviceType));
    QString error;
    if (!bus.Start(&error))
        return QStringLiteral("simulated device cannot start: ") + error;
    if (!bus.WaitForNewDevice())
        return QStringLiteral("the thread did not report the simulated device");
    std::unique_ptr<TBaseDeviceCmd> cmd = c.Class.Make();
    const int delayMs = cmd->TimeOutLen() * c.Percent / 100;
    bus.Sim().Device().EditFaults([&](TSimFaults& f) { f.ProcessingMs[cmd->CmdCode()] = delayMs; });
    const TCmdExecuteResult result = bus.Execute(*cmd);
    const bool served = c.Percent < 100;
    if (result.ExecuteSucc != served)
        return QStringLiteral("time-out %1 ms, reply after %2 ms: %3")
            .arg(cmd->TimeOutLen())
            .arg(delayMs)
            .arg(result.ExecuteSucc ? QStringLiteral("taken") : QStringLiteral("timed out"));
    return {};
}
} // namespace

class TstReplyWait : public QObject {
    Q_OBJECT
private slots:
    void replyWaitFollowsTheCommandsTimeOut() {
        std::vector<std::unique_ptr<QProcess>> runs;
        for (int i = 0; i < CaseCount(); ++i) {
            runs.push_back(std::make_unique<QProcess>());
            runs.back()->setProcessChannelMode(QProcess::MergedChannels);
            runs.back()->start(QCoreApplication::applicationFilePath(),
                               {QStringLiteral("--one-case"), QString::number(i)});
        }
        QStringList failures;
        for (int i = 0; i < CaseCount(); ++i) {
            QProcess& run = *runs[static_cast<size_t>(i)];
            // The longest case waits 18 s; the bound only keeps a hung child from hanging the test.
            const bool finished = run.waitForFinished(240000);
            const QString output = QString::fromLocal8Bit(run.readAll()).trimmed();
            if (!finished || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
                failures << CaseAt(i).Name() + QStringLiteral(": ") +
                                (output.isEmpty() ? QStringLiteral("ended abnormally") : output);
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--one-case") == 0) {
        const int index = QByteArray(argv[2]).toInt();
        if (index < 0 || index >= CaseCount())
            return 2;
        const QString failure = RunCase(CaseAt(index));
        if (!failure.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(failure));
        return failure.isEmpty() ? 0 : 1;
    }
    TstReplyWait test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reply_wait.moc"
