#include "echo_filter.h"

void TEchoFilter::SetMode(TEchoMode mode) {
    FMode = mode;
    Reset();
}

void TEchoFilter::Reset() {
    FSeen = false;
    GiveUp();
}

void TEchoFilter::EchoSeen() {
    FSeen = true;
}

void TEchoFilter::Expect(const QByteArray& bytes, uint32_t deadlineTick) {
    if (!Active() || bytes.isEmpty())
        return;
    if (FExpected.isEmpty())
        FWriteLeft = bytes.size();
    else
        FWrites.append(bytes.size());
    FExpected.append(bytes);
    FDeadline = deadlineTick;
}

bool TEchoFilter::Expecting(uint32_t tick) const {
    // The tick wraps: the deadline is still ahead while the signed distance to it is not negative.
    return !FExpected.isEmpty() && static_cast<int32_t>(FDeadline - tick) >= 0;
}

TEchoFilter::TFed TEchoFilter::Feed(uint8_t byte, uint32_t tick) {
    TFed fed;
    if (!Expecting(tick)) {
        GiveUp();
        fed.Received.append(static_cast<char>(byte));
        return fed;
    }
    if (static_cast<uint8_t>(FExpected.front()) != byte) {
        fed.Received = FMatched;
        fed.Received.append(static_cast<char>(byte));
        GiveUp();
        return fed;
    }
    fed.Echo.append(static_cast<char>(byte));
    FExpected.remove(0, 1);
    FMatched.append(static_cast<char>(byte));
    if (--FWriteLeft == 0) {
        // The write came back whole; the next one's bytes start anew.
        FMatched.clear();
        FWriteLeft = FWrites.isEmpty() ? 0 : FWrites.takeFirst();
    }
    return fed;
}

void TEchoFilter::GiveUp() {
    FExpected.clear();
    FMatched.clear();
    FWrites.clear();
    FWriteLeft = 0;
}
