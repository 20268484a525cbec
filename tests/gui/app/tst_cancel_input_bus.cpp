// Cancelling a running Upload with the input a person gives: a click on "Cancel" (quick or held)
// and the Escape key, delivered to the editor's window as the platform delivers them, while the
// progress routine lets the window repaint between two exchanges with a slow station on the bus.
#include "app/work_frame_factory.h"
#include "bus_fixture.h"
#include "i18n/messages.h"
#include "operations/op_common.h"
#include "protocol/cmd_manager.h"
#include "recording_message_ui.h"
#include "shell_test_util.h"

#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

namespace {
enum class TInput { Click, HeldPress, Escape };

// The frames of the sequences; the host's acknowledgements and its link watch's model query come
// at any time and are not steps.
int SequenceFrames(const TSimDevice& device) {
    int count = 0;
    for (const TSimFrame& frame : device.ReceivedFrames())
        if (frame.Code() != 0xB1 && frame.Code() != kSimModelQueryCode)
            ++count;
    return count;
}

QPoint CentreInWindow(const QWidget* widget) {
    return widget->mapTo(widget->window(), widget->rect().center());
}
} // namespace

class TstCancelInputBus : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterAllCommands(); }
    void init() { ResetMessages(); }

    void cancelInputAtTheWindowEndsTheUpload_data();
    void cancelInputAtTheWindowEndsTheUpload();
};

void TstCancelInputBus::cancelInputAtTheWindowEndsTheUpload_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("atStep"); // the progress position at which the input comes
    QTest::addColumn<TInput>("input");
    // A Vexa's Upload has a handful of steps; the second-generation lift's reads its 128 map rows.
    for (const auto& [type, atStep] :
         {std::pair{QStringLiteral("Vexa"), 3}, std::pair{QStringLiteral("DA-LIFT_V2"), 40}}) {
        QTest::addRow("%s, click", qPrintable(type)) << type << atStep << TInput::Click;
        QTest::addRow("%s, held press", qPrintable(type)) << type << atStep << TInput::HeldPress;
        QTest::addRow("%s, Escape", qPrintable(type)) << type << atStep << TInput::Escape;
    }
}

void TstCancelInputBus::cancelInputAtTheWindowEndsTheUpload() {
    QFETCH(QString, type);
    QFETCH(int, atStep);
    QFETCH(TInput, input);
    TBusFixture bus(type);
    QString error;
    QVERIFY2(bus.Start(&error), qPrintable(error));
    QVERIFY(bus.WaitForNewDevice());
    TTestHost host;
    host.Linked = [&bus] { return bus.Thread().DeviceLinked(); };
    host.BusInUse = &bus.Thread();
    std::unique_ptr<TBaseDeviceWorkFrame> frame = CreateWorkFrame(type, &host, &host);
    QVERIFY(frame);
    frame->New();
    host.resize(900, 600);
    frame->setGeometry(0, 0, 900, 600);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QWindow* window = host.windowHandle();
    // A slow station: every exchange waits on the device.
    bus.Sim().Device().EditFaults([](TSimFaults& f) { f.ReplyDelayMs = 20; });
    TRecordingMessageUI ui;

    QPushButton* cancel = frame->Btn_Cancel();
    int framesAtInput = -1;
    QObject receiver;
    connect(frame->ProgressBar(), &QProgressBar::valueChanged, &receiver, [&](int value) {
        if (value != atStep || framesAtInput >= 0)
            return;
        // Queued: it runs inside the progress routine's next pass, when the window system's
        // input is delivered; Cancel has been shown and laid out by an earlier pass.
        QMetaObject::invokeMethod(
            &receiver,
            [&] {
                QVERIFY(cancel->isVisible() && cancel->isEnabled());
                framesAtInput = SequenceFrames(bus.Sim().Device());
                switch (input) {
                case TInput::Click:
                    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, CentreInWindow(cancel));
                    break;
                case TInput::HeldPress:
                    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, CentreInWindow(cancel));
                    break;
                case TInput::Escape:
                    QTest::keyClick(window, Qt::Key_Escape);
                    break;
                }
            },
            Qt::QueuedConnection);
    });

    frame->Btn_UploadClick();
    if (input == TInput::HeldPress)
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, CentreInWindow(cancel));

    QVERIFY2(framesAtInput >= 0, "the upload ended before the input came");
    QCOMPARE(SequenceFrames(bus.Sim().Device()), framesAtInput);
    QCOMPARE(ui.Texts().size(), 1);
    QVERIFY2(ui.LastText().startsWith(QStringLiteral("Cancelled after ")), qPrintable(ui.LastText()));
    QVERIFY(cancel->isHidden());
    QVERIFY(frame->ProgressBar()->isHidden());
    QVERIFY(!CancelRequested());
}

QTEST_MAIN(TstCancelInputBus)
#include "tst_cancel_input_bus.moc"
