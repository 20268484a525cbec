#pragma once

#include <QWidget>

// The start-up window: borderless, on top, centred, 350 × 200, the program's name and version.
// It closes itself after five seconds at the latest; the main window hides it when it appears.
class TSplashForm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
