// Pictures of every parameter page of the three door-station editors, each showing a project
// opened from a file. With VUZURA_SCREENSHOT_DIR set (scripts/screenshots.sh) they are written
// there for the README; otherwise into a temporary folder, so that the run still proves every
// page renders.
#include "app/main_form.h"
#include "door_test_util.h"
#include "framework/user_action.h"
#include "i18n/messages.h"
#include "protocol/cmd_manager.h"
#include "recording_message_ui.h"

#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {
// Opens a project file with filled-in settings for each door type, sizes the editor to the client
// size a user first sees, and grabs the host window once for each tab of the parameter page.
// WriteProject builds the file through a device model, FillCommon gives all three types the same
// shared settings, and PageFileName turns a tab caption into part of the PNG name. No message box
// may appear during a run, and every grab must have the window's size in device pixels.
const QSize kWindowSize = kDefaultClientSize; // as a user first sees the editor

// TDevice_Vexa, TDevice_Tolu and TDevice_Pirn are all passed here, so each of them derives from
// TDevice_Dor.
void FillCommon(TDevice_Dor& d) {
    d.SetProjectName(QStringLiteral("Harbour View"));
    d.SetDeviceName(QStringLiteral("Block C"));
    d.SetMonTime(45);
    d.SetWaitTime(40);
    d.SetTalkTime(120);
    d.SetUnLockTime(3);
    d.SetMonNum(4);
}

// A project file of the type holding believable settings.
QString WriteProject(const QString& type, const QString& folder) {
    const QString file = folder + QStringLiteral("/shot.") + type.toLower();
    if (type == QLatin1String("Vexa")) {
        TDevice_Vexa vexa;
        FillCommon(vexa);
        vexa.SetRingNum(2);
        vexa.SetCallMode(1);
        vexa.SetCameraPower(1);
        vexa.SaveToFile(file);
    } else if (type == QLatin1String("Tolu")) {
        TDevice_Tolu tolu;
        FillCommon(tolu);
        tolu.SetSystemPassword(QStringLiteral("88888888"));
        tolu.SetManagePassword(QStringLiteral("20241108"));
        tolu.SetUnlockPassword1(QStringLiteral("1357"));
        tolu.SetUnlockPassword2(QStringLiteral("2468"));
        tolu.SetChannelExtend(2);
        tolu.SetAddrExtend(1);
        tolu.SetCallMode(3);
        tolu.SetSDorAddr(2);
        tolu.SaveToFile(file);
    } else {
        TDevice_Pirn pirn;
        FillCommon(pirn);
        pirn.SetSystemPassword(QStringLiteral("88888888"));
        pirn.SetManagePassword(QStringLiteral("20241108"));
        pirn.SetUnlockPassword1(QStringLiteral("1357"));
        pirn.SetUnlockPassword2(QStringLiteral("2468"));
        pirn.SetSDorAddr(3);
        pirn.SetInterCom(1);
        pirn.SaveToFile(file);
    }
    return file;
}

// Two captions get fixed short names, "General Parameter" becoming general and "Passwrod" becoming
// password. Any other caption is only lower-cased, so a space in it stays in the file name.
QString PageFileName(const QString& caption) {
    if (caption == QLatin1String("General Parameter"))
        return QStringLiteral("general");
    if (caption == QLatin1String("Passwrod"))
        return QStringLiteral("password");
    return caption.toLower();
}
} // namespace

class TstDoorScreenshots : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterAllCommands(); }

    void everyParameterPageIsPictured_data() {
        QTest::addColumn<QString>("type");
        QTest::newRow("Vexa") << "Vexa";
        QTest::newRow("Tolu") << "Tolu";
        QTest::newRow("Pirn") << "Pirn";
    }
    void everyParameterPageIsPictured() {
        QFETCH(QString, type);
        QTemporaryDir temp;
        const QString wanted = qEnvironmentVariable("VUZURA_SCREENSHOT_DIR");
        // An unset or empty variable falls back to the temporary folder, which is removed when
        // temp leaves scope.
        const QString out = wanted.isEmpty() ? temp.path() : wanted;
        TRecordingMessageUI ui;
        TDoorEditor<TBaseDeviceWorkFrame> editor(type);
        TBaseDeviceWorkFrame* frame = editor.Frame;
        QVERIFY(RunUserAction([&] { frame->OpenFile(WriteProject(type, temp.path())); }));
        editor.Host.resize(kWindowSize);
        // The frame fills the whole client area, so each picture shows the layout at that size.
        frame->setGeometry(QRect(QPoint(0, 0), kWindowSize));
        editor.Host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor.Host));
        frame->WorkPage()->setCurrentWidget(frame->Page_Param());

        auto* params = frame->findChild<TBaseDorParamFrame*>(QStringLiteral("ParamFrame"));
        QTabWidget* pages = params->ParamPageCtrl();
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            const QString file = QStringLiteral("%1/%2-parameter-%3.png")
                                     .arg(out, type.toLower(), PageFileName(pages->tabText(i)));
            const QImage shot = editor.Host.grab().toImage();
            // The grab is in device pixels: at a ratio of 2, a 1000x700 window grabs as 2000x1400.
            QCOMPARE(shot.size(), kWindowSize * editor.Host.devicePixelRatio());
            // The failing path is printed when save returns false.
            QVERIFY2(shot.save(file), qPrintable(file));
        }
        QCOMPARE(ui.Count(), 0);
    }
};

QTEST_MAIN(TstDoorScreenshots)
#include "tst_door_screenshots.moc"
