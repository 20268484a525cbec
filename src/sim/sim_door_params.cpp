/*
 * Keeps a door station's nine parameters and moves them between three forms. The first is the
 * 12-byte wire block, which DecodeParams reads in the same field order that EncodeParams writes.
 * The second is the parameter-read reply, which puts the version before that block and the
 * identity after it. The third is the JSON state. SimAddAdvancedParams is separate: it adds a
 * write handler and a read handler to a device for a list of digit fields.
 */
#include "sim_door_params.h"

#include "sim_common.h"
#include "sim_device.h"
#include "sim_frames.h"
#include "sim_state_json.h"

namespace {
constexpr int kMaxDigit = 207;
constexpr int kDigitCount = 5;
} // namespace

// Every field is decoded into a local first and assigned only after all of them pass, so a failing
// block leaves the object untouched. The times sit at offsets 0..1, 2..3, 4..5 and 6, and the five
// digits at 7..11.
bool TSimDoorParams::DecodeParams(const QByteArray& block) {
    if (block.size() < kParamsBlockLen)
        return false;
    const qint64 mon = SimBcdValue(block.mid(0, 2));
    const qint64 wait = SimBcdValue(block.mid(2, 2));
    const qint64 talk = SimBcdValue(block.mid(4, 2));
    const qint64 unlock = SimBcdValue(block.mid(6, 1));
    const QList<int> d = SimDigits(block.mid(7, kDigitCount));
    if (mon < 0 || wait < 0 || talk < 0 || unlock < 0 || d.isEmpty())
        return false;
    MonTime = int(mon);
    WaitTime = int(wait);
    TalkTime = int(talk);
    UnlockTime = int(unlock);
    MonSpeak = d[0];
    MonUnLock = d[1];
    UnlockMode = d[2];
    MonNum = d[3];
    RingNum = d[4];
    return true;
}

// Produces kParamsBlockLen bytes (2+2+2+1+5 = 12), in the order DecodeParams reads them.
QByteArray TSimDoorParams::EncodeParams() const {
    return SimBcdBytes(MonTime, 2) + SimBcdBytes(WaitTime, 2) + SimBcdBytes(TalkTime, 2) +
           SimBcdBytes(UnlockTime, 1) + SimDigit(MonSpeak) + SimDigit(MonUnLock) + SimDigit(UnlockMode) +
           SimDigit(MonNum) + SimDigit(RingNum);
}

QByteArray TSimDoorParams::EncodeParamsAndIdentity(const TSimCommonState& id) const {
    QByteArray r(1, Sim::kParamVer);
    r += EncodeParams();
    r += SimFixedText(id.HDVersion, 15);
    r += SimFixedText(id.SoftVersion, 8);
    r += SimFixedText(id.Model, 10);
    r += SimSerialBytes(id.Serial);
    return r;
}

void TSimDoorParams::SaveParams(QJsonObject& json) const {
    json.insert(QStringLiteral("MonTime"), MonTime);
    json.insert(QStringLiteral("WaitTime"), WaitTime);
    json.insert(QStringLiteral("TalkTime"), TalkTime);
    json.insert(QStringLiteral("UnlockTime"), UnlockTime);
    json.insert(QStringLiteral("MonSpeak"), MonSpeak);
    json.insert(QStringLiteral("MonUnLock"), MonUnLock);
    json.insert(QStringLiteral("UnlockMode"), UnlockMode);
    json.insert(QStringLiteral("MonNum"), MonNum);
    json.insert(QStringLiteral("RingNum"), RingNum);
}

void TSimDoorParams::LoadParams(const QJsonObject& json) {
    // The ranges follow the BCD widths: two bytes hold four digits (up to 9999), one byte holds
    // two (up to 99).
    SimJsonRead(json, "MonTime", MonTime, 0, 9999);
    SimJsonRead(json, "WaitTime", WaitTime, 0, 9999);
    SimJsonRead(json, "TalkTime", TalkTime, 0, 9999);
    SimJsonRead(json, "UnlockTime", UnlockTime, 0, 99);
    SimJsonRead(json, "MonSpeak", MonSpeak, 0, kMaxDigit);
    SimJsonRead(json, "MonUnLock", MonUnLock, 0, kMaxDigit);
    SimJsonRead(json, "UnlockMode", UnlockMode, 0, kMaxDigit);
    SimJsonRead(json, "MonNum", MonNum, 0, kMaxDigit);
    SimJsonRead(json, "RingNum", RingNum, 0, kMaxDigit);
}

void SimAddAdvancedParams(TSimDevice& device, uint8_t writeCode, const QList<int*>& fields) {
    // The pointers are copied into both handlers, so the state they point into must outlive the
    // device's handlers. Byte 0 of a write is the version and is not checked. With three fields
    // only a 4-byte payload is decoded; a 3- or 5-byte one is refused.
    device.AddHandler(writeCode, [writeCode, fields](const QByteArray& p) -> std::optional<TSimReply> {
        const QList<int> d = p.size() == 1 + fields.size() ? SimDigits(p.mid(1)) : QList<int>();
        if (d.isEmpty())
            return TSimReply::Success(writeCode, false);
        for (qsizetype i = 0; i < fields.size(); ++i)
            *fields.at(i) = d.at(i);
        return TSimReply::Success(writeCode, true);
    });
    const uint8_t readCode = writeCode + 1;
    device.AddHandler(readCode, [readCode, fields](const QByteArray&) -> std::optional<TSimReply> {
        QByteArray reply(1, Sim::kParamVer);
        for (const int* field : fields)
            reply += SimDigit(*field);
        return TSimReply::Data(readCode, reply);
    });
}
