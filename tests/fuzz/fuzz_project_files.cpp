// Loads arbitrary bytes as a project file of one of the seven device types through the same
// loader the editors use. A load either succeeds or throws EVuzuraError; whatever loads must
// save and load again. Besides the raw input, the input is also spliced into a valid file of
// one type and loaded as that type, so the fuzzer reaches the attribute and list readers without
// having to invent the whole skeleton first. One type per load keeps a run short: a file of
// another type is refused after the same parse.
#include "devices/device_types.h"
#include "devices/door_devices.h"
#include "devices/lift_devices.h"
#include "util/errors.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
// A valid file of every type (UTF-8, a few list entries each), in DeviceTypeTexts() order.
const QList<QByteArray>& Templates() {
    static const QList<QByteArray> templates = [] {
        QList<QByteArray> list;
        for (const QString& type : DeviceTypeTexts()) {
            const auto model = CreateDeviceModel(type);
            if (auto* dor = dynamic_cast<TDevice_Dor*>(model.get()))
                dor->AddMap(TFDMapItem(QStringLiteral("0101"), QStringLiteral("0102")));
            if (auto* vexa = dynamic_cast<TDevice_Vexa*>(model.get()))
                vexa->AddNameList(TVexaNameListItem());
            if (auto* lift = dynamic_cast<TDevice_LiftBase*>(model.get()))
                lift->AddMapItem(TDALIFTItem());
            const QByteArray utf16 = model->SaveToBytes().mid(2);
            list << QString::fromUtf16(reinterpret_cast<const char16_t*>(utf16.constData()), utf16.size() / 2)
                        .toUtf8();
        }
        return list;
    }();
    return templates;
}

void LoadAs(const QString& type, const QByteArray& bytes) {
    const QString fileName = QStringLiteral("fuzz-input");
    const auto model = CreateDeviceModel(type);
    try {
        model->LoadFromBytes(bytes, fileName);
    } catch (const EVuzuraError&) {
        return;
    }
    const auto again = CreateDeviceModel(type);
    try {
        again->LoadFromBytes(model->SaveToBytes(), fileName);
    } catch (const EVuzuraError&) {
        std::abort(); // a loaded model wrote a file it cannot read back
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList types = DeviceTypeTexts();
    LoadAs(types.at(static_cast<qsizetype>(size % static_cast<size_t>(types.size()))), input);

    // Byte 0 picks the template, bytes 1-2 the offset, byte 3 whether the rest overwrites
    // or is inserted there.
    if (size >= 4) {
        const qsizetype type = data[0] % Templates().size();
        QByteArray spliced = Templates().at(type);
        const qsizetype offset = (data[1] | (data[2] << 8)) % spliced.size();
        const QByteArray rest = input.mid(4);
        if (data[3] & 1)
            spliced.insert(offset, rest);
        else
            spliced.replace(offset, rest.size(), rest);
        LoadAs(types.at(type), spliced);
    }
    return 0;
}
