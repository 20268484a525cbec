/*
 * Floor-map commands 0x76/0x77 with addresses coded as room-number codes.
 */
#include "sim_kla_fdmap.h"

TSimKLAFloorMapCmds::TSimKLAFloorMapCmds()
    : TSimFloorMapCmds(0x76, 0x77, {SimRoomCodeBytes, SimRoomCodeText}) {}
