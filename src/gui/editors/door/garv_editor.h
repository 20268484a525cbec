#pragma once

// The Garv extended door station's editor: no parameter page, but two lists, each in a grid with
// its own buttons, exchanged with the station in pages (operations/garv_operations.h):
//   "Input Table" (the base's "Parameter" page): the label map, Query_Mapping in MapListGrid;
//   "Name List": the name list, Query_NameList in NameListGrid (at most 252 rows).
//
// The grids' rows stay apart from the model until SaveInputTable / SaveNameTable copy them in
// (before every save and at the start of the matching download button); ShowDevice and the
// Upload replace them from the model. The table hooks judge what is typed; rows filled from the
// model (FInLoading) are judged by the download areas' checks instead.

#include "app/base_work_frame.h"
#include "tables/record_table.h"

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
    void LoadInputTable();
    void LoadNameTable();
    // The model's list from the table's rows, in row order; a changed pending row is posted
    // first (its checks may end the action).
    void SaveInputTable();
    void SaveNameTable();

    // ---- Button handlers, each a whole user action
    void Btn_AddMapClick();
    void Btn_EditMapClick();
    void Btn_DelMapClick();
    // Posts a pending row; then, only with a device linked (else silently nothing),
    // SaveInputTable and the "map" area: clear, pages of 7, "Download success!".
    void Btn_DownloadMapClick();
    void Btn_AddNameListClick();
    void Btn_EditNameListClick();
    void Btn_DeleteNameListClick();
    // The same with the name list: the "names" area, pages of 3.
    void Btn_DownloadNameListClick();

    // ---- Controls
    TRecordTable& Query_Mapping() { return FQueryMapping; }
    TRecordTable& Query_NameList() { return FQueryNameList; }
    TRecordTableModel* MappingModel() const { return FMappingModel; }
    TRecordTableModel* NameListModel() const { return FNameListModel; }
    QTableView* MapListGrid() const { return FMapListGrid; }
    QTableView* NameListGrid() const { return FNameListGrid; }
    QWidget* Page_NameList() const { return FPageNameList; }
    QPushButton* Btn_EditMap() const { return FBtnEditMap; }
    QPushButton* Btn_AddMap() const { return FBtnAddMap; }
    QPushButton* Btn_DownloadMap() const { return FBtnDownloadMap; }
    QPushButton* Btn_DelMap() const { return FBtnDelMap; }
    QPushButton* Btn_Print() const { return FBtnPrint; }
    QPushButton* Btn_EditNameList() const { return FBtnEditNameList; }
    QPushButton* Btn_AddNameList() const { return FBtnAddNameList; }
    QPushButton* Btn_DownloadNameList() const { return FBtnDownloadNameList; }
    QPushButton* Btn_DeleteNameList() const { return FBtnDeleteNameList; }
    QPushButton* Btn_PrintNameList() const { return FBtnPrintNameList; }

protected:
    void CreateDevice() override;
    // Identity, tags, then both tables from the model.
    void ShowDevice() override;
    void ShowDeviceParams() override;
    void ShowMapping() override { LoadInputTable(); }
    void ShowLists() override { LoadNameTable(); }
    // After the name list, the last step of the Upload, the device's serial is remembered.
    void ShowPart(TModelPart part) override;
    void ReadDeviceParams() override;
    void ReadEdits() override;

private:
    void BuildInputTable();
    void BuildNameTable();
    // Focuses the grid on the current row and the field's column.
    void FocusField(QTableView* grid, TRecordTableModel* model, const QString& field);

    void Query_MappingInputAddrValidate(const QVariant& value);
    void Query_MappingDorAddrValidate(const QVariant& value);
    void Query_MappingFDAddrValidate(const QVariant& value);
    void Query_MappingBeforePost();
    void Query_NameListBeforeInsert();
    void Query_NameListAfterInsert();
    void Query_NameListBeforePost();
    void Query_NameListFDAddrValidate(const QVariant& value);

    TRecordTable FQueryMapping{QStringLiteral("Query_Mapping")};
    TRecordTable FQueryNameList{QStringLiteral("Query_NameList")};
    bool FInLoading = false;

    TRecordTableModel* FMappingModel = nullptr;
    TRecordTableModel* FNameListModel = nullptr;
    QTableView* FMapListGrid = nullptr;
    QTableView* FNameListGrid = nullptr;
    QWidget* FPageNameList = nullptr;
    QPushButton* FBtnEditMap = nullptr;
    QPushButton* FBtnAddMap = nullptr;
    QPushButton* FBtnDownloadMap = nullptr;
    QPushButton* FBtnDelMap = nullptr;
    QPushButton* FBtnPrint = nullptr;
    QPushButton* FBtnEditNameList = nullptr;
    QPushButton* FBtnAddNameList = nullptr;
    QPushButton* FBtnDownloadNameList = nullptr;
    QPushButton* FBtnDeleteNameList = nullptr;
    QPushButton* FBtnPrintNameList = nullptr;
};
