// The access frame and its dialogs against scripted replies: the file commands with the save
// question, quick scan input, the device operations' checks, and the dialogs' modes and checks.
#include "access_test_util.h"
#include "framework/user_action.h"
#include "i18n/messages.h"
#include "protocol/cmd_manager.h"
#include "recording_message_ui.h"
#include "scripted_executor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

namespace {
// Lists the byte at index 1 of every frame the executor sent, in sending order. The tests compare
// that byte with command codes such as 0xC0, so each comparison checks which commands went out and
// in what order.
QList<uint8_t> Codes(const TScriptedExecutor& exec) {
    QList<uint8_t> codes;
    for (const QByteArray& f : exec.SentFrames())
        codes << uint8_t(f.at(1));
    return codes;
}

// Builds count cards with consecutive numbers from first, each padded to eight digits, all with
// user code 0101. For example, Numbered(3) gives 00000001, 00000002 and 00000003.
TCardList Numbered(int count, int first = 1) {
    TCardList cards;
    for (int i = 0; i < count; ++i)
        cards.emplace_back(QStringLiteral("%1").arg(first + i, 8, 10, QLatin1Char('0')),
                           QStringLiteral("0101"));
    return cards;
}

// Types the number into the quick-scan box and runs the Enter handler. The action passes even when
// the frame refuses the number with a message, as the length and duplicate cases show. QVERIFY
// inside this void helper returns only from the helper, so the calling test goes on after a
// failure here.
void AddByQuickScan(TAccessFrame& f, const QString& cardNo) {
    f.Edit_QuickCardNo()->setText(cardNo);
    QVERIFY(RunUserAction([&] { f.QuickCardNoEnter(); }));
}
} // namespace

class TstAccessFrame : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first test function.
    void initTestCase() { RegisterAllCommands(); }
    // Runs before each test function, so every test starts from freshly reset messages.
    void init() { ResetMessages(); }

    // A new frame has no file ("UnNamed"), no cards, user code 0000 and no unsaved change. Its
    // scan timer is stopped with a 500 ms interval, and its tab is titled "Access".
    void startsEmptyAndUnnamed() {
        TAccessBench b;
        TAccessFrame& f = b.Access();
        QCOMPARE(f.Label_CurrentAccessFile()->text(), QStringLiteral("UnNamed"));
        QCOMPARE(f.Label_CardCount()->text(), QStringLiteral("0"));
        QCOMPARE(f.CB_QuickUserCode()->currentText(), QStringLiteral("0000"));
        QVERIFY(!f.AccessFileChange());
        QVERIFY(!f.ScanTimer()->isActive());
        QCOMPARE(f.ScanTimer()->interval(), 500);
        QCOMPARE(b.Editor.Frame->WorkPage()->tabText(b.Editor.Frame->WorkPage()->indexOf(&f)),
                 QStringLiteral("Access"));
    }

    // The scanned text " 9912345678 " loses its spaces and keeps its last eight digits, 12345678,
    // under user code 0202. The box is then emptied, the count shows 1 and the list counts as
    // changed.
    void quickScanInput() {
        TAccessBench b;
        TAccessFrame& f = b.Access();
        TRecordingMessageUI ui;
        f.CB_QuickUserCode()->setEditText(QStringLiteral("0202"));
        AddByQuickScan(f, QStringLiteral(" 9912345678 "));
        QCOMPARE(f.CardTable().Cards(), (TCardList{{QStringLiteral("12345678"), QStringLiteral("0202")}}));
        QVERIFY(f.Edit_QuickCardNo()->text().isEmpty());
        QCOMPARE(f.Label_CardCount()->text(), QStringLiteral("1"));
        QVERIFY(f.AccessFileChange());
        // A duplicate and a seven-digit number each give one message; the empty entry gives none,
        // so three attempts leave two texts and one card.
        AddByQuickScan(f, QStringLiteral("12345678"));
        AddByQuickScan(f, QStringLiteral("1234567"));
        AddByQuickScan(f, QString());
        QCOMPARE(ui.Texts(), (QStringList{QStringLiteral("This card No. already exist!"),
                                          QStringLiteral("Card No. length must be 8!")}));
        QCOMPARE(f.CardTable().Count(), 1);
        // Only digits are typed into the user code.
        f.CB_QuickUserCode()->setEditText(QString());
        QTest::keyClicks(f.CB_QuickUserCode()->lineEdit(), QStringLiteral("1a2-34"));
        QCOMPARE(f.CB_QuickUserCode()->currentText(), QStringLiteral("1234"));
    }

    // A save whose dialog is cancelled shows no box and leaves the list marked as changed. New
    // then asks whether to save. Yes followed by a cancelled dialog keeps the list, and so does
    // Cancel. Only No empties it and clears the change flag, and the three answers are the only
    // boxes shown.
    void saveQuestionAfterACancelledSave() {
        TAccessBench b;
        TAccessFrame& f = b.Access();
        TRecordingMessageUI ui;
        TAccessScriptedDialogs dialogs;
        AddByQuickScan(f, QStringLiteral("12345678"));
        dialogs.SaveNames << QString();
        f.Btn_SaveAccessFileClick();
        QVERIFY(f.AccessFileChange());
        QCOMPARE(dialogs.Captions, QStringList{QStringLiteral("Save")});
        // Yes, then the save dialog cancelled: the list is kept.
        ui.ExpectYes(QStringLiteral("The access data changed,Do you want save?"));
        dialogs.SaveNames << QString();
        f.Btn_NewAccessFileClick();
        QCOMPARE(f.CardTable().Count(), 1);
        ui.ExpectCancel(QStringLiteral("The access data changed,Do you want save?"));
        f.Btn_NewAccessFileClick();
        QCOMPARE(f.CardTable().Count(), 1);
        ui.ExpectNo(QStringLiteral("The access data changed,Do you want save?"));
        f.Btn_NewAccessFileClick();
        QCOMPARE(f.CardTable().Count(), 0);
        QVERIFY(!f.AccessFileChange());
        QCOMPARE(ui.Count(), 3);
    }

    // Save As makes the chosen path the current file and clears the change flag. The file holds
    // both cards with the default user code 0000.
    void saveOpenAndAppendFromFile() {
        TAccessBench b;
        TAccessFrame& f = b.Access();
        TRecordingMessageUI ui;
        TAccessScriptedDialogs dialogs;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.acd"));
        AddByQuickScan(f, QStringLiteral("00000001"));
        AddByQuickScan(f, QStringLiteral("00000002"));
        dialogs.SaveNames << path;
        f.Btn_SaveAsAccessFileClick();
        QCOMPARE(f.CurrAccessFile(), path);
        QVERIFY(!f.AccessFileChange());
        QCOMPARE(ReadAccessFile(path).Cards, (TCardList{{"00000001", "0000"}, {"00000002", "0000"}}));

        // Everything in the file is listed already: 0 added, and the list counts as saved.
        AddByQuickScan(f, QStringLiteral("00000003"));
        // The file's two cards are already listed, so none is added. The list counts as saved
        // again even though 00000003 was added after the save.
        dialogs.OpenNames << path;
        f.Btn_ImportfromFileClick();
        QCOMPARE(ui.LastText(), QStringLiteral("Import completed, 0 cards added"));
        QVERIFY(!f.AccessFileChange());

        // Open replaces the list; an invalid file leaves it as it was.
        const QString bad = dir.filePath(QStringLiteral("bad.acd"));
        // "<Root/>" is a well-formed file that the reader still refuses.
        QFile badFile(bad);
        QVERIFY(badFile.open(QIODevice::WriteOnly));
        badFile.write("<Root/>");
        badFile.close();
        dialogs.OpenNames << bad;
        f.Btn_OpenAccessFileClick();
        QCOMPARE(ui.LastText(), QStringLiteral("Invalid file"));
        QCOMPARE(f.CardTable().Count(), 3);
        dialogs.OpenNames << path;
        // A valid Open replaces all three rows with the file's two and makes the file current.
        f.Btn_OpenAccessFileClick();
        QCOMPARE(f.CardTable().Count(), 2);
        QCOMPARE(f.Label_CardCount()->text(), QStringLiteral("2"));
        QCOMPARE(f.CurrAccessFile(), path);
        QCOMPARE(dialogs.OpenFilters, (QStringList{"Access Card File (*.acd)", "All File (*)"}));
    }

    // WriteAccessFile is given 1001 cards. The quick-scanned card makes the list changed, so Open
    // first asks whether to save, and ExpectNo answers that question.
    void openStopsAtThe1001stCard() {
        TAccessBench b;
        TAccessFrame& f = b.Access();
        TRecordingMessageUI ui;
        TAccessScriptedDialogs dialogs;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.acd"));
        WriteAccessFile(Numbered(1001), {}, path, {});
        AddByQuickScan(f, QStringLiteral("12345678"));
        ui.ExpectNo();
        dialogs.OpenNames << path;
        f.Btn_OpenAccessFileClick();
        // The load stops at 1000 rows. The label shows the path in native separators, but the
        // current file stays empty and the list stays marked as changed, as it was before the
        // Open. LoadingAccess is false again afterwards.
        QCOMPARE(ui.LastText(), QStringLiteral("The card count must be less than 1000!"));
        QCOMPARE(f.CardTable().Count(), 1000);
        QCOMPARE(f.Label_CardCount()->text(), QStringLiteral("1000"));
        QCOMPARE(f.Label_CurrentAccessFile()->text(), QDir::toNativeSeparators(path));
        QVERIFY(f.CurrAccessFile().isEmpty());
        QVERIFY(f.AccessFileChange()); // as before the Open
        QVERIFY(!f.LoadingAccess());
    }

    void deleteAndClearAsk() {
        TAccessBench b;
        TAccessFrame& f = b.Access();
        TRecordingMessageUI ui;
        // With no rows, neither delete nor clear asks anything.
        f.Btn_AccessFileDeleteClick(); // empty: no question
        f.Btn_ClearFileCardClick();
        AddByQuickScan(f, QStringLiteral("00000001"));
        AddByQuickScan(f, QStringLiteral("00000002"));
        AddByQuickScan(f, QStringLiteral("00000003"));
        // No keeps all three cards; Yes then removes one, leaving two.
        ui.ExpectNo(QStringLiteral("Will delete this card,Whether to continue?"));
        f.Btn_AccessFileDeleteClick();
        ui.ExpectYes(QStringLiteral("Will delete this card,Whether to continue?"));
        f.Btn_AccessFileDeleteClick();
        QCOMPARE(f.CardTable().Count(), 2);
        // A new row is cancelled without a question.
        f.Btn_AccessFileAddClick();
        QCOMPARE(f.Query_Access().State(), TTableState::Insert);
        f.Btn_AccessFileDeleteClick();
        QCOMPARE(f.Query_Access().State(), TTableState::Browse);
        ui.ExpectYes(QStringLiteral("Will clear the list of all cards,Whether to continue?"));
        f.Btn_ClearFileCardClick();
        QCOMPARE(f.CardTable().Count(), 0);
        QCOMPARE(f.Label_CardCount()->text(), QStringLiteral("0"));
    }

    // The frame's bus is the scripted executor. An empty list sends no frame and shows no box, not
    // even the link message.
    void downloadToDevice() {
        TAccessBench b;
        TAccessFrame& f = b.Access();
        TRecordingMessageUI ui;
        TScriptedExecutor exec;
        b.UseBus(exec);
        f.Btn_DownloadFileClick(); // empty list: nothing sent, nothing shown
        QCOMPARE(exec.SentFrames().size(), 0);
        QCOMPARE(ui.Count(), 0);
        for (const TCardItem& c : Numbered(16))
            AddByQuickScan(f, c.CardNo());
        // Sixteen cards are queued for download. Without the link, only "not connected" is shown.
        b.SetLinked(false);
        f.Btn_DownloadFileClick();
        QCOMPARE(ui.LastText(), QStringLiteral("The device not connected"));
        b.SetLinked(true);
        // The station's cards are erased only after a Yes; Enter answers No, which sends nothing
        // after the state.
        exec.QueueReply(0xC0, AccessStateReply(5));
        ui.ExpectEnter(GetMsg(Msg::ReplaceCardsAsk).arg(5).arg(16));
        f.Btn_DownloadFileClick();
        QCOMPARE(ui.Boxes().last().Default, std::optional<TAnswer>(TAnswer::No));
        QCOMPARE(Codes(exec), (QList<uint8_t>{0xC0}));
        // After Yes, the frame sends 0xC0, then 0xC2, then the cards in 0xC4 batches. The first
        // batch of 15 is accepted with "01". The second batch, holding the last card, is refused
        // with "00", so the message reports 15 of 16 cards on the station.
        exec.QueueReply(0xC0, AccessStateReply(5));
        exec.QueueReply(0xC2, "01");
        exec.QueueReply(0xC4, "01");
        exec.QueueReply(0xC4, "00");
        ui.ExpectYes(GetMsg(Msg::ReplaceCardsAsk).arg(5).arg(16));
        f.Btn_DownloadFileClick();
        QCOMPARE(Codes(exec), (QList<uint8_t>{0xC0, 0xC0, 0xC2, 0xC4, 0xC4}));
        QCOMPARE(ui.LastText(), QStringLiteral("Download failed,Please try again! Code:30\nThe station now "
                                               "holds 15 of the 16 cards; its earlier cards were cleared."));
        // After the failure the progress bar is hidden again and the tip text is empty.
        QVERIFY(f.ProgressBar()->isHidden());
        QVERIFY(f.TipLabel()->text().isEmpty());
    }

    // Every device operation checks the link, then the module.
    void deviceOperationsNeedLinkAndSupport_data() {
        // One row per button object name; eight operations in all.
        QTest::addColumn<QString>("button");
        for (const char* name :
             {"Btn_BackupAccess", "Btn_RestoreAccess", "Btn_AddAccess", "Btn_DeleteAccess", "Btn_ViewCard",
              "Btn_SettingManangerCard", "Btn_ClearCard", "Btn_Importfromdevice"})
            QTest::newRow(name) << name;
    }
    // Without the link, the click shows only "not connected" and sends nothing. With the link, the
    // 0xC0 reply saying no module is present stops the operation after that single query. No
    // dialog is opened, so ExecCount stays 0.
    void deviceOperationsNeedLinkAndSupport() {
        QFETCH(QString, button);
        TAccessBench b;
        TAccessFrame& f = b.Access();
        TRecordingMessageUI ui;
        TScriptedExecutor exec;
        b.UseBus(exec);
        TAccessScriptedDialogs dialogs;
        QPushButton* btn = f.Button(qPrintable(button));
        QVERIFY(btn);
        b.SetLinked(false);
        btn->click();
        QCOMPARE(ui.Texts(), QStringList{QStringLiteral("The device not connected")});
        QCOMPARE(exec.SentFrames().size(), 0);
        b.SetLinked(true);
        exec.QueueReply(0xC0, AccessStateReply(5, false));
        btn->click();
        QCOMPARE(ui.LastText(), QStringLiteral("This device not support access"));
        QCOMPARE(Codes(exec), QList<uint8_t>{0xC0});
        QCOMPARE(dialogs.ExecCount, 0);
    }

    // The file holds 3 cards with master cards 00000007 for adding and 00000008 for deleting. The
    // card view is rejected, so only the 0xC0 state query goes out and no box is shown.
    void restoreCancelledInTheCardViewSendsNothing() {
        TAccessBench b;
        TAccessFrame& f = b.Access();
        TRecordingMessageUI ui;
        TScriptedExecutor exec;
        b.UseBus(exec);
        TAccessScriptedDialogs dialogs;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.acd"));
        WriteAccessFile(Numbered(3), QStringLiteral("00000007"), path, QStringLiteral("00000008"));
        dialogs.OpenNames << path;
        dialogs.Exec = [](QDialog& d) {
            auto& view = dynamic_cast<TCardViewForm&>(d);
            // "Download": OK and Cancel, no delete buttons, the file's master cards.
            [&] {
                QVERIFY(!view.Deleted());
                QVERIFY(!view.Btn_Cancel()->isHidden());
                QVERIFY(view.Btn_Delete()->isHidden());
                QCOMPARE(view.Label_CardCount()->text(), QStringLiteral("3"));
                QCOMPARE(view.Label_MCardAdd()->text(), QStringLiteral("00000007"));
                QCOMPARE(view.Label_MCardDel()->text(), QStringLiteral("00000008"));
            }();
            return int(QDialog::Rejected);
        };
        exec.QueueReply(0xC0, AccessStateReply(5));
        f.Btn_RestoreAccessClick();
        QCOMPARE(Codes(exec), QList<uint8_t>{0xC0});
        QCOMPARE(ui.Count(), 0);
    }

    // The view is used on its own. Its link and bus come from callbacks, so the test can switch
    // the link between clicks.
    void cardViewDelete() {
        TRecordingMessageUI ui;
        TScriptedExecutor exec;
        bool linked = true;
        TCardViewForm view;
        view.SetLinked([&] { return linked; });
        view.SetBus([&exec] { return static_cast<TBus*>(&exec); });
        view.SetCardList(Numbered(4));
        // In Delete mode, Cancel is hidden and OK reads "Close".
        view.SetMode(QStringLiteral("Delete"));
        QVERIFY(view.Deleted());
        QVERIFY(view.Btn_Cancel()->isHidden());
        QCOMPARE(view.Btn_OK()->text(), QStringLiteral("Close"));

        // Nothing is selected yet, so the delete only reports that no card is selected, sends no
        // frame, and RunAction still returns true.
        ui.ExpectYes(QStringLiteral("Will delete the selected cards,Whether to continue?"));
        QVERIFY(RunAction([&] { view.Btn_DeleteClick(); }));
        QCOMPARE(ui.LastText(), QStringLiteral("There no card selected"));
        QCOMPARE(exec.SentFrames().size(), 0);

        // After Select All, row 1 is deselected, which leaves rows 0, 2 and 3 selected.
        view.Btn_SelAllClick();
        TRecordTable& q = view.Query_AccessView();
        q.MoveTo(1);
        q.Edit();
        q.SetFieldValue(TCardViewForm::kSelected, false);
        q.Post();
        // Without the link nothing is removed and no success is announced.
        linked = false;
        ui.ExpectYes();
        QVERIFY(!RunAction([&] { view.Btn_DeleteClick(); }));
        QCOMPARE(ui.LastText(), QStringLiteral("The device not connected"));
        QCOMPARE(q.RecordCount(), 4);
        linked = true;
        // There is one 0xC3 reply per selected row, taken from the last row up. Row 3 and row 2
        // are removed with "01". Row 0 is refused with "00" and stays with the unselected row 1,
        // which leaves two rows, two listed cards and a count of 2.
        exec.QueueReply(0xC3, "01");
        exec.QueueReply(0xC3, "01");
        exec.QueueReply(0xC3, "00");
        ui.ExpectYes();
        QVERIFY(!RunAction([&] { view.Btn_DeleteClick(); }));
        // Last row first; the failure on the first row leaves it.
        QCOMPARE(exec.SentFrames().size(), 3);
        QCOMPARE(ui.LastText(), QStringLiteral("Download failed,Please try again! Code:30"));
        QCOMPARE(q.RecordCount(), 2);
        QCOMPARE(view.Label_CardCount()->text(), QStringLiteral("2"));
        QCOMPARE(int(view.CardList().size()), 2);
    }

    // The input dialog polls with a 200 ms timer. On activation it sends 0xC9, which the "01"
    // reply accepts, and it starts the timer.
    void inputDialogTakesAScannedCard() {
        TRecordingMessageUI ui;
        TScriptedExecutor exec;
        TAccessCardInputForm form;
        form.SetLinked([] { return true; });
        form.SetBus([&exec] { return static_cast<TBus*>(&exec); });
        QCOMPARE(form.ScanTimer()->interval(), 200);
        exec.QueueReply(0xC9, "01");
        form.FormActivate();
        QVERIFY(form.ScanTimer()->isActive());
        form.Edit_CardNo()->setText(QStringLiteral("typed"));
        form.Edit_UserCode()->setText(QStringLiteral("0303"));
        // One tick sends 0xC8, whose reply carries card 12345678 after a leading "0". That card
        // replaces the typed text, the user code stays 0303, and a following 0xC9 keeps the timer
        // running. The frames go out as C9, C8, C9.
        exec.QueueReply(0xC8, "0" + CardBytes(12345678));
        exec.QueueReply(0xC9, "01");
        form.ScanTimerTimer();
        QCOMPARE(form.Edit_CardNo()->text(), QStringLiteral("12345678"));
        QCOMPARE(form.Edit_UserCode()->text(), QStringLiteral("0303"));
        QVERIFY(form.ScanTimer()->isActive());
        QCOMPARE(Codes(exec), (QList<uint8_t>{0xC9, 0xC8, 0xC9}));

        // A refused card keeps the dialog open with the timer running again.
        form.Edit_CardNo()->setText(QStringLiteral("16777215"));
        form.Btn_OKClick();
        QCOMPARE(ui.LastText(),
                 QStringLiteral("Card No. outside the normal range! (Card No.: from 00000000 to 16777214)"));
        QVERIFY(form.ScanTimer()->isActive());
        QCOMPARE(form.result(), int(QDialog::Rejected));
        // An empty user code becomes 0000. The 0xC7 frame carries "01", the card's four bytes and
        // the user code's two bytes ("00"), eight bytes from index 4.
        form.Edit_CardNo()->setText(QStringLiteral("00000777"));
        form.Edit_UserCode()->clear();
        exec.QueueReply(0xC7, "01");
        form.Btn_OKClick();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.Edit_UserCode()->text(), QStringLiteral("0000"));
        QCOMPARE(ui.LastText(), QStringLiteral("This card is added to device"));
        QCOMPARE(exec.SentFrames().last().mid(4, 8), QByteArray("01") + CardBytes(777) + "00");
    }

    // A four-digit number is refused by length before anything is sent.
    void masterCardDialog() {
        TRecordingMessageUI ui;
        TScriptedExecutor exec;
        TMCardSettingForm form;
        form.SetLinked([] { return true; });
        form.SetBus([&exec] { return static_cast<TBus*>(&exec); });
        form.Edit_CardAdd()->setText(QStringLiteral("1234"));
        form.Btn_OKClick();
        QCOMPARE(ui.LastText(), QStringLiteral("Card No. length must be 8!"));
        QCOMPARE(exec.SentFrames().size(), 0);
        // The range message names the box.
        form.Edit_CardAdd()->clear();
        form.Edit_CardDel()->setText(QStringLiteral("16777215"));
        form.Btn_OKClick();
        QCOMPARE(ui.LastText(), QStringLiteral("Card No. outside the normal range! (Card For Delete: from "
                                               "00000000 to 16777214)"));
        QCOMPARE(exec.SentFrames().size(), 0);
        form.Edit_CardDel()->clear();
        // Two empty boxes clear both master cards.
        form.Edit_CardAdd()->clear();
        exec.QueueReply(0xC5, "01");
        exec.QueueReply(0xC6, "01");
        form.Btn_OKClick();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(ui.LastText(), QStringLiteral("Successed set this manange card"));
        QCOMPARE(Codes(exec), (QList<uint8_t>{0xC5, 0xC6}));
        // The five bytes from index 4 of the 0xC6 frame are pinned to a fixed value.
        QCOMPARE(exec.SentFrames().at(1).mid(4, 5), QByteArray("0\x46\xA7\xA2\x45"));
    }

    // Without the link, the check box does not stay checked. A "00" reply to 0xC9 also unchecks it
    // and shows "Communication error!". Only a "01" reply leaves it checked with the scan timer
    // running.
    void scanFromDeviceNeedsTheLink() {
        TAccessBench b;
        TAccessFrame& f = b.Access();
        TRecordingMessageUI ui;
        TScriptedExecutor exec;
        b.UseBus(exec);
        b.SetLinked(false);
        f.Chk_ScanFromDevice()->click();
        QVERIFY(!f.Chk_ScanFromDevice()->isChecked());
        b.SetLinked(true);
        exec.QueueReply(0xC9, "00");
        f.Chk_ScanFromDevice()->click();
        QVERIFY(!f.Chk_ScanFromDevice()->isChecked());
        QCOMPARE(ui.LastText(), QStringLiteral("Communication error!"));
        exec.QueueReply(0xC9, "01");
        f.Chk_ScanFromDevice()->click();
        QVERIFY(f.Chk_ScanFromDevice()->isChecked());
        QVERIFY(f.ScanTimer()->isActive());
        // A tick on the other page does nothing.
        f.PageControl()->setCurrentWidget(f.Page_DeviceOperation());
        f.ScanTimerTimer();
        QCOMPARE(exec.SentFrames().size(), 2);
        f.Chk_ScanFromDevice()->click();
        QVERIFY(!f.ScanTimer()->isActive());
    }
};

// The test entry point builds the application object and runs every slot of TstAccessFrame.
QTEST_MAIN(TstAccessFrame)
#include "tst_access_frame.moc"
