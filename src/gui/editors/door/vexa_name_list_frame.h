#pragma once

// The Vexa editor's "NameList" page: the five call panels (main and four extensions), and the
// table of 104 rows, one per button index, with the room each button calls, a name and two
// extension rooms. The frame borrows the editor's model:
//
//   FNameListFrame = new TVexaNameListFrame(this);
//   AddPage(FNameListFrame, "NameList");
//   FNameListFrame->SetDownloadRunner([this] { DownloadArea(TDownloadAreaId::Buttons); });
//   ... CreateDevice(): FNameListFrame->SetDevice(vexa.get());
//   ShowButtons(): LoadButtons(); ReadButtons(): SaveButtons() (before every save).
//
// The rows stay apart from the model until SaveButtons copies them in; LoadButtons replaces them
// from the model. Choosing panels moves no typed text: row i belongs to button i.

#include "framework/base_work_frame.h"
#include "operations/vexa_name_list_operations.h"
#include "tables/record_table.h"
#include "widgets/list_grid_frame.h"

#include <QList>
#include <QPixmap>
#include <QPushButton>
#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QTableView;
class TButtonPictureDelegate;
class TDevice_Vexa;
class TRecordTableModel;

class TVexaNameListFrame : public TBaseFrame {
    Q_OBJECT
public:
    explicit TVexaNameListFrame(QWidget* parent = nullptr);
    ~TVexaNameListFrame() override;

    // The editor's model (not owned).
    TDevice_Vexa* Device() const { return FDevice; }
    void SetDevice(TDevice_Vexa* device);
    // Sends the model's buttons as the editor's "buttons" area does (link check, the area's
    // checks, busy cursor, the information box). Without one the frame sends them itself.
    void SetDownloadRunner(std::function<void()> runner) { FDownloadRunner = std::move(runner); }
    // Progress of the hosting editor for UploadButtons (not owned).
    void SetProgress(IProgress* progress) { FProgress = progress; }
    // The hosting editor's bus for UploadButtons.
    void SetBus(TBusSource bus) { FBus = std::move(bus); }

    // ---- Operations
    // Shows the model: panel choice from its panel string, rows from its entries.
    void LoadButtons();
    // Posts a row in edit (its rules may end the action), then the panel string and every row that
    // belongs to a button into the model.
    void SaveButtons();
    // Reads the station into the model, then LoadButtons.
    void UploadButtons();
    // Sends the model's panel string, map and extension rooms.
    void DownloadButtons();
    // Every row as "RoomNo,Name,ExtRoomNo1,ExtRoomNo2" with CRLF, in the bus code page.
    void ExportNameList(const QString& fileName);
    // Line j into row j (104 at most); a byte-order mark chooses the encoding, else the bus code
    // page. A line of fewer than four parts is taken as a name.
    void ImportNameList(const QString& fileName);

    // ---- Handlers, each a whole user action
    void Btn_DownloadMapClick() { Btn_DownloadMap()->click(); }
    void Btn_ExportNameListClick();
    void Btn_ImportNameListClick();
    // A panel list's selection changed (place 0 the main panel, 1..4 the extensions).
    void PanelPropertiesChange(int place);
    void CB_MPanelPropertiesChange() { PanelPropertiesChange(0); }
    void CB_EPanel1PropertiesChange() { PanelPropertiesChange(1); }
    void CB_EPanel2PropertiesChange() { PanelPropertiesChange(2); }
    void CB_EPanel3PropertiesChange() { PanelPropertiesChange(3); }
    void CB_EPanel4PropertiesChange() { PanelPropertiesChange(4); }

    // ---- State and controls
    TVexaPanelChoice PanelChoice() const;
    // The buttons of a place's chosen panel.
    int PanelBtnCount(int place) const;
    // The picture of each button index 1..N with that button filled green (item 0 is button 1).
    const QList<QPixmap>& ButtonPictures() const { return FButtonPictures; }
    TListGridFrame* ListFrame() const { return FList; }
    TRecordTable& Query_NameList() { return FList->Table(); }
    TRecordTableModel* NameListModel() const { return FList->Model(); }
    TButtonPictureDelegate* CallButtonDelegate() const { return FCallButtonDelegate; }
    QTableView* NameListGrid() const { return FList->View(); }
    QComboBox* CB_Panel(int place) const { return FCBPanel.at(static_cast<size_t>(place)); }
    QLabel* Image_Panel(int place) const { return FImagePanel.at(static_cast<size_t>(place)); }
    // The large picture of the current row's button.
    QLabel* Image_Button() const { return FImageButton; }
    QPushButton* Btn_DownloadMap() const { return FList->Button("Btn_DownloadMap"); }
    QPushButton* Btn_ExportNameList() const { return FList->Button("Btn_ExportNameList"); }
    QPushButton* Btn_ImportNameList() const { return FList->Button("Btn_ImportNameList"); }
    QPushButton* Btn_Print() const { return FList->Button("Btn_Print"); }

private:
    void BuildControls();
    // 104 rows with default room numbers "0001".."0104" and no buttons.
    void BuildInitialTable();
    void SelectPanels(const TVexaPanelChoice& choice);
    // The chain rule on the lists, then the counts and the panel pictures.
    void EnforceChainRule();
    void RebuildButtonPictures();
    // Rows 1..N to buttons 1..N, the rest to none.
    void ApplyPanelChoice();
    void ShowCurrentButton();

    TDevice_Vexa* FDevice = nullptr;
    std::function<void()> FDownloadRunner;
    IProgress* FProgress = nullptr;
    TBusSource FBus;
    int FMPanelBtnCount = 0;
    int FEPanel1BtnCount = 0;
    int FEPanel2BtnCount = 0;
    int FEPanel3BtnCount = 0;
    int FEPanel4BtnCount = 0;
    QList<QPixmap> FButtonPictures;

    TListGridFrame* FList = nullptr;
    TButtonPictureDelegate* FCallButtonDelegate = nullptr;
    std::array<QComboBox*, kVexaPanelPlaces> FCBPanel{};
    std::array<QLabel*, kVexaPanelPlaces> FImagePanel{};
    QLabel* FImageButton = nullptr;
};
