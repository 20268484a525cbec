/*
 * Works out the program folder and where settings files are read and written. GetAppPath uses, in
 * order, a path set through SetAppPathOverride, the running application's folder, then the working
 * directory, and always returns it ending in '/'. The settings helpers combine that folder with a
 * per-user configuration folder. On Windows, writes always go to the user folder. Elsewhere,
 * writes go to the program folder when it is writable.
 */
#include "app_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

namespace {
// A function-local static, so it exists from its first use. An empty string means no override is
// set. It is process-wide and has no locking.
QString& AppPathOverride() {
    static QString path;
    return path;
}

// Adds '/' only when it is missing, so "C:/app" and "C:/app/" both become "C:/app/".
QString WithSeparator(QString path) {
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString UserConfigDir() {
#ifdef _WIN32
    // %LOCALAPPDATA%\VE-Vuzura: one folder for the window and the command-line tool alike.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/VE-Vuzura/");
#else
    return WithSeparator(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
#endif
}
} // namespace

QString GetAppPath() {
    if (!AppPathOverride().isEmpty())
        return WithSeparator(AppPathOverride());
    // applicationDirPath needs a QCoreApplication, so without one the working directory stands in.
    if (QCoreApplication::instance())
        return WithSeparator(QCoreApplication::applicationDirPath());
    return WithSeparator(QDir::currentPath());
}

void SetAppPathOverride(const QString& path) {
    AppPathOverride() = path;
}

QString GetComputerNameStr() {
    return QSysInfo::machineHostName();
}

#ifdef _WIN32
QString SettingsWritePath(const QString& fileName) {
    // mkpath creates the whole chain of folders and succeeds when they already exist. Its result
    // is not checked here.
    QDir().mkpath(UserConfigDir());
    return UserConfigDir() + fileName;
}

QString SettingsReadPath(const QString& fileName) {
    const QString user = UserConfigDir() + fileName;
    // The user copy wins whenever it exists. The file beside the program is read only when there
    // is no user copy.
    return QFileInfo::exists(user) ? user : GetAppPath() + fileName;
}
#else
QString SettingsWritePath(const QString& fileName) {
    // Writability of the program folder decides the target. The same test in SettingsReadPath
    // keeps reads and writes pointing at the same place.
    QFileInfo dir(GetAppPath());
    if (dir.isWritable())
        return GetAppPath() + fileName;
    QDir().mkpath(UserConfigDir());
    return UserConfigDir() + fileName;
}

QString SettingsReadPath(const QString& fileName) {
    const QString user = UserConfigDir() + fileName;
    // The user copy is taken only when the program folder cannot be written, which is where
    // SettingsWritePath would have put it. A writable program folder always wins, even if a user
    // copy exists.
    if (!QFileInfo(GetAppPath()).isWritable() && QFileInfo::exists(user))
        return user;
    return GetAppPath() + fileName;
}
#endif
