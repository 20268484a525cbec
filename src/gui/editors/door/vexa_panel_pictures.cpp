#include "vexa_panel_pictures.h"

#include <QPainter>

namespace {
// The scale of every picture: one button, the gaps around it and the panel's frame.
constexpr int kButtonWidth = 34;
constexpr int kButtonHeight = 20;
constexpr int kGap = 6;
constexpr int kFrame = 8;
constexpr int kPanelGap = 10;
constexpr int kRowsPerBlock = 4;

QSize PanelSize(const TVexaPanelType& type) {
    const int rows = kRowsPerBlock * type.Blocks;
    return {2 * kFrame + type.Columns * kButtonWidth + (type.Columns - 1) * kGap,
            2 * kFrame + rows * kButtonHeight + (rows - 1) * kGap};
}

// The rectangle of button k (from 0) of a panel drawn at origin: bottom row first, left then
// right in a row of two.
QRect ButtonRect(const TVexaPanelType& type, QPoint origin, int k) {
    const int rows = kRowsPerBlock * type.Blocks;
    const int row = k / type.Columns; // from the bottom
    const int column = k % type.Columns;
    const int x = origin.x() + kFrame + column * (kButtonWidth + kGap);
    const int y = origin.y() + kFrame + (rows - 1 - row) * (kButtonHeight + kGap);
    return {x, y, kButtonWidth, kButtonHeight};
}

// Draws a panel at origin; button selectedK (from 0, -1 for none) filled green. The numbers are
// the buttons' indexes counted from firstIndex.
void DrawPanel(QPainter& painter, const TVexaPanelType& type, QPoint origin, int firstIndex, int selectedK) {
    const QSize size = PanelSize(type);
    painter.setPen(QPen(QColor(60, 60, 60), 2));
    painter.setBrush(QColor(200, 200, 205));
    painter.drawRoundedRect(QRect(origin, size).adjusted(1, 1, -1, -1), 4, 4);
    // The block lines: where one block of 8 positions ends and the next begins.
    painter.setPen(QPen(QColor(120, 120, 125), 1, Qt::DashLine));
    for (int b = 1; b < type.Blocks; ++b) {
        const int y = origin.y() + kFrame + (kRowsPerBlock * b) * (kButtonHeight + kGap) - kGap / 2;
        painter.drawLine(origin.x() + 3, y, origin.x() + size.width() - 3, y);
    }
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    for (int k = 0; k < type.Buttons; ++k) {
        const QRect r = ButtonRect(type, origin, k);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(k == selectedK ? QColor(30, 190, 60) : QColor(250, 250, 250));
        painter.drawRect(r);
        if (firstIndex > 0)
            painter.drawText(r, Qt::AlignCenter, QString::number(firstIndex + k));
    }
}
} // namespace

QPixmap VexaPanelPicture(const TVexaPanelType& type) {
    if (type.Buttons == 0)
        return QPixmap();
    QPixmap picture(PanelSize(type));
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawPanel(painter, type, QPoint(0, 0), 0, -1);
    return picture;
}

QPixmap VexaButtonsPicture(const TVexaPanelChoice& choice, int selected) {
    int width = 0;
    int height = 0;
    for (int place = 0; place < kVexaPanelPlaces; ++place) {
        const TVexaPanelType& type = VexaPanel(choice, place);
        if (type.Buttons == 0)
            continue;
        width += (width > 0 ? kPanelGap : 0) + PanelSize(type).width();
        height = std::max(height, PanelSize(type).height());
    }
    if (width == 0)
        return QPixmap();
    QPixmap picture(width, height);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    int x = 0;
    int firstIndex = 1;
    for (int place = 0; place < kVexaPanelPlaces; ++place) {
        const TVexaPanelType& type = VexaPanel(choice, place);
        if (type.Buttons == 0)
            continue;
        // Panels stand on one line, as they are mounted.
        const QPoint origin(x, height - PanelSize(type).height());
        const int k = selected - firstIndex;
        DrawPanel(painter, type, origin, firstIndex, k >= 0 && k < type.Buttons ? k : -1);
        x += PanelSize(type).width() + kPanelGap;
        firstIndex += type.Buttons;
    }
    return picture;
}

QPixmap VexaGridPicture(const QPixmap& picture) {
    if (picture.isNull())
        return picture;
    return picture.scaledToHeight(kVexaGridPictureHeight, Qt::SmoothTransformation);
}
