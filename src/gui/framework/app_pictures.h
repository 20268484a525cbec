#pragma once

#include <QPixmap>
#include <QSize>

// The shell's pictures, drawn here rather than shipped as files.

// The four status-bar icons: port open, port lost, device linked, device not linked. An
// open port and a linked device are green; a lost one is grey with a red cross.
enum TStatusIcon { siPortOpen = 0, siPortLost = 1, siDeviceLinked = 2, siDeviceUnlinked = 3 };
inline constexpr int kStatusIconSize = 16;
QPixmap StatusIcon(int index);

// What the information page pictures: a door-station panel (camera, display, keypad, speaker), a
// lift controller (a cabinet with a car between up and down arrows) or a network switch (a box
// with rows of ports).
enum class TDevicePictureKind { DoorStation, LiftController, NetworkSwitch };
QPixmap DevicePicture(QSize size, TDevicePictureKind kind = TDevicePictureKind::DoorStation);

// The splash window's artwork: the program name and version on a panel of its own size.
QPixmap SplashPicture(QSize size, const QString& name, const QString& version);
