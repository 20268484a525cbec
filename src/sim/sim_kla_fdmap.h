#pragma once

#include "sim_pirn.h"

// The QV-KLA switch's floor map (0x76 write, 0x77 read): the frames of the door stations' floor
// map, with every address as a room-number code instead of a BCD field. The state is the same
// TSimFloorMapState, so a test reads any station's floor map the same way.
class TSimKLAFloorMapCmds : public TSimFloorMapCmds {
public:
    TSimKLAFloorMapCmds();
};

// A four-digit room number as the switch carries it in two bytes: the fourth digit one down
// ("0" wraps to "9"), the third with "3" and "0" swapped, each pair of digits as one byte 0x30 +
// (high * 16 + low). Anything but four decimal digits (an empty slot) gives filler FF FF.
QByteArray SimRoomCodeBytes(const QString& roomNo);
// The inverse; nullopt when a half of either byte is not a decimal digit.
std::optional<QString> SimRoomCodeText(const QByteArray& bytes);
