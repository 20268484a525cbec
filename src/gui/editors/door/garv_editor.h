#pragma once

// The Garv extended door station's editor: no parameter page, but two lists, each in a grid with
// its own buttons, exchanged with the station in pages (operations/garv_operations.h):
//   "Input Table" (the base's "Parameter" page): the label map, Query_Mapping in MapListGrid;
//   "Name List": the name list, Query_NameList in NameListGrid (at most 252 rows).
//
// The grids' rows stay apart from the model until SaveInputTable / SaveNameTable copy them in
// (before every save and at the start of the matching download button); ShowDevice and the
// Upload replace them from the model. The cells' and rows' rules judge what is typed; rows filled
// from the model are judged by the download areas' checks instead.

#include "framework/base_work_frame.h"
#include "tables/record_table.h"
#include "widgets/list_grid_frame.h"

class QPushButton;
class QTableView;
class TDevice_Garv;
class TRecordTableModel;

class TGarvWorkFrame : public TBaseDeviceWorkFrame {
    Q_OBJECT
public:
    explicit TGarvWorkFrame(QWidget* parent = nullptr);
    ~TGarvWorkFrame() override;

    TDevice_Garv& Garv() const;

    // ---- Operations
    // The table from the model's list, in list order; the first row becomes current.
    void LoadInputTable() { FInputList->Load(); }
    void LoadNameTable() { FNameList->Load(); }
    // The model's list from the table's rows, in row order; a changed pending row is posted
    // first (its checks may end the action).
    void SaveInputTable() { FInputList->Save(); }
    void SaveNameTable() { FNameList->Save(); }

    // ---- Controls
    // Each list's download button posts a pending row; then, only with a device linked, saves the
    // list and runs its area ("map": clear, pages of 7; "names": pages of 3).
    TListGridFrame* InputList() const { return FInputList; }
    TListGridFrame* NameList() const { return FNameList; }
    TRecordTable& Query_Mapping() { return FInputList->Table(); }
    TRecordTable& Query_NameList() { return FNameList->Table(); }
    TRecordTableModel* MappingModel() const { return FInputList->Model(); }
    TRecordTableModel* NameListModel() const { return FNameList->Model(); }
    QTableView* MapListGrid() const { return FInputList->View(); }
    QTableView* NameListGrid() const { return FNameList->View(); }
    QWidget* Page_NameList() const { return FPageNameList; }
    QPushButton* Btn_EditMap() const { return FInputList->Button("Btn_EditMap"); }
    QPushButton* Btn_AddMap() const { return FInputList->Button("Btn_AddMap"); }
    QPushButton* Btn_DownloadMap() const { return FInputList->Button("Btn_DownloadMap"); }
    QPushButton* Btn_DelMap() const { return FInputList->Button("Btn_DelMap"); }
    QPushButton* Btn_Print() const { return FInputList->Button("Btn_Print"); }
    QPushButton* Btn_EditNameList() const { return FNameList->Button("Btn_EditNameList"); }
    QPushButton* Btn_AddNameList() const { return FNameList->Button("Btn_AddNameList"); }
    QPushButton* Btn_DownloadNameList() const { return FNameList->Button("Btn_DownloadNameList"); }
    QPushButton* Btn_DeleteNameList() const { return FNameList->Button("Btn_DeleteNameList"); }
    QPushButton* Btn_PrintNameList() const { return FNameList->Button("Btn_PrintNameList"); }

protected:
    void CreateDevice() override;
    // Identity, tags, then both tables from the model.
    void ShowDevice() override;
    void ShowMapping() override { LoadInputTable(); }
    void ShowLists() override { LoadNameTable(); }
    // After the name list, the last step of the Upload, the device's serial is remembered.
    void ShowPart(TModelPart part) override;
    void ReadEdits() override;

private:
    TListGridFrame* NewList(const TListGrid& grid, QWidget* page);
    void Query_MappingBeforePost();
    void Query_NameListAfterInsert();

    TListGridFrame* FInputList = nullptr;
    TListGridFrame* FNameList = nullptr;
    QWidget* FPageNameList = nullptr;
};
