/*
 * Sorts each byte read into echo or received, checked against the bytes queued by Expect. Feed
 * takes them off one at a time. A mismatch, the deadline or Reset ends the wait through GiveUp.
 */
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

void TEchoFilter::Expect(const QByteArray& bytes, TBusTime deadline) {
    if (!Active() || bytes.isEmpty())
        return;
    // The first write becomes the current one at once, and later ones only queue their sizes.
    // Writes of 3 then 2 bytes give FWriteLeft 3 and FWrites [2].
    if (FExpected.isEmpty())
        FWriteLeft = bytes.size();
    else
        FWrites.append(bytes.size());
    FExpected.append(bytes);
    // The newest write's deadline covers all bytes still expected, earlier writes' included.
    FDeadline = deadline;
}

bool TEchoFilter::Expecting(TBusTime time) const {
    return !FExpected.isEmpty() && time <= FDeadline;
}

TEchoFilter::TFed TEchoFilter::Feed(uint8_t byte, TBusTime time) {
    TFed fed;
    if (!Expecting(time)) {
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
