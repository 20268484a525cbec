/*
 * Maps device type texts to editor frames. A fixed table pairs each model class with a frame maker
 * and a device picture, and types without a row get a generic frame built on their own model.
 * Every frame is made first, then Initialize is called with the type text and the host, and only
 * then is the picture set. An unknown type text yields nullptr.
 */
#include "work_frame_factory.h"

#include "devices/base_device.h"
#include "devices/device_types.h"
#include "editors/door/door_editors.h"
#include "editors/door/garv_editor.h"
#include "editors/lift_switch/lift_editor.h"
#include "editors/lift_switch/switch_editor.h"
#include "framework/base_work_frame.h"

#include "devices/door_devices.h"
#include "devices/garv_device.h"
#include "devices/lift_devices.h"
#include "devices/switch_device.h"

#include <typeindex>

namespace {
// The base frame on a type's model, for types whose editor does not exist yet: the base shows
// and reads back the installer tags, which every project has.
class TGenericWorkFrame : public TBaseDeviceWorkFrame {
public:
    using TBaseDeviceWorkFrame::TBaseDeviceWorkFrame;

protected:
    // The generic frame builds its device from the type's own model class.
    void CreateDevice() override { SetDevice(CreateDeviceModel(DeviceType())); }
};

template <class T>
std::unique_ptr<TBaseDeviceWorkFrame> Make(QWidget* parent) {
    return std::make_unique<T>(parent);
}

// The editor of each type, by the type's model class, and the picture its information page shows.
struct TEditorRow {
    std::type_index Model;
    std::unique_ptr<TBaseDeviceWorkFrame> (*Create)(QWidget* parent);
    TDevicePictureKind Picture;
};
constexpr auto kDoor = TDevicePictureKind::DoorStation;
constexpr auto kLift = TDevicePictureKind::LiftController;
// Rows match on the exact model class, so a subclass of a listed model needs a row of its own.
const TEditorRow kEditors[] = {
    {typeid(TDevice_Vexa), &Make<TVexaWorkFrame>, kDoor},
    {typeid(TDevice_Tolu), &Make<TToluWorkFrame>, kDoor},
    {typeid(TDevice_Pirn), &Make<TPirnWorkFrame>, kDoor},
    {typeid(TDevice_Garv), &Make<TGarvWorkFrame>, kDoor},
    {typeid(TDevice_KLA), &Make<TKLAWorkFrame>, TDevicePictureKind::NetworkSwitch},
    {typeid(TDevice_DALIFT), &Make<TDALIFTWorkFrame>, kLift},
    {typeid(TDevice_DALIFT2), &Make<TDALIFT2WorkFrame>, kLift},
};

const TEditorRow* EditorRow(const TDeviceTypeInfo& type) {
    // A linear search in which the first matching row wins.
    for (const TEditorRow& row : kEditors)
        if (row.Model == type.ModelType)
            return &row;
    return nullptr;
}

std::unique_ptr<TBaseDeviceWorkFrame> Initialized(std::unique_ptr<TBaseDeviceWorkFrame> frame,
                                                  const TDeviceTypeInfo& type, const QString& typeText,
                                                  IWorkFrameHost* host) {
    // Initialize comes before the picture; a frame whose type has no row gets no picture here.
    frame->Initialize(typeText, host);
    if (const TEditorRow* row = EditorRow(type))
        frame->SetDevicePicture(row->Picture);
    return frame;
}
} // namespace

bool HasOwnEditor(const TDeviceTypeInfo& type) {
    return EditorRow(type) != nullptr;
}

std::unique_ptr<TBaseDeviceWorkFrame> CreateWorkFrame(const QString& typeText, IWorkFrameHost* host,
                                                      QWidget* parent) {
    const TDeviceTypeInfo* type = FindDeviceType(typeText);
    if (!type)
        return nullptr;
    if (const TEditorRow* row = EditorRow(*type))
        return Initialized(row->Create(parent), *type, typeText, host);
    // A known type without a row of its own falls back to the generic frame.
    return CreateBaseWorkFrame(typeText, host, parent);
}

std::unique_ptr<TBaseDeviceWorkFrame> CreateBaseWorkFrame(const QString& typeText, IWorkFrameHost* host,
                                                          QWidget* parent) {
    const TDeviceTypeInfo* type = FindDeviceType(typeText);
    if (!type)
        return nullptr;
    // This can also be called for a type that has its own editor: it then gets the generic frame,
    // yet still that row's picture, because Initialized looks the row up again.
    return Initialized(std::make_unique<TGenericWorkFrame>(parent), *type, typeText, host);
}
