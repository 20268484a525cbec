/*
 * Builds outgoing frames and checks incoming ones. BuildFrame lays out start, code, BCD length,
 * payload, checksum and end byte. Incoming bytes are undoubled for the start byte, then for the
 * end byte, and checked by declared length and checksum. A frame failing the checksum after
 * undoubling may still pass on the checksum of its bytes as received. ParseReturnCmd turns a valid
 * frame into a reply object found by its code.
 */
#include "frame_codec.h"

#include "protocol/base_cmd.h"
#include "protocol/cmd_manager.h"
#include "protocol/encodings.h"
#include "protocol/protocol_consts.h"

#include <exception>

namespace {
// The declared payload length, or -1 when the length bytes do not decode.
int DeclaredLength(const QByteArray& frame) {
    // The start, code and both length bytes must be present.
    if (frame.size() < 4)
        return -1;
    const uint8_t b2 = static_cast<uint8_t>(frame.at(2));
    const uint8_t b3 = static_cast<uint8_t>(frame.at(3));
    // Length bytes below 0x30 are refused before decoding, and any std::exception from the decoder
    // also gives -1.
    if (b2 < 0x30 || b3 < 0x30)
        return -1;
    try {
        return static_cast<int>(BcdToInt(frame.mid(2, 2)));
    } catch (const std::exception&) {
        return -1;
    }
}
} // namespace

QByteArray BuildFrame(uint8_t code, const QByteArray& payload) {
    QByteArray frame;
    // Six framing bytes go around the payload: start, code, two length bytes, checksum and end.
    frame.reserve(payload.size() + 6);
    frame.append(static_cast<char>(Bus::kFrameStart));
    frame.append(static_cast<char>(code));
    frame.append(IntToBcd(payload.size(), 2));
    frame.append(payload);
    // The checksum covers start byte through payload, taken before the checksum and end byte are
    // appended.
    frame.append(static_cast<char>(CalcCheckSum(frame)));
    frame.append(static_cast<char>(Bus::kFrameEnd));
    return frame;
}

QByteArray BuildCmdFrame(const TBaseDeviceCmd& cmd) {
    return BuildFrame(cmd.CmdCode(), cmd.CmdData());
}

uint8_t CalcCheckSum(const QByteArray& bytes) {
    uint8_t sum = 0;
    for (char c : bytes)
        sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
    // Bytes summing to 0x12 give 0x42, while a sum of 0x30 or more stays as it is.
    if (sum < 0x30)
        sum = static_cast<uint8_t>(sum + 0x30);
    return sum;
}

QByteArray RemoveDoubledBytes(const QByteArray& bytes, uint8_t special) {
    // Works on a copy so the checksum byte can be lowered in place. The output picks up the
    // lowered value when the loop reaches that position.
    QByteArray w = bytes;
    QByteArray out;
    out.reserve(w.size());
    const qsizetype checksumPos = w.size() - 2;
    for (qsizetype i = 0; i < w.size(); ++i) {
        const uint8_t b = static_cast<uint8_t>(w.at(i));
        out.append(static_cast<char>(b));
        if (b == special && i + 1 < w.size() && static_cast<uint8_t>(w.at(i + 1)) == special) {
            // The second byte of the pair is skipped. With special 0x03, "03 03" becomes "03" and
            // the checksum byte drops by 0x03, wrapping modulo 256.
            ++i;
            if (checksumPos >= 0)
                w[checksumPos] = static_cast<char>(static_cast<uint8_t>(w.at(checksumPos)) - special);
        }
    }
    return out;
}

bool CheckFrame(const QByteArray& frame) {
    if (frame.size() < 7)
        return false;
    // The body is all but checksum and end byte, and must be 4 header bytes plus the declared
    // payload. Length 05 needs a 9-byte body and an 11-byte frame.
    const QByteArray body = frame.left(frame.size() - 2);
    const int len = DeclaredLength(frame);
    if (len < 0)
        return false;
    if (body.size() != len + 4)
        return false;
    return CalcCheckSum(body) == static_cast<uint8_t>(frame.at(frame.size() - 2));
}

namespace {
// The device sums the bytes it sends, doubled ones included, before raising a sum below 0x30.
// Lowering its checksum per undoubled pair gives the sum of the undoubled frame back only when
// neither sum met that raise, so the checksum is also checked over the bytes as received. A
// frame accepted that way gets the checksum of its undoubled bytes.
QByteArray AcceptedByRawChecksum(const QByteArray& raw, QByteArray u) {
    // Only worth trying when undoubling shrank the bytes and both forms are at least frame-sized.
    if (raw.size() < 7 || u.size() < 7 || raw.size() == u.size())
        return {};
    if (CalcCheckSum(raw.left(raw.size() - 2)) != static_cast<uint8_t>(raw.at(raw.size() - 2)))
        return {};
    // The undoubled frame gets its own checksum, so the result passes CheckFrame.
    u[u.size() - 2] = static_cast<char>(CalcCheckSum(u.left(u.size() - 2)));
    return CheckFrame(u) ? u : QByteArray();
}
} // namespace

bool IsBadFrame(const QByteArray& bytes) {
    if (bytes.size() < 7)
        return false;
    // Length bytes below 0x30 as received can never decode, so the frame is already lost.
    if (static_cast<uint8_t>(bytes.at(2)) < 0x30 || static_cast<uint8_t>(bytes.at(3)) < 0x30)
        return true;
    const QByteArray u = RemoveDoubledBytes(RemoveDoubledBytes(bytes, Bus::kFrameStart), Bus::kFrameEnd);
    const int len = DeclaredLength(u);
    if (len < 0)
        return true;
    // More bytes than a full frame of the declared length, or a length past the payload limit,
    // cannot be completed.
    if (u.size() > len + 6 || len > Bus::kMaxPayloadLen)
        return true;
    // Only a frame of exactly full size is judged on its checksum, since a shorter one may still
    // grow.
    if (u.size() == len + 6 && !CheckFrame(u) && AcceptedByRawChecksum(bytes, u).isEmpty())
        return true;
    return false;
}

QByteArray ExtractFrame(const QByteArray& bytes) {
    if (bytes.size() < 6)
        return {};
    const QByteArray u = RemoveDoubledBytes(RemoveDoubledBytes(bytes, Bus::kFrameStart), Bus::kFrameEnd);
    // Without the end byte as its last undoubled byte the frame is not complete yet.
    if (u.isEmpty() || static_cast<uint8_t>(u.back()) != Bus::kFrameEnd)
        return {};
    if (CheckFrame(u))
        return u;
    return AcceptedByRawChecksum(bytes, u);
}

QByteArray FramePayload(const QByteArray& frame) {
    const int len = DeclaredLength(frame);
    // A zero or undecodable length, or a frame too short for it, gives an empty payload.
    if (len <= 0 || frame.size() < len + 4)
        return {};
    return frame.mid(4, len);
}

std::unique_ptr<TBaseDeviceCmd> ParseReturnCmd(const QByteArray& frame) {
    if (frame.size() < 2)
        return nullptr;
    const uint8_t code = static_cast<uint8_t>(frame.at(1));
    // Reply classes are looked up under the "R" kind by the frame's code byte.
    const TDeviceCmdClass* cls = CmdManager().GetCmdClass(QStringLiteral("R"), code);
    if (!cls)
        return nullptr;
    // Creating, filling or parsing may throw, and any std::exception gives nullptr.
    try {
        std::unique_ptr<TBaseDeviceCmd> cmd = cls->Create();
        cmd->SetCmdCode(code);
        cmd->SetCmdData(FramePayload(frame));
        cmd->DoParse();
        return cmd;
    } catch (const std::exception&) {
        return nullptr;
    }
}
