#pragma once

// One grid frame for every list an editor shows (tables/list_grid.h): it builds the record
// table's fields and the view with its cell editors and typing limits from the description, the
// grid's object name, column widths and buttons from the list's layout (list_layouts.h); loads the
// table from the model and saves it back; checks each typed cell and each posted row by the
// columns' rules and the list's row rule; and says when the user changed a row.
//
// While the frame is being filled (Load, Fill, or a scope of FillingScope) the cells' rules rest
// and no change is reported: values from a file or a device are shown whole and judged by the
// download's checks.
//
// Add, Edit and Delete buttons work in the grid (a new row at the end, the current row in edit,
// a delete after "Delete the record?"); a Download button hands its area to the download runner;
// a Print button prints the rows as the commissioning report lays out a list; SetAction gives a
// button the owner's own handler instead. Every list also has "Export CSV..." and "Import CSV..."
// (operations/list_csv.h): an import that passed every rule replaces the whole list after a
// question answered No by default, in the model when the frame has one.

#include "list_layouts.h"
#include "tables/list_grid.h"

#include <QScopeGuard>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QAbstractItemDelegate;
class QBoxLayout;
class QPushButton;
class QTableView;
class TBaseDevice;
class TRecordTableModel;

class TListGridFrame : public QWidget {
    Q_OBJECT
public:
    // With a table of its own, defined from the description.
    TListGridFrame(TListGrid grid, QWidget* parent);
    // Showing a table whose owner defined it (DefineListFields with the same description).
    TListGridFrame(TListGrid grid, TRecordTable& table, QWidget* parent);
    ~TListGridFrame() override;

    const TListGrid& Grid() const { return FGrid; }
    TRecordTable& Table() const { return *FTable; }
    TRecordTableModel* Model() const { return FModel; }
    QTableView* View() const { return FView; }
    QPushButton* Button(const char* name) const;
    static constexpr const char* kExportCsvButton = "Btn_ExportCsv";
    static constexpr const char* kImportCsvButton = "Btn_ImportCsv";
    QAbstractItemDelegate* ColumnDelegate(const QString& field) const;

    // ---- The model's list
    // The model lent by the editor (not owned; null: none).
    void SetDevice(TBaseDevice* device) { FDevice = device; }
    TBaseDevice* Device() const { return FDevice; }
    // The table from the model's rows (the description's rows without a model); first row current.
    void Load();
    // A row still being edited counts with what was typed (its rules may end the action); then the
    // model's list from the rows, in row order. Nothing without a model.
    void Save();
    // The table anew with these rows, as Load does.
    void Fill(const TListRows& rows);
    // The posted rows.
    TListRows Rows() const { return ListTableRows(*FTable); }

    // ---- Being filled
    bool Filling() const { return FFilling; }
    [[nodiscard]] auto FillingScope() {
        const bool was = FFilling;
        FFilling = true;
        return qScopeGuard([this, was] { FFilling = was; });
    }
    // Rows the owner has checked itself (a dialog's entry) are stored without the cells' rules,
    // and still count as the user's change.
    [[nodiscard]] auto CheckedEntryScope() {
        const bool was = FCheckedEntry;
        FCheckedEntry = true;
        return qScopeGuard([this, was] { FCheckedEntry = was; });
    }

    // ---- Buttons
    void SetAction(const char* button, std::function<void()> action);
    void SetDownloadRunner(std::function<void(TDownloadAreaId area)> runner) {
        FDownloadRunner = std::move(runner);
    }
    // Focuses the grid on the current row and the field's column.
    void FocusField(const QString& field);

signals:
    // The user added, deleted or changed a row (a row posted as it was is no change).
    void RowsChanged();

private:
    void Build();
    void BuildView();
    void BuildButtons();
    void WatchTable();
    // The message of the column's rule for the current row's value ends the action, if any.
    void RefuseCell(const QString& field) const;
    void ButtonClicked(const TListButton& button);
    void ExportCsv();
    void ImportCsv();
    // The rows as they stand, with the project's header line, on the printer the user chooses.
    void PrintRows();
    QString FirstEditableField() const;
    QStringList CurrentRowValues() const;

    TListGrid FGrid;
    const TListLayout& FLayout;
    std::unique_ptr<TRecordTable> FOwnTable;
    TRecordTable* FTable;
    TBaseDevice* FDevice = nullptr;
    bool FFilling = false;
    bool FCheckedEntry = false;
    std::optional<QStringList> FRowBeforeEdit;
    std::map<QString, std::function<void()>> FActions;
    std::function<void(TDownloadAreaId)> FDownloadRunner;

    TRecordTableModel* FModel = nullptr;
    QTableView* FView = nullptr;
    std::map<QString, QPushButton*> FButtons;
};
