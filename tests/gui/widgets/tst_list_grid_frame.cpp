// The grid frame built from a list's description, driven through its window: values filled from
// the model are shown whole and raise no change; a typed cell obeys its column's rule, with the
// rule's message; the buttons do what their description says (a new row at the end, a delete
// only after a Yes, the download area handed to the owner).
#include "devices/garv_device.h"
#include "framework/user_dialogs.h"
#include "i18n/messages.h"
#include "operations/list_grids.h"
#include "recording_message_ui.h"
#include "widgets/list_grid_frame.h"
#include "widgets/record_table_model.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// A Garv with two names whose second row holds a room with a letter and a name longer than twenty
// characters, values that could not be typed in; the frame is a child of Window and is deleted
// with it.
struct TFixture {
    TDevice_Garv Garv;
    QWidget Window;
    TListGridFrame* Frame;
    QStringList Areas;

    TFixture() {
        Garv.AddNameListItem(TGarvNameListItem("0101", "Ann"));
        Garv.AddNameListItem(TGarvNameListItem("01x1", "a name longer than twenty characters"));
        Frame = new TListGridFrame(TypeListGrid(typeid(TDevice_Garv), TListGridId::GarvNames), &Window);
        (new QVBoxLayout(&Window))->addWidget(Frame);
        Frame->SetDevice(&Garv);
        // Records the name of each area the frame hands over for download, so a test can check
        // which area a button asked for.
        Frame->SetDownloadRunner([this](TDownloadAreaId area) { Areas << AreaName(area); });
        Window.resize(600, 400);
        Window.show();
        Window.activateWindow();
    }
    QWindow* Handle() { return Window.windowHandle(); }
    // Clicks the button's centre, mapped into Window's coordinates, through the window handle, so
    // the press goes through the window as a user's click would.
    void Click(const char* button) {
        QPushButton* b = Frame->Button(button);
        QTest::mouseClick(Handle(), Qt::LeftButton, {}, b->mapTo(&Window, b->rect().center()));
    }
    // Reads the display text of the model's cell, as the view shows it.
    QString Cell(int row, int column) const { return Frame->Model()->index(row, column).data().toString(); }
};
} // namespace

// Answers the print dialog with a cancel and counts it; no other dialog is expected.
class TPrintCancelled : public IUserDialogs {
public:
    // Installs itself as the dialog provider and keeps the one it replaced, which the destructor
    // puts back; instances must therefore be destroyed in the reverse order of their creation.
    TPrintCancelled() : FPrevious(SetUserDialogs(this)) {}
    ~TPrintCancelled() override { SetUserDialogs(FPrevious); }
    QString GetOpenFileName(QWidget*, const QString&, const QStringList&) override { return {}; }
    QString GetSaveFileName(QWidget*, const QString&, const QString&, const QString&,
                            const QString&) override {
        return {};
    }
    int ExecDialog(QDialog&) override { return 0; }
    // Returning false answers the print dialog as cancelled, and the counter shows the dialog was
    // asked for once.
    bool ExecPrintDialog(QWidget*, QPrinter&) override {
        ++PrintDialogs;
        return false;
    }
    int PrintDialogs = 0;

private:
    IUserDialogs* FPrevious;
};

class TestListGridFrame : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function, so messages left by an earlier test do not carry over.
    void init() { ResetMessages(); }

    void filledWholeWithoutChange() {
        TFixture f;
        TRecordingMessageUI ui;
        // The spy is made before Load, so a RowsChanged raised by loading would be counted.
        QSignalSpy changed(f.Frame, &TListGridFrame::RowsChanged);
        f.Frame->Load();
        QCOMPARE(f.Frame->Model()->rowCount(), 2);
        QCOMPARE(f.Cell(1, 0), QStringLiteral("01x1"));
        QCOMPARE(f.Cell(1, 1), QStringLiteral("a name longer than twenty characters"));
        QCOMPARE(f.Frame->Table().RecNo(), 0);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(ui.Count(), 0);
        // Saved back unchanged.
        f.Garv.ClearNameList();
        f.Frame->Save();
        QCOMPARE(f.Garv.NameListCount(), 2);
        QCOMPARE(f.Garv.NameListItem(1)->FDAddr(), QStringLiteral("01x1"));
    }

    // With "0101" in the cell, "02a2" is refused with the room-number message and the cell keeps
    // "0101"; "020345" is accepted, but typing stops at four characters, giving "0203".
    void typedCellObeysItsRule_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        QTest::newRow("a room number") << "0202"
                                       << "0202" << QString();
        QTest::newRow("letters refused") << "02a2"
                                         << "0101" << GetMsg(Msg::GarvInvalidRoomNo);
        QTest::newRow("typing stops at four") << "020345"
                                              << "0203" << QString();
    }
    void typedCellObeysItsRule() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        TFixture f;
        f.Frame->Load();
        QVERIFY(QTest::qWaitForWindowActive(&f.Window));
        TRecordingMessageUI ui;
        QSignalSpy changed(f.Frame, &TListGridFrame::RowsChanged);
        QTableView* view = f.Frame->View();
        view->setFocus();
        view->setCurrentIndex(f.Frame->Model()->index(0, 0));
        // F2 opens the cell editor, the wait lets the line edit appear, and Ctrl+A selects its
        // text so the typed characters replace it.
        QTest::keyClick(f.Handle(), Qt::Key_F2);
        QTRY_VERIFY(view->viewport()->findChild<QLineEdit*>());
        QTest::keyClick(f.Handle(), Qt::Key_A, Qt::ControlModifier);
        for (QChar c : typed)
            QTest::keyClick(f.Handle(), c.toLatin1());
        QTest::keyClick(f.Handle(), Qt::Key_Return);
        QTRY_COMPARE(f.Cell(0, 0), shown);
        QCOMPARE(ui.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // A typed value that is accepted raises RowsChanged once; a refused one raises it not at
        // all.
        QCOMPARE(changed.count(), message.isEmpty() ? 1 : 0);
    }

    void buttonsDoWhatTheDescriptionSays() {
        TFixture f;
        f.Frame->Load();
        QVERIFY(QTest::qWaitForWindowActive(&f.Window));
        TRecordingMessageUI ui;
        QSignalSpy changed(f.Frame, &TListGridFrame::RowsChanged);

        // Add starts an insert after the two rows (record 2) with the cursor in the first column;
        // Cancel discards it, so the delete checks below start from two records.
        f.Click("Btn_AddNameList");
        QCOMPARE(f.Frame->Table().State(), TTableState::Insert);
        QCOMPARE(f.Frame->Table().RecNo(), 2);
        QCOMPARE(f.Frame->View()->currentIndex().column(), 0);
        f.Frame->Table().Cancel();

        // Enter on the delete question leaves both records, so the box's default is not Yes; only
        // the Yes that follows deletes one, and that delete is the one RowsChanged counted.
        ui.ExpectEnter(GetMsg(Msg::DeleteRecordAsk));
        f.Click("Btn_DeleteNameList");
        QCOMPARE(f.Frame->Table().RecordCount(), 2);
        ui.ExpectYes(GetMsg(Msg::DeleteRecordAsk));
        f.Click("Btn_DeleteNameList");
        QCOMPARE(f.Frame->Table().RecordCount(), 1);
        QCOMPARE(changed.count(), 1);

        f.Click("Btn_DownloadNameList");
        QCOMPARE(f.Areas, QStringList{QStringLiteral("names")});
        // Made only after the download click, so the print button is the only one answered by this
        // dialog provider.
        TPrintCancelled dialogs;
        f.Click("Btn_PrintNameList");
        QCOMPARE(dialogs.PrintDialogs, 1);
        // Any recorded Faults() lines are joined into the failure text, so they appear in the log.
        QVERIFY2(ui.Faults().isEmpty(), qPrintable(ui.Faults().join('\n')));
    }
};

QTEST_MAIN(TestListGridFrame)
#include "tst_list_grid_frame.moc"
