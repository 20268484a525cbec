#pragma once

// The QV-KLA network-switch editor. TKLAParamFrame holds the four parameter pages built from the
// model's field table ("General Parameter", "Advanced", "Call Priority", "GL IP Mapping") and the
// frame's two buttons; TKLAWorkFrame puts it on the "Parameter" page and adds "Monitor Mapping"
// (the floor map, TKLAFDMappingFrame) and "IP Mapping" (TKLAIPTableFrame). The bus side is the
// switch's sequence (operations/switch_operations.h).
//
// The switch has neither voltages, access cards nor region codes: the "Information" page hides
// those rows and the region group.

#include "devices/param_fields.h"
#include "framework/base_work_frame.h"
#include "widgets/param_frame.h"

class TDevice_KLA;
class TKLAFDMappingFrame;
class TKLAIPTableFrame;
class TParamSpinBox;

class TKLAParamFrame : public TParamFrame {
    Q_OBJECT
public:
    explicit TKLAParamFrame(QWidget* parent = nullptr);

    // "General Parameter" from / into the model.
    void ShowDeviceParams(const TDevice_KLA& device);
    void ReadDeviceParams(TDevice_KLA& device);
    // "Advanced", "Call Priority" and "GL IP Mapping".
    void ShowAdvanceParams(const TDevice_KLA& device);
    // Commits the typing, checks the room range and the guard-lodge IP bytes as the pages show
    // them (a broken rule ends the action after its box, the model untouched), then stores the
    // three pages into the model.
    void ReadAdvanceParams(TDevice_KLA& device);
    // Every control of the four pages to the model's defaults (the room range too); the model is
    // left alone.
    void ResetParams() override;

    // ---- Controls
    TParamSpinBox* Edit_MonTime() const { return Spin("Edit_MonTime"); }
    TParamSpinBox* Edit_WaitTime() const { return Spin("Edit_WaitTime"); }
    TParamSpinBox* Edit_TalkTime() const { return Spin("Edit_TalkTime"); }
    TParamSpinBox* Edit_MonCount() const { return Spin("Edit_MonCount"); }
    QComboBox* CB_RingNum() const { return Combo("CB_RingNum"); }
    QComboBox* CB_AddressExtend() const { return Combo("CB_AddressExtend"); }
    QLineEdit* Edit_StartRoom() const { return Edit("Edit_StartRoom"); }
    QLineEdit* Edit_EndRoom() const { return Edit("Edit_EndRoom"); }
    QComboBox* CB_UseIPTable() const { return Combo("CB_UseIPTable"); }
    TParamSpinBox* Edit_IP_PW_Timer() const { return Spin("Edit_IP_PW_Timer"); }
    // CB_GLIP0 .. CB_GLIP7 for i = 0..7.
    QComboBox* CB_GLIP(int i) const;

private:
    // Puts the end room's edit beside the start room's, joined by its "-" caption.
    void JoinRoomRange();
};

class TKLAWorkFrame : public TBaseDeviceWorkFrame {
    Q_OBJECT
public:
    explicit TKLAWorkFrame(QWidget* parent = nullptr);

    TKLAParamFrame* ParamFrame() const { return FParamFrame; }
    TKLAFDMappingFrame* FDMappingFrame() const { return FFDMappingFrame; }
    TKLAIPTableFrame* IPTableFrame() const { return FIPTableFrame; }
    TDevice_KLA& KLA() const;

    // "Download Parameter": the four pages into the model (their checks first), then the
    // "params" area (0x70, 0x72), then "Download success!".
    void ParamFrameBtn_ParameterDownloadClick();
    // "Restore To Default": the page controls to the defaults.
    void ParamFrameBtn_ResetParamsClick();

protected:
    void CreateDevice() override;
    // After the last Upload step (the IP table) the device has been read completely: its serial
    // number becomes the saved one.
    void ShowPart(TModelPart part) override;
    void ShowDeviceParams() override;
    void ShowAdvanceParams() override;
    void ShowMapping() override;
    // The IP table.
    void ShowLists() override;
    void ReadDeviceParams() override;
    void ReadAdvanceParams() override;
    void ReadMapping() override;
    void ReadEdits() override;
    void ResetParams() override;

private:
    TKLAParamFrame* FParamFrame = nullptr;
    TKLAFDMappingFrame* FFDMappingFrame = nullptr;
    TKLAIPTableFrame* FIPTableFrame = nullptr;
};
