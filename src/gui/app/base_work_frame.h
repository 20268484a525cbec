#pragma once

// The device editor base frame: the pages, controls and project-file operations every device
// editor shares, and the template of virtual steps through which an editor uploads from the
// device, downloads to it, shows its model and reads its controls back.
//
// Writing an editor (TPirnWorkFrame and its kin):
//
//   class TPirnWorkFrame : public TBaseDeviceWorkFrame {
//   public:
//       explicit TPirnWorkFrame(QWidget* parent) : TBaseDeviceWorkFrame(parent) {
//           SetDeviceType("Pirn");
//           SetSaveDialog("Pirn Project File(*.pirn)", "pirn");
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
//       void UploadDeviceParams() override {
//           UploadPirnParams(Pirn(), Progress());                      // the step in core/operations
//           ShowDeviceParams();
//       }
//       void ShowDeviceParams() override {
//           TInternalEdit filling(*this);                              // own change handlers keep still
//           ...
//       }
//   };
//
// and one line in CreateWorkFrame (work_frame_factory.cpp).
//
// Extension points, in short:
// - Construction is two-step: the constructor builds the controls, then CreateWorkFrame calls
//   Initialize(), which runs the virtual CreateDevice(). A descendant's CreateDevice creates its
//   model, hands it to its sub-frames and passes ownership with SetDevice().
// - Pages: Page_Param() is the (empty) "Parameter" page, with a vertical layout; AddPage()
//   appends a page after it; WorkPage() is the page control. On the "Information" page,
//   SetVoltageRowsVisible / SetAccessRowsVisible / GroupBox_RegionInfo() hide what a model does not
//   have, and AddDeviceInfoRow() adds a value row (reset to "Unknown" with the others).
// - Bus steps: override the empty template steps; each may end the action with
//   ShowErrorAndAbort (through the core operations), which the base turns into a clean stop:
//   cursor, progress bar and tip label are restored on every path. Progress() is the IProgress
//   for core operations (SetTip shows the tip label, Update is UpdateProgress); ProgressBar(),
//   TipLabel() and UpdateProgress() serve sub-frames. A descendant's own button handlers run
//   their body through RunUserAction and hold a TDeviceOperationGuard.
// - Upload: the "Upload" button (and a Yes to the new-device question) runs RunUpload(): the link
//   check, the busy cursor and clean-up around UploadAll(). The lift, switch and Garv editors
//   override UploadAll() with their own sequence, using ProgressBar() and UpdateProgress().
// - The installer tags: Edit_ProjectName() / Edit_DeviceName() belong to the base; the
//   descendant's ShowDeviceParams / ReadDeviceParams fill them and read them back.
// - The link: DeviceLinked() (public, so sub-frames can ask their owner frame) asks the main
//   window (IWorkFrameHost) whether a device of this editor's type is linked.
// - Unsaved changes: the user's edits raise DataChanged. Line edits, spin boxes, combo boxes,
//   check boxes and item models registered with WatchEdits / WatchModel do it on their own
//   (ignored while FInternalEdit is set or while ShowDevice runs); anything else calls
//   MarkDataChanged(). An upload that changes the project raises it too.

#include "operations/op_common.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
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

// The program's common frame class; sub-frames of the editors derive from it too.
class TBaseFrame : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// What an editor needs of the window that hosts it (the main window).
class IWorkFrameHost {
public:
    virtual ~IWorkFrameHost() = default;
    // A device of the open editor's type is linked.
    virtual bool DeviceLinked() const = 0;
    // The application title and the window caption: "VE-Vuzura - " followed by the text.
    virtual void SetProjectTitle(const QString& text) = 0;
};

class TBaseDeviceWorkFrame : public TBaseFrame, private IProgress {
    Q_OBJECT
public:
    explicit TBaseDeviceWorkFrame(QWidget* parent = nullptr);
    ~TBaseDeviceWorkFrame() override;

    // Second construction step (CreateDevice is virtual); run once by CreateWorkFrame.
    void Initialize();

    // ---- Used by the main window. Each may end the current action (EAbort) after a box.
    void New();
    void OpenFile(const QString& fileName);
    void Save();
    // A cancelled save dialog ends the current action silently.
    void SaveAs();
    // Offers to save unsaved changes.
    void QuerySave();
    void OnDeviceUnLink();
    // A device of this editor's type has appeared.
    virtual void CheckNewDevice();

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

    // ---- Progress, for the editor and its sub-frames
    // A value below 0 advances the bar by one, else sets it; shows the bar, repaints, and lets
    // the window repaint while input is thrown away.
    void UpdateProgress(int value);
    IProgress& Progress() { return *this; }
    QProgressBar* ProgressBar() const { return FProgressBar; }
    QLabel* TipLabel() const { return FTipLabel; }

    // ---- Button handlers (each a whole user action)
    void Btn_UploadClick();
    void Btn_DownloadTagsClick();
    void Btn_ClearTagsClick();
    void Btn_WriteRegionCodeClick();

    // ---- Controls
    QTabWidget* WorkPage() const { return FWorkPage; }
    QWidget* Page_Info() const { return FPageInfo; }
    QWidget* Page_Param() const { return FPageParam; }
    QPushButton* Btn_Upload() const { return FBtnUpload; }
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
    // The save dialog's filter and default suffix ("Pirn Project File(*.pirn)", "pirn").
    const QString& SaveDialogFilter() const { return FSaveFilter; }
    const QString& SaveDialogSuffix() const { return FSaveSuffix; }

protected:
    // ---- For descendants
    void SetDevice(std::unique_ptr<TBaseDevice> device);
    void SetDeviceType(const QString& value) { FDeviceType = value; }
    void SetSaveDialog(const QString& filter, const QString& defaultSuffix);
    IWorkFrameHost* Host() const;
    // Appends a page after the existing ones; returns its index.
    int AddPage(QWidget* page, const QString& caption);
    void SetVoltageRowsVisible(bool visible);
    void SetAccessRowsVisible(bool visible);
    // A further value row of "Device Information", showing "Unknown" until set.
    QLabel* AddDeviceInfoRow(const QString& caption);
    // Raise DataChanged on the user's changes in these controls / this model.
    void WatchEdits(QWidget* root);
    void WatchModel(QAbstractItemModel* model);
    void MarkDataChanged();

    // Set while the editor fills its own controls; change handlers ignore changes meanwhile.
    bool FInternalEdit = false;
    class TInternalEdit {
    public:
        explicit TInternalEdit(TBaseDeviceWorkFrame& frame) : FFrame(frame), FWas(frame.FInternalEdit) {
            frame.FInternalEdit = true;
        }
        ~TInternalEdit() { FFrame.FInternalEdit = FWas; }
        TInternalEdit(const TInternalEdit&) = delete;
        TInternalEdit& operator=(const TInternalEdit&) = delete;

    private:
        TBaseDeviceWorkFrame& FFrame;
        bool FWas;
    };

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
    // Show the whole model: ShowDeviceInfo, ShowDeviceParams, ShowPasswords, ShowAdvanceParams,
    // ShowUserInterface, ShowButtons, ShowMapping.
    virtual void ShowDevice();
    virtual void ReadEdits() {}
    // The upload sequence of the "Upload" button (after its link check).
    virtual void UploadAll();
    virtual void UploadDeviceParams() {}
    virtual void UploadDeviceInfo() {}
    virtual void UploadPasswords() {}
    virtual void UploadAdvanceParams() {}
    virtual void UploadButtons() {}
    virtual void UploadMapping() {}
    // 0x36 frame type "0" into the model and Edit_ProjectName.
    virtual void UploadProjectName();
    // 0x36 frame type "1" into the model and Edit_DeviceName.
    virtual void UploadDeviceName();
    virtual void UploadUserInterface() {}
    // 0xC0 into a door-station model, then ShowAccessInfo; nothing for other models.
    virtual void UploadAccessInfo();
    // Creates the model (SetDevice) and hands it to the sub-frames.
    virtual void CreateDevice() {}
    // 0x33 frame type "0" / "1" from the model.
    virtual void DownloadProjectName();
    virtual void DownloadDeviceName();
    virtual void DownloadDeviceParams() {}
    virtual void DownloadAdvanceParams() {}
    virtual void DownloadPasswords() {}
    virtual void DownloadButtons() {}
    virtual void DownloadUserInterface() {}
    virtual void DownloadMapping() {}
    virtual void ShowAccessInfo();
    virtual void ShowDeviceInfo();
    virtual void ShowDeviceParams() {}
    virtual void ShowPasswords() {}
    virtual void ShowAdvanceParams() {}
    virtual void ShowUserInterface() {}
    virtual void ShowButtons() {}
    virtual void ShowMapping() {}
    virtual void ReadDeviceParams() {}
    virtual void ReadPasswords() {}
    virtual void ReadAdvanceParams() {}
    virtual void ReadUserInterface() {}
    virtual void ReadButtons() {}
    virtual void ReadMapping() {}
    // Puts the parameter controls to factory values.
    virtual void ResetParams() {}

    // The body of the "Upload" button without the action wrapper: link check, busy cursor,
    // UploadAll, clean-up. CheckNewDevice runs it as if the button were pressed.
    void RunUpload();

private:
    // IProgress
    void SetMax(int max) override;
    void Update(int value) override { UpdateProgress(value); }
    void SetTip(const QString& tip) override;

    void BuildControls();
    QWidget* BuildInfoPage();
    void ShowProjectTitle(const QString& fileName);
    // The project as its file would hold it, without the file's header; compared around an
    // upload to tell whether it changed anything.
    QByteArray ProjectContent() const;
    QList<QLabel*> ValueLabels() const;
    void NoteUserChange();

    bool FDataChanged = false;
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
