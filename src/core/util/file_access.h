#pragma once

#include <QFile>

// Who may read a file the program writes. Project files keep the door passwords in plain text,
// card files the card numbers, CSV files and traffic logs the same values as sent: on Linux and
// macOS these are readable and writable by their owner only (0600), whatever the umask; on
// Windows a file inherits the access of the user's own folder and nothing is changed. The
// settings file holds nothing secret and keeps the usual access.
enum class TFileReaders { Owner, Everyone };

// Makes an open file (a QSaveFile's temporary file too) its owner's only; false when the system
// refuses. Does nothing on Windows.
bool KeepToOwner(QFileDevice& file);

// Opens a file that is appended to (a log): created as its owner's only, and an existing one made
// so before anything is written. False when it cannot be opened or its mode cannot be set.
bool OpenOwnerOnly(QFile& file, QIODevice::OpenMode mode);
