#pragma once

// Helpers of the application-shell tests: file dialogs and modal dialogs answered from a
// script, a temporary program folder, a stand-in for the main window.

#include "app/main_form.h"
#include "app/work_frame_factory.h"
#include "framework/base_work_frame.h"
#include "framework/user_dialogs.h"
#include "recording_message_ui.h"
#include "util/app_path.h"

#include <QDialog>
#include <QFile>
#include <QList>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

// Answers the file dialogs from queues (an empty name is a cancel) and runs modal dialogs through
// a handler instead of exec(). An unscripted file dialog fails the test and counts as a cancel.
class TScriptedDialogs : public IUserDialogs {
public:
    TScriptedDialogs() : FPrevious(SetUserDialogs(this)) {}
    ~TScriptedDialogs() override {
        SetUserDialogs(FPrevious);
        if (!OpenNames.isEmpty() || !SaveNames.isEmpty())
            QTest::qFail("scripted file names nobody asked for", __FILE__, __LINE__);
    }
    TScriptedDialogs(const TScriptedDialogs&) = delete;
    TScriptedDialogs& operator=(const TScriptedDialogs&) = delete;

    QString GetOpenFileName(QWidget*, const QString& caption, const QStringList& filters) override {
        OpenCaptions << caption;
        OpenFilters = filters;
        if (OpenNames.isEmpty()) {
            QTest::qFail("unexpected open dialog", __FILE__, __LINE__);
            return QString();
        }
        return OpenNames.takeFirst();
    }
    QString GetSaveFileName(QWidget*, const QString& caption, const QString& filter,
                            const QString& defaultSuffix, const QString&) override {
        SaveCaptions << caption;
        SaveFilter = filter;
        SaveSuffix = defaultSuffix;
        if (SaveNames.isEmpty()) {
            QTest::qFail("unexpected save dialog", __FILE__, __LINE__);
            return QString();
        }
        return SaveNames.takeFirst();
    }
    QString GetOpenFileNameFrom(QWidget* parent, const QString& caption, const QStringList& filters,
                                const TFileDialogStart& start) override {
        OpenStarts << start;
        return GetOpenFileName(parent, caption, filters);
    }
    QString GetSaveFileNameFrom(QWidget* parent, const QString& caption, const QString& filter,
                                const QString& defaultSuffix, const QString& fileName,
                                const TFileDialogStart& start) override {
        SaveStarts << start;
        return GetSaveFileName(parent, caption, filter, defaultSuffix, fileName);
    }
    int ExecDialog(QDialog& dialog) override {
        ++DialogCount;
        return OnDialog ? OnDialog(dialog) : int(QDialog::Rejected);
    }
    // The print dialog: the PDF file chosen as the printer, or a cancel when none is scripted.
    bool ExecPrintDialog(QWidget*, QPrinter& printer) override {
        ++PrintDialogCount;
        if (PrintToPdf.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(PrintToPdf);
        return true;
    }

    QStringList OpenNames; // answers, in order
    QStringList SaveNames;
    std::function<int(QDialog&)> OnDialog;

    QStringList OpenCaptions;
    QStringList OpenFilters;
    QStringList SaveCaptions;
    QString SaveFilter;
    QString SaveSuffix;
    QList<TFileDialogStart> OpenStarts;
    QList<TFileDialogStart> SaveStarts;
    int DialogCount = 0;
    QString PrintToPdf;
    int PrintDialogCount = 0;

private:
    IUserDialogs* FPrevious;
};

// A temporary program folder ("Config.xml", help file, projects) for one test.
class TTempAppDir {
public:
    TTempAppDir() {
        QStandardPaths::setTestModeEnabled(true);
        SetAppPathOverride(FDir.path());
    }
    ~TTempAppDir() { SetAppPathOverride(QString()); }
    QString Path(const QString& name) const { return FDir.filePath(name); }
    bool IsValid() const { return FDir.isValid(); }

private:
    QTemporaryDir FDir;
};

// Stands in for the main window: the link answer, the title an editor sets and the bus a test
// runs the editor on.
class TTestHost : public QWidget, public IWorkFrameHost {
public:
    bool DeviceLinked() const override { return Linked ? Linked() : false; }
    void SetProjectTitle(const QString& text) { Title = text; }
    // Takes the titles the editor announces, as the main window does.
    void Follow(TBaseDeviceWorkFrame* frame) {
        QObject::connect(frame, &TBaseDeviceWorkFrame::ProjectTitleChanged, this,
                         [this](const QString& text) { SetProjectTitle(text); });
    }
    TBus* Bus() override { return BusInUse; }
    TBus* BusInUse = nullptr;

    std::function<bool()> Linked;
    QString Title;
};

// A main window in a temporary program folder, with recorded boxes and scripted dialogs. Nothing
// activates it, so it runs no communication thread unless a test asks for one. Its projects open
// in the base frame, so that the shell is tried apart from the editors.
struct TFormFixture {
    TTempAppDir Dir;
    TRecordingMessageUI Ui;
    TScriptedDialogs Dialogs;
    std::unique_ptr<TMainForm> Form;

    explicit TFormFixture(const QString& config = QString(), const QString& portOverride = QString()) {
        if (!config.isNull()) {
            QFile file(Dir.Path("Config.xml"));
            if (file.open(QIODevice::WriteOnly))
                file.write(config.toUtf8());
        }
        Form = std::make_unique<TMainForm>(portOverride);
        Form->SetWorkFrameFactory(&CreateBaseWorkFrame);
    }
    QString ConfigText() const {
        QFile file(Dir.Path("Config.xml"));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        const QByteArray bytes = file.readAll();
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                  (bytes.size() - 2) / 2);
    }
};
