// Pictures of the access frame's two pages and its three dialogs. With VUZURA_SCREENSHOT_DIR set
// (scripts/screenshots.sh) they are written there for the README; otherwise into a temporary
// folder, so that the run still proves everything renders.
#include "access_test_util.h"
#include "app/main_form.h"
#include "framework/user_action.h"
#include "i18n/messages.h"
#include "protocol/cmd_manager.h"
#include "recording_message_ui.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {
const QSize kWindowSize = kDefaultClientSize; // as a user first sees the editor

// Twelve cards: each number is 8 zero-padded digits stepping by 1717 from 10203040, and each code
// is 4 digits, 101 + 100·(i%5) + i%3. Card 1 is "10204757"; card 4 has code 101+400+1 = "0502".
TCardList SomeCards() {
    TCardList cards;
    for (int i = 0; i < 12; ++i)
        cards.emplace_back(QStringLiteral("%1").arg(10203040 + 1717 * i, 8, 10, QLatin1Char('0')),
                           QStringLiteral("%1").arg(101 + 100 * (i % 5) + i % 3, 4, 10, QLatin1Char('0')));
    return cards;
}

// Shows the widget and waits until it is exposed before grabbing it; false if it never appears or
// the file cannot be written.
bool Save(QWidget& widget, const QString& file) {
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget))
        return false;
    return widget.grab().toImage().save(file);
}
} // namespace

class TstAccessScreenshots : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterAllCommands(); }

    void pagesAndDialogsArePictured() {
        QTemporaryDir temp;
        const QString wanted = qEnvironmentVariable("VUZURA_SCREENSHOT_DIR");
        // The access file always goes into the temporary folder; the pictures go there too when
        // the variable is unset.
        const QString out = wanted.isEmpty() ? temp.path() : wanted;
        TRecordingMessageUI ui;
        TAccessScriptedDialogs dialogs;
        TAccessBench b;
        TAccessFrame& f = b.Access();
        const QString file = temp.filePath(QStringLiteral("Harbour View.acd"));
        WriteAccessFile(SomeCards(), {}, file, {});
        // The open button gets the file's name from the scripted dialogs, so no real dialog
        // appears.
        dialogs.OpenNames << file;
        f.Btn_OpenAccessFileClick();
        f.CB_QuickUserCode()->setEditText(QStringLiteral("0305"));
        f.Edit_QuickCardNo()->setText(QStringLiteral("10345678"));

        // The host and the frame get the same size, so each picture is the whole editor as one
        // window.
        b.Editor.Host.resize(kWindowSize);
        b.Editor.Frame->setGeometry(QRect(QPoint(0, 0), kWindowSize));
        b.Editor.Frame->WorkPage()->setCurrentWidget(&f);
        f.PageControl()->setCurrentWidget(f.Page_FileOperation());
        QVERIFY(Save(b.Editor.Host, out + QStringLiteral("/access-file-operation.png")));
        f.PageControl()->setCurrentWidget(f.Page_DeviceOperation());
        QVERIFY(Save(b.Editor.Host, out + QStringLiteral("/access-device-operation.png")));

        TAccessCardInputForm input;
        input.Edit_CardNo()->setText(QStringLiteral("10345678"));
        input.Edit_UserCode()->setText(QStringLiteral("0305"));
        QVERIFY(Save(input, out + QStringLiteral("/access-input-card.png")));
        // Once its picture is taken, the form's scan timer is stopped so it no longer fires.
        input.ScanTimer()->stop();

        TMCardSettingForm master;
        master.Edit_CardAdd()->setText(QStringLiteral("00000011"));
        master.Edit_CardDel()->setText(QStringLiteral("00000012"));
        QVERIFY(Save(master, out + QStringLiteral("/access-master-card.png")));
        master.ScanTimer()->stop();

        TCardViewForm view;
        view.SetCardList(SomeCards());
        view.SetMasterCards(QStringLiteral("00000011"), QStringLiteral("00000012"));
        view.SetMode(QStringLiteral("Delete"));
        // Marks row 2 as selected, so the picture shows a chosen card in Delete mode.
        view.Query_AccessView().MoveTo(2);
        view.Query_AccessView().Edit();
        view.Query_AccessView().SetFieldValue(TCardViewForm::kSelected, true);
        view.Query_AccessView().Post();
        QVERIFY(Save(view, out + QStringLiteral("/access-view-card.png")));
        // Nothing in the run raised a message box.
        QCOMPARE(ui.Count(), 0);
    }
};

QTEST_MAIN(TstAccessScreenshots)
#include "tst_access_screenshots.moc"
