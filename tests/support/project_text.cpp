/*
 * Decodes a project file as UTF-16LE when it starts with FF FE and as UTF-8 otherwise, then blanks
 * its ExportTime value.
 */
#include "project_text.h"

#include <QRegularExpression>
#include <QStringDecoder>

QString ProjectTextWithoutSaveTime(const QByteArray& bytes) {
    QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf8);
    QString text = decoder(bytes);
    static const QRegularExpression kSaveTime(QStringLiteral("ExportTime=\"[^\"]*\""));
    if (!text.contains(kSaveTime))
        return QString();
    return text.replace(kSaveTime, QStringLiteral("ExportTime=\"\""));
}
