#pragma once

// The access-card dialogs: TAccessCardInputForm ("Input Card") adds one card to the device,
// TMCardSettingForm ("Setting Manage Card") sets the two master cards, TCardViewForm ("View Card")
// shows a card list and, in its delete mode, deletes selected cards from the device.
//
// The input and master-card dialogs take a card number from a card presented at the device's
// reader: from their first activation a 200 ms scan timer polls the device (0xC8) while the link
// is up, and every card taken over resets the reader (0xC9) so it is not reported twice. A tick
// stops the timer for its exchange, so ticks never overlap.

#include "devices/access_card_file.h"
#include "tables/record_table.h"
#include "transport/bus.h"

#include <QDialog>
#include <QTimer>
#include <chrono>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TRecordTableModel;

inline constexpr std::chrono::milliseconds kDialogScanInterval{200};

// Whether the device is linked; asked before every exchange.
using TLinkedFn = std::function<bool()>;

// Common to the two scanning dialogs: the OK and Cancel buttons and the scan timer.
class TCardScanDialog : public QDialog {
    Q_OBJECT
public:
    void SetLinked(TLinkedFn linked) { FLinked = std::move(linked); }
    bool Linked() const { return FLinked && FLinked(); }
    void SetBus(TBusSource bus) { FBus = std::move(bus); }
    TBus& Bus() const { return BusOrAbort(FBus); }

    // On activation: unless the timer runs, reset the reader (with the link up) and start it.
    void FormActivate();
    // One tick: with the link up, poll; a card goes to TakeCard after the reader's reset.
    void ScanTimerTimer();
    // OK: the timer stops, the checks and the commands run; the dialog closes with OK on success,
    // else the timer starts again and the dialog stays.
    void Btn_OKClick();

    QTimer* ScanTimer() { return &FScanTimer; }
    QPushButton* Btn_OK() const { return FBtnOK; }
    QPushButton* Btn_Cancel() const { return FBtnCancel; }

protected:
    explicit TCardScanDialog(QWidget* parent);
    bool event(QEvent* e) override;
    // Adds the OK / Cancel row under the dialog's controls.
    void AddButtons(class QVBoxLayout* layout);
    virtual void TakeCard(const QString& cardNo) = 0;
    // The checks and the commands; failures end the action after their box.
    virtual void Confirm() = 0;

private:
    TLinkedFn FLinked;
    TBusSource FBus;
    QTimer FScanTimer;
    QPushButton* FBtnOK = nullptr;
    QPushButton* FBtnCancel = nullptr;
};

class TAccessCardInputForm : public TCardScanDialog {
    Q_OBJECT
public:
    explicit TAccessCardInputForm(QWidget* parent = nullptr);

    // Leaving the card number: a text longer than eight characters keeps its last eight.
    void Edit_CardNoExit();

    QLineEdit* Edit_CardNo() const { return FEditCardNo; }
    QLineEdit* Edit_UserCode() const { return FEditUserCode; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void TakeCard(const QString& cardNo) override;
    // Card number and user code checked (an empty user code becomes "0000"), then 0xC7 and
    // "This card is added to device".
    void Confirm() override;

private:
    QLineEdit* FEditCardNo = nullptr;
    QLineEdit* FEditUserCode = nullptr;
};

class TMCardSettingForm : public TCardScanDialog {
    Q_OBJECT
public:
    explicit TMCardSettingForm(QWidget* parent = nullptr);

    QLineEdit* Edit_CardAdd() const { return FEditCardAdd; }
    QLineEdit* Edit_CardDel() const { return FEditCardDel; }

protected:
    // Into the box that has the focus (from the first box the focus moves on to the second).
    void TakeCard(const QString& cardNo) override;
    // Each box empty or a valid card number; then 0xC5, 0xC6 and "Successed set this manange card".
    void Confirm() override;

private:
    QLineEdit* FEditCardAdd = nullptr;
    QLineEdit* FEditCardDel = nullptr;
};

class TCardViewForm : public QDialog {
    Q_OBJECT
public:
    static inline const QString kSelected = QStringLiteral("Selected");

    explicit TCardViewForm(QWidget* parent = nullptr);
    ~TCardViewForm() override;

    void SetLinked(TLinkedFn linked) { FLinked = std::move(linked); }
    void SetBus(TBusSource bus) { FBus = std::move(bus); }
    // One row per card, none selected; the count in Label_CardCount.
    void SetCardList(const TCardList& cards);
    const TCardList& CardList() const { return FCardList; }
    void SetMasterCards(const QString& mcardAdd, const QString& mcardDel);
    // The deletion switch: the three buttons and the Selected column are shown only with it.
    void SetDeleted(bool deleted);
    bool Deleted() const { return FDeleted; }
    // "Delete": the delete switch, OK captioned "Close" in Cancel's place; "Download": OK and
    // Cancel; any other mode: OK captioned "Close" in Cancel's place.
    void SetMode(const QString& mode);

    void Btn_SelAllClick();
    void Btn_UnSelAllClick();
    // Asks, then deletes the selected cards from the device one by one (0xC3), last row first,
    // removing each row; "Successed delete selected cards from device" or "There no card selected".
    void Btn_DeleteClick();
    void Btn_OKClick() { accept(); }

    TRecordTable& Query_AccessView() { return FQuery; }
    QTableView* Grid_AccessView() const { return FGrid; }
    QLabel* Label_MCardAdd() const { return FLabelMCardAdd; }
    QLabel* Label_MCardDel() const { return FLabelMCardDel; }
    QLabel* Label_CardCount() const { return FLabelCardCount; }
    QPushButton* Btn_Delete() const { return FBtnDelete; }
    QPushButton* Btn_SelAll() const { return FBtnSelAll; }
    QPushButton* Btn_UnSelAll() const { return FBtnUnSelAll; }
    QPushButton* Btn_OK() const { return FBtnOK; }
    QPushButton* Btn_Cancel() const { return FBtnCancel; }

private:
    void SelectAll(bool selected);
    void ShowCount();

    TLinkedFn FLinked;
    TBusSource FBus;
    TCardList FCardList;
    bool FDeleted = false;
    TRecordTable FQuery{QStringLiteral("Query_AccessView")};
    TRecordTableModel* FModel = nullptr;
    QTableView* FGrid = nullptr;
    QLabel* FLabelMCardAdd = nullptr;
    QLabel* FLabelMCardDel = nullptr;
    QLabel* FLabelCardCount = nullptr;
    QPushButton* FBtnDelete = nullptr;
    QPushButton* FBtnSelAll = nullptr;
    QPushButton* FBtnUnSelAll = nullptr;
    QPushButton* FBtnOK = nullptr;
    QPushButton* FBtnCancel = nullptr;
    class QHBoxLayout* FOkCancelRow = nullptr;
};
