// The "Monitor Mapping" frame offscreen: the entry dialog's checks, the buttons, the table and
// the model kept apart until saved, and the bus steps against scripted replies.
#include "devices/door_devices.h"
#include "devices/switch_device.h"
#include "editors/door/door_test_util.h"
#include "editors/fd_mapping/fd_mapping_form.h"
#include "editors/fd_mapping/fd_mapping_frame.h"
#include "i18n/messages.h"
#include "protocol/cmd_manager.h"
#include "recording_message_ui.h"
#include "scripted_executor.h"
#include "transport/frame_codec.h"
#include "widgets/limit_typing.h"
#include "widgets/record_table_model.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>
#include <memory>
#include <vector>

namespace {
// "0101/0102/" as an entry.
TFDMapItem ItemOf(const QString& text) {
    // Splits "room/ext1/ext2" on '/'. value() gives an empty string for a missing part, so
    // "0101/0102" and "0101/0102/" both give an empty expansion 2.
    const QStringList parts = text.split(QLatin1Char('/'));
    return TFDMapItem(parts.value(0), parts.value(1), parts.value(2));
}

// The three addresses in the table's column order: room, expansion 1, expansion 2.
QStringList RowOf(const TFDMapItem& item) {
    return {item.FDAddr(), item.EFDAddr1(), item.EFDAddr2()};
}

// A Pirn frame over its own model, with a scripted user in front of the entry dialog.
class TFrameFixture {
public:
    // Binds the frame to its own Pirn model and replaces the dialog's modal run with the scripted
    // user below.
    TFrameFixture() {
        Frame.SetDevice(&Pirn);
        // Records what the dialog opened with. With nothing queued it returns Rejected, as a user
        // pressing Cancel would; otherwise it fills the three edits, presses OK and returns
        // whatever result the OK handler left on the form.
        Frame.SetDialogRunner([this](TFDMappingForm& form) {
            Shown.append(QStringList{form.Edit_FDAddr()->text(), form.Edit_EFDAddr1()->text(),
                                     form.Edit_EFDAddr2()->text()});
            if (Typed.isEmpty())
                return int(QDialog::Rejected);
            // takeFirst takes entries in order, one per dialog shown.
            const QStringList typed = Typed.takeFirst();
            form.Edit_FDAddr()->setText(typed.value(0));
            form.Edit_EFDAddr1()->setText(typed.value(1));
            form.Edit_EFDAddr2()->setText(typed.value(2));
            form.Btn_OKClick();
            // A dialog the checks kept open is left with Cancel; the typed values stay in it.
            StillTyped = QStringList{form.Edit_FDAddr()->text(), form.Edit_EFDAddr1()->text(),
                                     form.Edit_EFDAddr2()->text()};
            return form.result();
        });
    }

    // Replaces the model's entries, then LoadMapping copies them into the table the grid shows.
    void Load(const QStringList& entries) {
        Pirn.ClearMap();
        for (const QString& e : entries)
            Pirn.AddMap(ItemOf(e));
        Frame.LoadMapping();
    }

    // Reads the first three columns of every table row by index; tests use it to compare the table
    // with the model.
    QList<QStringList> TableRows() {
        QList<QStringList> rows;
        TRecordTable& t = Frame.Query_Mapping();
        for (int r = 0; r < t.RecordCount(); ++r)
            rows.append(
                QStringList{t.Value(r, 0).toString(), t.Value(r, 1).toString(), t.Value(r, 2).toString()});
        return rows;
    }

    // The model's entries. The tests compare them with what was loaded to show that the model
    // changes only on a save.
    QList<QStringList> ModelRows() const {
        QList<QStringList> rows;
        for (const TFDMapItem& item : Pirn.FDMapList())
            rows.append(RowOf(item));
        return rows;
    }

    TDevice_Pirn Pirn;
    TPirnFDMappingFrame Frame;
    QList<QStringList> Typed; // what the user types in each dialog shown, then presses OK
    QList<QStringList> Shown; // what each dialog showed when it opened
    QStringList StillTyped;   // the dialog's edits after OK
};

// Turns "a/b/c" strings into rows of the same shape as TableRows and ModelRows.
QList<QStringList> Rows(const QStringList& entries) {
    QList<QStringList> out;
    for (const QString& e : entries)
        out.append(RowOf(ItemOf(e)));
    return out;
}
} // namespace

class TstFDMappingFrame : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterAllCommands(); }
    void init() { ResetMessages(); }

    // The dialog's eleven checks in order, reached through "Add" and "Edit". A refused entry
    // leaves the table as it was and the dialog with the values typed.
    void entryDialogChecks_data() {
        QTest::addColumn<QStringList>("table");
        // With editRow 0 on an empty table, "Edit" behaves like "Add" and opens with empty edits.
        QTest::addColumn<int>("editRow"); // -1: "Add"
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error"); // empty: accepted
        QTest::addColumn<QStringList>("after");

        const QStringList one{"0101/0102/"};
        const QStringList two{"0101/0102/0103", "0201/0202/"};
        // Accepted
        QTest::newRow("add without expansion 2") << QStringList{} << -1 << "0101/0102/"
                                                 << "" << QStringList{"0101/0102/"};
        QTest::newRow("blanks around are trimmed") << one << -1 << " 0301 /0302 / 0303"
                                                   << "" << QStringList{"0101/0102/", "0301/0302/0303"};
        QTest::newRow("edit without changes") << two << 0 << "0101/0102/0103"
                                              << "" << two;
        QTest::newRow("edit one value, the others unchanged")
            << two << 0 << "0101/0102/0104"
            << "" << QStringList{"0101/0102/0104", "0201/0202/"};
        QTest::newRow("edit on an empty table adds a row") << QStringList{} << 0 << "0101/0102/"
                                                           << "" << QStringList{"0101/0102/"};
        // 1, 2: required values, checked before validity
        QTest::newRow("1 room empty") << one << -1 << "/0202/"
                                      << "Please input the RoomNo." << one;
        QTest::newRow("1 room blanks only") << one << -1 << "   /0202/"
                                            << "Please input the RoomNo." << one;
        // "101" is also an invalid room, yet the message is about the empty expansion 1: both
        // required checks come before the four-digit checks.
        QTest::newRow("2 expansion 1 empty before invalid room") << one << -1 << "101//"
                                                                 << "Please input the expand RoomNo." << one;
        // 3, 4, 5: four digits
        QTest::newRow("3 three-digit room") << one << -1 << "101/0202/"
                                            << "Invalid RoomNo. 101" << one;
        QTest::newRow("4 expansion 1 with a letter") << one << -1 << "0201/02a2/"
                                                     << "Invalid RoomNo. 02a2" << one;
        QTest::newRow("5 five-digit expansion 2") << one << -1 << "0201/0202/02020"
                                                  << "Invalid RoomNo. 02020" << one;
        // 6, 7, 8: values in use in any of the three columns
        QTest::newRow("6 room in use as an expansion") << one << -1 << "0102/0202/"
                                                       << "This RoomNo. already exist! 0102" << one;
        QTest::newRow("7 expansion 1 in use as a room") << one << -1 << "0201/0101/"
                                                        << "This RoomNo. already exist! 0101" << one;
        QTest::newRow("8 expansion 2 is another entry's room") << one << -1 << "0201/0202/0101"
                                                               << "This RoomNo. already exist! 0101" << one;
        // While editing row 0, 0201 is row 1's room, so it is refused as expansion 2.
        QTest::newRow("8 edit: a new expansion 2 in use") << two << 0 << "0101/0102/0201"
                                                          << "This RoomNo. already exist! 0201" << two;
        // 9, 10, 11: the three values of the entry differ
        QTest::newRow("9 room equal to expansion 1") << QStringList{} << -1 << "0101/0101/"
                                                     << "This RoomNo. already exist! 0101" << QStringList{};
        QTest::newRow("10 room equal to expansion 2") << QStringList{} << -1 << "0101/0102/0101"
                                                      << "This RoomNo. already exist! 0101" << QStringList{};
        QTest::newRow("11 expansion 1 equal to expansion 2")
            << QStringList{} << -1 << "0101/0102/0102"
            << "This RoomNo. already exist! 0102" << QStringList{};
        // When editing, the entry's own expansion 1 (0102) may stay, but repeating it as expansion
        // 2 is refused.
        QTest::newRow("8 edit: expansion 2 repeating the entry's own expansion 1")
            << one << 0 << "0101/0102/0102"
            << "This RoomNo. already exist! 0102" << one;
    }
    void entryDialogChecks() {
        QFETCH(QStringList, table);
        QFETCH(int, editRow);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        QFETCH(QStringList, after);
        TFrameFixture f;
        TRecordingMessageUI ui;
        f.Load(table);
        QSignalSpy changed(&f.Frame, &TFDMappingFrame::MappingChanged);
        // The typed string is split into the three edit values, keeping any blanks.
        f.Typed = {typed.split(QLatin1Char('/'))};

        if (editRow < 0) {
            f.Frame.Btn_AddMapClick();
        } else {
            // MoveTo is skipped on an empty table, where there is no row to move to.
            if (!table.isEmpty())
                f.Frame.Query_Mapping().MoveTo(editRow);
            f.Frame.Btn_EditMapClick();
        }

        QCOMPARE(f.Shown.size(), 1);
        // The dialog opens with empty edits for "Add" or for "Edit" on an empty table; otherwise
        // it opens with the edited row's values.
        const QStringList opened =
            editRow < 0 || table.isEmpty() ? QStringList{"", "", ""} : RowOf(ItemOf(table.at(editRow)));
        QCOMPARE(f.Shown.at(0), opened);
        QCOMPARE(f.TableRows(), Rows(after));
        if (error.isEmpty()) {
            QCOMPARE(ui.Count(), 0);
            // MappingChanged fires once only when the table's content changed, so an edit without
            // changes gives 0.
            QCOMPARE(changed.count(), after == table ? 0 : 1);
        } else {
            QCOMPARE(ui.Texts(), QStringList{error});
            QCOMPARE(ui.LastKind(), std::optional(TBoxKind::Error));
            // After a refusal the edits still hold what was typed, untrimmed, e.g. "   " for the
            // blank room.
            QCOMPARE(f.StillTyped, typed.split(QLatin1Char('/')));
            QCOMPARE(changed.count(), 0);
        }
        // The model learns of the table only when it is saved.
        QCOMPARE(f.ModelRows(), Rows(table));
    }

    void addOpensNoDialogAtNinetyEntries_data() {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("dialogs");
        QTest::newRow("89") << 89 << 1;
        QTest::newRow("90") << 90 << 0;
        QTest::newRow("105 read from a device") << 105 << 0;
    }
    void addOpensNoDialogAtNinetyEntries() {
        QFETCH(int, entries);
        QFETCH(int, dialogs);
        TFrameFixture f;
        TRecordingMessageUI ui;
        QStringList table;
        // Entries "1000/3000/", "1001/3001/" and so on are four-digit and all distinct, so every
        // one loads.
        for (int i = 0; i < entries; ++i)
            table << QStringLiteral("%1/%2/").arg(1000 + i).arg(3000 + i);
        f.Load(table);
        f.Typed = {{"0101", "0102", ""}};

        f.Frame.Btn_AddMapClick();

        QCOMPARE(f.Shown.size(), dialogs);
        // At 89 entries the dialog adds the 90th. At 90, or at 105 loaded from a device, "Add"
        // opens nothing and shows no message.
        QCOMPARE(f.Frame.Query_Mapping().RecordCount(), entries + dialogs);
        QCOMPARE(ui.Count(), 0);
    }

    void deleteAsksBeforeRemovingTheCurrentRow() {
        TFrameFixture f;
        TRecordingMessageUI ui;
        QSignalSpy changed(&f.Frame, &TFDMappingFrame::MappingChanged);
        f.Load({"0101/0102/", "0201/0202/", "0301/0302/"});
        f.Frame.Query_Mapping().MoveTo(1);
        const QString question = QStringLiteral("Will delete this record,Whether to continue?");

        // Answering No keeps all three rows. Answering Yes then removes only the current row, row
        // 1 ("0201/0202/"), and fires MappingChanged once.
        ui.ExpectNo(question);
        f.Frame.Btn_DelMapClick();
        QCOMPARE(f.Frame.Query_Mapping().RecordCount(), 3);

        ui.ExpectYes(question);
        f.Frame.Btn_DelMapClick();
        QCOMPARE(f.TableRows(), Rows({"0101/0102/", "0301/0302/"}));
        QCOMPARE(changed.count(), 1);

        f.Load({});
        f.Frame.Btn_DelMapClick(); // nothing to delete: no question
        // The count is 2 because of the two questions asked; deleting from an empty table asks
        // nothing. Faults stays empty: no box appeared that the recorder did not expect.
        QCOMPARE(ui.Count(), 2);
        QVERIFY(ui.Faults().isEmpty());
    }

    // A cell edited in the grid obeys the dialog's rules: a refused value leaves the cell as it
    // was, with the dialog's message; an accepted one goes into the table, and into the model with
    // SaveMapping.
    void cellEditsObeyTheDialogsRules_data() {
        // The fixture's rows are "0101/0102/" and "0201/0202/0203"; columns 0, 1 and 2 are room,
        // expansion 1 and expansion 2.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error"); // empty: accepted
        QTest::newRow("letters") << 0 << 1 << "ABCDEFGHIJ"
                                 << "Invalid RoomNo. ABCDEFGHIJ";
        QTest::newRow("three digits") << 0 << 0 << "101"
                                      << "Invalid RoomNo. 101";
        QTest::newRow("room emptied") << 0 << 0 << ""
                                      << "Please input the RoomNo.";
        QTest::newRow("expansion 1 emptied") << 1 << 1 << ""
                                             << "Please input the expand RoomNo.";
        QTest::newRow("used in another row") << 1 << 1 << "0101"
                                             << "This RoomNo. already exist! 0101";
        // In row 1, 0201 is the row's own room, so it is refused as expansion 2.
        QTest::newRow("same as its room") << 1 << 2 << "0201"
                                          << "This RoomNo. already exist! 0201";
        QTest::newRow("new expansion 2") << 0 << 2 << "0103"
                                         << "";
        // Expansion 2 may be emptied, but the room and expansion 1 may not.
        QTest::newRow("expansion 2 emptied") << 1 << 2 << ""
                                             << "";
        QTest::newRow("new room") << 1 << 0 << "0301"
                                  << "";
    }
    void cellEditsObeyTheDialogsRules() {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        TFrameFixture f;
        TRecordingMessageUI ui;
        f.Load({"0101/0102/", "0201/0202/0203"});
        QSignalSpy changed(&f.Frame, &TFDMappingFrame::MappingChanged);
        TRecordTableModel* model = f.Frame.MappingModel();
        QList<QStringList> expected = f.TableRows();
        if (error.isEmpty())
            expected[row][column] = typed;

        // setData returns true only for an accepted value; a refused one leaves the cell as it
        // was.
        QCOMPARE(model->setData(model->index(row, column), typed), error.isEmpty());

        QCOMPARE(f.TableRows(), expected);
        QCOMPARE(ui.Texts(TBoxKind::Error), error.isEmpty() ? QStringList() : QStringList{error});
        QCOMPARE(changed.count(), error.isEmpty() ? 1 : 0);
        // ReadMapping copies the table into the model, which then equals the table, whether the
        // cell changed or not.
        f.Frame.ReadMapping();
        QCOMPARE(f.ModelRows(), expected);
    }

    // The in-place editor limits typing to the field's ten characters but shows a longer value
    // from the model whole.
    void cellEditorLimitsTypingOnly() {
        TFrameFixture f;
        f.Load({"0101/0102/"});
        f.Frame.show();
        QTableView* grid = f.Frame.NameListGrid();
        const QModelIndex cell = f.Frame.MappingModel()->index(0, 1);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* edit = grid->viewport()->findChild<QLineEdit*>();
        QVERIFY(edit);
        // 32767 is QLineEdit's default maxLength, so a longer value from the model is shown whole;
        // TypingLimit carries the ten-character limit that applies only to typing.
        QCOMPARE(edit->maxLength(), 32767);
        QCOMPARE(TypingLimit(edit), 10);
    }

    void showMappingReplacesTheTableFromTheModel() {
        TFrameFixture f;
        QSignalSpy changed(&f.Frame, &TFDMappingFrame::MappingChanged);
        f.Load({"0101/0102/"});
        f.Pirn.ClearMap();
        // The model is changed behind the table, which still shows "0101/0102/", so the check sees
        // ShowMapping replace it.
        f.Pirn.AddMap(ItemOf("0501/0502/0503"));
        f.Pirn.AddMap(ItemOf("0601/0602/"));

        f.Frame.ShowMapping();

        QCOMPARE(f.TableRows(), Rows({"0501/0502/0503", "0601/0602/"}));
        QCOMPARE(f.Frame.Query_Mapping().RecNo(), 0);
        QCOMPARE(f.Frame.NameListGrid()->model()->rowCount(), 2);
        // Refilling the table from the model puts the cursor on the first row and fires no
        // MappingChanged.
        QCOMPARE(changed.count(), 0);
    }

    // "Download Mapping" stores the table into the model and writes it with the frame's pair.
    void downloadMappingWritesTheTable_data() {
        QTest::addColumn<bool>("switchFrame");
        QTest::addColumn<QStringList>("table");
        QTest::addColumn<int>("frames");
        QTest::newRow("Pirn/empty") << false << QStringList{} << 1;
        QTest::newRow("Pirn/two") << false << QStringList{"0101/0102/", "0201/0202/0203"} << 2;
        QTest::newRow("switch/empty") << true << QStringList{} << 1;
        QTest::newRow("switch/two") << true << QStringList{"0101/0102/", "0201/0202/0203"} << 2;
    }
    void downloadMappingWritesTheTable() {
        QFETCH(bool, switchFrame);
        QFETCH(QStringList, table);
        QFETCH(int, frames);
        TScriptedExecutor bus;
        // The fallback answers every frame that has no queued reply with a default step, so each
        // frame the download sends is accepted.
        bus.SetFallback([](const QByteArray&) { return TScriptedExecutor::TStep{}; });
        TRecordingMessageUI ui;
        TDevice_Pirn pirn;
        TDevice_KLA kla;
        TPirnFDMappingFrame pirnFrame;
        TKLAFDMappingFrame klaFrame;
        pirnFrame.SetDevice(&pirn);
        klaFrame.SetDevice(&kla);
        pirnFrame.SetBus([&bus] { return static_cast<TBus*>(&bus); });
        klaFrame.SetBus([&bus] { return static_cast<TBus*>(&bus); });
        // The same body runs for both frame classes through the base reference; only the device
        // and the frame byte differ.
        TFDMappingFrame& frame = switchFrame ? static_cast<TFDMappingFrame&>(klaFrame) : pirnFrame;
        TRecordTable& t = frame.Query_Mapping();
        // Rows are appended to the table directly, so the model is empty until the download stores
        // them.
        for (const QString& e : table) { // typed in the grid, not yet in the model
            const TFDMapItem item = ItemOf(e);
            t.Append();
            t.SetFieldValue("FDAddr", item.FDAddr());
            t.SetFieldValue("EFDAddr1", item.EFDAddr1());
            t.SetFieldValue("EFDAddr2", item.EFDAddr2());
            t.Post();
        }

        frame.Btn_DownloadMapClick();

        QCOMPARE(bus.SentFrames().size(), frames);
        for (const QByteArray& sent : bus.SentFrames())
            QCOMPARE(uint8_t(sent.at(1)), uint8_t(switchFrame ? 0x76 : 0x3E));
        // The first frame's payload is "00" whether the table is empty or not; an empty table
        // sends that frame alone.
        QCOMPARE(FramePayload(bus.SentFrames().at(0)), QByteArray("00"));
        QCOMPARE(ui.Texts(), QStringList{"Download success!"});
        QCOMPARE(ui.LastKind(), std::optional(TBoxKind::Info));
        const std::vector<TFDMapItem>& stored = switchFrame ? kla.FDMapList() : pirn.FDMapList();
        // After the download the model holds exactly the table's rows, in order.
        QCOMPARE(int(stored.size()), table.size());
        for (int i = 0; i < table.size(); ++i)
            QCOMPARE(RowOf(stored[size_t(i)]), RowOf(ItemOf(table.at(i))));
    }

    // In an editor "Download Mapping" is the type's "mapping" area: without a device it says so
    // at once, an entry that cannot be sent is refused with its row before anything goes out.
    void downloadInAnEditorRunsTheMappingArea_data() {
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QString>("secondRoom");
        QTest::addColumn<int>("sent");
        QTest::addColumn<QString>("text");
        // Without a link, nothing is sent and the only message says so. A model entry whose room
        // cannot be encoded is refused, naming its area and row 2, before any frame goes out.
        QTest::newRow("no device") << false << "0201" << 0 << "The device not connected";
        QTest::newRow("unsendable row") << true << "ABCDEFGHIJ" << 0
                                        << "Download failed,Please try again!\nMonitor Mapping, row 2: The "
                                           "floor address \"ABCDEFGHIJ\" is not a decimal number";
        QTest::newRow("sent") << true << "0201" << 2 << "Download success!";
    }
    void downloadInAnEditorRunsTheMappingArea() {
        QFETCH(bool, linked);
        QFETCH(QString, secondRoom);
        QFETCH(int, sent);
        QFETCH(QString, text);
        TScriptedExecutor bus;
        bus.SetFallback([](const QByteArray&) { return TScriptedExecutor::TStep{}; });
        TRecordingMessageUI ui;
        TDoorEditor<TBaseDeviceWorkFrame> editor("Pirn");
        editor.Host.BusInUse = &bus;
        auto* frame = editor.Owner->findChild<TPirnFDMappingFrame*>();
        QVERIFY(frame);
        auto& pirn = dynamic_cast<TDevice_Dor&>(*editor.Owner->Device());
        pirn.AddMap(TFDMapItem("0101", "0102"));
        // The second entry is added straight to the model, passing the dialog's checks.
        pirn.AddMap(TFDMapItem(secondRoom, "0202")); // as a hand-edited project file may hold it
        frame->ShowMapping();
        editor.Host.Linked = linked;

        frame->Btn_DownloadMapClick();

        QCOMPARE(bus.SentFrames().size(), sent);
        QCOMPARE(ui.Texts(), QStringList{text});
        // No override cursor is left set after any outcome.
        QVERIFY(!QApplication::overrideCursor());
    }

    // The frame that timed out may have been carried out: both counts are named.
    void failedDownloadShowsOnlyItsMessage() {
        TScriptedExecutor bus;
        // The first frame succeeds and the second times out.
        bus.QueueSuccess();
        bus.QueueTimeOut();
        TRecordingMessageUI ui;
        TFrameFixture f;
        f.Frame.SetBus([&bus] { return static_cast<TBus*>(&bus); });
        f.Load({"0101/0102/"});

        f.Frame.Btn_DownloadMapClick();

        QCOMPARE(bus.SentFrames().size(), 2);
        // The message says the list may hold either count, since the frame that timed out may
        // still have been carried out.
        QCOMPARE(ui.Texts(),
                 QStringList{"Download failed,Please try again!\nThe station's list now holds 0 or 1 of "
                             "the 1 entries; its earlier entries were cleared."});
        // A failed download leaves the table as it was.
        QCOMPARE(f.TableRows(), Rows({"0101/0102/"}));
    }

    // The editor's "Upload" step: the device's list into the model and the table; when it fails
    // half-way the model holds what was read, the table the earlier entries, and the next save
    // puts those back into the model.
    void uploadMappingFillsModelAndTable_data() {
        QTest::addColumn<bool>("failAtFrame2");
        QTest::newRow("complete") << false;
        QTest::newRow("failing at frame 2") << true;
    }
    void uploadMappingFillsModelAndTable() {
        QFETCH(bool, failAtFrame2);
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TFrameFixture f;
        f.Frame.SetBus([&bus] { return static_cast<TBus*>(&bus); });
        const QStringList earlier{"0801/0802/", "0901/0902/0903"};
        f.Load(earlier);
        // Each reply is a two-character prefix followed by 90 bytes of 0xFF. Two bytes are
        // replaced at offset 2 for the room and at offset 32 for expansion 1, and since nothing
        // else is set, the entries come back with an empty expansion 2.
        QByteArray frame1 = QByteArray("01") + QByteArray(90, '\xFF');
        frame1.replace(2, 2, QByteArray("\x31\x31"));  // 0101
        frame1.replace(32, 2, QByteArray("\x31\x32")); // 0102
        QByteArray frame2 = QByteArray("02") + QByteArray(90, '\xFF');
        frame2.replace(2, 2, QByteArray("\x32\x31"));  // 0201
        frame2.replace(32, 2, QByteArray("\x32\x32")); // 0202
        // The first reply is followed by one reply per entry, two here; in the failing case the
        // second entry's reply times out.
        bus.QueueReply(0x3F, "002");
        bus.QueueReply(0x3F, frame1);
        if (failAtFrame2)
            bus.QueueTimeOut();
        else
            bus.QueueReply(0x3F, frame2);

        // RunAction reports true only when every reply arrived.
        QCOMPARE(RunAction([&] { f.Frame.UploadMapping(); }), !failAtFrame2);

        if (failAtFrame2) {
            QCOMPARE(ui.Texts(), QStringList{"Upload failed,Please try again!"});
            // After the failure the model holds the one entry from frame 1 while the table keeps
            // the earlier entries; ReadMapping then puts those earlier entries back into the
            // model.
            QCOMPARE(f.ModelRows(), Rows({"0101/0102/"}));
            QCOMPARE(f.TableRows(), Rows(earlier));
            f.Frame.ReadMapping();
            QCOMPARE(f.ModelRows(), Rows(earlier));
        } else {
            QCOMPARE(ui.Count(), 0);
            QCOMPARE(f.ModelRows(), Rows({"0101/0102/", "0201/0202/"}));
            QCOMPARE(f.TableRows(), Rows({"0101/0102/", "0201/0202/"}));
        }
    }
};

QTEST_MAIN(TstFDMappingFrame)
#include "tst_fd_mapping_frame.moc"
