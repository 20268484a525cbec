#pragma once

// The switch editor's "IP Mapping" page: the IP number of every door-station address 1..246 in a
// two-column grid ("DorAddr", "IP"), kept apart from the model until SaveMapping copies it in.
// An empty cell is an address without an IP number (255 in the model); a value typed above 246
// is refused with "Invalid IP address". Values from a file or the device are shown whole and
// refused by "Download Mapping" when they are no IP number.
//
// The editor lends the model (SetDevice) and says how "Download Mapping" reaches the device
// (SetDownloader: its "iptable" download area, which checks the link and the table first).

#include "framework/base_work_frame.h"
#include "operations/list_grids.h"
#include "tables/record_table.h"
#include "widgets/list_grid_frame.h"

#include <QPushButton>
#include <functional>

class QTableView;
class TDevice_KLA;
class TRecordTableModel;

class TKLAIPTableFrame : public TBaseFrame {
    Q_OBJECT
public:
    explicit TKLAIPTableFrame(QWidget* parent = nullptr);
    ~TKLAIPTableFrame() override;

    // The editor's model (not owned).
    TDevice_KLA* Device() const { return FDevice; }
    void SetDevice(TDevice_KLA* device);
    // Sends the model's table; by default the core download with its checks, without a link check.
    void SetDownloader(std::function<void()> downloader) { FDownloader = std::move(downloader); }
    void SetProgress(IProgress* progress) { FProgress = progress; }
    void SetBus(TBusSource bus) { FBus = std::move(bus); }

    // ---- Operations
    // The table anew: 246 rows "001".."246", each with its own address as IP; first row current.
    void InitMap() { FList->Fill(FList->Grid().ModelRows(nullptr)); }
    // The table anew with every row's IP from the model (empty where the model holds 255).
    void LoadMapping() { FList->Load(); }
    // Every row's IP into the model (255 for an empty cell). A row still in edit is posted first;
    // a refused value ends the action. The first row becomes current.
    void SaveMapping();
    // The model's table to the device.
    void DownloadMapping();
    // The table from the device into the model, then LoadMapping.
    void UploadMapping();

    // ---- Button handlers, each a whole user action
    // SaveMapping, then DownloadMapping; nothing is shown when it went through.
    void Btn_DownloadMapClick() { Btn_DownloadMap()->click(); }

    // ---- Controls
    QPushButton* Btn_DownloadMap() const { return FList->Button("Btn_DownloadMap"); }
    QPushButton* Btn_Print() const { return FList->Button("Btn_Print"); }
    TListGridFrame* ListFrame() const { return FList; }
    TRecordTable& Query_Mapping() { return FList->Table(); }
    TRecordTableModel* MappingModel() const { return FList->Model(); }
    QTableView* NameListGridView() const { return FList->View(); }

private:
    IProgress& Progress() const;
    // Moves the grid to the same column of the next row (Enter in a cell).
    void EditNextRow();

    TDevice_KLA* FDevice = nullptr;
    IProgress* FProgress = nullptr;
    TBusSource FBus;
    std::function<void()> FDownloader;
    TListGridFrame* FList = nullptr;
};
