#include "grid_widgets.h"

#include "limit_typing.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TCentredTextDelegate::TCentredTextDelegate(QObject* parent,
                                           std::function<int(const QModelIndex&)> typingLimit)
    : QStyledItemDelegate(parent), FTypingLimit(std::move(typingLimit)) {}

void TCentredTextDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = Qt::AlignCenter;
}

QWidget* TCentredTextDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        if (FTypingLimit && FTypingLimit(index) > 0)
            LimitTyping(edit, FTypingLimit(index));
        edit->setAlignment(Qt::AlignCenter);
    }
    return editor;
}

QPushButton* NewButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(QLatin1String(caption), parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

TParamFrameButtons LayOutParamFrame(QWidget* frame, QWidget* pages) {
    TParamFrameButtons b{NewButton(frame, "Btn_ParameterDownload", "Download Parameter"),
                         NewButton(frame, "Btn_ResetParams", "Restore To Default")};
    auto* buttons = new QGridLayout;
    buttons->setHorizontalSpacing(12);
    buttons->addWidget(b.Download, 0, 0);
    buttons->addWidget(new QLabel(QStringLiteral("Download all listed parameters to online Device"), frame),
                       0, 1);
    buttons->addWidget(b.Reset, 1, 0);
    buttons->addWidget(new QLabel(QStringLiteral("Retrieve default value of listed parameters"), frame), 1,
                       1);
    buttons->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);
    return b;
}
