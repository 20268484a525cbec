/*
 * Builds one tab per parameter page from a field table and moves values between the controls and a
 * device model. Build keeps a pointer to the table, so the table must outlive the pages. Each
 * later call walks the whole table, keeps the fields its filter accepts and finds each field's
 * control by object name among the tab widget's children. Read checks every chosen spin box before
 * it stores anything, so a bad entry ends the action before any value reaches the model.
 */
#include "param_pages.h"

#include "devices/base_device.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "limit_typing.h"
#include "param_spin_box.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

namespace {
// Grid columns of one field column: caption, control, explanation (or the gap to the next).
constexpr int kColumnsPerField = 3;
// Minimum width of the explanation column between two field columns, so one field's note does not
// touch the next caption.
constexpr int kFieldGap = 40;
constexpr int kSpinMinWidth = 90;
constexpr int kEditMinWidth = 160;

QString CaptionOf(const TParamField& field) {
    return field.Caption.trimmed();
}
} // namespace

TParamPages::TParamPages(QWidget* parent) : QTabWidget(parent) {
    setObjectName(QStringLiteral("ParamPageCtrl"));
}

void TParamPages::Build(const TParamFields& fields, std::initializer_list<const TParamPage*> pages) {
    FFields = &fields;
    for (const TParamPage* pageInfo : pages) {
        auto* page = new QWidget(this);
        page->setObjectName(QString::fromLatin1(pageInfo->ObjectName));
        addTab(page, QString::fromLatin1(pageInfo->Caption));
        auto* grid = new QGridLayout(page);
        grid->setContentsMargins(16, 16, 16, 16);
        grid->setHorizontalSpacing(12);
        grid->setVerticalSpacing(10);
        int rows = 0;
        int columns = 0;
        for (const TParamField& f : fields) {
            // Pages are matched by pointer, so a field gets a control only when its very page
            // object is among those passed in.
            if (f.Page != pageInfo)
                continue;
            QWidget* control = NewControl(f, page);
            // Field column 1 occupies grid columns 3, 4 and 5: caption, control, explanation.
            const int c = f.Column * kColumnsPerField;
            auto* label = new QLabel(f.Caption, page);
            label->setBuddy(control);
            grid->addWidget(label, f.Row, c);
            grid->addWidget(control, f.Row, c + 1);
            if (!f.Explanation.isEmpty())
                grid->addWidget(new QLabel(f.Explanation, page), f.Row, c + 2);
            rows = qMax(rows, f.Row + 1);
            columns = qMax(columns, f.Column + 1);
        }
        // Gaps go only between field columns: with 2 field columns only grid column 2 gets the
        // minimum.
        for (int c = 0; c + 1 < columns; ++c)
            grid->setColumnMinimumWidth(c * kColumnsPerField + 2, kFieldGap);
        // The empty column and row past the fields take the spare space, keeping the fields packed
        // at the top left.
        grid->setColumnStretch(columns * kColumnsPerField, 1);
        grid->setRowStretch(rows, 1);
        EqualizeFieldWidths(page);
    }
}

QWidget* TParamPages::NewControl(const TParamField& field, QWidget* page) {
    QWidget* control = nullptr;
    switch (field.Control) {
    case TParamControl::Spin: {
        auto* spin = new TParamSpinBox(page);
        spin->SetFieldRange(field.Min, field.Max);
        spin->setValue(field.RestoreValue());
        spin->setMinimumWidth(kSpinMinWidth);
        control = spin;
        break;
    }
    case TParamControl::Combo: {
        auto* combo = new QComboBox(page);
        combo->addItems(field.ItemTexts());
        combo->setEditable(false);
        combo->setCurrentIndex(0);
        control = combo;
        break;
    }
    case TParamControl::Edit:
    // A None field still gets an edit, but Show and Read skip it, so it keeps what it was built
    // with.
    case TParamControl::None: {
        auto* edit = new QLineEdit(page);
        LimitTyping(edit, field.MaxLength);
        edit->setMinimumWidth(kEditMinWidth);
        // Read still stores a ShownOnly edit's text into the model.
        if (field.ShownOnly) {
            edit->setEnabled(false);
            edit->setReadOnly(true);
        }
        control = edit;
        break;
    }
    }
    // Every later lookup finds the control by this name.
    control->setObjectName(QString::fromLatin1(field.ControlName));
    return control;
}

// Gives the entry fields of a page the width of its widest, so they line up.
void TParamPages::EqualizeFieldWidths(QWidget* page) {
    QList<QWidget*> controls;
    // Matches by the page's object name, where Build matches by pointer.
    for (const TParamField& f : *FFields)
        if (f.Page && QLatin1String(f.Page->ObjectName) == page->objectName())
            controls << Control(f);
    int width = 0;
    for (QWidget* w : controls)
        width = qMax(width, w->sizeHint().width());
    // Keeps any larger minimum: a spin box with minimum 90 beside an edit hinting 170 is raised to
    // 170.
    for (QWidget* w : controls)
        w->setMinimumWidth(qMax(w->minimumWidth(), width));
}

QWidget* TParamPages::Page(const TParamPage& page) const {
    return findChild<QWidget*>(QString::fromLatin1(page.ObjectName));
}

QWidget* TParamPages::Control(const QString& name) const {
    return findChild<QWidget*>(name);
}

QWidget* TParamPages::Control(const TParamField& field) const {
    return field.ControlName ? Control(QString::fromLatin1(field.ControlName)) : nullptr;
}

TParamPages::TFilter TParamPages::OnPage(const TParamPage& page) {
    // Holds a reference to page, so the page object must outlive the filter.
    return [&page](const TParamField& f) { return f.Page == &page; };
}

TParamPages::TFilter TParamPages::OnPageExcept(const TParamPage& page, QStringList attrs) {
    return [&page, attrs](const TParamField& f) {
        return f.Page == &page && !attrs.contains(QLatin1String(f.Attr));
    };
}

TParamPages::TFilter TParamPages::WithAttr(const char* attr) {
    return [attr](const TParamField& f) { return qstrcmp(f.Attr, attr) == 0; };
}

void TParamPages::ShowValue(const TParamField& field, int value) {
    QWidget* control = Control(field);
    if (auto* spin = qobject_cast<TParamSpinBox*>(control))
        spin->setValue(value);
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->setCurrentIndex(field.ItemOfValue(value));
}

void TParamPages::Show(const TBaseDevice& device, const TFilter& which) {
    for (const TParamField& f : *FFields) {
        if (f.Control == TParamControl::None || !which(f))
            continue;
        // Text fields go straight to edits; every other type is read as an int and shown through
        // ShowValue.
        if (f.Type == TParamType::Text) {
            if (auto* edit = qobject_cast<QLineEdit*>(Control(f)))
                edit->setText(f.GetText(device));
        } else {
            ShowValue(f, f.GetInt(device));
        }
    }
}

void TParamPages::FocusControl(const TParamField& field) {
    QWidget* control = Control(field);
    if (!control)
        return;
    // Every tab on the way up comes forward (its pages sit in a stacked widget), so the control
    // can be seen and take the focus wherever the user was.
    for (QWidget* w = control; w->parentWidget(); w = w->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
            stack->setCurrentWidget(w);
    control->setFocus(Qt::OtherFocusReason);
}

void TParamPages::Read(TBaseDevice& device, const TFilter& which) {
    for (const TParamField& f : *FFields) {
        if (f.Control != TParamControl::Spin || !which(f))
            continue;
        auto* spin = qobject_cast<TParamSpinBox*>(Control(f));
        // Commits text still being typed, so the check judges what the user sees.
        spin->interpretText();
        if (!spin->HasValidValue()) {
            FocusControl(f);
            ShowErrorAndAbort(GetMsg(Msg::ParamNotWholeNumber).arg(CaptionOf(f)).arg(f.Min).arg(f.Max));
        }
    }
    // Reached only when every chosen spin box passed.
    for (const TParamField& f : *FFields) {
        if (f.Control == TParamControl::None || !which(f))
            continue;
        QWidget* control = Control(f);
        if (auto* spin = qobject_cast<TParamSpinBox*>(control)) {
            f.SetInt(device, spin->value());
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            // A combo showing no item has index -1 and leaves the model's value as it was.
            if (combo->currentIndex() >= 0)
                f.SetInt(device, f.ValueOfItem(combo->currentIndex()));
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            f.SetText(device, edit->text());
        }
    }
}

void TParamPages::CheckListed(const TBaseDevice& device, const TFilter& which) {
    for (const TParamField& f : *FFields) {
        if (f.Control != TParamControl::Combo || !which(f))
            continue;
        if (qobject_cast<QComboBox*>(Control(f))->currentIndex() < 0) {
            FocusControl(f);
            ShowErrorAndAbort(
                GetMsg(Msg::ParamNotListed).arg(CaptionOf(f), ParamValueText(device, f), f.AllowedText()));
        }
    }
}

void TParamPages::Restore(const TFilter& which) {
    for (const TParamField& f : *FFields)
        if ((f.Control == TParamControl::Spin || f.Control == TParamControl::Combo) && which(f))
            ShowValue(f, f.RestoreValue());
}
