/*
 * Checks TRecordTableModel over a small TRecordTable shown in a QTableView. Every test except
 * tableDestroyedFirst builds a fresh TFixture. The fixture's constructor fills three rows, then
 * installs logging and refusing hooks, wraps the table in the model under QAbstractItemModelTester
 * and attaches the view. Edits go in through setData, through keys and clicks in the view, or
 * through delegates. They are then checked in the model and in the table's state, record number
 * and hook log. Message boxes are caught by a recording UI, or shown for real and answered with
 * keys.
 */
#include "app/qt_message_ui.h"
#include "i18n/message_ui.h"
#include "message_box_keys.h"
#include "recording_message_ui.h"
#include "tables/record_table.h"
#include "widgets/record_table_model.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

namespace {
// A card-list-like table in a view: Name must not be empty when a row is posted, Key refuses 0.
struct TFixture {
    // Declared first so it is destroyed last, after the view, tester and model that read it.
    TRecordTable Table{"Query_Test"};
    // Hook calls in order; the tests join them with commas to check which hooks ran.
    QStringList Log;
    std::unique_ptr<TRecordTableModel> Model;
    std::unique_ptr<QAbstractItemModelTester> Tester;
    QTableView View;

    TFixture() {
        Table.AddField("Key", TFieldType::Integer, 0, "Index");
        Table.AddField("Name", TFieldType::String, 10, "Name Lable");
        Table.AddField("Kind", TFieldType::String, 10, "Type");
        Table.AddField("Flag", TFieldType::Boolean, 0, "Selected");
        // Invisible, so it gets no column: four of the five fields are shown.
        Table.AddField("Hidden", TFieldType::String).SetVisible(false);
        Table.CreateDataSet();
        for (int key = 1; key <= 3; ++key) {
            Table.Append();
            Table.SetFieldValue("Key", key);
            Table.SetFieldValue("Name", QStringLiteral("n%1").arg(key));
            Table.SetFieldValue("Kind", "Room");
            Table.Post();
        }
        // Leaves row 0 current, so a later edit of row 1 moves the record number.
        Table.First();
        // The hooks are installed only after the rows are filled, so the setup posts run none of
        // them and the log starts empty.
        Table.BeforeEdit = [this](TRecordTable&) { Log << "BeforeEdit"; };
        Table.BeforePost = [this](TRecordTable& t) {
            Log << "BeforePost";
            // An empty Name refuses the post; the tests see this as an error box and the row left
            // in Edit.
            if (t.AsString("Name").isEmpty())
                ShowErrorAndAbort("Please Input Name");
        };
        Table.AfterPost = [this](TRecordTable&) { Log << "AfterPost"; };
        // Runs on the value before it is stored: setData with 0 returns false and the cell keeps
        // its old value.
        Table.FieldByName("Key").OnValidate = [](TRecordField&, const QVariant& v) {
            if (v.toInt() == 0)
                ShowErrorAndAbort("Invalid Index");
        };
        Model = std::make_unique<TRecordTableModel>(Table);
        Tester = std::make_unique<QAbstractItemModelTester>(
            Model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        View.setModel(Model.get());
        // Lets the model move the view's current row to follow the table, and bring it back when a
        // move off a refused row fails.
        Model->AttachView(&View);
        View.resize(600, 300);
    }
    // For the hidden field ColumnOfField gives -1, so this returns an invalid index.
    QModelIndex Cell(int row, const char* field) { return Model->index(row, Model->ColumnOfField(field)); }
};
} // namespace

class TstRecordTableModel : public QObject {
    Q_OBJECT
private slots:
    void columnsFollowVisibleFields() {
        TFixture f;
        QCOMPARE(f.Model->columnCount(), 4);
        QStringList captions;
        for (int c = 0; c < f.Model->columnCount(); ++c)
            captions << f.Model->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(captions, QStringList({"Index", "Name Lable", "Type", "Selected"}));
        QCOMPARE(f.Model->ColumnOfField("Hidden"), -1);
        QCOMPARE(f.Cell(1, "Name").data().toString(), QStringLiteral("n2"));
        // Flag was never set in the fixture, so the check role reads Unchecked.
        QCOMPARE(f.Cell(1, "Flag").data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

        f.Table.FieldByName("Hidden").SetVisible(true);
        // After the field is made visible and UpdateColumns runs, Hidden counts as a fifth column.
        f.Model->UpdateColumns();
        QCOMPARE(f.Model->columnCount(), 5);
    }

    void editPostsThroughTheHooks() {
        TFixture f;
        TRecordingMessageUI ui;
        // A single setData on a browsed row opens the edit, stores the value and posts, so each of
        // the three hooks runs once.
        QVERIFY(f.Model->setData(f.Cell(1, "Name"), "new"));
        QCOMPARE(f.Log.join(','), QStringLiteral("BeforeEdit,BeforePost,AfterPost"));
        QCOMPARE(f.Table.State(), TTableState::Browse);
        QCOMPARE(f.Table.RecNo(), 1);
        QCOMPARE(f.Cell(1, "Name").data().toString(), QStringLiteral("new"));
        QCOMPARE(f.View.currentIndex().row(), 1); // the view follows the table
        // A check state given on the check role lands in the table as a true boolean.
        QVERIFY(f.Model->setData(f.Cell(2, "Flag"), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(f.Table.Value(2, f.Table.FieldByName("Flag").Index()).toBool());
        QCOMPARE(ui.Count(), 0);
    }

    void refusedPostKeepsTheRowInEdit() {
        TFixture f;
        TRecordingMessageUI ui;
        // Returns true: the value is stored even though BeforePost refuses the post.
        QVERIFY(f.Model->setData(f.Cell(0, "Name"), "")); // stored in the row, not posted
        QCOMPARE(ui.Texts(TBoxKind::Error), QStringList{"Please Input Name"});
        QCOMPARE(ui.LastCaption(), QStringLiteral("Error"));
        // The refused row stays in Edit with the empty Name instead of being reverted.
        QCOMPARE(f.Table.State(), TTableState::Edit);
        QCOMPARE(f.Cell(0, "Name").data(Qt::EditRole).toString(), QString());

        // Leaving the row in the view is refused the same way and the view comes back to it.
        f.View.setCurrentIndex(f.Cell(2, "Name"));
        // One box for the first refusal and one for the refused move, since leaving the row tries
        // to post it.
        QCOMPARE(ui.Count(), 2);
        // Polled, because the view's return to row 0 need not happen within setCurrentIndex.
        QTRY_COMPARE(f.View.currentIndex().row(), 0);
        QCOMPARE(f.Table.RecNo(), 0);

        // Corrected, the row posts.
        QVERIFY(f.Model->setData(f.Cell(0, "Name"), "fixed"));
        QCOMPARE(f.Table.State(), TTableState::Browse);
        QCOMPARE(f.Table.AsString("Name"), QStringLiteral("fixed"));
        QCOMPARE(ui.Count(), 2);
    }

    void refusedValues_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("field hook") << "Key" << QVariant(0) << "Invalid Index";
        // Text that does not convert to an integer is refused with this message.
        QTest::newRow("not a number") << "Key" << QVariant("abc") << "'abc' is not a valid integer value";
    }
    void refusedValues() {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        TFixture f;
        TRecordingMessageUI ui;
        const QModelIndex cell = f.Model->index(1, f.Model->ColumnOfField(field));
        // setData returns false for a refused value, unlike a refused post.
        QVERIFY(!f.Model->setData(cell, value));
        QCOMPARE(ui.Texts(), QStringList{message});
        // Row 1 was filled with key 2, which the refused value leaves in place.
        QCOMPARE(cell.data().toInt(), 2);
    }

    void readOnlyCells() {
        TFixture f;
        f.Model->SetColumnReadOnly("Key");
        // A per-cell rule on top of the read-only column: of the Name cells, it locks only row
        // 2's.
        f.Model->SetCellEditable(
            [](int row, const TRecordField& field) { return !(row == 2 && field.Name() == "Name"); });
        QVERIFY(!(f.Cell(0, "Key").flags() & Qt::ItemIsEditable));
        QVERIFY(!(f.Cell(2, "Name").flags() & Qt::ItemIsEditable));
        QVERIFY(f.Cell(1, "Name").flags() & Qt::ItemIsEditable);
        // A locked cell refuses setData without opening an edit, so the log stays empty.
        QVERIFY(!f.Model->setData(f.Cell(2, "Name"), "x"));
        QVERIFY(f.Log.isEmpty());
    }

    void newRowIsPostedWhenTheViewLeavesIt() {
        TFixture f;
        TRecordingMessageUI ui;
        // Appending through the table alone adds the row to the model and moves the view to it.
        f.Table.Append();
        QCOMPARE(f.Model->rowCount(), 4);
        // The row being inserted is headed with a star instead of its number.
        QCOMPARE(f.Model->headerData(3, Qt::Vertical).toString(), QStringLiteral("*"));
        QCOMPARE(f.View.currentIndex().row(), 3);
        QVERIFY(f.Model->setData(f.Cell(3, "Key"), 4));
        // Unlike an existing row, the inserted row is not posted cell by cell.
        QCOMPARE(f.Table.State(), TTableState::Insert); // a new row waits for its other cells
        QVERIFY(f.Model->setData(f.Cell(3, "Name"), "n4"));
        QCOMPARE(f.Table.State(), TTableState::Insert);
        // Leaving the new row posts it.
        f.View.setCurrentIndex(f.Cell(0, "Name"));
        QCOMPARE(f.Table.State(), TTableState::Browse);
        QCOMPARE(f.Table.RecordCount(), 4);
        // No BeforeEdit, because inserting a row is not editing one.
        QCOMPARE(f.Log.join(','), QStringLiteral("BeforePost,AfterPost"));
        // Once posted, the row at index 3 is headed with its number counted from one.
        QCOMPARE(f.Model->headerData(3, Qt::Vertical).toString(), QStringLiteral("4"));

        // An untouched new row disappears when left.
        f.Table.Append();
        QCOMPARE(f.Model->rowCount(), 5);
        f.View.setCurrentIndex(f.Cell(1, "Name"));
        // Nothing was set in this second new row, so leaving it drops the row instead of posting
        // it, and no box is shown.
        QCOMPARE(f.Model->rowCount(), 4);
        QCOMPARE(f.Table.RecNo(), 1);
        QCOMPARE(ui.Count(), 0);
    }

    void suspendedRewriteResetsOnce() {
        TFixture f;
        QSignalSpy resets(f.Model.get(), &QAbstractItemModel::modelReset);
        QSignalSpy inserts(f.Model.get(), &QAbstractItemModel::rowsInserted);
        {
            // Within this scope the table's changes reach the model as one reset at the end rather
            // than row by row: 20 appends give one modelReset and no rowsInserted.
            TDisableControls suspend(f.Table);
            f.Table.Close();
            f.Table.CreateDataSet();
            for (int key = 1; key <= 20; ++key) {
                f.Table.Append();
                f.Table.SetFieldValue("Key", key);
                f.Table.SetFieldValue("Name", "x");
                f.Table.Post();
            }
            f.Table.First();
        }
        QCOMPARE(resets.count(), 1);
        QCOMPARE(inserts.count(), 0);
        QCOMPARE(f.Model->rowCount(), 20);
        QCOMPARE(f.View.currentIndex().row(), 0);
    }

    void inPlaceEditThroughTheView() {
        TFixture f;
        TRecordingMessageUI ui;
        f.View.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.View));
        const QModelIndex cell = f.Cell(2, "Name");
        f.View.setCurrentIndex(cell);
        f.View.edit(cell);
        QLineEdit* editor = nullptr;
        QTRY_VERIFY((editor = f.View.viewport()->findChild<QLineEdit*>()) != nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, "typed");
        // Return commits the editor's text through setData, which posts it at once.
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(f.Table.Value(2, f.Table.FieldByName("Name").Index()).toString(),
                     QStringLiteral("typed"));
        QCOMPARE(f.Table.State(), TTableState::Browse);
        QCOMPARE(f.Log.join(','), QStringLiteral("BeforeEdit,BeforePost,AfterPost"));
    }

    // A refused cell edit typed at the window, its error box answered at the box's window: the
    // keys typed next reach the grid, and Escape there gives up the refused value.
    void afterARefusedEditTheGridKeepsTheKeyboard_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed"); // after the cell's text is erased
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("kept");
        QTest::newRow("row rule, at the post") << "Name"
                                               << ""
                                               << "Please Input Name"
                                               << "n1";
        QTest::newRow("field rule, at the value") << "Key"
                                                  << "0"
                                                  << "Invalid Index"
                                                  << "1";
    }
    void afterARefusedEditTheGridKeepsTheKeyboard() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, kept);
        TFixture f;
        // Real Qt message boxes, installed for this test's scope in place of a recording UI, so
        // that focus moves as it would for a user.
        TQtMessageUI boxes;
        TMessageUIInstaller installed(boxes);
        f.View.show();
        // Active, not just exposed, because keys sent to the window must reach its focus widget.
        QVERIFY(QTest::qWaitForWindowActive(&f.View));
        QWindow* window = f.View.windowHandle();
        const QModelIndex cell = f.Cell(0, field.toLatin1().constData());
        f.View.setCurrentIndex(cell);

        // Keys go to the window rather than to the view, as if typed at it; F2 opens the cell's
        // editor.
        QTest::keyClick(window, Qt::Key_F2);
        QTRY_VERIFY(f.View.viewport()->findChild<QLineEdit*>());
        // Ctrl+A and then Backspace erase the cell's text before the row's typed characters go in.
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Backspace);
        for (const QChar c : typed)
            QTest::keyClick(window, c.toLatin1());
        {
            // Answers the next message box with Return and keeps its text; the Return below
            // commits the editor, and its refusal raises that box.
            TMessageBoxKeys answer(Qt::Key_Return);
            QTest::keyClick(window, Qt::Key_Return);
            QCOMPARE(answer.Text, message);
        }
        // The keys of the window go to the grid (the window gets them back when it is active again).
        QCOMPARE(f.View.window()->focusWidget(), &f.View);

        // Escape in the grid gives up the refused value: the table is back in Browse with the
        // value it had, n1 or 1.
        QTest::keyClick(window, Qt::Key_Escape);
        QCOMPARE(f.Table.State(), TTableState::Browse);
        QCOMPARE(cell.data(Qt::EditRole).toString(), kept);
        // A key typed now starts the next edit in the grid.
        QTest::keyClick(window, Qt::Key_7);
        QLineEdit* editor = nullptr;
        QTRY_VERIFY((editor = f.View.viewport()->findChild<QLineEdit*>()) != nullptr);
        QCOMPARE(editor->text(), QStringLiteral("7"));
    }

    void comboBoxDelegate() {
        TFixture f;
        auto& delegate = *new TComboBoxDelegate({"Ground", "Room"}, &f.View); // owned by the view
        f.View.setItemDelegateForColumn(f.Model->ColumnOfField("Kind"), &delegate);
        const QModelIndex cell = f.Cell(1, "Kind");
        std::unique_ptr<QWidget> editor(
            delegate.createEditor(f.View.viewport(), QStyleOptionViewItem(), cell));
        auto* combo = qobject_cast<QComboBox*>(editor.get());
        QVERIFY(combo);
        QCOMPARE(combo->count(), 2);
        QVERIFY(!combo->isEditable());
        delegate.setEditorData(combo, cell);
        // Row 1's Kind was set to Room in the fixture.
        QCOMPARE(combo->currentText(), QStringLiteral("Room"));
        combo->setCurrentIndex(0);
        // Writes Ground back through the model, which posts it and leaves the table in Browse.
        delegate.setModelData(combo, f.Model.get(), cell);
        QCOMPARE(cell.data().toString(), QStringLiteral("Ground"));
        QCOMPARE(f.Table.State(), TTableState::Browse);
    }

    void checkBoxDelegate() {
        TFixture f;
        auto& delegate = *new TCheckBoxDelegate(&f.View);
        const int column = f.Model->ColumnOfField("Flag");
        f.View.setItemDelegateForColumn(column, &delegate);
        const QModelIndex cell = f.Cell(1, "Flag");
        std::unique_ptr<QWidget> editor(
            delegate.createEditor(f.View.viewport(), QStyleOptionViewItem(), cell));
        QVERIFY(qobject_cast<QCheckBox*>(editor.get()));

        f.View.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.View));
        // A click at the cell's centre toggles the flag and posts it through the hooks.
        QTest::mouseClick(f.View.viewport(), Qt::LeftButton, {}, f.View.visualRect(cell).center());
        QTRY_VERIFY(cell.data(Qt::EditRole).toBool());
        QCOMPARE(f.Log.join(','), QStringLiteral("BeforeEdit,BeforePost,AfterPost"));
        f.View.grab(); // paints without trouble
    }

    void buttonPictureDelegate() {
        TFixture f;
        auto& delegate = *new TButtonPictureDelegate(&f.View);
        QPixmap picture(40, 80);
        picture.fill(Qt::green);
        // Value 2 matches row 1's Key, so that cell resolves to this item.
        delegate.AddItem(2, picture, "Button 2");
        delegate.AddItem(-1, QPixmap(), " None");
        const QModelIndex cell = f.Cell(1, "Key");
        QCOMPARE(delegate.ItemFor(cell.data(Qt::EditRole))->Label, QStringLiteral("Button 2"));
        // No editor: the cell acts as a button that emits Clicked instead.
        QCOMPARE(delegate.createEditor(f.View.viewport(), QStyleOptionViewItem(), cell), nullptr);

        f.View.setItemDelegateForColumn(f.Model->ColumnOfField("Key"), &delegate);
        f.View.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.View));
        QSignalSpy clicked(&delegate, &TButtonPictureDelegate::Clicked);
        QTest::mouseClick(f.View.viewport(), Qt::LeftButton, {}, f.View.visualRect(cell).center());
        QTRY_COMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).value<QModelIndex>(), cell);
        QCOMPARE(f.Table.RecNo(), 1); // the click also made it the current row
        delegate.SetButton(true);
        f.View.grab();
    }

    void tableDestroyedFirst() {
        auto table = std::make_unique<TRecordTable>();
        table->AddField("Name", TFieldType::String);
        table->CreateDataSet();
        TRecordTableModel model(*table);
        table.reset();
        // The model notices that the table is gone and drops it, answering zero rows and columns.
        QCOMPARE(model.Table(), nullptr);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 0);
    }
};

QTEST_MAIN(TstRecordTableModel)
#include "tst_record_table_model.moc"
