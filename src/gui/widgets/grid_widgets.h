#pragma once

// Small pieces the editors' grids, button rows and parameter frames share.

#include <QStyledItemDelegate>
#include <functional>

class QPushButton;
class QWidget;

// Cells shown centred. The in-place line edit is centred too and, where typingLimit gives a
// length above 0 for the cell, lets no more be typed; text the program sets is never cut.
class TCentredTextDelegate : public QStyledItemDelegate {
public:
    explicit TCentredTextDelegate(QObject* parent, std::function<int(const QModelIndex&)> typingLimit = {});

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

private:
    std::function<int(const QModelIndex&)> FTypingLimit;
};

// A push button with its caption and object name (for lookups in tests and screenshots).
QPushButton* NewButton(QWidget* parent, const char* name, const char* caption);

// A parameter frame's layout: the pages above, and below them "Download Parameter" and "Restore To
// Default" (Btn_ParameterDownload, Btn_ResetParams), each with its note on the right.
struct TParamFrameButtons {
    QPushButton* Download;
    QPushButton* Reset;
};
TParamFrameButtons LayOutParamFrame(QWidget* frame, QWidget* pages);
