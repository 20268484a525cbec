#pragma once

// The "Access" page of the door-station editors (Vexa, Tolu, Pirn).
//
// "File Operation" edits a card list offline (the record rules of TAccessCardTable), keeps it in
// access-card files (".acd"), appends cards from a file or from the device, takes card numbers
// from the quick scan input or from a card presented at the device ("Scan From Device", a 500 ms
// timer), and downloads the list to the device. "Device Operation" works on the connected
// station directly: backup to and restore from a file, single cards, the master cards, viewing
// and clearing. The list is not part of the project file.
//
// The hosting editor hands over its progress bar, tip label and itself:
//
//   FAccessFrame = new TAccessFrame(this);
//   FAccessFrame->SetProgressBar(ProgressBar());
//   FAccessFrame->SetTipLabel(TipLabel());
//   FAccessFrame->SetOwnerFrame(this);        // the link and the progress routine
//   AddPage(FAccessFrame, "Access");

#include "framework/base_work_frame.h"
#include "operations/access_operations.h"
#include "tables/access_card_table.h"

#include <QTimer>
#include <chrono>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class TRecordTableModel;
class TAccessCardInputForm;
class TCardViewForm;

inline constexpr std::chrono::milliseconds kFrameScanInterval{500};

class TAccessFrame : public TBaseFrame {
    Q_OBJECT
public:
    explicit TAccessFrame(QWidget* parent = nullptr);
    ~TAccessFrame() override;

    void SetProgressBar(QProgressBar* bar) { FProgressBar = bar; }
    void SetTipLabel(QLabel* label) { FTipLabel = label; }
    void SetOwnerFrame(TBaseDeviceWorkFrame* owner) { FOwnerFrame = owner; }
    QProgressBar* ProgressBar() const { return FProgressBar; }
    QLabel* TipLabel() const { return FTipLabel; }
    TBaseDeviceWorkFrame* OwnerFrame() const { return FOwnerFrame; }

    // ---- State
    bool AccessFileChange() const { return FCards.Changed(); }
    const QString& CurrAccessFile() const { return FCurrAccessFile; }
    bool LoadingAccess() const { return FCards.Loading(); }
    TAccessCardTable& CardTable() { return FCards; }
    TRecordTable& Query_Access() { return FCards.Query(); }

    // ---- File Operation (each handler is a whole user action)
    void Btn_NewAccessFileClick();
    void Btn_OpenAccessFileClick();
    void Btn_SaveAccessFileClick();
    void Btn_SaveAsAccessFileClick();
    void Btn_ImportfromFileClick();
    void Btn_ImportfromdeviceClick();
    void Btn_DownloadFileClick();
    void Btn_AccessFileAddClick();
    void Btn_AccessFileDeleteClick();
    void Btn_ClearFileCardClick();
    // Enter in the quick card number.
    void QuickCardNoEnter();
    void Chk_ScanFromDeviceClick();
    void ScanTimerTimer();

    // ---- Device Operation
    void Btn_BackupAccessClick();
    void Btn_RestoreAccessClick();
    void Btn_AddAccessClick();
    void Btn_DeleteAccessClick();
    void Btn_ViewCardClick();
    void Btn_SettingManangerCardClick();
    void Btn_ClearCardClick();

    // ---- Controls
    QTabWidget* PageControl() const { return FPages; }
    QWidget* Page_DeviceOperation() const { return FPageDevice; }
    QWidget* Page_FileOperation() const { return FPageFile; }
    QLabel* Label_CurrentAccessFile() const { return FLabelCurrentFile; }
    QLabel* Label_CardCount() const { return FLabelCardCount; }
    QTableView* Grid_AccessView() const { return FGrid; }
    TRecordTableModel* AccessModel() const { return FModel; }
    QComboBox* CB_QuickUserCode() const { return FCBQuickUserCode; }
    QLineEdit* Edit_QuickCardNo() const { return FEditQuickCardNo; }
    QCheckBox* Chk_ScanFromDevice() const { return FChkScan; }
    QTimer* ScanTimer() { return &FScanTimer; }
    QPushButton* Button(const char* objectName) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildFilePage();
    QWidget* BuildDevicePage();
    bool Linked() const;
    TBus& Bus() const;
    // The bus of the editor the page belongs to, for the dialogs that reach the station.
    TBusSource BusSource() const;
    IProgress& Progress() const;
    void ResetCardList();
    // Asks about unsaved changes; Cancel, or a Yes whose save did not happen, ends the action.
    void QuerySaveAccessFile();
    // Save: true when the list was written.
    bool SaveAccessFile();
    // Save As: the chosen path, or nothing when cancelled.
    std::optional<QString> AskSavePath();
    std::optional<QString> AskOpenPath();
    void WriteCardList(const QString& path);
    void ShowCurrentFile(const QString& path);
    void ShowCardCount();
    void AppendStep(const TCardList& cards);
    // The device's cards, read with the hourglass and the host's progress.
    std::optional<TDeviceCards> ReadDeviceCards();
    void ReplaceCards(const TCardList& cards, const std::optional<TMasterCards>& masters);
    // Shows the card view modally; in "Download" mode anything but OK ends the action.
    void ShowCardView(const QString& mode, const TCardList& cards, const QString& mcardDel,
                      const QString& mcardAdd);
    void CheckLinkedAndSupport();

    TAccessCardTable FCards;
    QString FCurrAccessFile;
    QProgressBar* FProgressBar = nullptr;
    QLabel* FTipLabel = nullptr;
    TBaseDeviceWorkFrame* FOwnerFrame = nullptr;
    QTimer FScanTimer;
    TAccessCardInputForm* FInputForm = nullptr;

    QTabWidget* FPages = nullptr;
    QWidget* FPageDevice = nullptr;
    QWidget* FPageFile = nullptr;
    QLabel* FLabelCurrentFile = nullptr;
    QLabel* FLabelCardCount = nullptr;
    QTableView* FGrid = nullptr;
    TRecordTableModel* FModel = nullptr;
    QComboBox* FCBQuickUserCode = nullptr;
    QLineEdit* FEditQuickCardNo = nullptr;
    QCheckBox* FChkScan = nullptr;
};
