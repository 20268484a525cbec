#pragma once

// The device editor base frame: the pages, controls and project-file operations every device
// editor shares, and the template of virtual steps through which an editor uploads from the
// device, downloads to it, shows its model and reads its controls back.
//
// Writing an editor (TPirnWorkFrame and its kin): the bus side of a type is its sequence
// (operations/device_sequences.h), so the editor only builds its pages and shows and reads them:
//
//   class TPirnWorkFrame : public TBaseDeviceWorkFrame {
//   public:
//       explicit TPirnWorkFrame(QWidget* parent) : TBaseDeviceWorkFrame(parent) {
//           FParamFrame = new TPirnParamFrame(Page_Param());           // fill the "Parameter" page
//           Page_Param()->layout()->addWidget(FParamFrame);
//           FFDMappingFrame = new TPirnFDMappingFrame(this);
//           AddPage(FFDMappingFrame, "Monitor Mapping");              // further pages, in order
//           WatchEdits(FParamFrame);                                   // user edits raise DataChanged
//       }
//   protected:
//       void CreateDevice() override {                                 // runs from Initialize()
//           auto pirn = std::make_unique<TDevice_Pirn>();
//           FFDMappingFrame->SetDevice(pirn.get());                    // sub-frames borrow the model
//           SetDevice(std::move(pirn));
//       }
//       void ShowDeviceParams() override {                             // also after an Upload step
//           const auto filling = InternalEdit();                       // own change handlers keep still
//           FParamFrame->ShowGeneralParams(DeviceAs<TDevice_Pirn>());  // the typed model
//       }
//       void ParamFrameBtn_ParameterDownloadClick() {
//           RunUserAction([this] { ReadParamPages(); DownloadArea(TDownloadAreaId::Params); });
//       }
//   };
//
// and one row in the editor table of work_frame_factory.cpp. The type's texts (save-dialog filter,
// extension) come from its row of the device-type table.
//
// Extension points, in short:
// - Construction is two-step: the constructor builds the controls, then CreateWorkFrame calls
//   Initialize(type, host), which runs the virtual CreateDevice(). A descendant's CreateDevice
//   creates its model, hands it to its sub-frames and passes ownership with SetDevice(); it
//   reaches the model, typed, with DeviceAs<T>() (the class it created).
// - Pages: Page_Param() is the (empty) "Parameter" page, with a vertical layout; AddPage()
//   appends a page after it; WorkPage() is the page control. On the "Information" page,
//   SetVoltageRowsVisible / SetAccessRowsVisible / GroupBox_RegionInfo() hide what a model does not
//   have, and AddDeviceInfoRow() adds a value row (reset to "Unknown" with the others).
// - Upload: the "Upload" button (and a Yes to the new-device question) runs RunUpload(): the link
//   check, the busy cursor and clean-up around the type's Upload sequence; after each step
//   ShowPart() shows what it read (the Show... steps below). A failing step ends the action with
//   its message; cursor, progress bar and tip label are restored on every path.
// - Download buttons: the handler reads its pages into the model, then DownloadArea(area) runs the
//   area of the type's sequence. Progress() is the IProgress for core operations (SetTip shows the
//   tip label, Update is UpdateProgress); ProgressBar(), TipLabel() and UpdateProgress() serve
//   sub-frames. A descendant's own button handlers run their body through RunUserAction and hold a
//   TDeviceOperationGuard.
// - The installer tags: Edit_ProjectName() / Edit_DeviceName() belong to the base, which shows
//   them with the parameters and reads them back before the project is saved, compared or
//   reported; the descendants leave them alone.
// - The host: the main window (IWorkFrameHost) is given to Initialize and is the editor's only
//   way to the window. DeviceLinked() (public, so sub-frames can ask their owner frame) asks it
//   whether a device of this editor's type is linked; SetTracing() switches the trace collection.
//   The editor tells the project's title by ProjectTitleChanged. The window in turn speaks to the
//   editor only through its public methods.
// - Unsaved changes: the user's edits raise DataChanged. Line edits, spin boxes, combo boxes,
//   check boxes and item models registered with WatchEdits / WatchModel do it on their own
//   (ignored while FInternalEdit is set or while ShowDevice runs); anything else calls
//   MarkDataChanged(). An upload that changes the project raises it too.

#include "app_pictures.h"
#include "base_frame.h"
#include "operations/device_sequences.h"
#include "operations/op_common.h"
#include "transport/bus.h"
#include "work_frame_host.h"

#include <QPointer>
#include <QScopedValueRollback>
#include <QString>
#include <QWidget>
#include <memory>
#include <type_traits>
#include <vector>

class QAbstractItemModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class TBaseDevice;

class TBaseDeviceWorkFrame : public TBaseFrame, private IProgress {
    Q_OBJECT
public:
    explicit TBaseDeviceWorkFrame(QWidget* parent = nullptr);
    ~TBaseDeviceWorkFrame() override;

    // Second construction step (CreateDevice is virtual); run once by CreateWorkFrame with the
    // editor's device type text and the window that hosts the editor (none in some tests).
    void Initialize(const QString& deviceType, IWorkFrameHost* host);

    // ---- Used by the main window. Each may end the current action (EAbort) after a box.
    void New();
    void OpenFile(const QString& fileName);
    void Save();
    // A cancelled save dialog ends the current action silently.
    void SaveAs();
    // Offers to save unsaved changes.
    void QuerySave();
    // The commissioning report of the project as it stands on screen, as a PDF the user names; a
    // cancelled dialog ends the current action silently.
    void ExportReport();
    // The link state shown on the information page: "Please connect device" only while no
    // device of this editor's type is linked.
    void OnDeviceUnLink();
    void OnDeviceLink();
    // The picture beside the device identity (set by the editor factory from the type).
    void SetDevicePicture(TDevicePictureKind kind);
    // A device of this editor's type has appeared: its identity is read and shown. The station the
    // project already showed (the same model and serial number, read again) is taken back as it is
    // and true returned, with nothing asked. Another is offered for reading, unless only its
    // identity is wanted (a project just opened); the question answers No on Enter, since Yes
    // replaces the project's values with the station's.
    enum class TNewDeviceOffer { OfferReading, IdentityOnly };
    virtual bool CheckNewDevice(TNewDeviceOffer offer = TNewDeviceOffer::OfferReading);
    // The station's card count after a card operation changed it, shown on the information page.
    void ShowDeviceCardCount(int count);
    // The model text the linked device answered, shown before its identity is read.
    void ShowLinkedModel(const QString& model);

    bool DataChanged() const { return FDataChanged; }
    void SetDataChanged(bool value) { FDataChanged = value; }
    TBaseDevice* Device() const { return FDevice.get(); }
    const QString& DeviceType() const { return FDeviceType; }
    // The serial number of the device last read completely (set by the editors' uploads).
    const QString& SavedSerial() const { return FSavedSerial; }
    void SetSavedSerial(const QString& value) { FSavedSerial = value; }

    // The main window's answer whether a device of this editor's type is linked; false without a
    // host. Sub-frames ask it through their owner frame.
    bool DeviceLinked() const;
    // Switches the host's collection of trace reports (nothing without a host): while on, each
    // report is handed to onReport on the window's thread.
    void SetTracing(bool on, IWorkFrameHost::TTraceSink onReport = {});
    // The bus of the host; a missing one ends the action with an error.
    TBus& Bus() const;
    // The bus of the host, nullptr while there is none.
    TBus* HostBus() const;
    // A command of another action is still on the bus.
    bool BusBusy() const;
    // What a download button does once its pages are in the model: the link check ("The device
    // not connected"), the area's checks, the busy cursor and clean-up around sending it, then
    // the area's information box. Public so that a sub-frame's button runs its owner's area. An
    // area the type does not have is refused with a message (a button wired to the wrong area).
    void DownloadArea(TDownloadAreaId id);
    // The link check alone, for a button that reads its pages before DownloadArea: a missing
    // device is told before anything on the pages is judged.
    void RequireLinkFor(TDownloadAreaId id);
    // "Compare With Device": reads the linked device with the Upload into a fresh model (the
    // project stays as it is), shows every difference and, when asked, downloads only the areas
    // that differ (every area's checks pass before the first is sent).
    void CompareWithDevice();

    // ---- Progress, for the editor and its sub-frames
    // A value below 0 advances the bar by one, else sets it; shows the bar, repaints, and lets
    // the window repaint while input is thrown away.
    void UpdateProgress(int value);
    IProgress& Progress() { return *this; }
    QProgressBar* ProgressBar() const { return FProgressBar; }
    QLabel* TipLabel() const { return FTipLabel; }

    // ---- Button handlers (each a whole user action)
    void Btn_UploadClick();
    // Asks the running sequence to end before its next exchange.
    void Btn_CancelClick();
    void Btn_DownloadTagsClick();
    void Btn_ClearTagsClick();
    void Btn_WriteRegionCodeClick();

    // ---- Controls
    QTabWidget* WorkPage() const { return FWorkPage; }
    QWidget* Page_Info() const { return FPageInfo; }
    QWidget* Page_Param() const { return FPageParam; }
    QPushButton* Btn_Upload() const { return FBtnUpload; }
    QPushButton* Btn_Cancel() const { return FBtnCancel; }
    QLineEdit* Edit_ProjectName() const { return FEditProjectName; }
    QLineEdit* Edit_DeviceName() const { return FEditDeviceName; }
    QPushButton* Btn_DownloadTags() const { return FBtnDownloadTags; }
    QPushButton* Btn_ClearTags() const { return FBtnClearTags; }
    QGroupBox* GroupBox_RegionInfo() const { return FGroupRegionInfo; }
    QPushButton* Btn_WriteRegionCode() const { return FBtnWriteRegionCode; }
    QLabel* Label_Model() const { return FLabelModel; }
    QLabel* Label_HDVer() const { return FLabelHDVer; }
    QLabel* Label_SoftVer() const { return FLabelSoftVer; }
    QLabel* Label_Serial() const { return FLabelSerial; }
    QLabel* Label_WorkVoltage() const { return FLabelWorkVoltage; }
    QLabel* Label_StandbyVoltage() const { return FLabelStandbyVoltage; }
    QLabel* Label_AccessControl() const { return FLabelAccessControl; }
    QLabel* Label_AccessCardNumber() const { return FLabelAccessCardNumber; }
    QLabel* Label_RegionNo() const { return FLabelRegionNo; }
    QLabel* Label_LocationNo() const { return FLabelLocationNo; }
    QLabel* Image_Device() const { return FImageDevice; }
    QLabel* Label_ConnectDevice() const { return FConnectNote; }
    // The save dialog's filter and default suffix ("Pirn Project File(*.pirn)", "pirn").
    const QString& SaveDialogFilter() const { return FSaveFilter; }
    const QString& SaveDialogSuffix() const { return FSaveSuffix; }

signals:
    // The project's title changed: its file name, or "UnNamed" for a new project. The window
    // shows it in its caption.
    void ProjectTitleChanged(const QString& title);

protected:
    // ---- For descendants
    void SetDevice(std::unique_ptr<TBaseDevice> device);
    // The model as the class the descendant's CreateDevice made it (or one of its bases): the
    // editor of a type works on that type's model only.
    template <class TModel>
    TModel& DeviceAs() const {
        static_assert(std::is_base_of_v<TBaseDevice, TModel>);
        return static_cast<TModel&>(*FDevice);
    }
    // Appends a page after the existing ones; returns its index.
    int AddPage(QWidget* page, const QString& caption);
    void SetVoltageRowsVisible(bool visible);
    void SetAccessRowsVisible(bool visible);
    // A model whose identity reply carries no region and location codes: once its identity is
    // read they show "Not Support" rather than an "Unknown" that would wait for a value.
    void SetRegionCodesReported(bool reported) { FRegionCodesReported = reported; }
    // A further value row of "Device Information", showing "Unknown" until set.
    QLabel* AddDeviceInfoRow(const QString& caption);
    // Raise DataChanged on the user's changes in these controls / this model.
    void WatchEdits(QWidget* root);
    void WatchModel(QAbstractItemModel* model);
    void MarkDataChanged();

    // Set while the editor fills its own controls; change handlers ignore changes meanwhile.
    bool FInternalEdit = false;
    // Sets FInternalEdit until the returned value goes out of scope.
    [[nodiscard]] QScopedValueRollback<bool> InternalEdit() {
        return QScopedValueRollback<bool>(FInternalEdit, true);
    }

    // Around a device operation of a button: the busy cursor while it runs; on every way out the
    // progress bar is hidden, the tip label emptied and the cursor restored.
    class TDeviceOperationGuard {
    public:
        explicit TDeviceOperationGuard(TBaseDeviceWorkFrame& frame);
        ~TDeviceOperationGuard();
        TDeviceOperationGuard(const TDeviceOperationGuard&) = delete;
        TDeviceOperationGuard& operator=(const TDeviceOperationGuard&) = delete;

    private:
        TBaseDeviceWorkFrame& FFrame;
    };

    // ---- The template steps. "Empty" ones do nothing here.
    // Show the whole model: ShowDeviceInfo, the tags, ShowDeviceParams, ShowPasswords,
    // ShowAdvanceParams, ShowUserInterface, ShowButtons, ShowMapping, ShowLists.
    virtual void ShowDevice();
    // Reads every page of the descendant into the model (the base reads the tags itself).
    virtual void ReadEdits() {}
    // Shows what an Upload step has just read into the model.
    virtual void ShowPart(TModelPart part);
    // Creates the model (SetDevice) and hands it to the sub-frames.
    virtual void CreateDevice() {}
    virtual void ShowAccessInfo();
    virtual void ShowDeviceInfo();
    virtual void ShowDeviceParams() {}
    virtual void ShowPasswords() {}
    virtual void ShowAdvanceParams() {}
    virtual void ShowUserInterface() {}
    virtual void ShowButtons() {}
    virtual void ShowMapping() {}
    virtual void ShowLists() {}
    virtual void ReadDeviceParams() {}
    virtual void ReadPasswords() {}
    virtual void ReadAdvanceParams() {}
    virtual void ReadButtons() {}
    virtual void ReadMapping() {}
    // Puts the parameter controls to factory values.
    virtual void ResetParams() {}

    // The type's bus sequence (operations/device_sequences.h).
    virtual const TDeviceSequence& Sequence() const;
    // The type's area, or the message that the type has none (EAbort).
    const TDownloadArea& AreaOrAbort(TDownloadAreaId id) const;
    // The identity only, then shown (the new-device check and the region-code test).
    void UploadDeviceInfo();

    // The body of the "Upload" button without the action wrapper: the link check (without a
    // device "The device not connected" at once), busy cursor, the type's Upload sequence with each
    // step shown, clean-up. CheckNewDevice runs it as if the button were pressed.
    void RunUpload();

private:
    // IProgress
    void SetMax(int max) override;
    void Update(int value) override { UpdateProgress(value); }
    void SetTip(const QString& tip) override;

    void BuildControls();
    QWidget* BuildInfoPage();
    QGroupBox* BuildTagsGroup(QWidget* page);
    QGroupBox* BuildRegionGroup(QWidget* page);
    QGroupBox* BuildDeviceGroup(QWidget* page);
    void ShowProjectTitle(const QString& fileName);
    // The installer tags: shown with the parameters, read back with the pages.
    void ShowTags();
    void ReadTags();
    // The tags and the descendant's pages into the model.
    void ReadProject();
    // The project as its file would hold it, without the file's header; compared around an
    // upload to tell whether it changed anything.
    QByteArray ProjectContent() const;
    QList<QLabel*> ValueLabels() const;
    void NoteUserChange();

    bool FDataChanged = false;
    bool FRegionCodesReported = true;
    IWorkFrameHost* FHost = nullptr;
    std::unique_ptr<TBaseDevice> FDevice;
    QString FDeviceType;
    QString FSavedSerial;
    QString FSaveFilter;
    QString FSaveSuffix;
    int FShowing = 0; // ShowDevice depth: changes made meanwhile are not the user's

    QTabWidget* FWorkPage = nullptr;
    QWidget* FPageInfo = nullptr;
    QWidget* FPageParam = nullptr;
    QLabel* FTipLabel = nullptr;
    QPushButton* FBtnUpload = nullptr;
    QPushButton* FBtnCancel = nullptr;
    QProgressBar* FProgressBar = nullptr;
    QLineEdit* FEditProjectName = nullptr;
    QLineEdit* FEditDeviceName = nullptr;
    QPushButton* FBtnDownloadTags = nullptr;
    QPushButton* FBtnClearTags = nullptr;
    QGroupBox* FGroupDeviceInfo = nullptr;
    QGroupBox* FGroupRegionInfo = nullptr;
    QPushButton* FBtnWriteRegionCode = nullptr;
    QLabel* FLabelModel = nullptr;
    QLabel* FLabelHDVer = nullptr;
    QLabel* FLabelSoftVer = nullptr;
    QLabel* FLabelSerial = nullptr;
    QLabel* FLabelWorkVoltage = nullptr;
    QLabel* FLabelStandbyVoltage = nullptr;
    QLabel* FLabelAccessControl = nullptr;
    QLabel* FLabelAccessCardNumber = nullptr;
    QLabel* FLabelRegionNo = nullptr;
    QLabel* FLabelLocationNo = nullptr;
    QLabel* FImageDevice = nullptr;
    QLabel* FConnectNote = nullptr;
    // Caption labels of the rows that editors hide.
    QLabel* FCaptionWorkVoltage = nullptr;
    QLabel* FCaptionStandbyVoltage = nullptr;
    QLabel* FCaptionAccessControl = nullptr;
    QLabel* FCaptionAccessCardNumber = nullptr;
    class QGridLayout* FDeviceInfoGrid = nullptr;
    QList<QLabel*> FExtraValueLabels;
};

// "Unknown" unless the text holds something.
QString TextOrUnknown(const QString& text);
// A supply voltage as the information page shows it: "%5.2f" above 0, else "Unknown".
QString VoltageText(double volts);
