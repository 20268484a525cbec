#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

class TSimDevice;

// Reading and writing a simulated device's state as JSON.
//
// Texts that travel as bytes (tags, passwords, versions) are kept as the device holds them, as
// bytes, and written to JSON one character per byte (Latin-1), so any byte survives a round trip.
//
// The readers leave the value unchanged when the key is missing and throw EVuzuraError naming
// the key when it holds a value of the wrong kind or out of range.

void SimJsonRead(const QJsonObject& json, const char* key, int& value, int min, int max);
void SimJsonRead(const QJsonObject& json, const char* key, double& value, double min, double max);
void SimJsonRead(const QJsonObject& json, const char* key, bool& value);
void SimJsonRead(const QJsonObject& json, const char* key, QString& value);
void SimJsonReadBytes(const QJsonObject& json, const char* key, QByteArray& value, int maxLen);
// Throws unless text is empty (when allowed) or at most maxDigits decimal digits.
void SimCheckDigits(const QString& key, const QString& text, int maxDigits, bool allowEmpty);
QJsonValue SimJsonBytes(const QByteArray& bytes);
// A JSON array value under key, or an empty array when missing; throws when it is no array.
QJsonArray SimJsonArray(const QJsonObject& json, const char* key);

// The whole device state from or to a file (indented JSON). False with *error set on failure;
// a failed load leaves the state unchanged.
bool SimLoadStateFile(TSimDevice& device, const QString& path, QString* error);
bool SimSaveStateFile(const TSimDevice& device, const QString& path, QString* error);
