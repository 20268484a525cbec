// "Compare With Device" and the Cancel button of an editor, against a simulated Pirn on a pty
// through the real communication thread. With VUZURA_SCREENSHOT_DIR set (scripts/screenshots.sh)
// the dialog and the button during a transfer are pictured there for the README.
#include "app/main_form.h"
#include "bus_fixture.h"
#include "editors/door/door_test_util.h"
#include "framework/compare_dialog.h"
#include "framework/user_action.h"
#include "i18n/messages.h"
#include "recording_message_ui.h"
#include "sim/sim_pirn.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

namespace {
// The compare dialog answered as the installer would: its text kept, the download chosen or not.
class TCompareDialogs : public IUserDialogs {
public:
    TCompareDialogs() : FPrevious(SetUserDialogs(this)) {}
    ~TCompareDialogs() override { SetUserDialogs(FPrevious); }
    TCompareDialogs(const TCompareDialogs&) = delete;
    TCompareDialogs& operator=(const TCompareDialogs&) = delete;

    QString GetOpenFileName(QWidget*, const QString&, const QStringList&) override { return {}; }
    QString GetSaveFileName(QWidget*, const QString&, const QString&, const QString&,
                            const QString&) override {
        return {};
    }
    int ExecDialog(QDialog& dialog) override {
        auto* compare = qobject_cast<TCompareDialog*>(&dialog);
        if (!compare)
            return QDialog::Rejected;
        Text = compare->Memo_Differences()->toPlainText();
        DownloadOffered = compare->Btn_DownloadAreas()->isEnabled();
        if (!ShotPath.isEmpty()) {
            compare->show();
            if (QTest::qWaitForWindowExposed(compare))
                compare->grab().toImage().save(ShotPath);
        }
        return Download ? QDialog::Accepted : QDialog::Rejected;
    }

    bool Download = false;
    QString ShotPath;
    QString Text;
    bool DownloadOffered = false;

private:
    IUserDialogs* FPrevious;
};

QString ShotDir(const QTemporaryDir& temp) {
    const QString wanted = qEnvironmentVariable("VUZURA_SCREENSHOT_DIR");
    return wanted.isEmpty() ? temp.path() : wanted;
}

struct TPirnBench {
    TBusFixture Bus{QStringLiteral("Pirn")};
    TDoorEditor<TPirnWorkFrame> Editor{QStringLiteral("Pirn")};

    TPirnBench() { Editor.Host.BusInUse = &Bus.Thread(); }

    bool Start() {
        QString error;
        if (!Bus.Start(&error) || !Bus.WaitForNewDevice())
            return false;
        Editor.Frame->OnDeviceLink();           // as the main window tells its editor
        Editor.Host.resize(kDefaultClientSize); // as a user first sees the editor
        Editor.Frame->setGeometry(QRect(QPoint(0, 0), kDefaultClientSize));
        Editor.Host.show();
        return QTest::qWaitForWindowExposed(&Editor.Host);
    }
    TSimDevice& Sim() { return Bus.Sim().Device(); }
    TPirnWorkFrame& Frame() { return *Editor.Frame; }
};

// A click on the button as the window system delivers it: to its window, in the progress
// routine's next pass.
void ClickInNextPass(QPushButton* button) {
    QMetaObject::invokeMethod(
        button,
        [button] {
            QTest::mouseClick(button->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              button->mapTo(button->window(), button->rect().center()));
        },
        Qt::QueuedConnection);
}
} // namespace

class TstCompareCancelGuiBus : public QObject {
    Q_OBJECT
private slots:
    void init() { ResetMessages(); }

    void compareShowsTheDifferencesAndDownloadsOnlyTheirAreas_data();
    void compareShowsTheDifferencesAndDownloadsOnlyTheirAreas();
    void cancelButtonStopsTheUploadBetweenTwoSteps();
};

void TstCompareCancelGuiBus::compareShowsTheDifferencesAndDownloadsOnlyTheirAreas_data() {
    QTest::addColumn<bool>("download");
    QTest::newRow("closed") << false;
    QTest::newRow("download") << true;
}

void TstCompareCancelGuiBus::compareShowsTheDifferencesAndDownloadsOnlyTheirAreas() {
    QFETCH(bool, download);
    TPirnBench b;
    QVERIFY(b.Start());
    TRecordingMessageUI ui;
    b.Frame().Btn_UploadClick();
    QCOMPARE(ui.Texts(), QStringList{"Upload success!"});
    ui.Clear();
    // The station changes behind the project's back.
    b.Sim().EditState<TSimPirnState>([](TSimPirnState& s) {
        s.MonTime = 60;
        s.UnLockPass2 = "9876";
    });
    b.Bus.Sim().ClearReceived();
    QTemporaryDir temp;
    TCompareDialogs dialogs;
    dialogs.Download = download;
    if (download)
        dialogs.ShotPath = ShotDir(temp) + QStringLiteral("/compare-dialog.png");
    QVERIFY(RunUserAction([&] { b.Frame().CompareWithDevice(); }));

    QCOMPARE(dialogs.Text, QStringLiteral("params (Download Parameter): 2 differences\n"
                                          "  MonTime: file 30, device 60\n"
                                          "  UnlockPassword2: file 5678, device 9876"));
    QVERIFY(dialogs.DownloadOffered);
    // Reading changed nothing in the project.
    QCOMPARE(dynamic_cast<TDevice_Pirn*>(b.Frame().Device())->MonTime(), 30);
    // Only the parameters' writes went out, never the tags or the map.
    QVERIFY(b.Sim().ReceivedFrames(0x33).isEmpty());
    QVERIFY(b.Sim().ReceivedFrames(0x3E).isEmpty());
    QCOMPARE(b.Sim().ReceivedFrames(0x30).size(), download ? 1 : 0);
    QCOMPARE(b.Sim().State<TSimPirnState>().MonTime, download ? 30 : 60);
    QCOMPARE(b.Sim().State<TSimPirnState>().UnLockPass2, QByteArray(download ? "5678" : "9876"));
    QCOMPARE(ui.Texts(), download ? QStringList{GetMsg(Msg::DownloadSuccess)} : QStringList());
}

// A click on Cancel while the Upload runs ends it before the next step's exchange: the steps read
// so far are shown, "Upload success!" is not, and the button goes with the bar.
void TstCompareCancelGuiBus::cancelButtonStopsTheUploadBetweenTwoSteps() {
    TPirnBench b;
    QVERIFY(b.Start());
    b.Sim().EditState<TSimPirnState>([](TSimPirnState& s) { s.UnLockPass1 = "4321"; });
    TRecordingMessageUI ui;
    QTemporaryDir temp;
    const QString shot = ShotDir(temp) + QStringLiteral("/cancel-button.png");
    QPushButton* cancel = b.Frame().Btn_Cancel();
    QVERIFY(cancel->isHidden());
    bool seen = false;
    connect(b.Frame().ProgressBar(), &QProgressBar::valueChanged, this, [&](int value) {
        if (value != 2 || seen)
            return;
        seen = cancel->isVisible() && cancel->isEnabled();
        b.Editor.Host.grab().toImage().save(shot);
        ClickInNextPass(cancel);
    });
    b.Frame().Btn_UploadClick();
    QVERIFY(seen);
    QCOMPARE(ui.Texts(),
             QStringList{"Cancelled after 2 of 8 steps; the project holds what was read so far."});
    QVERIFY(cancel->isHidden());
    QVERIFY(b.Frame().ProgressBar()->isHidden());
    QVERIFY(b.Sim().ReceivedFrames(0x39).isEmpty());
    auto* pirn = dynamic_cast<TDevice_Pirn*>(b.Frame().Device());
    QVERIFY(pirn->UnlockPassword1() != QStringLiteral("4321"));
    QVERIFY(!CancelRequested());
}

QTEST_MAIN(TstCompareCancelGuiBus)
#include "tst_compare_cancel_gui_bus.moc"
