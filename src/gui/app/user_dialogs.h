#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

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
    // Runs a dialog the program built and returns its result (QDialog::Accepted or Rejected).
    virtual int ExecDialog(QDialog& dialog) = 0;
};

// The dialogs in force: QFileDialog and QDialog::exec unless replaced.
IUserDialogs& UserDialogs();
// Installs dialogs (not owned); nullptr puts the real ones back. Returns the previous one.
IUserDialogs* SetUserDialogs(IUserDialogs* dialogs);
