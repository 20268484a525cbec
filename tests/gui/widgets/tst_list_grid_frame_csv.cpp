// A list's "Export CSV..." and "Import CSV..." clicked in its window, the file dialog scripted: an
// import replaces the list only after a Yes and only when every row passed; a refused file says
// its line and column and leaves the list and the model as they were; a list imported by key
// changes in the window exactly as vuzura-cli changes the project file with the same CSV file.
#include "cli_process.h"
#include "devices/door_devices.h"
#include "devices/garv_device.h"
#include "devices/lift_devices.h"
#include "devices/switch_device.h"
#include "editors/door/vexa_name_list_frame.h"
#include "framework/user_dialogs.h"
#include "i18n/messages.h"
#include "operations/list_csv.h"
#include "operations/list_grids.h"
#include "operations/switch_operations.h"
#include "project_text.h"
#include "protocol/switch_commands.h"
#include "recording_message_ui.h"
#include "widgets/list_grid_frame.h"
#include "widgets/record_table_model.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// The file dialogs answer with one prepared name each.
class TOneFileDialogs : public IUserDialogs {
public:
    // Installs itself as the dialog provider and restores the previous one when destroyed. The
    // prepared name is handed out once through std::exchange, so a second file dialog gets an
    // empty name.
    explicit TOneFileDialogs(QString name) : FName(std::move(name)), FPrevious(SetUserDialogs(this)) {}
    ~TOneFileDialogs() override { SetUserDialogs(FPrevious); }
    // Keeps the caption and filters it was asked with, so a test can check which dialog the button
    // opened.
    QString GetOpenFileName(QWidget*, const QString& caption, const QStringList& filters) override {
        Captions << caption;
        Filters = filters;
        return std::exchange(FName, QString());
    }
    // The save dialog's single filter is stored as a one-item list, so the same Filters check
    // works for either dialog.
    QString GetSaveFileName(QWidget*, const QString& caption, const QString& filter, const QString&,
                            const QString&) override {
        Captions << caption;
        Filters = QStringList{filter};
        return std::exchange(FName, QString());
    }
    int ExecDialog(QDialog&) override { return 0; }

    QStringList Captions;
    QStringList Filters;

private:
    QString FName;
    IUserDialogs* FPrevious;
};

void ClickOn(QWidget& window, QPushButton* b) {
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, b->mapTo(&window, b->rect().center()));
}

// Returns an empty array if the file cannot be opened, so comparing a file that is missing gives
// empty against empty.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only if the file opened and every byte was written.
bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A Vexa with an S04 and an S12: buttons 1..16 at their positions, each with a room and a name,
// two with extension rooms.
void FillVexa(TBaseDevice& d) {
    // Sets the default panel and adds one button per position the panel has. Each room is 100 + b,
    // zero-padded to four digits, so button 3 gets "0103" and button 16 gets "0116"; each button
    // whose number is a multiple of five gets the extension room 5000 + b, e.g. "5005".
    auto& vexa = static_cast<TDevice_Vexa&>(d);
    vexa.SetPanelType(kVexaDefaultPanelString);
    const TVexaPanelChoice choice = VexaPanelChoiceOf(kVexaDefaultPanelString);
    for (int b = 1; b <= VexaButtonCount(choice); ++b) {
        TVexaNameListItem item;
        item.SetBtnNo(b);
        item.SetBtnIndex(b);
        item.SetBtnPos(VexaButtonPosition(choice, b));
        item.SetRoomNo(QStringLiteral("%1").arg(100 + b, 4, 10, QLatin1Char('0')));
        item.SetOwnerName(QStringLiteral("Resident %1").arg(b));
        if (b % 5 == 0)
            item.SetExtRoom1(QStringLiteral("%1").arg(5000 + b));
        vexa.AddNameList(item);
    }
}

// Every fourth address gets kIPNoEntry and the others get a % 200, so address 3 gets 3, address 4
// gets kIPNoEntry and address 200 gets 0.
void FillIPTable(TBaseDevice& d) {
    for (int a = 1; a <= kIPTableRows; ++a)
        static_cast<TDevice_KLA&>(d).SetIPMap(a, a % 4 == 0 ? kIPNoEntry : a % 200);
}

// Makes one item per row of the lift's dimensions, with the lift address r / RowsPerLift. Row 0
// gets kGroundRoomNo in every room; each other row gets only a first room, r % 10000 padded to
// four digits (row 2 gets "0002"), and leaves the rest empty.
void FillLift(TBaseDevice& d) {
    auto& lift = static_cast<TDevice_LiftBase&>(d);
    std::vector<TDALIFTItem> list;
    for (int r = 0; r < lift.Dims().Rows(); ++r) {
        TDALIFTItem item;
        item.SetLiftAddr(r / lift.Dims().RowsPerLift);
        item.SetAddrIndex(r);
        item.SetIntStr(TDevice_LiftBase::kDefaultIntStr);
        for (int n = 1; n <= TDALIFTItem::kRoomCount; ++n)
            item.SetRoomNo(n, r == 0   ? TDevice_LiftBase::kGroundRoomNo
                              : n == 1 ? QStringLiteral("%1").arg(r % 10000, 4, 10, QLatin1Char('0'))
                                       : QString());
        list.push_back(item);
    }
    lift.SetMapList(std::move(list));
}

using TFill = void (*)(TBaseDevice&);

// A project's list in its page of the window: the Vexa's name-list page, or the grid frame the
// other editors show the list in. The page works on the model, as the editor's does.
struct TListPage {
    // The model is made from the type that the project's file name gives and then loaded from that
    // file. A Vexa gets its name-list frame, whose list frame becomes Frame; any other type gets a
    // grid frame built from the named list, which must exist, because FindList's result is
    // dereferenced.
    std::unique_ptr<TBaseDevice> Model;
    QWidget Window;
    TVexaNameListFrame* Vexa = nullptr;
    TListGridFrame* Frame = nullptr;

    TListPage(const QString& project, const QString& list) {
        Model = CreateDeviceModel(DeviceTypeForFileName(project));
        Model->LoadFromFile(project);
        auto* layout = new QVBoxLayout(&Window);
        if (auto* vexa = dynamic_cast<TDevice_Vexa*>(Model.get())) {
            Vexa = new TVexaNameListFrame(&Window);
            Vexa->SetDevice(vexa);
            Vexa->LoadButtons();
            Frame = Vexa->ListFrame();
            layout->addWidget(Vexa);
        } else {
            Frame = new TListGridFrame(ProjectListGrid(*Model, *FindList(*FindDeviceType(*Model), list)),
                                       &Window);
            Frame->SetDevice(Model.get());
            Frame->Load();
            layout->addWidget(Frame);
        }
        Window.resize(1000, 700);
        Window.show();
        Window.activateWindow();
    }
    // What a save of the project writes: the page's rows into the model first.
    QByteArray Saved() {
        if (Vexa)
            Vexa->SaveButtons();
        else
            Frame->Save();
        return Model->SaveToBytes();
    }
};

// One Garv name, room "0101" and name "Ann", loaded into a grid frame in its own window.
struct TFixture {
    TDevice_Garv Garv;
    QWidget Window;
    TListGridFrame* Frame;

    TFixture() {
        Garv.AddNameListItem(TGarvNameListItem("0101", "Ann"));
        Frame = new TListGridFrame(TypeListGrid(typeid(TDevice_Garv), TListGridId::GarvNames), &Window);
        (new QVBoxLayout(&Window))->addWidget(Frame);
        Frame->SetDevice(&Garv);
        Frame->Load();
        Window.resize(700, 400);
        Window.show();
        Window.activateWindow();
    }
    void Click(const char* button) { ClickOn(Window, Frame->Button(button)); }
    // Lists the model's names as "room=name", e.g. "0101=Ann", so an import's effect can be
    // compared as one list.
    QStringList Names() const {
        QStringList names;
        for (const TGarvNameListItem& item : Garv.NameList())
            names << item.FDAddr() + QLatin1Char('=') + item.Name();
        return names;
    }
};
} // namespace

// Lets the fill function pointer be a column of the data tables.
Q_DECLARE_METATYPE(TFill)

class TestListGridFrameCsv : public QObject {
    Q_OBJECT
private slots:
    void init() { ResetMessages(); }

    // One bad value of one cell, typed into the list's grid and read from a file: the grid refuses
    // it with the message the import refuses the file with, whether the column's rule judges it as
    // it is typed, once stored, when its row is posted, or the list's rule on the whole row.
    void typedAndImportedCellRefusedAlike_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("list");
        QTest::addColumn<TFill>("fill");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed"); // empty: the cell emptied
        // Lambdas without captures convert to TFill, so each row can carry the fill for its own
        // list.
        const TFill garvNames = [](TBaseDevice& d) {
            static_cast<TDevice_Garv&>(d).AddNameListItem(TGarvNameListItem("0101", "Ann"));
        };
        const TFill garvMap = [](TBaseDevice& d) {
            static_cast<TDevice_Garv&>(d).AddMapItem(TGarvMapItem("GATE-1", "12", "0101"));
        };
        const TFill floorMap = [](TBaseDevice& d) {
            // The Pirn model is reached through TFDMapList; a dynamic_cast on a reference throws
            // std::bad_cast if the model is not one.
            auto& map = dynamic_cast<TFDMapList&>(d);
            map.AddMap(TFDMapItem("0101", "0102"));
            map.AddMap(TFDMapItem("0201", "0202"));
        };
        QTest::newRow("Garv room no., as typed") << "Garv"
                                                 << "names" << garvNames << 0 << "FDAddr"
                                                 << "01a1";
        QTest::newRow("Garv name emptied, when posted") << "Garv"
                                                        << "names" << garvNames << 0 << "Name"
                                                        << "";
        QTest::newRow("Garv label, as typed") << "Garv"
                                              << "map" << garvMap << 0 << "InputAddr"
                                              << "A!";
        QTest::newRow("Garv IP index, once stored") << "Garv"
                                                    << "map" << garvMap << 0 << "DorAddr"
                                                    << "240";
        // "0102" is already the second room in row 0, so typing it into row 1 repeats another
        // row's room.
        QTest::newRow("floor map room of another row, as typed") << "Pirn"
                                                                 << "mapping" << floorMap << 1 << "EFDAddr1"
                                                                 << "0102";
        QTest::newRow("lift room no., as typed") << "DA-LIFT"
                                                 << "map" << TFill(FillLift) << 2 << "RoomNo2"
                                                 << "12a4";
        QTest::newRow("IP number, when posted") << "QV-KLA"
                                                << "iptable" << TFill(FillIPTable) << 6 << "IP"
                                                << "300";
        // "0103" is button 3's room, so using it as button 1's extension room breaks the rule for
        // the whole row.
        QTest::newRow("Vexa extension room, the row's rule")
            << "Vexa"
            << "buttons" << TFill(FillVexa) << 0 << "ExtRoomNo1"
            << "0103";
        QTest::newRow("Vexa room no., the row's rule") << "Vexa"
                                                       << "buttons" << TFill(FillVexa) << 3 << "RoomNo"
                                                       << "12a";
    }
    // Builds a CSV file of the list's own rows with one cell changed and reads it against the
    // current rows, which must fail. It then types the same value into that cell, and the error
    // boxes must equal exactly the import's reason.
    void typedAndImportedCellRefusedAlike() {
        QFETCH(QString, type);
        QFETCH(QString, list);
        QFETCH(TFill, fill);
        QFETCH(int, row);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        const std::unique_ptr<TBaseDevice> model = CreateDeviceModel(type);
        fill(*model);
        const TListGrid grid = ProjectListGrid(*model, *FindList(*FindDeviceType(*model), list));

        // The file: the list as it stands with the one cell changed.
        TListRows rows = grid.ModelRows(model.get());
        // Rows are indexed by row and then by the grid's column for the field.
        rows[static_cast<size_t>(row)][grid.ColumnOf(field)] = typed;
        const TListImport import = ReadListCsv(grid, ListCsvBytes(grid, rows), grid.ModelRows(model.get()));
        QVERIFY(!import.Ok());

        QWidget window;
        auto* frame = new TListGridFrame(grid, &window);
        (new QVBoxLayout(&window))->addWidget(frame);
        frame->SetDevice(model.get());
        frame->Load();
        window.resize(1000, 700);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        TRecordingMessageUI ui;
        QTableView* view = frame->View();
        view->setFocus();
        // The view's column is looked up through the model, while the file's column came from the
        // grid's rows.
        view->setCurrentIndex(frame->Model()->index(row, frame->Model()->ColumnOfField(field)));
        QTest::keyClick(window.windowHandle(), Qt::Key_F2);
        QTRY_VERIFY(view->viewport()->findChild<QLineEdit*>());
        QTest::keyClick(window.windowHandle(), Qt::Key_A, Qt::ControlModifier);
        // Backspace after Ctrl+A empties the cell, so an empty typed value leaves it empty, as in
        // the Garv name case.
        QTest::keyClick(window.windowHandle(), Qt::Key_Backspace);
        for (QChar c : typed)
            QTest::keyClick(window.windowHandle(), c.toLatin1());
        QTest::keyClick(window.windowHandle(), Qt::Key_Return);
        // The check waits until the error boxes match, because some refusals come only when the
        // row is posted; only boxes of the Error kind are compared.
        QTRY_COMPARE(ui.Texts(TBoxKind::Error), QStringList{import.Fault->Reason});
    }

    void importThroughTheWindow_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("names"); // the model's list afterwards
        QTest::addColumn<QString>("box");       // the question, or the refusal
        QTest::newRow("replaced after Yes")
            << QByteArray("\xEF\xBB\xBFName;Room No.\r\n\"Lee, Ann\";0201\r\nBob;0202\r\n") << true
            << QStringList{"0201=Lee, Ann", "0202=Bob"} << GetMsg(Msg::ListImportAsk).arg("2", "in.csv");
        QTest::newRow("kept after Enter")
            << QByteArray("Room No.,Name\n0201,Lee\n") << false << QStringList{"0101=Ann"}
            << GetCountMsg(Msg::ListImportAsk, 1).arg("1", "in.csv");
        QTest::newRow("bad row refused")
            << QByteArray("Room No.,Name\n0201,Lee\n0202,Bob\n2x03,Cy\n") << false << QStringList{"0101=Ann"}
            << GetMsg(Msg::ListImportRefused)
                   .arg("in.csv", "Line 4, column 1 (Room No.): " + GetMsg(Msg::GarvInvalidRoomNo));
    }
    void importThroughTheWindow() {
        QFETCH(QByteArray, csv);
        QFETCH(bool, yes);
        QFETCH(QStringList, names);
        QFETCH(QString, box);
        QTemporaryDir dir;
        const QString path = dir.filePath("in.csv");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(csv);
        }
        TFixture f;
        TOneFileDialogs dialogs(path);
        TRecordingMessageUI ui;
        // A case counts as a question when its box text starts with the first eight characters of
        // the ask message; otherwise it is the refusal and no answer is queued.
        const bool refused = !box.startsWith(GetMsg(Msg::ListImportAsk).left(8));
        if (!refused && yes)
            ui.Expect(TAnswer::Yes);
        else if (!refused)
            ui.ExpectEnter(); // replacing the list is asked with No as the default
        QSignalSpy changed(f.Frame, &TListGridFrame::RowsChanged);
        QCOMPARE(f.Frame->Button(TListGridFrame::kImportCsvButton)->text(), GetMsg(Msg::ImportCsvCaption));

        f.Click(TListGridFrame::kImportCsvButton);

        QCOMPARE(dialogs.Captions, QStringList{GetMsg(Msg::ImportCsvCaption)});
        QCOMPARE(dialogs.Filters, QStringList{GetMsg(Msg::CsvFileFilter)});
        // No queued answer is left unused, and exactly one box came up.
        QCOMPARE(ui.PendingAnswers(), 0);
        QCOMPARE(ui.Count(), 1);
        QCOMPARE(ui.LastText(), box);
        QCOMPARE(f.Names(), names);
        QCOMPARE(f.Frame->Model()->rowCount(), names.size());
        // Column 1 of the model holds the name, whatever the file's column order was: "0201=Lee,
        // Ann" gives "Lee, Ann", and the kept list gives "Ann".
        QCOMPARE(f.Frame->Model()->index(0, 1).data().toString(), names.first().section('=', 1));
        // Only the replaced list, the one case with two names, raises RowsChanged, and it raises
        // it once.
        QCOMPARE(changed.count(), names.size() == 2 ? 1 : 0);
    }

    // One CSV file, one project: "Import CSV..." clicked in the window and answered Yes, and
    // vuzura-cli import, give the same project, or refuse the file with the same message and
    // change nothing. The window asks the question the CLI prints.
    void windowAndCliImportAlike_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("list");
        QTest::addColumn<TFill>("fill");
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("refusal"); // empty: imported
        // Only the key column and the names are given, so buttons 3, 12 and 16 get new names and
        // keep their other fields.
        QTest::newRow("Vexa: key and names only")
            << "Vexa"
            << "buttons" << TFill(FillVexa) << QByteArray("Index;Name Lable\r\n3;Ann\r\n12;Bob\r\n16;Cy\r\n")
            << QString();
        QTest::newRow("Vexa: key, rooms and names")
            << "Vexa"
            << "buttons" << TFill(FillVexa)
            << QByteArray(
                   "\xEF\xBB\xBFIndex;Room No.;Name Lable\r\n2;0202;Lee, Ann\r\n5;0205;\r\n9;0209;Cy\r\n")
            << QString();
        QTest::newRow("Vexa: a room 12A4 on line 3")
            << "Vexa"
            << "buttons" << TFill(FillVexa)
            << QByteArray("Index;Room No.;Name Lable\r\n2;0202;Ann\r\n3;12A4;Bob\r\n4;0204;Cy\r\n")
            << "Line 3, column 2 (Room No.): " + GetMsg(Msg::InvalidRoomNo) + " 12A4";
        // Comma-separated; "0103" is already button 3's room, so it cannot be button 1's second
        // extension room.
        QTest::newRow("Vexa: an extension room that is another row's room")
            << "Vexa"
            << "buttons" << TFill(FillVexa) << QByteArray("Index,ExtRoom No.2\n1,0103\n")
            << "Line 2, column 2 (ExtRoom No.2): " + GetMsg(Msg::RoomNoExists) + " 0103";
        // Address 3 gets 17, address "005" is emptied, and 246 gets 9.
        QTest::newRow("IP table: two addresses set, one emptied")
            << "QV-KLA"
            << "iptable" << TFill(FillIPTable) << QByteArray("DorAddr,IP\n3,17\n005,\n246,9\n") << QString();
        QTest::newRow("lift map: one room column")
            << "DA-LIFT"
            << "map" << TFill(FillLift) << QByteArray("Index;Room No.3\n2;0777\n3;0778\n") << QString();
    }
    void windowAndCliImportAlike() {
        QFETCH(QString, type);
        QFETCH(QString, list);
        QFETCH(TFill, fill);
        QFETCH(QByteArray, csv);
        QFETCH(QString, refusal);
        // The CLI is run as a separate program, so it must already be built next to the test.
        QVERIFY2(QFile::exists(BinPath(QStringLiteral("vuzura-cli"))), "vuzura-cli not built");
        QTemporaryDir dir;
        // The project is written and its model destroyed inside the block, so the page below loads
        // it fresh from the file.
        const QString project = dir.filePath("site" + ProjectFileExtension(type));
        {
            const std::unique_ptr<TBaseDevice> model = CreateDeviceModel(type);
            fill(*model);
            model->SaveToFile(project);
        }
        const QString in = dir.filePath("in.csv");
        QVERIFY(WriteBytes(in, csv));
        // The file's bytes before any import, so both CLI runs can be checked for whether they
        // changed it.
        const QByteArray before = FileBytes(project);

        TListPage page(project, list);
        // Kept so that a refusal can be shown to leave the page's model as it was loaded.
        const QString shownBefore = ProjectTextWithoutSaveTime(page.Model->SaveToBytes());
        TOneFileDialogs dialogs(in);
        TRecordingMessageUI ui;
        // Only an import that passes asks a question; a refusal shows an error box and needs no
        // answer.
        if (refusal.isEmpty())
            ui.ExpectYes();
        ClickOn(page.Window, page.Frame->Button(TListGridFrame::kImportCsvButton));
        QCOMPARE(ui.PendingAnswers(), 0);
        QCOMPARE(ui.Count(), 1);
        const QString windowText = ui.LastText();

        // Without --yes the CLI asks the same question and takes No: the file stays.
        TCliResult r = RunCli({"import", project, list, in});
        QCOMPARE(r.ExitCode, 1);
        QCOMPARE(FileBytes(project), before);
        if (!refusal.isEmpty()) {
            QCOMPARE(windowText, GetMsg(Msg::ListImportRefused).arg("in.csv", refusal));
            // The CLI's error output holds the window's refusal word for word, and the page saves
            // the same text as before the click.
            QVERIFY2(r.Err.contains(windowText), qPrintable(r.Err));
            QCOMPARE(ProjectTextWithoutSaveTime(page.Saved()), shownBefore);
            return;
        }
        // The CLI prints the window's question followed by " [no]", the answer it takes without
        // --yes.
        QVERIFY2(r.Err.contains(windowText + " [no]"), qPrintable(r.Err + "\n" + windowText));
        // Only the text before the fixed message's first '%' is compared, since the parts after it
        // are filled in per import.
        QVERIFY(windowText.startsWith(GetMsg(Msg::ListImportAskFixed).section('%', 0, 0)));

        // With --yes the import goes through and the file changes, and the window's saved project
        // must then match the CLI's text.
        r = RunCli({"--yes", "import", project, list, in});
        QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
        const QString byCli = ProjectTextWithoutSaveTime(FileBytes(project));
        QVERIFY(byCli != ProjectTextWithoutSaveTime(before));
        QCOMPARE(ProjectTextWithoutSaveTime(page.Saved()), byCli);
    }

    // Export writes a BOM, a comma-separated header and row, and CRLF line ends, and shows no box.
    void exportThroughTheWindow() {
        QTemporaryDir dir;
        const QString path = dir.filePath("out.csv");
        TFixture f;
        TOneFileDialogs dialogs(path);
        TRecordingMessageUI ui;
        f.Click(TListGridFrame::kExportCsvButton);
        QCOMPARE(ui.Count(), 0);
        QFile out(path);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), QByteArray("\xEF\xBB\xBF"
                                           "Room No.,Name\r\n0101,Ann\r\n"));
    }
};

QTEST_MAIN(TestListGridFrameCsv)
#include "tst_list_grid_frame_csv.moc"
