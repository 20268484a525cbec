#pragma once

#include "operations/device_compare.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// "Compare With Device": every difference between the open project and the linked device, area by
// area, and a button that downloads only the areas that differ (accepts the dialog).
class TCompareDialog : public QDialog {
    Q_OBJECT
public:
    TCompareDialog(const TComparison& comparison, const QString& title, QWidget* parent = nullptr);

    QPlainTextEdit* Memo_Differences() const { return FMemo; }
    QPushButton* Btn_DownloadAreas() const { return FBtnDownload; }
    QPushButton* Btn_Close() const { return FBtnClose; }

private:
    QPlainTextEdit* FMemo = nullptr;
    QPushButton* FBtnDownload = nullptr;
    QPushButton* FBtnClose = nullptr;
};
