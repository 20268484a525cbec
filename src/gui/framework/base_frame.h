#pragma once

#include <QWidget>

// The program's common frame class: the editors, their sub-frames and the shared widgets derive
// from it.
class TBaseFrame : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
