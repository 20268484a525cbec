/*
 * Builds the serial-port settings dialog and the port-listing helpers it uses. ListPorts goes
 * through a replaceable lister, so tests can supply their own ports. The constructor fills the
 * controls from a copy of the settings. RefreshPorts refills the device list each time the
 * drop-down opens, and Settings() writes the controls back over that copy, so fields the dialog
 * does not show pass through unchanged. With COM numbers the combo index gives the port number;
 * with device paths the line edit holds the path and the combo only writes chosen paths into it.
 */
#include "com_setting_form.h"

#include "i18n/messages.h"
#include "transport/my485_comm.h"
#include "transport/serial_port_list.h"
#include "util/text_codec.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// The combo holds COM1..COM12 at indexes 0..11, so the index is always PortNum - 1 in both
// directions.
constexpr int kComPortCount = 12;
constexpr int kMinBaud = 50;
constexpr int kMaxBaud = 4000000;
// Candidates only: the constructor offers just those IsKnownCodePage accepts.
const char* const kCodePages[] = {"windows-1252", "windows-1250", "windows-1251", "GBK", "GB18030", "Big5"};
} // namespace

namespace {
// A function-local static is built on first use, so SetPortLister works whenever it is called; it
// starts empty.
std::function<QList<TSerialPortDetails>()>& PortLister() {
    static std::function<QList<TSerialPortDetails>()> lister;
    return lister;
}
} // namespace

QList<TSerialPortDetails> ListPorts() {
    // An empty std::function converts to false, so the system's list is used until a lister is set
    // or after an empty one resets it.
    return PortLister() ? PortLister()() : ListSerialPorts();
}

void SetPortLister(std::function<QList<TSerialPortDetails>()> lister) {
    PortLister() = std::move(lister);
}

TSerialPortDetails PortDetailsOf(const QString& path) {
    const QList<TSerialPortDetails> ports = ListPorts();
    if (const TSerialPortDetails* port = FindSerialPort(ports, path))
        return *port;
    // A path matching no listed port still gets details, starting from the path alone.
    TSerialPortDetails port;
    port.Path = path;
    CompleteSerialPortDetails(port);
    return port;
}

void TRefreshingComboBox::showPopup() {
    // The signal goes out before the base class opens the popup, so a slot that refills the items
    // has them shown in the same popup.
    emit AboutToShowPopup();
    QComboBox::showPopup();
}

QString DefaultPortPath(int portNum) {
    return QString::fromStdString(ComPortName(portNum));
}

TComSettingForm::TPortKind TComSettingForm::PlatformPortKind() {
    return PortsChosenByNumber() ? TPortKind::ComNumbers : TPortKind::DevicePaths;
}

TComSettingForm::TComSettingForm(const TComSettings& settings, TPortKind kind, QWidget* parent)
    : QDialog(parent), FKind(kind), FSettings(settings) {
    setWindowTitle(QStringLiteral("Com Setting"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    FComPort = new TRefreshingComboBox(this);
    FComPort->setObjectName(QStringLiteral("CB_ComPort"));
    FBaudRate = new QSpinBox(this);
    FBaudRate->setObjectName(QStringLiteral("Edit_BaudRate"));
    FBaudRate->setRange(kMinBaud, kMaxBaud);
    FBaudRate->setValue(settings.BaudRate);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Com Port"), FComPort);
    if (kind == TPortKind::ComNumbers) {
        for (int i = 1; i <= kComPortCount; ++i)
            FComPort->addItem(QStringLiteral("COM%1").arg(i), i);
        // E.g. PortNum 3 selects index 2, "COM3".
        FComPort->setCurrentIndex(settings.PortNum - 1);
    } else {
        FComPort->setMinimumWidth(320);
        FPortName = new QLineEdit(this);
        FPortName->setObjectName(QStringLiteral("Edit_PortName"));
        // An empty configured name shows the path COM<n> stands for, so Settings() can recognise
        // it unchanged and store the number alone.
        FPortName->setText(settings.PortName.isEmpty() ? DefaultPortPath(settings.PortNum)
                                                       : settings.PortName);
        FPortName->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));
        form->addRow(QStringLiteral("Port Path"), FPortName);
        // Must follow FPortName's creation: RefreshPorts reads its text to keep the current choice
        // selected.
        RefreshPorts();
        connect(FComPort, &TRefreshingComboBox::AboutToShowPopup, this, &TComSettingForm::RefreshPorts);
        // Only a user's choice raises activated, so refilling the list never overwrites a typed
        // path; an item with empty data leaves the text alone.
        connect(FComPort, &QComboBox::activated, this, [this](int index) {
            const QString path = FComPort->itemData(index).toString();
            if (!path.isEmpty())
                FPortName->setText(path);
        });
    }
    form->addRow(QStringLiteral("Buad Rate"), FBaudRate);
    if (kind == TPortKind::DevicePaths) {
        FCodePage = new QComboBox(this);
        FCodePage->setObjectName(QStringLiteral("CB_CodePage"));
        for (const char* name : kCodePages)
            if (IsKnownCodePage(QLatin1String(name)))
                FCodePage->addItem(QLatin1String(name));
        const QString current = settings.CodePage.isEmpty() ? BusCodePage() : settings.CodePage;
        // A configured code page missing from the list is appended, so it stays selected rather
        // than silently replaced.
        if (FCodePage->findText(current) < 0)
            FCodePage->addItem(current);
        FCodePage->setCurrentText(current);
        form->addRow(QStringLiteral("Code Page"), FCodePage);
    }
    FEcho = new QComboBox(this);
    FEcho->setObjectName(QStringLiteral("CB_Echo"));
    FEcho->addItem(GetMsg(Msg::EchoAuto), int(TEchoMode::Auto));
    FEcho->addItem(GetMsg(Msg::EchoOn), int(TEchoMode::On));
    FEcho->addItem(GetMsg(Msg::EchoOff), int(TEchoMode::Off));
    FEcho->setCurrentIndex(FEcho->findData(int(settings.Echo)));
    form->addRow(GetMsg(Msg::ComSettingEcho), FEcho);
    FRs485Rts = new QCheckBox(GetMsg(Msg::ComSettingRs485Rts), this);
    FRs485Rts->setObjectName(QStringLiteral("Chk_Rs485Rts"));
    FRs485Rts->setChecked(settings.Rs485Rts);
    form->addRow(QString(), FRs485Rts);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Together with the fixed-size window hint, the dialog stays at its layout's size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TComSettingForm::RefreshPorts() {
    // FPortName and the device list exist only for device paths.
    if (FKind != TPortKind::DevicePaths)
        return;
    const QString current = FPortName->text();
    FComPort->clear();
    FPorts = ListPorts();
    for (const TSerialPortDetails& port : FPorts) {
        // The label is e.g. "/dev/ttyUSB0 - description", or the bare path when neither
        // description nor manufacturer is known.
        const QString description = port.Description.isEmpty() ? port.Manufacturer : port.Description;
        const QString text =
            description.isEmpty() ? port.Path : QStringLiteral("%1 - %2").arg(port.Path, description);
        // The stable path where there is one: the converter is found again in another socket.
        const QString path = port.StablePath.isEmpty() ? port.Path : port.StablePath;
        FComPort->addItem(text, path);
        FComPort->setItemData(FComPort->count() - 1, PortDetailsText(port), Qt::ToolTipRole);
    }
    // Item data holds the stable path where there is one, so a typed by-id link matches directly;
    // a raw device path needs the lookup below.
    int index = FComPort->findData(current);
    if (index < 0) // the device itself configured: its entry under its stable path
        if (const TSerialPortDetails* port = FindSerialPort(FPorts, current))
            index = FComPort->findData(port->StablePath.isEmpty() ? port->Path : port->StablePath);
    if (index < 0) // the configured path is not among the devices found: show it as typed
        FComPort->insertItem(0, current, current);
    // After the insert the typed path is item 0; otherwise index is its match.
    FComPort->setCurrentIndex(index < 0 ? 0 : index);
}

TComSettings TComSettingForm::Settings() const {
    // Starting from the stored copy keeps every field the dialog does not edit.
    TComSettings settings = FSettings;
    settings.BaudRate = FBaudRate->value();
    if (FKind == TPortKind::ComNumbers) {
        // An empty combo (index -1) keeps the previous PortNum.
        if (FComPort->currentIndex() >= 0)
            settings.PortNum = FComPort->currentIndex() + 1;
    } else {
        QString path = FPortName->text().trimmed();
        // A device that has a stable link is kept by it: it is found again in another socket.
        if (const TSerialPortDetails* port = FindSerialPort(FPorts, path);
            port && !port->StablePath.isEmpty())
            path = port->StablePath;
        // The path COM<n> stands for anyway is kept as the number alone.
        settings.PortName = path == DefaultPortPath(settings.PortNum) ? QString() : path;
        // FCodePage exists only in this device-path branch.
        settings.CodePage = FCodePage->currentText();
    }
    // Each echo item carries its TEchoMode as an int, set in the constructor.
    settings.Echo = static_cast<TEchoMode>(FEcho->currentData().toInt());
    settings.Rs485Rts = FRs485Rts->isChecked();
    return settings;
}
