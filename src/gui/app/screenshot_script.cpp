/*
 * Runs a script of screenshot steps against the main form. Load reads the file into space-split
 * commands. Start runs the leading "hold" and "answer" settings, activates the form and schedules
 * Step on single-shot timers. Step polls each command through WaitDone until it is done or timed
 * out, then schedules the next step and runs the command through Execute. While the object lives
 * it is the message UI, so boxes go to stderr and questions get the scripted answer.
 */
#include "screenshot_script.h"

#include "framework/base_work_frame.h"
#include "framework/user_action.h"
#include "main_form.h"
#include "transport/comm_thread.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTimer>
#include <chrono>
#include <cstdio>

using namespace std::chrono_literals;

namespace {
constexpr auto kStepPause = 300ms; // lets the windows settle and repaint between steps
constexpr auto kPollStep = 50ms;
// Exit code handed to QApplication::exit by Fail.
constexpr int kScriptFailExit = 3;

// Reads a timeout in whole seconds and returns milliseconds: "wait-project 10" gives 10000, and a
// missing or non-numeric argument gives 0.
int Seconds(const QStringList& cmd, int index) {
    return cmd.value(index).toInt() * 1000;
}
} // namespace

TScreenshotScript::TScreenshotScript(TMainForm& form) : FForm(form) {
    // The previous message UI is kept so the destructor can put it back.
    FPreviousUI = SetMessageUI(this);
}

TScreenshotScript::~TScreenshotScript() {
    // The held user action scope goes first, then the message UI the constructor replaced comes
    // back.
    FHold.reset();
    SetMessageUI(FPreviousUI);
}

bool TScreenshotScript::Load(const QString& fileName, QString* error) {
    QFile file(fileName);
    // On failure the reason is written through error, so error must not be null.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("Cannot read the screenshot script %1: %2").arg(fileName, file.errorString());
        return false;
    }
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Blank and '#' lines are skipped, so every stored command has at least one word and
        // constFirst is safe on it.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        FCommands << line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return true;
}

void TScreenshotScript::Start() {
    // Leading settings take effect before the device can open a project by itself.
    while (FNext < FCommands.size() && (FCommands.at(FNext).constFirst() == QLatin1String("hold") ||
                                        FCommands.at(FNext).constFirst() == QLatin1String("answer")))
        Execute(FCommands.at(FNext++));
    // Without a window manager the window may never be activated, which starts the thread.
    FForm.FormActivate();
    QTimer::singleShot(kStepPause, this, &TScreenshotScript::Step);
}

void TScreenshotScript::Fail(const QString& reason) {
    std::fprintf(stderr, "screenshot script: %s\n", qPrintable(reason));
    QApplication::exit(kScriptFailExit);
}

bool TScreenshotScript::WaitDone(const QStringList& cmd, bool& failed) {
    const QString& name = cmd.constFirst();
    failed = false;
    bool done = true;
    // A handshake's timeout follows its marker path (index 2); every other step's timeout is its
    // first argument.
    int limit = Seconds(cmd, name == QLatin1String("handshake") ? 2 : 1);
    if (name == QLatin1String("wait-linked"))
        done = FForm.CommThread() && FForm.CommThread()->DeviceLinked() &&
               !FForm.CommThread()->DeviceType().isEmpty();
    else if (name == QLatin1String("wait-project"))
        done = FForm.DeviceWorkFrame() != nullptr;
    else if (name == QLatin1String("wait-idle"))
        done = !UserActionBusy() && !(FForm.CommThread() && FForm.CommThread()->CommandInProgress());
    else if (name == QLatin1String("wait")) {
        // "wait" counts plain milliseconds and never fails: "wait 500" ends at the first poll at
        // or after 500 ms.
        limit = cmd.value(1).toInt();
        done = FWaitTimer.isValid() && FWaitTimer.elapsed() >= limit;
        if (done)
            return true;
        return false;
    } else if (name == QLatin1String("handshake"))
        done = !QFileInfo::exists(cmd.value(1));
    else
        return true;
    // Steps with nothing to wait for already returned true, so only an unmet condition that has
    // outlived its limit fails.
    if (!done && FWaitTimer.isValid() && FWaitTimer.elapsed() > limit)
        failed = true;
    return done;
}

void TScreenshotScript::Step() {
    if (FNext >= FCommands.size())
        return;
    const QStringList cmd = FCommands.at(FNext);
    // FWaiting keeps the timer and the marker from being restarted on every poll of the same
    // command.
    if (!FWaiting) {
        FWaiting = true;
        FWaitTimer.start();
        if (cmd.constFirst() == QLatin1String("handshake")) {
            // The marker file is created once when the step begins; the step then waits until the
            // file no longer exists.
            QFile marker(cmd.value(1));
            if (!marker.open(QIODevice::WriteOnly))
                return Fail(QStringLiteral("cannot create %1").arg(cmd.value(1)));
        }
    }
    bool failed = false;
    if (!WaitDone(cmd, failed)) {
        if (failed)
            return Fail(QStringLiteral("timed out: %1").arg(cmd.join(QLatin1Char(' '))));
        // Polls again after kPollStep until the condition holds or the step times out.
        QTimer::singleShot(kPollStep, this, &TScreenshotScript::Step);
        return;
    }
    FWaiting = false;
    ++FNext;
    // The next step is due before this one runs: "log" and "upload" return only when their
    // dialog or exchange has ended, and the following steps act meanwhile.
    QTimer::singleShot(kStepPause, this, &TScreenshotScript::Step);
    Execute(cmd);
}

void TScreenshotScript::Execute(const QStringList& cmd) {
    const QString& name = cmd.constFirst();
    TBaseDeviceWorkFrame* frame = FForm.DeviceWorkFrame();
    if (name == QLatin1String("answer")) {
        // Any word other than "yes" makes later questions answer No.
        FAnswerYes = cmd.value(1) == QLatin1String("yes");
    } else if (name == QLatin1String("hold")) {
        if (cmd.value(1) == QLatin1String("on"))
            FHold = std::make_unique<TUserActionScope>();
        else
            FHold.reset();
    } else if (name == QLatin1String("new")) {
        FForm.NewProject(cmd.value(1));
    } else if (name == QLatin1String("upload")) {
        if (!frame)
            return Fail(QStringLiteral("upload: no project open"));
        frame->Btn_UploadClick();
    } else if (name == QLatin1String("page")) {
        if (!frame)
            return Fail(QStringLiteral("page: no project open"));
        // Captions may contain spaces that Load split apart, so the remaining words are joined
        // again.
        const QString caption = cmd.mid(1).join(QLatin1Char(' '));
        QTabWidget* pages = frame->WorkPage();
        // The first tab whose text equals the caption exactly is selected.
        for (int i = 0; i < pages->count(); ++i)
            if (pages->tabText(i) == caption) {
                pages->setCurrentIndex(i);
                return;
            }
        Fail(QStringLiteral("no page \"%1\"").arg(caption));
    } else if (name == QLatin1String("grab")) {
        if (!FForm.grab().save(cmd.value(1)))
            Fail(QStringLiteral("cannot write %1").arg(cmd.value(1)));
    } else if (name == QLatin1String("log")) {
        FForm.Btn_LogClick();
    } else if (name == QLatin1String("grab-dialog")) {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return Fail(QStringLiteral("grab-dialog: no dialog open"));
        if (!dialog->grab().save(cmd.value(1)))
            Fail(QStringLiteral("cannot write %1").arg(cmd.value(1)));
    } else if (name == QLatin1String("close-dialog")) {
        // Does nothing when no modal dialog is open.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->accept();
    } else if (name == QLatin1String("quit")) {
        FForm.close();
    } else if (!name.startsWith(QLatin1String("wait")) && name != QLatin1String("handshake")) {
        Fail(QStringLiteral("unknown step \"%1\"").arg(name));
    }
}

void TScreenshotScript::ShowBox(TBoxKind, const QString& caption, const QString& text) {
    // The box kind is ignored and the caption is printed only when it is not empty.
    std::fprintf(stderr, "[box] %s%s\n", caption.isEmpty() ? "" : qPrintable(caption + QStringLiteral(": ")),
                 qPrintable(text));
}

bool TScreenshotScript::AskYesNo(const QString& caption, const QString& text) {
    ShowBox(TBoxKind::Question, caption,
            text + (FAnswerYes ? QStringLiteral(" -> Yes") : QStringLiteral(" -> No")));
    // Every question gets the scripted answer, and the printed line shows which.
    return FAnswerYes;
}

TAnswer TScreenshotScript::AskYesNoCancel(const QString& caption, const QString& text) {
    // Never answers Cancel.
    return AskYesNo(caption, text) ? TAnswer::Yes : TAnswer::No;
}
