#pragma once

#include <optional>

#include "sim_device.h"
#include "sim_door_params.h"

// The Pirn door station's parameters (0x30, 0x31, 0x38..0x3D) and the floor map of the Pirn and
// Tolu stations (0x3E/0x3F).

struct TSimPirnState : TSimDoorParams {
    QByteArray SystemPass = "88888888"; // 8 bytes
    QByteArray ManagePass = "66666666"; // 8 bytes
    QByteArray UnLockPass1 = "1234";    // 4 bytes
    QByteArray UnLockPass2 = "5678";    // 4 bytes
    int CameraPower = 0;
    int AddrExtend = 0;
    int CallMode = 0;
    int SDorAddr = 0;
    int InterCom = 0;
    int DoorInput = 0;
};

// 0x30 parameters write; 0x31 parameters and identity read (identity from TSimCommonState);
// 0x38/0x39 passwords; 0x3A/0x3B advanced parameters; 0x3C/0x3D room-number input mode.
class TSimPirnCmds : public TSimStateSet<TSimPirnState> {
public:
    QString Name() const override { return QStringLiteral("Pirn"); }
    void Register(TSimDevice& device) override;
    QJsonObject SaveState() const override;
    void LoadState(const QJsonObject& json) override;
};

// One floor-mapping entry: floor address and two extension addresses, four decimal digits each;
// an extension address may be empty.
struct TSimFDMapEntry {
    QString SFDAddr;
    QString EFDAddr1;
    QString EFDAddr2;
    bool operator==(const TSimFDMapEntry&) const = default;
};

struct TSimFloorMapState {
    // In frame order: frame k (1..7) holds entries 15(k-1) .. 15(k-1)+14.
    QList<TSimFDMapEntry> Entries;
};

// The floor map in frames: frame 0 starts a new map, frames 1..7 carry 15 entries each.
// Writing frame k replaces the entries of frame k; reading frame 0 gives the number of frames.
class TSimFloorMapCmds : public TSimStateSet<TSimFloorMapState> {
public:
    static constexpr int kEntriesPerFrame = 15;
    static constexpr int kMaxFrames = 7;

    // How one address travels in its two bytes; an empty address is filler FF FF.
    struct TAddrCodec {
        QByteArray (*Encode)(const QString& addr);
        // nullopt when the bytes do not decode (filler is handled before).
        std::optional<QString> (*Decode)(const QByteArray& bytes);
    };
    // The door stations' codec: a BCD field.
    static TAddrCodec BcdCodec();

    TSimFloorMapCmds(uint8_t writeCode = 0x3E, uint8_t readCode = 0x3F, TAddrCodec codec = BcdCodec())
        : FWriteCode(writeCode), FReadCode(readCode), FCodec(codec) {}
    QString Name() const override { return QStringLiteral("FloorMap"); }
    void Register(TSimDevice& device) override;
    QJsonObject SaveState() const override;
    void LoadState(const QJsonObject& json) override;

private:
    TSimReply WriteFrame(const QByteArray& payload);
    TSimReply ReadFrame(const QByteArray& payload) const;

    QByteArray AddrBytes(const QString& addr) const;
    std::optional<QString> AddrText(const QByteArray& slot) const;

    uint8_t FWriteCode;
    uint8_t FReadCode;
    TAddrCodec FCodec;
};
