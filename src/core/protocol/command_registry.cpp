/*
 * Fills the program-wide registry with every command class, request classes under the direction
 * "S" and reply classes under "R", each keyed by its code. std::call_once runs the filling once,
 * so later calls and racing first calls add nothing more. Lookup later goes through GetCmdClass
 * with the same direction and code, creating an instance through the stored factory. There are 58
 * request and 49 reply registrations, 107 keys in all, each key once.
 */
#include "access_commands.h"
#include "cmd_manager.h"
#include "garv_commands.h"
#include "lift_commands.h"
#include "pirn_commands.h"
#include "switch_commands.h"
#include "vexa_commands.h"

#include <mutex>

// Every command class under its direction and code. The trace code 0x91 and the acknowledgement
// codes 0xB0/0xB1 have no class: the communication thread handles those frames itself. 0x65 exists
// only as a reply, the event a lift sends while tracing.
void RegisterAllCommands() {
    // Without the once flag a second call would append every entry again; the copies would never
    // be found, since lookup returns the first match.
    static std::once_flag once;
    std::call_once(once, [] {
        // All additions go to the one static registry that CmdManager returns.
        TDeviceCmdManager& m = CmdManager();
        // These strings become the key prefixes, so 0x30 under send is stored as "S30".
        const QString send = QStringLiteral("S");
        const QString reply = QStringLiteral("R");
        // Lookup is a linear search, so the order of additions only affects search time while each
        // key appears once.
        m.AddCmdClass<TDeviceCmd_30_S>(send, 0x30);
        m.AddCmdClass<TDeviceCmd_31_S>(send, 0x31);
        m.AddCmdClass<TDeviceCmd_32_S>(send, 0x32);
        m.AddCmdClass<TDeviceCmd_33_S>(send, 0x33);
        m.AddCmdClass<TDeviceCmd_36_S>(send, 0x36);
        m.AddCmdClass<TDeviceCmd_37_S>(send, 0x37);
        m.AddCmdClass<TDeviceCmd_38_S>(send, 0x38);
        m.AddCmdClass<TDeviceCmd_39_S>(send, 0x39);
        m.AddCmdClass<TDeviceCmd_3A_S>(send, 0x3A);
        m.AddCmdClass<TDeviceCmd_3B_S>(send, 0x3B);
        m.AddCmdClass<TDeviceCmd_3C_S>(send, 0x3C);
        m.AddCmdClass<TDeviceCmd_3D_S>(send, 0x3D);
        m.AddCmdClass<TDeviceCmd_3E_S>(send, 0x3E);
        m.AddCmdClass<TDeviceCmd_3F_S>(send, 0x3F);
        // 0x40 has a request class only; asking for "R" with 0x40 gives nullptr.
        m.AddCmdClass<TDeviceCmd_40_S>(send, 0x40);
        // 0x50 and 0x52 have request classes but no reply classes, unlike 0x54 and 0x56.
        m.AddCmdClass<TDeviceCmd_50_S>(send, 0x50);
        m.AddCmdClass<TDeviceCmd_51_S>(send, 0x51);
        m.AddCmdClass<TDeviceCmd_52_S>(send, 0x52);
        m.AddCmdClass<TDeviceCmd_53_S>(send, 0x53);
        m.AddCmdClass<TDeviceCmd_54_S>(send, 0x54);
        m.AddCmdClass<TDeviceCmd_55_S>(send, 0x55);
        m.AddCmdClass<TDeviceCmd_56_S>(send, 0x56);
        m.AddCmdClass<TDeviceCmd_57_S>(send, 0x57);
        m.AddCmdClass<TDeviceCmd_60_S>(send, 0x60);
        m.AddCmdClass<TDeviceCmd_61_S>(send, 0x61);
        m.AddCmdClass<TDeviceCmd_62_S>(send, 0x62);
        m.AddCmdClass<TDeviceCmd_63_S>(send, 0x63);
        m.AddCmdClass<TDeviceCmd_64_S>(send, 0x64);
        // No request class exists for 0x65, so the list jumps from 0x64 to 0x66.
        m.AddCmdClass<TDeviceCmd_66_S>(send, 0x66);
        m.AddCmdClass<TDeviceCmd_67_S>(send, 0x67);
        m.AddCmdClass<TDeviceCmd_68_S>(send, 0x68);
        m.AddCmdClass<TDeviceCmd_70_S>(send, 0x70);
        m.AddCmdClass<TDeviceCmd_71_S>(send, 0x71);
        m.AddCmdClass<TDeviceCmd_72_S>(send, 0x72);
        m.AddCmdClass<TDeviceCmd_73_S>(send, 0x73);
        m.AddCmdClass<TDeviceCmd_74_S>(send, 0x74);
        m.AddCmdClass<TDeviceCmd_75_S>(send, 0x75);
        // 0x76 has a request class only, while the other floor-map writes, 0x3E and 0x56, also
        // have reply classes.
        m.AddCmdClass<TDeviceCmd_76_S>(send, 0x76);
        m.AddCmdClass<TDeviceCmd_77_S>(send, 0x77);
        // 0x81 to 0x89 each have a request and a reply class.
        m.AddCmdClass<TDeviceCmd_81_S>(send, 0x81);
        m.AddCmdClass<TDeviceCmd_82_S>(send, 0x82);
        m.AddCmdClass<TDeviceCmd_83_S>(send, 0x83);
        m.AddCmdClass<TDeviceCmd_84_S>(send, 0x84);
        m.AddCmdClass<TDeviceCmd_85_S>(send, 0x85);
        m.AddCmdClass<TDeviceCmd_86_S>(send, 0x86);
        m.AddCmdClass<TDeviceCmd_87_S>(send, 0x87);
        m.AddCmdClass<TDeviceCmd_88_S>(send, 0x88);
        m.AddCmdClass<TDeviceCmd_89_S>(send, 0x89);
        // Each access code 0xC0 to 0xC9 has a class in both directions.
        m.AddCmdClass<TDeviceCmd_C0_S>(send, 0xC0);
        m.AddCmdClass<TDeviceCmd_C1_S>(send, 0xC1);
        m.AddCmdClass<TDeviceCmd_C2_S>(send, 0xC2);
        m.AddCmdClass<TDeviceCmd_C3_S>(send, 0xC3);
        m.AddCmdClass<TDeviceCmd_C4_S>(send, 0xC4);
        m.AddCmdClass<TDeviceCmd_C5_S>(send, 0xC5);
        m.AddCmdClass<TDeviceCmd_C6_S>(send, 0xC6);
        m.AddCmdClass<TDeviceCmd_C7_S>(send, 0xC7);
        m.AddCmdClass<TDeviceCmd_C8_S>(send, 0xC8);
        m.AddCmdClass<TDeviceCmd_C9_S>(send, 0xC9);

        // Request codes 0x30, 0x32, 0x33, 0x40, 0x50, 0x52, 0x64, 0x66, 0x67 and 0x76 have no
        // reply class, so GetCmdClass returns nullptr for them under "R".
        m.AddCmdClass<TDeviceCmd_31_R>(reply, 0x31);
        m.AddCmdClass<TDeviceCmd_36_R>(reply, 0x36);
        m.AddCmdClass<TDeviceCmd_37_R>(reply, 0x37);
        m.AddCmdClass<TDeviceCmd_38_R>(reply, 0x38);
        m.AddCmdClass<TDeviceCmd_39_R>(reply, 0x39);
        m.AddCmdClass<TDeviceCmd_3A_R>(reply, 0x3A);
        m.AddCmdClass<TDeviceCmd_3B_R>(reply, 0x3B);
        m.AddCmdClass<TDeviceCmd_3C_R>(reply, 0x3C);
        m.AddCmdClass<TDeviceCmd_3D_R>(reply, 0x3D);
        m.AddCmdClass<TDeviceCmd_3E_R>(reply, 0x3E);
        m.AddCmdClass<TDeviceCmd_3F_R>(reply, 0x3F);
        m.AddCmdClass<TDeviceCmd_51_R>(reply, 0x51);
        m.AddCmdClass<TDeviceCmd_53_R>(reply, 0x53);
        m.AddCmdClass<TDeviceCmd_54_R>(reply, 0x54);
        m.AddCmdClass<TDeviceCmd_55_R>(reply, 0x55);
        m.AddCmdClass<TDeviceCmd_56_R>(reply, 0x56);
        m.AddCmdClass<TDeviceCmd_57_R>(reply, 0x57);
        m.AddCmdClass<TDeviceCmd_60_R>(reply, 0x60);
        m.AddCmdClass<TDeviceCmd_61_R>(reply, 0x61);
        m.AddCmdClass<TDeviceCmd_62_R>(reply, 0x62);
        m.AddCmdClass<TDeviceCmd_63_R>(reply, 0x63);
        // 0x65 is registered only as a reply, the trace event parsed from the lift.
        m.AddCmdClass<TDeviceCmd_65_R>(reply, 0x65);
        m.AddCmdClass<TDeviceCmd_68_R>(reply, 0x68);
        m.AddCmdClass<TDeviceCmd_70_R>(reply, 0x70);
        m.AddCmdClass<TDeviceCmd_71_R>(reply, 0x71);
        m.AddCmdClass<TDeviceCmd_72_R>(reply, 0x72);
        m.AddCmdClass<TDeviceCmd_73_R>(reply, 0x73);
        m.AddCmdClass<TDeviceCmd_74_R>(reply, 0x74);
        m.AddCmdClass<TDeviceCmd_75_R>(reply, 0x75);
        m.AddCmdClass<TDeviceCmd_77_R>(reply, 0x77);
        m.AddCmdClass<TDeviceCmd_81_R>(reply, 0x81);
        m.AddCmdClass<TDeviceCmd_82_R>(reply, 0x82);
        m.AddCmdClass<TDeviceCmd_83_R>(reply, 0x83);
        m.AddCmdClass<TDeviceCmd_84_R>(reply, 0x84);
        m.AddCmdClass<TDeviceCmd_85_R>(reply, 0x85);
        m.AddCmdClass<TDeviceCmd_86_R>(reply, 0x86);
        m.AddCmdClass<TDeviceCmd_87_R>(reply, 0x87);
        m.AddCmdClass<TDeviceCmd_88_R>(reply, 0x88);
        m.AddCmdClass<TDeviceCmd_89_R>(reply, 0x89);
        m.AddCmdClass<TDeviceCmd_C0_R>(reply, 0xC0);
        m.AddCmdClass<TDeviceCmd_C1_R>(reply, 0xC1);
        m.AddCmdClass<TDeviceCmd_C2_R>(reply, 0xC2);
        m.AddCmdClass<TDeviceCmd_C3_R>(reply, 0xC3);
        m.AddCmdClass<TDeviceCmd_C4_R>(reply, 0xC4);
        m.AddCmdClass<TDeviceCmd_C5_R>(reply, 0xC5);
        m.AddCmdClass<TDeviceCmd_C6_R>(reply, 0xC6);
        m.AddCmdClass<TDeviceCmd_C7_R>(reply, 0xC7);
        m.AddCmdClass<TDeviceCmd_C8_R>(reply, 0xC8);
        // The lambda ends after the last reply, and the registry is read-only from then on.
        m.AddCmdClass<TDeviceCmd_C9_R>(reply, 0xC9);
    });
}
