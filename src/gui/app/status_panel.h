#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// One panel of the status bar: an icon (or none) and a text.
class TStatusPanel : public QWidget {
    Q_OBJECT
public:
    explicit TStatusPanel(QWidget* parent = nullptr);
    // -1 for no icon.
    void SetIcon(int index);
    int Icon() const { return FIcon; }
    void SetText(const QString& text);
    // The text as set, and as shown (cut short when long).
    QString Text() const;
    QString ShownText() const;

private:
    int FIcon = -1;
    QString FText;
    QLabel* FIconLabel;
    QLabel* FTextLabel;
};
