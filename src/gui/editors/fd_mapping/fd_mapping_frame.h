#pragma once

// The "Monitor Mapping" page: the floor (FD) map of a device, edited in a grid and exchanged with
// the device in floor-map frames. TPirnFDMappingFrame serves the Tolu and Pirn editors (0x3E/0x3F),
// TKLAFDMappingFrame the switch editor (0x76/0x77); they differ only in the model they borrow and
// so in the command pair the core operations use for it.
//
// Embedding it in an editor:
//
//   FFDMappingFrame = new TPirnFDMappingFrame(typeid(TDevice_Pirn), this);
//   AddPage(FFDMappingFrame, "Monitor Mapping");
//   FFDMappingFrame->SetProgress(&Progress());                 // the editor's progress bar
//   connect(FFDMappingFrame, &TFDMappingFrame::MappingChanged, this, [this] { MarkDataChanged(); });
//   ...
//   void CreateDevice() override { ...; FFDMappingFrame->SetDevice(pirn.get()); ... }
//   void ShowMapping() override { FFDMappingFrame->ShowMapping(); }   // after New, Open, Upload
//   void ReadMapping() override { FFDMappingFrame->ReadMapping(); }   // before every save
//   void UploadMapping() override { FFDMappingFrame->UploadMapping(); }
//
// The grid's rows stay apart from the model until ReadMapping (or "Download Mapping") copies them
// in; ShowMapping replaces them from the model.

#include "devices/door_devices.h"
#include "devices/switch_device.h"
#include "framework/base_work_frame.h"
#include "operations/fd_mapping_operations.h"
#include "operations/list_grids.h"
#include "tables/record_table.h"
#include "widgets/list_grid_frame.h"

#include <QPushButton>
#include <functional>

class QTableView;
class TFDMappingForm;
class TRecordTableModel;

// "Add" adds nothing once the table holds this many entries.
inline constexpr int kFDMapTableCapacity = 90;
// "Add" stops below what a device keeps, so a list built by hand always fits; a longer list read
// from a device (up to kFDMapMaxEntries) is shown and sent back whole.
static_assert(kFDMapTableCapacity <= kFDMapMaxEntries);

class TFDMappingFrame : public TBaseFrame {
    Q_OBJECT
public:
    // Shows the entry dialog modally and returns its result (QDialog::Accepted or Rejected).
    using TDialogRunner = std::function<int(TFDMappingForm& form)>;

    ~TFDMappingFrame() override;

    // The progress of the hosting editor (not owned; none: nobody watches).
    void SetProgress(IProgress* progress) { FProgress = progress; }
    void SetBus(TBusSource bus) { FBus = std::move(bus); }
    // Replaces how the entry dialog is shown; by default through UserDialogs().ExecDialog.
    void SetDialogRunner(TDialogRunner runner);

    // ---- Operations
    // Rebuilds the table from the model's list, in list order; the first row becomes current.
    void LoadMapping() { FList->Load(); }
    // Rebuilds the model's list from the table's rows, in row order.
    void SaveMapping() { FList->Save(); }
    // Reads the list from the device into the model, then LoadMapping. A failure ends the action
    // after its box: the model keeps the entries read so far, the table still shows the earlier
    // ones (LoadMapping did not run), so the next SaveMapping puts those back.
    void UploadMapping();
    // Writes the model's list to the device, then "Download success!". A failure ends the action
    // after its box.
    void DownloadMapping();

    // ---- The editor's template steps
    void ShowMapping() { LoadMapping(); }
    void ReadMapping() { SaveMapping(); }

    // ---- Button handlers, each a whole user action
    void Btn_AddMapClick();
    void Btn_EditMapClick();
    void Btn_DelMapClick() { Btn_DelMap()->click(); }
    // SaveMapping, then the owning editor's "mapping" area (the link check, the entries' checks,
    // the frames); a frame outside an editor sends with DownloadMapping.
    void Btn_DownloadMapClick() { Btn_DownloadMap()->click(); }

    // ---- Controls
    TListGridFrame* ListFrame() const { return FList; }
    TRecordTable& Query_Mapping() { return FList->Table(); }
    TRecordTableModel* MappingModel() const { return FList->Model(); }
    QTableView* NameListGrid() const { return FList->View(); }
    QPushButton* Btn_AddMap() const { return FList->Button("Btn_AddMap"); }
    QPushButton* Btn_EditMap() const { return FList->Button("Btn_EditMap"); }
    QPushButton* Btn_DelMap() const { return FList->Button("Btn_DelMap"); }
    QPushButton* Btn_DownloadMap() const { return FList->Button("Btn_DownloadMap"); }
    QPushButton* Btn_Print() const { return FList->Button("Btn_Print"); }

signals:
    // The user changed the mapping: added, edited (in the dialog or in a cell) or deleted a row.
    // Not sent while LoadMapping fills the table.
    void MappingChanged();

protected:
    TFDMappingFrame(TListGrid grid, QWidget* parent);

    bool HasDevice() const { return FList->Device() != nullptr; }
    void SetListDevice(TBaseDevice* device) { FList->SetDevice(device); }
    // The bus steps for the borrowed model's floor map.
    virtual void UploadModelMap(TBus& bus, IProgress& progress) = 0;
    virtual void DownloadModelMap(TBus& bus, IProgress& progress) = 0;

private:
    IProgress& Progress() const;
    // The editor this frame is a page of; nullptr outside one.
    TBaseDeviceWorkFrame* OwnerEditor() const;
    // Shows the dialog for an entry; true when it closed with OK.
    bool RunEntryDialog(TFDMappingForm& form);
    // Stores the dialog's trimmed texts into the pending row and posts it.
    void PostEntry(const TFDMappingForm& form);

    TListGridFrame* FList = nullptr;
    IProgress* FProgress = nullptr;
    TBusSource FBus;
    TDialogRunner FDialogRunner;
};

// The frame over one model type; the model type chooses the command pair (the overloads of the
// core floor-map operations).
template <class TDevice>
class TFDMappingFrameT : public TFDMappingFrame {
public:
    // The floor map of the type whose model class is modelType.
    TFDMappingFrameT(std::type_index modelType, QWidget* parent)
        : TFDMappingFrame(TypeListGrid(modelType, TListGridId::FloorMap), parent) {}

    // The editor's model (not owned); set by the editor when it creates the model.
    TDevice* Device() const { return FDevice; }
    void SetDevice(TDevice* device) {
        FDevice = device;
        SetListDevice(device);
    }

protected:
    void UploadModelMap(TBus& bus, IProgress& progress) override { ::UploadMapping(*FDevice, bus, progress); }
    void DownloadModelMap(TBus& bus, IProgress& progress) override {
        ::DownloadMapping(*FDevice, bus, progress);
    }

private:
    TDevice* FDevice = nullptr;
};

// The Tolu and Pirn editors' frame: 0x3E/0x3F.
class TPirnFDMappingFrame : public TFDMappingFrameT<TDevice_Dor> {
public:
    // modelType: the Tolu's or the Pirn's model class, whose type's floor map the frame shows.
    explicit TPirnFDMappingFrame(std::type_index modelType = typeid(TDevice_Pirn), QWidget* parent = nullptr)
        : TFDMappingFrameT(modelType, parent) {}
};

// The switch editor's frame: 0x76/0x77.
class TKLAFDMappingFrame : public TFDMappingFrameT<TDevice_KLA> {
public:
    explicit TKLAFDMappingFrame(QWidget* parent = nullptr) : TFDMappingFrameT(typeid(TDevice_KLA), parent) {}
};
