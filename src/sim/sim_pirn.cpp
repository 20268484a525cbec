/*
 * Handles the Pirn station's commands for parameters, passwords, advanced parameters and door
 * input, plus a floor map that travels in numbered frames. Each handler is registered on the
 * device and reads a request payload whose byte 0 is the parameter version. The replies this file
 * builds byte by byte start with Sim::kParamVer. Floor-map addresses pass through a codec, and FF
 * FF filler stands for an empty address in both directions. Both LoadState methods build the new
 * state aside and assign it only after every key has been read, so a throw leaves the old state in
 * place.
 */
#include "sim_pirn.h"

#include "sim_common.h"
#include "sim_frames.h"
#include "sim_state_json.h"

#include <QJsonArray>

namespace {
// The 0x38 payload: one version byte, the system and manage passwords of 8 bytes each, and the two
// unlock passwords of 4 bytes each, 25 bytes in all.
constexpr int kPasswordsLen = 1 + 8 + 8 + 4 + 4;
// With SimDigit's 0x30 offset, 207 is the largest value one byte can carry (0x30 + 207 = 0xFF);
// LoadState uses it as the upper bound for each one-digit field.
constexpr int kMaxDigit = 207;
// Slots of a floor-map frame: floor addresses at 2 + 2i, extension addresses at 32 + 4i and
// 34 + 4i; 92 bytes in all.
constexpr int kMapFrameLen = 92;
constexpr int kFloorSlots = 2;
constexpr int kExtSlots = 32;

// Text that is not a number converts to 0 through toInt and so encodes as the BCD of 0.
QByteArray BcdAddrBytes(const QString& addr) {
    return SimBcdBytes(addr.toInt(), 2);
}

// Bytes that do not decode give nullopt. A decoded value is zero-padded, so the bytes for 12 read
// back as "0012".
std::optional<QString> BcdAddrText(const QByteArray& slot) {
    const qint64 v = SimBcdValue(slot);
    if (v < 0)
        return std::nullopt;
    return SimZeroPad(v, 4);
}
} // namespace

// The two functions are paired, so an address of up to four digits such as "12" comes back through
// them as "0012".
TSimFloorMapCmds::TAddrCodec TSimFloorMapCmds::BcdCodec() {
    return {BcdAddrBytes, BcdAddrText};
}

// The codec never sees an empty address; filler is written here instead, and AddrText reads filler
// back as empty.
QByteArray TSimFloorMapCmds::AddrBytes(const QString& addr) const {
    return addr.isEmpty() ? QByteArray(2, Sim::kFiller) : FCodec.Encode(addr);
}

// An address slot as four-digit text; empty for filler; nullopt when it does not decode.
std::optional<QString> TSimFloorMapCmds::AddrText(const QByteArray& slot) const {
    // Only the first byte is checked, so a slot that starts with filler reads as empty whatever
    // its second byte is.
    if (slot.at(0) == Sim::kFiller)
        return QString();
    return FCodec.Decode(slot);
}

void TSimPirnCmds::Register(TSimDevice& device) {
    // Returns nullopt whether or not the block decodes, so a parameters write never gets a reply.
    device.AddHandler(0x30, [this](const QByteArray& p) -> std::optional<TSimReply> {
        // Past the parameter version; a block that does not decode leaves the state as it was.
        FState.DecodeParams(p.mid(1));
        return std::nullopt;
    });
    // After the parameters and identity, the reply adds the standby and work voltages, then the
    // region and location numbers as four-digit BCD in two bytes each.
    device.AddHandler(0x31, [this, &device](const QByteArray&) -> std::optional<TSimReply> {
        const TSimCommonState& id = device.StateRef<TSimCommonState>();
        QByteArray r = FState.EncodeParamsAndIdentity(id);
        r += SimVoltageBytes(id.StandbyVoltage);
        r += SimVoltageBytes(id.WorkVoltage);
        r += SimBcdBytes(id.RegionNo, 2);
        r += SimBcdBytes(id.LocationNo, 2);
        return TSimReply::Data(0x31, r);
    });
    // If the size check fails, none of the four passwords change. Otherwise the fields are cut at
    // offsets 1, 9, 17 and 21, just past the version byte.
    device.AddHandler(0x38, [this](const QByteArray& p) -> std::optional<TSimReply> {
        // Each password exactly as long as its field: 8, 8, 4 and 4 bytes.
        if (p.size() != kPasswordsLen)
            return TSimReply::Success(0x38, false);
        FState.SystemPass = p.mid(1, 8);
        FState.ManagePass = p.mid(9, 8);
        FState.UnLockPass1 = p.mid(17, 4);
        FState.UnLockPass2 = p.mid(21, 4);
        return TSimReply::Success(0x38, true);
    });
    device.AddHandler(0x39, [this](const QByteArray&) -> std::optional<TSimReply> {
        // Each password is cut or padded with spaces to its field width, so this reply is always
        // 25 bytes, even when a shorter password was loaded from JSON.
        QByteArray r(1, Sim::kParamVer);
        r += SimFixedText(FState.SystemPass, 8) + SimFixedText(FState.ManagePass, 8) +
             SimFixedText(FState.UnLockPass1, 4) + SimFixedText(FState.UnLockPass2, 4);
        return TSimReply::Data(0x39, r);
    });
    SimAddAdvancedParams(
        device, 0x3A,
        {&FState.CameraPower, &FState.AddrExtend, &FState.CallMode, &FState.SDorAddr, &FState.InterCom});
    device.AddHandler(0x3C, [this](const QByteArray& p) -> std::optional<TSimReply> {
        // Only a two-byte payload (version and one digit) is accepted. SimDigits returns an empty
        // list for a digit byte below 0x30, which also answers failure. For example, version then
        // '2' stores 2.
        const QList<int> d = p.size() == 2 ? SimDigits(p.mid(1)) : QList<int>();
        if (d.isEmpty())
            return TSimReply::Success(0x3C, false);
        FState.DoorInput = d[0];
        return TSimReply::Success(0x3C, true);
    });
    device.AddHandler(0x3D, [this](const QByteArray&) -> std::optional<TSimReply> {
        return TSimReply::Data(0x3D, QByteArray(1, Sim::kParamVer) + SimDigit(FState.DoorInput));
    });
}

// Passwords go out as Latin-1 text so that any byte value survives. SaveParams then adds the
// shared door-parameter keys to the same object.
QJsonObject TSimPirnCmds::SaveState() const {
    const TSimPirnState& s = FState;
    QJsonObject json{
        {QStringLiteral("SystemPass"), SimJsonBytes(s.SystemPass)},
        {QStringLiteral("ManagePass"), SimJsonBytes(s.ManagePass)},
        {QStringLiteral("UnLockPass1"), SimJsonBytes(s.UnLockPass1)},
        {QStringLiteral("UnLockPass2"), SimJsonBytes(s.UnLockPass2)},
        {QStringLiteral("CameraPower"), s.CameraPower},
        {QStringLiteral("AddrExtend"), s.AddrExtend},
        {QStringLiteral("CallMode"), s.CallMode},
        {QStringLiteral("SDorAddr"), s.SDorAddr},
        {QStringLiteral("InterCom"), s.InterCom},
        {QStringLiteral("DoorInput"), s.DoorInput},
    };
    s.SaveParams(json);
    return json;
}

void TSimPirnCmds::LoadState(const QJsonObject& json) {
    // Works on a copy: any reader below may throw, and FState is replaced only after all of them
    // succeed. Keys that are missing keep their current values.
    TSimPirnState s = FState;
    s.LoadParams(json);
    // The password limits match the field widths of 0x38/0x39.
    SimJsonReadBytes(json, "SystemPass", s.SystemPass, 8);
    SimJsonReadBytes(json, "ManagePass", s.ManagePass, 8);
    SimJsonReadBytes(json, "UnLockPass1", s.UnLockPass1, 4);
    SimJsonReadBytes(json, "UnLockPass2", s.UnLockPass2, 4);
    SimJsonRead(json, "CameraPower", s.CameraPower, 0, kMaxDigit);
    SimJsonRead(json, "AddrExtend", s.AddrExtend, 0, kMaxDigit);
    SimJsonRead(json, "CallMode", s.CallMode, 0, kMaxDigit);
    SimJsonRead(json, "SDorAddr", s.SDorAddr, 0, kMaxDigit);
    SimJsonRead(json, "InterCom", s.InterCom, 0, kMaxDigit);
    SimJsonRead(json, "DoorInput", s.DoorInput, 0, kMaxDigit);
    FState = s;
}

void TSimFloorMapCmds::Register(TSimDevice& device) {
    device.AddHandler(FWriteCode, [this](const QByteArray& p) { return std::optional(WriteFrame(p)); });
    device.AddHandler(FReadCode, [this](const QByteArray& p) { return std::optional(ReadFrame(p)); });
}

TSimReply TSimFloorMapCmds::WriteFrame(const QByteArray& p) {
    // A payload with no frame byte, or one below 0x30, gives -1 and fails the range check. Frame 0
    // clears the map whatever the payload length.
    const int frameNo = p.size() >= 2 ? SimDigitValue(p.at(1)) : -1;
    if (frameNo == 0) {
        FState.Entries.clear();
        return TSimReply::Success(FWriteCode, true);
    }
    // Only frames 1..7 are accepted, each at least 92 bytes long; bytes after 92 are ignored.
    if (frameNo < 1 || frameNo > kMaxFrames || p.size() < kMapFrameLen)
        return TSimReply::Success(FWriteCode, false);
    QList<TSimFDMapEntry> entries;
    // A floor slot holding filler marks an unused position and is skipped, so one frame can add
    // fewer than 15 entries. Extension slots holding filler decode to empty addresses.
    for (int i = 0; i < kEntriesPerFrame; ++i) {
        const QByteArray floor = p.mid(kFloorSlots + 2 * i, 2);
        if (floor.at(0) == Sim::kFiller)
            continue;
        const auto sfd = AddrText(floor);
        const auto efd1 = AddrText(p.mid(kExtSlots + 4 * i, 2));
        const auto efd2 = AddrText(p.mid(kExtSlots + 4 * i + 2, 2));
        // One undecodable address fails the whole frame. Because entries is local, nothing has
        // been stored yet.
        if (!sfd || !efd1 || !efd2)
            return TSimReply::Success(FWriteCode, false);
        entries.append({*sfd, *efd1, *efd2});
    }
    // Frame k takes the place of the entries it held before; frames come in order, so a map
    // written anew after frame 0 is simply appended frame by frame.
    const int first = (frameNo - 1) * kEntriesPerFrame;
    QList<TSimFDMapEntry>& all = FState.Entries;
    all =
        all.mid(0, first) + entries +
        (all.size() > first + kEntriesPerFrame ? all.mid(first + kEntriesPerFrame) : QList<TSimFDMapEntry>());
    return TSimReply::Success(FWriteCode, true);
}

TSimReply TSimFloorMapCmds::ReadFrame(const QByteArray& p) const {
    // A missing frame byte, or one below 0x30, is treated as frame 0, the frame-count query.
    const int frameNo = p.size() >= 2 ? qMax(0, SimDigitValue(p.at(1))) : 0;
    QByteArray r(1, Sim::kParamVer);
    r.append(SimDigit(frameNo));
    if (frameNo == 0) {
        // Frames needed, rounded up and capped at seven: 16 entries give (16 + 14) / 15 = 2.
        const qsizetype frames = (FState.Entries.size() + kEntriesPerFrame - 1) / kEntriesPerFrame;
        r.append(SimDigit(int(qMin<qsizetype>(frames, kMaxFrames))));
        return TSimReply::Data(FReadCode, r);
    }
    // The area starts as all filler. Unused positions, and any frame past the stored entries
    // (including numbers above seven), therefore read back as filler.
    QByteArray area(kMapFrameLen - 2, Sim::kFiller);
    const QList<TSimFDMapEntry> entries =
        FState.Entries.mid((frameNo - 1) * kEntriesPerFrame, kEntriesPerFrame);
    for (int i = 0; i < entries.size(); ++i) {
        area.replace(2 * i, 2, AddrBytes(entries[i].SFDAddr));
        // The area begins two bytes into the frame, so each offset is the payload offset minus 2.
        // For entry i, the floor address sits at 2i and the extensions at 30 + 4i and 32 + 4i.
        area.replace(kExtSlots - 2 + 4 * i, 2, AddrBytes(entries[i].EFDAddr1));
        area.replace(kExtSlots + 4 * i, 2, AddrBytes(entries[i].EFDAddr2));
    }
    return TSimReply::Data(FReadCode, r + area);
}

QJsonObject TSimFloorMapCmds::SaveState() const {
    QJsonArray entries;
    for (const auto& e : FState.Entries)
        entries.append(QJsonObject{{QStringLiteral("SFDAddr"), e.SFDAddr},
                                   {QStringLiteral("EFDAddr1"), e.EFDAddr1},
                                   {QStringLiteral("EFDAddr2"), e.EFDAddr2}});
    return QJsonObject{{QStringLiteral("Entries"), entries}};
}

void TSimFloorMapCmds::LoadState(const QJsonObject& json) {
    if (!json.contains(QStringLiteral("Entries")))
        return;
    const QJsonArray array = SimJsonArray(json, "Entries");
    // At most 7 * 15 = 105 entries, the number seven frames can carry.
    if (array.size() > kMaxFrames * kEntriesPerFrame)
        throw EVuzuraError(
            QStringLiteral("\"Entries\" must hold at most %1 entries").arg(kMaxFrames * kEntriesPerFrame));
    QList<TSimFDMapEntry> entries;
    for (const QJsonValue& v : array) {
        if (!v.isObject())
            throw EVuzuraError(QStringLiteral("\"Entries\" must hold objects"));
        TSimFDMapEntry e;
        const QJsonObject o = v.toObject();
        SimJsonRead(o, "SFDAddr", e.SFDAddr);
        SimJsonRead(o, "EFDAddr1", e.EFDAddr1);
        SimJsonRead(o, "EFDAddr2", e.EFDAddr2);
        // A floor address needs one to four digits; extension addresses may be empty, matching
        // filler on the wire. A missing SFDAddr stays empty and so throws here.
        SimCheckDigits(QStringLiteral("SFDAddr"), e.SFDAddr, 4, false);
        SimCheckDigits(QStringLiteral("EFDAddr1"), e.EFDAddr1, 4, true);
        SimCheckDigits(QStringLiteral("EFDAddr2"), e.EFDAddr2, 4, true);
        // Kept as the device reports them: four digits with leading zeros.
        e.SFDAddr = SimZeroPad(e.SFDAddr.toInt(), 4);
        if (!e.EFDAddr1.isEmpty())
            e.EFDAddr1 = SimZeroPad(e.EFDAddr1.toInt(), 4);
        if (!e.EFDAddr2.isEmpty())
            e.EFDAddr2 = SimZeroPad(e.EFDAddr2.toInt(), 4);
        entries.append(e);
    }
    // The map is replaced only after every entry has passed, so a throw leaves the old map in
    // place.
    FState.Entries = entries;
}
