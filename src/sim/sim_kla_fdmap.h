#pragma once

#include "sim_pirn.h"

// The QV-KLA switch's floor map (0x76 write, 0x77 read): the frames of the door stations' floor
// map, with every address as a room-number code instead of a BCD field. The state is the same
// TSimFloorMapState, so a test reads any station's floor map the same way.
class TSimKLAFloorMapCmds : public TSimFloorMapCmds {
public:
    TSimKLAFloorMapCmds();
};
