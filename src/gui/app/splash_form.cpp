/*
 * Builds the start-up window: a fixed-size, frameless, top-most widget centred on the primary
 * screen's free area and painted from one picture. A single-shot timer closes it after
 * kSplashLongest if nothing has closed it before.
 */
#include "splash_form.h"

#include "framework/app_pictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <chrono>

namespace {
constexpr QSize kSplashSize(350, 200);
constexpr std::chrono::milliseconds kSplashLongest{5000};
} // namespace

TSplashForm::TSplashForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setFixedSize(kSplashSize);
    // With no primary screen the window is simply left where it was placed.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QTimer::singleShot(kSplashLongest, this, &QWidget::close);
}

void TSplashForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, SplashPicture(size(), QStringLiteral("VE-VUZURA"), QStringLiteral("V1.20")));
}
