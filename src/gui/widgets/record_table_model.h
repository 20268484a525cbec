#pragma once

#include "tables/record_table.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>

class QAbstractItemView;

// Shows a record table in a QTableView. Columns are the table's visible fields (captions in the
// header); a new row appears at the end while it is being inserted (marked "*"). Edits made in
// the view go through the table: the row is put in edit, the value is set (field hooks run) and
// the row is posted (row hooks run). A refused value or post is reported through the message UI
// (a hook that ended with ShowErrorAndAbort has already shown its box) and a refused post keeps
// the row in edit with the typed value.
class TRecordTableModel : public QAbstractTableModel, private IRecordTableListener {
    Q_OBJECT
public:
    // Decides per cell whether the view may edit it (on top of read-only columns).
    using TCellEditable = std::function<bool(int row, const TRecordField& field)>;

    explicit TRecordTableModel(TRecordTable& table, QObject* parent = nullptr);
    ~TRecordTableModel() override;

    // Null once the table has been destroyed.
    TRecordTable* Table() const { return FTable; }

    // The field index shown in a column (-1 for none), and the column of a field (-1 when hidden).
    int FieldOfColumn(int column) const;
    int ColumnOfField(const QString& name) const;
    // Rebuilds the columns after fields were hidden, shown or renamed.
    void UpdateColumns();

    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }
    void SetColumnReadOnly(const QString& field, bool readOnly = true);
    void SetCellEditable(TCellEditable editable) { FCellEditable = std::move(editable); }
    // When set (the default), a committed cell posts its row at once. A row being inserted is
    // always posted when the view leaves it (or by the owner): its row rules need every cell.
    void SetPostOnCommit(bool post) { FPostOnCommit = post; }

    // Keeps the view's current row and the table's current row together: moving in the view
    // moves the table (settling a pending row; a refused post brings the view back to it), and
    // the table's moves move the view. Escape in the view gives up the pending row's change, and
    // after a refused edit the view keeps the keyboard. Call after view->setModel(this).
    void AttachView(QAbstractItemView* view);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // How many edits a rule has refused so far (each one's box has been shown).
    int RefusedEdits() const { return FRefusedEdits; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void KeepTypingInView();
    // IRecordTableListener
    void TableAboutToBeReset() override;
    void TableReset() override;
    void RowsAboutToBeInserted(int first, int last) override;
    void RowsInserted() override;
    void RowsAboutToBeRemoved(int first, int last) override;
    void RowsRemoved() override;
    void RowChanged(int row) override;
    void CurrentRowChanged(int row) override;
    void TableDestroyed() override;

    void RebuildColumns();
    const TRecordField* ColumnField(int column) const;
    void ViewCurrentChanged(const QModelIndex& current);
    void SyncView();

    TRecordTable* FTable;
    QList<int> FColumns; // field index per column
    QStringList FReadOnlyFields;
    TCellEditable FCellEditable;
    bool FReadOnly = false;
    bool FPostOnCommit = true;
    bool FResetting = false;
    int FTableChanging = 0;
    bool FSyncing = false;
    int FRefusedEdits = 0;
    QPointer<QAbstractItemView> FView;
};

// A drop-down with a fixed list of texts; the cell holds the chosen text. Choosing an item
// commits it at once.
class TComboBoxDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TComboBoxDelegate(const QStringList& items, QObject* parent = nullptr);
    const QStringList& Items() const { return FItems; }
    void SetItems(const QStringList& items) { FItems = items; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    QStringList FItems;
};

// A boolean cell drawn as a centred check box; a click or the space key toggles it through the
// model (and so through the table's hooks).
class TCheckBoxDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

// A cell that shows a picture and a label chosen by the cell's value (an image list: value ->
// picture, label), optionally drawn as a push button. It is never edited in place; a click on it
// emits Clicked.
class TButtonPictureDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct TItem {
        QVariant Value;
        QPixmap Picture;
        QString Label;
    };

    using QStyledItemDelegate::QStyledItemDelegate;

    void AddItem(const QVariant& value, const QPixmap& picture, const QString& label);
    void SetItems(const QList<TItem>& items) { FItems = items; }
    void ClearItems() { FItems.clear(); }
    const QList<TItem>& Items() const { return FItems; }
    // The item shown for a value, or null.
    const TItem* ItemFor(const QVariant& value) const;
    void SetButton(bool button) { FButton = button; }
    bool Button() const { return FButton; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

signals:
    void Clicked(const QModelIndex& index);

private:
    QList<TItem> FItems;
    bool FButton = false;
};
