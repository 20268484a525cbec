#pragma once

// The lift editors: TDALIFTWorkFrame ("DA-LIFT") and TDALIFT2WorkFrame ("DA-LIFT_V2") are one
// implementation, TLiftWorkFrame, over the generation's dimensions (devices/lift_devices.h).
//
// Pages: "Information" (without access-card, voltage and region rows, with "Address No."),
// "Parameter" (the three timers, two buttons, the room map grid) and "Trace".
//
// The map table holds one row per map position; its rows reach the model only through
// SaveMapTable (before saving and before "Download Parameter") and are rebuilt from it by
// LoadMapTable (after New, Open and Upload). Row rules: a room number is empty or four decimal
// digits; a posted room row has its room numbers moved to the front; at most one row is "Ground",
// which holds no room numbers and is kept in the model as "9999" eight times.

#include "devices/lift_devices.h"
#include "framework/base_work_frame.h"
#include "operations/list_grids.h"
#include "tables/record_table.h"
#include "widgets/list_grid_frame.h"
#include "widgets/param_frame.h"

#include <typeindex>

class QMenu;
class QAction;
class QPushButton;
class QTableView;
class TDALIFTTraceFrame;
class TRecordTableModel;

class TLiftWorkFrame : public TBaseDeviceWorkFrame {
    Q_OBJECT
public:
    static inline const QString& kGround = kLiftGround;
    static inline const QString& kRoom = kLiftRoom;

    ~TLiftWorkFrame() override;

    const TLiftDims& Dims() const { return FDims; }
    TDevice_LiftBase& Lift() const;

    // ---- Own routines
    void LoadMapTable();
    void SaveMapTable();

    // ---- Handlers, each a whole user action
    void Btn_ParameterDownloadClick();
    void Btn_ResetParamsClick();
    void Btn_LIFEActionClick();
    // Whether the page control may leave the current page: a running trace is stopped first and
    // the page stays when it cannot be.
    bool WorkPageChanging();

    // Whether the current map row offers the popup "Action" (a row of the connected lift).
    bool ActionOffered() const;

    // ---- Controls
    TParamFrame* TimerFrame() const { return FTimerFrame; }
    TParamPages* TimerPages() const { return FTimerFrame->ParamPageCtrl(); }
    TParamSpinBox* Edit_F1Timer() const { return FTimerFrame->Spin("Edit_F1Timer"); }
    TParamSpinBox* Edit_FnTimer() const { return FTimerFrame->Spin("Edit_FnTimer"); }
    TParamSpinBox* Edit_F1nTimer() const { return FTimerFrame->Spin("Edit_F1nTimer"); }
    QPushButton* Btn_ParameterDownload() const { return FTimerFrame->Btn_ParameterDownload(); }
    QPushButton* Btn_ResetParams() const { return FTimerFrame->Btn_ResetParams(); }
    TRecordTable& Query_MapTable() { return FMapList->Table(); }
    TListGridFrame* MapList() const { return FMapList; }
    TRecordTableModel* MapModel() const { return FMapList->Model(); }
    QTableView* MapGridView() const { return FMapList->View(); }
    QMenu* PopupMenu() const { return FPopupMenu; }
    QAction* Btn_LIFEAction() const { return FBtnLIFEAction; }
    QLabel* Label_AddrNo() const { return FLabelAddrNo; }
    QWidget* Page_Trace() const;
    TDALIFTTraceFrame* TraceFrame() const { return FTraceFrame; }

protected:
    // modelType: the editor's model class, whose type's lift map the page shows.
    TLiftWorkFrame(const TLiftDims& dims, std::type_index modelType, QWidget* parent);

    void CreateDevice() override;
    void ShowDeviceInfo() override;
    void ShowDeviceParams() override;
    void ShowLists() override { LoadMapTable(); }
    void ReadDeviceParams() override;
    void ReadEdits() override;
    void ResetParams() override;

private:
    void BuildParamPage();
    void BuildMapTable();
    void Query_MapTableAfterScroll();
    void Query_MapTableBeforePost();
    QString LiftAddrText() const;
    void WorkPageCurrentChanged(int index);

    const TLiftDims FDims;
    const std::type_index FModelType;
    TListGridFrame* FMapList = nullptr;
    // The map's room-number columns, in order.
    QStringList FRoomFields;
    TParamFrame* FTimerFrame = nullptr;
    QMenu* FPopupMenu = nullptr;
    QAction* FBtnLIFEAction = nullptr;
    QLabel* FLabelAddrNo = nullptr;
    TDALIFTTraceFrame* FTraceFrame = nullptr;
    int FTracePage = -1;
    int FCurrentPage = 0;
    bool FRevertingPage = false;
};

// First generation: 4 lifts of 9 positions.
class TDALIFTWorkFrame : public TLiftWorkFrame {
    Q_OBJECT
public:
    explicit TDALIFTWorkFrame(QWidget* parent = nullptr)
        : TLiftWorkFrame(kDALIFTDims, typeid(TDevice_DALIFT), parent) {}
};

// Second generation: 8 lifts of 16 positions.
class TDALIFT2WorkFrame : public TLiftWorkFrame {
    Q_OBJECT
public:
    explicit TDALIFT2WorkFrame(QWidget* parent = nullptr)
        : TLiftWorkFrame(kDALIFT2Dims, typeid(TDevice_DALIFT2), parent) {}
};
