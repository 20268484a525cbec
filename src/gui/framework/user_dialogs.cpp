/*
 * Supplies the real Qt dialogs behind IUserDialogs and the switch that lets another implementation
 * stand in for them. UserDialogs() returns the installed object when one is set, and the built-in
 * QFileDialog-based one otherwise. SetUserDialogs swaps the pointer and returns the previous one,
 * so a caller can put it back. The default print dialog runs through ExecDialog, so a replacement
 * that overrides ExecDialog also answers the print dialog.
 */
#include "user_dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

bool IUserDialogs::ExecPrintDialog(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    return ExecDialog(dialog) == QDialog::Accepted;
}

namespace {
class TQtDialogs : public IUserDialogs {
public:
    QString GetOpenFileName(QWidget* parent, const QString& caption, const QStringList& filters) override {
        return GetOpenFileNameFrom(parent, caption, filters, {});
    }

    QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                            const QString& defaultSuffix, const QString& fileName) override {
        return GetSaveFileNameFrom(parent, caption, filter, defaultSuffix, fileName, {});
    }

    QString GetOpenFileNameFrom(QWidget* parent, const QString& caption, const QStringList& filters,
                                const TFileDialogStart& start) override {
        QFileDialog dialog(parent, caption);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(filters);
        // An empty start field leaves the dialog's own default in place.
        if (!start.SelectedFilter.isEmpty())
            dialog.selectNameFilter(start.SelectedFilter);
        if (!start.Folder.isEmpty())
            dialog.setDirectory(start.Folder);
        // A dialog that was accepted but selected nothing also yields an empty text, the same
        // value as a cancel.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    }

    QString GetSaveFileNameFrom(QWidget* parent, const QString& caption, const QString& filter,
                                const QString& defaultSuffix, const QString& fileName,
                                const TFileDialogStart& start) override {
        QFileDialog dialog(parent, caption);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(filter);
        dialog.setDefaultSuffix(defaultSuffix);
        if (!fileName.isEmpty())
            dialog.selectFile(fileName);
        else if (!start.Folder.isEmpty())
            dialog.setDirectory(start.Folder);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    }

    // Returns exec's result unchanged, QDialog::Accepted or Rejected, for callers to compare
    // against.
    int ExecDialog(QDialog& dialog) override { return dialog.exec(); }
};

// A static instance, so UserDialogs() has an object to return whether or not anything is
// installed.
TQtDialogs qtDialogs;
IUserDialogs* installed = nullptr;
} // namespace

IUserDialogs& UserDialogs() {
    return installed ? *installed : qtDialogs;
}

IUserDialogs* SetUserDialogs(IUserDialogs* dialogs) {
    IUserDialogs* previous = installed;
    installed = dialogs;
    return previous;
}
