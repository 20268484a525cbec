#pragma once

// Codes 0x81..0x89: the Garv extended door station: identity, the label map and the name list.
// Each list is cleared with one command, written in pages and read back in pages; a page is
// addressed by the 1-based position of its first entry in the whole list.

#include "cmd_common.h"

#include <QList>

inline constexpr int kGarvMapPageEntries = 7;
inline constexpr int kGarvNamePageEntries = 3;
inline constexpr int kGarvMapEntryLen = 12;
inline constexpr int kGarvNameEntryLen = 24;
inline constexpr int kGarvLabelLen = 8;
inline constexpr int kGarvNameLen = 20;

// One label-map entry as the commands carry it: display label, door-station address (decimal
// text, empty for none) and floor address (room number).
class TGarvMapEntry {
public:
    TGarvMapEntry() = default;
    TGarvMapEntry(QString cusLabel, QString fdAddr, QString dorAddr)
        : FCusLabel(std::move(cusLabel)), FFDAddr(std::move(fdAddr)), FDorAddr(std::move(dorAddr)) {}
    bool operator==(const TGarvMapEntry&) const = default;

    VZ_PROPERTY(QString, CusLabel, QString());
    VZ_PROPERTY(QString, FDAddr, QString());
    VZ_PROPERTY(QString, DorAddr, QString());
};

// One name-list entry: floor address (four characters) and resident name.
class TGarvNameEntry {
public:
    TGarvNameEntry() = default;
    TGarvNameEntry(QString fdAddr, QString name) : FFDAddr(std::move(fdAddr)), FName(std::move(name)) {}
    bool operator==(const TGarvNameEntry&) const = default;

    VZ_PROPERTY(QString, FDAddr, QString());
    VZ_PROPERTY(QString, Name, QString());
};

// The entries as the traffic view lists them.
QString CmdFieldText(const TGarvMapEntry& entry);
QString CmdFieldText(const TGarvNameEntry& entry);

// The first entry's 1-based position of page p (from 1) of a list paged by pageEntries.
inline int GarvPagePosition(int page, int pageEntries) {
    return (page - 1) * pageEntries + 1;
}
// The number of pages for count entries.
inline int GarvPageCount(int count, int pageEntries) {
    return count <= 0 ? 0 : (count + pageEntries - 1) / pageEntries;
}

// 0x81, Garv identity, read.
class TDeviceCmd_81_S : public TDeviceCmdT<0x81, TQueryCmd> {};

class TDeviceCmd_81_R : public TDeviceCmdT<0x81, TIdentityReply> {};

// 0x82, Garv map page, write: version, FrameNum (2 BCD bytes), entry count as a digit byte, the
// entries of 12 bytes. A label is right-aligned in 8 bytes (a longer one keeps its end); the
// door-station address 0..255 travels as 0x30 + v div 16, 0x30 + v mod 16, "?0" when empty; the
// floor address as a room-number code.
class TDeviceCmd_82_S : public TDeviceCmdT<0x82> {
public:
    void AddMapItem(const TGarvMapEntry& item) { FMapList.append(item); }
    int GetMapCount() const { return static_cast<int>(FMapList.size()); }
    const TGarvMapEntry& MapItem(int i) const { return FMapList.at(i); }
    void ClearItem() { FMapList.clear(); }
    const QList<TGarvMapEntry>& MapList() const { return FMapList; }
    void DoPacking() override;

protected:
    QList<TGarvMapEntry> FMapList;
    VZ_FIELD(MapList);
    VZ_PROPERTY(int, FrameNum, 0);
};

class TDeviceCmd_82_R : public TDeviceCmdT<0x82, TDeviceCmd_Ret> {};

// 0x83, Garv map page, read.
class TDeviceCmd_83_S : public TDeviceCmdT<0x83> {
public:
    void DoPacking() override;
    VZ_PROPERTY(int, FrameNum, 0);
};

class TDeviceCmd_83_R : public TDeviceCmdT<0x83, TPayloadCmd> {
public:
    // Entries of 12 bytes from offset 4, as many as the payload holds whole (a trailing part entry
    // is ignored). Rejects a reply shorter than 4 bytes.
    void DoParse() override;
    int GetMapCount() const { return static_cast<int>(FMapList.size()); }
    const TGarvMapEntry& MapItem(int i) const { return FMapList.at(i); }
    const QList<TGarvMapEntry>& MapList() const { return FMapList; }

protected:
    QList<TGarvMapEntry> FMapList;
    VZ_FIELD(MapList);
};

// A list size reply (0x84, 0x87): the number of entries on the device, 2 BCD bytes, in FrameNum.
class TGarvSizeReplyCmd : public TPayloadCmd {
public:
    // Rejects a reply shorter than 3 bytes or with an undecodable count.
    void DoParse() override;
    VZ_PROPERTY(int, FrameNum, 0);
};

// 0x84, Garv map size, read.
class TDeviceCmd_84_S : public TDeviceCmdT<0x84, TQueryCmd> {};

class TDeviceCmd_84_R : public TDeviceCmdT<0x84, TGarvSizeReplyCmd> {};

// 0x85, Garv map, clear.
class TDeviceCmd_85_S : public TDeviceCmdT<0x85, TQueryCmd> {};

class TDeviceCmd_85_R : public TDeviceCmdT<0x85, TDeviceCmd_Ret> {};

// 0x86, Garv name-list page, write: version, FrameNum (2 BCD bytes), entry count as a digit byte,
// the entries of 24 bytes: the floor address as four characters, the name left-aligned in 20
// (a longer one cut).
class TDeviceCmd_86_S : public TDeviceCmdT<0x86> {
public:
    void AddItem(const TGarvNameEntry& item) { FNameList.append(item); }
    int GetCount() const { return static_cast<int>(FNameList.size()); }
    const TGarvNameEntry& Item(int i) const { return FNameList.at(i); }
    const QList<TGarvNameEntry>& NameList() const { return FNameList; }
    void DoPacking() override;

protected:
    QList<TGarvNameEntry> FNameList;
    VZ_FIELD(NameList);
    VZ_PROPERTY(int, FrameNum, 0);
};

class TDeviceCmd_86_R : public TDeviceCmdT<0x86, TDeviceCmd_Ret> {};

// 0x87, Garv name-list size, read.
class TDeviceCmd_87_S : public TDeviceCmdT<0x87, TQueryCmd> {};

class TDeviceCmd_87_R : public TDeviceCmdT<0x87, TGarvSizeReplyCmd> {};

// 0x88, Garv name list, clear.
class TDeviceCmd_88_S : public TDeviceCmdT<0x88, TQueryCmd> {};

class TDeviceCmd_88_R : public TDeviceCmdT<0x88, TDeviceCmd_Ret> {};

// 0x89, Garv name-list page, read.
class TDeviceCmd_89_S : public TDeviceCmdT<0x89> {
public:
    void DoPacking() override;
    VZ_PROPERTY(int, FrameNum, 0);
};

class TDeviceCmd_89_R : public TDeviceCmdT<0x89, TPayloadCmd> {
public:
    // Version, page position (2 BCD bytes), entry count n as a digit byte ("0" or below: none),
    // then n entries of 24 bytes. Rejects a reply that does not hold all n entries.
    void DoParse() override;
    int GetCount() const { return static_cast<int>(FNameList.size()); }
    const TGarvNameEntry& Item(int i) const { return FNameList.at(i); }
    const QList<TGarvNameEntry>& NameList() const { return FNameList; }

protected:
    QList<TGarvNameEntry> FNameList;
    VZ_FIELD(NameList);
    VZ_PROPERTY(int, FrameNum, 0);
};
