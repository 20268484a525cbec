#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QPrinter;
class QWidget;

// Where a file dialog starts: the folder it shows first (empty: the dialog's own choice) and, for
// the open dialog, the filter chosen first (empty: the first one).
struct TFileDialogStart {
    QString Folder;
    QString SelectedFilter;
};

// Every modal window the shell opens goes through here, so that tests (and the screenshot run)
// replace them and nothing ever blocks on a window nobody answers.
class IUserDialogs {
public:
    virtual ~IUserDialogs() = default;
    // The chosen file, or an empty text when cancelled. filters are Qt name filters
    // ("Pirn Project File(*.pirn)"), offered in this order.
    virtual QString GetOpenFileName(QWidget* parent, const QString& caption, const QStringList& filters) = 0;
    // defaultSuffix without the dot ("pirn"); fileName proposes a name.
    virtual QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                    const QString& defaultSuffix, const QString& fileName) = 0;
    // The same dialogs, starting as start says (the save dialog uses the folder only when it
    // proposes no file name). By default the plain dialogs above.
    virtual QString GetOpenFileNameFrom(QWidget* parent, const QString& caption, const QStringList& filters,
                                        const TFileDialogStart& /*start*/) {
        return GetOpenFileName(parent, caption, filters);
    }
    virtual QString GetSaveFileNameFrom(QWidget* parent, const QString& caption, const QString& filter,
                                        const QString& defaultSuffix, const QString& fileName,
                                        const TFileDialogStart& /*start*/) {
        return GetSaveFileName(parent, caption, filter, defaultSuffix, fileName);
    }
    // Runs a dialog the program built and returns its result (QDialog::Accepted or Rejected).
    virtual int ExecDialog(QDialog& dialog) = 0;
    // The system's print dialog on the printer (a PDF file is one of its choices); true when the
    // user chose to print. By default a QPrintDialog run through ExecDialog.
    virtual bool ExecPrintDialog(QWidget* parent, QPrinter& printer);
};

// The dialogs in force: QFileDialog and QDialog::exec unless replaced.
IUserDialogs& UserDialogs();
// Installs dialogs (not owned); nullptr puts the real ones back. Returns the previous one.
IUserDialogs* SetUserDialogs(IUserDialogs* dialogs);
