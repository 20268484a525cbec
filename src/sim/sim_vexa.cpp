/*
 * Serves the Vexa door station's commands for parameters, text blocks, button map and advanced
 * parameters. Project and device names are kept in the shared TSimCommonState rather than in
 * FState. For 0x52/0x53, byte 1 is a frame type that picks either a text block or one of three
 * pages of the 104-slot button map. The map is held as raw bytes; SimButtonSlotBytes and
 * SimButtonSlotText convert each two-byte slot to JSON text and back. LoadState works on a copy,
 * so a throw leaves the state unchanged.
 */
#include "sim_vexa.h"

#include "sim_common.h"
#include "sim_frames.h"
#include "sim_state_json.h"
#include "util/str_utils.h"

#include <QJsonArray>

namespace {
// 0x30 + 207 = 0xFF, the largest value SimDigit can put in one byte; LoadState uses it as the
// bound for the one-digit fields.
constexpr int kMaxDigit = 207;
constexpr int kPanelTypeMax = 250; // what fits in one reply after version and frame type
constexpr char kReservedSlotByte = '\xFE';

// The button map's pages by frame type "3", "4", "5": first slot and slot count.
struct TPage {
    int FirstSlot;
    int Slots;
};
// The pages cover 35 + 35 + 34 = 104 slots, each slot exactly once; any other frame type gives
// nullopt.
std::optional<TPage> ButtonPage(char frameType) {
    switch (frameType) {
    case '3':
        return TPage{0, 35};
    case '4':
        return TPage{35, 35};
    case '5':
        return TPage{70, 34};
    default:
        return std::nullopt;
    }
}

} // namespace

// Forms are tried in order: empty, "FEFE" in any case, a four-digit room as BCD, then "x" followed
// by four hex digits as raw bytes ("x1A2B" gives 1A 2B). Anything else throws, including a capital
// "X" or hex that does not make exactly two bytes.
QByteArray SimButtonSlotBytes(const QString& slot) {
    if (slot.isEmpty())
        return QByteArray(2, Sim::kFiller);
    if (slot.compare(QLatin1String("FEFE"), Qt::CaseInsensitive) == 0)
        return QByteArray(2, kReservedSlotByte);
    if (IsFourDigits(slot))
        return SimBcdBytes(slot.toInt(), 2);
    if (slot.size() == 5 && slot.at(0) == QLatin1Char('x')) {
        const QByteArray bytes = QByteArray::fromHex(slot.mid(1).toLatin1());
        if (bytes.size() == 2)
            return bytes;
    }
    throw EVuzuraError(QStringLiteral("\"ButtonMap\" slot \"%1\" is neither a room of four digits, \"FEFE\", "
                                      "\"\" nor \"x\" and four hexadecimal digits")
                           .arg(slot));
}

// A slot that decodes as BCD is shown as a room even if it was loaded in "x" form: "x3031" comes
// back as "0001". Bytes 12 34 are below 0x30, so they come back as "x1234".
QString SimButtonSlotText(const QByteArray& bytes) {
    if (bytes == QByteArray(2, Sim::kFiller))
        return QString();
    if (bytes == QByteArray(2, kReservedSlotByte))
        return QStringLiteral("FEFE");
    const qint64 room = bytes.size() == 2 ? SimBcdValue(bytes) : -1;
    if (room >= 0)
        return SimZeroPad(room, 4);
    return QLatin1Char('x') + QString::fromLatin1(bytes.toHex().toUpper());
}

void TSimVexaCmds::Register(TSimDevice& device) {
    // As with Pirn's 0x30, this handler sends no reply.
    device.AddHandler(0x50, [this](const QByteArray& p) -> std::optional<TSimReply> {
        // Past the parameter version; a block that does not decode leaves the state as it was.
        FState.DecodeParams(p.mid(1));
        return std::nullopt;
    });
    device.AddHandler(0x51, [this, &device](const QByteArray&) -> std::optional<TSimReply> {
        // The Pirn's identity layout up to the serial, then region and location: no voltages.
        const TSimCommonState& id = device.StateRef<TSimCommonState>();
        QByteArray r = FState.EncodeParamsAndIdentity(id);
        r += SimBcdBytes(id.RegionNo, 2);
        r += SimBcdBytes(id.LocationNo, 2);
        return TSimReply::Data(0x51, r);
    });
    // A payload shorter than the version plus frame type is ignored without a reply.
    device.AddHandler(0x52, [this, &device](const QByteArray& p) -> std::optional<TSimReply> {
        if (p.size() < 2)
            return std::nullopt;
        const QByteArray text = p.mid(2);
        TSimCommonState& common = device.StateRef<TSimCommonState>();
        const char frameType = p.at(1);
        // Frame types "0" and "1" write the names in TSimCommonState, not in FState.
        if (frameType == '0') {
            common.ProjectName = text;
        } else if (frameType == '1') {
            common.DeviceName = text;
        } else if (frameType == '2') {
            FState.PanelType = text.left(kPanelTypeMax);
        } else if (const auto page = ButtonPage(frameType)) {
            // The page's slots take what came, filler where the page was short.
            QByteArray bytes = text.left(2 * page->Slots);
            bytes.append(QByteArray(2 * page->Slots - bytes.size(), Sim::kFiller));
            FState.ButtonMap.replace(2 * page->FirstSlot, bytes.size(), bytes);
        }
        // An unknown frame type changes nothing, and 0x52 never replies.
        return std::nullopt;
    });
    device.AddHandler(0x53, [this, &device](const QByteArray& p) -> std::optional<TSimReply> {
        if (p.size() < 2)
            return std::nullopt;
        const TSimCommonState& common = device.StateRef<TSimCommonState>();
        const char frameType = p.at(1);
        QByteArray reply(1, Sim::kParamVer);
        reply.append(frameType);
        // The reply echoes the frame type; for an unknown type it carries only the version and the
        // type.
        if (frameType == '0')
            reply.append(common.ProjectName);
        else if (frameType == '1')
            reply.append(common.DeviceName);
        else if (frameType == '2')
            reply.append(FState.PanelType);
        else if (const auto page = ButtonPage(frameType))
            reply.append(FState.ButtonMap.mid(2 * page->FirstSlot, 2 * page->Slots));
        return TSimReply::Data(0x53, reply);
    });
    // Unlike Pirn's set on 0x3A, this advanced set has no SDorAddr field.
    SimAddAdvancedParams(device, 0x54,
                         {&FState.CameraPower, &FState.AddrExtend, &FState.CallMode, &FState.InterCom});
}

QJsonObject TSimVexaCmds::SaveState() const {
    const TSimVexaState& s = FState;
    QJsonArray buttons;
    // Writes one text per slot, 104 in all, which is the exact count LoadState requires.
    for (int i = 0; i < TSimVexaState::kButtonPositions; ++i)
        buttons.append(SimButtonSlotText(s.ButtonMap.mid(2 * i, 2)));
    QJsonObject json{
        {QStringLiteral("CameraPower"), s.CameraPower},
        {QStringLiteral("AddrExtend"), s.AddrExtend},
        {QStringLiteral("CallMode"), s.CallMode},
        {QStringLiteral("InterCom"), s.InterCom},
        {QStringLiteral("PanelType"), SimJsonBytes(s.PanelType)},
        {QStringLiteral("ButtonMap"), buttons},
    };
    s.SaveParams(json);
    return json;
}

void TSimVexaCmds::LoadState(const QJsonObject& json) {
    TSimVexaState s = FState;
    s.LoadParams(json);
    SimJsonRead(json, "CameraPower", s.CameraPower, 0, kMaxDigit);
    SimJsonRead(json, "AddrExtend", s.AddrExtend, 0, kMaxDigit);
    SimJsonRead(json, "CallMode", s.CallMode, 0, kMaxDigit);
    SimJsonRead(json, "InterCom", s.InterCom, 0, kMaxDigit);
    SimJsonReadBytes(json, "PanelType", s.PanelType, kPanelTypeMax);
    if (json.contains(QStringLiteral("ButtonMap"))) {
        const QJsonArray buttonSlots = SimJsonArray(json, "ButtonMap");
        // A ButtonMap that is present must list all 104 slots; a shorter list is refused, not
        // padded.
        if (buttonSlots.size() != TSimVexaState::kButtonPositions)
            throw EVuzuraError(
                QStringLiteral("\"ButtonMap\" must hold %1 slots").arg(TSimVexaState::kButtonPositions));
        QByteArray map;
        for (const QJsonValue& v : buttonSlots) {
            if (!v.isString())
                throw EVuzuraError(QStringLiteral("\"ButtonMap\" must hold texts"));
            // Throws on a slot text it cannot encode, before s reaches FState.
            map += SimButtonSlotBytes(v.toString());
        }
        s.ButtonMap = map;
    }
    FState = s;
}
