#pragma once

// The command-line tool and the simulator as scripts meet them: built programs started as
// processes, the simulator on a pty link in a temporary folder. The programs are found in
// VUZURA_BIN_DIR.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

QString BinPath(const QString& name);

struct TCliResult {
    int ExitCode = -1; // -1: crashed or timed out
    QString Out;
    QString Err;
};

// vuzura-cli with these arguments, waited for up to timeoutMs.
TCliResult RunCli(const QStringList& args, int timeoutMs = 60000);

// Sends the signal to the process while it runs; false (and nothing sent) once it has ended. A
// process that has ended has the id 0, and a signal to 0 would reach the whole process group,
// the test runner among it.
bool SignalRunning(const QProcess& process, int signal);

// The frame codes of the "send" lines of a traffic log written with --log, in order.
QStringList SentFrameCodes(const QString& logPath);

// vuzura-devsim of one type, optionally started from a state file, stopped when destroyed.
class TDevSimProcess {
public:
    // extraArgs go to vuzura-devsim as they are (for example "--baud-pace", "2400").
    bool Start(const QString& type, QString* error, const QByteArray& stateJson = {},
               const QStringList& extraArgs = {});
    ~TDevSimProcess();
    QString Link() const { return FLink; }
    // A file name in the simulator's temporary folder.
    QString Path(const QString& name) const { return FDir.filePath(name); }

private:
    QTemporaryDir FDir;
    QString FLink;
    QProcess FProcess;
};
