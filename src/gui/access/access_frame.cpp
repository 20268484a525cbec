/*
 * Builds the access-card view as two tabs. The device tab is a column of buttons, each with its
 * note. The file tab edits a card list, opens and saves card files, appends cards from a file or
 * the device, and downloads the list. FCards holds the list and its record query, and the grid and
 * model come from a TListGridFrame bound to that query. Device work goes through FOwnerFrame. A
 * timer, switched by the Scan From Device box, polls the device for a scanned card and feeds it to
 * the quick-entry path. Button handlers run their work inside RunUserAction.
 */
#include "access_frame.h"

#include "card_dialogs.h"
#include "framework/user_action.h"
#include "framework/user_dialogs.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "operations/access_operations.h"
#include "util/errors.h"
#include "widgets/grid_widgets.h"
#include "widgets/limit_typing.h"
#include "widgets/list_grid_frame.h"
#include "widgets/record_table_model.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// name may be null for labels nobody looks up; text defaults to empty.
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text = {}) {
    auto* label = new QLabel(text, parent);
    if (name)
        label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

TAccessFrame::TAccessFrame(QWidget* parent) : TBaseFrame(parent) {
    setObjectName(QStringLiteral("AccessFrame"));
    FPages = new QTabWidget(this);
    FPages->setObjectName(QStringLiteral("AccessPageCtrl"));
    // Both pages are built before the FCards callbacks and ResetCardList run, since those use
    // labels, FModel and FGrid created in BuildFilePage.
    FPageDevice = BuildDevicePage();
    FPageFile = BuildFilePage();
    FPages->addTab(FPageDevice, QStringLiteral("Device Operation"));
    FPages->addTab(FPageFile, QStringLiteral("File Operation"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FPages);

    FCards.OnCountChanged = [this](int) { ShowCardCount(); };
    // Moves the grid to the card-number cell of the query's current record and focuses the grid.
    FCards.OnDuplicate = [this] {
        const QModelIndex cell =
            FModel->index(FCards.Query().RecNo(), FModel->ColumnOfField(TAccessCardTable::kCardNo));
        FGrid->setCurrentIndex(cell);
        FGrid->setFocus();
    };
    // Only configured here; Chk_ScanFromDeviceClick starts and stops it.
    FScanTimer.setInterval(kFrameScanInterval);
    connect(&FScanTimer, &QTimer::timeout, this, &TAccessFrame::ScanTimerTimer);
    // Starts with an empty list, the unnamed caption and a count of zero.
    ResetCardList();
}

TAccessFrame::~TAccessFrame() = default;

QWidget* TAccessFrame::BuildFilePage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("Page_FileOperation"));

    FLabelCurrentFile = NewLabel(page, "Label_CurrentAccessFile");
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(NewLabel(page, nullptr, QStringLiteral("Current File Name:")));
    fileRow->addWidget(FLabelCurrentFile, 1);

    // Each entry pairs an object name, a caption and the member called on click. The table order
    // is the button order in the row.
    const struct {
        const char* Name;
        const char* Caption;
        void (TAccessFrame::*Handler)();
    } fileButtons[] = {
        {"Btn_NewAccessFile", "New ", &TAccessFrame::Btn_NewAccessFileClick},
        {"Btn_OpenAccessFile", "Open", &TAccessFrame::Btn_OpenAccessFileClick},
        {"Btn_SaveAccessFile", "Save", &TAccessFrame::Btn_SaveAccessFileClick},
        {"Btn_SaveAsAccessFile", "Save As", &TAccessFrame::Btn_SaveAsAccessFileClick},
        {"Btn_ImportfromFile", "Append From File", &TAccessFrame::Btn_ImportfromFileClick},
        {"Btn_Importfromdevice", "Append From Device", &TAccessFrame::Btn_ImportfromdeviceClick},
        {"Btn_DownloadFile", "Download To Device", &TAccessFrame::Btn_DownloadFileClick},
    };
    auto* buttonRow = new QHBoxLayout;
    for (const auto& b : fileButtons) {
        QPushButton* button = NewButton(page, b.Name, b.Caption);
        connect(button, &QPushButton::clicked, this, b.Handler);
        buttonRow->addWidget(button);
    }
    buttonRow->addStretch();

    // "Card List"
    auto* listBox = new QGroupBox(QStringLiteral("Card List"), page);
    listBox->setObjectName(QStringLiteral("GroupBox_CardList"));
    FLabelCardCount = NewLabel(listBox, "Label_CardCount");
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(NewLabel(listBox, nullptr, QStringLiteral("Total Card Count:")));
    countRow->addWidget(FLabelCardCount, 1);
    // The list frame is bound to FCards.Query() and supplies the model and view kept below. The
    // add, delete and clear buttons are wired by object name.
    auto* cardList = new TListGridFrame(CardGrid(), FCards.Query(), listBox);
    cardList->SetAction("Btn_AccessFileAdd", [this] { Btn_AccessFileAddClick(); });
    cardList->SetAction("Btn_AccessFileDelete", [this] { Btn_AccessFileDeleteClick(); });
    cardList->SetAction("Btn_ClearFileCard", [this] { Btn_ClearFileCardClick(); });
    FModel = cardList->Model();
    FGrid = cardList->View();
    // Clicks on empty grid space are caught in eventFilter to settle a pending edit.
    FGrid->viewport()->installEventFilter(this);
    auto* listLayout = new QVBoxLayout(listBox);
    listLayout->addLayout(countRow);
    listLayout->addWidget(cardList);

    // "Quick Scan Input"
    auto* scanBox = new QGroupBox(QStringLiteral("Quick Scan Input"), page);
    scanBox->setObjectName(QStringLiteral("GroupBox_QuickScan"));
    FCBQuickUserCode = new QComboBox(scanBox);
    FCBQuickUserCode->setObjectName(QStringLiteral("CB_QuickUserCode"));
    FCBQuickUserCode->setEditable(true);
    FCBQuickUserCode->setEditText(kDefaultUserCode);
    // Caps the length; eventFilter additionally drops non-digit keys typed into this box.
    LimitTyping(FCBQuickUserCode->lineEdit(), kUserCodeLength);
    FCBQuickUserCode->lineEdit()->installEventFilter(this);
    FEditQuickCardNo = new QLineEdit(scanBox);
    FEditQuickCardNo->setObjectName(QStringLiteral("Edit_QuickCardNo"));
    // Enter here adds the card through eventFilter, not through a signal.
    FEditQuickCardNo->installEventFilter(this);
    FChkScan = new QCheckBox(QStringLiteral("Scan From Device"), scanBox);
    FChkScan->setObjectName(QStringLiteral("Chk_ScanFromDevice"));
    connect(FChkScan, &QCheckBox::clicked, this, &TAccessFrame::Chk_ScanFromDeviceClick);
    auto* scanLayout = new QGridLayout(scanBox);
    scanLayout->addWidget(NewLabel(scanBox, nullptr, QStringLiteral("User Code")), 0, 0);
    scanLayout->addWidget(FCBQuickUserCode, 0, 1);
    scanLayout->addWidget(NewLabel(scanBox, nullptr, kCardNoBox), 1, 0);
    scanLayout->addWidget(FEditQuickCardNo, 1, 1);
    scanLayout->addWidget(FChkScan, 2, 0, 1, 2);
    scanLayout->setRowStretch(3, 1);

    auto* body = new QHBoxLayout;
    // The card list takes three parts of the width and the scan box one.
    body->addWidget(listBox, 3);
    body->addWidget(scanBox, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(fileRow);
    layout->addLayout(buttonRow);
    layout->addLayout(body, 1);
    return page;
}

QWidget* TAccessFrame::BuildDevicePage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("Page_DeviceOperation"));
    // Each row pairs a button with its explanatory note; rows appear in table order.
    const struct {
        const char* Name;
        const char* Caption;
        const char* Note;
        void (TAccessFrame::*Handler)();
    } rows[] = {
        {"Btn_BackupAccess", "Backup to File", "To upload card data from device and save to a backup file.",
         &TAccessFrame::Btn_BackupAccessClick},
        {"Btn_RestoreAccess", "Restore From File",
         "To select a card data backup file and download, note that old cards will be lost!",
         &TAccessFrame::Btn_RestoreAccessClick},
        {"Btn_SettingManangerCard", "Setup Master Card", "To display and change Master Cards of device.",
         &TAccessFrame::Btn_SettingManangerCardClick},
        {"Btn_AddAccess", "Add Card", "To add User Cards to device directly.",
         &TAccessFrame::Btn_AddAccessClick},
        {"Btn_DeleteAccess", "Delete Card", "To delete User Cards from device directly.",
         &TAccessFrame::Btn_DeleteAccessClick},
        {"Btn_ViewCard", "View Card", "To view the User Cards information.",
         &TAccessFrame::Btn_ViewCardClick},
        {"Btn_ClearCard", "Clear Card", "To clear User Cards of device, please be careful.",
         &TAccessFrame::Btn_ClearCardClick},
    };
    auto* grid = new QGridLayout;
    int r = 0;
    for (const auto& row : rows) {
        QPushButton* button = NewButton(page, row.Name, row.Caption);
        button->setMinimumWidth(160);
        connect(button, &QPushButton::clicked, this, row.Handler);
        grid->addWidget(button, r, 0);
        grid->addWidget(NewLabel(page, nullptr, QLatin1String(row.Note)), r, 1);
        ++r;
    }
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addSpacing(12);
    layout->addWidget(
        NewLabel(page, "Label_Note", QStringLiteral("Note:   Device must be connected before operation!")));
    layout->addStretch();
    return page;
}

// Looks a button up by object name. Returns null when none matches.
QPushButton* TAccessFrame::Button(const char* objectName) const {
    return findChild<QPushButton*>(QLatin1String(objectName));
}

// False when no owner frame is set, so device checks fail cleanly without one.
bool TAccessFrame::Linked() const {
    return FOwnerFrame && FOwnerFrame->DeviceLinked();
}

TBus& TAccessFrame::Bus() const {
    if (!FOwnerFrame)
        throw EVuzuraError(GetMsg(Msg::CardPageWithoutEditor));
    return FOwnerFrame->Bus();
}

IProgress& TAccessFrame::Progress() const {
    return FOwnerFrame ? FOwnerFrame->Progress() : NullProgress();
}

bool TAccessFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FEditQuickCardNo && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Only Shift, Control and Alt are masked in, so keypad Enter, which carries the keypad
        // modifier, still counts as plain Enter.
        const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (enter && mods == Qt::NoModifier) {
            RunUserAction([this] { QuickCardNoEnter(); });
            // Consumed, so the line edit does not also react to Enter.
            return true;
        }
    } else if (FCBQuickUserCode && watched == FCBQuickUserCode->lineEdit() &&
               event->type() == QEvent::KeyPress) {
        // Typed characters other than digits and Backspace are discarded.
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys with empty or non-printable text, such as arrows and Delete, pass through. Only
        // printable non-digits are swallowed.
        if (!text.isEmpty() && key->key() != Qt::Key_Backspace && text.at(0).isPrint() &&
            !(text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9')))
            return true;
    } else if (FGrid && watched == FGrid->viewport() && event->type() == QEvent::MouseButtonPress) {
        // A click outside the rows settles a pending edit or insert.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A press that hits no cell settles the query's pending edit or insert.
        if (!FGrid->indexAt(mouse->position().toPoint()).isValid())
            RunUserAction([this] { FCards.Query().CheckBrowseMode(); });
    }
    // Every event not consumed above goes on to the base frame.
    return TBaseFrame::eventFilter(watched, event);
}

// ---- The card list

void TAccessFrame::ResetCardList() {
    // Clears the cards and forgets the file path, so the next Save asks for one.
    FCards.Reset();
    FCurrAccessFile.clear();
    FLabelCurrentFile->setText(GetMsg(Msg::UnNamed));
    ShowCardCount();
}

void TAccessFrame::ShowCardCount() {
    FLabelCardCount->setText(QString::number(FCards.Count()));
}

void TAccessFrame::ShowCurrentFile(const QString& path) {
    FLabelCurrentFile->setText(QDir::toNativeSeparators(path));
}

void TAccessFrame::WriteCardList(const QString& path) {
    WriteAccessFile(FCards.Cards(), QString(), path, QString());
}

// Writes to the current file, asking for a path only when there is none. Returns false only when
// that dialog is cancelled. An exception from WriteCardList leaves the file name and changed flag
// as they were.
bool TAccessFrame::SaveAccessFile() {
    QString path = FCurrAccessFile;
    if (path.isEmpty()) {
        const auto chosen = AskSavePath();
        if (!chosen)
            return false;
        path = *chosen;
    }
    WriteCardList(path);
    FCurrAccessFile = path;
    ShowCurrentFile(path);
    FCards.SetChanged(false);
    return true;
}

// Does nothing when the list is unchanged. Yes saves, No drops the changes, and Cancel or a
// cancelled save dialog throws EAbort, which stops the caller's lambda before it touches the list.
void TAccessFrame::QuerySaveAccessFile() {
    if (!FCards.Changed())
        return;
    switch (AskYesNoCancel(GetMsg(Msg::AccessChangedSave))) {
    case TAnswer::Yes:
        // A save whose dialog was cancelled keeps the list: nothing is thrown away unsaved.
        if (!SaveAccessFile())
            throw EAbort();
        break;
    case TAnswer::No:
        break;
    case TAnswer::Cancel:
        throw EAbort();
    }
}

void TAccessFrame::Btn_NewAccessFileClick() {
    RunUserAction([this] {
        QuerySaveAccessFile();
        ResetCardList();
        // The new empty list counts as unchanged, so closing it asks nothing.
        FCards.SetChanged(false);
    });
}

void TAccessFrame::Btn_OpenAccessFileClick() {
    RunUserAction([this] {
        QuerySaveAccessFile();
        const auto path = AskOpenPath();
        if (!path)
            return;
        // Read first: a file that is refused leaves the list as it was.
        const TAccessFileData data = ReadAccessFile(*path);
        // Held for the rest of the lambda, across the reset and the card loop.
        const TLoadingAccess loading(FCards);
        ResetCardList();
        ShowCurrentFile(*path);
        {
            // Scoped so the hold on the query ends before the flag and count are set.
            TDisableControls suspended(FCards.Query());
            for (const TCardItem& card : data.Cards)
                FCards.AddCard(card.CardNo(), card.UserCode());
        }
        // A freshly opened file counts as unchanged.
        FCards.SetChanged(false);
        ShowCardCount();
        FCurrAccessFile = *path;
    });
    // Refreshes the count again once RunUserAction returns.
    ShowCardCount();
}

void TAccessFrame::Btn_SaveAccessFileClick() {
    RunUserAction([this] { SaveAccessFile(); });
}

// Always asks for a path, even when a current file exists, and then adopts it as the current file.
void TAccessFrame::Btn_SaveAsAccessFileClick() {
    RunUserAction([this] {
        const auto path = AskSavePath();
        if (!path)
            return;
        WriteCardList(*path);
        FCurrAccessFile = *path;
        ShowCurrentFile(*path);
        FCards.SetChanged(false);
    });
}

// AppendCards returns how many cards were added. That number picks the message's count form and
// also replaces a literal "%d" in it; with 3 added, "%d" becomes "3".
void TAccessFrame::AppendStep(const TCardList& cards) {
    const int added = FCards.AppendCards(cards);
    ShowInfo(GetCountMsg(Msg::ImportCardsDone, added).replace(QLatin1String("%d"), QString::number(added)));
    ShowCardCount();
    FCards.SetChanged(false);
}

void TAccessFrame::Btn_ImportfromFileClick() {
    RunUserAction([this] {
        const auto path = AskOpenPath();
        if (!path)
            return;
        AppendStep(ReadAccessFile(*path).Cards);
    });
}

void TAccessFrame::Btn_ImportfromdeviceClick() {
    RunUserAction([this] {
        // Link and access support are checked before any card is read from the device.
        CheckDeviceLinked(Linked());
        CheckAccessSupport(Bus());
        if (const auto device = ReadDeviceCards())
            AppendStep(device->Cards);
    });
}

void TAccessFrame::Btn_DownloadFileClick() {
    RunUserAction([this] {
        // Settles a row still being typed so it is part of the download.
        FCards.Query().CheckBrowseMode();
        CheckDeviceLinked(Linked());
        const TCardList cards = FCards.Cards();
        // An empty list leaves the device untouched.
        if (cards.empty())
            return;
        // The list carries no master cards: the station keeps its own.
        ReplaceCards(cards, std::nullopt);
        ShowInfo(GetMsg(Msg::DownloadSuccess));
    });
}

void TAccessFrame::Btn_AccessFileAddClick() {
    RunUserAction([this] {
        // The grid gets focus before the cell is made current and opened for editing on the new
        // row.
        FCards.Query().Append();
        const QModelIndex cell =
            FModel->index(FCards.Query().RecNo(), FModel->ColumnOfField(TAccessCardTable::kCardNo));
        FGrid->setFocus();
        FGrid->setCurrentIndex(cell);
        FGrid->edit(cell);
    });
}

void TAccessFrame::Btn_AccessFileDeleteClick() {
    RunUserAction([this] {
        TRecordTable& q = FCards.Query();
        // A row still being inserted is just cancelled, without asking.
        if (q.State() == TTableState::Insert) {
            q.Cancel();
            return;
        }
        // Nothing to delete on an empty list; the question defaults to No.
        if (!q.IsEmpty() && AskYesNo(GetMsg(Msg::DeleteCardAsk), TAnswer::No))
            q.Delete();
    });
}

void TAccessFrame::Btn_ClearFileCardClick() {
    RunUserAction([this] {
        TRecordTable& q = FCards.Query();
        if (q.IsEmpty() || !AskYesNo(GetMsg(Msg::ClearCardListAsk), TAnswer::No))
            return;
        // Deletes from the first record until none are left, with the query held for the loop.
        TDisableControls suspended(q);
        while (!q.IsEmpty()) {
            q.First();
            q.Delete();
        }
    });
}

void TAccessFrame::QuickCardNoEnter() {
    // Cuts and validates the typed number. An empty or invalid number returns before the focus
    // guard exists.
    const QString cardNo = CutCardNo(FEditQuickCardNo->text().trimmed());
    if (cardNo.isEmpty() || !ValidateCardNo(cardNo, kCardNoBox))
        return;
    // From here on, focus returns to the card box on every exit, including the duplicate case.
    const auto refocus = qScopeGuard([this] { FEditQuickCardNo->setFocus(); });
    if (FCards.HasCard(cardNo)) {
        ShowError(GetMsg(Msg::CardExists));
        return;
    }
    FCards.AddCard(cardNo, FCBQuickUserCode->currentText());
    // Cleared only after a successful add, so a duplicate number stays in the box to be corrected.
    FEditQuickCardNo->clear();
}

void TAccessFrame::Chk_ScanFromDeviceClick() {
    // Without a link, the box cannot stay checked.
    if (!Linked()) {
        FChkScan->setChecked(false);
        return;
    }
    if (!FChkScan->isChecked()) {
        FScanTimer.stop();
        return;
    }
    bool reset = false;
    // reset stays false if the action throws, so the box is then unchecked and the timer never
    // starts.
    RunUserAction([this, &reset] { reset = ResetCardScan(Bus()); });
    if (reset)
        FScanTimer.start();
    else
        FChkScan->setChecked(false);
}

// Ticks on the other page, without a link, or while another action runs do nothing.
void TAccessFrame::ScanTimerTimer() {
    // Ticks on the other page, without the link or while another action runs do nothing.
    if (!Linked() || FPages->currentWidget() != FPageFile || UserActionBusy() ||
        (FOwnerFrame && FOwnerFrame->BusBusy()))
        return;
    // Stopped during the poll so ticks do not pile up. It is restarted only while the box is still
    // checked.
    FScanTimer.stop();
    RunUserAction([this] {
        const QString card = PollScannedCard(Bus());
        if (card.isEmpty())
            return;
        // Resets the device's scan after taking a card, then adds the card as if it had been typed
        // and Enter pressed.
        ResetCardScan(Bus());
        FEditQuickCardNo->setText(card);
        QuickCardNoEnter();
    });
    if (FChkScan->isChecked())
        FScanTimer.start();
}
