#pragma once

#include <QPixmap>
#include <QSize>

// The shell's pictures, drawn here rather than shipped as files.

// The four status-bar icons: port open, port lost, device linked, device not linked. An
// open port and a linked device are green; a lost one is grey with a red cross.
enum TStatusIcon { siPortOpen = 0, siPortLost = 1, siDeviceLinked = 2, siDeviceUnlinked = 3 };
inline constexpr int kStatusIconSize = 16;
QPixmap StatusIcon(int index);

// A door-station panel (camera, display, keypad, speaker) for the information page.
QPixmap DevicePicture(QSize size);

// The splash window's artwork: the program name and version on a panel of its own size.
QPixmap SplashPicture(QSize size, const QString& name, const QString& version);
