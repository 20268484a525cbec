#pragma once

#include "devices/list_items.h"
#include "operations/fd_mapping_operations.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class TRecordTable;

// "Monitor Expand Form": one floor-mapping entry, a room number and its two expansion room
// numbers. OK runs the checks and closes only when they pass; a failed check shows its error box
// and leaves the dialog open with the values typed.
class TFDMappingForm : public QDialog {
    Q_OBJECT
public:
    explicit TFDMappingForm(QWidget* parent = nullptr);

    // The entry's values before editing (empty when adding); setting one also fills its edit.
    // A value left as it was is not searched for in the table, so an entry can be saved again.
    const QString& RoomNo() const { return FRoomNo; }
    void SetRoomNo(const QString& value);
    const QString& ExpandAddr1() const { return FExpandAddr1; }
    void SetExpandAddr1(const QString& value);
    const QString& ExpandAddr2() const { return FExpandAddr2; }
    void SetExpandAddr2(const QString& value);
    // The mapping table searched for room numbers already in use (not owned).
    TRecordTable* MappingData() const { return FMappingData; }
    void SetMappingData(TRecordTable* value) { FMappingData = value; }

    // The three edits' texts without leading and trailing blanks.
    QString FDAddrText() const;
    QString EFDAddr1Text() const;
    QString EFDAddr2Text() const;

    // The checks, in order; the first that fails shows its error box. True when all pass.
    bool CheckInput();
    // OK: the checks, then the dialog closes with the result Accepted.
    void Btn_OKClick();

    QLineEdit* Edit_FDAddr() const { return FEditFDAddr; }
    QLineEdit* Edit_EFDAddr1() const { return FEditEFDAddr1; }
    QLineEdit* Edit_EFDAddr2() const { return FEditEFDAddr2; }
    QPushButton* Btn_OK() const { return FBtnOK; }
    QPushButton* Btn_Cancel() const { return FBtnCancel; }

private:
    QString FRoomNo;
    QString FExpandAddr1;
    QString FExpandAddr2;
    TRecordTable* FMappingData = nullptr;

    QLineEdit* FEditFDAddr = nullptr;
    QLineEdit* FEditEFDAddr1 = nullptr;
    QLineEdit* FEditEFDAddr2 = nullptr;
    QPushButton* FBtnOK = nullptr;
    QPushButton* FBtnCancel = nullptr;
};
