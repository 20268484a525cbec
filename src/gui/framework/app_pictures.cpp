/*
 * Paints the program's pictures with QPainter at run time: status-bar icons, the information
 * page's device picture, and the splash artwork. Status icons are drawn on a 16-unit grid into a
 * double-resolution pixmap; a lost or unlinked state adds a red cross over a grey glyph. Device
 * pictures compute every shape from the requested width and height, so any size keeps the same
 * proportions. The lift controller and the switch share one metal-cabinet helper. Each call
 * returns a new pixmap, and nothing is kept between calls.
 */
#include "app_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {
// Each fill colour has a darker partner used for the outline of the same glyph.
const QColor kOkGreen(0x2e, 0x9d, 0x3a);
const QColor kOkGreenDark(0x1b, 0x5e, 0x20);
const QColor kLostGrey(0x9e, 0x9e, 0x9e);
const QColor kLostGreyDark(0x61, 0x61, 0x61);
const QColor kCrossRed(0xd3, 0x2f, 0x2f);

// A serial connector seen from the front: a trapezoid shell with two rows of pins.
void DrawPort(QPainter& p, bool open) {
    // Coordinates are in the 16-unit icon space. The shell spans 0.5..15.5 at the top and narrows
    // to 3..13 at the bottom.
    const QPolygonF shell({{0.5, 3.5}, {15.5, 3.5}, {13.0, 12.5}, {3.0, 12.5}});
    p.setPen(QPen(open ? kOkGreenDark : kLostGreyDark, 1.0));
    p.setBrush(open ? kOkGreen : kLostGrey);
    p.drawPolygon(shell);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Five top pins run from x 3.3 to 12.7. The four bottom pins start 1.2 further right and run
    // from 4.5 to 11.55, so each bottom pin sits between two top ones.
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(3.3 + i * 2.35, 6.5), 0.9, 0.9);
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(4.5 + i * 2.35, 9.6), 0.9, 0.9);
}

// A door-station panel: body, camera lens and keypad rows.
void DrawDevice(QPainter& p, bool linked) {
    p.setPen(QPen(linked ? kOkGreenDark : kLostGreyDark, 1.0));
    p.setBrush(linked ? kOkGreen : kLostGrey);
    // The body spans x 3.5..12.5, centred on x 8, where the lens sits.
    p.drawRoundedRect(QRectF(3.5, 0.5, 9.0, 15.0), 2.0, 2.0);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8.0, 3.6), 1.5, 1.5);
    // A 3×3 grid: the keys start at x 5.2 and the last ends at 9.4 + 1.4 = 10.8, so the keypad is
    // also centred on x 8.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRect(QRectF(5.2 + col * 2.1, 7.0 + row * 2.3, 1.4, 1.4));
}

void DrawCross(QPainter& p) {
    // A wider white stroke is drawn first and the red stroke on top of it. This gives the cross a
    // white outline that separates it from the glyph underneath. The cross fills the lower-right
    // corner, 9..14.5.
    p.setPen(QPen(Qt::white, 4.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.0, 9.0), QPointF(14.5, 14.5));
    p.drawLine(QPointF(14.5, 9.0), QPointF(9.0, 14.5));
    p.setPen(QPen(kCrossRed, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.0, 9.0), QPointF(14.5, 14.5));
    p.drawLine(QPointF(14.5, 9.0), QPointF(9.0, 14.5));
}
} // namespace

QPixmap StatusIcon(int index) {
    constexpr qreal kScale = 2.0; // drawn at twice the size, so it stays sharp on dense screens
    // The pixmap is 32×32 physical pixels. Setting the device pixel ratio to 2 makes the painter
    // work in 16 logical units, which is the space the draw helpers use. It is filled transparent
    // first because a new QPixmap's contents are undefined.
    QPixmap pixmap(QSize(kStatusIconSize, kStatusIconSize) * kScale);
    pixmap.fill(Qt::transparent);
    pixmap.setDevicePixelRatio(kScale);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case siPortOpen:
        DrawPort(p, true);
        break;
    case siPortLost:
        DrawPort(p, false);
        DrawCross(p);
        break;
    case siDeviceLinked:
        DrawDevice(p, true);
        break;
    case siDeviceUnlinked:
        DrawDevice(p, false);
        DrawCross(p);
        break;
    // An unknown index gives a fully transparent icon.
    default:
        break;
    }
    return pixmap;
}

namespace {
// A grey cabinet (the lift controller's and the switch's body).
void DrawCabinet(QPainter& p, const QRectF& body) {
    // The gradient runs left to right, dark at both edges and light in the middle, which gives the
    // body a rounded metal look.
    QLinearGradient metal(body.topLeft(), body.topRight());
    metal.setColorAt(0.0, QColor(0x6b, 0x71, 0x78));
    metal.setColorAt(0.5, QColor(0xd3, 0xd6, 0xda));
    metal.setColorAt(1.0, QColor(0x6b, 0x71, 0x78));
    p.setPen(QPen(QColor(0x37, 0x3b, 0x40), 1.5));
    p.setBrush(metal);
    p.drawRoundedRect(body, 4.0, 4.0);
}

void DrawLiftController(QPainter& p, qreal w, qreal h) {
    // The body takes 80% of the width and 92% of the height, centred in both directions.
    const QRectF body(w * 0.1, h * 0.04, w * 0.8, h * 0.92);
    DrawCabinet(p, body);
    // the shaft with its car
    const QRectF shaft(body.left() + body.width() * 0.3, body.top() + h * 0.08, body.width() * 0.4, h * 0.56);
    p.setPen(QPen(QColor(0x30, 0x33, 0x38), 1.2));
    p.setBrush(QColor(0x2a, 0x2e, 0x33));
    p.drawRect(shaft);
    const QRectF car(shaft.left() + shaft.width() * 0.12, shaft.top() + shaft.height() * 0.35,
                     shaft.width() * 0.76, shaft.height() * 0.3);
    p.setBrush(QColor(0xf2, 0xc1, 0x4e));
    p.drawRect(car);
    p.drawLine(QPointF(car.center().x(), shaft.top()), QPointF(car.center().x(), car.top()));
    // up and down arrows
    const qreal cx = body.center().x();
    // a is each arrow's half-width, and each triangle is 1.2a tall. The green arrow's apex points
    // up; the red arrow's apex points down.
    const qreal a = w * 0.09;
    const qreal upY = body.top() + h * 0.72;
    const qreal downY = body.top() + h * 0.84;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2e, 0x9d, 0x3a));
    p.drawPolygon(QPolygonF({{cx, upY - a * 0.6}, {cx - a, upY + a * 0.6}, {cx + a, upY + a * 0.6}}));
    p.setBrush(QColor(0xd3, 0x2f, 0x2f));
    p.drawPolygon(QPolygonF({{cx, downY + a * 0.6}, {cx - a, downY - a * 0.6}, {cx + a, downY - a * 0.6}}));
}

void DrawNetworkSwitch(QPainter& p, qreal w, qreal h) {
    // A flat box: 92% wide and 36% tall, with its top at 32%, so it is centred vertically (0.32 +
    // 0.18 = 0.5).
    const QRectF body(w * 0.04, h * 0.32, w * 0.92, h * 0.36);
    DrawCabinet(p, body);
    // two rows of ports with their link lights
    const int ports = 6;
    // Each port is portW wide, followed by a 0.45·portW gap, and there is a 0.45 lead at the left.
    // Port 5 ends at 0.45 + 5·1.45 + 1 = 8.7·portW, which is exactly the body's width. So the row
    // meets the right edge with no trailing gap.
    const qreal portW = body.width() / (ports * 1.45);
    const qreal portH = body.height() * 0.26;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < ports; ++i) {
            const QRectF port(body.left() + portW * 0.45 + i * portW * 1.45,
                              body.top() + body.height() * (0.14 + row * 0.44), portW, portH);
            p.setPen(QPen(QColor(0x20, 0x22, 0x25), 1.0));
            p.setBrush(QColor(0x26, 0x28, 0x2c));
            p.drawRect(port);
            p.setPen(Qt::NoPen);
            // (i + row) % 3 == 0 makes ports 0 and 3 amber in the first row and ports 2 and 5
            // amber in the second; all others are green.
            p.setBrush((i + row) % 3 == 0 ? QColor(0xf2, 0xc1, 0x4e) : QColor(0x2e, 0x9d, 0x3a));
            // The link light sits 0.3·portH below its port's bottom edge.
            p.drawEllipse(QPointF(port.center().x(), port.bottom() + portH * 0.3), 1.5, 1.5);
        }
}
} // namespace

QPixmap DevicePicture(QSize size, TDevicePictureKind kind) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    // Only the lift controller and the switch return early. Every other kind, including
    // DoorStation, falls through to the door-panel drawing below.
    if (kind == TDevicePictureKind::LiftController) {
        DrawLiftController(p, w, h);
        return pixmap;
    }
    if (kind == TDevicePictureKind::NetworkSwitch) {
        DrawNetworkSwitch(p, w, h);
        return pixmap;
    }
    const QRectF body(w * 0.12, h * 0.02, w * 0.76, h * 0.96);

    QLinearGradient metal(body.topLeft(), body.topRight());
    metal.setColorAt(0.0, QColor(0x5f, 0x65, 0x6d));
    metal.setColorAt(0.5, QColor(0xc9, 0xcd, 0xd2));
    metal.setColorAt(1.0, QColor(0x5f, 0x65, 0x6d));
    p.setPen(QPen(QColor(0x37, 0x3b, 0x40), 1.5));
    p.setBrush(metal);
    // The corner radius is 8% of the width, so it scales with the picture.
    p.drawRoundedRect(body, w * 0.08, w * 0.08);

    // camera lens
    const QPointF lens(body.center().x(), body.top() + h * 0.1);
    p.setBrush(QColor(0x20, 0x22, 0x25));
    p.drawEllipse(lens, w * 0.09, w * 0.09);
    p.setBrush(QColor(0x3c, 0x5a, 0x86));
    p.setPen(Qt::NoPen);
    p.drawEllipse(lens, w * 0.045, w * 0.045);

    // display
    const QRectF display(body.left() + body.width() * 0.15, body.top() + h * 0.2, body.width() * 0.7,
                         h * 0.13);
    p.setPen(QPen(QColor(0x20, 0x22, 0x25), 1.0));
    p.setBrush(QColor(0x8c, 0xc6, 0xe8));
    p.drawRect(display);

    // keypad: four rows of three keys
    const qreal keyW = body.width() * 0.18;
    const qreal keyH = h * 0.075;
    // Three keys with two gaps of 0.25·keyW between them span 3.5·keyW. Starting 1.75·keyW left of
    // the centre therefore centres the keypad.
    const qreal left = body.center().x() - keyW * 1.5 - keyW * 0.25;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) {
            // Columns step by 1.25·keyW and rows by 1.3·keyH. The first row starts 39% of the
            // height down from the body's top.
            const QRectF key(left + col * keyW * 1.25, body.top() + h * 0.39 + row * keyH * 1.3, keyW, keyH);
            p.setBrush(QColor(0xee, 0xee, 0xee));
            p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1.0));
            p.drawRoundedRect(key, 2.0, 2.0);
        }

    // speaker slots
    p.setPen(QPen(QColor(0x30, 0x33, 0x38), 2.0, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        // Four slots 2% of the height apart. The first is 10% above the body's bottom and the last
        // is 4% above it.
        const qreal y = body.bottom() - h * 0.1 + i * h * 0.02;
        p.drawLine(QPointF(body.left() + body.width() * 0.3, y),
                   QPointF(body.right() - body.width() * 0.3, y));
    }
    return pixmap;
}

QPixmap SplashPicture(QSize size, const QString& name, const QString& version) {
    // No transparent fill is needed here, because the gradient fills the whole rectangle below.
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(0, 0), QSizeF(size));
    QLinearGradient sky(r.topLeft(), r.bottomRight());
    sky.setColorAt(0.0, QColor(0x0d, 0x3b, 0x66));
    sky.setColorAt(1.0, QColor(0x1f, 0x7a, 0x8c));
    p.fillRect(r, sky);

    // a stylised bus line with three stations
    p.setPen(QPen(QColor(255, 255, 255, 90), 3.0));
    const qreal busY = r.height() * 0.78;
    p.drawLine(QPointF(r.width() * 0.08, busY), QPointF(r.width() * 0.92, busY));
    for (int i = 0; i < 3; ++i) {
        // The three stations stand at 25%, 50% and 75% of the width. Their 16×22 pixel boxes keep
        // that size whatever the picture's size.
        const qreal x = r.width() * (0.25 + i * 0.25);
        p.drawLine(QPointF(x, busY), QPointF(x, busY - r.height() * 0.08));
        p.setBrush(QColor(255, 255, 255, 140));
        p.drawRoundedRect(QRectF(x - 8, busY - r.height() * 0.08 - 22, 16, 22), 3, 3);
    }

    QFont title = p.font();
    // Pixel sizes follow the height: the name is 20% of it and the version 9%. The name is centred
    // in the band from 12% to 42%, the version in the band from 42% to 56%.
    title.setPixelSize(static_cast<int>(r.height() * 0.2));
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, r.height() * 0.12, r.width(), r.height() * 0.3), Qt::AlignCenter, name);
    QFont sub = p.font();
    sub.setPixelSize(static_cast<int>(r.height() * 0.09));
    sub.setBold(false);
    p.setFont(sub);
    p.drawText(QRectF(0, r.height() * 0.42, r.width(), r.height() * 0.14), Qt::AlignCenter, version);
    p.setPen(QPen(QColor(255, 255, 255, 160), 1.0));
    p.setBrush(Qt::NoBrush);
    // Insetting by half a pixel puts the 1-pixel border on pixel centres, so it is drawn crisply
    // inside the pixmap.
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    return pixmap;
}
