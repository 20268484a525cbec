#include "fd_mapping_form.h"

#include "util/str_utils.h"

#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "tables/record_table.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The mapping table's fields a room number may already be used in, searched in this order.
const char* const kRoomFields[] = {"FDAddr", "EFDAddr1", "EFDAddr2"};

QLineEdit* NewEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}
} // namespace

bool IsValidFDRoomNo(const QString& text) {
    return text.size() == 4 && IsDigitStr(text);
}

QString FDMapEntryError(const TFDMapItem& entry, const TFDMapItem& before, const TRecordTable* table) {
    const QString& room = entry.FDAddr();
    const QString& expand1 = entry.EFDAddr1();
    const QString& expand2 = entry.EFDAddr2();
    const auto invalid = [](const QString& value) {
        return GetMsg(Msg::InvalidRoomNo) + QLatin1Char(' ') + value;
    };
    const auto exists = [](const QString& value) {
        return GetMsg(Msg::RoomNoExists) + QLatin1Char(' ') + value;
    };
    const auto inTable = [table](const QString& value) {
        if (!table)
            return false;
        for (const char* field : kRoomFields)
            if (table->ValueExists(QLatin1String(field), value))
                return true;
        return false;
    };

    if (room.isEmpty())
        return GetMsg(Msg::InputRoomNo);
    if (expand1.isEmpty())
        return GetMsg(Msg::InputExpandRoomNo);
    if (!IsValidFDRoomNo(room))
        return invalid(room);
    if (!IsValidFDRoomNo(expand1))
        return invalid(expand1);
    if (!expand2.isEmpty() && !IsValidFDRoomNo(expand2))
        return invalid(expand2);
    // Only a value that is new to this entry is searched for: the entry's own values are in the
    // table already. The room and expansion 1 are never empty here, so "was empty" is "differs".
    if (before.FDAddr() != room && inTable(room))
        return exists(room);
    if (before.EFDAddr1() != expand1 && inTable(expand1))
        return exists(expand1);
    if (!expand2.isEmpty() && before.EFDAddr2() != expand2 && inTable(expand2))
        return exists(expand2);
    if (room == expand1)
        return exists(expand1);
    if (room == expand2)
        return exists(expand2);
    if (expand1 == expand2)
        return exists(expand2);
    return QString();
}

TFDMappingForm::TFDMappingForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FDMappingForm"));
    setWindowTitle(QStringLiteral("Monitor Expand Form"));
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
    FBtnOK->setDefault(true);
    FBtnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    FBtnCancel->setObjectName(QStringLiteral("Btn_Cancel"));
    connect(FBtnOK, &QPushButton::clicked, this, &TFDMappingForm::Btn_OKClick);
    connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FBtnOK);
    buttons->addWidget(FBtnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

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
    const QString error = FDMapEntryError(TFDMapItem(FDAddrText(), EFDAddr1Text(), EFDAddr2Text()),
                                          TFDMapItem(FRoomNo, FExpandAddr1, FExpandAddr2), FMappingData);
    if (error.isEmpty())
        return true;
    ShowError(error);
    return false;
}

void TFDMappingForm::Btn_OKClick() {
    if (CheckInput())
        accept();
}
