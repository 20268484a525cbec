#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

// What a traffic-log line carries, for people: the direction, then each part of the bytes, a
// frame as its code, the code's purpose and the payload length, single bytes as ping / ready /
// present. "send 1200:   0A" -> "PC → device: ping". Empty for a line not in the log's format.
QString DescribeLogLine(const QString& line);

// "View Log": the traffic-log lines taken from the communication thread, read-only, each with
// its description beside it in a second column that scrolls along.
class TViewLogForm : public QDialog {
    Q_OBJECT
public:
    explicit TViewLogForm(QWidget* parent = nullptr);

    // Puts the lines, in their order, into LogList (exactly as they are) and their descriptions
    // beside them; the view opens at the newest (last) line.
    void SetLines(const QStringList& lines);

    QPlainTextEdit* LogList() const { return FLogList; }
    QPlainTextEdit* MeaningList() const { return FMeaningList; }
    QPushButton* Btn_OK() const { return FBtnOK; }
    QPushButton* Btn_Cancel() const { return FBtnCancel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ScrollToNewest();

    QPlainTextEdit* FLogList;
    QPlainTextEdit* FMeaningList;
    QPushButton* FBtnOK;
    QPushButton* FBtnCancel;
};
