#include "cli_app.h"

#include <QGuiApplication>
#include <memory>

int main(int argc, char* argv[]) {
    // Reports are laid out with Qt Gui's fonts; the tool shows no window, so it needs no display.
    // The other commands stay with Qt Core.
    bool reports = false;
    for (int i = 1; i < argc; ++i)
        reports = reports || qstrcmp(argv[i], "report") == 0 || qstrcmp(argv[i], "--report") == 0;
    std::unique_ptr<QCoreApplication> app;
    if (reports) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QStringList arguments = app->arguments();
    arguments.removeFirst();
    return RunCli(arguments);
}
