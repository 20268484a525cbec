#pragma once
// What the operations tests look at: the commands an operation set up, the progress it showed,
// and the pieces of a frame.
#include "operations/op_common.h"
#include "protocol/base_cmd.h"
#include "scripted_executor.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <cstdint>

// "02 31 30" -> the bytes; spaces are for reading.
inline QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

inline uint8_t CodeOf(const QByteArray& frame) {
    return static_cast<uint8_t>(frame.at(1));
}

// The payload of a whole frame: between code and length, and checksum and end byte.
inline QByteArray PayloadOf(const QByteArray& frame) {
    return frame.mid(4, frame.size() - 6);
}

inline QList<uint8_t> Codes(const QList<QByteArray>& frames) {
    QList<uint8_t> out;
    for (const QByteArray& f : frames)
        out << CodeOf(f);
    return out;
}

struct TSentCmd {
    uint8_t Code = 0;
    QByteArray Payload;
    int TimeOutLen = 0;
    bool WantReturnData = false;
};

// Records every command the scripted bus is given from now on, as the caller set it up.
class TCmdRecorder : public TScriptedExecutor::IWatcher {
public:
    explicit TCmdRecorder(TScriptedExecutor& bus) : FBus(bus) { FBus.SetWatcher(this); }
    ~TCmdRecorder() override { FBus.SetWatcher(nullptr); }
    TCmdRecorder(const TCmdRecorder&) = delete;
    TCmdRecorder& operator=(const TCmdRecorder&) = delete;

    void Given(const TBaseDeviceCmd& cmd) override {
        Sent.append({cmd.CmdCode(), cmd.CmdData(), cmd.TimeOutLen(), cmd.WantReturnData()});
    }
    QList<uint8_t> Codes() const {
        QList<uint8_t> codes;
        for (const TSentCmd& s : Sent)
            codes << s.Code;
        return codes;
    }
    QList<TSentCmd> Sent;

private:
    TScriptedExecutor& FBus;
};

// Everything an operation showed on its progress bar. Position follows the bar: a value sets it,
// -1 moves it one step on. When Position reaches CancelAt, a cancel is asked for, as a click on
// Cancel between two steps.
class TRecordingProgress : public IProgress {
public:
    void SetMax(int max) override {
        Max = max;
        Maxes << max;
    }
    void Update(int value) override {
        Updates << value;
        Position = value < 0 ? Position + 1 : value;
        if (Position == CancelAt)
            RequestCancel();
    }
    void SetTip(const QString& tip) override {
        Tip = tip;
        Tips << tip;
    }
    int CancelAt = -1;
    int Max = -1;
    QList<int> Maxes;
    QList<int> Updates;
    int Position = 0;
    QString Tip;
    QStringList Tips;
};
