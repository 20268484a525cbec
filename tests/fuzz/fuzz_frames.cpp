// Feeds arbitrary bytes through the receiver's checks exactly as the communication thread
// does (IsBadFrame after every byte, ExtractFrame at an end byte), and every valid frame, plus
// the raw input as a payload, through every registered reply class.
#include "protocol/base_cmd.h"
#include "protocol/cmd_manager.h"
#include "transport/frame_codec.h"
#include "transport/protocol_consts.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RegisterAllCommands();
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    QByteArray frame;
    for (char c : input) {
        if (frame.isEmpty() && static_cast<uint8_t>(c) != Bus::kFrameStart)
            continue;
        frame.append(c);
        if (frame.size() > Bus::kMaxFrameLen) {
            frame.clear();
            continue;
        }
        if (static_cast<uint8_t>(c) == Bus::kFrameEnd) {
            const QByteArray valid = ExtractFrame(frame);
            if (!valid.isEmpty()) {
                if (CheckFrame(valid))
                    ParseReturnCmd(valid);
                frame.clear();
                continue;
            }
        }
        if (IsBadFrame(frame))
            frame.clear();
    }
    CheckFrame(input);

    // Every reply class against the input as its payload.
    if (size >= 1) {
        const QByteArray payload = input.mid(1);
        for (int code = 0; code < 256; ++code) {
            const QByteArray f = BuildFrame(static_cast<uint8_t>(code), payload.left(255));
            ParseReturnCmd(f);
        }
    }
    return 0;
}
