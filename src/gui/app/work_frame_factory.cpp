#include "work_frame_factory.h"

#include "base_work_frame.h"
#include "devices/base_device.h"
#include "devices/device_types.h"
#include "editors/door/door_editors.h"
#include "editors/door/garv_editor.h"
#include "editors/lift_switch/lift_editor.h"
#include "editors/lift_switch/switch_editor.h"

#include <QLineEdit>
#include <QStringView>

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

// The editor of each type that has one of its own, and the picture its information page shows.
struct TEditorRow {
    QStringView Type;
    std::unique_ptr<TBaseDeviceWorkFrame> (*Create)(QWidget* parent);
    TDevicePictureKind Picture;
};
constexpr auto kDoor = TDevicePictureKind::DoorStation;
constexpr auto kLift = TDevicePictureKind::LiftController;
constexpr TEditorRow kEditors[] = {
    {u"Vexa", &Make<TVexaWorkFrame>, kDoor},
    {u"Tolu", &Make<TToluWorkFrame>, kDoor},
    {u"Pirn", &Make<TPirnWorkFrame>, kDoor},
    {u"Garv", &Make<TGarvWorkFrame>, kDoor},
    {u"QV-KLA", &Make<TKLAWorkFrame>, TDevicePictureKind::NetworkSwitch},
    {u"DA-LIFT", &Make<TDALIFTWorkFrame>, kLift},
    {u"DA-LIFT_V2", &Make<TDALIFT2WorkFrame>, kLift},
};

const TEditorRow* EditorRow(const QString& typeText) {
    for (const TEditorRow& row : kEditors)
        if (row.Type == typeText)
            return &row;
    return nullptr;
}

std::unique_ptr<TBaseDeviceWorkFrame> Initialized(std::unique_ptr<TBaseDeviceWorkFrame> frame,
                                                  const QString& typeText) {
    frame->Initialize(typeText);
    if (const TEditorRow* row = EditorRow(typeText))
        frame->SetDevicePicture(row->Picture);
    return frame;
}
} // namespace

std::unique_ptr<TBaseDeviceWorkFrame> CreateWorkFrame(const QString& typeText, QWidget* parent) {
    if (!FindDeviceType(typeText))
        return nullptr;
    if (const TEditorRow* row = EditorRow(typeText))
        return Initialized(row->Create(parent), typeText);
    return CreateBaseWorkFrame(typeText, parent);
}

std::unique_ptr<TBaseDeviceWorkFrame> CreateBaseWorkFrame(const QString& typeText, QWidget* parent) {
    if (!FindDeviceType(typeText))
        return nullptr;
    return Initialized(std::make_unique<TGenericWorkFrame>(parent), typeText);
}
