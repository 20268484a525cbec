#pragma once

#include "util/app_config.h"

#include <QComboBox>
#include <QDialog>

class QLineEdit;
class QSpinBox;

// A drop-down that fills itself anew each time it opens (serial devices come and go).
class TRefreshingComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;

signals:
    void AboutToShowPopup();
};

// "Com Setting": the port and line speed. With COM numbers (Windows) the port is one of
// "COM1".."COM12"; with device paths (Linux, macOS) it is one of the serial devices found, each
// with its description, or a path typed in, and the bus text code page is chosen here too.
class TComSettingForm : public QDialog {
    Q_OBJECT
public:
    enum class TPortKind { ComNumbers, DevicePaths };
    static TPortKind PlatformPortKind();

    explicit TComSettingForm(const TComSettings& settings, TPortKind kind = PlatformPortKind(),
                             QWidget* parent = nullptr);

    // The settings as chosen in the controls (what OK stores).
    TComSettings Settings() const;
    // Lists the serial devices found now (device paths only).
    void RefreshPorts();

    QComboBox* CB_ComPort() const { return FComPort; }
    QSpinBox* Edit_BaudRate() const { return FBaudRate; }
    QLineEdit* Edit_PortName() const { return FPortName; }
    QComboBox* CB_CodePage() const { return FCodePage; }

private:
    TPortKind FKind;
    TComSettings FSettings;
    TRefreshingComboBox* FComPort = nullptr;
    QSpinBox* FBaudRate = nullptr;
    QLineEdit* FPortName = nullptr;
    QComboBox* FCodePage = nullptr;
};

// The serial device path COM<n> stands for when no path is configured.
QString DefaultPortPath(int portNum);
