/*
 * Creates a named push button owned by its Qt parent.
 */
#include "grid_widgets.h"

#include <QPushButton>

QPushButton* NewButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(QLatin1String(caption), parent);
    button->setObjectName(QLatin1String(name));
    return button;
}
