/*
 * Starts the built command-line tool and device simulator as child processes and reads what they
 * leave behind. RunCli runs the tool to completion. TDevSimProcess keeps the simulator running for
 * the object's lifetime on a link in its own temporary folder. SentFrameCodes reads a traffic log
 * back.
 */
#include "cli_process.h"

#include <QFile>
#include <QRegularExpression>
#include <csignal>

QString BinPath(const QString& name) {
    // With VUZURA_BIN_DIR unset, this gives "/" followed by the name.
    return qEnvironmentVariable("VUZURA_BIN_DIR") + QLatin1Char('/') + name;
}

TCliResult RunCli(const QStringList& args, int timeoutMs) {
    QProcess p;
    p.start(BinPath(QStringLiteral("vuzura-cli")), args);
    TCliResult r;
    if (!p.waitForFinished(timeoutMs)) {
        // Killed and waited for so the process does not outlive the call; ExitCode stays -1.
        p.kill();
        p.waitForFinished();
        r.Err = QStringLiteral("timed out");
        return r;
    }
    // A crash also reports -1, so only a normal exit gives the real code.
    r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.Err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

bool SignalRunning(const QProcess& process, int signal) {
    const qint64 pid = process.processId();
    if (process.state() != QProcess::Running || pid <= 0)
        return false;
    return ::kill(static_cast<pid_t>(pid), signal) == 0;
}

QStringList SentFrameCodes(const QString& logPath) {
    QFile f(logPath);
    QStringList codes;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return codes;
    // Captures only upper-case hex digits after the leading 02; a file that cannot be opened gives
    // an empty list.
    const QRegularExpression frame(QStringLiteral("^send \\d+:   02([0-9A-F]{2})"));
    for (const QByteArray& line : f.readAll().split('\n')) {
        const auto m = frame.match(QString::fromLatin1(line));
        if (m.hasMatch())
            codes << m.captured(1);
    }
    return codes;
}

bool TDevSimProcess::Start(const QString& type, QString* error, const QByteArray& stateJson,
                           const QStringList& extraArgs) {
    FLink = FDir.filePath(QStringLiteral("tty-") + type);
    QStringList args{QStringLiteral("--type"), type, QStringLiteral("--link"), FLink};
    if (!stateJson.isEmpty()) {
        const QString state = FDir.filePath(QStringLiteral("state.json"));
        QFile f(state);
        if (!f.open(QIODevice::WriteOnly) || f.write(stateJson) != stateJson.size()) {
            *error = QStringLiteral("cannot write the state file");
            return false;
        }
        args << QStringLiteral("--state") << state;
    }
    args << extraArgs;
    FProcess.start(BinPath(QStringLiteral("vuzura-devsim")), args);
    // Waits for the first output as well as for the start, so the simulator counts as ready only
    // once it writes.
    if (!FProcess.waitForStarted(5000) || !FProcess.waitForReadyRead(10000)) {
        *error = QStringLiteral("vuzura-devsim did not start: ") + FProcess.errorString() +
                 QString::fromLocal8Bit(FProcess.readAllStandardError());
        return false;
    }
    return true;
}

TDevSimProcess::~TDevSimProcess() {
    FProcess.terminate();
    // Killed if it has not ended 5 s after terminate.
    if (!FProcess.waitForFinished(5000))
        FProcess.kill();
}
