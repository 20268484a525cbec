#pragma once

// Small helpers shared by the command-family tests.

#include "devices/param_fields.h"
#include "protocol/base_cmd.h"
#include "protocol/cmd_manager.h"
#include "transport/frame_codec.h"

#include <QByteArray>
#include <memory>

// Bytes from hexadecimal text; blanks are ignored ("30 31 A1").
inline QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

// The payload a request packs.
template <class T>
QByteArray Packed(T& cmd) {
    cmd.DoPacking();
    return cmd.CmdData();
}

// The reply object the bus layer builds from a received frame, as its expected class; nullptr
// when there is none or it is of another class.
template <class T>
std::unique_ptr<T> ParseReply(uint8_t code, const QByteArray& payload) {
    RegisterAllCommands();
    std::unique_ptr<TBaseDeviceCmd> cmd = ParseReturnCmd(BuildFrame(code, payload));
    if (!dynamic_cast<T*>(cmd.get()))
        return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(cmd.release()));
}

// A payload of the given length: the version "0" and then filler bytes, to be overwritten.
inline QByteArray Layout(int length, char fill = ' ') {
    QByteArray data(length, fill);
    data[0] = '0';
    return data;
}

inline void Put(QByteArray& data, int pos, const QByteArray& bytes) {
    data.replace(pos, bytes.size(), bytes);
}

// A fresh model with the rows a parameter block carries read from a reply.
template <class TModel>
std::unique_ptr<TModel> TakenFrom(const TBaseDeviceCmd& reply, const TParamBlock& block) {
    auto model = std::make_unique<TModel>();
    TakeParamBlock(*model, model->ParamFields(), block, reply.CmdData());
    return model;
}

// A parameter block's write command packed from a model's rows.
template <class TCmd, class TModel>
QByteArray PackedFrom(const TModel& model, const TParamBlock& block) {
    TCmd cmd;
    cmd.SetPacker(ParamBlockPacker(model, block));
    return Packed(cmd);
}
