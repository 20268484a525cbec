// The Garv editor without a bus: its pages, the field and row rules of both grids, the 252-row
// limit, the buttons that stay off the bus, the project file round trip, and a picture of each
// page (with VUZURA_SCREENSHOT_DIR set, written there for the README).
#include "app/main_form.h"
#include "devices/garv_device.h"
#include "door_test_util.h"
#include "editors/door/garv_editor.h"
#include "framework/user_action.h"
#include "i18n/messages.h"
#include "protocol/cmd_manager.h"
#include "protocol/encodings.h"
#include "recording_message_ui.h"
#include "scripted_executor.h"
#include "widgets/record_table_model.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QWindow>

namespace {
using TEditor = TDoorEditor<TGarvWorkFrame>;

// Exercises the Garv editor's two record tables, the input map and the name list, with no bus. The
// device model is filled through Garv() and copied into the tables by LoadInputTable or
// LoadNameTable, and SaveInputTable and Save copy them back. Rows are typed with TRecordTable
// calls inside RunAction, which reports whether the action finished, and the rules are checked by
// the recorded messages and the table state (Insert, Edit, Browse). Download tests attach a
// TScriptedExecutor and require that no frame was sent. kMapFields and kNameFields give the field
// order in which rowRules types a row.
const QStringList kMapFields{"InputAddr", "DorAddr", "FDAddr"};
const QStringList kNameFields{"FDAddr", "Name"};

// Each field of the row becomes text in field order, so an empty value compares as an empty
// string.
QStringList RowValues(const TRecordTable& t, int row) {
    QStringList out;
    for (int f = 0; f < t.FieldCount(); ++f)
        out << t.Value(row, f).toString();
    return out;
}

QList<QStringList> Rows(const TRecordTable& t) {
    QList<QStringList> out;
    for (int row = 0; row < t.RecordCount(); ++row)
        out << RowValues(t, row);
    return out;
}

// Room numbers count up from 1000, zero-padded to four digits, with names N0, N1 and so on. A
// count of 3 gives 1000/N0, 1001/N1 and 1002/N2, so no two rows share a room and the duplicate
// rule never fires.
void FillNames(TDevice_Garv& device, int count) {
    for (int i = 0; i < count; ++i)
        device.AddNameListItem(TGarvNameListItem(IntToZeroPadStr(1000 + i, 4), QStringLiteral("N%1").arg(i)));
}

// Shared by rowRules and the file-value test; unlike the other IP messages it also says why 240 is
// left out.
const QString kIp240 = QStringLiteral(
    "Invalid IP Index:240 - the device takes it for an empty IP index; valid are 2 to 254 except 240");
} // namespace

class TstGarvEditor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterAllCommands(); }
    void init() { ResetMessages(); }

    // Checks what the editor exposes without any data: the tab captions, the grid object names,
    // the column headers, the button captions and the save dialog's filter and suffix.
    void pagesGridsAndButtons() {
        TEditor e("Garv");
        QVERIFY(e.Frame);
        QTabWidget* pages = e.Frame->WorkPage();
        QStringList captions;
        for (int i = 0; i < pages->count(); ++i)
            captions << pages->tabText(i);
        QCOMPARE(captions, QStringList({"Information", "Input Table", "Name List"}));
        QCOMPARE(e.Frame->MapListGrid()->objectName(), QStringLiteral("MapListGrid"));
        QCOMPARE(e.Frame->NameListGrid()->objectName(), QStringLiteral("NameListGrid"));
        QStringList mapHeaders;
        for (int c = 0; c < e.Frame->MappingModel()->columnCount(); ++c)
            mapHeaders << e.Frame->MappingModel()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(mapHeaders, QStringList({"Input Addrress", "IP Index", "Room No."}));
        QCOMPARE(e.Frame->NameListModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
        const QList<QPair<QPushButton*, QString>> buttons = {{e.Frame->Btn_EditMap(), "Edit"},
                                                             {e.Frame->Btn_AddMap(), "Add"},
                                                             {e.Frame->Btn_DownloadMap(), "Download Mapping"},
                                                             {e.Frame->Btn_DelMap(), "Delete"},
                                                             {e.Frame->Btn_Print(), "Print"},
                                                             {e.Frame->Btn_EditNameList(), "Edit"},
                                                             {e.Frame->Btn_AddNameList(), "Add"},
                                                             {e.Frame->Btn_DownloadNameList(), "Download"},
                                                             {e.Frame->Btn_DeleteNameList(), "Delete"},
                                                             {e.Frame->Btn_PrintNameList(), "Print"}};
        for (const auto& [button, caption] : buttons)
            QCOMPARE(button->text(), caption);
        QCOMPARE(e.Frame->SaveDialogFilter(), QStringLiteral("Garv Project File(*.garv)"));
        QCOMPARE(e.Frame->SaveDialogSuffix(), QStringLiteral("garv"));
    }

    // A new row typed field by field, then posted: each field rule runs when its value is put,
    // the row rules before the post. A refused value leaves the field as it was; a refused post
    // keeps the row pending.
    void rowRules_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("existing"); // a row posted before, for the name list
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("stored"); // empty: not posted
        const QStringList none;
        // Lower-case letters pass the field rule and are stored in upper case.
        QTest::newRow("map/lowerCaseStoredUpper") << "map" << none << QStringList{"ab-1", "12", "0101"}
                                                  << none << QStringList{"AB-1", "12", "0101"};
        // The underscore is refused when put, so the address stays empty and the post adds its own
        // message.
        QTest::newRow("map/underscore")
            << "map" << none << QStringList{"a_1", "12", "0101"}
            << QStringList{"Invalid Input Address", "Please Input Address"} << none;
        // A refused IP index stays in its cell: the row is refused again when it is posted.
        const QString ip1 = QStringLiteral("Invalid IP Index:1 - valid are 2 to 254 except 240");
        // IP index 1 is named twice: once when the value is put and again at the post, because the
        // refused value stays in the cell.
        QTest::newRow("map/ipIndex1")
            << "map" << none << QStringList{"A", "1", "0101"} << QStringList{ip1, ip1} << none;
        // 2 and 254 are the lowest and highest indexes the rules accept.
        QTest::newRow("map/ipIndex2")
            << "map" << none << QStringList{"A", "2", "0101"} << none << QStringList{"A", "2", "0101"};
        QTest::newRow("map/ipIndex254")
            << "map" << none << QStringList{"A", "254", "0101"} << none << QStringList{"A", "254", "0101"};
        const QString ip255 = QStringLiteral("Invalid IP Index:255 - valid are 2 to 254 except 240");
        QTest::newRow("map/ipIndex255")
            << "map" << none << QStringList{"A", "255", "0101"} << QStringList{ip255, ip255} << none;
        QTest::newRow("map/ipIndex240")
            << "map" << none << QStringList{"A", "240", "0101"} << QStringList{kIp240, kIp240} << none;
        // An empty IP index is accepted and stored empty.
        QTest::newRow("map/ipIndexEmpty")
            << "map" << none << QStringList{"A", "", "0101"} << none << QStringList{"A", "", "0101"};
        QTest::newRow("map/noAddress")
            << "map" << none << QStringList{"", "5", "0101"} << QStringList{"Please Input Address"} << none;
        QTest::newRow("map/noRoom") << "map" << none << QStringList{"A", "5", ""}
                                    << QStringList{"Please Input Room No."} << none;
        // The three-digit room is refused when put, so the post finds the room empty.
        QTest::newRow("map/threeDigitRoom")
            << "map" << none << QStringList{"A", "5", "101"}
            << QStringList{"Invalid Room No.", "Please Input Room No."} << none;
        QTest::newRow("names/ok") << "names" << none << QStringList{"0101", "Ann"} << none
                                  << QStringList{"0101", "Ann"};
        QTest::newRow("names/noRoom")
            << "names" << none << QStringList{"", "Ann"} << QStringList{"Please Input Room No."} << none;
        QTest::newRow("names/letterInRoom")
            << "names" << none << QStringList{"01a1", "Ann"}
            << QStringList{"Invalid Room No.", "Please Input Room No."} << none;
        QTest::newRow("names/noName")
            << "names" << none << QStringList{"0101", ""} << QStringList{"Please Input Name"} << none;
        // The 0101/Bob row is posted first; the new row's 0101 passes its field rule and is
        // refused only at the post.
        QTest::newRow("names/duplicateRoom")
            << "names" << QStringList{"0101", "Bob"} << QStringList{"0101", "Ann"}
            << QStringList{"This Room No. already exists!"} << none;
    }
    // Clicking Add puts the table into Insert. Each value is then put in its own RunAction, so a
    // refused field ends only that action and the later fields are still typed, and the row is
    // posted last. The row's messages must come in order, and the post must succeed exactly when a
    // stored row is expected.
    void rowRules() {
        QFETCH(QString, list);
        QFETCH(QStringList, existing);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, stored);
        TEditor e("Garv");
        TRecordingMessageUI ui;
        const bool names = list == "names";
        TRecordTable& t = names ? e.Frame->Query_NameList() : e.Frame->Query_Mapping();
        const QStringList& fields = names ? kNameFields : kMapFields;
        // The existing row goes in through the model and LoadNameTable, so it counts as posted
        // before Add.
        if (!existing.isEmpty()) {
            e.Frame->Garv().AddNameListItem(TGarvNameListItem(existing.at(0), existing.at(1)));
            e.Frame->LoadNameTable();
        }
        const int before = t.RecordCount();

        (names ? e.Frame->Btn_AddNameList() : e.Frame->Btn_AddMap())->click();
        QCOMPARE(t.State(), TTableState::Insert);
        for (int f = 0; f < fields.size(); ++f)
            RunAction([&] { t.SetFieldValue(fields.at(f), typed.at(f)); });
        const bool posted = RunAction([&] { t.Post(); });

        QCOMPARE(ui.Texts(), messages);
        QCOMPARE(posted, !stored.isEmpty());
        if (posted) {
            QCOMPARE(t.RecordCount(), before + 1);
            QCOMPARE(RowValues(t, t.RecordCount() - 1), stored);
            // A successful post marks the editor's data as changed.
            QVERIFY(e.Frame->DataChanged());
        } else {
            // A refused post keeps the row pending and adds no record.
            QCOMPARE(t.State(), TTableState::Insert);
            QCOMPARE(t.RecordCount(), before);
        }
    }

    // An IP index typed at the window that the rules refuse stays in its cell with the message,
    // which names the valid range; the row stays in edit until a valid index is typed, and only
    // that one reaches the model.
    void refusedIpIndexStaysInItsCellUntilCorrected() {
        // Types through the real window into the IP Index cell of a loaded row, first a refused
        // value and then a valid one. It checks the message, the cell text, the table state and
        // the model after each.
        TEditor e("Garv");
        TRecordingMessageUI ui;
        // The constructor takes input address, room and IP index, so this row shows as GATE, 12,
        // 0101 and column 1 holds 12.
        e.Frame->Garv().AddMapItem(TGarvMapItem("GATE", "0101", "12"));
        e.Frame->LoadInputTable();
        QWidget* top = &e.Host;
        top->resize(900, 700);
        top->show();
        top->activateWindow();
        // Key events sent to the window handle reach the grid only once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(top));
        QTableView* grid = e.Frame->MapListGrid();
        const QModelIndex cell = e.Frame->MappingModel()->index(0, 1);
        grid->setFocus();
        grid->setCurrentIndex(cell);
        QWindow* window = top->windowHandle();
        // F2 opens the cell editor and QTRY waits for its line edit. Ctrl+A with Backspace clears
        // the cell, each character goes as its Latin-1 key, which is enough for the digits typed
        // here, and Return commits.
        const auto type = [&](const QString& text) {
            QTest::keyClick(window, Qt::Key_F2);
            QTRY_VERIFY(grid->viewport()->findChild<QLineEdit*>());
            QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(window, Qt::Key_Backspace);
            for (QChar c : text)
                QTest::keyClick(window, c.toLatin1());
            QTest::keyClick(window, Qt::Key_Return);
        };

        type("1");
        QTRY_COMPARE(ui.Texts(), QStringList{"Invalid IP Index:1 - valid are 2 to 254 except 240"});
        // The refused text stays in the cell, the row stays in Edit and the model still holds 12.
        QCOMPARE(cell.data().toString(), QStringLiteral("1"));
        QCOMPARE(e.Frame->Query_Mapping().State(), TTableState::Edit);
        QCOMPARE(e.Frame->Garv().MapItem(0)->DorAddr(), QStringLiteral("12"));

        type("25");
        // The valid 25 commits the row and adds no message, so the count stays at 1.
        QTRY_COMPARE(e.Frame->Query_Mapping().State(), TTableState::Browse);
        QCOMPARE(ui.Count(), 1);
        QCOMPARE(cell.data().toString(), QStringLiteral("25"));
        // The table already shows 25, but the model gets it only when SaveInputTable copies the
        // table back.
        e.Frame->SaveInputTable();
        QCOMPARE(e.Frame->Garv().MapItem(0)->DorAddr(), QStringLiteral("25"));
    }

    // Only a new row is searched for a duplicate room number: an edited one may take any.
    void editedNameRowGetsNoDuplicateSearch() {
        // Gives the second row the first row's room number by editing it. The post succeeds
        // silently and both rows keep 0101, because only inserted rows are searched for
        // duplicates.
        TEditor e("Garv");
        TRecordingMessageUI ui;
        e.Frame->Garv().AddNameListItem(TGarvNameListItem("0101", "Ann"));
        e.Frame->Garv().AddNameListItem(TGarvNameListItem("0102", "Bob"));
        e.Frame->LoadNameTable();
        TRecordTable& t = e.Frame->Query_NameList();
        QVERIFY(RunAction([&] {
            // Last moves to the 0102/Bob row, which Edit then opens.
            t.Last();
            t.Edit();
            t.SetFieldValue("FDAddr", "0101");
            t.Post();
        }));
        QCOMPARE(Rows(t), QList<QStringList>({{"0101", "Ann"}, {"0101", "Bob"}}));
        QCOMPARE(ui.Count(), 0);
    }

    // "Add" adds no row and says nothing once 252 rows are there; rows from the model are all
    // shown, however many.
    void nameListAddStopsAt252Rows_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("added");
        QTest::newRow("251") << 251 << true;
        QTest::newRow("252") << 252 << false;
        // 300 rows loaded from the model are more than Add allows, yet all of them are shown.
        QTest::newRow("300fromFile") << 300 << false;
    }
    // Fills the model and loads the table, then clicks Add. The table enters Insert only below 252
    // rows, and even at the limit no message is shown.
    void nameListAddStopsAt252Rows() {
        QFETCH(int, rows);
        QFETCH(bool, added);
        TEditor e("Garv");
        TRecordingMessageUI ui;
        FillNames(e.Frame->Garv(), rows);
        e.Frame->LoadNameTable();
        QCOMPARE(e.Frame->Query_NameList().RecordCount(), rows);

        e.Frame->Btn_AddNameList()->click();

        QCOMPARE(e.Frame->Query_NameList().State() == TTableState::Insert, added);
        // The view counts a pending inserted row, so 251 rows give 252 view rows while RecordCount
        // stays at 251.
        QCOMPARE(e.Frame->Query_NameList().ViewRowCount(), rows + (added ? 1 : 0));
        QCOMPARE(ui.Count(), 0);
    }

    // "Delete" asks first and deletes the current row on Yes only.
    void deleteAsksFirst_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void deleteAsksFirst() {
        QFETCH(bool, yes);
        TEditor e("Garv");
        TRecordingMessageUI ui;
        e.Frame->Garv().AddMapItem(TGarvMapItem("GATE", "0101", "12"));
        e.Frame->Garv().AddMapItem(TGarvMapItem("BACK", "0102", ""));
        e.Frame->LoadInputTable();
        // Queues the answer for this question text; PendingAnswers of 0 afterwards shows the
        // question was asked and answered.
        ui.Expect(yes ? TAnswer::Yes : TAnswer::No, "Will delete this record,Whether to continue?");
        e.Frame->Btn_DelMap()->click();
        // Yes removes one of the two rows, and No keeps both.
        QCOMPARE(e.Frame->Query_Mapping().RecordCount(), yes ? 1 : 2);
        QCOMPARE(ui.PendingAnswers(), 0);
        // An empty table asks nothing.
        e.Frame->Btn_DeleteNameList()->click();
        // Only the earlier question was recorded, so the empty name list asked nothing.
        QCOMPARE(ui.Count(), 1);
    }

    // Without a link the download buttons say so at once: no exchange, the model as it was (the
    // table's rows are not copied in).
    void downloadButtonsWithoutALinkSaySo_data() {
        QTest::addColumn<QString>("list");
        QTest::newRow("map") << "map";
        QTest::newRow("names") << "names";
    }
    // Attaches a scripted bus but clears Linked, then leaves a row pending in the chosen table and
    // clicks its download button.
    void downloadButtonsWithoutALinkSaySo() {
        QFETCH(QString, list);
        TEditor e("Garv");
        TRecordingMessageUI ui;
        TScriptedExecutor bus;
        e.Host.BusInUse = &bus;
        e.Host.Linked = false;
        TDevice_Garv& g = e.Frame->Garv();
        g.AddMapItem(TGarvMapItem("GATE", "0101", "12"));
        g.AddNameListItem(TGarvNameListItem("0101", "Ann"));
        e.Frame->LoadInputTable();
        e.Frame->LoadNameTable();
        const bool names = list == "names";
        TRecordTable& t = names ? e.Frame->Query_NameList() : e.Frame->Query_Mapping();
        // The pending row is posted by the download click before the link is checked, but it never
        // reaches the model, because the tables are not copied into it.
        QVERIFY(RunAction([&] {
            t.Append();
            t.SetFieldValue(names ? "FDAddr" : "InputAddr", names ? "0202" : "SIDE");
            t.SetFieldValue(names ? "Name" : "FDAddr", names ? "Cid" : "0202");
        }));

        (names ? e.Frame->Btn_DownloadNameList() : e.Frame->Btn_DownloadMap())->click();

        QCOMPARE(ui.Texts(), QStringList{"The device not connected"});
        QCOMPARE(bus.SentFrames().size(), 0);
        QCOMPARE(t.RecordCount(), 2); // the pending row was posted
        // The model lists still hold only the items loaded before the row was added.
        QCOMPARE(g.MapList(), std::vector<TGarvMapItem>{TGarvMapItem("GATE", "0101", "12")});
        QCOMPARE(g.NameList(), std::vector<TGarvNameListItem>{TGarvNameListItem("0101", "Ann")});
    }

    // A pending row that breaks a row rule stops the download button before the link matters.
    void downloadButtonPostsThePendingRowFirst() {
        // Add leaves an empty map row pending, and the download click posts it first. The missing
        // address stops the action, so the table stays in Insert and nothing is sent.
        TEditor e("Garv");
        TRecordingMessageUI ui;
        TScriptedExecutor bus;
        e.Host.BusInUse = &bus;
        e.Frame->Btn_AddMap()->click();
        e.Frame->Btn_DownloadMap()->click();
        QCOMPARE(ui.Texts(), QStringList{"Please Input Address"});
        QCOMPARE(e.Frame->Query_Mapping().State(), TTableState::Insert);
        QCOMPARE(bus.SentFrames().size(), 0);
    }

    // Open shows both lists whole (a long label too); Save takes the tables back, edits included.
    void projectFileRoundTrip() {
        // Writes the project through a plain model, opens it, appends a name row and saves. A
        // fresh model then reads the file back, with the map unchanged and the new row after the
        // loaded one.
        QTemporaryDir dir;
        const QString file = dir.filePath("p.garv");
        TDevice_Garv source;
        source.SetProjectName("Harbour View");
        source.AddMapItem(TGarvMapItem("GATE-NORTH", "0101", "12"));
        source.AddMapItem(TGarvMapItem("B", "0102", ""));
        source.AddNameListItem(TGarvNameListItem("0101", "Ann"));
        source.SaveToFile(file);
        TEditor e("Garv");
        TRecordingMessageUI ui;
        TDoorScriptedDialogs dialogs;

        QVERIFY(RunUserAction([&] { e.Frame->OpenFile(file); }));
        // Rows show input address, IP index and room, while the map items were built with input
        // address, room and IP index.
        QCOMPARE(Rows(e.Frame->Query_Mapping()),
                 QList<QStringList>({{"GATE-NORTH", "12", "0101"}, {"B", "", "0102"}}));
        QCOMPARE(Rows(e.Frame->Query_NameList()), QList<QStringList>({{"0101", "Ann"}}));
        QCOMPARE(e.Frame->Edit_ProjectName()->text(), QStringLiteral("Harbour View"));
        // Opening a file does not count as a change.
        QVERIFY(!e.Frame->DataChanged());

        // The appended row is left pending; Save takes it into the model along with the posted
        // rows.
        QVERIFY(RunAction([&] {
            TRecordTable& t = e.Frame->Query_NameList();
            t.Append();
            t.SetFieldValue("FDAddr", "0103");
            t.SetFieldValue("Name", "Cid");
        }));
        QVERIFY(RunUserAction([&] { e.Frame->Save(); }));

        TDevice_Garv saved;
        saved.LoadFromFile(file);
        QCOMPARE(saved.MapList(), source.MapList());
        QCOMPARE(saved.NameList(), std::vector<TGarvNameListItem>({{"0101", "Ann"}, {"0103", "Cid"}}));
        QCOMPARE(ui.Count(), 0);
    }

    // A value the grid would refuse to take from the keyboard opens and shows as the file holds it;
    // the map's download refuses it with the list and the row named, before anything is sent.
    void fileValueTheRulesRefuseOpensAndIsRefusedOnDownload_data() {
        QTest::addColumn<QString>("ipIndex");
        QTest::addColumn<QString>("message");
        // The prefix names the list and the second map item, which holds the refused index.
        QTest::newRow("the empty mark") << "240"
                                        << "Maps entry 2: " + kIp240;
        QTest::newRow("beyond 254") << "300"
                                    << "Maps entry 2: Invalid IP Index:300 - valid are 2 to 254 except 240";
        QTest::newRow("letters") << "1a"
                                 << "Maps entry 2: Invalid IP Index:1a - valid are 2 to 254 except 240";
    }
    // Writes a second map row whose IP index the field rule would refuse, and opens the file with
    // no message and the device file set. The row must show exactly as the file holds it. The
    // map's download then refuses it, naming the entry, before any frame is sent.
    void fileValueTheRulesRefuseOpensAndIsRefusedOnDownload() {
        QFETCH(QString, ipIndex);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString file = dir.filePath("p.garv");
        TDevice_Garv source;
        source.AddMapItem(TGarvMapItem("GATE", "0101", "12"));
        source.AddMapItem(TGarvMapItem("SIDE", "0102", ipIndex));
        source.SaveToFile(file);
        TEditor e("Garv");
        TRecordingMessageUI ui;
        TDoorScriptedDialogs dialogs;
        TScriptedExecutor bus;
        e.Host.BusInUse = &bus;

        QVERIFY(RunUserAction([&] { e.Frame->OpenFile(file); }));
        QCOMPARE(ui.Count(), 0);
        QCOMPARE(e.Frame->Device()->DeviceFile(), file);
        QCOMPARE(Rows(e.Frame->Query_Mapping()),
                 QList<QStringList>({{"GATE", "12", "0101"}, {"SIDE", ipIndex, "0102"}}));

        e.Frame->Btn_DownloadMap()->click();
        QCOMPARE(ui.Texts(), QStringList{message});
        QCOMPARE(bus.SentFrames().size(), 0);
    }

    // Fills the model with five map rows (rooms 0101 to 0105, IP indexes 10 to 14) and four name
    // rows, loads both tables, and grabs the host once for each of the two grid pages.
    void everyPageIsPictured() {
        QTemporaryDir temp;
        const QString wanted = qEnvironmentVariable("VUZURA_SCREENSHOT_DIR");
        const QString out = wanted.isEmpty() ? temp.path() : wanted;
        TRecordingMessageUI ui;
        TEditor e("Garv");
        TDevice_Garv& g = e.Frame->Garv();
        g.SetProjectName("Harbour View");
        g.SetDeviceName("Block C");
        const char* labels[] = {"GATE-N", "GATE-S", "GARAGE", "LOBBY-1", "LOBBY-2"};
        for (int i = 0; i < 5; ++i)
            g.AddMapItem(TGarvMapItem(labels[i], IntToZeroPadStr(101 + i, 4), QString::number(10 + i)));
        const char* residents[] = {"A. Fischer", "B. Okafor", "C. Lindqvist", "D. Moreau"};
        for (int i = 0; i < 4; ++i)
            g.AddNameListItem(TGarvNameListItem(IntToZeroPadStr(101 + i, 4), residents[i]));
        e.Frame->LoadInputTable();
        e.Frame->LoadNameTable();
        const QSize size = kDefaultClientSize; // as a user first sees the editor
        e.Host.resize(size);
        e.Frame->setGeometry(QRect(QPoint(0, 0), size));
        e.Host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e.Host));
        // Page_Param holds the input table, so it is saved as input-table.
        for (const auto& [page, name] :
             {std::pair<QWidget*, const char*>{e.Frame->Page_Param(), "input-table"},
              {e.Frame->Page_NameList(), "name-list"}}) {
            e.Frame->WorkPage()->setCurrentWidget(page);
            const QString file = QStringLiteral("%1/garv-%2.png").arg(out, QLatin1String(name));
            const QImage shot = e.Host.grab().toImage();
            QVERIFY2(shot.save(file), qPrintable(file));
        }
        // No message box may appear while the pages are shown.
        QCOMPARE(ui.Count(), 0);
    }
};

// QTEST_MAIN supplies main, and the moc include is needed for the Q_OBJECT class defined in this
// file.
QTEST_MAIN(TstGarvEditor)
#include "tst_garv_editor.moc"
