// The access frame against a simulated Pirn station on a pty, through the real communication
// thread: backup, restore and backup again give the same file; a card presented at the reader
// arrives in the card list through "Scan From Device"; the master-card dialog and the card view.
#include "access_test_util.h"
#include "bus_fixture.h"
#include "i18n/messages.h"
#include "protocol/cmd_manager.h"
#include "recording_message_ui.h"
#include "sim/sim_access.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

namespace {
// Gives an empty array when the file cannot be opened.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Decodes the file only when it starts with the FF FE byte-order mark, as UTF-16 little-endian;
// any other file gives an empty string. An odd trailing byte is dropped by the division by two.
QString FileText(const QString& path) {
    const QByteArray bytes = FileBytes(path);
    return bytes.startsWith("\xFF\xFE")
               ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                    (bytes.size() - 2) / 2)
               : QString();
}

// A click on the button as the platform delivers it: to the window, at the button's place.
void ClickInWindow(QPushButton* button) {
    QWidget* top = button->window();
    // The event goes to the top-level QWindow, so that window must already exist and be shown. The
    // button's centre is mapped into the window's coordinates, so the click reaches the button
    // only if it is visible there.
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, button->mapTo(top, button->rect().center()));
}

// Card numbers start at 1000 and step by 37, padded to eight digits. User codes cycle through 0101
// to 0109. For example, i = 9 gives 00001333 with user code 0101 again.
QList<TSimCard> SimCards(int count) {
    QList<TSimCard> cards;
    for (int i = 0; i < count; ++i)
        cards.append({QStringLiteral("%1").arg(1000 + 37 * i, 8, 10, QLatin1Char('0')),
                      QStringLiteral("%1").arg(101 + i % 9, 4, 10, QLatin1Char('0'))});
    return cards;
}

// Bus is declared before Editor, so the fixture is built first and destroyed last, after the
// editor that uses its thread.
struct TBusBench {
    TBusFixture Bus{QStringLiteral("Pirn")};
    TAccessBench Editor;

    // The editor's bus is the fixture's communication thread.
    TBusBench() { Editor.UseBus(Bus.Thread()); }
    // Fails with a warning if the simulated station does not start. Otherwise it succeeds only
    // once the new device is reported.
    bool Start() {
        QString error;
        if (!Bus.Start(&error)) {
            qWarning("the simulated station did not start: %s", qPrintable(error));
            return false;
        }
        return Bus.WaitForNewDevice();
    }
    TSimDevice& Sim() { return Bus.Sim().Device(); }
};
} // namespace

class TstAccessFrameBus : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterAllCommands(); }
    void init() { ResetMessages(); }

    // The station holds 31 cards and only a master card for adding. The backup file gets all 31,
    // the add card, and an empty delete card.
    void backupRestoreBackupGivesTheSameFile() {
        TBusBench b;
        QVERIFY(b.Start());
        b.Sim().EditState<TSimAccessState>([](TSimAccessState& s) {
            s.Cards = SimCards(31);
            s.CardCount = 31;
            s.MCardAdd = QStringLiteral("12121212");
        });
        TRecordingMessageUI ui;
        TAccessScriptedDialogs dialogs;
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("first.acd"));
        const QString second = dir.filePath(QStringLiteral("second.acd"));
        TAccessFrame& f = b.Editor.Access();

        dialogs.SaveNames << first;
        f.Btn_BackupAccessClick();
        QCOMPARE(ui.LastText(), QStringLiteral("Backup access data completed"));
        const TAccessFileData backup = ReadAccessFile(first);
        QCOMPARE(int(backup.Cards.size()), 31);
        QCOMPARE(backup.MCard_Add, QStringLiteral("12121212"));
        QVERIFY(backup.MCard_Del.isEmpty());

        // The station is changed to ten other cards, SimCards(50) from index 40. Its received
        // frames are cleared, so the counts below cover only the restore.
        b.Sim().EditState<TSimAccessState>([](TSimAccessState& s) {
            s.Cards = SimCards(50).mid(40);
            s.CardCount = 10;
        });
        b.Bus.Sim().ClearReceived();
        dialogs.OpenNames << first;
        dialogs.Exec = [](QDialog&) { return int(QDialog::Accepted); };
        ui.ExpectYes(QStringLiteral("The station holds 10 cards now. All of them will be erased and 31 cards "
                                    "written in their place, and its master cards set to those of the file "
                                    "(for adding: 12121212, for deleting: none). Continue?"));
        f.Btn_RestoreAccessClick();
        QCOMPARE(ui.LastText(), QStringLiteral("Restore access data successed"));
        // One 0xC2 frame, then 31 cards in 0xC4 batches of at most 15: 15 + 15 + 1 makes three
        // frames. The station ends with the original 31 cards.
        QCOMPARE(b.Sim().ReceivedFrames(0xC2).size(), 1);
        QCOMPARE(b.Sim().ReceivedFrames(0xC4).size(), 3); // 15 + 15 + 1
        QCOMPARE(b.Sim().State<TSimAccessState>().Cards, SimCards(31));

        dialogs.SaveNames << second;
        f.Btn_BackupAccessClick();
        // A second backup must give the same bytes as the first, and no error box may have been
        // shown.
        QCOMPARE(FileBytes(second), FileBytes(first));
        QCOMPARE(ui.Texts(TBoxKind::Error), QStringList());
    }

    // A backup holds the station's master cards, an empty attribute where it has none; Restore From
    // File says what becomes of the station's master cards and leaves those of the file on it.
    void restoreFromFileSetsTheBackupsMasterCards_data() {
        QTest::addColumn<QString>("add");
        QTest::addColumn<QString>("del");
        QTest::addColumn<QString>("question");
        QTest::newRow("with master cards")
            << "01111111"
            << "02222222"
            << "The station holds 4 cards now. All of them will be erased and 20 "
               "cards written in their place, and its master cards set to those "
               "of the file (for adding: 01111111, for deleting: 02222222). "
               "Continue?";
        QTest::newRow("without") << QString() << QString()
                                 << "The station holds 4 cards now. All of them will be erased and 20 cards "
                                    "written in their place. The file has no master cards: the station's "
                                    "master cards will be cleared. Continue?";
    }
    void restoreFromFileSetsTheBackupsMasterCards() {
        QFETCH(QString, add);
        QFETCH(QString, del);
        QFETCH(QString, question);
        TBusBench b;
        QVERIFY(b.Start());
        b.Sim().EditState<TSimAccessState>([&](TSimAccessState& s) {
            s.Cards = SimCards(20);
            s.CardCount = 20;
            s.MCardAdd = add;
            s.MCardDel = del;
        });
        TRecordingMessageUI ui;
        TAccessScriptedDialogs dialogs;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("backup.acd"));
        // The editor window is shown and sized, and the frame's device page is made current, so
        // ClickInWindow lands on real, visible buttons.
        QWidget& top = b.Editor.Editor.Host;
        top.resize(1000, 750);
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        TAccessFrame& f = b.Editor.Access();
        b.Editor.Editor.Frame->WorkPage()->setCurrentWidget(&f);
        f.PageControl()->setCurrentWidget(f.Page_DeviceOperation());

        dialogs.SaveNames << file;
        ClickInWindow(f.Button("Btn_BackupAccess"));
        QCOMPARE(ui.Texts(), QStringList{"Backup access data completed"});
        // An empty master card is written as an empty attribute value. With this check, both rows
        // pin the attribute text.
        QVERIFY2(FileText(file).contains(
                     QStringLiteral("<AccessControl MCard_Add=\"%1\" MCard_Del=\"%2\">").arg(add, del)),
                 qPrintable(FileText(file)));

        // Later the station has other cards and other master cards.
        b.Sim().EditState<TSimAccessState>([](TSimAccessState& s) {
            s.Cards = SimCards(24).mid(20);
            s.CardCount = 4;
            s.MCardAdd = QStringLiteral("03333333");
            s.MCardDel = QStringLiteral("04444444");
        });
        ui.Clear();
        dialogs.OpenNames << file;
        dialogs.Exec = [&](QDialog& d) {
            auto& view = dynamic_cast<TCardViewForm&>(d);
            // The view shows the file's master cards; none is an empty label.
            [&] {
                // The view shows the file's master cards; a missing one is an empty label.
                QCOMPARE(view.Label_MCardAdd()->text(), add);
                QCOMPARE(view.Label_MCardDel()->text(), del);
            }();
            return int(QDialog::Accepted);
        };
        ui.ExpectYes(question);
        ClickInWindow(f.Button("Btn_RestoreAccess"));
        // The question and the success message are the only texts shown. The station ends with the
        // file's 20 cards and exactly the file's master cards, so an empty one is cleared.
        QCOMPARE(ui.Texts(), (QStringList{question, "Restore access data successed"}));
        QCOMPARE(b.Sim().State<TSimAccessState>().Cards, SimCards(20));
        QCOMPARE(b.Sim().State<TSimAccessState>().MCardAdd, add);
        QCOMPARE(b.Sim().State<TSimAccessState>().MCardDel, del);
    }

    // The editor's Cancel button goes with the progress bar when a card transfer ends, whether it
    // ended well or with a failure.
    void noCancelButtonIsLeftAfterACardTransfer() {
        // The Cancel button is checked on the editor frame, not on the access frame.
        TBusBench b;
        QVERIFY(b.Start());
        b.Sim().EditState<TSimAccessState>([](TSimAccessState& s) {
            s.Cards = SimCards(20);
            s.CardCount = 20;
        });
        TRecordingMessageUI ui;
        TAccessScriptedDialogs dialogs;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("cards.acd"));
        TAccessFrame& f = b.Editor.Access();
        QPushButton* cancel = b.Editor.Editor.Frame->Btn_Cancel();

        dialogs.SaveNames << file;
        f.Btn_BackupAccessClick();
        QCOMPARE(ui.Texts(), QStringList{"Backup access data completed"});
        QVERIFY(cancel->isHidden());

        ui.Clear();
        // RefuseSuccess = 1 makes the restore fail with exactly one error box. Cancel and the
        // progress bar are hidden after that failure as well.
        b.Sim().EditFaults([](TSimFaults& faults) { faults.RefuseSuccess = 1; });
        dialogs.OpenNames << file;
        dialogs.Exec = [](QDialog&) { return int(QDialog::Accepted); };
        ui.ExpectYes(QStringLiteral("The station holds 20 cards now. All of them will be erased and 20 cards "
                                    "written in their place. The file has no master cards: the station's "
                                    "master cards will be cleared. Continue?"));
        f.Btn_RestoreAccessClick();
        QCOMPARE(ui.Texts(TBoxKind::Error).size(), 1);
        QVERIFY(cancel->isHidden());
        QVERIFY(b.Editor.Editor.Frame->ProgressBar()->isHidden());
    }

    // The file page is made current because a tick on the device page does nothing. The scanned
    // card takes the user code 0505.
    void presentedCardArrivesInTheQuickScanList() {
        TBusBench b;
        QVERIFY(b.Start());
        TRecordingMessageUI ui;
        TAccessFrame& f = b.Editor.Access();
        f.PageControl()->setCurrentWidget(f.Page_FileOperation());
        f.CB_QuickUserCode()->setEditText(QStringLiteral("0505"));
        f.Chk_ScanFromDevice()->click();
        QVERIFY(f.ScanTimer()->isActive());
        b.Sim().EditState<TSimAccessState>(
            [](TSimAccessState& s) { s.PresentedCard = QStringLiteral("00654321"); });
        // The test polls for up to 10 s until the simulated reader's card appears.
        QTRY_COMPARE_WITH_TIMEOUT(f.CardTable().Count(), 1, 10000);
        QCOMPARE(f.CardTable().Cards().front(),
                 TCardItem(QStringLiteral("00654321"), QStringLiteral("0505")));
        // The reader was reset, so the card is not taken twice.
        QTRY_VERIFY(b.Sim().State<TSimAccessState>().PresentedCard.isEmpty());
        // Two more polls of the reader (0xC8) have found nothing new.
        const qsizetype polls = b.Sim().ReceivedFrames(0xC8).size();
        QTRY_VERIFY_WITH_TIMEOUT(b.Sim().ReceivedFrames(0xC8).size() >= polls + 2, 10000);
        QCOMPARE(f.CardTable().Count(), 1);
        QCOMPARE(ui.Count(), 0);
        f.Chk_ScanFromDevice()->click();
        QVERIFY(!f.ScanTimer()->isActive());
    }

    // The station holds 3 cards, a master card for adding and none for deleting.
    void masterCardsAndCardViewOnTheStation() {
        TBusBench b;
        QVERIFY(b.Start());
        b.Sim().EditState<TSimAccessState>([](TSimAccessState& s) {
            s.Cards = SimCards(3);
            s.CardCount = 3;
            s.MCardAdd = QStringLiteral("00000011");
        });
        TRecordingMessageUI ui;
        TAccessScriptedDialogs dialogs;
        TAccessFrame& f = b.Editor.Access();
        // The dialog shows the station's master cards, an empty box where it has none; OK without
        // a change leaves that one empty rather than making card 00000000 a master card.
        const auto unchanged = [](QDialog& d) {
            auto& form = dynamic_cast<TMCardSettingForm&>(d);
            [&] {
                QCOMPARE(form.Edit_CardAdd()->text(), QStringLiteral("00000011"));
                QCOMPARE(form.Edit_CardDel()->text(), QString());
            }();
            form.Btn_OKClick();
            return form.result();
        };
        dialogs.Exec = unchanged;
        f.Btn_SettingManangerCardClick();
        QCOMPARE(ui.LastText(), QStringLiteral("Successed set this manange card"));
        QCOMPARE(b.Sim().State<TSimAccessState>().MCardAdd, QStringLiteral("00000011"));
        QVERIFY(b.Sim().State<TSimAccessState>().MCardDel.isEmpty());
        dialogs.Exec = unchanged;
        f.Btn_SettingManangerCardClick();
        QVERIFY(b.Sim().State<TSimAccessState>().MCardDel.isEmpty());

        // Emptying both clears them.
        dialogs.Exec = [](QDialog& d) {
            auto& form = dynamic_cast<TMCardSettingForm&>(d);
            form.Edit_CardAdd()->clear();
            form.Edit_CardDel()->clear();
            form.Btn_OKClick();
            return form.result();
        };
        f.Btn_SettingManangerCardClick();
        QCOMPARE(ui.LastText(), QStringLiteral("Successed set this manange card"));
        QVERIFY(b.Sim().State<TSimAccessState>().MCardAdd.isEmpty());

        // Delete the second card through the card view.
        dialogs.Exec = [&ui](QDialog& d) {
            auto& view = dynamic_cast<TCardViewForm&>(d);
            TRecordTable& q = view.Query_AccessView();
            q.MoveTo(1);
            q.Edit();
            q.SetFieldValue(TCardViewForm::kSelected, true);
            q.Post();
            ui.ExpectYes();
            view.Btn_DeleteClick();
            return int(QDialog::Accepted);
        };
        f.Btn_DeleteAccessClick();
        QCOMPARE(ui.LastText(), QStringLiteral("Successed delete selected cards from device"));
        // Cards 0 and 2 remain, and the information page's count follows the station.
        QCOMPARE(b.Sim().State<TSimAccessState>().Cards, (QList<TSimCard>{SimCards(3)[0], SimCards(3)[2]}));
        // The information page counts the station's cards as they now are.
        QCOMPARE(b.Editor.Editor.Frame->Label_AccessCardNumber()->text(), QStringLiteral("2"));
    }
};

// The test entry point builds the application object and runs every slot of TstAccessFrameBus.
QTEST_MAIN(TstAccessFrameBus)
#include "tst_access_frame_bus.moc"
