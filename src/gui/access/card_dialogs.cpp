/*
 * The card dialogs of the access page: a shared base that watches the station for a presented card
 * while a dialog is open, two dialogs built on it (adding one card with its user code, setting the
 * two master cards), and a view of a card list that can delete selected cards from the station.
 * TCardScanDialog starts its timer when the window is activated. On each tick, when the link is up
 * and no other command is on the bus, it polls for a scanned card and passes any number to the
 * subclass's TakeCard. OK stops the timer and runs the subclass's Confirm as a user action; it
 * accepts on success and resumes scanning on failure. TCardViewForm fills its own record table
 * from a copy of the card list and keeps both in step as deletions reach the station.
 */
#include "card_dialogs.h"

#include "framework/user_action.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "operations/access_operations.h"
#include "util/errors.h"
#include "widgets/grid_widgets.h"
#include "widgets/limit_typing.h"
#include "widgets/record_table_model.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Buttons in these dialogs never become default by taking focus, so Enter goes only to a button
// explicitly made default, such as OK in the scan dialogs.
QPushButton* NewDialogButton(QWidget* parent, const char* name, const char* caption) {
    QPushButton* button = NewButton(parent, name, caption);
    button->setAutoDefault(false);
    return button;
}

QLineEdit* NewEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

// ---- TCardScanDialog

TCardScanDialog::TCardScanDialog(QWidget* parent) : QDialog(parent) {
    FScanTimer.setInterval(kDialogScanInterval);
    connect(&FScanTimer, &QTimer::timeout, this, &TCardScanDialog::ScanTimerTimer);
}

void TCardScanDialog::AddButtons(QVBoxLayout* layout) {
    FBtnOK = NewDialogButton(this, "Btn_OK", "&OK");
    FBtnCancel = NewDialogButton(this, "Btn_Cancel", "&Cancel");
    FBtnOK->setDefault(true);
    connect(FBtnOK, &QPushButton::clicked, this, &TCardScanDialog::Btn_OKClick);
    connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(FBtnOK);
    row->addWidget(FBtnCancel);
    layout->addLayout(row);
}

// Activation starts scanning; the event still goes on to QDialog.
bool TCardScanDialog::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

// An active timer means scanning is already running, so reactivating the window neither resets the
// station's scan again nor restarts the timer.
void TCardScanDialog::FormActivate() {
    if (FScanTimer.isActive())
        return;
    TBus* bus = FBus ? FBus() : nullptr;
    // The reset is skipped when unlinked or busy, but the timer still starts; later ticks then
    // wait until the link and bus allow a poll.
    if (Linked() && bus && !bus->CommandInProgress())
        RunUserAction([bus] { ResetCardScan(*bus); });
    FScanTimer.start();
}

void TCardScanDialog::ScanTimerTimer() {
    // A command of another action is still on the bus (the one-slot cache is never entered twice).
    TBus* bus = FBus ? FBus() : nullptr;
    if (!Linked() || !bus || bus->CommandInProgress())
        return;
    // The timer stays stopped while the poll runs and starts again after the action, whether it
    // found a card, found none or failed.
    FScanTimer.stop();
    RunUserAction([this, bus] {
        // An empty result means no card was presented this tick; otherwise the station's scan is
        // reset before the number reaches the subclass.
        const QString card = PollScannedCard(*bus);
        if (!card.isEmpty()) {
            ResetCardScan(*bus);
            TakeCard(card);
        }
    });
    FScanTimer.start();
}

void TCardScanDialog::Btn_OKClick() {
    // No poll may run while Confirm sends its own commands; after a failure the dialog stays open
    // and scanning resumes.
    FScanTimer.stop();
    if (RunUserAction([this] { Confirm(); }))
        accept();
    else
        FScanTimer.start();
}

// ---- TAccessCardInputForm

TAccessCardInputForm::TAccessCardInputForm(QWidget* parent) : TCardScanDialog(parent) {
    setObjectName(QStringLiteral("AccessCardInputForm"));
    setWindowTitle(QStringLiteral("Input Card"));
    FEditCardNo = NewEdit(this, "Edit_CardNo");
    FEditUserCode = NewEdit(this, "Edit_UserCode");
    // The user code cannot be typed longer than kUserCodeLength.
    LimitTyping(FEditUserCode, kUserCodeLength);
    // Watching the card number edit lets a typed number be shortened when focus leaves it.
    FEditCardNo->installEventFilter(this);
    auto* form = new QFormLayout;
    form->addRow(kCardNoBox, FEditCardNo);
    form->addRow(QStringLiteral("User Code"), FEditUserCode);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddButtons(layout);
}

bool TAccessCardInputForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == FEditCardNo && e->type() == QEvent::FocusOut)
        Edit_CardNoExit();
    return TCardScanDialog::eventFilter(watched, e);
}

// Only a trimmed number longer than kMaxCardNoLength is rewritten; a shorter one keeps its text as
// typed, spaces included, until Confirm trims it.
void TAccessCardInputForm::Edit_CardNoExit() {
    const QString text = FEditCardNo->text().trimmed();
    if (text.size() > kMaxCardNoLength)
        FEditCardNo->setText(CutCardNo(text));
}

void TAccessCardInputForm::TakeCard(const QString& cardNo) {
    // A scanned number replaces whatever was typed, and focus returns to the card edit.
    FEditCardNo->setText(cardNo);
    FEditCardNo->setFocus();
}

// Any check that fails throws before AddDeviceCard, so nothing reaches the station and the dialog
// stays open with its input.
void TAccessCardInputForm::Confirm() {
    const QString cardNo = FEditCardNo->text().trimmed();
    CheckCardNo(cardNo, kCardNoBox);
    QString userCode = FEditUserCode->text().trimmed();
    // An empty user code becomes kDefaultUserCode, which is also written back so the user sees
    // what was sent.
    if (userCode.isEmpty()) {
        userCode = kDefaultUserCode;
        FEditUserCode->setText(userCode);
    }
    if (const auto fault = UserCodeFault(userCode))
        ShowErrorAndAbort(GetMsg(*fault));
    AddDeviceCard(cardNo, userCode, Bus());
    ShowInfo(GetMsg(Msg::CardAdded));
}

// ---- TMCardSettingForm

TMCardSettingForm::TMCardSettingForm(QWidget* parent) : TCardScanDialog(parent) {
    setObjectName(QStringLiteral("MCardSettingForm"));
    setWindowTitle(QStringLiteral("Setting Manage Card"));
    FEditCardAdd = NewEdit(this, "Edit_CardAdd");
    FEditCardDel = NewEdit(this, "Edit_CardDel");
    auto* form = new QFormLayout;
    form->addRow(kCardForAddBox, FEditCardAdd);
    form->addRow(kCardForDeleteBox, FEditCardDel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddButtons(layout);
}

void TMCardSettingForm::TakeCard(const QString& cardNo) {
    // The dialog's focus child, so it works whether or not the window is active.
    if (focusWidget() == FEditCardAdd) {
        FEditCardAdd->setText(cardNo);
        FEditCardDel->setFocus();
    } else if (focusWidget() == FEditCardDel) {
        FEditCardDel->setText(cardNo);
    }
}

void TMCardSettingForm::Confirm() {
    // Both numbers are checked before the single bus command, so one bad number means neither is
    // sent.
    const QString add = FEditCardAdd->text().trimmed();
    const QString del = FEditCardDel->text().trimmed();
    CheckMasterCard(add, kCardForAddBox);
    CheckMasterCard(del, kCardForDeleteBox);
    ::SetMasterCards({add, del}, Bus());
    ShowInfo(GetMsg(Msg::ManageCardSet));
}

// ---- TCardViewForm

TCardViewForm::TCardViewForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CardViewForm"));
    setWindowTitle(QStringLiteral("View Card"));
    // Each row holds a Selected flag, the card number and the user code.
    FQuery.AddField(kSelected, TFieldType::Boolean, 0, QStringLiteral("Selected"));
    FQuery.AddField(QStringLiteral("CardNo"), TFieldType::String, 20, QStringLiteral("Card No."));
    FQuery.AddField(QStringLiteral("UserCode"), TFieldType::String, 10, QStringLiteral("User Code"));
    FQuery.CreateDataSet();

    FModel = new TRecordTableModel(FQuery, this);
    // Only the Selected column can be edited in the grid.
    FModel->SetColumnReadOnly(QStringLiteral("CardNo"));
    FModel->SetColumnReadOnly(QStringLiteral("UserCode"));
    FGrid = new QTableView(this);
    FGrid->setObjectName(QStringLiteral("Grid_AccessView"));
    FGrid->setModel(FModel);
    FModel->AttachView(FGrid);
    FGrid->setItemDelegateForColumn(FModel->ColumnOfField(kSelected), new TCheckBoxDelegate(FGrid));
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    FGrid->verticalHeader()->hide();

    FLabelMCardAdd = new QLabel(this);
    FLabelMCardAdd->setObjectName(QStringLiteral("Label_MCardAdd"));
    FLabelMCardDel = new QLabel(this);
    FLabelMCardDel->setObjectName(QStringLiteral("Label_MCardDel"));
    FLabelCardCount = new QLabel(this);
    FLabelCardCount->setObjectName(QStringLiteral("Label_CardCount"));
    auto* info = new QFormLayout;
    info->addRow(QStringLiteral("Master Card (for Add):"), FLabelMCardAdd);
    info->addRow(QStringLiteral("Master Card (for Delete):"), FLabelMCardDel);
    info->addRow(QStringLiteral("Total Card Count:"), FLabelCardCount);

    FBtnDelete = NewDialogButton(this, "Btn_Delete", "&Delete");
    FBtnSelAll = NewDialogButton(this, "Btn_SelAll", "&Select All");
    FBtnUnSelAll = NewDialogButton(this, "Btn_UnSelAll", "&Unselect All");
    FBtnOK = NewDialogButton(this, "Btn_OK", "&OK");
    FBtnCancel = NewDialogButton(this, "Btn_Cancel", "&Cancel");
    connect(FBtnDelete, &QPushButton::clicked, this,
            [this] { RunUserAction([this] { Btn_DeleteClick(); }); });
    connect(FBtnSelAll, &QPushButton::clicked, this, &TCardViewForm::Btn_SelAllClick);
    connect(FBtnUnSelAll, &QPushButton::clicked, this, &TCardViewForm::Btn_UnSelAllClick);
    connect(FBtnOK, &QPushButton::clicked, this, &TCardViewForm::Btn_OKClick);
    connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* deleteRow = new QHBoxLayout;
    for (QPushButton* b : {FBtnDelete, FBtnSelAll, FBtnUnSelAll})
        deleteRow->addWidget(b);
    deleteRow->addStretch();
    FOkCancelRow = new QHBoxLayout;
    FOkCancelRow->addStretch();
    FOkCancelRow->addWidget(FBtnOK);
    FOkCancelRow->addWidget(FBtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(info);
    layout->addWidget(FGrid);
    layout->addLayout(deleteRow);
    layout->addLayout(FOkCancelRow);
    resize(420, 460);
    // Until SetMode is called the delete buttons and the Selected column stay hidden.
    SetDeleted(false);
}

TCardViewForm::~TCardViewForm() = default;

void TCardViewForm::SetCardList(const TCardList& cards) {
    // The dataset is rebuilt from scratch, so a second call replaces the rows rather than adding
    // to them.
    FCardList = cards;
    // Views stay suspended while rows are appended; afterwards the first row, if any, is made
    // current.
    TDisableControls suspended(FQuery);
    FQuery.Close();
    FQuery.CreateDataSet();
    for (const TCardItem& card : cards) {
        FQuery.Append();
        FQuery.SetFieldValue(kSelected, false);
        FQuery.SetFieldValue(QStringLiteral("CardNo"), card.CardNo());
        FQuery.SetFieldValue(QStringLiteral("UserCode"), card.UserCode());
        FQuery.Post();
    }
    if (!FQuery.IsEmpty())
        FQuery.First();
    ShowCount();
}

void TCardViewForm::ShowCount() {
    FLabelCardCount->setText(QString::number(FQuery.RecordCount()));
}

void TCardViewForm::SetMasterCards(const QString& mcardAdd, const QString& mcardDel) {
    FLabelMCardAdd->setText(mcardAdd);
    FLabelMCardDel->setText(mcardDel);
}

// The delete buttons and the Selected column are shown only when deletion is allowed.
void TCardViewForm::SetDeleted(bool deleted) {
    FDeleted = deleted;
    for (QPushButton* b : {FBtnDelete, FBtnSelAll, FBtnUnSelAll})
        b->setVisible(deleted);
    FGrid->setColumnHidden(FModel->ColumnOfField(kSelected), !deleted);
}

// "Download" keeps OK and shows Cancel; "Delete" adds the delete controls; any other mode such as
// "View" hides Cancel and shows only a Close button.
void TCardViewForm::SetMode(const QString& mode) {
    const bool download = mode == QLatin1String("Download");
    SetDeleted(mode == QLatin1String("Delete"));
    FBtnCancel->setVisible(download);
    FBtnOK->setText(download ? QStringLiteral("&OK") : GetMsg(Msg::Close));
}

void TCardViewForm::SelectAll(bool selected) {
    {
        TDisableControls suspended(FQuery);
        for (int row = 0; row < FQuery.RecordCount(); ++row) {
            FQuery.MoveTo(row);
            FQuery.Edit();
            FQuery.SetFieldValue(kSelected, selected);
            FQuery.Post();
        }
    }
    if (!FQuery.IsEmpty())
        FQuery.First();
}

void TCardViewForm::Btn_SelAllClick() {
    SelectAll(true);
}

void TCardViewForm::Btn_UnSelAllClick() {
    SelectAll(false);
}

// Rows are visited from last to first, so deleting one never shifts a row not yet visited: with
// three rows and rows 0 and 2 selected, row 2 goes first and row 0 keeps its index.
void TCardViewForm::Btn_DeleteClick() {
    if (!AskYesNo(GetMsg(Msg::DeleteSelectedCardsAsk), TAnswer::No))
        return;
    bool removed = false;
    // The rows removed before a failure stay removed: their cards are gone from the device.
    const auto report = qScopeGuard([&] { ShowCount(); });
    for (int row = FQuery.RecordCount() - 1; row >= 0; --row) {
        FQuery.MoveTo(row);
        if (!FQuery.AsBoolean(kSelected))
            continue;
        // Without the link nothing could be deleted; rows are never removed unsent.
        CheckDeviceLinked(FLinked && FLinked());
        const QString cardNo = FQuery.AsString(QStringLiteral("CardNo"));
        // Each card is deleted from the station before its row is removed; if the command throws,
        // that row and the rows above it stay.
        DeleteDeviceCard(cardNo, BusOrAbort(FBus));
        FQuery.Delete();
        // Every copied entry with this number is dropped, so the held list matches the rows that
        // remain.
        std::erase_if(FCardList, [&](const TCardItem& c) { return c.CardNo() == cardNo; });
        removed = true;
    }
    // The message depends on whether any row was removed, not on how many were selected.
    ShowInfo(GetMsg(removed ? Msg::DeletedSelectedCards : Msg::NoCardSelected));
}
