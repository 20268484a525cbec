/*
 * Limits files the program writes to owner read and write on systems other than Windows. On
 * Windows, KeepToOwner only reports success and OpenOwnerOnly only opens the file.
 */
#include "file_access.h"

namespace {
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
} // namespace

bool KeepToOwner(QFileDevice& file) {
#ifdef Q_OS_WIN
    (void)file;
    return true;
#else
    return file.setPermissions(kOwnerOnly);
#endif
}

bool OpenOwnerOnly(QFile& file, QIODevice::OpenMode mode) {
#ifdef Q_OS_WIN
    return file.open(mode);
#else
    // The permissions given to open apply only when the file is newly created. An existing file is
    // set explicitly just below.
    if (!file.open(mode, kOwnerOnly))
        return false;
    if (!KeepToOwner(file)) {
        file.close();
        return false;
    }
    return true;
#endif
}
