#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TTrafficLogFilter;
class TTrafficLogModel;

// "View Log": the traffic-log lines of the communication thread as one table (time of day,
// direction, bytes, command, decoded fields, length), filtered by command code, direction and a
// search text, saved as the log's own lines or as CSV. While it is open the main window hands it
// each new line as it is logged; "Follow" keeps the newest row in view.
class TViewLogForm : public QDialog {
    Q_OBJECT
public:
    explicit TViewLogForm(QWidget* parent = nullptr);

    // Puts the lines, in their order, into the table; the view opens at the newest (last) line.
    void SetLines(const QStringList& lines);
    // Appends lines logged just now.
    void AppendLines(const QStringList& lines);

    // The shown rows' lines exactly as logged, one per line.
    QString LogText() const;
    // The shown rows as CSV: a header line of the column captions, then one line per row.
    QString CsvText() const;
    // Writes the shown rows to path: CSV for a ".csv" name, the log's lines otherwise.
    void SaveToFile(const QString& path) const;

    QTableView* LogTable() const { return FLogTable; }
    TTrafficLogModel* Model() const { return FModel; }
    TTrafficLogFilter* Filter() const { return FFilter; }
    QComboBox* CB_Command() const { return FCBCommand; }
    QComboBox* CB_Direction() const { return FCBDirection; }
    QLineEdit* Edit_Search() const { return FEditSearch; }
    QCheckBox* Chk_Follow() const { return FChkFollow; }
    QCheckBox* Chk_ShowEcho() const { return FChkShowEcho; }
    QPushButton* Btn_SaveAs() const { return FBtnSaveAs; }
    QLabel* Label_Count() const { return FLabelCount; }
    QPushButton* Btn_OK() const { return FBtnOK; }
    QPushButton* Btn_Cancel() const { return FBtnCancel; }

    void Btn_SaveAsClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The constructor's steps, in this order.
    void CreateFilterControls();
    void CreateLogTable();
    void CreateButtons();
    void ConnectControls();
    void LayOutControls();

    void FilterChanged();
    void UpdateCount();
    void FollowNewest();

    TTrafficLogModel* FModel;
    TTrafficLogFilter* FFilter;
    QTableView* FLogTable;
    QComboBox* FCBCommand;
    QComboBox* FCBDirection;
    QLineEdit* FEditSearch;
    QCheckBox* FChkFollow;
    QCheckBox* FChkShowEcho;
    QPushButton* FBtnSaveAs;
    QLabel* FLabelCount;
    QPushButton* FBtnOK;
    QPushButton* FBtnCancel;
};
