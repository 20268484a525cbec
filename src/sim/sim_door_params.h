#pragma once

#include "sim_wire.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <cstdint>

class TSimDevice;
struct TSimCommonState;

// The nine parameters every door station keeps, as the Pirn and Tolu carry them in 0x30/0x31 and
// the Vexa in 0x50/0x51.

struct TSimDoorParams {
    // The block after the parameter version: four times as BCD (2, 2, 2 and 1 bytes), then five
    // digit bytes.
    static constexpr int kParamsBlockLen = 12;

    int MonTime = 30;   // seconds, 0..9999
    int WaitTime = 30;  // seconds, 0..9999
    int TalkTime = 90;  // seconds, 0..9999
    int UnlockTime = 1; // seconds, 0..99
    int MonSpeak = 1;   // digit-byte values below: 0..207
    int MonUnLock = 1;
    int UnlockMode = 0;
    int MonNum = 2;
    int RingNum = 1;

    // Takes the block (bytes past its length are ignored); false, with nothing changed, when it is
    // short or a field does not decode: the station refuses such a block whole.
    bool DecodeParams(const QByteArray& block);
    QByteArray EncodeParams() const;
    // The start of the parameter read's reply (0x31, 0x51): the version, the block, then the
    // identity (hardware version, software version, model text, serial number).
    QByteArray EncodeParamsAndIdentity(const TSimCommonState& id) const;
    // The nine values under their own names in the device's JSON state.
    void SaveParams(QJsonObject& json) const;
    // Throws EVuzuraError on a value out of range; keys that are missing keep their values.
    void LoadParams(const QJsonObject& json);
};

// The advanced parameters of a door station on writeCode and writeCode + 1 (Pirn 0x3A/0x3B, Vexa
// 0x54/0x55): one digit byte each after the version, in the order of fields (pointers into the
// set's state). A write of any other length, or with a byte that is no digit, is refused whole.
void SimAddAdvancedParams(TSimDevice& device, uint8_t writeCode, const QList<int*>& fields);
