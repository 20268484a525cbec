/*
 * Returns the first manual found: beside the executable, then ../share/doc/vuzura relative to it.
 * cleanPath folds away the "..".
 */
#include "help_file.h"

#include "app_path.h"

#include <QDir>
#include <QFileInfo>

QString HelpFilePath() {
    const QString name = QStringLiteral("VEVuzura.pdf");
    const QString beside = GetAppPath() + name;
    const QString installed = QDir::cleanPath(GetAppPath() + QStringLiteral("../share/doc/vuzura/") + name);
    for (const QString& path : {beside, installed})
        if (QFileInfo::exists(path))
            return path;
    return beside;
}
