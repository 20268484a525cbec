/*
 * Connects a record table to Qt item views. The model shows the table's visible fields as columns
 * and the table's rows as view rows. Cell edits go through the table's
 * MoveTo/Edit/SetFieldValue/Post sequence inside RunAction. The model also listens to the table
 * and passes its resets, row insertions, removals and changes on as model signals. The model and
 * an attached view share one current row; FSyncing, FResetting and FTableChanging stop a move made
 * by one side from being echoed back. Three delegates handle special cells: a fixed-list combo
 * box, a centred check box toggled in place, and a picture/label cell that only reports clicks.
 */
#include "record_table_model.h"

#include "i18n/message_ui.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

TRecordTableModel::TRecordTableModel(TRecordTable& table, QObject* parent)
    : QAbstractTableModel(parent), FTable(&table) {
    RebuildColumns();
    // Paired with the removal in the destructor; TableDestroyed nulls FTable so that removal is
    // skipped once the table is gone.
    FTable->AddListener(this);
}

TRecordTableModel::~TRecordTableModel() {
    if (FTable)
        FTable->RemoveListener(this);
}

// ---- Columns

void TRecordTableModel::RebuildColumns() {
    // FColumns maps each column to a field index and skips hidden fields: fields A (visible), B
    // (hidden) and C (visible) give [0, 2], so column 1 shows field 2.
    FColumns.clear();
    if (!FTable)
        return;
    for (int i = 0; i < FTable->FieldCount(); ++i)
        if (FTable->Field(i).Visible())
            FColumns << i;
}

void TRecordTableModel::UpdateColumns() {
    // The number and meaning of the columns change, so the whole model is reset. The reset drops
    // the view's current index, and SyncView then puts it back on the table's current row.
    beginResetModel();
    RebuildColumns();
    endResetModel();
    SyncView();
}

int TRecordTableModel::FieldOfColumn(int column) const {
    // A column out of range maps to -1 instead of reaching at() with a bad index.
    return column >= 0 && column < FColumns.size() ? FColumns.at(column) : -1;
}

int TRecordTableModel::ColumnOfField(const QString& name) const {
    if (!FTable)
        return -1;
    const TRecordField* field = FTable->FindField(name);
    // indexOf gives -1 both for a hidden field and, through the null check, for an unknown name.
    return field ? static_cast<int>(FColumns.indexOf(field->Index())) : -1;
}

const TRecordField* TRecordTableModel::ColumnField(int column) const {
    const int field = FieldOfColumn(column);
    return FTable && field >= 0 ? &FTable->Field(field) : nullptr;
}

void TRecordTableModel::SetColumnReadOnly(const QString& field, bool readOnly) {
    FReadOnlyFields.removeAll(field);
    if (readOnly)
        FReadOnlyFields << field;
}

// ---- Model

int TRecordTableModel::rowCount(const QModelIndex& parent) const {
    // Flat table: a valid parent has no children. Rows come from ViewRowCount, while
    // ViewCurrentChanged compares against RecordCount.
    return parent.isValid() || !FTable ? 0 : FTable->ViewRowCount();
}

int TRecordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QVariant TRecordTableModel::data(const QModelIndex& index, int role) const {
    // An index can outlive a shrinking table; rows past the end give an empty value.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TRecordField* field = ColumnField(index.column());
    if (!field)
        return {};
    const QVariant value = FTable->Value(index.row(), field->Index());
    const bool boolean = field->Type() == TFieldType::Boolean;
    switch (role) {
    case Qt::DisplayRole:
        // Boolean cells show no text; their state is read through CheckStateRole or, in
        // TCheckBoxDelegate, through EditRole.
        return boolean ? QVariant() : value;
    case Qt::EditRole:
        if (boolean)
            return value.toBool();
        // A null String becomes an empty QString, so an editor opened on it receives an empty text
        // instead of an invalid value.
        return value.isNull() && field->Type() == TFieldType::String ? QVariant(QString()) : value;
    case Qt::CheckStateRole:
        if (boolean)
            return value.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

QVariant TRecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal) {
        const TRecordField* field = ColumnField(section);
        return field ? QVariant(field->Caption()) : QVariant();
    }
    // In the vertical header, the row being inserted shows "*" and every other row shows its
    // 1-based number (section 0 shows 1).
    if (FTable && FTable->RowState(section) == TTableState::Insert)
        return QStringLiteral("*");
    return section + 1;
}

Qt::ItemFlags TRecordTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= rowCount())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const TRecordField* field = ColumnField(index.column());
    // Editability is checked in layers: model-wide read-only, then read-only column names (matched
    // case-insensitively), then the per-cell callback. Any refusal leaves the cell selectable but
    // not editable.
    if (!field || FReadOnly || FReadOnlyFields.contains(field->Name(), Qt::CaseInsensitive))
        return result;
    if (FCellEditable && !FCellEditable(index.row(), *field))
        return result;
    result |= Qt::ItemIsEditable;
    // Booleans are also user-checkable, so the standard indicator can toggle them through setData
    // with CheckStateRole.
    if (field->Type() == TFieldType::Boolean)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

bool TRecordTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Going through flags() applies the same read-only rules to programmatic calls. It also
    // guarantees that field is non-null below, because flags() returns before adding
    // ItemIsEditable when there is no field.
    if (!index.isValid() || index.row() >= rowCount() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const TRecordField* field = ColumnField(index.column());
    QVariant newValue = value;
    if (role == Qt::CheckStateRole) {
        if (field->Type() != TFieldType::Boolean)
            return false;
        // Qt::Checked becomes true; Unchecked and PartiallyChecked both become false.
        newValue = value.toInt() == Qt::Checked;
    } else if (role != Qt::EditRole) {
        return false;
    }
    const int row = index.row();
    const QString name = field->Name();
    TRecordTable& table = *FTable;
    // stored is kept apart from accepted: when SetFieldValue succeeded but Post was refused,
    // setData still returns true, so the view keeps showing the typed value left in the row's
    // edit.
    bool stored = false;
    // Any refusal ends here: a hook's own box has been shown, other errors get theirs now.
    const bool accepted = RunAction([&] {
        // SetFieldValue takes no row, so the view's row is made current and put in edit before the
        // value is set.
        table.MoveTo(row);
        table.Edit();
        table.SetFieldValue(name, newValue);
        stored = true;
        // Only a row in Edit is posted here; a row in Insert stays pending until it is left.
        if (FPostOnCommit && table.State() == TTableState::Edit)
            table.Post();
    });
    if (!accepted) {
        // CommitOpenEditor compares this count before and after committing an editor to learn
        // whether a rule refused the text; setData's own result is not visible to it.
        ++FRefusedEdits;
        KeepTypingInView();
    }
    return stored;
}

void TRecordTableModel::KeepTypingInView() {
    // The box took the focus from the in-place editor, which the view closes next: without a
    // focus of its own the window would drop the keys typed after the box.
    if (FView && FView->isVisible())
        FView->setFocus(Qt::OtherFocusReason);
}

bool TRecordTableModel::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on the attached view are handled; every other event goes to the base
    // filter.
    if (watched != FView.data() || event->type() != QEvent::KeyPress || !FTable)
        return QAbstractTableModel::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Escape in the grid itself (an open cell editor takes it first) gives up the row's pending
    // change: a refused value or a row being inserted.
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier ||
        FView->window()->focusWidget() != FView.data())
        return false;
    // With no row in Edit or Insert there is nothing to give up, so the key goes on to the view.
    if (FTable->State() != TTableState::Edit && FTable->State() != TTableState::Insert)
        return false;
    // The key is consumed even if Cancel is refused inside RunAction.
    RunAction([this] { FTable->Cancel(); });
    return true;
}

// ---- Following the table

void TRecordTableModel::TableAboutToBeReset() {
    // FResetting keeps begin and end paired. A repeated about-to-reset, or a TableReset or
    // TableDestroyed without one before it, still gives exactly one beginResetModel for each
    // endResetModel.
    if (FResetting)
        return;
    FResetting = true;
    beginResetModel();
}

void TRecordTableModel::TableReset() {
    if (!FResetting)
        beginResetModel();
    RebuildColumns();
    endResetModel();
    FResetting = false;
}

void TRecordTableModel::RowsAboutToBeInserted(int first, int last) {
    // FTableChanging counts open insert/remove brackets, so ViewCurrentChanged ignores the
    // current-index moves the view makes while rows shift.
    ++FTableChanging;
    beginInsertRows(QModelIndex(), first, last);
}

void TRecordTableModel::RowsInserted() {
    endInsertRows();
    --FTableChanging;
}

void TRecordTableModel::RowsAboutToBeRemoved(int first, int last) {
    ++FTableChanging;
    beginRemoveRows(QModelIndex(), first, last);
}

void TRecordTableModel::RowsRemoved() {
    endRemoveRows();
    --FTableChanging;
}

void TRecordTableModel::RowChanged(int row) {
    if (row < 0 || row >= rowCount() || FColumns.isEmpty())
        return;
    // The whole row is repainted, and so is its header, because the "*" mark changes when an
    // inserted row's state changes.
    emit dataChanged(index(row, 0), index(row, static_cast<int>(FColumns.size()) - 1));
    emit headerDataChanged(Qt::Vertical, row, row);
}

void TRecordTableModel::CurrentRowChanged(int) {
    // The table moved on its own or refused a move; the view follows it.
    SyncView();
}

void TRecordTableModel::TableDestroyed() {
    if (!FResetting)
        beginResetModel();
    // With FTable null, rowCount reports 0 and, with FColumns cleared, columnCount reports 0; the
    // destructor skips RemoveListener.
    FTable = nullptr;
    FColumns.clear();
    endResetModel();
    FResetting = false;
}

// ---- Following the view

void TRecordTableModel::AttachView(QAbstractItemView* view) {
    FView = view;
    // A view without a model has no selection model, so only FView is stored and no filter or
    // connection is made. That is why this must be called after setModel.
    if (!view || !view->selectionModel())
        return;
    view->installEventFilter(this);
    // The connection's context is this model, so the lambda is dropped when the model is
    // destroyed.
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { ViewCurrentChanged(current); });
    SyncView();
}

void TRecordTableModel::ViewCurrentChanged(const QModelIndex& current) {
    // Moves the view makes by itself while rows come and go are not the user's.
    if (!FTable || FSyncing || FResetting || FTableChanging > 0 || !current.isValid())
        return;
    const int row = current.row();
    // Nothing to do when the table is already on that row; rows from RecordCount upward are not
    // moved to.
    if (row == FTable->RecNo() || row >= FTable->RecordCount())
        return;
    // The view is already where the user put it: it follows the table again only if the table
    // could not get there.
    FSyncing = true;
    // MoveTo may first have to settle the pending row; a refusal is reported by RunAction and
    // leaves RecNo unchanged.
    RunAction([&] { FTable->MoveTo(row); });
    FSyncing = false;
    if (FTable && FTable->RecNo() != row)
        // The pending row could not be left: back to it once the view has finished this move.
        QTimer::singleShot(0, this, [this] { SyncView(); });
}

void TRecordTableModel::SyncView() {
    // Nothing happens without a view or table, during a reset, or while the view shows another
    // model, because the index built below belongs to this model.
    if (FSyncing || !FView || !FTable || FResetting || !FView->selectionModel() || FView->model() != this)
        return;
    const int row = FTable->RecNo();
    const QModelIndex current = FView->currentIndex();
    // A negative RecNo means no current record; an equal row needs no move.
    if (row < 0 || row >= rowCount() || current.row() == row)
        return;
    // The current column is kept so a row move does not jump to the first column: current (3, 2)
    // with RecNo 5 becomes (5, 2).
    const int column = current.isValid() ? current.column() : 0;
    if (column >= columnCount())
        return;
    // FSyncing makes ViewCurrentChanged ignore the currentChanged this call emits, so the table is
    // not moved back onto itself.
    FSyncing = true;
    FView->setCurrentIndex(index(row, column));
    FSyncing = false;
}

// ---- Combo box

TComboBoxDelegate::TComboBoxDelegate(const QStringList& items, QObject* parent)
    : QStyledItemDelegate(parent), FItems(items) {}

QWidget* TComboBoxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex&) const {
    auto* combo = new QComboBox(parent); // owned by the view's viewport
    combo->setEditable(false);
    combo->addItems(FItems);
    // createEditor is const, but the connection needs a non-const receiver whose signals it emits.
    auto* self = const_cast<TComboBoxDelegate*>(this);
    // activated fires only on a user choice, not on the setCurrentIndex in setEditorData, so
    // filling the editor does not commit anything.
    connect(combo, &QComboBox::activated, self, [self, combo] {
        emit self->commitData(combo);
        emit self->closeEditor(combo);
    });
    return combo;
}

void TComboBoxDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo)
        return;
    // findText gives -1 for a text not in the list, which leaves the combo with no item chosen.
    combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString()));
}

void TComboBoxDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
    auto* combo = qobject_cast<QComboBox*>(editor);
    // When no item is chosen, the cell is left unchanged.
    if (!combo || combo->currentIndex() < 0)
        return;
    model->setData(index, combo->currentText(), Qt::EditRole);
}

// ---- Check box

namespace {
// Cells are drawn with the view's own style, or with the application style when the option carries
// no widget.
QStyle* StyleOf(const QStyleOptionViewItem& option) {
    return option.widget ? option.widget->style() : QApplication::style();
}
} // namespace

void TCheckBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    // The standard panel draws background and selection with the text and the standard indicator
    // removed, so only the centred box below shows the value.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    cell.text.clear();
    cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    QStyle* style = StyleOf(option);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, option.widget);

    QStyleOptionButton box;
    box.state = index.data(Qt::EditRole).toBool() ? QStyle::State_On : QStyle::State_Off;
    // Cells that are not editable draw a disabled box.
    if (index.flags() & Qt::ItemIsEditable)
        box.state |= QStyle::State_Enabled;
    const QRect indicator = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, option.widget);
    // The style's indicator size is centred in the cell: a 13x13 indicator in a 100x20 cell sits
    // 43 pixels from the left and 3 from the top.
    box.rect = QStyle::alignedRect(option.direction, Qt::AlignCenter, indicator.size(), option.rect);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
}

bool TCheckBoxDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    // A cell that is not editable passes every event on unhandled.
    if (!(index.flags() & Qt::ItemIsEditable))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a left-button release inside the cell toggles; a press dragged off the cell and
        // released elsewhere does nothing.
        if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
            return false;
        break;
    }
    case QEvent::MouseButtonDblClick:
        return true; // a double click is two toggles, never an in-place editor
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        break;
    }
    default:
        return false;
    }
    // The toggle goes through setData with EditRole, the same path typed edits take, so the
    // table's hooks and any refusal apply.
    model->setData(index, !index.data(Qt::EditRole).toBool(), Qt::EditRole);
    return true;
}

QWidget* TCheckBoxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex&) const {
    return new QCheckBox(parent); // owned by the view's viewport
}

void TCheckBoxDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* box = qobject_cast<QCheckBox*>(editor))
        box->setChecked(index.data(Qt::EditRole).toBool());
}

void TCheckBoxDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
    if (auto* box = qobject_cast<QCheckBox*>(editor))
        model->setData(index, box->isChecked(), Qt::EditRole);
}

// ---- Button / picture

void TButtonPictureDelegate::AddItem(const QVariant& value, const QPixmap& picture, const QString& label) {
    // Items keep insertion order; ItemFor returns the first match, so for a duplicate value the
    // earlier item wins.
    FItems.append({value, picture, label});
}

const TButtonPictureDelegate::TItem* TButtonPictureDelegate::ItemFor(const QVariant& value) const {
    // A value matches exactly or by text: the int 1 finds an item stored as "1". An item with a
    // null value matches only an equal value.
    for (const TItem& item : FItems)
        if (item.Value == value || (!item.Value.isNull() && item.Value.toString() == value.toString()))
            return &item;
    return nullptr;
}

namespace {
// The picture's size fitted into the cell's height, keeping its proportions.
QSize FittedSize(const QPixmap& picture, const QRect& cell) {
    QSize size = picture.deviceIndependentSize().toSize();
    // Two pixels are left for the cell's border; max keeps the height at 1 or more in a very short
    // cell.
    const int height = std::max(1, cell.height() - 2);
    // Pictures only shrink: a 32x16 picture in a 12-pixel-high cell gets 10 pixels and becomes
    // 20x10. Smaller pictures keep their own size.
    if (size.height() > height)
        size = size.scaled(size.width(), height, Qt::KeepAspectRatio);
    return size;
}
} // namespace

void TButtonPictureDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // The item is chosen by the cell's EditRole value. With no match, button mode shows the cell's
    // own text and plain mode falls back to standard painting.
    const TItem* item = ItemFor(index.data(Qt::EditRole));
    QStyle* style = StyleOf(option);
    if (FButton) {
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, option.widget);
        QStyleOptionButton button;
        // The button is inset by one pixel so that neighbouring button cells stay visibly apart.
        button.rect = option.rect.adjusted(1, 1, -1, -1);
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        button.text = item ? item->Label : cell.text;
        if (item && !item->Picture.isNull()) {
            button.icon = QIcon(item->Picture);
            button.iconSize = FittedSize(item->Picture, button.rect);
        }
        style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
        return;
    }
    if (!item) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // In plain mode, the item's label replaces the cell text and its picture becomes the
    // decoration.
    cell.text = item->Label;
    if (!item->Picture.isNull()) {
        cell.icon = QIcon(item->Picture);
        cell.features |= QStyleOptionViewItem::HasDecoration;
        cell.decorationSize = FittedSize(item->Picture, option.rect);
    }
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, option.widget);
}

QSize TButtonPictureDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const TItem* item = ItemFor(index.data(Qt::EditRole));
    if (!item)
        return QStyledItemDelegate::sizeHint(option, index);
    const QSize picture = item->Picture.isNull() ? QSize() : item->Picture.deviceIndependentSize().toSize();
    const int textWidth = option.fontMetrics.horizontalAdvance(item->Label);
    // Width is picture plus label plus 12 pixels of padding; height is the taller of picture and
    // text plus 4. A 16x16 picture, a 40-pixel label and a 14-pixel font give 68x20.
    return {picture.width() + textWidth + 12, std::max(picture.height(), option.fontMetrics.height()) + 4};
}

bool TButtonPictureDelegate::editorEvent(QEvent* event, QAbstractItemModel*,
                                         const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Only a left-button release inside the cell counts; every other event goes to the view as
    // usual.
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
        return false;
    emit Clicked(index);
    return true;
}

QWidget* TButtonPictureDelegate::createEditor(QWidget*, const QStyleOptionViewItem&,
                                              const QModelIndex&) const {
    // No in-place editor exists, so even an edit trigger opens nothing and the cell can only be
    // clicked.
    return nullptr;
}
