/*
 * Lists every bus command code once. Each row pairs a code with the request and reply classes that
 * carry it and a name for the traffic log. Rows built from command classes take their code from
 * the classes' kCode at compile time, so a row cannot name a code its classes do not use.
 * CommandTable builds the list on first call, FindCommand binary-searches it and CommandCodeName
 * reads names through it. RegisterAllCommands hands the table's classes to the command manager, at
 * most once per process.
 */
#include "command_table.h"

#include "access_commands.h"
#include "garv_commands.h"
#include "lift_commands.h"
#include "pirn_commands.h"
#include "protocol/protocol_consts.h"
#include "switch_commands.h"
#include "vexa_commands.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// Stands for "no class in this direction".
struct TNoClass {};

// Maps the TNoClass marker to no class, so a row without a reply leaves Reply empty; any other
// type yields its class from CmdClassOf.
template <class T>
std::optional<TDeviceCmdClass> ClassOf() {
    if constexpr (std::is_same_v<T, TNoClass>)
        return std::nullopt;
    else
        return CmdClassOf<T>();
}

// A row whose code comes from its classes; both classes of a row must carry the same code.
template <class Send, class Reply = TNoClass>
TCommandInfo Row(const char* name) {
    // A row needs at least one class, because with both sides TNoClass it would have no code to
    // take.
    static_assert(!std::is_same_v<Send, TNoClass> || !std::is_same_v<Reply, TNoClass>);
    // Reply-only rows, such as the lift trace event, take their code from the reply class and
    // leave Send empty.
    if constexpr (std::is_same_v<Send, TNoClass>) {
        return {Reply::kCode, std::nullopt, CmdClassOf<Reply>(), name};
    } else {
        if constexpr (!std::is_same_v<Reply, TNoClass>)
            static_assert(Send::kCode == Reply::kCode, "a row's request and reply carry one code");
        return {Send::kCode, CmdClassOf<Send>(), ClassOf<Reply>(), name};
    }
}

// A code without command classes.
TCommandInfo Row(uint8_t code, const char* name) {
    // RegisterAllCommands registers nothing for such a row, but FindCommand and CommandCodeName
    // still find it.
    return {code, std::nullopt, std::nullopt, name};
}

} // namespace

std::span<const TCommandInfo> CommandTable() {
    // The function-local static is built once on the first call, with thread-safe initialisation,
    // and lives until exit, so the returned span stays valid for every caller. Rows must stay
    // sorted by code, because FindCommand's binary search misses rows placed out of order. A
    // repeated code would be registered twice, and only its first row would be found. The three
    // Bus rows sit between 0x89 and 0xC0, so the order holds only while those constants lie in
    // that range.
    static const std::vector<TCommandInfo> table{
        Row<TDeviceCmd_30_S>("Pirn basic parameters, write"),
        Row<TDeviceCmd_31_S, TDeviceCmd_31_R>("Pirn basic parameters and identity, read"),
        Row<TDeviceCmd_32_S>("serial number, write"),
        Row<TDeviceCmd_33_S>("text block, write"),
        Row<TDeviceCmd_36_S, TDeviceCmd_36_R>("text block, read"),
        Row<TDeviceCmd_37_S, TDeviceCmd_37_R>("device model, read"),
        Row<TDeviceCmd_38_S, TDeviceCmd_38_R>("passwords, write"),
        Row<TDeviceCmd_39_S, TDeviceCmd_39_R>("passwords, read"),
        Row<TDeviceCmd_3A_S, TDeviceCmd_3A_R>("advanced parameters, write"),
        Row<TDeviceCmd_3B_S, TDeviceCmd_3B_R>("advanced parameters, read"),
        Row<TDeviceCmd_3C_S, TDeviceCmd_3C_R>("room-number input mode, write"),
        Row<TDeviceCmd_3D_S, TDeviceCmd_3D_R>("room-number input mode, read"),
        Row<TDeviceCmd_3E_S, TDeviceCmd_3E_R>("floor map, write one frame"),
        Row<TDeviceCmd_3F_S, TDeviceCmd_3F_R>("floor map, read one frame"),
        Row<TDeviceCmd_40_S>("region and location code, write"),
        Row<TDeviceCmd_50_S>("Vexa basic parameters, write"),
        Row<TDeviceCmd_51_S, TDeviceCmd_51_R>("Vexa basic parameters and identity, read"),
        Row<TDeviceCmd_52_S>("Vexa text block or button-map page, write"),
        Row<TDeviceCmd_53_S, TDeviceCmd_53_R>("Vexa text block or button-map page, read"),
        Row<TDeviceCmd_54_S, TDeviceCmd_54_R>("Vexa advanced parameters, write"),
        Row<TDeviceCmd_55_S, TDeviceCmd_55_R>("Vexa advanced parameters, read"),
        Row<TDeviceCmd_56_S, TDeviceCmd_56_R>("Vexa floor map, write one frame"),
        Row<TDeviceCmd_57_S, TDeviceCmd_57_R>("Vexa floor map, read one frame"),
        Row<TDeviceCmd_60_S, TDeviceCmd_60_R>("lift timers, write"),
        Row<TDeviceCmd_61_S, TDeviceCmd_61_R>("lift timers and identity, read"),
        Row<TDeviceCmd_62_S, TDeviceCmd_62_R>("lift map entry, write"),
        Row<TDeviceCmd_63_S, TDeviceCmd_63_R>("lift map entry, read"),
        Row<TDeviceCmd_64_S>("lift trace, start"),
        // Only a reply: the event a lift sends while tracing.
        Row<TNoClass, TDeviceCmd_65_R>("lift trace event"),
        Row<TDeviceCmd_66_S>("lift trace, stop"),
        Row<TDeviceCmd_67_S>("lift action for one map position"),
        Row<TDeviceCmd_68_S, TDeviceCmd_68_R>("lift address, read"),
        Row<TDeviceCmd_70_S, TDeviceCmd_70_R>("switch basic parameters, write"),
        Row<TDeviceCmd_71_S, TDeviceCmd_71_R>("switch basic parameters and identity, read"),
        Row<TDeviceCmd_72_S, TDeviceCmd_72_R>("switch routing parameters, write"),
        Row<TDeviceCmd_73_S, TDeviceCmd_73_R>("switch routing parameters, read"),
        Row<TDeviceCmd_74_S, TDeviceCmd_74_R>("switch IP-table page, write"),
        Row<TDeviceCmd_75_S, TDeviceCmd_75_R>("switch IP-table page, read"),
        Row<TDeviceCmd_76_S>("switch floor map, write one frame"),
        Row<TDeviceCmd_77_S, TDeviceCmd_77_R>("switch floor map, read one frame"),
        Row<TDeviceCmd_81_S, TDeviceCmd_81_R>("Garv identity, read"),
        Row<TDeviceCmd_82_S, TDeviceCmd_82_R>("Garv map page, write"),
        Row<TDeviceCmd_83_S, TDeviceCmd_83_R>("Garv map page, read"),
        Row<TDeviceCmd_84_S, TDeviceCmd_84_R>("Garv map size, read"),
        Row<TDeviceCmd_85_S, TDeviceCmd_85_R>("Garv map, clear"),
        Row<TDeviceCmd_86_S, TDeviceCmd_86_R>("Garv name-list page, write"),
        Row<TDeviceCmd_87_S, TDeviceCmd_87_R>("Garv name-list size, read"),
        Row<TDeviceCmd_88_S, TDeviceCmd_88_R>("Garv name list, clear"),
        Row<TDeviceCmd_89_S, TDeviceCmd_89_R>("Garv name-list page, read"),
        // Frames the communication thread handles itself.
        Row(Bus::kDefaultTraceCode, "trace report"),
        Row(Bus::kDeviceAckCode, "device acknowledgement"),
        Row(Bus::kHostAckCode, "host acknowledgement"),
        Row<TDeviceCmd_C0_S, TDeviceCmd_C0_R>("access module state, read"),
        Row<TDeviceCmd_C1_S, TDeviceCmd_C1_R>("card-list page, read"),
        Row<TDeviceCmd_C2_S, TDeviceCmd_C2_R>("all access data, clear"),
        Row<TDeviceCmd_C3_S, TDeviceCmd_C3_R>("cards, delete"),
        Row<TDeviceCmd_C4_S, TDeviceCmd_C4_R>("cards with rooms, add in bulk"),
        Row<TDeviceCmd_C5_S, TDeviceCmd_C5_R>("manager card for adding, write"),
        Row<TDeviceCmd_C6_S, TDeviceCmd_C6_R>("manager card for deleting, write"),
        Row<TDeviceCmd_C7_S, TDeviceCmd_C7_R>("single card with room, write"),
        Row<TDeviceCmd_C8_S, TDeviceCmd_C8_R>("last presented card, read"),
        Row<TDeviceCmd_C9_S, TDeviceCmd_C9_R>("card reading, reset"),
    };
    return table;
}

// Finds the first row whose code is not below code and returns it only on an exact match. For
// example, 0x34 lands on the 0x36 row, the codes differ, and the result is nullptr.
const TCommandInfo* FindCommand(uint8_t code) {
    const std::span<const TCommandInfo> table = CommandTable();
    const auto row = std::lower_bound(table.begin(), table.end(), code,
                                      [](const TCommandInfo& info, uint8_t c) { return info.Code < c; });
    return row != table.end() && row->Code == code ? &*row : nullptr;
}

// An unknown code gives a null, empty QString; a known name is converted as Latin-1.
QString CommandCodeName(uint8_t code) {
    const TCommandInfo* row = FindCommand(code);
    return row ? QString::fromLatin1(row->Name) : QString();
}

// Only the first call registers; later calls from any thread return after that one has finished.
// Each row adds its request class under "S" and its reply class under "R", keyed by the row's
// code. Rows without classes add nothing, and one-sided rows such as 0x64 (request only) or 0x65
// (reply only) add one class.
void RegisterAllCommands() {
    static std::once_flag once;
    std::call_once(once, [] {
        TDeviceCmdManager& manager = CmdManager();
        for (const TCommandInfo& row : CommandTable()) {
            if (row.Send)
                manager.AddCmdClass(QStringLiteral("S"), row.Code, *row.Send);
            if (row.Reply)
                manager.AddCmdClass(QStringLiteral("R"), row.Code, *row.Reply);
        }
    });
}
