/*
 * Simulates the commands every device type shares: serial number, the four text blocks, the model
 * text, and region and location, all kept in one TSimCommonState. The write handlers 0x32, 0x33
 * and 0x40 change the state and return no reply, so the device answers them with the
 * acknowledgement alone, while 0x36 and 0x37 return data. SaveState and LoadState move the state
 * to and from JSON.
 */
#include "sim_common.h"

#include "sim_frames.h"
#include "sim_state_json.h"

namespace {
constexpr int kModelWidth = 10;
constexpr int kTextBlockMax = 250; // what fits in one reply after version and frame type

QByteArray PairByte(const QString& pair) {
    bool ok = pair.size() == 2 && pair.at(0).isDigit() && pair.at(1).isDigit();
    // Only a pair of two digits is encoded; "23" becomes the BCD byte for 23. A short pair, or one
    // like "2A", gives the filler byte.
    const int value = ok ? pair.toInt(&ok) : -1;
    return ok ? SimBcdBytes(value, 1) : QByteArray(1, Sim::kFiller);
}
} // namespace

QByteArray SimSerialBytes(const QString& serial) {
    // Example: the default "2301150042" gives the BCD bytes for 23 and 01, then "150042" at width
    // 6, eight bytes in all.
    QByteArray out = PairByte(serial.mid(0, 2));
    out.append(PairByte(serial.mid(2, 2)));
    out.append(SimFixedText(serial.mid(4, 6).toLatin1(), 6));
    return out;
}

TSimCommonCmds::TSimCommonCmds(const QByteArray& model) {
    FState.Model = model;
}

void TSimCommonCmds::Register(TSimDevice& device) {
    device.AddHandler(0x32, [this](const QByteArray& p) -> std::optional<TSimReply> {
        // Version, number of characters 1-2 plus 0x30, of characters 3-4 plus 0x30 (plain
        // bytes, not BCD), characters 5-10.
        if (p.size() < 4)
            return std::nullopt;
        // By the comment above, a byte 0x30 + 23 stands for 23 and is stored as "23". Any value
        // outside 0..99 leaves the serial unchanged.
        const int first = SimDigitValue(p.at(1));
        const int second = SimDigitValue(p.at(2));
        if (first < 0 || first > 99 || second < 0 || second > 99)
            return std::nullopt;
        // A frame shorter than nine bytes gives a serial with fewer than six trailing characters.
        FState.Serial = SimZeroPad(first, 2) + SimZeroPad(second, 2) + QString::fromLatin1(p.mid(3, 6));
        return std::nullopt;
    });
    device.AddHandler(0x33, [this](const QByteArray& p) -> std::optional<TSimReply> {
        if (p.size() < 2)
            return std::nullopt;
        const QByteArray text = p.mid(2);
        // The frame type is the second byte; any value besides '0' to '2' writes MapStr. The text
        // is the rest of the payload, with no limit here.
        switch (p.at(1)) {
        case '0':
            FState.ProjectName = text;
            break;
        case '1':
            FState.DeviceName = text;
            break;
        case '2':
            FState.MapType = text;
            break;
        default:
            FState.MapStr = text;
        }
        return std::nullopt;
    });
    device.AddHandler(0x36, [this](const QByteArray& p) -> std::optional<TSimReply> {
        if (p.size() < 2)
            return std::nullopt;
        QByteArray reply(1, Sim::kParamVer);
        // The reply echoes the requested type byte after the version, and an unknown type reads
        // MapStr, the same fallback as 0x33.
        reply.append(p.at(1));
        switch (p.at(1)) {
        case '0':
            reply.append(FState.ProjectName);
            break;
        case '1':
            reply.append(FState.DeviceName);
            break;
        case '2':
            reply.append(FState.MapType);
            break;
        default:
            reply.append(FState.MapStr);
        }
        return TSimReply::Data(0x36, reply);
    });
    device.AddHandler(0x37, [this](const QByteArray&) -> std::optional<TSimReply> {
        return TSimReply::Data(0x37, QByteArray(1, Sim::kParamVer) + SimFixedText(FState.Model, kModelWidth));
    });
    device.AddHandler(0x40, [this](const QByteArray& p) -> std::optional<TSimReply> {
        if (p.size() < 5)
            return std::nullopt;
        // Two BCD bytes each hold 0..9999, the range LoadState allows. A non-BCD byte in either
        // field leaves both unchanged.
        const qint64 region = SimBcdValue(p.mid(1, 2));
        const qint64 location = SimBcdValue(p.mid(3, 2));
        if (region < 0 || location < 0)
            return std::nullopt;
        FState.RegionNo = static_cast<int>(region);
        FState.LocationNo = static_cast<int>(location);
        return std::nullopt;
    });
}

QJsonObject TSimCommonCmds::SaveState() const {
    QJsonObject json;
    json.insert(QStringLiteral("Model"), SimJsonBytes(FState.Model));
    json.insert(QStringLiteral("HDVersion"), SimJsonBytes(FState.HDVersion));
    json.insert(QStringLiteral("SoftVersion"), SimJsonBytes(FState.SoftVersion));
    json.insert(QStringLiteral("Serial"), FState.Serial);
    json.insert(QStringLiteral("StandbyVoltage"), FState.StandbyVoltage);
    json.insert(QStringLiteral("WorkVoltage"), FState.WorkVoltage);
    json.insert(QStringLiteral("RegionNo"), FState.RegionNo);
    json.insert(QStringLiteral("LocationNo"), FState.LocationNo);
    json.insert(QStringLiteral("ProjectName"), SimJsonBytes(FState.ProjectName));
    json.insert(QStringLiteral("DeviceName"), SimJsonBytes(FState.DeviceName));
    json.insert(QStringLiteral("MapType"), SimJsonBytes(FState.MapType));
    json.insert(QStringLiteral("MapStr"), SimJsonBytes(FState.MapStr));
    return json;
}

void TSimCommonCmds::LoadState(const QJsonObject& json) {
    // Reads into a copy and commits at the end, so a rejected value, such as an eleven-character
    // serial or a voltage above 28.5, leaves every field as it was.
    TSimCommonState s = FState;
    SimJsonReadBytes(json, "Model", s.Model, kModelWidth);
    SimJsonReadBytes(json, "HDVersion", s.HDVersion, 64);
    SimJsonReadBytes(json, "SoftVersion", s.SoftVersion, 64);
    SimJsonRead(json, "Serial", s.Serial);
    if (s.Serial.size() > 10)
        throw EVuzuraError(QStringLiteral("\"Serial\" must be at most 10 characters"));
    SimJsonRead(json, "StandbyVoltage", s.StandbyVoltage, 0, 28.5);
    SimJsonRead(json, "WorkVoltage", s.WorkVoltage, 0, 28.5);
    SimJsonRead(json, "RegionNo", s.RegionNo, 0, 9999);
    SimJsonRead(json, "LocationNo", s.LocationNo, 0, 9999);
    SimJsonReadBytes(json, "ProjectName", s.ProjectName, kTextBlockMax);
    SimJsonReadBytes(json, "DeviceName", s.DeviceName, kTextBlockMax);
    SimJsonReadBytes(json, "MapType", s.MapType, kTextBlockMax);
    SimJsonReadBytes(json, "MapStr", s.MapStr, kTextBlockMax);
    FState = s;
}
