#pragma once

#include <QByteArray>
#include <cstdint>
#include <memory>

class TBaseDeviceCmd;

// Frame: 02, code, payload length as two BCD bytes, payload, checksum, 03.

// The frame of a packed command. The sender doubles nothing.
QByteArray BuildCmdFrame(const TBaseDeviceCmd& cmd);
QByteArray BuildFrame(uint8_t code, const QByteArray& payload);
// Sum of the bytes modulo 256, raised by 0x30 when below 0x30.
uint8_t CalcCheckSum(const QByteArray& bytes);
// Undoubles a special byte a device doubled inside a frame, lowering the checksum byte (the
// next-to-last) by it for each undoubled pair.
QByteArray RemoveDoubledBytes(const QByteArray& bytes, uint8_t special);
// The bytes form one complete frame with a valid length and checksum.
bool CheckFrame(const QByteArray& frame);
// The bytes collected so far can no longer become a valid frame.
bool IsBadFrame(const QByteArray& bytes);
// The undoubled, valid frame, or empty.
QByteArray ExtractFrame(const QByteArray& bytes);
// The reply object of a valid frame, or nullptr when its code has no reply class or its
// payload does not parse.
std::unique_ptr<TBaseDeviceCmd> ParseReturnCmd(const QByteArray& frame);

// The payload of a valid frame.
QByteArray FramePayload(const QByteArray& frame);
