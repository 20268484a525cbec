#include "sim_kla_fdmap.h"

#include "protocol/encodings.h"
#include "sim_frames.h"

namespace {
// Slots of a floor-map frame: floor addresses at 2 + 2i, extension addresses at 32 + 4i and
// 34 + 4i; 92 bytes in all.
constexpr int kMapFrameLen = 92;
constexpr int kFloorSlots = 2;
constexpr int kExtSlots = 32;
constexpr uint8_t kWriteCode = 0x76;
constexpr uint8_t kReadCode = 0x77;

bool IsFourDigits(const QString& text) {
    if (text.size() != 4)
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The third digit travels with "3" and "0" swapped; the swap is its own inverse.
char SwapThirdDigit(char c) {
    return c == '3' ? '0' : c == '0' ? '3' : c;
}

// An address slot as four-digit text; empty for filler; nullopt when it does not decode.
std::optional<QString> AddrText(const QByteArray& slot) {
    if (slot.at(0) == Sim::kFiller)
        return QString();
    return SimRoomCodeText(slot);
}
} // namespace

QByteArray SimRoomCodeBytes(const QString& roomNo) {
    if (!IsFourDigits(roomNo))
        return QByteArray(2, Sim::kFiller);
    const QByteArray d = roomNo.toLatin1();
    const int third = SwapThirdDigit(d.at(2)) - '0';
    const int fourth = d.at(3) == '0' ? 9 : d.at(3) - '1';
    QByteArray out(2, '\0');
    out[0] = static_cast<char>(0x30 + (d.at(0) - '0') * 16 + (d.at(1) - '0'));
    out[1] = static_cast<char>(0x30 + third * 16 + fourth);
    return out;
}

std::optional<QString> SimRoomCodeText(const QByteArray& bytes) {
    if (bytes.size() != 2)
        return std::nullopt;
    QByteArray digits;
    for (char b : bytes) {
        const int v = (static_cast<uint8_t>(b) - 0x30) & 0xFF;
        if (v / 16 > 9 || v % 16 > 9)
            return std::nullopt;
        digits.append(char('0' + v / 16));
        digits.append(char('0' + v % 16));
    }
    digits[2] = SwapThirdDigit(digits.at(2));
    digits[3] = digits.at(3) == '9' ? '0' : char(digits.at(3) + 1);
    return QString::fromLatin1(digits);
}

void TSimKLAFloorMapCmds::Register(TSimDevice& device) {
    device.AddHandler(kWriteCode, [this](const QByteArray& p) { return std::optional(WriteFrame(p)); });
    device.AddHandler(kReadCode, [this](const QByteArray& p) { return std::optional(ReadFrame(p)); });
}

TSimReply TSimKLAFloorMapCmds::WriteFrame(const QByteArray& p) {
    const int frameNo = p.size() >= 2 ? SimDigitValue(p.at(1)) : -1;
    if (frameNo == 0) {
        FState.Entries.clear();
        return TSimReply::Success(kWriteCode, true);
    }
    if (frameNo < 1 || frameNo > kMaxFrames || p.size() < kMapFrameLen)
        return TSimReply::Success(kWriteCode, false);
    QList<TSimFDMapEntry> entries;
    for (int i = 0; i < kEntriesPerFrame; ++i) {
        const QByteArray floor = p.mid(kFloorSlots + 2 * i, 2);
        if (floor.at(0) == Sim::kFiller)
            continue;
        const auto sfd = AddrText(floor);
        const auto efd1 = AddrText(p.mid(kExtSlots + 4 * i, 2));
        const auto efd2 = AddrText(p.mid(kExtSlots + 4 * i + 2, 2));
        if (!sfd || !efd1 || !efd2)
            return TSimReply::Success(kWriteCode, false);
        entries.append({*sfd, *efd1, *efd2});
    }
    // Frame k takes the place of the entries it held before; after frame 0 the frames come in
    // order, so a new map is appended frame by frame.
    const int first = (frameNo - 1) * kEntriesPerFrame;
    QList<TSimFDMapEntry>& all = FState.Entries;
    all =
        all.mid(0, first) + entries +
        (all.size() > first + kEntriesPerFrame ? all.mid(first + kEntriesPerFrame) : QList<TSimFDMapEntry>());
    return TSimReply::Success(kWriteCode, true);
}

TSimReply TSimKLAFloorMapCmds::ReadFrame(const QByteArray& p) const {
    const int frameNo = p.size() >= 2 ? qMax(0, SimDigitValue(p.at(1))) : 0;
    QByteArray r(1, Sim::kParamVer);
    r.append(DigitByte(frameNo));
    if (frameNo == 0) {
        const qsizetype frames = (FState.Entries.size() + kEntriesPerFrame - 1) / kEntriesPerFrame;
        r.append(DigitByte(int(qMin<qsizetype>(frames, kMaxFrames))));
        return TSimReply::Data(kReadCode, r);
    }
    QByteArray area(kMapFrameLen - 2, Sim::kFiller);
    const QList<TSimFDMapEntry> entries =
        FState.Entries.mid((frameNo - 1) * kEntriesPerFrame, kEntriesPerFrame);
    for (int i = 0; i < entries.size(); ++i) {
        area.replace(2 * i, 2, SimRoomCodeBytes(entries[i].SFDAddr));
        area.replace(kExtSlots - 2 + 4 * i, 2, SimRoomCodeBytes(entries[i].EFDAddr1));
        area.replace(kExtSlots + 4 * i, 2, SimRoomCodeBytes(entries[i].EFDAddr2));
    }
    return TSimReply::Data(kReadCode, r + area);
}

// The same JSON as the door stations' floor map: the entries checked and kept as four digits.
QJsonObject TSimKLAFloorMapCmds::SaveState() const {
    TSimFloorMapCmds doorMap;
    doorMap.State() = FState;
    return doorMap.SaveState();
}

void TSimKLAFloorMapCmds::LoadState(const QJsonObject& json) {
    TSimFloorMapCmds doorMap;
    doorMap.State() = FState;
    doorMap.LoadState(json);
    FState = doorMap.State();
}
