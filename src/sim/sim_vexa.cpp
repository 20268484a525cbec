#include "sim_vexa.h"

#include "protocol/encodings.h"
#include "sim_common.h"
#include "sim_frames.h"
#include "sim_state_json.h"

#include <QJsonArray>

namespace {
constexpr int kParamsLen = 13;
constexpr int kAdvancedLen = 5;
constexpr int kMaxDigit = 207;
constexpr int kPanelTypeMax = 250; // what fits in one reply after version and frame type
constexpr char kReservedSlotByte = '\xFE';

// The button map's pages by frame type "3", "4", "5": first slot and slot count.
struct TPage {
    int FirstSlot;
    int Slots;
};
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

QByteArray Digit(int value) {
    return QByteArray(1, DigitByte(value));
}

// The values of digit bytes, or an empty list when one is below 0x30.
QList<int> Digits(const QByteArray& bytes) {
    QList<int> out;
    for (char c : bytes) {
        const int v = SimDigitValue(c);
        if (v < 0)
            return {};
        out.append(v);
    }
    return out;
}

bool IsFourDigits(const QString& text) {
    if (text.size() != 4)
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
} // namespace

QByteArray SimButtonSlotBytes(const QString& slot) {
    if (slot.isEmpty())
        return QByteArray(2, Sim::kFiller);
    if (slot.compare(QLatin1String("FEFE"), Qt::CaseInsensitive) == 0)
        return QByteArray(2, kReservedSlotByte);
    if (IsFourDigits(slot))
        return IntToBcd(slot.toInt(), 2);
    if (slot.size() == 5 && slot.at(0) == QLatin1Char('x')) {
        const QByteArray bytes = QByteArray::fromHex(slot.mid(1).toLatin1());
        if (bytes.size() == 2)
            return bytes;
    }
    throw EVuzuraError(QStringLiteral("\"ButtonMap\" slot \"%1\" is neither a room of four digits, \"FEFE\", "
                                      "\"\" nor \"x\" and four hexadecimal digits")
                           .arg(slot));
}

QString SimButtonSlotText(const QByteArray& bytes) {
    if (bytes == QByteArray(2, Sim::kFiller))
        return QString();
    if (bytes == QByteArray(2, kReservedSlotByte))
        return QStringLiteral("FEFE");
    const qint64 room = bytes.size() == 2 ? SimBcdValue(bytes) : -1;
    if (room >= 0)
        return IntToZeroPadStr(room, 4);
    return QLatin1Char('x') + QString::fromLatin1(bytes.toHex().toUpper());
}

void TSimVexaCmds::Register(TSimDevice& device) {
    device.AddHandler(0x50, [this](const QByteArray& p) -> std::optional<TSimReply> {
        if (p.size() < kParamsLen)
            return std::nullopt;
        const qint64 mon = SimBcdValue(p.mid(1, 2));
        const qint64 wait = SimBcdValue(p.mid(3, 2));
        const qint64 talk = SimBcdValue(p.mid(5, 2));
        const qint64 unlock = SimBcdValue(p.mid(7, 1));
        const QList<int> d = Digits(p.mid(8, 5));
        // A parameter block that does not decode is refused whole.
        if (mon < 0 || wait < 0 || talk < 0 || unlock < 0 || d.isEmpty())
            return std::nullopt;
        FState.MonTime = int(mon);
        FState.WaitTime = int(wait);
        FState.TalkTime = int(talk);
        FState.UnlockTime = int(unlock);
        FState.MonSpeak = d[0];
        FState.MonUnLock = d[1];
        FState.UnlockMode = d[2];
        FState.MonNum = d[3];
        FState.RingNum = d[4];
        return std::nullopt;
    });
    device.AddHandler(0x51, [this, &device](const QByteArray&) -> std::optional<TSimReply> {
        // The Pirn's identity layout up to the serial, then region and location: no voltages.
        const TSimCommonState& id = device.StateRef<TSimCommonState>();
        QByteArray r(1, Sim::kParamVer);
        r += IntToBcd(FState.MonTime, 2);
        r += IntToBcd(FState.WaitTime, 2);
        r += IntToBcd(FState.TalkTime, 2);
        r += IntToBcd(FState.UnlockTime, 1);
        r += Digit(FState.MonSpeak) + Digit(FState.MonUnLock) + Digit(FState.UnlockMode) +
             Digit(FState.MonNum) + Digit(FState.RingNum);
        r += SimFixedText(id.HDVersion, 15);
        r += SimFixedText(id.SoftVersion, 8);
        r += SimFixedText(id.Model, 10);
        r += SimSerialBytes(id.Serial);
        r += IntToBcd(id.RegionNo, 2);
        r += IntToBcd(id.LocationNo, 2);
        return TSimReply::Data(0x51, r);
    });
    device.AddHandler(0x52, [this, &device](const QByteArray& p) -> std::optional<TSimReply> {
        if (p.size() < 2)
            return std::nullopt;
        const QByteArray text = p.mid(2);
        TSimCommonState& common = device.StateRef<TSimCommonState>();
        const char frameType = p.at(1);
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
        return std::nullopt;
    });
    device.AddHandler(0x53, [this, &device](const QByteArray& p) -> std::optional<TSimReply> {
        if (p.size() < 2)
            return std::nullopt;
        const TSimCommonState& common = device.StateRef<TSimCommonState>();
        const char frameType = p.at(1);
        QByteArray reply(1, Sim::kParamVer);
        reply.append(frameType);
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
    device.AddHandler(0x54, [this](const QByteArray& p) -> std::optional<TSimReply> {
        const QList<int> d = p.size() == kAdvancedLen ? Digits(p.mid(1)) : QList<int>();
        if (d.isEmpty())
            return TSimReply::Success(0x54, false);
        FState.CameraPower = d[0];
        FState.AddrExtend = d[1];
        FState.CallMode = d[2];
        FState.InterCom = d[3];
        return TSimReply::Success(0x54, true);
    });
    device.AddHandler(0x55, [this](const QByteArray&) -> std::optional<TSimReply> {
        return TSimReply::Data(0x55, QByteArray(1, Sim::kParamVer) + Digit(FState.CameraPower) +
                                         Digit(FState.AddrExtend) + Digit(FState.CallMode) +
                                         Digit(FState.InterCom));
    });
}

QJsonObject TSimVexaCmds::SaveState() const {
    const TSimVexaState& s = FState;
    QJsonArray buttons;
    for (int i = 0; i < TSimVexaState::kButtonPositions; ++i)
        buttons.append(SimButtonSlotText(s.ButtonMap.mid(2 * i, 2)));
    return QJsonObject{
        {QStringLiteral("MonTime"), s.MonTime},
        {QStringLiteral("WaitTime"), s.WaitTime},
        {QStringLiteral("TalkTime"), s.TalkTime},
        {QStringLiteral("UnlockTime"), s.UnlockTime},
        {QStringLiteral("MonSpeak"), s.MonSpeak},
        {QStringLiteral("MonUnLock"), s.MonUnLock},
        {QStringLiteral("UnlockMode"), s.UnlockMode},
        {QStringLiteral("MonNum"), s.MonNum},
        {QStringLiteral("RingNum"), s.RingNum},
        {QStringLiteral("CameraPower"), s.CameraPower},
        {QStringLiteral("AddrExtend"), s.AddrExtend},
        {QStringLiteral("CallMode"), s.CallMode},
        {QStringLiteral("InterCom"), s.InterCom},
        {QStringLiteral("PanelType"), SimJsonBytes(s.PanelType)},
        {QStringLiteral("ButtonMap"), buttons},
    };
}

void TSimVexaCmds::LoadState(const QJsonObject& json) {
    TSimVexaState s = FState;
    SimJsonRead(json, "MonTime", s.MonTime, 0, 9999);
    SimJsonRead(json, "WaitTime", s.WaitTime, 0, 9999);
    SimJsonRead(json, "TalkTime", s.TalkTime, 0, 9999);
    SimJsonRead(json, "UnlockTime", s.UnlockTime, 0, 99);
    SimJsonRead(json, "MonSpeak", s.MonSpeak, 0, kMaxDigit);
    SimJsonRead(json, "MonUnLock", s.MonUnLock, 0, kMaxDigit);
    SimJsonRead(json, "UnlockMode", s.UnlockMode, 0, kMaxDigit);
    SimJsonRead(json, "MonNum", s.MonNum, 0, kMaxDigit);
    SimJsonRead(json, "RingNum", s.RingNum, 0, kMaxDigit);
    SimJsonRead(json, "CameraPower", s.CameraPower, 0, kMaxDigit);
    SimJsonRead(json, "AddrExtend", s.AddrExtend, 0, kMaxDigit);
    SimJsonRead(json, "CallMode", s.CallMode, 0, kMaxDigit);
    SimJsonRead(json, "InterCom", s.InterCom, 0, kMaxDigit);
    SimJsonReadBytes(json, "PanelType", s.PanelType, kPanelTypeMax);
    if (json.contains(QStringLiteral("ButtonMap"))) {
        const QJsonArray buttonSlots = SimJsonArray(json, "ButtonMap");
        if (buttonSlots.size() != TSimVexaState::kButtonPositions)
            throw EVuzuraError(
                QStringLiteral("\"ButtonMap\" must hold %1 slots").arg(TSimVexaState::kButtonPositions));
        QByteArray map;
        for (const QJsonValue& v : buttonSlots) {
            if (!v.isString())
                throw EVuzuraError(QStringLiteral("\"ButtonMap\" must hold texts"));
            map += SimButtonSlotBytes(v.toString());
        }
        s.ButtonMap = map;
    }
    FState = s;
}
