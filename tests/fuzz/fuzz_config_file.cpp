// Reads arbitrary bytes as the settings file "Config.xml" the way the window and the command-line
// tool do at start-up. Whatever the file holds, the settings read are within their ranges, and
// writing them back gives a file that reads as the same settings.
#include "util/app_config.h"
#include "util/app_path.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    static const bool ready = [] {
        SetAppPathOverride(dir.path());
        return dir.isValid();
    }();
    if (!ready)
        return 0;
    {
        QFile file(dir.filePath(ConfigFileName()));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
                static_cast<qint64>(size))
            return 0;
    }
    const TComSettings settings = LoadConfig();
    if (settings.PortNum < 1 || settings.PortNum > kMaxPortNum || settings.BaudRate < 1)
        std::abort();
    const QString lastFolder = LoadLastFolder();
    QString error;
    if (!SaveConfig(settings, &error))
        return 0;
    if (!(LoadConfig() == settings) || LoadLastFolder() != lastFolder)
        std::abort(); // the settings changed on their way through the file
    return 0;
}
