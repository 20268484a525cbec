// The window's side of real converters: the traffic view keeps the converter's echo out of the
// table until asked, and the Com Setting dialog keeps a port by its stable path and sets the
// converter's echo and RS-485 direction.
#include "app/com_setting_form.h"
#include "app/main_form.h"
#include "app/traffic_log_model.h"
#include "app/view_log_form.h"
#include "i18n/messages.h"
#include "transport/comm_thread.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

#include "shell_test_util.h"

namespace {
// Clicks a widget where a person would: the press arrives at its window.
void ClickAt(QWidget* widget) {
    QWidget* top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, widget->rect().center()));
}

TSerialPortDetails Converter() {
    TSerialPortDetails port;
    port.Path = QStringLiteral("/dev/ttyUSB1");
    port.Description = QStringLiteral("FT232R USB UART");
    port.Manufacturer = QStringLiteral("FTDI");
    port.VendorId = 0x0403;
    port.ProductId = 0x6001;
    port.SerialNumber = QStringLiteral("A10K1234");
    port.StablePath = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0");
    port.LatencyTimerMs = 16;
    return port;
}
} // namespace

class TstConverterSettingsGui : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { SetPortLister({}); }

    void echoRowsOnlyWhenAsked() {
        TViewLogForm form;
        form.SetLines({QStringLiteral("send 100:   0A"), QStringLiteral("echo 100:   0A"),
                       QStringLiteral("recv 101:   0B")});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.Filter()->rowCount(), 2);
        QVERIFY(!form.Chk_ShowEcho()->isChecked());
        ClickAt(form.Chk_ShowEcho());
        QTRY_COMPARE(form.Filter()->rowCount(), 3);
        // An echoed line says where it goes, shown whole in its column.
        QCOMPARE(form.Filter()->index(1, TTrafficLogModel::ColDirection).data().toString(),
                 QStringLiteral("echo \u2192 PC"));
        for (const int text : {Msg::LogSent, Msg::LogReceived, Msg::LogEcho})
            QVERIFY(form.LogTable()->columnWidth(TTrafficLogModel::ColDirection) >
                    form.LogTable()->fontMetrics().horizontalAdvance(GetMsg(text)));
        QCOMPARE(form.Filter()->index(1, TTrafficLogModel::ColCommand).data().toString(),
                 QStringLiteral("ping"));
        ClickAt(form.Chk_ShowEcho());
        QTRY_COMPARE(form.Filter()->rowCount(), 2);
    }

    // A converter picked from the list is kept by its stable path, with its details in the
    // list's tool tip; the converter settings come back as chosen.
    void portKeptByItsStablePath() {
        SetPortLister([] {
            TSerialPortDetails uart;
            uart.Path = QStringLiteral("/dev/ttyS0");
            return QList<TSerialPortDetails>{uart, Converter()};
        });
        TComSettings settings;
        settings.PortName = QStringLiteral("/dev/ttyS0");
        settings.Echo = TEchoMode::Off;
        TComSettingForm form(settings, TComSettingForm::TPortKind::DevicePaths);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.CB_Echo()->currentData().toInt(), int(TEchoMode::Off));
        QVERIFY(!form.Chk_Rs485Rts()->isChecked());
        QCOMPARE(form.CB_ComPort()->count(), 2);
        QCOMPARE(form.CB_ComPort()->itemData(1, Qt::ToolTipRole).toString(), PortDetailsText(Converter()));

        form.CB_ComPort()->setFocus();
        QTest::keyClick(form.windowHandle(), Qt::Key_Down);
        QCOMPARE(form.Edit_PortName()->text(), Converter().StablePath);
        form.CB_Echo()->setFocus();
        QTest::keyClick(form.windowHandle(), Qt::Key_Up);
        ClickAt(form.Chk_Rs485Rts());
        const TComSettings chosen = form.Settings();
        QCOMPARE(chosen.PortName, Converter().StablePath);
        QCOMPARE(int(chosen.Echo), int(TEchoMode::On));
        QVERIFY(chosen.Rs485Rts);

        // Configured by the device itself, the converter is shown as its list entry, and what
        // the window tells of the port are its details.
        settings.PortName = Converter().Path;
        TComSettingForm again(settings, TComSettingForm::TPortKind::DevicePaths);
        QCOMPARE(again.CB_ComPort()->currentIndex(), 1);
        QCOMPARE(again.Settings().PortName, Converter().StablePath);
        QCOMPARE(PortDetailsOf(Converter().StablePath).SerialNumber, Converter().SerialNumber);
    }

    // The "Com" panel tells what is known of the configured port; a converter setting that holds
    // no allowed value keeps the port closed and says why there.
    void portPanel_data() {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("details of the port") << "" << PortDetailsText(Converter());
        QTest::newRow("Echo=x") << "Echo=\"x\"" << GetMsg(Msg::SettingNotAllowed).section('%', 0, 0);
    }
    void portPanel() {
        QFETCH(QString, attributes);
        QFETCH(QString, expected);
        SetPortLister([] { return QList<TSerialPortDetails>{Converter()}; });
        TFormFixture f(
            QStringLiteral("<Root><ComPort PortNum=\"1\" BaudRate=\"38400\" PortName=\"%1\" %2/></Root>")
                .arg(Converter().StablePath, attributes));
        f.Form->FormActivate();
        QTRY_VERIFY_WITH_TIMEOUT(!f.Form->CommThread()->PortError().isEmpty(), 10000);
        QVERIFY(!f.Form->CommThread()->Connected());
        f.Form->RS485MonTimerTimer();
        const QString hint = f.Form->ComPanel()->toolTip();
        QVERIFY2(hint.contains(expected), qPrintable(hint));
    }
};

QTEST_MAIN(TstConverterSettingsGui)
#include "tst_converter_settings_gui.moc"
