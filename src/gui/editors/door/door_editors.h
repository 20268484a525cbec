#pragma once

// The door-station editors: TVexaWorkFrame, TToluWorkFrame and TPirnWorkFrame fill in the base
// frame's template steps for their models. The bus steps are the core door operations
// (operations/door_operations.h); the editors add the pages, the show and read steps, and the two
// buttons of the parameter frame.
//
// Pages, after the base's "Information" and "Parameter":
//   Vexa: "NameList", "Access"; Tolu and Pirn: "Monitor Mapping", "Access".
// The Vexa has no voltages in its identity reply and hides the two voltage rows. The Tolu and
// Pirn editors share TFDMapDoorWorkFrame, which holds their common pages and steps.

#include "framework/base_work_frame.h"

#include <memory>
#include <typeindex>

class QWidget;
class TDevice_Dor;
class TDevice_Vexa;
class TDevice_Tolu;
class TDevice_Pirn;
class TBaseDorParamFrame;
class TDoorPasswordParamFrame;
class TVexaParamFrame;
class TToluParamFrame;
class TPirnParamFrame;
class TPirnFDMappingFrame;
class TVexaNameListFrame;
class TAccessFrame;

class TVexaWorkFrame : public TBaseDeviceWorkFrame {
    Q_OBJECT
public:
    explicit TVexaWorkFrame(QWidget* parent = nullptr);

    TVexaParamFrame* ParamFrame() const { return FParamFrame; }
    // The "NameList" page: panels, name list and call-button map.
    TVexaNameListFrame* NameListFrame() const { return FNameListFrame; }
    TAccessFrame* AccessFrame() const { return FAccessFrame; }
    TDevice_Vexa& Vexa() const;

    // "Download Parameter": the general and advanced pages into the model, then the "params"
    // area (0x50 and 0x54), then "Download success!".
    void ParamFrameBtn_ParameterDownloadClick();
    // "Restore To Default": the page controls to factory values.
    void ParamFrameBtn_ResetParamsClick();

protected:
    void CreateDevice() override;
    void ShowDeviceParams() override;
    void ShowAdvanceParams() override;
    void ReadDeviceParams() override;
    void ReadAdvanceParams() override;
    void ShowButtons() override;
    void ReadButtons() override;
    void ReadEdits() override;
    void ResetParams() override;

private:
    TVexaParamFrame* FParamFrame = nullptr;
    TVexaNameListFrame* FNameListFrame = nullptr;
    TAccessFrame* FAccessFrame = nullptr;
};

// The door stations with a floor map (Tolu and Pirn): the "Monitor Mapping" page over the model's
// map and the "Access" page after the base's pages, the general parameters, and the parameter
// frame's two buttons. A descendant creates its parameter frame and hands it to EmbedPages() in
// its constructor, and hands its model to SetMappedDevice() in CreateDevice().
class TFDMapDoorWorkFrame : public TBaseDeviceWorkFrame {
    Q_OBJECT
public:
    TPirnFDMappingFrame* FDMappingFrame() const { return FFDMappingFrame; }
    TAccessFrame* AccessFrame() const { return FAccessFrame; }

    // "Download Parameter": the parameter pages into the model (the password check first), then
    // the type's "params" area: the Pirn sends 0x30, 0x38, 0x3A and 0x3C; the Tolu keeps its
    // settings in the project only, and its information box says so.
    void ParamFrameBtn_ParameterDownloadClick();
    // "Restore To Default": the page controls to factory values.
    void ParamFrameBtn_ResetParamsClick();

protected:
    using TBaseDeviceWorkFrame::TBaseDeviceWorkFrame;

    // Puts the parameter frame on the "Parameter" page, adds "Monitor Mapping" and "Access", and
    // connects the frame's buttons and the map's changes.
    // modelType: the editor's model class, whose type's floor map the mapping page shows.
    void EmbedPages(TDoorPasswordParamFrame* paramFrame, std::type_index modelType);
    // Lends the model to the mapping frame, then passes its ownership to the base.
    void SetMappedDevice(std::unique_ptr<TDevice_Dor> device);
    TDevice_Dor& Door() const;
    // The parameter pages into the model: general parameters, passwords, advanced parameters.
    void ReadParamPages();

    void ShowDeviceParams() override;
    void ShowPasswords() override;
    void ReadPasswords() override;
    void ShowMapping() override;
    void ReadDeviceParams() override;
    void ReadMapping() override;
    void ReadEdits() override;
    void ResetParams() override;

private:
    TDoorPasswordParamFrame* FBaseParamFrame = nullptr;
    TPirnFDMappingFrame* FFDMappingFrame = nullptr;
    TAccessFrame* FAccessFrame = nullptr;
};

class TToluWorkFrame : public TFDMapDoorWorkFrame {
    Q_OBJECT
public:
    explicit TToluWorkFrame(QWidget* parent = nullptr);

    TToluParamFrame* ParamFrame() const { return FParamFrame; }
    TDevice_Tolu& Tolu() const;

protected:
    void CreateDevice() override;
    void ShowAdvanceParams() override;
    void ReadAdvanceParams() override;

private:
    TToluParamFrame* FParamFrame = nullptr;
};

class TPirnWorkFrame : public TFDMapDoorWorkFrame {
    Q_OBJECT
public:
    explicit TPirnWorkFrame(QWidget* parent = nullptr);

    TPirnParamFrame* ParamFrame() const { return FParamFrame; }
    TDevice_Pirn& Pirn() const;

protected:
    void CreateDevice() override;
    void ShowAdvanceParams() override;
    void ShowUserInterface() override;
    void ReadAdvanceParams() override;

private:
    TPirnParamFrame* FParamFrame = nullptr;
};
