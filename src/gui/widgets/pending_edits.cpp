#include "pending_edits.h"

#include "i18n/message_ui.h"
#include "record_table_model.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QWidget>

namespace {
// The editor is the view's own until it is closed: committing it goes through the view's slot,
// which hands the text to the delegate and the model exactly as a focus change does.
bool CommitOpenEditor(QAbstractItemView& view) {
    const QModelIndex current = view.currentIndex();
    if (!current.isValid())
        return true;
    QWidget* editor = view.indexWidget(current);
    // The program's grids open no persistent editors and place no widgets in cells: an editor
    // found here is typing in progress.
    if (!editor)
        return true;
    QAbstractItemDelegate* delegate = view.itemDelegateForIndex(current);
    if (!delegate)
        return true;
    auto* model = qobject_cast<TRecordTableModel*>(view.model());
    const int refusedBefore = model ? model->RefusedEdits() : 0;
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    return !model || model->RefusedEdits() == refusedBefore;
}

// False when a rule refused one.
bool CommitEditorsUnder(QWidget& root) {
    bool accepted = true;
    for (QAbstractItemView* view : root.findChildren<QAbstractItemView*>())
        accepted = CommitOpenEditor(*view) && accepted;
    return accepted;
}
} // namespace

void CommitPendingEdits() {
    bool accepted = true;
    for (QWidget* window : QApplication::topLevelWidgets())
        accepted = CommitEditorsUnder(*window) && accepted;
    if (!accepted)
        throw EAbort();
}
