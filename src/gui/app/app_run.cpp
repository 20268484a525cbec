#include "app_run.h"

#include "devices/device_types.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "main_form.h"
#include "protocol/cmd_manager.h"
#include "qt_message_ui.h"
#include "screenshot_script.h"
#include "sim/sim_access.h"
#include "sim/sim_common.h"
#include "sim/sim_device_types.h"
#include "sim/sim_host.h"
#include "splash_form.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {
constexpr int kUsageExit = 2;
constexpr int kStartFailExit = 1;

// A demo device answers with believable tags and cards, so that reading it shows something.
void SeedDemoDevice(TSimHost& host) {
    host.Device().EditState<TSimCommonState>([](TSimCommonState& s) {
        s.ProjectName = "Harbour View";
        s.DeviceName = "Block A";
        s.RegionNo = 12;
        s.LocationNo = 3;
    });
    try {
        host.Device().EditState<TSimAccessState>([](TSimAccessState& s) {
            for (int i = 0; i < 24; ++i)
                s.Cards.append({QStringLiteral("%1").arg(10203040 + 17 * i, 8, 10, QLatin1Char('0')),
                                QStringLiteral("%1").arg(101 + i % 6, 4, 10, QLatin1Char('0'))});
            s.CardCount = int(s.Cards.size());
        });
    } catch (const EVuzuraError&) {
        // types without an access-card module
    }
}

// The options the program knows, added to its parser.
struct TStartParser {
    QCommandLineParser Parser;
    const QCommandLineOption Help{QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  GetMsg(Msg::HelpOptionHelp)};
    const QCommandLineOption Version{QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     GetMsg(Msg::HelpOptionVersion)};
    const QCommandLineOption Demo{
        QStringLiteral("demo"), GetMsg(Msg::HelpOptionDemo).arg(SimDeviceTypes().join(QStringLiteral(", "))),
        QStringLiteral("TYPE")};
    const QCommandLineOption Port{QStringLiteral("port"), GetMsg(Msg::HelpOptionPort),
                                  QStringLiteral("PATH")};
    QCommandLineOption Script{QStringLiteral("screenshot-script"), QStringLiteral("Run a screenshot script."),
                              QStringLiteral("FILE")};

    TStartParser() {
        Parser.setApplicationDescription(GetMsg(Msg::HelpDescription));
        Script.setFlags(QCommandLineOption::HiddenFromHelp);
        Parser.addOptions({Help, Version, Demo, Port, Script});
        Parser.addPositionalArgument(QStringLiteral("file"), GetMsg(Msg::HelpArgumentFile),
                                     QStringLiteral("[FILE]"));
    }
};

// The usage line names the program as it was called; the help shows its name alone.
QString HelpText(const QCommandLineParser& parser) {
    QString text = parser.helpText();
    const QString called = QCoreApplication::instance() ? QCoreApplication::arguments().value(0) : QString();
    const qsizetype at = called.isEmpty() ? -1 : text.indexOf(called);
    if (at >= 0)
        text.replace(at, called.size(), QFileInfo(called).fileName());
    return text;
}

// The line to use: a simulated device of a known type (--demo) or a port (--port), not both.
bool ReadLineOptions(const TStartParser& p, TStartOptions& options, QString* error) {
    if (p.Parser.isSet(p.Demo)) {
        options.DemoType = SimCanonicalType(p.Parser.value(p.Demo));
        if (options.DemoType.isEmpty()) {
            *error = QStringLiteral("Unknown device type \"%1\"; known types: %2")
                         .arg(p.Parser.value(p.Demo), SimDeviceTypes().join(QStringLiteral(", ")));
            return false;
        }
        if (p.Parser.isSet(p.Port)) {
            *error = QStringLiteral("--demo and --port cannot be used together");
            return false;
        }
    }
    if (p.Parser.isSet(p.Port)) {
        options.PortPath = p.Parser.value(p.Port).trimmed();
        if (options.PortPath.isEmpty()) {
            *error = QStringLiteral("--port needs a device path");
            return false;
        }
    }
    return true;
}

// The project file to open, if any: the shell's "Open with" and a double-click on a project
// file name it here.
bool ReadProjectFile(const QStringList& positional, TStartOptions& options, QString* error) {
    if (positional.isEmpty())
        return true;
    if (DeviceTypeForFileName(positional.constFirst()).isEmpty()) {
        *error = GetMsg(Msg::ProjectExtensionUnknown).arg(positional.constFirst());
        return false;
    }
    options.ProjectFile = positional.constFirst();
    return true;
}
} // namespace

bool ParseStartOptions(const QStringList& arguments, TStartOptions& options, QString* error) {
    TStartParser p;
    if (!p.Parser.parse(arguments)) {
        *error = p.Parser.errorText();
        return false;
    }
    const QStringList positional = p.Parser.positionalArguments();
    if (positional.size() > 1) {
        *error = QStringLiteral("Unexpected argument: %1").arg(positional.at(1));
        return false;
    }
    options = TStartOptions();
    if (p.Parser.isSet(p.Help)) {
        options.Help = true;
        options.HelpText = HelpText(p.Parser);
        return true;
    }
    if (p.Parser.isSet(p.Version)) {
        options.Version = true;
        options.VersionText = QStringLiteral("vuzura %1\n").arg(QLatin1String(VUZURA_VERSION));
        return true;
    }
    if (!ReadLineOptions(p, options, error) || !ReadProjectFile(positional, options, error))
        return false;
    options.ScreenshotScript =
        p.Parser.isSet(p.Script)
            ? p.Parser.value(p.Script)
            : QProcessEnvironment::systemEnvironment().value(QStringLiteral("VUZURA_SCREENSHOT_SCRIPT"));
    return true;
}

namespace {
// The command line asks only for the help or the version: answered without a window system,
// so it works on a terminal without a display (and for the manual page built from it).
bool AsksForTextOnly(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "-h" || a == "--help" || a == "-v" || a == "--version")
            return true;
    }
    return false;
}

// Prints the help or the version, or the usage error; returns the exit code.
int AnswerTextOnly(const QStringList& arguments) {
    TStartOptions options;
    QString error;
    if (!ParseStartOptions(arguments, options, &error)) {
        std::fprintf(stderr, "vuzura: %s\n", qPrintable(error));
        return kUsageExit;
    }
    std::fputs(qPrintable(options.Help ? options.HelpText : options.VersionText), stdout);
    return 0;
}
} // namespace

int RunVuzura(int argc, char* argv[]) {
    // Before any window: the command registry and the English message table.
    RegisterAllCommands();
    ResetMessages();
    if (AsksForTextOnly(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("vuzura"));
        return AnswerTextOnly(QCoreApplication::arguments());
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VE-Vuzura"));

    TStartOptions options;
    QString error;
    if (!ParseStartOptions(QApplication::arguments(), options, &error)) {
        std::fprintf(stderr, "vuzura: %s\n", qPrintable(error));
        return kUsageExit;
    }

    // Declared before the window, so that it outlives the communication thread talking to it.
    std::unique_ptr<TSimHost> demoHost;
    if (!options.DemoType.isEmpty()) {
        demoHost = std::make_unique<TSimHost>(options.DemoType);
        SeedDemoDevice(*demoHost);
        if (!demoHost->Start(&error)) {
            std::fprintf(stderr, "vuzura: the simulated %s did not start: %s\n", qPrintable(options.DemoType),
                         qPrintable(error));
            return kStartFailExit;
        }
        options.PortPath = demoHost->PortPath();
    }

    TQtMessageUI messageUI;
    struct TInstallUI {
        IMessageUI* Previous;
        ~TInstallUI() { SetMessageUI(Previous); }
    } installUI{SetMessageUI(&messageUI)};

    TSplashForm splash;
    splash.show();
    QApplication::processEvents();

    int exitCode = 0;
    {
        TMainForm form(options.PortPath);
        form.SetSplash(&splash);
        // A demonstration leaves the settings file alone; pictures show the first-start size.
        form.SetPlacementKept(options.DemoType.isEmpty() && options.ScreenshotScript.isEmpty());
        form.show();
        form.activateWindow();
        // For the start-up benchmark and the installer's test: says when the event loop first
        // runs with the window shown, and its title (which names an open project), then ends the
        // program.
        if (qEnvironmentVariableIsSet("VUZURA_REPORT_SHOWN"))
            QTimer::singleShot(0, &form, [&form] {
                std::fprintf(stdout, "main window shown: %s\n", qPrintable(form.windowTitle()));
                std::fflush(stdout);
                QApplication::quit();
            });
        if (!options.ProjectFile.isEmpty())
            form.OpenProjectFile(options.ProjectFile);
        std::unique_ptr<TScreenshotScript> script;
        if (!options.ScreenshotScript.isEmpty()) {
            script = std::make_unique<TScreenshotScript>(form);
            if (!script->Load(options.ScreenshotScript, &error)) {
                std::fprintf(stderr, "vuzura: %s\n", qPrintable(error));
                return kUsageExit;
            }
            script->Start();
        }
        exitCode = QApplication::exec();
    }
    return exitCode;
}
