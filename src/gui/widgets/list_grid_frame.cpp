/*
 * Shows a list of records (a TRecordTable) as an editable table view with a row of buttons, and
 * attaches the grid description's rules to the table's events. The frame either creates and owns a
 * table defined from the grid, or works on a table its owner defined. Build installs the table
 * hooks, then the view with its per-column delegates, then the buttons. Most hooks skip their
 * checks while FFilling or FCheckedEntry is set, and RowsChanged is held back while FFilling is
 * set. Load, Save and the CSV import and export move rows between the table, the model and files.
 */
#include "list_grid_frame.h"

#include "devices/base_device.h"
#include "framework/user_action.h"
#include "framework/user_dialogs.h"
#include "grid_widgets.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "limit_typing.h"
#include "operations/list_csv.h"
#include "record_table_model.h"
#include "report_document.h"
#include "util/errors.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// A text cell: centred or not as its column says; the in-place editor types no more than the
// column's limit, while text the program sets is never cut.
class TListCellDelegate : public QStyledItemDelegate {
public:
    // Copies only the two column settings it needs, so the column description need not outlive the
    // delegate.
    TListCellDelegate(const TListColumn& column, QObject* parent)
        : QStyledItemDelegate(parent), FCentred(column.Centred), FTypingLimit(column.TypingLimit) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (FCentred)
            option->displayAlignment = Qt::AlignCenter;
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Only line-edit editors get the limit and the alignment; any other editor the base
        // delegate makes is returned unchanged. A limit of 0 or less installs nothing.
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            if (FTypingLimit > 0)
                LimitTyping(edit, FTypingLimit);
            if (FCentred)
                edit->setAlignment(Qt::AlignCenter);
        }
        return editor;
    }

private:
    bool FCentred;
    int FTypingLimit;
};

// Runs first, then then.
template <class THook, class TThen>
void Chain(THook& hook, TThen then) {
    // The old hook is captured by value before hook is replaced, so each call adds one link to the
    // chain. After two Chain calls on an empty hook, the first then runs before the second. If an
    // earlier link throws (EAbort, for example), the later links do not run.
    hook = [first = hook, then](auto&... args) {
        if (first)
            first(args...);
        then(args...);
    };
}
} // namespace

// Fields are defined before Build because WatchTable looks them up by name. The dataset is created
// only after the hooks and the view exist.
TListGridFrame::TListGridFrame(TListGrid grid, QWidget* parent)
    : QWidget(parent), FGrid(std::move(grid)), FLayout(ListLayout(FGrid.Id)),
      FOwnTable(std::make_unique<TRecordTable>(FGrid.Table)), FTable(FOwnTable.get()) {
    DefineListFields(FGrid, *FTable);
    Build();
    FTable->CreateDataSet();
}

// The caller's table is used as it stands. FOwnTable stays null, so WatchTable adds neither the
// row limit nor the post checks here.
TListGridFrame::TListGridFrame(TListGrid grid, TRecordTable& table, QWidget* parent)
    : QWidget(parent), FGrid(std::move(grid)), FLayout(ListLayout(FGrid.Id)), FTable(&table) {
    Build();
}

TListGridFrame::~TListGridFrame() = default;

// Judges the value already stored in the table rather than a candidate value, and aborts through
// ShowErrorAndAbort when the grid names a problem.
void TListGridFrame::RefuseCell(const QString& field) const {
    const QString problem = ListCellProblem(FGrid, *FTable, field, FTable->FieldValue(field));
    if (!problem.isEmpty())
        ShowErrorAndAbort(problem);
}

void TListGridFrame::Build() {
    WatchTable();
    BuildView();
    BuildButtons();
}

void TListGridFrame::WatchTable() {
    // The cell, insert and owned-post hooks all test this first and do nothing while it holds.
    const auto resting = [this] { return FFilling || FCheckedEntry; };
    for (const TListColumn& c : FGrid.Columns) {
        // Columns without a rule, and columns judged only at the post, get no field hook;
        // ListPostProblem in BeforePost covers the latter.
        if (!c.Rule || c.When == TRuleTime::Posted)
            continue;
        TRecordField& field = FTable->FieldByName(c.Field);
        // An emptied required cell is judged when its row is posted.
        const bool required = c.Required;
        if (c.When == TRuleTime::Stays) {
            // Judged once stored: the refusal ends the edit but the typed value stays on show.
            Chain(field.OnChange, [this, resting, required](TRecordField& changed) {
                // OnChange receives only the field, so the stored string is read back from the
                // table by name.
                if (!resting() && !(required && FTable->AsString(changed.Name()).isEmpty()))
                    RefuseCell(changed.Name());
            });
            continue;
        }
        // Judges the incoming value rather than the table's current one, so a refusal aborts
        // before the value is accepted.
        Chain(field.OnValidate, [this, resting, required](TRecordField& checked, const QVariant& value) {
            if (resting() || (required && value.toString().isEmpty()))
                return;
            const QString problem = ListCellProblem(FGrid, *FTable, checked.Name(), value);
            if (!problem.isEmpty())
                ShowErrorAndAbort(problem);
        });
    }
    // A list full to its limit takes no new row from the user; rows from a file or a device are
    // all shown, however many (the download's check judges their count).
    if (FOwnTable && FGrid.MaxRows > 0)
        Chain(FTable->BeforeInsert, [this, resting](TRecordTable& t) {
            // With MaxRows 10, a table holding 10 rows aborts the insert, while 9 rows still allow
            // one more.
            if (!resting() && t.RecordCount() >= FGrid.MaxRows)
                throw EAbort();
        });
    // The row as posted: its required cells, the cells judged once stored or at the post, then a
    // new row's key. A table its owner defined applies these itself (the card list).
    if (FOwnTable)
        Chain(FTable->BeforePost, [this, resting](TRecordTable& t) {
            if (resting())
                return;
            // Row problems are reported before the duplicate-key test, so a row with both shows
            // the row problem first.
            if (const std::optional<TListRowProblem> problem = ListPostProblem(FGrid, t))
                ShowErrorAndAbort(problem->Message);
            const QString key = t.AsString(FGrid.KeyField);
            // Only a row being inserted is tested for a duplicate key, and only when the grid
            // supplies a message for it. Focus moves to the key cell before the box appears.
            if (FGrid.KeyTwice && t.State() == TTableState::Insert && t.ValueExists(FGrid.KeyField, key)) {
                FocusField(FGrid.KeyField);
                ShowErrorAndAbort(FGrid.KeyTwice(key));
            }
        });
    // The list's rule on the whole row, with what was typed into it; a file's rows meet the same
    // rule in the import, the model's in the download's check.
    if (FGrid.RowRule)
        Chain(FTable->BeforePost, [this](TRecordTable& t) {
            if (FFilling)
                return;
            TListRows rows;
            for (int r = 0; r < t.ViewRowCount(); ++r) {
                TListRow row;
                for (int f = 0; f < t.FieldCount(); ++f)
                    row << t.Value(r, f);
                rows.push_back(std::move(row));
            }
            if (const std::optional<TListRowProblem> problem = FGrid.RowRule(rows, t.RecNo()))
                ShowErrorAndAbort(problem->Message);
        });
    // The row's column texts are saved when an edit starts. An insert clears them, so posting a
    // new row compares against an empty optional and always counts as a change.
    Chain(FTable->AfterEdit, [this](TRecordTable&) { FRowBeforeEdit = CurrentRowValues(); });
    Chain(FTable->AfterInsert, [this](TRecordTable&) { FRowBeforeEdit.reset(); });
    Chain(FTable->AfterPost, [this](TRecordTable&) {
        // An edit that leaves every column's text as it was, such as retyping the same value,
        // emits nothing.
        const bool changed = FRowBeforeEdit != CurrentRowValues();
        FRowBeforeEdit.reset();
        if (changed && !FFilling)
            emit RowsChanged();
    });
    // A delete always counts as a change unless the table is being filled.
    Chain(FTable->AfterDelete, [this](TRecordTable&) {
        if (!FFilling)
            emit RowsChanged();
    });
}

void TListGridFrame::BuildView() {
    FModel = new TRecordTableModel(*FTable, this);
    FView = new QTableView(this);
    FView->setObjectName(QLatin1String(FLayout.GridName));
    FView->setModel(FModel);
    FModel->AttachView(FView);
    if (FGrid.SelectRows)
        FView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FView->setSelectionMode(QAbstractItemView::SingleSelection);
    if (FGrid.CentredHeader)
        FView->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    for (const TListColumn& c : FGrid.Columns) {
        if (c.ReadOnly)
            FModel->SetColumnReadOnly(c.Field);
        // Read-only marking above runs even for a field the model has no column for; the delegate
        // and width steps need a column, so such a field stops here.
        const int column = FModel->ColumnOfField(c.Field);
        if (column < 0)
            continue;
        switch (c.Editor) {
        case TCellEditor::Text:
            FView->setItemDelegateForColumn(column, new TListCellDelegate(c, FView));
            break;
        case TCellEditor::Combo:
            FView->setItemDelegateForColumn(column, new TComboBoxDelegate(c.Items, FView));
            break;
        case TCellEditor::ButtonPicture:
            FView->setItemDelegateForColumn(column, new TButtonPictureDelegate(FView));
            break;
        }
        // A positive width is fixed in pixels; 0, or no width function at all, stretches the
        // column; a negative width sizes it to its contents.
        const int width = FLayout.Width ? FLayout.Width(c) : 0;
        if (width > 0)
            FView->setColumnWidth(column, width);
        else
            FView->horizontalHeader()->setSectionResizeMode(
                column, width == 0 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    }
}

void TListGridFrame::BuildButtons() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    for (const TListButton& b : FLayout.Buttons) {
        QPushButton* button = NewButton(this, b.Name, b.Caption);
        // The button description is captured by value, so the lambda does not rely on
        // FLayout.Buttons staying in place.
        connect(button, &QPushButton::clicked, this, [this, b] { ButtonClicked(b); });
        FButtons[QLatin1String(b.Name)] = button;
        row->addWidget(button);
    }
    // Every list goes out to and comes in from a spreadsheet the same way.
    const std::pair<const char*, int> csvButtons[] = {{kExportCsvButton, Msg::ExportCsvCaption},
                                                      {kImportCsvButton, Msg::ImportCsvCaption}};
    for (const auto& [name, caption] : csvButtons) {
        // NewButton takes a Latin-1 caption, so the translated QString is set afterwards with
        // setText.
        QPushButton* button = NewButton(this, name, "");
        button->setText(GetMsg(caption));
        connect(button, &QPushButton::clicked, this,
                name == kExportCsvButton ? &TListGridFrame::ExportCsv : &TListGridFrame::ImportCsv);
        FButtons[QLatin1String(name)] = button;
        row->addWidget(button);
    }
    row->addStretch();
    // The layout decides whether the button row sits above or below the view; the view takes all
    // the spare height.
    if (!FLayout.ButtonsBelow)
        layout->addLayout(row);
    layout->addWidget(FView, 1);
    if (FLayout.ButtonsBelow)
        layout->addLayout(row);
}

QPushButton* TListGridFrame::Button(const char* name) const {
    const auto it = FButtons.find(QLatin1String(name));
    // Unknown names yield nullptr rather than inserting an entry.
    return it == FButtons.end() ? nullptr : it->second;
}

QAbstractItemDelegate* TListGridFrame::ColumnDelegate(const QString& field) const {
    const int column = FModel->ColumnOfField(field);
    return column < 0 ? nullptr : FView->itemDelegateForColumn(column);
}

void TListGridFrame::SetAction(const char* button, std::function<void()> action) {
    FActions[QLatin1String(button)] = std::move(action);
}

void TListGridFrame::ButtonClicked(const TListButton& button) {
    // An action set through SetAction replaces the built-in one and is called directly, not
    // wrapped in RunUserAction here.
    if (const auto it = FActions.find(QLatin1String(button.Name)); it != FActions.end()) {
        it->second();
        return;
    }
    RunUserAction([this, &button] {
        TRecordTable& t = *FTable;
        switch (button.Action) {
        case TListAction::Add:
            // The insert starts from the last row, and focus then moves to the first visible
            // editable column.
            t.Last();
            t.Insert();
            FocusField(FirstEditableField());
            break;
        case TListAction::Edit:
            t.Edit();
            FocusField(FirstEditableField());
            break;
        case TListAction::Delete:
            // On an empty table nothing is asked. The question defaults to No.
            if (!t.IsEmpty() && AskYesNo(GetMsg(Msg::DeleteRecordAsk), TAnswer::No))
                t.Delete();
            break;
        case TListAction::Download:
            // The button does nothing unless both a download runner and a grid area are set.
            if (FDownloadRunner && FGrid.Area)
                FDownloadRunner(*FGrid.Area);
            break;
        case TListAction::Print:
            PrintRows();
            break;
        case TListAction::Own:
            break;
        }
    });
}

void TListGridFrame::PrintRows() {
    QPrinter printer(QPrinter::HighResolution);
    // The device's page header names the document and heads each page; with no device it is empty.
    const QString header = FDevice ? PageHeaderText(*FDevice) : QString();
    printer.setDocName(header);
    if (!UserDialogs().ExecPrintDialog(window(), printer))
        return;
    // The failure message uses the printer's output file name, which is empty unless the user
    // chose to print to a file.
    if (!PaintPagedHtml(ListTableHtml(FGrid, Rows()), printer, header))
        ShowErrorAndAbort(GetMsg(Msg::ReportWriteFail).arg(printer.outputFileName()));
}

// Hidden or read-only columns are passed over; with none left the name is empty, and FocusField
// then only focuses the view.
QString TListGridFrame::FirstEditableField() const {
    for (const TListColumn& c : FGrid.Columns)
        if (c.Visible && !c.ReadOnly)
            return c.Field;
    return QString();
}

void TListGridFrame::FocusField(const QString& field) {
    FView->setFocus();
    // The current record number is used as the view row, and the index is set only when both the
    // row and the column fall in range.
    const int row = FTable->RecNo();
    const int column = FModel->ColumnOfField(field);
    if (row >= 0 && row < FModel->rowCount() && column >= 0)
        FView->setCurrentIndex(FModel->index(row, column));
}

QStringList TListGridFrame::CurrentRowValues() const {
    QStringList values;
    // Every grid column counts, hidden ones included, in the grid's order.
    for (const TListColumn& c : FGrid.Columns)
        values << FTable->AsString(c.Field);
    return values;
}

// ---- The model's list

void TListGridFrame::Fill(const TListRows& rows) {
    // Held for the whole fill, so the hooks stay quiet while rows arrive from the model, a file or
    // a device.
    const auto filling = FillingScope();
    FillListTable(*FTable, rows);
}

void TListGridFrame::Load() {
    // Without a model getter the table is filled from an empty list.
    Fill(FGrid.ModelRows ? FGrid.ModelRows(FDevice) : TListRows());
}

void TListGridFrame::Save() {
    // A row still being edited is settled first, and its hooks may abort. The rows reach the
    // device only when both a device and a setter exist.
    FTable->CheckBrowseMode();
    if (FDevice && FGrid.SetModelRows)
        FGrid.SetModelRows(*FDevice, Rows());
}

// ---- CSV

void TListGridFrame::ExportCsv() {
    RunUserAction([this] {
        // Settles the row in edit so the file includes it. A write failure is shown, but the
        // action is not aborted.
        FTable->CheckBrowseMode();
        const QString path = UserDialogs().GetSaveFileName(
            this, GetMsg(Msg::ExportCsvCaption), GetMsg(Msg::CsvFileFilter), QStringLiteral("csv"), {});
        if (path.isEmpty())
            return;
        QString error;
        if (!WriteListCsv(path, FGrid, Rows(), &error))
            ShowError(GetMsg(Msg::ProjectFileSaveFail).arg(path, error));
    });
}

void TListGridFrame::ImportCsv() {
    RunUserAction([this] {
        const QString path =
            UserDialogs().GetOpenFileName(this, GetMsg(Msg::ImportCsvCaption), {GetMsg(Msg::CsvFileFilter)});
        if (path.isEmpty())
            return;
        // What was typed is part of the list the file is read against: the row in edit is
        // posted (its rules may end the action) and, for an editor's list, the rows go into the
        // model, so that the file meets the list exactly as vuzura-cli meets the saved project.
        const bool model = FDevice && FGrid.ModelRows && FGrid.SetModelRows;
        // The model path writes the table into the model before reading the file; the plain path
        // only settles the row in edit.
        if (model)
            Save();
        else
            FTable->CheckBrowseMode();
        const TListImport import =
            model ? ReadModelListCsvFile(FGrid, *FDevice, path) : ReadListCsvFile(FGrid, path, Rows());
        // A refused file leaves the table and the model untouched.
        if (!import.Ok()) {
            ShowError(ListImportRefusal(*import.Fault, path));
            return;
        }
        // Nothing changes unless the user confirms; the question defaults to No.
        if (!AskYesNo(ListImportQuestion(import, path), TAnswer::No))
            return;
        if (model) {
            // The imported rows go into the model, and Load then refills the table from it, so the
            // table shows what the model now holds.
            FGrid.SetModelRows(*FDevice, import.Rows);
            Load();
        } else {
            Fill(import.Rows);
        }
        // Fill keeps the hooks from signalling, so the change is announced once here on both
        // paths.
        emit RowsChanged();
    });
}
