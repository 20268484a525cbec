#pragma once

#include "sim_device.h"

// What every device type has: its model text and identity, region and location, and the text
// blocks every editor writes and reads.

struct TSimCommonState {
    // Reported by 0x37 and in the identity replies: 10 bytes on the wire, padded with spaces.
    QByteArray Model;
    QByteArray HDVersion = "V2.1.0-20230415"; // hardware version
    QByteArray SoftVersion = "V1.20.06";
    // Ten characters: two two-digit numbers and six characters.
    QString Serial = QStringLiteral("2301150042");
    double StandbyVoltage = 12.0; // volts
    double WorkVoltage = 11.5;
    int RegionNo = 0;   // 0..9999
    int LocationNo = 0; // 0..9999
    // The text blocks of 0x33/0x36 by frame type "0", "1", "2" and any other.
    QByteArray ProjectName;
    QByteArray DeviceName;
    QByteArray MapType;
    QByteArray MapStr;
};

// 0x32 serial number write, 0x33 text block write, 0x36 text block read, 0x37 model read,
// 0x40 region and location write.
class TSimCommonCmds : public TSimStateSet<TSimCommonState> {
public:
    explicit TSimCommonCmds(const QByteArray& model);
    QString Name() const override { return QStringLiteral("Common"); }
    void Register(TSimDevice& device) override;
    QJsonObject SaveState() const override;
    void LoadState(const QJsonObject& json) override;
};

// The serial number as the identity replies carry it: the two leading two-digit numbers as one
// BCD byte each (a pair that is not two digits gives filler, which never decodes), then the six
// remaining characters.
QByteArray SimSerialBytes(const QString& serial);
