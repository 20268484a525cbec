/*
 * Maps a one-byte command code to a readable purpose for the traffic log through a single switch;
 * any code not listed gives an empty string.
 */
#include "command_index.h"

QString CommandCodeName(uint8_t code) {
    switch (code) {
    // Codes are grouped in ranges starting at 0x30, 0x50, 0x60, 0x70, 0x80 and 0xC0, and many
    // writes are followed by their read at the next code, as 0x38 and 0x39.
    case 0x30:
        return QStringLiteral("Pirn basic parameters, write");
    case 0x31:
        return QStringLiteral("Pirn basic parameters and identity, read");
    case 0x32:
        return QStringLiteral("serial number, write");
    // The text block written under 0x33 is read under 0x36, not under the next code.
    case 0x33:
        return QStringLiteral("text block, write");
    case 0x36:
        return QStringLiteral("text block, read");
    case 0x37:
        return QStringLiteral("device model, read");
    case 0x38:
        return QStringLiteral("passwords, write");
    case 0x39:
        return QStringLiteral("passwords, read");
    case 0x3A:
        return QStringLiteral("advanced parameters, write");
    case 0x3B:
        return QStringLiteral("advanced parameters, read");
    case 0x3C:
        return QStringLiteral("room-number input mode, write");
    case 0x3D:
        return QStringLiteral("room-number input mode, read");
    case 0x3E:
        return QStringLiteral("floor map, write one frame");
    case 0x3F:
        return QStringLiteral("floor map, read one frame");
    // 0x40 has a write name only; no read of the region and location code is named here.
    case 0x40:
        return QStringLiteral("region and location code, write");
    case 0x50:
        return QStringLiteral("Vexa basic parameters, write");
    case 0x51:
        return QStringLiteral("Vexa basic parameters and identity, read");
    // 0x52 and 0x53 carry two kinds of page under one code each, and the name does not tell which.
    case 0x52:
        return QStringLiteral("Vexa text block or button-map page, write");
    case 0x53:
        return QStringLiteral("Vexa text block or button-map page, read");
    case 0x54:
        return QStringLiteral("Vexa advanced parameters, write");
    case 0x55:
        return QStringLiteral("Vexa advanced parameters, read");
    case 0x56:
        return QStringLiteral("Vexa floor map, write one frame");
    case 0x57:
        return QStringLiteral("Vexa floor map, read one frame");
    case 0x60:
        return QStringLiteral("lift timers, write");
    case 0x61:
        return QStringLiteral("lift timers and identity, read");
    case 0x62:
        return QStringLiteral("lift map entry, write");
    case 0x63:
        return QStringLiteral("lift map entry, read");
    // 0x64 starts a trace, 0x65 names each event the lift sends meanwhile and 0x66 stops it.
    case 0x64:
        return QStringLiteral("lift trace, start");
    case 0x65:
        return QStringLiteral("lift trace event");
    case 0x66:
        return QStringLiteral("lift trace, stop");
    // 0x67 is a single action on one map position rather than a write and read pair.
    case 0x67:
        return QStringLiteral("lift action for one map position");
    case 0x68:
        return QStringLiteral("lift address, read");
    case 0x70:
        return QStringLiteral("switch basic parameters, write");
    case 0x71:
        return QStringLiteral("switch basic parameters and identity, read");
    case 0x72:
        return QStringLiteral("switch routing parameters, write");
    case 0x73:
        return QStringLiteral("switch routing parameters, read");
    case 0x74:
        return QStringLiteral("switch IP-table page, write");
    case 0x75:
        return QStringLiteral("switch IP-table page, read");
    case 0x76:
        return QStringLiteral("switch floor map, write one frame");
    case 0x77:
        return QStringLiteral("switch floor map, read one frame");
    case 0x81:
        return QStringLiteral("Garv identity, read");
    case 0x82:
        return QStringLiteral("Garv map page, write");
    case 0x83:
        return QStringLiteral("Garv map page, read");
    case 0x84:
        return QStringLiteral("Garv map size, read");
    case 0x85:
        return QStringLiteral("Garv map, clear");
    // The name-list page is written under 0x86 but read under 0x89, after its size query and
    // clear.
    case 0x86:
        return QStringLiteral("Garv name-list page, write");
    case 0x87:
        return QStringLiteral("Garv name-list size, read");
    case 0x88:
        return QStringLiteral("Garv name list, clear");
    case 0x89:
        return QStringLiteral("Garv name-list page, read");
    // 0x91 and the acknowledgements 0xB0 and 0xB1 are named for the log even though no command
    // class is registered for them.
    case 0x91:
        return QStringLiteral("trace report");
    case 0xB0:
        return QStringLiteral("device acknowledgement");
    case 0xB1:
        return QStringLiteral("host acknowledgement");
    // The 0xC0 to 0xC9 range covers the access module and its card lists.
    case 0xC0:
        return QStringLiteral("access module state, read");
    case 0xC1:
        return QStringLiteral("card-list page, read");
    case 0xC2:
        return QStringLiteral("all access data, clear");
    case 0xC3:
        return QStringLiteral("cards, delete");
    case 0xC4:
        return QStringLiteral("cards with rooms, add in bulk");
    case 0xC5:
        return QStringLiteral("manager card for adding, write");
    case 0xC6:
        return QStringLiteral("manager card for deleting, write");
    case 0xC7:
        return QStringLiteral("single card with room, write");
    case 0xC8:
        return QStringLiteral("last presented card, read");
    case 0xC9:
        return QStringLiteral("card reading, reset");
    // An empty name lets the caller tell an unknown code from a known one.
    default:
        return QString();
    }
}
