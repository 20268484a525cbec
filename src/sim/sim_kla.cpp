/*
 * Simulates the switch's parameter and IP-table commands on a TSimDevice: Register installs one
 * handler per command code, and each handler reads or writes the TSimKLAState held in FState. A
 * write decodes its whole payload into a copy or a local array first and commits only when every
 * field decodes, so a refused write leaves the state untouched and is answered with a failed
 * success code. A read builds its reply from the version byte, the state and, for 0x71, the
 * identity in the device's TSimCommonState. SaveState and LoadState carry the same state to and
 * from JSON.
 */
#include "sim_kla.h"

#include "sim_common.h"
#include "sim_frames.h"
#include "sim_state_json.h"
#include "sim_wire.h"

namespace {
// The sizes include the leading version byte: 1 + 3×2 + 2 = 9 for 0x70, 1 + 1 + 2×4 + 1 + 10 + 8 =
// 29 for 0x72, and 1 + 1 + 16×2 = 34 for a 0x74 page.
constexpr int kBasicLen = 9;    // version, three BCD fields of 2, two digit bytes
constexpr int kRoutingLen = 29; // version, digit, two rooms of 4, "0"/"1", ten digits, eight IP bytes
constexpr int kPageLen = 34;    // version, page digit, 16 slots of 2
constexpr int kPages = 16;
constexpr int kSlots = 16;
constexpr int kRoomLen = 4;
// The IP number stored for an empty slot; a filler pair on input and 3F 3F on output both stand
// for it.
constexpr int kNoIP = 255;
constexpr int kMaxDigit = 207;

// The address a slot of a page carries, or 0 for none (past 246).
int SlotAddress(int page, int slot) {
    // Pages count from 1 and slots from 0: page 1 slot 0 is address 1, page 2 slot 3 is 20, and
    // page 16 slot 6 would be 247, so page 16 holds only 241..246.
    const int address = (page - 1) * kSlots + slot + 1;
    return address <= TSimKLAState::kAddresses ? address : 0;
}

// 255 travels as FF FF from the host and as 3F 3F from the device.
QByteArray IPSlotBytes(int value) {
    // Each nibble goes out as 0x30 plus its value, so 18 (0x12) becomes '1' '2' and 10 becomes '0'
    // ':'; the mask keeps only the low byte.
    const int v = value & 0xFF;
    return QByteArray(1, char(0x30 + v / 16)) + char(0x30 + v % 16);
}

// The routing block in its payload order, after the version.
QByteArray EncodeRouting(const TSimKLAState& s) {
    // The field order must match DecodeRouting's offsets: digit at 1, rooms at 2 and 6, flag at
    // 10, ten digits from 11, eight GLIP bytes from 21.
    QByteArray r = SimDigit(s.AddrExtend);
    r += SimFixedText(s.StartRoom, kRoomLen) + SimFixedText(s.EndRoom, kRoomLen);
    r += s.UseIPList ? '1' : '0';
    for (int v :
         {s.IP_PW_TIMER, s.GL_QV, s.GL_Dor, s.DM_QV, s.Dor_QV, s.Dor_GL, s.QV_GL, s.IN_IP, s.OU_IP, s.GL_MN})
        r += SimDigit(v);
    for (int ip : s.GLIP)
        r += char(ip & 0xFF);
    return r;
}

bool DecodeRouting(const QByteArray& p, TSimKLAState& s) {
    // Everything is checked before anything is written; an empty list from SimDigits marks a byte
    // that does not decode.
    if (p.size() != kRoutingLen || (p.at(10) != '0' && p.at(10) != '1'))
        return false;
    const QList<int> first = SimDigits(p.mid(1, 1));
    const QList<int> digits = SimDigits(p.mid(11, 10));
    if (first.isEmpty() || digits.isEmpty())
        return false;
    s.AddrExtend = first[0];
    s.StartRoom = p.mid(2, kRoomLen);
    s.EndRoom = p.mid(6, kRoomLen);
    s.UseIPList = p.at(10) == '1';
    int* const fields[] = {&s.IP_PW_TIMER, &s.GL_QV, &s.GL_Dor, &s.DM_QV, &s.Dor_QV,
                           &s.Dor_GL,      &s.QV_GL, &s.IN_IP,  &s.OU_IP, &s.GL_MN};
    for (int i = 0; i < 10; ++i)
        *fields[i] = digits[i];
    // Bytes 21..28 are stored as unsigned, so any byte value 0..255 is taken as it is.
    for (int i = 0; i < 8; ++i)
        s.GLIP[static_cast<std::size_t>(i)] = static_cast<uint8_t>(p.at(21 + i));
    return true;
}

// Fills a page's addresses from the slots; false, with nothing changed, for a page outside 1..16
// or a slot that does not decode.
bool DecodePage(const QByteArray& p, TSimKLAState& s) {
    // A wrong length becomes page -1, so the one range check refuses it along with a page digit
    // outside 1..16.
    const int page = p.size() == kPageLen ? SimDigitValue(p.at(1)) : -1;
    if (page < 1 || page > kPages)
        return false;
    // Slots decode into a local array first, so a bad slot in the middle leaves the state as it
    // was.
    std::array<int, kSlots> values{};
    for (int slot = 0; slot < kSlots; ++slot) {
        const QByteArray b = p.mid(2 + 2 * slot, 2);
        if (b.at(0) == Sim::kFiller && b.at(1) == Sim::kFiller) {
            values[static_cast<std::size_t>(slot)] = kNoIP;
            continue;
        }
        const int high = SimDigitValue(b.at(0));
        const int low = SimDigitValue(b.at(1));
        // Both halves must decode to 0..15; values 1 and 2 give 1×16 + 2 = 18.
        if (high < 0 || high > 15 || low < 0 || low > 15)
            return false;
        values[static_cast<std::size_t>(slot)] = high * 16 + low;
    }
    // Slots of page 16 past address 246 are decoded and checked, then dropped.
    for (int slot = 0; slot < kSlots; ++slot)
        if (const int address = SlotAddress(page, slot))
            s.IPMap[static_cast<std::size_t>(address)] = values[static_cast<std::size_t>(slot)];
    return true;
}
} // namespace

void TSimKLACmds::Register(TSimDevice& device) {
    device.AddHandler(0x70, [this](const QByteArray& p) -> std::optional<TSimReply> {
        // Any length other than 9 gives mon -1, which the single check below refuses, whatever the
        // other reads return.
        const qint64 mon = p.size() == kBasicLen ? SimBcdValue(p.mid(1, 2)) : -1;
        const qint64 wait = SimBcdValue(p.mid(3, 2));
        const qint64 talk = SimBcdValue(p.mid(5, 2));
        const QList<int> d = SimDigits(p.mid(7, 2));
        if (mon < 0 || wait < 0 || talk < 0 || d.size() != 2)
            return TSimReply::Success(0x70, false);
        // The five fields are assigned only once every one has decoded.
        FState.MonTime = int(mon);
        FState.WaitTime = int(wait);
        FState.TalkTime = int(talk);
        FState.MonNum = d[0];
        FState.RingNum = d[1];
        return TSimReply::Success(0x70, true);
    });
    device.AddHandler(0x71, [this, &device](const QByteArray&) -> std::optional<TSimReply> {
        const TSimCommonState& id = device.StateRef<TSimCommonState>();
        QByteArray r(1, Sim::kParamVer);
        r += SimBcdBytes(FState.MonTime, 2) + SimBcdBytes(FState.WaitTime, 2) +
             SimBcdBytes(FState.TalkTime, 2);
        r += SimDigit(FState.MonNum) + SimDigit(FState.RingNum);
        r += SimFixedText(id.HDVersion, 15);
        r += SimFixedText(id.SoftVersion, 8);
        r += SimFixedText(id.Model, 10);
        r += SimSerialBytes(id.Serial);
        return TSimReply::Data(0x71, r);
    });
    device.AddHandler(0x72, [this](const QByteArray& p) -> std::optional<TSimReply> {
        // Decodes into a copy so that a refused routing write leaves FState unchanged.
        TSimKLAState s = FState;
        if (!DecodeRouting(p, s))
            return TSimReply::Success(0x72, false);
        FState = s;
        return TSimReply::Success(0x72, true);
    });
    device.AddHandler(0x73, [this](const QByteArray&) -> std::optional<TSimReply> {
        return TSimReply::Data(0x73, QByteArray(1, Sim::kParamVer) + EncodeRouting(FState));
    });
    device.AddHandler(0x74, [this](const QByteArray& p) -> std::optional<TSimReply> {
        // DecodePage changes nothing on failure, so it can work on FState directly.
        return TSimReply::Success(0x74, DecodePage(p, FState));
    });
    device.AddHandler(0x75, [this](const QByteArray& p) -> std::optional<TSimReply> {
        // An unreadable or out-of-range page is still answered: its digit is clamped to 0 and
        // every slot reports 255, as do slots past address 246.
        const int page = p.size() >= 2 ? SimDigitValue(p.at(1)) : -1;
        QByteArray r(1, Sim::kParamVer);
        r += SimDigit(qMax(page, 0));
        for (int slot = 0; slot < kSlots; ++slot) {
            const int address = page >= 1 && page <= kPages ? SlotAddress(page, slot) : 0;
            r += IPSlotBytes(address ? FState.IPMap[static_cast<std::size_t>(address)] : kNoIP);
        }
        return TSimReply::Data(0x75, r);
    });
}

QJsonObject TSimKLACmds::SaveState() const {
    const TSimKLAState& s = FState;
    QJsonArray glip;
    for (int ip : s.GLIP)
        glip.append(ip);
    // Index 0 is skipped, so JSON element i holds address i+1.
    QJsonArray ipMap;
    for (int address = 1; address <= TSimKLAState::kAddresses; ++address)
        ipMap.append(s.IPMap[static_cast<std::size_t>(address)]);
    return QJsonObject{
        {QStringLiteral("MonTime"), s.MonTime},
        {QStringLiteral("WaitTime"), s.WaitTime},
        {QStringLiteral("TalkTime"), s.TalkTime},
        {QStringLiteral("MonNum"), s.MonNum},
        {QStringLiteral("RingNum"), s.RingNum},
        {QStringLiteral("AddrExtend"), s.AddrExtend},
        {QStringLiteral("StartRoom"), SimJsonBytes(s.StartRoom)},
        {QStringLiteral("EndRoom"), SimJsonBytes(s.EndRoom)},
        {QStringLiteral("UseIPList"), s.UseIPList},
        {QStringLiteral("IP_PW_TIMER"), s.IP_PW_TIMER},
        {QStringLiteral("GL_QV"), s.GL_QV},
        {QStringLiteral("GL_Dor"), s.GL_Dor},
        {QStringLiteral("DM_QV"), s.DM_QV},
        {QStringLiteral("Dor_QV"), s.Dor_QV},
        {QStringLiteral("Dor_GL"), s.Dor_GL},
        {QStringLiteral("QV_GL"), s.QV_GL},
        {QStringLiteral("IN_IP"), s.IN_IP},
        {QStringLiteral("OU_IP"), s.OU_IP},
        {QStringLiteral("GL_MN"), s.GL_MN},
        {QStringLiteral("GLIP"), glip},
        // Addresses 1..246 in order.
        {QStringLiteral("IPMap"), ipMap},
    };
}

void TSimKLACmds::LoadState(const QJsonObject& json) {
    // Reads into a copy and assigns FState last, so a throw from any read leaves the state as it
    // was.
    TSimKLAState s = FState;
    // 0..9999 fits the four BCD digits of two bytes that 0x71 sends.
    SimJsonRead(json, "MonTime", s.MonTime, 0, 9999);
    SimJsonRead(json, "WaitTime", s.WaitTime, 0, 9999);
    SimJsonRead(json, "TalkTime", s.TalkTime, 0, 9999);
    for (auto [key, value] : {std::pair{"MonNum", &s.MonNum},
                              {"RingNum", &s.RingNum},
                              {"AddrExtend", &s.AddrExtend},
                              {"IP_PW_TIMER", &s.IP_PW_TIMER},
                              {"GL_QV", &s.GL_QV},
                              {"GL_Dor", &s.GL_Dor},
                              {"DM_QV", &s.DM_QV},
                              {"Dor_QV", &s.Dor_QV},
                              {"Dor_GL", &s.Dor_GL},
                              {"QV_GL", &s.QV_GL},
                              {"IN_IP", &s.IN_IP},
                              {"OU_IP", &s.OU_IP},
                              {"GL_MN", &s.GL_MN}})
        SimJsonRead(json, key, *value, 0, kMaxDigit);
    SimJsonReadBytes(json, "StartRoom", s.StartRoom, kRoomLen);
    SimJsonReadBytes(json, "EndRoom", s.EndRoom, kRoomLen);
    SimJsonRead(json, "UseIPList", s.UseIPList);
    // An absent key leaves the values alone; a wrong count, or any element that is not a whole
    // number in 0..255 (3.5, -1, 256), throws.
    const auto readInts = [&json](const char* key, int* values, int count) {
        if (!json.contains(QLatin1String(key)))
            return;
        const QJsonArray array = SimJsonArray(json, key);
        if (array.size() != count)
            throw EVuzuraError(
                QStringLiteral("\"%1\" must hold %2 numbers").arg(QLatin1String(key)).arg(count));
        for (int i = 0; i < count; ++i) {
            const QJsonValue v = array.at(i);
            if (!v.isDouble() || v.toDouble() != double(v.toInt()) || v.toInt() < 0 || v.toInt() > 255)
                throw EVuzuraError(QStringLiteral("\"%1\" must hold numbers 0..255").arg(QLatin1String(key)));
            values[i] = v.toInt();
        }
    };
    readInts("GLIP", s.GLIP.data(), int(s.GLIP.size()));
    // Written from index 1, matching SaveState, so the 246 numbers fill addresses 1..246.
    readInts("IPMap", s.IPMap.data() + 1, TSimKLAState::kAddresses);
    FState = s;
}
