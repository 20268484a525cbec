#pragma once

// Parameter pages built from a model's field table (devices/param_fields.h): one tab per page,
// on each a grid of caption, control and explanation per field, and the moves between the
// controls and the model.
//
// Showing never changes a value: a spin box shows any number, an edit any text, and a combo box
// whose list holds no item for the value shows none. Reading refuses, with a message naming the
// field, a spin box whose text is no whole number in its range, and leaves the model's value of
// a combo box showing no item as it was; CheckListed refuses that case too, for the actions that
// would send it.
//
// The table's getters and setters cast to the table's model: every call takes the model the
// table was obtained from.

#include "devices/param_fields.h"

#include <QTabWidget>
#include <functional>

class QComboBox;
class QLineEdit;
class TParamSpinBox;

class TParamPages : public QTabWidget {
    Q_OBJECT
public:
    using TFilter = std::function<bool(const TParamField&)>;

    explicit TParamPages(QWidget* parent = nullptr);

    // Adds the pages in this order, each with the controls of the table's fields placed on it.
    void Build(const TParamFields& fields, std::initializer_list<const TParamPage*> pages);

    const TParamFields& Fields() const { return *FFields; }
    QWidget* Page(const TParamPage& page) const;
    // The control of that object name ("Edit_MonTime"), or null.
    QWidget* Control(const QString& name) const;
    QWidget* Control(const TParamField& field) const;

    // Fields chosen by page, and by page leaving some attributes out.
    static TFilter OnPage(const TParamPage& page);
    static TFilter OnPageExcept(const TParamPage& page, QStringList attrs);
    static TFilter WithAttr(const char* attr);

    void Show(const TBaseDevice& device, const TFilter& which);
    // Commits what is being typed, checks the spin boxes (ending the action with the first bad
    // one, which gets the focus), then stores every control's value into the model.
    void Read(TBaseDevice& device, const TFilter& which);
    // Ends the action when a combo box of these fields shows no item, naming the field, the
    // model's value and the allowed values; the box gets the focus.
    void CheckListed(const TBaseDevice& device, const TFilter& which);
    // Spin boxes and combo boxes to their restore values; edits and the model are left alone.
    void Restore(const TFilter& which);

private:
    QWidget* NewControl(const TParamField& field, QWidget* page);
    // Brings the control's page forward and gives it the focus before a message about it.
    void FocusControl(const TParamField& field);
    void EqualizeFieldWidths(QWidget* page);
    void ShowValue(const TParamField& field, int value);

    const TParamFields* FFields = nullptr;
};
