#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

// Entries of the device models' lists. Each list holds its entries by value, so an entry
// belongs to exactly one list and goes away with it.

// One floor mapping: a floor address and up to two extension addresses (four decimal
// digits each; an unused extension address is empty).
class TFDMapItem {
public:
    TFDMapItem() = default;
    TFDMapItem(QString fdAddr, QString efdAddr1 = {}, QString efdAddr2 = {})
        : FFDAddr(std::move(fdAddr)), FEFDAddr1(std::move(efdAddr1)), FEFDAddr2(std::move(efdAddr2)) {}

    const QString& FDAddr() const { return FFDAddr; }
    void SetFDAddr(const QString& value) { FFDAddr = value; }
    const QString& EFDAddr1() const { return FEFDAddr1; }
    void SetEFDAddr1(const QString& value) { FEFDAddr1 = value; }
    const QString& EFDAddr2() const { return FEFDAddr2; }
    void SetEFDAddr2(const QString& value) { FEFDAddr2 = value; }

    bool operator==(const TFDMapItem&) const = default;

private:
    QString FFDAddr;
    QString FEFDAddr1;
    QString FEFDAddr2;
};

// One row of the Vexa name list / call-button map. The owner name is the name typed in the
// editor's "Name Lable" column; the project file keeps it and both extension rooms (ExtRoom1,
// ExtRoom2; empty when a file written before lacks them).
class TVexaNameListItem {
public:
    const QString& OwnerName() const { return FOwnerName; }
    void SetOwnerName(const QString& value) { FOwnerName = value; }
    // Four characters: a room number, or the reserved "FEFE".
    const QString& RoomNo() const { return FRoomNo; }
    void SetRoomNo(const QString& value) { FRoomNo = value; }
    int BtnIndex() const { return FBtnIndex; }
    void SetBtnIndex(int value) { FBtnIndex = value; }
    int BtnPos() const { return FBtnPos; }
    void SetBtnPos(int value) { FBtnPos = value; }
    int BtnNo() const { return FBtnNo; }
    void SetBtnNo(int value) { FBtnNo = value; }
    const QString& ExtRoom1() const { return FExtRoom1; }
    void SetExtRoom1(const QString& value) { FExtRoom1 = value; }
    const QString& ExtRoom2() const { return FExtRoom2; }
    void SetExtRoom2(const QString& value) { FExtRoom2 = value; }

    bool operator==(const TVexaNameListItem&) const = default;

private:
    QString FOwnerName;
    QString FRoomNo;
    int FBtnIndex = 0;
    int FBtnPos = 0;
    int FBtnNo = 0;
    QString FExtRoom1;
    QString FExtRoom2;
};

// One lift map position: which rooms it serves (up to eight, four characters or empty).
class TDALIFTItem {
public:
    static constexpr int kRoomCount = 8;

    int LiftAddr() const { return FLiftAddr; }
    void SetLiftAddr(int value) { FLiftAddr = value; }
    int AddrIndex() const { return FAddrIndex; }
    void SetAddrIndex(int value) { FAddrIndex = value; }
    // Two hexadecimal digits.
    const QString& IntStr() const { return FIntStr; }
    void SetIntStr(const QString& value) { FIntStr = value; }

    // Room n, n = 1..8 (RoomNo(1) is RoomNo1); throws std::out_of_range otherwise.
    const QString& RoomNo(int n) const { return FRoomNo.at(Slot(n)); }
    void SetRoomNo(int n, const QString& value) { FRoomNo.at(Slot(n)) = value; }

    const QString& RoomNo1() const { return FRoomNo[0]; }
    void SetRoomNo1(const QString& value) { FRoomNo[0] = value; }
    const QString& RoomNo2() const { return FRoomNo[1]; }
    void SetRoomNo2(const QString& value) { FRoomNo[1] = value; }
    const QString& RoomNo3() const { return FRoomNo[2]; }
    void SetRoomNo3(const QString& value) { FRoomNo[2] = value; }
    const QString& RoomNo4() const { return FRoomNo[3]; }
    void SetRoomNo4(const QString& value) { FRoomNo[3] = value; }
    const QString& RoomNo5() const { return FRoomNo[4]; }
    void SetRoomNo5(const QString& value) { FRoomNo[4] = value; }
    const QString& RoomNo6() const { return FRoomNo[5]; }
    void SetRoomNo6(const QString& value) { FRoomNo[5] = value; }
    const QString& RoomNo7() const { return FRoomNo[6]; }
    void SetRoomNo7(const QString& value) { FRoomNo[6] = value; }
    const QString& RoomNo8() const { return FRoomNo[7]; }
    void SetRoomNo8(const QString& value) { FRoomNo[7] = value; }

    bool operator==(const TDALIFTItem&) const = default;

private:
    static std::size_t Slot(int n) {
        if (n < 1 || n > kRoomCount)
            throw std::out_of_range("lift map room number index outside 1..8");
        return static_cast<std::size_t>(n - 1);
    }

    int FLiftAddr = 0;
    int FAddrIndex = 0;
    QString FIntStr;
    std::array<QString, kRoomCount> FRoomNo;
};

// One Garv label/address map entry. The texts travel on the bus as 8-bit text; the model
// keeps them as Unicode and the bus code converts them (refusing what the code page cannot
// carry).
class TGarvMapItem {
public:
    TGarvMapItem() = default;
    TGarvMapItem(QString cusLabel, QString fdAddr, QString dorAddr)
        : FCusLabel(std::move(cusLabel)), FFDAddr(std::move(fdAddr)), FDorAddr(std::move(dorAddr)) {}

    const QString& CusLabel() const { return FCusLabel; }
    void SetCusLabel(const QString& value) { FCusLabel = value; }
    const QString& FDAddr() const { return FFDAddr; }
    void SetFDAddr(const QString& value) { FFDAddr = value; }
    const QString& DorAddr() const { return FDorAddr; }
    void SetDorAddr(const QString& value) { FDorAddr = value; }

    bool operator==(const TGarvMapItem&) const = default;

private:
    QString FCusLabel;
    QString FFDAddr;
    QString FDorAddr;
};

// One Garv name-list entry (8-bit text on the bus, as for TGarvMapItem).
class TGarvNameListItem {
public:
    TGarvNameListItem() = default;
    TGarvNameListItem(QString fdAddr, QString name) : FFDAddr(std::move(fdAddr)), FName(std::move(name)) {}

    const QString& FDAddr() const { return FFDAddr; }
    void SetFDAddr(const QString& value) { FFDAddr = value; }
    const QString& Name() const { return FName; }
    void SetName(const QString& value) { FName = value; }

    bool operator==(const TGarvNameListItem&) const = default;

private:
    QString FFDAddr;
    QString FName;
};

// One access card: an eight-digit card number and a four-digit user code.
class TCardItem {
public:
    TCardItem() = default;
    TCardItem(QString cardNo, QString userCode, QString cardOwner = {})
        : FUserCode(std::move(userCode)), FCardNo(std::move(cardNo)), FCardOwner(std::move(cardOwner)) {}

    const QString& UserCode() const { return FUserCode; }
    void SetUserCode(const QString& value) { FUserCode = value; }
    const QString& CardNo() const { return FCardNo; }
    void SetCardNo(const QString& value) { FCardNo = value; }
    const QString& CardOwner() const { return FCardOwner; }
    void SetCardOwner(const QString& value) { FCardOwner = value; }

    bool operator==(const TCardItem&) const = default;

private:
    QString FUserCode;
    QString FCardNo;
    QString FCardOwner;
};

// The floor (monitor) map a door station or the switch keeps, in list order.
class TFDMapList {
public:
    void AddMap(TFDMapItem item) { FFDMapList.push_back(std::move(item)); }
    void ClearMap() { FFDMapList.clear(); }
    int FDMapCount() const { return static_cast<int>(FFDMapList.size()); }
    // Entry i (0-based); throws std::out_of_range outside 0..FDMapCount()-1.
    const TFDMapItem& FDMap(int i) const { return FFDMapList.at(static_cast<std::size_t>(i)); }
    TFDMapItem& FDMap(int i) { return FFDMapList.at(static_cast<std::size_t>(i)); }
    const std::vector<TFDMapItem>& FDMapList() const { return FFDMapList; }

protected:
    std::vector<TFDMapItem> FFDMapList;
};
