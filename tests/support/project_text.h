#pragma once

// A project file as text without the time it was saved: every save writes the second it fell in
// (FileInfo ExportTime), so two saves of one project compare equal only with that left out.

#include <QByteArray>
#include <QString>

// The file's text (UTF-16LE with its byte-order mark, or UTF-8) with ExportTime="" in place of
// the time written. Empty for a file that holds no ExportTime, so that such a file never passes
// as equal by accident.
QString ProjectTextWithoutSaveTime(const QByteArray& bytes);
