/*
 * Describes every switch parameter once, in a table of TParamField entries built on first use.
 * Each entry ties a member to its project-file attribute and default, its editor control and page
 * row, and its offset and coding in the timing or routing block. Init, ReadDevice and WriteDevice
 * all drive that same table, then handle the floor-mapping list and the 256-entry IP table by
 * hand. GLIPParam builds the eight array-backed guard-lodge rows, which IntParam's member pointers
 * cannot reach.
 */
#include "switch_device.h"

#include "project_file.h"
#include "protocol/switch_commands.h"

using namespace ProjectFile;

namespace KLAParamPage {
const TParamPage CallPriority{"Page_CallPriority", "Call Priority"};
const TParamPage GLIPMapping{"Page_GLIPMapping", "GL IP Mapping"};
} // namespace KLAParamPage

namespace {
// Entry i is GLIPi's attribute and combo control; both arrays are kGLIPCount long, so GLIPParam
// takes i only in 0..7.
const char* const kGLIPAttrs[TDevice_KLA::kGLIPCount] = {"GLIP0", "GLIP1", "GLIP2", "GLIP3",
                                                         "GLIP4", "GLIP5", "GLIP6", "GLIP7"};
const char* const kGLIPControls[TDevice_KLA::kGLIPCount] = {"CB_GLIP0", "CB_GLIP1", "CB_GLIP2", "CB_GLIP3",
                                                            "CB_GLIP4", "CB_GLIP5", "CB_GLIP6", "CB_GLIP7"};
const QStringList kPriorityItems = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                    QStringLiteral("3"), QStringLiteral("4")};
// Item i stands for the IP byte 247 + i; "None" is 255.
const QStringList kGLIPItems = {QStringLiteral("247"), QStringLiteral("248"), QStringLiteral("249"),
                                QStringLiteral("250"), QStringLiteral("251"), QStringLiteral("252"),
                                QStringLiteral("253"), QStringLiteral("254"), QStringLiteral("None")};
// Base of the GL IP combo: item i is 247 + i, so "None", item 8, is 255, which is kNoGLIP.
constexpr int kFirstGLIP = 247;
// Length of StartRoom and EndRoom, used both as the edit width and the wire width.
constexpr int kRoomLength = 4;

// GLIPk lives in an array, so its row is bound by index instead of by member; the routing block
// carries the eight bytes as they are from offset 21 on.
TParamField GLIPParam(int i, int defaultValue) {
    // The getter and setter downcast to TDevice_KLA and go through GLIP(i) and SetGLIP(i), with i
    // captured by value, so these fields serve only switch devices. The wire offset 21 + i puts
    // GLIP0 at 21 and GLIP7 at 28.
    TParamField f;
    f.Attr = kGLIPAttrs[i];
    f.DefaultInt = defaultValue;
    f.GetInt = [i](const TBaseDevice& d) { return static_cast<const TDevice_KLA&>(d).GLIP(i); };
    f.SetInt = [i](TBaseDevice& d, int v) { static_cast<TDevice_KLA&>(d).SetGLIP(i, v); };
    f.Combo(KLAParamPage::GLIPMapping, i, 0, kGLIPControls[i], QStringLiteral("GL%1  IP Address").arg(i + 1),
            kGLIPItems, kFirstGLIP)
        .Explained(QStringLiteral("To set GL%1 IP Address").arg(i + 1))
        .OnWire(ParamBlock::SwitchRouting, 21 + i, TWireCoding::RawByte);
    return f;
}
} // namespace

const TParamFields& TDevice_KLA::ParamFields() const {
    using T = TDevice_KLA;
    using enum TWireCoding;
    // Built once, on the first call, and shared by every switch; the vector's order is the order
    // in which attributes are read and written.
    static const TParamFields fields = [] {
        const TParamBlock& timing = ParamBlock::SwitchTiming;
        const TParamBlock& routing = ParamBlock::SwitchRouting;
        const TParamPage& general = ParamPage::General;
        const TParamPage& advanced = ParamPage::Advanced;
        const TParamPage& priority = KLAParamPage::CallPriority;
        // Each priority is a 0..4 combo on the Call Priority page and a digit in the routing
        // block. Row and wire offset are passed separately because they diverge: rows 6, 7 and 8
        // (GL_MN, OU_IP, IN_IP) go to offsets 20, 19 and 18.
        const auto priorityParam = [&priority, &routing](const char* attr, int T::*member, int defaultValue,
                                                         int row, const char* control, const char* caption,
                                                         const char* explained, int pos) {
            return IntParam<T>(attr, member, defaultValue)
                .Combo(priority, row, 0, control, QString::fromLatin1(caption), kPriorityItems)
                .Explained(QString::fromLatin1(explained))
                .OnWire(routing, pos, Digit);
        };
        // Timing block: the three two-wide BCD times sit at 1, 3 and 5, MonNum at 7 and RingNum at
        // 8. Routing block: AddrExtend at 1, StartRoom 2..5, EndRoom 6..9, UseIPList 10,
        // IP_PW_TIMER 11, the priorities 12..20 and GLIP0..GLIP7 21..28. RingNum's trailing 1 is
        // its combo's base, as kFirstGLIP is for the GL IP rows, so Ring Once stands for 1.
        TParamFields f = {
            IntParam<T>("MonTime", &T::FMonTime, 30)
                .Spin(general, 0, 0, "Edit_MonTime", QStringLiteral("Monitor Timing "), 6, 600)
                .Explained(QStringLiteral("To set Limitation of Monitoring operation."))
                .OnWire(timing, 1, Bcd, 2),
            IntParam<T>("WaitTime", &T::FWaitTime, 30)
                .Spin(general, 1, 0, "Edit_WaitTime", QStringLiteral("Wait Timing "), 10, 600)
                .Explained(QStringLiteral("To set called Monitor’s wait and ring time."))
                .OnWire(timing, 3, Bcd, 2),
            IntParam<T>("TalkTime", &T::FTalkTime, 90)
                .Spin(general, 2, 0, "Edit_TalkTime", QStringLiteral("Talk Timing "), 6, 600)
                .Explained(QStringLiteral("To set Limitation of Monitor’s talking operation."))
                .OnWire(timing, 5, Bcd, 2),
            IntParam<T>("MonNum", &T::FMonNum, 2)
                .Spin(general, 3, 0, "Edit_MonCount", QStringLiteral("Mon Count"), 1, 9)
                .Explained(QStringLiteral("To set Limitation of Monitor’s open"))
                .OnWire(timing, 7, Digit),
            // The switch numbers its ring patterns 1..4.
            IntParam<T>("RingNum", &T::FRingNum, 4)
                .Combo(general, 4, 0, "CB_RingNum", QStringLiteral("Ring Timing "),
                       {QStringLiteral("Ring Once"), QStringLiteral("Ring Twice"),
                        QStringLiteral("Ring Thrice"), QStringLiteral("Cycle Ring")},
                       1)
                .Explained(QStringLiteral("To set Limitation of Ring"))
                .OnWire(timing, 8, Digit),
            IntParam<T>("AddrExtend", &T::FAddrExtend, 0)
                .Combo(advanced, 0, 0, "CB_AddressExtend", QStringLiteral("Address Extend"),
                       {QStringLiteral("By Floor"), QStringLiteral("By EEPROM Table")})
                .Explained(QStringLiteral("To set address extend mode"))
                .OnWire(routing, 1, Digit),
            priorityParam("GL_QV", &T::FGL_QV, 4, 0, "CB_GL_QV", "GL_QV", "To set gl call qv priority", 12),
            priorityParam("GL_Dor", &T::FGL_Dor, 2, 1, "CB_GL_Dor", "GL_Dor", "To set gl call dor priority",
                          13),
            priorityParam("DM_QV", &T::FDM_QV, 3, 2, "CB_DM_QV", "DM_QV", "To set dm call qv priority", 14),
            priorityParam("Dor_QV", &T::FDor_QV, 3, 3, "CB_Dor_QV", "Dor_QV", "To set dor call qv priority",
                          15),
            priorityParam("Dor_GL", &T::FDor_GL, 2, 4, "CB_Dor_GL", "Dor_GL", "To set dor call gl priority",
                          16),
            priorityParam("QV_GL", &T::FQV_GL, 1, 5, "CB_QV_GL", "QV_GL", "To set qv call gl priority", 17),
            priorityParam("GL_MN", &T::FGL_MN, 1, 6, "CB_GL_MN", "GL_MN", "To set gl monitor dor priority",
                          20),
            priorityParam("OU_IP", &T::FOU_IP, 1, 7, "CB_OU_IP", "OU_IP", "To set outer call priority", 19),
            priorityParam("IN_IP", &T::FIN_IP, 1, 8, "CB_IN_IP", "IN_IP", "To set internal call priority",
                          18),
        };
        // Appended right after the priorities to keep project-file order; GL1 defaults to 254, the
        // other seven to kNoGLIP.
        for (int i = 0; i < kGLIPCount; ++i)
            f.push_back(GLIPParam(i, i == 0 ? 254 : kNoGLIP));
        f.push_back(IntParam<T>("IP_PW_TIMER", &T::FIP_PW_TIMER, 5)
                        .Spin(advanced, 3, 0, "Edit_IP_PW_Timer", QStringLiteral("IP-PW Timing"), 1, 9)
                        .Explained(QStringLiteral("To set IP-Switch reset timing"))
                        .OnWire(routing, 11, Digit));
        // "Enable" (item 0) is true.
        f.push_back(BoolParam<T>("UseIPList", &T::FUseIPList, false)
                        .Combo(advanced, 2, 0, "CB_UseIPTable", QStringLiteral("Use IP Table"),
                               {QStringLiteral("Enable"), QStringLiteral("Disable")})
                        .WithItemValues({1, 0})
                        .Explained(QStringLiteral("To set use the IP table"))
                        .OnWire(routing, 10, Flag));
        // The two rooms share one row of the "Advanced" page, joined by "-"; the editor puts the end
        // room's edit beside the start room's.
        f.push_back(TextParam<T>("StartRoom", &T::FStartRoom, QStringLiteral("0101"))
                        .Edit(advanced, 1, 0, "Edit_StartRoom", QStringLiteral("Room Range"), kRoomLength)
                        .Explained(QStringLiteral("To set room range"))
                        .OnWire(routing, 2, Text, kRoomLength));
        f.push_back(TextParam<T>("EndRoom", &T::FEndRoom, QStringLiteral("0801"))
                        .Edit(advanced, 4, 0, "Edit_EndRoom", QStringLiteral("-"), kRoomLength)
                        .OnWire(routing, 6, Text, kRoomLength));
        return f;
    }();
    return fields;
}

// The base defaults come first, then each table field's default; the loop makes the IP table the
// identity, so entry 5 holds 5.
void TDevice_KLA::Init() {
    TBaseDevice::Init();
    InitParamFields(*this, ParamFields());
    for (int i = 0; i < kIPMapCount; ++i)
        FIPMaps[static_cast<std::size_t>(i)] = i;
}

// Reads in the order WriteDevice writes: table fields, then <FDMaps>, then <IPMaps>; a throw from
// any step leaves the later parts unread.
void TDevice_KLA::ReadDevice(const pugi::xml_node& device) {
    ReadParamFields(*this, device, ParamFields());
    FFDMapList = ReadFDMaps(device);

    // The first 256 children of <IPMaps>, in any index order; an index that none of them names
    // keeps 255.
    const pugi::xml_node list = RequireChild(device, "IPMaps");
    // Reset to 255 rather than kept, so an index that no entry names doesn't carry over its value
    // from before the read.
    FIPMaps.fill(255);
    pugi::xml_node entry = list.first_child();
    // Exactly 256 element children are taken, skipping comments and text, and any past the 256th
    // are ignored. With 250 entries the throw comes at position 250. Two entries naming the same
    // index both count: the later value wins and some other index stays 255.
    for (int position = 0; position < kIPMapCount; ++position) {
        while (entry && entry.type() != pugi::node_element)
            entry = entry.next_sibling();
        if (!entry)
            throw EProjectFileContent(QStringLiteral("<IPMaps> holds %1 entries; the IP table needs %2")
                                          .arg(position)
                                          .arg(kIPMapCount));
        // Only the index is range-checked; Value may be any int ReadInt accepts.
        const int index = ReadInt(entry, "Index");
        if (index < 0 || index >= kIPMapCount)
            throw EProjectFileContent(QStringLiteral("the Index %1 of %2 is outside 0..%3")
                                          .arg(index)
                                          .arg(NodeLabel(entry))
                                          .arg(kIPMapCount - 1));
        FIPMaps[static_cast<std::size_t>(index)] = ReadInt(entry, "Value");
        entry = entry.next_sibling();
    }
}

// All 256 entries are written with indices 0..255 in order, which ReadDevice's count check needs.
// Reading the file back sets every entry, so none stays at 255 by omission.
void TDevice_KLA::WriteDevice(pugi::xml_node device) const {
    WriteParamFields(*this, device, ParamFields());
    WriteFDMaps(device, FFDMapList);
    pugi::xml_node list = device.append_child("IPMaps");
    for (int i = 0; i < kIPMapCount; ++i) {
        pugi::xml_node entry = list.append_child("IPMap");
        WriteInt(entry, "Index", i);
        WriteInt(entry, "Value", FIPMaps[static_cast<std::size_t>(i)]);
    }
}
