#pragma once

#include "base_device.h"
#include "list_items.h"

#include <QString>
#include <vector>

// The map dimensions and the numbers that follow from them, per lift generation. The two lift
// editors, their bus steps and the simulator are one implementation over this table.
struct TLiftDims {
    int Lifts;               // lift numbers 0..Lifts-1
    int RowsPerLift;         // positions 0..RowsPerLift-1 within a lift
    int CtrlAddrDigits;      // width of the "Index" column
    int UploadProgressMax;   // "Upload": parameters, address, one per row, two tags, and the end
    int DownloadProgressMax; // "Download Parameter": page, table, timers, one per row
    int Rows() const { return Lifts * RowsPerLift; }
};

inline constexpr TLiftDims kDALIFTDims{4, 9, 2, 41, 39};
inline constexpr TLiftDims kDALIFT2Dims{8, 16, 3, 133, 131};

// Lift interface. The two generations have the same members and the same file layout; each
// has its own class, type text, file type and map dimensions. TDevice_LiftBase holds what they
// share, so the two lift editors can work on either.
class TDevice_LiftBase : public TBaseDevice {
public:
    // The room numbers of a ground row; a row is a ground row exactly when its first room is this.
    static inline const QString kGroundRoomNo = QStringLiteral("9999");
    // The code of a row the interface has not reported.
    static inline const QString kDefaultIntStr = QStringLiteral("D5");

    // The base defaults, then the lift timers and address.
    void Init() override;
    // The three timers: defaults, project-file attributes and the parameter page's spin edits.
    const TParamFields& ParamFields() const override;
    static const TParamFields& TimerFields();
    // The page the timers are placed on.
    static const TParamPage& TimerPage();

    virtual const TLiftDims& Dims() const = 0;

    int F1Timer() const { return FF1Timer; }
    void SetF1Timer(int value) { FF1Timer = value; }
    int F1nTimer() const { return FF1nTimer; }
    void SetF1nTimer(int value) { FF1nTimer = value; }
    int FnTimer() const { return FFnTimer; }
    void SetFnTimer(int value) { FFnTimer = value; }
    // Read from the device; not kept in project files.
    int LIFTAddr() const { return FLIFTAddr; }
    void SetLIFTAddr(int value) { FLIFTAddr = value; }
    // Whether LIFTAddr was read from the connected interface since the model was set up.
    bool LIFTAddrKnown() const { return FLIFTAddrKnown; }
    void SetLIFTAddrKnown(bool value) { FLIFTAddrKnown = value; }

    void AddMapItem(TDALIFTItem item) { FMapList.push_back(std::move(item)); }
    void ClearMapList() { FMapList.clear(); }
    int MapListCount() const { return static_cast<int>(FMapList.size()); }
    // Entry i (0-based), or nullptr when i is negative or not below MapListCount().
    const TDALIFTItem* MapItem(int i) const;
    TDALIFTItem* MapItem(int i);
    const std::vector<TDALIFTItem>& MapList() const { return FMapList; }
    void SetMapList(std::vector<TDALIFTItem> list) { FMapList = std::move(list); }

protected:
    TDevice_LiftBase() = default;

    void ReadDevice(const pugi::xml_node& device) override;
    void WriteDevice(pugi::xml_node device) const override;

    int FF1Timer = 0;
    int FF1nTimer = 0;
    int FFnTimer = 0;
    std::vector<TDALIFTItem> FMapList;
    int FLIFTAddr = 0;
    bool FLIFTAddrKnown = false;
};

// First generation ("DA-LIFT", .dal).
class TDevice_DALIFT final : public TDevice_LiftBase {
public:
    TDevice_DALIFT() { Init(); }
    const TLiftDims& Dims() const override { return kDALIFTDims; }
    void LoadFromBytes(const QByteArray& bytes, const QString& fileName) override {
        LoadStaged(*this, bytes, fileName);
    }
};

// Second generation ("DA-LIFT_V2", .da2).
class TDevice_DALIFT2 final : public TDevice_LiftBase {
public:
    TDevice_DALIFT2() { Init(); }
    const TLiftDims& Dims() const override { return kDALIFT2Dims; }
    void LoadFromBytes(const QByteArray& bytes, const QString& fileName) override {
        LoadStaged(*this, bytes, fileName);
    }
};

// The map as the editor's table shows it and stores it back: exactly Dims().Rows() entries, row r
// with lift r div RowsPerLift and index r; a missing entry becomes code "D5" and a room row (row 0
// a ground row when the list is empty); a ground entry gets "9999" in all eight rooms.
std::vector<TDALIFTItem> LiftMapRows(const TDevice_LiftBase& device);
