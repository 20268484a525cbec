#include "work_frame_factory.h"

#include "base_work_frame.h"
#include "devices/base_device.h"
#include "devices/device_types.h"
#include "editors/door/door_editors.h"

#include <QLineEdit>

namespace {
// The base frame on a type's model, for types whose editor does not exist yet: it shows and
// reads back the installer tags, which every project has.
class TGenericWorkFrame : public TBaseDeviceWorkFrame {
public:
    TGenericWorkFrame(const QString& typeText, QWidget* parent) : TBaseDeviceWorkFrame(parent) {
        SetDeviceType(typeText);
        const QString extension = ProjectFileExtension(typeText);
        SetSaveDialog(ProjectFileFilter(typeText), extension.mid(1));
    }

protected:
    void CreateDevice() override { SetDevice(CreateDeviceModel(DeviceType())); }
    void ShowDeviceParams() override {
        Edit_ProjectName()->setText(Device()->ProjectName());
        Edit_DeviceName()->setText(Device()->DeviceName());
    }
    void ReadDeviceParams() override {
        Device()->SetProjectName(Edit_ProjectName()->text());
        Device()->SetDeviceName(Edit_DeviceName()->text());
    }
    void ReadEdits() override { ReadDeviceParams(); }
};

template <class T>
std::unique_ptr<TBaseDeviceWorkFrame> Make(QWidget* parent) {
    return std::make_unique<T>(parent);
}
} // namespace

QString ProjectFileFilter(const QString& typeText) {
    static const struct {
        const char* Type;
        const char* Title;
    } kTitles[] = {
        {"Vexa", "Vexa Project File"},
        {"Tolu", "Tolu Project File"},
        {"Pirn", "Pirn Project File"},
        {"DA-LIFT", "DA-LIFE V1 Project File"},
        {"DA-LIFT_V2", "DA-LIFE V2 Project File"},
        {"QV-KLA", "KLA Project File"},
        {"Garv", "Garv Project File"},
    };
    for (const auto& entry : kTitles)
        if (typeText == QLatin1String(entry.Type))
            return QStringLiteral("%1(*%2)").arg(QLatin1String(entry.Title), ProjectFileExtension(typeText));
    return QString();
}

std::unique_ptr<TBaseDeviceWorkFrame> CreateWorkFrame(const QString& typeText, QWidget* parent) {
    if (!DeviceTypeTexts().contains(typeText))
        return nullptr;
    std::unique_ptr<TBaseDeviceWorkFrame> frame;
    // Each editor adds its line here, e.g.
    //   if (typeText == QLatin1String("Pirn")) frame = Make<TPirnWorkFrame>(parent);
    if (typeText == QLatin1String("Vexa"))
        frame = Make<TVexaWorkFrame>(parent);
    if (typeText == QLatin1String("Tolu"))
        frame = Make<TToluWorkFrame>(parent);
    if (typeText == QLatin1String("Pirn"))
        frame = Make<TPirnWorkFrame>(parent);
    if (!frame)
        return CreateBaseWorkFrame(typeText, parent);
    frame->Initialize();
    return frame;
}

std::unique_ptr<TBaseDeviceWorkFrame> CreateBaseWorkFrame(const QString& typeText, QWidget* parent) {
    if (!DeviceTypeTexts().contains(typeText))
        return nullptr;
    auto frame = std::make_unique<TGenericWorkFrame>(typeText, parent);
    frame->Initialize();
    return frame;
}
