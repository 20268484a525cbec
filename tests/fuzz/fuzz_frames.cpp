// Feeds arbitrary bytes through the frame receiver the communication thread uses, with arrival
// times that now and then leave a gap past the inter-byte limit, and checks what comes out:
// every frame is valid and parses or gives no reply object, bad frames begin at a start byte,
// no unit is longer than the receiver may collect. The reply parsers have a target of their
// own (fuzz_replies.cpp).
#include "protocol/base_cmd.h"
#include "protocol/cmd_manager.h"
#include "protocol/protocol_consts.h"
#include "transport/frame_codec.h"
#include "transport/frame_receiver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
void Check(const TFrameReceiver::TUnit& unit) {
    if (unit.Bytes.isEmpty() || unit.Bytes.size() > Bus::kMaxFrameLen + 1)
        std::abort();
    switch (unit.Kind) {
    case TFrameReceiver::TKind::Frame:
        if (!CheckFrame(unit.Bytes))
            std::abort();
        ParseReturnCmd(unit.Bytes);
        break;
    case TFrameReceiver::TKind::BadFrame:
        if (static_cast<uint8_t>(unit.Bytes.at(0)) != Bus::kFrameStart)
            std::abort();
        break;
    case TFrameReceiver::TKind::Stray:
        if (static_cast<uint8_t>(unit.Bytes.at(0)) == Bus::kFrameStart)
            std::abort();
        break;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RegisterAllCommands();
    if (size < 2)
        return 0;
    // Byte 0: bit 0 resynchronises; the rest picks which bytes follow a gap (a byte whose index
    // has all the mask's bits arrives after the inter-byte limit), byte 1 the time to start at.
    TFrameReceiver receiver;
    receiver.SetResync(data[0] & 1);
    const unsigned gapMask = (data[0] >> 1) | 0x08;
    TBusTime time = TBusTime{} + milliseconds(data[1]);
    for (size_t i = 2; i < size; ++i) {
        time += milliseconds((i & gapMask) == gapMask ? 101 : 1);
        if (auto unit = receiver.Feed(data[i], time))
            Check(*unit);
    }
    if (auto unit = receiver.Pause())
        Check(*unit);
    if (receiver.Collecting())
        std::abort();
    return 0;
}
