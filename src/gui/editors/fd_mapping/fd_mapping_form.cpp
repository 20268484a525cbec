/*
 * Edits one floor-mapping entry in three line edits: a room number and two expansion room numbers.
 * The setters keep the entry's values from before editing apart from what is typed. On OK,
 * CheckInput passes the trimmed texts, those earlier values and the mapping table to
 * FDMapEntryError, and the dialog closes as accepted only when the error text is empty.
 */
#include "fd_mapping_form.h"

#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "tables/record_table.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLineEdit* NewEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}
} // namespace

TFDMappingForm::TFDMappingForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FDMappingForm"));
    setWindowTitle(QStringLiteral("Monitor Expand Form"));
    // A fixed-size dialog with only a title and a close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    FEditFDAddr = NewEdit(this, "Edit_FDAddr");
    FEditEFDAddr1 = NewEdit(this, "Edit_EFDAddr1");
    FEditEFDAddr2 = NewEdit(this, "Edit_EFDAddr2");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("RoomNo"), FEditFDAddr);
    form->addRow(QStringLiteral("Expand 1"), FEditEFDAddr1);
    form->addRow(QStringLiteral("Expand 2"), FEditEFDAddr2);

    FBtnOK = new QPushButton(QStringLiteral("&OK"), this);
    FBtnOK->setObjectName(QStringLiteral("Btn_OK"));
    // OK is the default button, so Enter runs the checks too.
    FBtnOK->setDefault(true);
    FBtnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    FBtnCancel->setObjectName(QStringLiteral("Btn_Cancel"));
    connect(FBtnOK, &QPushButton::clicked, this, &TFDMappingForm::Btn_OKClick);
    // Cancel closes the dialog without running any check.
    connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FBtnOK);
    buttons->addWidget(FBtnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

// The earlier value is kept in FRoomNo and the edit shows it for changing.
void TFDMappingForm::SetRoomNo(const QString& value) {
    FRoomNo = value;
    FEditFDAddr->setText(value);
}

void TFDMappingForm::SetExpandAddr1(const QString& value) {
    FExpandAddr1 = value;
    FEditEFDAddr1->setText(value);
}

void TFDMappingForm::SetExpandAddr2(const QString& value) {
    FExpandAddr2 = value;
    FEditEFDAddr2->setText(value);
}

QString TFDMappingForm::FDAddrText() const {
    return FEditFDAddr->text().trimmed();
}

QString TFDMappingForm::EFDAddr1Text() const {
    return FEditEFDAddr1->text().trimmed();
}

QString TFDMappingForm::EFDAddr2Text() const {
    return FEditEFDAddr2->text().trimmed();
}

bool TFDMappingForm::CheckInput() {
    // The first item is what was typed and the second is the entry before editing, so an unchanged
    // value can be told from a clash with another entry.
    const QString error = FDMapEntryError(TFDMapItem(FDAddrText(), EFDAddr1Text(), EFDAddr2Text()),
                                          TFDMapItem(FRoomNo, FExpandAddr1, FExpandAddr2), FMappingData);
    if (error.isEmpty())
        return true;
    ShowError(error);
    return false;
}

void TFDMappingForm::Btn_OKClick() {
    // A failed check has already shown its error, and the dialog stays open.
    if (CheckInput())
        accept();
}
