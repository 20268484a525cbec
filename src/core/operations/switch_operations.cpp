/*
 * Holds the switch editor's rule checks and bus steps and joins them into the switch's sequence.
 * Each rule function returns a message-table position, or -1 when the values pass. Each Check*
 * wrapper turns a broken rule into ShowErrorAndAbort. Upload steps send one request, take the
 * typed reply through ExecuteForReply and copy its fields into the TDevice_KLA model. Download
 * steps pack every frame with PackOrAbort before the first one goes out, so a packing failure
 * sends nothing. KLASequence binds these steps to model parts and download areas, and AsKLA
 * narrows the generic device each lambda is handed.
 */
#include "switch_operations.h"

#include "base_operations.h"
#include "devices/switch_device.h"
#include "fd_mapping_operations.h"
#include "i18n/messages.h"
#include "param_checks.h"
#include "protocol/switch_commands.h"

#include <vector>

namespace {
constexpr int kRoomDigits = 4;
// The bar of the switch's Upload; its six steps advance it by one each.
constexpr int kUploadProgressMax = 41;

// A reference dynamic_cast throws std::bad_cast when the device is not a TDevice_KLA, so the
// sequence's lambdas depend on being handed a switch model.
TDevice_KLA& AsKLA(TBaseDevice& device) {
    return dynamic_cast<TDevice_KLA&>(device);
}
const TDevice_KLA& AsKLA(const TBaseDevice& device) {
    return dynamic_cast<const TDevice_KLA&>(device);
}

// The one 0x71 exchange that UploadDeviceParams and UploadDeviceInfo share; failMsg lets each
// caller report its own failure text.
std::unique_ptr<TDeviceCmd_71_R> ReadBasicParams(TBus& bus, int failMsg) {
    TDeviceCmd_71_S cmd;
    return ExecuteForReply<TDeviceCmd_71_R>(bus, cmd, failMsg);
}

} // namespace

// ---- Rules

bool IsSwitchRoomNo(const QString& text) {
    // The length is tested first, so "101" fails without the loop running and "01a1" fails inside
    // it; "0101" passes.
    if (text.size() != kRoomDigits)
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

int FirstBrokenSwitchAdvanceRule(const TSwitchAdvanceTexts& values) {
    if (!IsSwitchRoomNo(values.StartRoom))
        return Msg::InvalidStartRoomNo;
    // Four digits each, so the texts compare as the numbers do.
    if (!IsSwitchRoomNo(values.EndRoom) || values.EndRoom < values.StartRoom)
        return Msg::InvalidEndRoomNo;
    // Guard lodges are numbered from 1 here, while GLIPs is indexed from 0, so GLk lives at
    // GLIPs[k-1].
    const auto none = [&values](int k) {
        return values.GLIPs[static_cast<std::size_t>(k - 1)] == TDevice_KLA::kNoGLIP;
    };
    if (none(1))
        return Msg::InvalidGL1Ip;
    // Each guard lodge from GL2 to GL7 is compared with the next one. For example, GL1=247, GL2
    // none and GL3=249 stops at k=2 and returns InvalidGL1Ip+1, the GL2 message; this depends on
    // the GL1..GL7 messages sitting next to each other in the table. A "none" that is followed
    // only by "none" passes.
    for (int k = 2; k <= 7; ++k)
        if (none(k) && !none(k + 1))
            return Msg::InvalidGL1Ip + (k - 1);
    return -1;
}

void CheckSwitchAdvance(const TSwitchAdvanceTexts& values) {
    const int broken = FirstBrokenSwitchAdvanceRule(values);
    if (broken >= 0)
        ShowErrorAndAbort(GetMsg(broken));
}

TSwitchAdvanceTexts SwitchAdvanceTexts(const TDevice_KLA& device) {
    // GLIPs starts zeroed and is then filled from the device's GLIP(0..kGLIPCount-1).
    TSwitchAdvanceTexts values{device.StartRoom(), device.EndRoom(), {}};
    for (int i = 0; i < TDevice_KLA::kGLIPCount; ++i)
        values.GLIPs[static_cast<std::size_t>(i)] = device.GLIP(i);
    return values;
}

bool IsIPNumber(int value) {
    return value >= 0 && value <= kMaxIPNumber;
}

QString IPCellProblem(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    // digits stays true only for a text of at most three characters that are all 0-9. This rules
    // out signs, inner spaces and any value toInt could overflow. "246" passes, "247" fails the
    // range, and "255" passes as no entry.
    bool digits = t.size() <= 3;
    for (QChar c : t)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (digits && (IsIPNumber(t.toInt()) || t.toInt() == kIPNoEntry))
        return QString();
    return GetMsg(Msg::InvalidIp) + QLatin1Char('\n') + GetMsg(Msg::IpCellRule);
}

// An empty or non-numeric text gives kIPNoEntry. A numeric text outside the range, such as "300",
// is kept as 300, so CheckIPMaps can reject it at download.
int IPCellValue(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : kIPNoEntry;
}

// Reverses IPCellValue for display: the no-entry value shows as an empty cell.
QString IPCellText(int value) {
    return value == kIPNoEntry ? QString() : QString::number(value);
}

int FirstIPMapOutsideRange(const TDevice_KLA& device) {
    // Addresses are scanned in order from 1, so the lowest bad address is the one reported.
    for (int address = 1; address <= kIPTableRows; ++address) {
        const int value = device.IPMap(address);
        if (!IsIPNumber(value) && value != kIPNoEntry)
            return address;
    }
    return -1;
}

void CheckIPMaps(const TDevice_KLA& device) {
    const int address = FirstIPMapOutsideRange(device);
    if (address >= 0)
        ShowErrorAndAbort(GetMsg(Msg::InvalidIp) + QLatin1Char('\n') +
                          GetMsg(Msg::IPMapOutsideRange).arg(address).arg(device.IPMap(address)));
}

// ---- Parameters

void UploadDeviceParams(TDevice_KLA& device, TBus& bus, IProgress& progress) {
    progress.SetTip(GetMsg(Msg::UploadingDeviceProperty));
    const std::unique_ptr<TDeviceCmd_71_R> reply = ReadBasicParams(bus, Msg::UploadDeviceParamsFail);
    // Timing and identity both come from the same reply, so a single 0x71 exchange serves both.
    TakeParams(*reply, ParamBlock::SwitchTiming, device, Msg::UploadDeviceParamsFail);
    TakeIdentity(*reply, device);
}

void UploadDeviceInfo(TDevice_KLA& device, TBus& bus) {
    // Takes only the identity; the timing fields in the model stay as they were.
    TakeIdentity(*ReadBasicParams(bus, Msg::UploadDeviceInfoFail), device);
}

void UploadAdvanceParams(TDevice_KLA& device, TBus& bus) {
    TDeviceCmd_73_S cmd;
    const std::unique_ptr<TDeviceCmd_73_R> reply =
        ExecuteForReply<TDeviceCmd_73_R>(bus, cmd, Msg::UploadAdvanceParamsFail);
    TakeParams(*reply, ParamBlock::SwitchRouting, device, Msg::UploadAdvanceParamsFail);
}

void DownloadSwitchParams(const TDevice_KLA& device, TBus& bus, IProgress&) {
    TDeviceCmd_70_S basic;
    basic.SetPacker(ParamBlockPacker(device, ParamBlock::SwitchTiming));
    TDeviceCmd_72_S routing;
    routing.SetPacker(ParamBlockPacker(device, ParamBlock::SwitchRouting));

    // A room text the code page cannot carry must not leave the timing written and the routing not.
    PackOrAbort(basic, Msg::DownloadDeviceParamsFail);
    PackOrAbort(routing, Msg::DownloadAdvanceParamsFail);
    // The 0x70 frame goes first, and its failure aborts before 0x72 is sent.
    ExecuteForSuccess(bus, basic, Msg::DownloadDeviceParamsFail);
    ExecuteForSuccess(bus, routing, Msg::DownloadAdvanceParamsFail);
}

// ---- IP table

void UploadIPMapping(TDevice_KLA& device, TBus& bus, IProgress&) {
    for (int page = 1; page <= kIPPages; ++page) {
        TDeviceCmd_75_S cmd;
        cmd.SetPageIndex(page);
        const std::unique_ptr<TDeviceCmd_75_R> reply =
            ExecuteForReply<TDeviceCmd_75_R>(bus, cmd, Msg::UploadFail);
        // Another page's slots would land on the wrong addresses.
        if (reply->PageIndex() != page)
            ShowErrorAndAbort(GetMsg(Msg::UploadFail));
        // IPTableIndex gives the address for a page and slot. Slots for which it returns 0 or less
        // are skipped, such as the ones past 246 on the last page.
        for (int slot = 0; slot < kIPPageSlots; ++slot) {
            const int address = IPTableIndex(page, slot);
            if (address > 0)
                device.SetIPMap(address, reply->Addr(slot));
        }
    }
}

void DownloadIPMapping(const TDevice_KLA& device, TBus& bus, IProgress&) {
    // Every page is built into the vector first, so each PackOrAbort runs before any frame reaches
    // the bus.
    std::vector<TDeviceCmd_74_S> pages(kIPPages);
    for (int page = 1; page <= kIPPages; ++page) {
        TDeviceCmd_74_S& cmd = pages[static_cast<std::size_t>(page - 1)];
        cmd.SetPageIndex(page);
        // Slots past address 246 keep the 255 they were created with and go out as filler.
        for (int slot = 0; slot < kIPPageSlots; ++slot) {
            const int address = IPTableIndex(page, slot);
            if (address > 0)
                cmd.SetAddr(slot, device.IPMap(address));
        }
        PackOrAbort(cmd, Msg::DownloadFail);
    }
    // Each page overwrites its own sixteen addresses: the pages not sent keep what they held.
    TWriteTally taken;
    // The note stays empty while no page has been taken. After that it gives the tally's text
    // against the total page count.
    const TDeviceHoldsNote note([&] {
        return taken.Untouched()
                   ? QString()
                   : GetMsg(Msg::DeviceHoldsFrames).arg(taken.Text()).arg(static_cast<int>(pages.size()));
    });
    // Each page counts as one in the tally.
    for (TDeviceCmd_74_S& cmd : pages)
        taken.Send(1, [&] { ExecuteForSuccess(bus, cmd, Msg::DownloadFail); });
}

// ---- Sequence

TDeviceSequence KLASequence() {
    TDeviceSequence s;
    // Listed in the order Upload reads them: 0x71, 0x73, the two tags, the floor map, then the IP
    // table.
    s.Upload = {
        {TModelPart::DeviceParams,
         [](TBaseDevice& d, TBus& bus, IProgress& p) { UploadDeviceParams(AsKLA(d), bus, p); }},
        {TModelPart::AdvanceParams,
         [](TBaseDevice& d, TBus& bus, IProgress&) { UploadAdvanceParams(AsKLA(d), bus); }},
        {TModelPart::ProjectName,
         [](TBaseDevice& d, TBus& bus, IProgress& p) { UploadProjectName(d, bus, p, TTagCommands::Common); }},
        {TModelPart::DeviceName,
         [](TBaseDevice& d, TBus& bus, IProgress& p) { UploadDeviceName(d, bus, p, TTagCommands::Common); }},
        {TModelPart::Mapping,
         [](TBaseDevice& d, TBus& bus, IProgress& p) { UploadMapping(AsKLA(d), bus, p); }},
        {TModelPart::Lists,
         [](TBaseDevice& d, TBus& bus, IProgress& p) { UploadIPMapping(AsKLA(d), bus, p); }},
    };
    s.UploadProgressMax = kUploadProgressMax;
    s.UploadDeviceInfo = [](TBaseDevice& d, TBus& bus) { UploadDeviceInfo(AsKLA(d), bus); };
    // Each area gives its id, button text, pre-send check, send step and success text. An empty
    // check, as for tags and mapping, means nothing is checked before sending.
    s.Areas = {
        {TDownloadAreaId::Params, QStringLiteral("Download Parameter"),
         [](const TBaseDevice& d) {
             // The generic field checks run before the switch's own room and guard-lodge rules,
             // and the first rule broken aborts before any frame is packed.
             CheckParamFields(d);
             CheckSwitchAdvance(SwitchAdvanceTexts(AsKLA(d)));
         },
         [](TBaseDevice& d, TBus& bus, IProgress& p) { DownloadSwitchParams(AsKLA(d), bus, p); },
         DownloadSuccessText},
        {TDownloadAreaId::Tags,
         QStringLiteral("Download Tags"),
         {},
         [](TBaseDevice& d, TBus& bus, IProgress&) { DownloadTags(d, TTagCommands::Common, bus); },
         DownloadSuccessText},
        {TDownloadAreaId::Mapping,
         QStringLiteral("Download Mapping"),
         {},
         [](TBaseDevice& d, TBus& bus, IProgress& p) { DownloadMapping(AsKLA(d), bus, p); },
         DownloadSuccessText},
        // Announced as every other download is: a silent success cannot be told from no click.
        {TDownloadAreaId::IPTable, QStringLiteral("Download Mapping"),
         [](const TBaseDevice& d) { CheckIPMaps(AsKLA(d)); },
         [](TBaseDevice& d, TBus& bus, IProgress& p) { DownloadIPMapping(AsKLA(d), bus, p); },
         DownloadSuccessText},
    };
    return s;
}
