#pragma once

#include "i18n/message_ui.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <memory>

class TMainForm;
class TUserActionScope;

// Drives the running program from a small script, to take screenshots without a person:
//
//   answer yes|no        how the coming questions are answered (boxes are never shown)
//   hold on|off          keeps a user action running, so no project opens by itself meanwhile
//   wait-linked SECONDS  until a device is linked
//   wait-project SECONDS until a project is open
//   wait-idle SECONDS    until no user action runs
//   wait MS              a pause
//   new TYPE             a new project of the device type
//   upload               the editor's "Upload" button
//   page CAPTION         shows the editor's page of that caption
//   grab FILE            saves the main window as a PNG
//   log                  opens "View Log" (the next steps run while it is open)
//   grab-dialog FILE     saves the open dialog as a PNG
//   close-dialog         closes the open dialog
//   handshake FILE SECONDS  creates FILE and waits until someone deletes it (a root-window shot)
//   quit                 closes the main window
//
// Lines starting with # are comments. A step that fails or times out ends the program with exit
// code 3 and the reason on stderr.
class TScreenshotScript : public QObject, private IMessageUI {
    Q_OBJECT
public:
    explicit TScreenshotScript(TMainForm& form);
    ~TScreenshotScript() override;

    bool Load(const QString& fileName, QString* error);
    void Start();

private:
    void Step();
    void Fail(const QString& reason);
    bool WaitDone(const QStringList& cmd, bool& failed);
    void Execute(const QStringList& cmd);

    // IMessageUI: boxes go to stderr, questions get the scripted answer.
    void ShowBox(TBoxKind kind, const QString& caption, const QString& text) override;
    bool AskYesNo(const QString& caption, const QString& text) override;
    TAnswer AskYesNoCancel(const QString& caption, const QString& text) override;

    TMainForm& FForm;
    QList<QStringList> FCommands;
    int FNext = 0;
    bool FAnswerYes = true;
    bool FWaiting = false;
    QElapsedTimer FWaitTimer;
    IMessageUI* FPreviousUI = nullptr;
    std::unique_ptr<TUserActionScope> FHold;
};
