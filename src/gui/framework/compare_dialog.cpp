/*
 * Builds the dialog that shows a device comparison as read-only, unwrapped fixed-width text, with
 * a download button and a close button below it. Download accepts the dialog and Close rejects it,
 * so the caller reads the dialog's result to decide whether to download. The download button's
 * tooltip lists the comparison's area names.
 */
#include "compare_dialog.h"

#include "i18n/messages.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TCompareDialog::TCompareDialog(const TComparison& comparison, const QString& title, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("CompareDialog"));
    setWindowTitle(title);
    FMemo = new QPlainTextEdit(this);
    FMemo->setObjectName(QStringLiteral("Memo_Differences"));
    FMemo->setReadOnly(true);
    FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    FMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    FMemo->setPlainText(comparison.ReportLines().join(QLatin1Char('\n')));

    FBtnDownload = new QPushButton(GetMsg(Msg::DiffDownloadAreas), this);
    FBtnDownload->setObjectName(QStringLiteral("Btn_DownloadAreas"));
    FBtnDownload->setToolTip(comparison.AreaNames().join(QStringLiteral(", ")));
    // When Same() holds there is nothing to download, so only Close can end the dialog.
    FBtnDownload->setEnabled(!comparison.Same());
    FBtnClose = new QPushButton(GetMsg(Msg::Close), this);
    FBtnClose->setObjectName(QStringLiteral("Btn_Close"));
    FBtnClose->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(FBtnDownload);
    buttons->addWidget(FBtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FMemo, 1);
    layout->addLayout(buttons);
    resize(640, 420);

    connect(FBtnDownload, &QPushButton::clicked, this, &QDialog::accept);
    connect(FBtnClose, &QPushButton::clicked, this, &QDialog::reject);
}
