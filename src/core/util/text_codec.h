#pragma once

#include <QByteArray>
#include <QString>

// Text on the bus is 8-bit, in the PC's code page. Elsewhere than Windows the code page is a
// setting (default Windows-1252; GBK and others selectable by name).
QString BusCodePage();
// Returns false, keeping the current code page, when the name is not known.
bool SetBusCodePage(const QString& name);
bool IsKnownCodePage(const QString& name);

// Throws EConvertError naming the first character the code page cannot carry.
QByteArray TextToBusBytes(const QString& text);
QString BusBytesToText(const QByteArray& bytes);
