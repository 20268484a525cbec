#include "bus_exchange.h"

#include "frame_codec.h"
#include "protocol/protocol_consts.h"

TBusExchange::TBusExchange(TSerialLine& line, TLog log, TClock clock)
    : FLine(line), FLog(std::move(log)), FClock(std::move(clock)) {}

void TBusExchange::Reset() {
    FReceiver.Reset();
    FEcho.Reset();
    FHandedBack.clear();
    FEchoesMissed = 0;
}

bool TBusExchange::WaitForByte(milliseconds wait, bool wakeable) {
    if (!FHandedBack.isEmpty() || FLine.CharReady())
        return true;
    return FLine.Opened() && FLine.WaitReadable(wait, wakeable);
}

std::optional<uint8_t> TBusExchange::ReadByte() {
    if (!FHandedBack.isEmpty()) {
        const auto b = static_cast<uint8_t>(FHandedBack.front());
        FHandedBack.remove(0, 1);
        return b;
    }
    return FLine.ReadChar();
}

void TBusExchange::Send(const QByteArray& bytes) {
    FLine.PutString(bytes.toStdString());
    FLog("send", Now(), bytes);
    if (FEcho.Active())
        TakeEcho(bytes);
}

bool TBusExchange::PingEchoed(uint8_t byte) {
    // A device never sends the ping byte: read back right after a ping, it is the converter's.
    if (byte != Bus::kPingByte || FEcho.Mode() != TEchoMode::Auto || FEcho.Active())
        return false;
    FEcho.EchoSeen();
    FLog("echo", Now(), QByteArray(1, static_cast<char>(byte)));
    return true;
}

std::optional<uint8_t> TBusExchange::Ping(milliseconds wait) {
    Send(QByteArray(1, static_cast<char>(Bus::kPingByte)));
    for (;;) {
        if (!WaitForByte(wait, false))
            return std::nullopt;
        const std::optional<uint8_t> b = ReadByte();
        if (!b)
            return std::nullopt;
        if (PingEchoed(*b))
            continue; // the answer's wait begins when the echo is in
        FLog("recv", Now(), QByteArray(1, static_cast<char>(*b)));
        return b;
    }
}

void TBusExchange::TakeEcho(const QByteArray& bytes) {
    const TBusTime start = Now();
    const TBusTime deadline =
        start + std::chrono::ceil<milliseconds>(FLine.LineTime(static_cast<size_t>(bytes.size()))) +
        kEchoMargin;
    FEcho.Expect(bytes, deadline);
    QByteArray echo;
    while (FEcho.Expecting(Now()) && FLine.Opened()) {
        const milliseconds left = TimeLeft(deadline, Now());
        if (!FLine.CharReady() && (left <= milliseconds(0) || !FLine.WaitReadable(left, false)))
            break; // the time is over, or the line was lost
        const std::optional<uint8_t> b = FLine.ReadChar();
        if (!b)
            continue;
        const TEchoFilter::TFed fed = FEcho.Feed(*b, Now());
        echo.append(fed.Echo);
        if (!fed.Received.isEmpty()) {
            // The bytes matched before a byte that is not the echo were the device's.
            echo.chop(fed.Received.size() - 1);
            FHandedBack.append(fed.Received);
            break;
        }
    }
    FEcho.GiveUp();
    if (!echo.isEmpty())
        FLog("echo", start, echo);
    if (FEcho.Mode() == TEchoMode::On)
        NoteMissedEcho(echo.isEmpty());
}

void TBusExchange::NoteMissedEcho(bool missed) {
    FEchoesMissed = missed ? FEchoesMissed + 1 : 0;
    if (FEchoesMissed == kEchoesMissedNote && FEchoMissing)
        FEchoMissing();
}

TBusExchange::TReceived TBusExchange::Receive(milliseconds firstWait, bool wakeable) {
    TReceived r;
    QByteArray raw;
    TBusTime first;
    if (FReceiver.Collecting() || WaitForByte(firstWait, wakeable)) {
        for (;;) {
            // ReadChar gives up after the inter-byte limit: the unit being collected ends there.
            const std::optional<uint8_t> b = ReadByte();
            std::optional<TFrameReceiver::TUnit> unit;
            if (b) {
                const TBusTime now = Now();
                if (raw.isEmpty())
                    first = now;
                raw.append(static_cast<char>(*b));
                unit = FReceiver.Feed(*b, now);
            } else {
                unit = FReceiver.Pause();
            }
            if (unit) {
                // A stray run ended by the start byte of the frame behind it (resynchronising):
                // that frame is read on, its bytes logged in the same line.
                if (unit->Kind == TFrameReceiver::TKind::Stray && FReceiver.Collecting())
                    continue;
                if (unit->Kind == TFrameReceiver::TKind::Frame)
                    r.Frame = std::move(unit->Bytes);
                break;
            }
            if (!b)
                break;
        }
    }
    // Every byte on the bus is logged, stray ones included.
    if (!raw.isEmpty())
        FLog("recv", first, raw);
    r.AnyByte = !raw.isEmpty();
    return r;
}

bool TBusExchange::AwaitAcknowledgement(milliseconds firstWait) {
    // A late frame of an earlier exchange (a reply that came after its wait was over) may arrive
    // just before the acknowledgement. It is dropped and the wait goes on for the rest of its
    // time: ending the wait on it would leave the acknowledgement to the next pass, which drops
    // it, and a device that keeps answering in that rhythm would never be acknowledged.
    const TBusTime deadline = Now() + firstWait;
    for (;;) {
        const milliseconds left = TimeLeft(deadline, Now());
        if (left <= milliseconds(0))
            return false;
        const TReceived r = Receive(left, false);
        if (!r.AnyByte)
            return false;
        if (!r.Frame.isEmpty() && static_cast<uint8_t>(r.Frame.at(1)) == Bus::kDeviceAckCode)
            return r.Frame.at(4) == '0';
    }
}
