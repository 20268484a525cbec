// Pictures of the switch editor's four parameter pages and its IP table, showing a project opened
// from a file. With VUZURA_SCREENSHOT_DIR set (scripts/screenshots.sh) they are written there for
// the README; otherwise into a temporary folder, so that the run still proves every page renders.
#include "app/main_form.h"
#include "devices/switch_device.h"
#include "editors/door/door_test_util.h"
#include "editors/lift_switch/ip_table_frame.h"
#include "editors/lift_switch/switch_editor.h"
#include "framework/user_action.h"
#include "protocol/cmd_manager.h"
#include "recording_message_ui.h"

#include <QImage>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {
// The host and the frame are both sized to this, and each picture is checked against it scaled by
// the device pixel ratio; at a ratio of 2, for example, a picture must be twice this size.
const QSize kWindowSize = kDefaultClientSize; // as a user first sees the editor

// Builds a project in memory, saves it as shot.kla in the given folder and returns its path, so
// the editor shows a project opened from a file rather than one built in place.
QString WriteProject(const QString& folder) {
    const QString file = folder + QStringLiteral("/shot.kla");
    TDevice_KLA kla;
    kla.SetProjectName(QStringLiteral("Harbour View"));
    kla.SetDeviceName(QStringLiteral("Switch A"));
    kla.SetMonTime(45);
    kla.SetTalkTime(120);
    kla.SetRingNum(3);
    kla.SetUseIPList(true);
    kla.SetStartRoom(QStringLiteral("0101"));
    kla.SetEndRoom(QStringLiteral("1208"));
    kla.SetGLIP(1, 248);
    kla.SetGLIP(2, 249);
    // Fills addresses 1 to 246: every seventh address gets 255 and the others get 100 + address %
    // 100, so address 5 gets 105, address 14 gets 255 and address 101 gets 101.
    for (int address = 1; address <= 246; ++address)
        kla.SetIPMap(address, address % 7 == 0 ? 255 : 100 + address % 100);
    kla.SaveToFile(file);
    return file;
}

// Turns a tab caption into part of a file name. "General Parameter" is the one caption mapped by
// hand, to "general"; any other caption is lowercased with its spaces turned into hyphens, so
// "Ring Time" would give "ring-time".
QString PageFileName(const QString& caption) {
    if (caption == QLatin1String("General Parameter"))
        return QStringLiteral("general");
    return caption.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
}
} // namespace

class TstSwitchScreenshots : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the test function, so the commands are registered before the editor opens a
    // file.
    void initTestCase() { RegisterAllCommands(); }

    void everyPageIsPictured() {
        // The project file always goes into this folder, even when the pictures go elsewhere; the
        // folder is removed when the test function returns.
        QTemporaryDir temp;
        const QString wanted = qEnvironmentVariable("VUZURA_SCREENSHOT_DIR");
        const QString out = wanted.isEmpty() ? temp.path() : wanted;
        // Records every message box, so that the final count of zero fails the test if opening the
        // file or switching pages raised any box.
        TRecordingMessageUI ui;
        TDoorEditor<TKLAWorkFrame> editor(QStringLiteral("QV-KLA"));
        TKLAWorkFrame* frame = editor.Frame;
        QVERIFY(RunUserAction([&] { frame->OpenFile(WriteProject(temp.path())); }));
        editor.Host.resize(kWindowSize);
        // The frame is given the host's whole client area, so each picture shows the frame filling
        // the window.
        frame->setGeometry(QRect(QPoint(0, 0), kWindowSize));
        editor.Host.show();
        // Pictures are taken only once the host window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&editor.Host));

        // Saves a grab of the whole host as out/kla-<name>.png; the path is given as the failure
        // text if the save fails.
        const auto shoot = [&](const QString& name) {
            const QString file = QStringLiteral("%1/kla-%2.png").arg(out, name);
            const QImage shot = editor.Host.grab().toImage();
            QCOMPARE(shot.size(), kWindowSize * editor.Host.devicePixelRatio());
            QVERIFY2(shot.save(file), qPrintable(file));
        };
        // The parameter page must be the current work page, or switching its tabs would not change
        // what the grab shows.
        frame->WorkPage()->setCurrentWidget(frame->Page_Param());
        QTabWidget* pages = frame->ParamFrame()->ParamPageCtrl();
        // One picture per tab, with the tab count read from the widget, so the file names follow
        // the captions, e.g. kla-parameter-general.png.
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            shoot(QStringLiteral("parameter-") + PageFileName(pages->tabText(i)));
        }
        frame->WorkPage()->setCurrentWidget(frame->IPTableFrame());
        shoot(QStringLiteral("ip-mapping"));
        // No message box came up from loading the project or from any page change.
        QCOMPARE(ui.Count(), 0);
    }
};

QTEST_MAIN(TstSwitchScreenshots)
#include "tst_switch_screenshots.moc"
