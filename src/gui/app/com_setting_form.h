#pragma once

#include "transport/serial_port_details.h"
#include "util/app_config.h"

#include <QComboBox>
#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QSpinBox;

// The serial ports found now, with their details (Qt Serial Port and the stable links); tests
// put a list of their own in its place (an empty function puts the system's back).
QList<TSerialPortDetails> ListPorts();
void SetPortLister(std::function<QList<TSerialPortDetails>()> lister);
// The details of the port at path (a device or its stable link): those of the port found there,
// else what the path itself tells (its stable link, a converter's latency timer).
TSerialPortDetails PortDetailsOf(const QString& path);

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
// with its description (the details in its tool tip), or a path typed in, and the bus text code
// page is chosen here too. A device chosen from the list is kept by its stable /dev/serial/by-id
// path where it has one, so that it is found again in another USB socket. The converter's echo
// and RS-485 direction by RTS are chosen on every platform.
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
    QComboBox* CB_Echo() const { return FEcho; }
    QCheckBox* Chk_Rs485Rts() const { return FRs485Rts; }

private:
    TPortKind FKind;
    TComSettings FSettings;
    TRefreshingComboBox* FComPort = nullptr;
    QSpinBox* FBaudRate = nullptr;
    QLineEdit* FPortName = nullptr;
    QComboBox* FCodePage = nullptr;
    QComboBox* FEcho = nullptr;
    QCheckBox* FRs485Rts = nullptr;
    QList<TSerialPortDetails> FPorts; // as listed last
};

// The port COM<n> stands for when no path is configured: COM<n> itself on Windows, the serial
// device /dev/ttyS<n-1> elsewhere.
QString DefaultPortPath(int portNum);
