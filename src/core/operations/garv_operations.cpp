/*
 * Reads a device's identity, label map and name list over the bus and writes the two lists back,
 * with the field and row rules checked before any write. A write builds and packs every page with
 * BuildPages, then WritePages sends the clear command and the pages, so a value that cannot be
 * packed stops the action before the device's list is touched. A read clears the model's list,
 * asks for the size and fetches the pages through ReadPages, raising the bar's maximum, which it
 * shares with GarvSequence's other upload steps.
 */
#include "garv_operations.h"

#include "device_sequences.h"
#include "devices/garv_device.h"
#include "i18n/messages.h"
#include "protocol/garv_commands.h"
#include "util/str_utils.h"

#include <vector>

namespace {

// The time-out is set on the command before it is sent; the reply must report success or the
// action ends with the download failure message.
void SendWithTimeOut(TBus& bus, TBaseDeviceCmd& cmd, std::chrono::milliseconds timeOut) {
    cmd.SetTimeOutLen(static_cast<int>(timeOut.count()));
    ExecuteForSuccess(bus, cmd, Msg::DownloadFail);
}

// The list's pages in order, each packed: a value that cannot travel ends the action here, before
// anything is sent.
template <class TPage, class TItem, class TAdd>
std::vector<TPage> BuildPages(const std::vector<TItem>& items, int pageEntries, TAdd add) {
    // A new page starts at every pageEntries-th item and takes the 1-based position of its first
    // item: with 7 per page, items 0, 7 and 14 open pages 1, 8 and 15. An empty list gives no
    // pages.
    std::vector<TPage> pages;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i % pageEntries == 0) {
            pages.emplace_back();
            pages.back().SetFrameNum(static_cast<int>(i) + 1);
        }
        add(pages.back(), items[i]);
    }
    // Pages are packed only once all are filled, and any failure ends the action before WritePages
    // can send anything.
    for (TPage& page : pages)
        PackOrAbort(page, Msg::DownloadFail);
    return pages;
}

template <class TClear, class TPage>
void WritePages(TBus& bus, std::vector<TPage>& pages, int entryCount, int pageEntries, IProgress& progress) {
    // One step for the clear command and one per entry.
    progress.SetMax(entryCount + 1);
    progress.Update(0);
    // The clear goes out even when there are no pages, so writing an empty list sends only this
    // command.
    TClear clear;
    clear.SetWantReturnData(true);
    SendWithTimeOut(bus, clear, kGarvClearTimeOut);
    progress.Update(-1);
    TWriteTally sent;
    // Builds the message of how many of entryCount entries went out, from the tally.
    const TDeviceHoldsNote note(
        [&] { return GetMsg(Msg::DeviceHoldsListEntries).arg(sent.Text()).arg(entryCount); });
    for (TPage& page : pages) {
        // A page carries the entries not yet counted, at most pageEntries: 10 entries in pages of
        // 7 give 7, then 3.
        const int entries = std::min(pageEntries, entryCount - sent.Taken());
        sent.Send(entries, [&] { SendWithTimeOut(bus, page, kGarvPageTimeOut); });
        for (int i = 0; i < entries; ++i)
            progress.Update(-1);
        // The last page, partly filled, counts once more.
        if (entries < pageEntries)
            progress.Update(-1);
    }
}

// The list's size, then its pages at positions 1, 1 + pageEntries, ...; each page's entries go to
// add in order.
template <class TSize, class TSizeReply, class TRead, class TReadReply, class TAdd>
void ReadPages(TBus& bus, int pageEntries, IProgress& progress, int& progressMax, TAdd add) {
    TSize size;
    // The size reply's frame number field holds the list's entry count, from which the page count
    // follows.
    const int count = ExecuteForReply<TSizeReply>(bus, size, Msg::UploadFail)->FrameNum();
    const int pages = GarvPageCount(count, pageEntries);
    // progressMax is the caller's running maximum, so each list read adds its pages to what
    // earlier steps set.
    progressMax += pages;
    progress.SetMax(progressMax);
    for (int p = 1; p <= pages; ++p) {
        TRead request;
        request.SetFrameNum(GarvPagePosition(p, pageEntries));
        add(*ExecuteForReply<TReadReply>(bus, request, Msg::UploadFail));
        progress.Update(-1);
    }
}

std::unique_ptr<TDeviceCmd_81_R> ReadIdentity(TBus& bus, int failMsg) {
    TDeviceCmd_81_S cmd;
    return ExecuteForReply<TDeviceCmd_81_R>(bus, cmd, failMsg);
}

// Never returns: the message names the list and the entry counted from 1, so index 0 shows as
// entry 1.
[[noreturn]] void EntryFails(const char* list, int index, const QString& problem) {
    ShowErrorAndAbort(GetMsg(Msg::GarvListEntry).arg(QLatin1String(list)).arg(index + 1).arg(problem));
}

// The grids limit typing; a longer label or name from a file is shown whole, and refused here
// rather than cut to what the wire holds (a label's last eight, a name's first twenty characters).
QString TooLongProblem(const QString& value, int limit) {
    // Empty when the value fits: with a limit of 8, a 9-character label is refused with its text
    // and the limit.
    return value.size() > limit ? GetMsg(Msg::TextTooLong).arg(value).arg(limit) : QString();
}

TDevice_Garv& AsGarv(TBaseDevice& device) {
    // A dynamic_cast to a reference throws std::bad_cast when the device is not a TDevice_Garv.
    return dynamic_cast<TDevice_Garv&>(device);
}
const TDevice_Garv& AsGarv(const TBaseDevice& device) {
    return dynamic_cast<const TDevice_Garv&>(device);
}

} // namespace

// ---- Grid rules

QString GarvInputAddrProblem(const QString& value) {
    // Lower-case letters pass because the text is upper-cased first; an empty value passes, and a
    // letter outside A to Z, such as an accented one, is refused.
    for (QChar c : value.toUpper())
        if (c != QLatin1Char('-') && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')) &&
            !(c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            return GetMsg(Msg::InvalidInputAddress);
    return QString();
}

QString GarvIpIndexProblem(const QString& value) {
    if (value.isEmpty())
        return QString();
    // The length and digit checks come first, so toInt only sees up to three digits: "12a" and
    // "1234" fail before conversion, while "007" reads as 7 and passes.
    if (value.size() > 3 || !IsDigitStr(value) || value.toInt() > kGarvIpIndexMax ||
        value.toInt() < kGarvIpIndexMin)
        return GetMsg(Msg::InvalidIpIndex) + value +
               GetMsg(Msg::IpIndexRange)
                   .arg(kGarvIpIndexMin)
                   .arg(kGarvIpIndexMax)
                   .arg(kGarvIpIndexReadsEmpty);
    // A value in range can still be refused: 240 gets its own message.
    if (value.toInt() == kGarvIpIndexReadsEmpty)
        return GetMsg(Msg::IpIndexReadsEmpty).arg(value);
    return QString();
}

QString GarvRoomNoProblem(const QString& value) {
    // Empty passes here; GarvMapRowProblem and GarvNameRowProblem are what require a room number.
    if (value.isEmpty() || (value.size() == 4 && IsDigitStr(value)))
        return QString();
    return GetMsg(Msg::GarvInvalidRoomNo);
}

QString GarvMapRowProblem(const QString& inputAddr, const QString& roomNo) {
    if (inputAddr.isEmpty())
        return GetMsg(Msg::InputAddress);
    if (roomNo.isEmpty())
        return GetMsg(Msg::GarvInputRoomNo);
    return QString();
}

QString GarvNameRowProblem(const QString& roomNo, const QString& name) {
    if (roomNo.isEmpty())
        return GetMsg(Msg::GarvInputRoomNo);
    if (name.isEmpty())
        return GetMsg(Msg::InputName);
    return QString();
}

void CheckGarvMapList(const TDevice_Garv& device) {
    // All five results are computed for an entry, and the first non-empty one in this order ends
    // the action: the label's characters, its length, the IP index, the room number, then the
    // required fields.
    for (int i = 0; i < device.MapCount(); ++i) {
        const TGarvMapItem& item = *device.MapItem(i);
        for (const QString& problem :
             {GarvInputAddrProblem(item.CusLabel()), TooLongProblem(item.CusLabel(), kGarvLabelLen),
              GarvIpIndexProblem(item.DorAddr()), GarvRoomNoProblem(item.FDAddr()),
              GarvMapRowProblem(item.CusLabel(), item.FDAddr())})
            if (!problem.isEmpty())
                EntryFails("Maps", i, problem);
    }
}

void CheckGarvNameList(const TDevice_Garv& device) {
    // The capacity is checked before any entry, so 253 entries are refused whatever they hold.
    if (device.NameListCount() > kGarvNameListCapacity)
        ShowErrorAndAbort(
            GetMsg(Msg::GarvNameListTooLong).arg(device.NameListCount()).arg(kGarvNameListCapacity));
    for (int i = 0; i < device.NameListCount(); ++i) {
        const TGarvNameListItem& item = *device.NameListItem(i);
        for (const QString& problem :
             {GarvRoomNoProblem(item.FDAddr()), GarvNameRowProblem(item.FDAddr(), item.Name()),
              TooLongProblem(item.Name(), kGarvNameLen)})
            if (!problem.isEmpty())
                EntryFails("NameList", i, problem);
    }
}

// ---- Bus steps

void UploadDeviceParams(TDevice_Garv& device, TBus& bus, IProgress& progress) {
    progress.SetTip(GetMsg(Msg::UploadingDeviceProperty));
    // Unlike UploadDeviceInfo, this step sets the bar's tip; both read the same identity.
    TakeIdentity(*ReadIdentity(bus, Msg::UploadDeviceParamsFail), device);
}

void UploadDeviceInfo(TDevice_Garv& device, TBus& bus) {
    TakeIdentity(*ReadIdentity(bus, Msg::UploadDeviceInfoFail), device);
}

void UploadInputTable(TDevice_Garv& device, TBus& bus, IProgress& progress, int& progressMax) {
    // The model's list is cleared before reading, so a failed page leaves only the entries read
    // before it.
    device.ClearMapList();
    ReadPages<TDeviceCmd_84_S, TDeviceCmd_84_R, TDeviceCmd_83_S, TDeviceCmd_83_R>(
        bus, kGarvMapPageEntries, progress, progressMax, [&device](const TDeviceCmd_83_R& page) {
            for (const TGarvMapEntry& e : page.MapList())
                device.AddMapItem(TGarvMapItem(e.CusLabel(), e.FDAddr(), e.DorAddr()));
        });
}

void UploadNameTable(TDevice_Garv& device, TBus& bus, IProgress& progress, int& progressMax) {
    device.ClearNameList();
    ReadPages<TDeviceCmd_87_S, TDeviceCmd_87_R, TDeviceCmd_89_S, TDeviceCmd_89_R>(
        bus, kGarvNamePageEntries, progress, progressMax, [&device](const TDeviceCmd_89_R& page) {
            for (const TGarvNameEntry& e : page.NameList())
                device.AddNameListItem(TGarvNameListItem(e.FDAddr(), e.Name()));
        });
}

void DownloadInputTable(const TDevice_Garv& device, TBus& bus, IProgress& progress) {
    // All pages are built and packed before WritePages sends the clear command.
    std::vector<TDeviceCmd_82_S> pages = BuildPages<TDeviceCmd_82_S>(
        device.MapList(), kGarvMapPageEntries, [](TDeviceCmd_82_S& page, const TGarvMapItem& item) {
            page.AddMapItem(TGarvMapEntry(item.CusLabel(), item.FDAddr(), item.DorAddr()));
        });
    WritePages<TDeviceCmd_85_S>(bus, pages, device.MapCount(), kGarvMapPageEntries, progress);
}

void DownloadNameTable(const TDevice_Garv& device, TBus& bus, IProgress& progress) {
    std::vector<TDeviceCmd_86_S> pages = BuildPages<TDeviceCmd_86_S>(
        device.NameList(), kGarvNamePageEntries, [](TDeviceCmd_86_S& page, const TGarvNameListItem& item) {
            page.AddItem(TGarvNameEntry(item.FDAddr(), item.Name()));
        });
    WritePages<TDeviceCmd_88_S>(bus, pages, device.NameListCount(), kGarvNamePageEntries, progress);
}

// ---- The sequence

TDeviceSequence GarvSequence() {
    // The bar's maximum grows by the pages of each list read; the steps of one Upload share it,
    // and its first step starts it afresh.
    auto progressMax = std::make_shared<int>(kGarvUploadProgressMax);
    TDeviceSequence s;
    s.UploadProgressMax = kGarvUploadProgressMax;
    s.Upload = {
        {TModelPart::DeviceParams,
         [progressMax](TBaseDevice& d, TBus& bus, IProgress& p) {
             *progressMax = kGarvUploadProgressMax;
             UploadDeviceParams(AsGarv(d), bus, p);
         }},
        {TModelPart::Mapping,
         [progressMax](TBaseDevice& d, TBus& bus, IProgress& p) {
             UploadInputTable(AsGarv(d), bus, p, *progressMax);
         }},
        {TModelPart::Lists,
         [progressMax](TBaseDevice& d, TBus& bus, IProgress& p) {
             UploadNameTable(AsGarv(d), bus, p, *progressMax);
         }},
    };
    s.UploadDeviceInfo = [](TBaseDevice& d, TBus& bus) { UploadDeviceInfo(AsGarv(d), bus); };
    s.Areas = {
        TagsArea(TTagCommands::Common),
        {TDownloadAreaId::Map, QStringLiteral("Download Mapping"),
         [](const TBaseDevice& d) { CheckGarvMapList(AsGarv(d)); },
         [](TBaseDevice& d, TBus& bus, IProgress& p) { DownloadInputTable(AsGarv(d), bus, p); },
         DownloadSuccessText},
        {TDownloadAreaId::Names, QStringLiteral("Download"),
         [](const TBaseDevice& d) { CheckGarvNameList(AsGarv(d)); },
         [](TBaseDevice& d, TBus& bus, IProgress& p) { DownloadNameTable(AsGarv(d), bus, p); },
         DownloadSuccessText},
    };
    return s;
}
