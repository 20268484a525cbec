#pragma once

#include "base_cmd.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <utility>

// Declares the field F<Name> of a command class with its property Name() / SetName(). The field
// is protected; what follows the macro is protected too, so classes list their fields last.
#define VZ_PROPERTY(Type, Name, Init)                                                                        \
public:                                                                                                      \
    Type Name() const {                                                                                      \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set##Name(Type value) {                                                                             \
        F##Name = std::move(value);                                                                          \
    }                                                                                                        \
                                                                                                             \
protected:                                                                                                   \
    Type F##Name = Init;                                                                                     \
    VZ_FIELD(Name)

// The byte that marks an empty slot in a fixed-size area of a payload. A BCD byte is never 0xFF.
inline constexpr char kFiller = static_cast<char>(0xFF);

// Checked field encoders for DoPacking. Each throws EConvertError naming the field when the value
// cannot be carried, so that nothing is sent.

// One byte 0x30 + value; value 0..207.
char DigitField(int value, const char* field);
// One byte holding the value itself; value 0..255.
char RawByteField(int value, const char* field);
// IntToBcd with the range the byte count can carry (0 .. 10^(2n) - 1).
QByteArray BcdField(qint64 value, int byteCount, const char* field);
// The value of a text of decimal digits only (no sign, no blanks) that fits maxDigits digits.
qint64 DecimalTextValue(const QString& text, int maxDigits, const char* field);
// The room-number code of a room of exactly four decimal digits.
QByteArray RoomCodeField(const QString& roomNo, const char* field);
// The text in the bus code page; it must come out exactly width bytes long.
QByteArray FixedBusText(const QString& text, int width, const char* field);
// The text in the bus code page, cut to at most width bytes without splitting a character, filled
// with spaces to width: on the right (text left-aligned) or on the left (right-aligned, keeping
// the text's end).
QByteArray LeftAlignedBusText(const QString& text, int width);
QByteArray RightAlignedBusText(const QString& text, int width);

// Bytes without the leading and trailing blanks and control bytes (<= 0x20).
QByteArray TrimBusBytes(const QByteArray& bytes);

// A request whose payload is the parameter version alone.
class TQueryCmd : public TBaseDeviceCmd {
public:
    void DoPacking() override;
};

// Base of the command classes that parse a payload (and of field sets shared with their requests):
// decoding helpers over the guarded payload access. None of them reads past the payload; a missing
// byte throws EConvertError.
class TPayloadCmd : public TBaseDeviceCmd {
protected:
    void ParseParamVer();
    int DigitAt(qsizetype pos) const;
    qint64 BcdAt(qsizetype pos, qsizetype len) const;
    QString TextAt(qsizetype pos, qsizetype len) const;
    // Everything from pos to the end of the payload (empty when pos is the length).
    QByteArray BytesFrom(qsizetype pos) const;

    // The identity replies' serial number: the two BCD bytes at pos and pos + 1 (each two digits)
    // and six characters at pos + 2, ten characters in all. A byte that does not decode ends the
    // building and keeps what was built. With digitsOnly a serial holding anything but digits is
    // emptied.
    QString SerialAt(qsizetype pos, bool digitsOnly) const;
    // Region and location, two BCD bytes each at pos and pos + 2, as four digits; both empty when
    // either fails to decode.
    void RegionLocationAt(qsizetype pos, QString& regionNo, QString& locationNo) const;
    // A supply voltage: a 10-bit reading from the low 3 bits of the first byte (bits 9..7) and the
    // low 7 bits of the second (bits 6..0), at 57/2048 V per step.
    double VoltageAt(qsizetype pos) const;
};

// The identity reply of the Garv (0x81) and the switch (0x71), one layout: the hardware version
// at 9, the software version at 24, the model text at 32 and the serial at 42, kept as built,
// digits or not. A reply shorter than 50 bytes is refused.
class TIdentityReply : public TPayloadCmd {
public:
    static constexpr int kMinLen = 50;
    void DoParse() override;

    VZ_PROPERTY(QString, SoftVersion, QString());
    VZ_PROPERTY(QString, Modal, QString());
    VZ_PROPERTY(QString, Serial, QString());
    VZ_PROPERTY(QString, HDVersion, QString());
};

// A parameter block's write command (param_wire.h): the payload is built by the packer the caller
// gives, from the model's field rows; the packer is called with the version and throws
// EConvertError for a value that cannot travel. Without a packer the payload is the version alone.
class TParamWriteCmd : public TBaseDeviceCmd {
public:
    using TPacker = std::function<QByteArray(char version)>;
    void SetPacker(TPacker packer) { FPacker = std::move(packer); }
    void DoPacking() override;

private:
    TPacker FPacker;
};

// The reply of a parameter block's query: the version, then the block as the device sent it, for
// the model's field rows to read (the traffic view shows it as Block). A reply shorter than MinLen
// bytes is refused.
template <int MinLen>
class TParamReplyCmd : public TPayloadCmd {
public:
    static constexpr int kMinLen = MinLen;
    void DoParse() override {
        RequirePayload(MinLen);
        ParseParamVer();
        FBlock = BytesFrom(1);
    }
    VZ_PROPERTY(QByteArray, Block, QByteArray());
};

// The floor-map frames: a start frame 0 (version and frame number only), then frames of up to 15
// entries, each entry a floor address and two extension addresses. The Pirn/Tolu and Vexa frames
// carry addresses as BCD fields, the switch's as room-number codes.
enum class TFDAddrCoding { Bcd, RoomNo };

inline constexpr int kFDFrameEntries = 15;
inline constexpr int kFDFrameLen = 92;
inline constexpr int kFDMaxFrameCount = 7;

// The entries of one floor-map frame: floor addresses and the two extension addresses, index by
// index.
template <class Base>
class TFDMapListsCmd : public Base {
public:
    int GetFDCount() const { return static_cast<int>(FSFDList.size()); }
    const QStringList& SFDList() const { return FSFDList; }
    const QStringList& EFDList1() const { return FEFDList1; }
    const QStringList& EFDList2() const { return FEFDList2; }

protected:
    QStringList FSFDList;
    QStringList FEFDList1;
    QStringList FEFDList2;
    VZ_FIELD(SFDList);
    VZ_FIELD(EFDList1);
    VZ_FIELD(EFDList2);
};

template <TFDAddrCoding Coding>
class TFDMapFrameWriteCmd : public TFDMapListsCmd<TBaseDeviceCmd> {
public:
    // Appends one entry; an extension address may be empty.
    void AddFD(const QString& sfdAddr, const QString& efdAddr1, const QString& efdAddr2);
    void DoPacking() override;
    VZ_PROPERTY(int, FrameNum, 0);
};

class TFDMapFrameReadCmd : public TBaseDeviceCmd {
public:
    void DoPacking() override;
    VZ_PROPERTY(int, FrameNum, 0);
};

template <TFDAddrCoding Coding>
class TFDMapFrameReplyCmd : public TFDMapListsCmd<TPayloadCmd> {
public:
    // A frame number of 0 or below makes the reply the header, whose count byte gives the number
    // of frames (a count above 7 counts as none). A data frame must carry all 92 bytes.
    void DoParse() override;
    bool IsHeader() const { return FFrameNum <= 0; }
    QString SFDAddr(int i) const { return FSFDList.value(i); }
    QString EFDAddr1(int i) const { return FEFDList1.value(i); }
    QString EFDAddr2(int i) const { return FEFDList2.value(i); }
    VZ_PROPERTY(int, FrameNum, 0);
    VZ_PROPERTY(int, FrameCount, 0);
};

extern template class TFDMapFrameWriteCmd<TFDAddrCoding::Bcd>;
extern template class TFDMapFrameWriteCmd<TFDAddrCoding::RoomNo>;
extern template class TFDMapFrameReplyCmd<TFDAddrCoding::Bcd>;
extern template class TFDMapFrameReplyCmd<TFDAddrCoding::RoomNo>;
