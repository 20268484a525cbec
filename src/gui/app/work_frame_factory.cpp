#include "work_frame_factory.h"

#include "base_work_frame.h"
#include "devices/base_device.h"
#include "devices/device_types.h"
#include "editors/door/door_editors.h"
#include "editors/door/garv_editor.h"
#include "editors/lift_switch/lift_editor.h"
#include "editors/lift_switch/switch_editor.h"

#include "devices/door_devices.h"
#include "devices/garv_device.h"
#include "devices/lift_devices.h"
#include "devices/switch_device.h"

#include <QLineEdit>
#include <typeindex>

namespace {
// The base frame on a type's model, for types whose editor does not exist yet: it shows and
// reads back the installer tags, which every project has.
class TGenericWorkFrame : public TBaseDeviceWorkFrame {
public:
    using TBaseDeviceWorkFrame::TBaseDeviceWorkFrame;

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

// The editor of each type, by the type's model class.
struct TEditorRow {
    std::type_index Model;
    std::unique_ptr<TBaseDeviceWorkFrame> (*Create)(QWidget* parent);
};
const TEditorRow kEditors[] = {
    {typeid(TDevice_Vexa), &Make<TVexaWorkFrame>},       {typeid(TDevice_Tolu), &Make<TToluWorkFrame>},
    {typeid(TDevice_Pirn), &Make<TPirnWorkFrame>},       {typeid(TDevice_Garv), &Make<TGarvWorkFrame>},
    {typeid(TDevice_KLA), &Make<TKLAWorkFrame>},         {typeid(TDevice_DALIFT), &Make<TDALIFTWorkFrame>},
    {typeid(TDevice_DALIFT2), &Make<TDALIFT2WorkFrame>},
};
} // namespace

bool HasOwnEditor(const TDeviceTypeInfo& type) {
    for (const TEditorRow& row : kEditors)
        if (row.Model == type.ModelType)
            return true;
    return false;
}

std::unique_ptr<TBaseDeviceWorkFrame> CreateWorkFrame(const QString& typeText, QWidget* parent) {
    const TDeviceTypeInfo* type = FindDeviceType(typeText);
    if (!type)
        return nullptr;
    for (const TEditorRow& row : kEditors)
        if (row.Model == type->ModelType) {
            std::unique_ptr<TBaseDeviceWorkFrame> frame = row.Create(parent);
            frame->Initialize(typeText);
            return frame;
        }
    return CreateBaseWorkFrame(typeText, parent);
}

std::unique_ptr<TBaseDeviceWorkFrame> CreateBaseWorkFrame(const QString& typeText, QWidget* parent) {
    if (!FindDeviceType(typeText))
        return nullptr;
    auto frame = std::make_unique<TGenericWorkFrame>(parent);
    frame->Initialize(typeText);
    return frame;
}
