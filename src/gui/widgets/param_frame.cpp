/*
 * Builds a parameter frame: a tab widget of pages plus the download and restore buttons, placed
 * one of two ways by the constructor. Showing, reading, restoring and checking are passed to the
 * pages. The typed accessors find a control on the pages by object name and cast it.
 */
#include "param_frame.h"

#include "grid_widgets.h"
#include "param_spin_box.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Accepts every field, so ResetParams and CheckListedValues cover all pages at once.
const auto kAll = [](const TParamField&) { return true; };
} // namespace

TParamFrame::TParamFrame(const TParamFields& fields, std::initializer_list<const TParamPage*> pages,
                         QWidget* parent, TButtonPlace place)
    : TBaseFrame(parent) {
    FPages = new TParamPages(this);
    FPages->Build(fields, pages);
    FBtnParameterDownload = NewButton(this, "Btn_ParameterDownload", "Download Parameter");
    FBtnResetParams = NewButton(this, "Btn_ResetParams", "Restore To Default");

    if (place == TButtonPlace::Beside) {
        auto* buttons = new QVBoxLayout;
        buttons->addStretch();
        buttons->addWidget(FBtnParameterDownload);
        buttons->addWidget(FBtnResetParams);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(FPages);
        layout->addLayout(buttons);
        layout->addStretch();
        // Returns before the Below layout is made, since the frame can hold only one top-level
        // layout.
        return;
    }
    auto* buttons = new QGridLayout;
    buttons->setHorizontalSpacing(12);
    buttons->addWidget(FBtnParameterDownload, 0, 0);
    buttons->addWidget(new QLabel(QStringLiteral("Download all listed parameters to online Device"), this), 0,
                       1);
    buttons->addWidget(FBtnResetParams, 1, 0);
    buttons->addWidget(new QLabel(QStringLiteral("Retrieve default value of listed parameters"), this), 1, 1);
    // Column 1 takes the spare width, so the notes stay beside their buttons and the buttons keep
    // their size.
    buttons->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the pages all the extra height; the buttons row keeps its natural height.
    layout->addWidget(FPages, 1);
    layout->addLayout(buttons);
}

TParamSpinBox* TParamFrame::Spin(const char* name) const {
    // qobject_cast gives null both for an unknown name and for a control of another kind, such as
    // asking Spin for a combo box's name.
    return qobject_cast<TParamSpinBox*>(Control(QString::fromLatin1(name)));
}

QComboBox* TParamFrame::Combo(const char* name) const {
    return qobject_cast<QComboBox*>(Control(QString::fromLatin1(name)));
}

QLineEdit* TParamFrame::Edit(const char* name) const {
    return qobject_cast<QLineEdit*>(Control(QString::fromLatin1(name)));
}

void TParamFrame::ShowPage(const TBaseDevice& device, const TParamPage& page) {
    FPages->Show(device, TParamPages::OnPage(page));
}

void TParamFrame::ReadPage(TBaseDevice& device, const TParamPage& page) {
    FPages->Read(device, TParamPages::OnPage(page));
}

void TParamFrame::ResetParams() {
    FPages->Restore(kAll);
}

void TParamFrame::CheckListedValues(const TBaseDevice& device) {
    FPages->CheckListed(device, kAll);
}
