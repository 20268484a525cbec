// Pictures of the lift editors: the "Parameter" page of each generation showing a project opened
// from a file, and the "Trace" page while a trace of the simulated interface runs. With
// VUZURA_SCREENSHOT_DIR set (scripts/screenshots.sh) they are written there for the README;
// otherwise into a temporary folder, so that the run still proves the pages render.
#include "app/main_form.h"
#include "bus_fixture.h"
#include "devices/device_types.h"
#include "framework/user_action.h"
#include "lift_test_util.h"
#include "protocol/cmd_manager.h"
#include "recording_message_ui.h"
#include "sim/sim_lift.h"

#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Renders the lift editor pages into PNG files and checks each picture has the expected size.
// parameterPageOfEachGeneration builds a lift model for each device type, saves it, opens the file
// through the editor and grabs the Parameter page. runningTrace starts the simulated bus, starts a
// trace from the Trace page, and grabs the window once enough records have arrived. Both tests
// size the window with ShowWindow before grabbing and need the window exposed first. Grab compares
// the picture against kWindowSize, so a layout that resizes the window fails the run.
const QSize kWindowSize = kDefaultClientSize; // as a user first sees the editor

// An unset or empty VUZURA_SCREENSHOT_DIR selects the temporary folder, which is deleted when temp
// goes out of scope, so the grab must happen while the caller's QTemporaryDir is alive.
QString OutDir(const QTemporaryDir& temp) {
    const QString wanted = qEnvironmentVariable("VUZURA_SCREENSHOT_DIR");
    return wanted.isEmpty() ? temp.path() : wanted;
}

// The image is in device pixels, so the expected size is kWindowSize scaled by the ratio; for
// example a 1000x700 window at ratio 2 must give 2000x1400. The && means nothing is saved when the
// size differs.
bool Grab(QWidget& window, const QString& file) {
    const QImage shot = window.grab().toImage();
    return shot.size() == kWindowSize * window.devicePixelRatio() && shot.save(file);
}

// The frame is placed at the host's origin with the same size, so it fills the host and the grab
// shows only the editor at its first size.
void ShowWindow(TLiftEditor& editor) {
    editor.Host.resize(kWindowSize);
    editor.Frame->setGeometry(QRect(QPoint(0, 0), kWindowSize));
    editor.Host.show();
}
} // namespace

class TstLiftScreenshotsBus : public QObject {
    Q_OBJECT
private slots:
    // Commands must be registered before any model, editor or bus in the tests below uses them.
    void initTestCase() { RegisterAllCommands(); }

    void parameterPageOfEachGeneration_data() {
        QTest::addColumn<QString>("type");
        QTest::newRow("DA-LIFT") << "DA-LIFT";
        QTest::newRow("DA-LIFT_V2") << "DA-LIFT_V2";
    }
    // The model is written to a file and opened through the editor, so the picture shows the pages
    // as loaded from a project file.
    void parameterPageOfEachGeneration() {
        QFETCH(QString, type);
        QTemporaryDir temp;
        TRecordingMessageUI ui;
        std::unique_ptr<TBaseDevice> model = CreateDeviceModel(type);
        auto& lift = dynamic_cast<TDevice_LiftBase&>(*model);
        lift.SetProjectName(QStringLiteral("Harbour View"));
        lift.SetF1Timer(5);
        lift.SetFnTimer(3);
        lift.SetF1nTimer(1);
        std::vector<TDALIFTItem> rows = LiftMapRows(lift);
        // Rows 1 to 7 are filled and row 0 is kept, so LiftMapRows must return at least 8 rows;
        // for r = 3 the cell is "13" (0x13 in two upper-case hex digits) and the rooms are "0301"
        // and "0302".
        for (int r = 1; r < 8; ++r) {
            rows[r].SetIntStr(QStringLiteral("%1").arg(0x10 + r, 2, 16, QLatin1Char('0')).toUpper());
            rows[r].SetRoomNo1(QStringLiteral("%1").arg(r * 100 + 1, 4, 10, QLatin1Char('0')));
            rows[r].SetRoomNo2(QStringLiteral("%1").arg(r * 100 + 2, 4, 10, QLatin1Char('0')));
        }
        lift.SetMapList(rows);
        const QString file = temp.filePath(QStringLiteral("shot") + model->FileExtension());
        model->SaveToFile(file);

        TLiftEditor editor(type);
        // RunUserAction reports whether the open succeeded as a user action.
        QVERIFY(RunUserAction([&] { editor.Frame->OpenFile(file); }));
        ShowWindow(editor);
        QVERIFY(QTest::qWaitForWindowExposed(&editor.Host));
        // The page is switched only after the window is exposed, so the grab shows a laid-out
        // Parameter page.
        editor.Frame->WorkPage()->setCurrentWidget(editor.Frame->Page_Param());
        // The name comes from the lower-cased type, e.g. "da-lift_v2-parameter.png".
        const QString out = QStringLiteral("%1/%2-parameter.png").arg(OutDir(temp), type.toLower());
        QVERIFY2(Grab(editor.Host, out), qPrintable(out));
        // No message box was raised while opening, showing or grabbing.
        QCOMPARE(ui.Count(), 0);
    }

    void runningTrace() {
        QTemporaryDir temp;
        TBusFixture bus(QStringLiteral("DA-LIFT_V2"));
        QString error;
        QVERIFY2(bus.Start(&error), qPrintable(error));
        QVERIFY(bus.WaitForNewDevice());
        // An 80 ms trace interval lets the eight records needed below arrive well within the 10
        // second wait.
        bus.Sim().Device().EditState<TSimLiftState>([](TSimLiftState& s) { s.TraceIntervalMs = 80; });
        TRecordingMessageUI ui;
        TLiftEditor editor(QStringLiteral("DA-LIFT_V2"));
        // The editor sends its commands through the fixture's communication thread, so the trace
        // reaches the simulated lift.
        editor.Host.UseThread(bus.Thread());
        ShowWindow(editor);
        QVERIFY(QTest::qWaitForWindowExposed(&editor.Host));
        editor.Frame->WorkPage()->setCurrentWidget(editor.Frame->Page_Trace());
        TDALIFTTraceFrame& trace = *editor.Frame->TraceFrame();
        QTest::mouseClick(trace.Btn_StartTrace(), Qt::LeftButton);
        // Polls the event loop for up to 10000 ms until at least 8 trace records are listed, so
        // the picture shows a filled trace table.
        QTRY_VERIFY_WITH_TIMEOUT(trace.Query_Trace().RecordCount() >= 8, 10000);
        const QString out = OutDir(temp) + QStringLiteral("/lift-trace.png");
        QVERIFY2(Grab(editor.Host, out), qPrintable(out));
        // The trace is stopped after the grab, and Tracing must read false once the stop click has
        // been handled.
        QTest::mouseClick(trace.Btn_StopTrace(), Qt::LeftButton);
        QVERIFY(!trace.Tracing());
        QCOMPARE(ui.Count(), 0);
    }
};

QTEST_MAIN(TstLiftScreenshotsBus)
#include "tst_lift_screenshots_bus.moc"
