// Feeds arbitrary payloads to the reply classes through ParseReturnCmd, as the communication
// thread and ExecuteCommand do: a parse either gives an object or none, never reads past the
// payload. Byte 0 is the code of a registered reply class (any other value picks one by its
// remainder), the rest is its payload.
#include "protocol/base_cmd.h"
#include "protocol/cmd_manager.h"
#include "protocol/protocol_consts.h"
#include "transport/frame_codec.h"

#include <QList>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QList<uint8_t> replyCodes = [] {
        RegisterAllCommands();
        QList<uint8_t> codes;
        for (int code = 0; code < 256; ++code)
            if (CmdManager().GetCmdClass(QStringLiteral("R"), static_cast<uint8_t>(code)))
                codes << static_cast<uint8_t>(code);
        return codes;
    }();
    if (size < 1 || replyCodes.isEmpty())
        return 0;
    const uint8_t code = replyCodes.contains(data[0]) ? data[0] : replyCodes.at(data[0] % replyCodes.size());
    const QByteArray payload(reinterpret_cast<const char*>(data + 1),
                             static_cast<qsizetype>(qMin<size_t>(size - 1, Bus::kMaxPayloadLen)));
    ParseReturnCmd(BuildFrame(code, payload));
    return 0;
}
