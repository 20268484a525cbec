#pragma once

// Answers the program's real message boxes with the keyboard, at the box's own window, as an
// installer does: the next modal box gets the key once it is the active window (a box merely
// exposed may not have its buttons' focus yet).

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <QtTest>

class TMessageBoxKeys : public QObject {
public:
    explicit TMessageBoxKeys(Qt::Key key) : FKey(key) {
        FTimer.setInterval(10);
        connect(&FTimer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->windowHandle() || !box->windowHandle()->isExposed() || !box->isActiveWindow())
                return;
            FTimer.stop();
            Text = box->text();
            Width = box->width();
            QTest::keyClick(box->windowHandle(), FKey);
        });
        FTimer.start();
    }
    // The text of the box that got the key; empty while none has come.
    QString Text;
    // Its width when it got the key.
    int Width = 0;

private:
    Qt::Key FKey;
    QTimer FTimer;
};
