/*
 * Implements the JSON readers for simulated device state and the file load and save built on them.
 * Each reader looks up one key and returns without change when the key is missing. A value of the
 * wrong kind or out of range makes it throw EVuzuraError through Bad, with a message that names
 * the key and the expected kind. SimLoadStateFile and SimSaveStateFile turn those exceptions and
 * file errors into a false result with an error text.
 */
#include "sim_state_json.h"

#include "sim_device.h"
#include "util/errors.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <cmath>

namespace {
// The message reads, for example: "DoorInput" must be an integer from 0 to 207.
[[noreturn]] void Bad(const char* key, const QString& what) {
    throw EVuzuraError(QStringLiteral("\"%1\" must be %2").arg(QLatin1String(key), what));
}
} // namespace

void SimJsonRead(const QJsonObject& json, const char* key, int& value, int min, int max) {
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isUndefined())
        return;
    // A value of 3.0 passes as 3. A value of 3.5, the string "3" or a JSON null all throw.
    const double d = v.toDouble(std::nan(""));
    if (!v.isDouble() || d != std::floor(d) || d < min || d > max)
        Bad(key, QStringLiteral("an integer from %1 to %2").arg(min).arg(max));
    value = static_cast<int>(d);
}

void SimJsonRead(const QJsonObject& json, const char* key, double& value, double min, double max) {
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isUndefined())
        return;
    // Only JSON numbers pass, so a numeric string or null throws.
    if (!v.isDouble() || v.toDouble() < min || v.toDouble() > max)
        Bad(key, QStringLiteral("a number from %1 to %2").arg(min).arg(max));
    value = v.toDouble();
}

void SimJsonRead(const QJsonObject& json, const char* key, bool& value) {
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isUndefined())
        return;
    if (!v.isBool())
        Bad(key, QStringLiteral("true or false"));
    value = v.toBool();
}

void SimJsonRead(const QJsonObject& json, const char* key, QString& value) {
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isUndefined())
        return;
    if (!v.isString())
        Bad(key, QStringLiteral("a string"));
    value = v.toString();
}

void SimJsonReadBytes(const QJsonObject& json, const char* key, QByteArray& value, int maxLen) {
    QString text;
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isUndefined())
        return;
    // Reuses the string reader, so a non-string value throws with the same message.
    SimJsonRead(json, key, text);
    // The length is counted in characters, which equal bytes once the check below passes;
    // "ABCDEFGHI" with maxLen 8 throws.
    if (text.size() > maxLen)
        Bad(key, QStringLiteral("at most %1 characters").arg(maxLen));
    // Every character must be U+00FF or lower, so toLatin1 yields one byte per character with no
    // loss; this mirrors SimJsonBytes.
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            Bad(key, QStringLiteral("bytes, one character from U+0000 to U+00FF each"));
    value = text.toLatin1();
}

void SimCheckDigits(const QString& key, const QString& text, int maxDigits, bool allowEmpty) {
    // Examples with maxDigits 4: "12a" fails on the letter, "12345" fails on length, and "" fails
    // unless allowEmpty is set.
    bool ok = text.size() <= maxDigits && (allowEmpty || !text.isEmpty());
    for (QChar c : text)
        ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!ok)
        throw EVuzuraError(QStringLiteral("\"%1\" must be %2up to %3 decimal digits, not \"%4\"")
                               .arg(key, allowEmpty ? QStringLiteral("empty or ") : QString())
                               .arg(maxDigits)
                               .arg(text));
}

QJsonValue SimJsonBytes(const QByteArray& bytes) {
    return QString::fromLatin1(bytes);
}

QJsonArray SimJsonArray(const QJsonObject& json, const char* key) {
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isUndefined())
        return {};
    if (!v.isArray())
        Bad(key, QStringLiteral("an array"));
    return v.toArray();
}

bool SimLoadStateFile(TSimDevice& device, const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // This also rejects valid JSON whose top level is an array, not just text that fails to parse.
    if (!doc.isObject()) {
        if (error)
            *error = QStringLiteral("%1 is not a JSON object: %2").arg(path, parseError.errorString());
        return false;
    }
    try {
        // Only EVuzuraError is caught and turned into false; the JSON readers report bad values by
        // throwing it.
        device.LoadState(doc.object());
    } catch (const EVuzuraError& e) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, e.Message());
        return false;
    }
    return true;
}

bool SimSaveStateFile(const TSimDevice& device, const QString& path, QString* error) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(device.SaveState()).toJson(QJsonDocument::Indented)) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
