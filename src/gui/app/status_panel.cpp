#include "status_panel.h"

#include "framework/app_pictures.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
// The widest a status panel's text is shown.
constexpr int kStatusTextMaxWidth = 360;
} // namespace

TStatusPanel::TStatusPanel(QWidget* parent) : QWidget(parent) {
    FIconLabel = new QLabel(this);
    FIconLabel->setFixedSize(kStatusIconSize, kStatusIconSize);
    FTextLabel = new QLabel(this);
    FTextLabel->setMinimumWidth(48);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(4);
    layout->addWidget(FIconLabel);
    layout->addWidget(FTextLabel);
}

void TStatusPanel::SetIcon(int index) {
    FIcon = index;
    FIconLabel->setPixmap(index < 0 ? QPixmap() : StatusIcon(index));
}

void TStatusPanel::SetText(const QString& text) {
    // A long text (a port's refusal with its reason) is cut short with "…", so that the panels
    // after it stay in view; the whole text stands in the panel's tool tip.
    FText = text;
    FTextLabel->setText(FTextLabel->fontMetrics().elidedText(text, Qt::ElideRight, kStatusTextMaxWidth));
}

QString TStatusPanel::Text() const {
    return FText;
}

QString TStatusPanel::ShownText() const {
    return FTextLabel->text();
}
