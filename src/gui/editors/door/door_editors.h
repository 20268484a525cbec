#pragma once

// The door-station editors: TVexaWorkFrame, TToluWorkFrame and TPirnWorkFrame fill in the base
// frame's template steps for their models. The bus steps are the core door operations
// (operations/door_operations.h); the editors add the pages, the show and read steps, and the two
// buttons of the parameter frame.
//
// Pages, after the base's "Information" and "Parameter":
//   Vexa: "NameList", "Access"; Tolu and Pirn: "Monitor Mapping", "Access".
// The Vexa has no voltages in its identity reply and hides the two voltage rows.

#include "app/base_work_frame.h"

class QWidget;
class TDevice_Vexa;
class TDevice_Tolu;
class TDevice_Pirn;
class TVexaParamFrame;
class TToluParamFrame;
class TPirnParamFrame;
class TPirnFDMappingFrame;

class TVexaWorkFrame : public TBaseDeviceWorkFrame {
    Q_OBJECT
public:
    explicit TVexaWorkFrame(QWidget* parent = nullptr);

    TVexaParamFrame* ParamFrame() const { return FParamFrame; }
    // Empty pages until their frames arrive.
    QWidget* NameListPage() const { return FNameListPage; }
    QWidget* AccessPage() const { return FAccessPage; }
    TDevice_Vexa& Vexa() const;

    // "Download Parameter": the general and advanced pages into the model, then 0x50 and 0x54,
    // then "Download success!".
    void ParamFrameBtn_ParameterDownloadClick();
    // "Restore To Default": the page controls to factory values.
    void ParamFrameBtn_ResetParamsClick();

protected:
    void CreateDevice() override;
    void ShowDeviceParams() override;
    void ShowAdvanceParams() override;
    void ReadDeviceParams() override;
    void ReadAdvanceParams() override;
    void ReadEdits() override;
    void ResetParams() override;
    void UploadDeviceParams() override;
    void UploadDeviceInfo() override;
    void UploadAdvanceParams() override;
    // The Vexa carries its tags over 0x53/0x52 instead of 0x36/0x33.
    void UploadProjectName() override;
    void UploadDeviceName() override;
    void DownloadProjectName() override;
    void DownloadDeviceName() override;
    void DownloadDeviceParams() override;
    void DownloadAdvanceParams() override;

private:
    TVexaParamFrame* FParamFrame = nullptr;
    QWidget* FNameListPage = nullptr;
    QWidget* FAccessPage = nullptr;
};

class TToluWorkFrame : public TBaseDeviceWorkFrame {
    Q_OBJECT
public:
    explicit TToluWorkFrame(QWidget* parent = nullptr);

    TToluParamFrame* ParamFrame() const { return FParamFrame; }
    TPirnFDMappingFrame* FDMappingFrame() const { return FFDMappingFrame; }
    QWidget* AccessPage() const { return FAccessPage; }
    TDevice_Tolu& Tolu() const;

    // "Download Parameter": the pages into the model after the password check. The Tolu's
    // settings are kept in the project file only, so nothing is sent; the information box says so.
    void ParamFrameBtn_ParameterDownloadClick();
    void ParamFrameBtn_ResetParamsClick();

protected:
    void CreateDevice() override;
    void ShowDeviceParams() override;
    void ShowPasswords() override;
    void ShowAdvanceParams() override;
    void ShowMapping() override;
    void ReadDeviceParams() override;
    void ReadPasswords() override;
    void ReadAdvanceParams() override;
    void ReadMapping() override;
    void ReadEdits() override;
    void ResetParams() override;
    void UploadMapping() override;

private:
    TToluParamFrame* FParamFrame = nullptr;
    TPirnFDMappingFrame* FFDMappingFrame = nullptr;
    QWidget* FAccessPage = nullptr;
};

class TPirnWorkFrame : public TBaseDeviceWorkFrame {
    Q_OBJECT
public:
    explicit TPirnWorkFrame(QWidget* parent = nullptr);

    TPirnParamFrame* ParamFrame() const { return FParamFrame; }
    TPirnFDMappingFrame* FDMappingFrame() const { return FFDMappingFrame; }
    QWidget* AccessPage() const { return FAccessPage; }
    TDevice_Pirn& Pirn() const;

    // "Download Parameter": the pages into the model after the password check, then 0x30, 0x38,
    // 0x3A and 0x3C, then "Download success!".
    void ParamFrameBtn_ParameterDownloadClick();
    void ParamFrameBtn_ResetParamsClick();

protected:
    void CreateDevice() override;
    void ShowDeviceParams() override;
    void ShowPasswords() override;
    void ShowAdvanceParams() override;
    void ShowUserInterface() override;
    void ShowMapping() override;
    void ReadDeviceParams() override;
    void ReadPasswords() override;
    void ReadAdvanceParams() override;
    void ReadUserInterface() override;
    void ReadMapping() override;
    void ReadEdits() override;
    void ResetParams() override;
    void UploadDeviceParams() override;
    void UploadDeviceInfo() override;
    void UploadPasswords() override;
    void UploadAdvanceParams() override;
    void UploadUserInterface() override;
    void UploadMapping() override;
    void DownloadDeviceParams() override;
    void DownloadPasswords() override;
    void DownloadAdvanceParams() override;
    void DownloadUserInterface() override;

private:
    TPirnParamFrame* FParamFrame = nullptr;
    TPirnFDMappingFrame* FFDMappingFrame = nullptr;
    QWidget* FAccessPage = nullptr;
};
