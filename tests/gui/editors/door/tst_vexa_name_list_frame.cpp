// The Vexa editor's "NameList" page without a bus: the panel lists and the chain rule, the rows'
// buttons and pictures, the row rules on post, storing and showing the model, and the text export
// and import. With VUZURA_SCREENSHOT_DIR set it also writes the page's picture for the README.
#include "app/main_form.h"
#include "door_test_util.h"
#include "editors/door/vexa_name_list_frame.h"
#include "editors/door/vexa_panel_pictures.h"
#include "framework/user_action.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "protocol/cmd_manager.h"
#include "recording_message_ui.h"
#include "widgets/record_table_model.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

namespace {
// One row of the name-list table copied into plain values, so a test can compare whole rows of two
// frames or check single fields after a call; BtnIndex and BtnPos are -1 on a row that has no
// button.
struct TRow {
    int BtnIndex;
    int BtnPos;
    QString RoomNo;
    QString Name;
    QString Ext1;
    QString Ext2;
};

// Moves the table's cursor to the row keyed by btnNo and copies its six fields; a missing key
// gives a value-initialised TRow (zeros and empty strings). Because LocateKey moves the current
// record, a call also changes which row the frame treats as current, and with it the button
// picture it shows.
TRow RowOf(TRecordTable& t, int btnNo) {
    if (!t.LocateKey(btnNo))
        return {};
    // BtnPos is read as text and turned into a number with toInt, which gives 0 for text that does
    // not parse.
    return {t.AsInteger(QStringLiteral("BtnIndex")),  t.AsString(QStringLiteral("BtnPos")).toInt(),
            t.AsString(QStringLiteral("RoomNo")),     t.AsString(QStringLiteral("Name")),
            t.AsString(QStringLiteral("ExtRoomNo1")), t.AsString(QStringLiteral("ExtRoomNo2"))};
}

// Edits one row in place and posts it, so the frame's row rules run as they do on a user's post. A
// failing QVERIFY returns from this helper only, but the failure is still recorded for the running
// test.
void SetRow(TRecordTable& t, int btnNo, const QString& room, const QString& name, const QString& ext1 = {},
            const QString& ext2 = {}) {
    QVERIFY(t.LocateKey(btnNo));
    t.Edit();
    t.SetFieldValue(QStringLiteral("RoomNo"), room);
    t.SetFieldValue(QStringLiteral("Name"), name);
    // All four fields are set on every call, so a call without extensions clears any extensions
    // the row held before.
    t.SetFieldValue(QStringLiteral("ExtRoomNo1"), ext1);
    t.SetFieldValue(QStringLiteral("ExtRoomNo2"), ext2);
    // If a row rule refuses the values, the row stays in edit; rowRulesKeepTheRowInEdit checks
    // that state.
    t.Post();
}

// Selects a panel type by its shown text. findText returns -1 for a text that is not listed, and
// setCurrentIndex(-1) leaves the box with no selection.
void Choose(TVexaNameListFrame& f, int place, const QString& type) {
    QComboBox* combo = f.CB_Panel(place);
    combo->setCurrentIndex(combo->findText(type));
}

// The current text of each panel box in place order, for comparing against a five-entry list.
QStringList Chosen(const TVexaNameListFrame& f) {
    QStringList out;
    for (int place = 0; place < kVexaPanelPlaces; ++place)
        out << f.CB_Panel(place)->currentText();
    return out;
}

// Enabled state of each panel box in place order. The tests show the chain rule: every box up to
// and including the first "---" is enabled, and every box after it is disabled.
QList<bool> Enabled(const TVexaNameListFrame& f) {
    QList<bool> out;
    for (int place = 0; place < kVexaPanelPlaces; ++place)
        out << f.CB_Panel(place)->isEnabled();
    return out;
}
} // namespace

class TstVexaNameListFrame : public QObject {
    Q_OBJECT
private slots:
    // Runs once for the whole test run; init runs before each test function, so no test sees
    // message state left by another.
    void initTestCase() { RegisterAllCommands(); }
    void init() { ResetMessages(); }

    // A new frame holds S04 and S12, which makes 4 + 12 = 16 buttons. That is why rows 1 to 16
    // carry their own number as BtnIndex and rows 17 to 104 carry -1.
    void initialPanelsAndRows() {
        TVexaNameListFrame f;
        QCOMPARE(Chosen(f), (QStringList{"S04", "S12", "---", "---", "---"}));
        QCOMPARE(Enabled(f), (QList<bool>{true, true, true, false, false}));
        QCOMPARE(f.Query_NameList().RecordCount(), 104);
        // Grid positions of buttons 1 to 16: four runs of four, each run starting 8 after the
        // previous one.
        const QList<int> positions{4, 5, 6, 7, 12, 13, 14, 15, 20, 21, 22, 23, 28, 29, 30, 31};
        for (int i = 1; i <= 104; ++i) {
            const TRow r = RowOf(f.Query_NameList(), i);
            // Each row's room defaults to its number padded with zeros to four digits, e.g. row 7
            // gives "0007" and row 104 gives "0104".
            QCOMPARE(r.RoomNo, QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')));
            QCOMPARE(r.BtnIndex, i <= 16 ? i : -1);
            QCOMPARE(r.BtnPos, i <= 16 ? positions.at(i - 1) : -1);
        }
        // There is one picture per existing button, so the count follows the panels chosen (16
        // here, 4 after the chain rule drops S12).
        QCOMPARE(f.ButtonPictures().size(), 16);
        const auto& items = f.CallButtonDelegate()->Items();
        // The delegate lists the 16 buttons plus a final "None" item whose value is -1.
        QCOMPARE(items.size(), 17);
        // Item 6 is button 7. Since S04 holds four buttons, that is the third button of the second
        // panel, and its label carries that place.
        QCOMPARE(items.at(6).Label, QStringLiteral(" [P2P03]"));
        QCOMPARE(items.at(6).Picture.height(), kVexaGridPictureHeight);
        QCOMPARE(items.last().Value.toInt(), -1);
        QCOMPARE(items.last().Label, QStringLiteral(" None"));
        // Each button's picture differs from the others only where its button is green.
        QVERIFY(f.ButtonPictures().at(0).toImage() != f.ButtonPictures().at(1).toImage());
        QCOMPARE(f.ButtonPictures().at(0).size(), f.ButtonPictures().at(15).size());
        // Place 1 holds S12 and has a picture; place 2 holds "---" and has none.
        QVERIFY(!f.Image_Panel(1)->pixmap().isNull());
        QVERIFY(f.Image_Panel(2)->pixmap().isNull());
        QVERIFY(f.Query_NameList().LocateKey(2));
        // After moving to row 2, the button image shows picture index 1, which is button 2's
        // picture.
        QCOMPARE(f.Image_Button()->pixmap().toImage(), f.ButtonPictures().at(1).toImage());
        // Panels are drawn to scale: a one-column S12 is as tall as a D24 and narrower.
        const QPixmap s12 = VexaPanelPicture(VexaPanelTypes(1).at(3));
        const QPixmap d24 = VexaPanelPicture(VexaPanelTypes(1).at(0));
        QCOMPARE(s12.height(), d24.height());
        QVERIFY(s12.width() < d24.width());
        QVERIFY(VexaPanelPicture(VexaPanelTypes(1).at(4)).height() < s12.height());
    }

    // Row 10 gets a typed room and name before the panels change. Adding D08 at place 2 gives 4 +
    // 12 + 8 = 24 buttons and enables place 3.
    void chainRuleKeepsTypedRooms() {
        TRecordingMessageUI ui;
        TVexaNameListFrame f;
        SetRow(f.Query_NameList(), 10, QStringLiteral("0710"), QStringLiteral("Ten"));
        Choose(f, 2, QStringLiteral("D08"));
        QCOMPARE(Enabled(f), (QList<bool>{true, true, true, true, false}));
        QCOMPARE(f.PanelBtnCount(2), 8);
        // Row 24 is the last D08 button; row 17, the first D08 button, sits at grid position 32.
        QCOMPARE(RowOf(f.Query_NameList(), 24).BtnIndex, 24);
        QCOMPARE(RowOf(f.Query_NameList(), 17).BtnPos, 32);

        // Emptying place 1 also empties every later place, so D08 goes too and only S04's four
        // buttons remain.
        Choose(f, 1, QStringLiteral("---"));
        QCOMPARE(Chosen(f), (QStringList{"S04", "---", "---", "---", "---"}));
        QCOMPARE(Enabled(f), (QList<bool>{true, true, false, false, false}));
        QCOMPARE(f.ButtonPictures().size(), 4);
        QCOMPARE(RowOf(f.Query_NameList(), 4).BtnIndex, 4);
        // Rows 5 to 104 lose their buttons.
        QCOMPARE(RowOf(f.Query_NameList(), 5).BtnIndex, -1);
        // Row 10 loses its position but keeps the room and name typed into it.
        const TRow ten = RowOf(f.Query_NameList(), 10);
        QCOMPARE(ten.BtnPos, -1);
        QCOMPARE(ten.RoomNo, QStringLiteral("0710"));
        QCOMPARE(ten.Name, QStringLiteral("Ten"));

        Choose(f, 0, QStringLiteral("---"));
        Choose(f, 1, QStringLiteral("D08"));
        QCOMPARE(RowOf(f.Query_NameList(), 2).BtnPos, 4);
        // None of these panel changes raises a message box.
        QCOMPARE(ui.Count(), 0);
    }

    // Each case gives the room and expansion 1 typed into row 3 and the message expected on post;
    // an empty message means the post is accepted. The message shows the refused room upper-cased
    // ("12a4" becomes "12A4"), while "FEFE" is accepted as a room. "0007" is refused because it is
    // row 7's default room.
    void rowRulesKeepTheRowInEdit_data() {
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("ext1");
        QTest::addColumn<QString>("message");
        QTest::newRow("12a4") << "12a4"
                              << ""
                              << "Invalid RoomNo. 12A4";
        QTest::newRow("empty") << ""
                               << ""
                               << "Please input the RoomNo.";
        QTest::newRow("ext is own room") << "0303"
                                         << "0303"
                                         << "This RoomNo. already exist! 0303";
        QTest::newRow("ext is another row's room") << "0303"
                                                   << "0007"
                                                   << "This RoomNo. already exist! 0007";
        QTest::newRow("FEFE") << "FEFE"
                              << ""
                              << "";
    }
    void rowRulesKeepTheRowInEdit() {
        QFETCH(QString, room);
        QFETCH(QString, ext1);
        QFETCH(QString, message);
        TRecordingMessageUI ui;
        TVexaNameListFrame f;
        TRecordTable& t = f.Query_NameList();
        QVERIFY(t.LocateKey(3));
        t.Edit();
        t.SetFieldValue(QStringLiteral("RoomNo"), room);
        t.SetFieldValue(QStringLiteral("ExtRoomNo1"), ext1);
        // RunUserAction's result is compared with whether no message is expected, so it has to be
        // true exactly when the post went through.
        const bool posted = RunUserAction([&] { t.Post(); });
        QCOMPARE(posted, message.isEmpty());
        QCOMPARE(ui.LastText(), message);
        // A refused post leaves the table in Edit state with the refused values still in the row.
        QCOMPARE(t.State() == TTableState::Edit, !message.isEmpty());
        // A save stops before the model is touched.
        TDevice_Vexa vexa;
        // The device starts from a one-panel string, so the check below can tell whether
        // SaveButtons wrote anything.
        vexa.SetPanelType(QStringLiteral("1D08------------"));
        f.SetDevice(&vexa);
        // Clears the post's message so that the save starts with an empty recorder.
        ui.Clear();
        QCOMPARE(RunUserAction([&] { f.SaveButtons(); }), message.isEmpty());
        // When the post was accepted, the save writes the frame's own panels, which are still the
        // initial S04 and S12 and give kVexaDefaultPanelString. When it was refused, the device's
        // string is left as it was.
        QCOMPARE(vexa.PanelType(),
                 message.isEmpty() ? kVexaDefaultPanelString : QStringLiteral("1D08------------"));
    }

    void saveAndLoadGiveTheSameRows() {
        TRecordingMessageUI ui;
        TDevice_Vexa vexa;
        TVexaNameListFrame f;
        f.SetDevice(&vexa);
        // D06 + S08 + D16 gives 6 + 8 + 16 = 30 buttons, which is the 30 entries the device
        // receives.
        Choose(f, 0, QStringLiteral("D06"));
        Choose(f, 1, QStringLiteral("S08"));
        Choose(f, 2, QStringLiteral("D16"));
        SetRow(f.Query_NameList(), 1, QStringLiteral("0101"), QStringLiteral("Ann Lee"),
               QStringLiteral("5101"));
        // The room is typed in lower case. Entry 6 is button 7, and it is stored upper-cased as
        // "FEFE".
        SetRow(f.Query_NameList(), 7, QStringLiteral("fefe"), QStringLiteral(""), {}, QStringLiteral("5107"));
        SetRow(f.Query_NameList(), 30, QStringLiteral("0130"), QStringLiteral("Bo"), QStringLiteral("5130"),
               QStringLiteral("6130"));
        f.SaveButtons();
        // The string begins with the number of places in use (3 here, 1 in "1D08------------") and
        // is padded with '-' to 16 characters.
        QCOMPARE(vexa.PanelType(), QStringLiteral("3D06S08D16------"));
        QCOMPARE(vexa.NameListCount(), 30);
        QCOMPARE(vexa.NameList(6).RoomNo(), QStringLiteral("FEFE"));
        QCOMPARE(vexa.NameList(0).OwnerName(), QStringLiteral("Ann Lee"));
        // Button 30's stored position equals the one computed from the panel choice parsed back
        // out of the saved string.
        QCOMPARE(vexa.NameList(29).BtnPos(), VexaButtonPosition(VexaPanelChoiceOf(vexa.PanelType()), 30));

        // Rows take the entries' buttons, and a row without an entry belongs to none.
        const int dropped = 5;
        // The device's list is rebuilt with every entry except the one for button 5.
        std::vector<TVexaNameListItem> kept(vexa.NameList().begin(), vexa.NameList().end());
        vexa.ClearNameList();
        for (const TVexaNameListItem& item : kept)
            if (item.BtnNo() != dropped)
                vexa.AddNameList(item);
        TVexaNameListFrame g;
        g.SetDevice(&vexa);
        // LoadButtons restores the panels from the device's string and gives each row the entry
        // with its button number.
        g.LoadButtons();
        QCOMPARE(Chosen(g), (QStringList{"D06", "S08", "D16", "---", "---"}));
        for (int i = 1; i <= 104; ++i) {
            const TRow a = RowOf(f.Query_NameList(), i);
            const TRow b = RowOf(g.Query_NameList(), i);
            // Row 5 has no entry, so it gets no button and keeps its default room "0005".
            if (i == dropped) {
                QCOMPARE(b.BtnIndex, -1);
                QCOMPARE(b.RoomNo, QStringLiteral("0005"));
                continue;
            }
            QCOMPARE(b.BtnIndex, a.BtnIndex);
            QCOMPARE(b.BtnPos, a.BtnPos);
            // Rows with a button come back with the saved values, the room upper-cased. Rows
            // beyond button 30 were never saved, so they come back with their default rooms and
            // empty names and extensions.
            QCOMPARE(b.RoomNo, a.BtnIndex > 0 ? a.RoomNo.toUpper() : a.RoomNo);
            QCOMPARE(b.Name, a.BtnIndex > 0 ? a.Name : QString());
            QCOMPARE(b.Ext1, a.BtnIndex > 0 ? a.Ext1 : QString());
            QCOMPARE(b.Ext2, a.BtnIndex > 0 ? a.Ext2 : QString());
        }
        QCOMPARE(ui.Count(), 0);
    }

    void exportAndImportGiveBackTheRows() {
        TRecordingMessageUI ui;
        QTemporaryDir dir;
        // The upper-case extension is part of the test: the export takes the path as given.
        const QString file = dir.filePath(QStringLiteral("names.TXT"));
        TVexaNameListFrame f;
        // The doubled and trailing blanks are kept in the export, as the startsWith check shows.
        SetRow(f.Query_NameList(), 1, QStringLiteral("0101"), QStringLiteral("Ann  Lee "),
               QStringLiteral("5101"));
        SetRow(f.Query_NameList(), 104, QStringLiteral("0204"), QStringLiteral("Zoë Ünal"), {},
               QStringLiteral("6204"));
        f.ExportNameList(file);
        QFile out(file);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QByteArray bytes = out.readAll();
        // Every one of the 104 rows is written, including untouched ones, as "room,name,ext1,ext2"
        // ended by CR LF; an untouched row reads "0002,,,".
        QCOMPARE(bytes.count("\r\n"), 104);
        QVERIFY(bytes.startsWith("0101,Ann  Lee ,5101,\r\n0002,,,\r\n"));
        // The last line checks the exact bytes written for a name that has accented letters.
        QVERIFY(bytes.endsWith("0204,Zo\xEB \xDCnal,,6204\r\n"));

        TVexaNameListFrame g;
        // A fresh frame imports the file. Afterwards the cursor is on the first row, and all 104
        // rows match the exporter's fields and buttons.
        g.ImportNameList(file);
        QCOMPARE(g.Query_NameList().RecNo(), 0);
        for (int i = 1; i <= 104; ++i) {
            const TRow a = RowOf(f.Query_NameList(), i);
            const TRow b = RowOf(g.Query_NameList(), i);
            QCOMPARE(b.RoomNo, a.RoomNo);
            QCOMPARE(b.Name, a.Name);
            QCOMPARE(b.Ext1, a.Ext1);
            QCOMPARE(b.Ext2, a.Ext2);
            QCOMPARE(b.BtnIndex, a.BtnIndex);
        }
        QCOMPARE(ui.Count(), 0);
    }

    void importHonoursTheByteOrderMark() {
        TRecordingMessageUI ui;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("names.txt"));
        const QString text =
            QStringLiteral(u"0101,李雷 先生,5101,5102\r\n0202,Lobby and gate,,\r\n0303,a,5303,5304,d\r\n");
        QFile in(file);
        QVERIFY(in.open(QIODevice::WriteOnly));
        // The file starts with the two bytes FF FE, followed by the raw UTF-16 code units of the
        // text, two bytes per unit.
        in.write("\xFF\xFE");
        in.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        in.close();
        TVexaNameListFrame f;
        // Row 2 held name "old" and expansion "5202" before the import. The file's second line
        // replaces the name and clears expansion 1 with its empty field.
        SetRow(f.Query_NameList(), 2, QStringLiteral("0202"), QStringLiteral("old"), QStringLiteral("5202"));
        f.ImportNameList(file);
        const TRow one = RowOf(f.Query_NameList(), 1);
        QCOMPARE(one.Name, QStringLiteral(u"李雷 先生"));
        QCOMPARE(one.Ext2, QStringLiteral("5102"));
        const TRow two = RowOf(f.Query_NameList(), 2);
        QCOMPARE(two.RoomNo, QStringLiteral("0202"));
        QCOMPARE(two.Name, QStringLiteral("Lobby and gate"));
        QCOMPARE(two.Ext1, QString());
        QCOMPARE(two.BtnIndex, 2);
        const TRow three = RowOf(f.Query_NameList(), 3);
        QCOMPARE(three.RoomNo, QStringLiteral("0303"));
        QCOMPARE(three.Ext2, QStringLiteral("5304"));
        // Line n of the file fills row n, so row 4, which is past the file's three lines, keeps
        // its default room.
        QCOMPARE(RowOf(f.Query_NameList(), 4).RoomNo, QStringLiteral("0004"));
        QCOMPARE(ui.Count(), 0);
    }

    // A file whose rows the grid would refuse is refused whole, naming the first such line with
    // the grid's message; no row changes.
    void importRefusesWhatTheGridRefuses_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        // A line without commas is read as a room field holding the whole text, which the room
        // rule refuses.
        QTest::newRow("a name alone: no room number")
            << QByteArray("0101,Ann,,\r\nLobby and gate\r\n")
            << QStringLiteral("Line 2: ") + GetMsg(Msg::InputRoomNo);
        QTest::newRow("an extension room that a later line makes a room")
            << QByteArray("0101,Ann,5555,\r\n0202,Bob,,\r\n5555,Cy,,\r\n")
            << QStringLiteral("Line 1: ") + GetMsg(Msg::RoomNoExists) + QStringLiteral(" 5555");
        QTest::newRow("an extension room of three digits")
            << QByteArray("0101,Ann,,\r\n0202,Bob,,512\r\n")
            << QStringLiteral("Line 2: ") + GetMsg(Msg::InvalidRoomNo) + QStringLiteral(" 512");
    }
    void importRefusesWhatTheGridRefuses() {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        TRecordingMessageUI ui;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("names.txt"));
        QFile in(file);
        QVERIFY(in.open(QIODevice::WriteOnly));
        in.write(text);
        in.close();
        TVexaNameListFrame f;
        SetRow(f.Query_NameList(), 1, QStringLiteral("0111"), QStringLiteral("old"));
        // The grid's rows are saved before the import, to show that a refused file changes none of
        // them.
        const TListRows before = f.ListFrame()->Rows();
        QVERIFY(!RunAction([&] { f.ImportNameList(file); }));
        // Exactly one error box is shown: NameListFileError formatted with the file path and the
        // line-numbered message.
        QCOMPARE(ui.Texts(TBoxKind::Error), QStringList{GetMsg(Msg::NameListFileError).arg(file, message)});
        QCOMPARE(f.ListFrame()->Rows(), before);
    }

    // A 100 MB file is refused with its message before it is read; the rows stay as they were.
    void importRefusesAHugeFile() {
        TRecordingMessageUI ui;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("names.txt"));
        QFile in(file);
        QVERIFY(in.open(QIODevice::WriteOnly));
        in.write("0101,Ann,5101,5102\r\n");
        // resize pads the file with zero bytes after its one valid line, up to 100 MiB.
        QVERIFY(in.resize(qint64(100) * 1024 * 1024));
        in.close();
        TVexaNameListFrame f;
        SetRow(f.Query_NameList(), 1, QStringLiteral("0202"), QStringLiteral("old"), QStringLiteral("5202"));
        QVERIFY(!RunAction([&] { f.ImportNameList(file); }));
        QCOMPARE(ui.Texts(TBoxKind::Error).size(), 1);
        // QVERIFY2 prints the actual text if it does not contain the expected size message.
        QVERIFY2(ui.LastText().contains(GetMsg(Msg::FileTooLarge).arg(1)), qPrintable(ui.LastText()));
        QCOMPARE(RowOf(f.Query_NameList(), 1).Name, QStringLiteral("old"));
    }

    void thePageIsPictured() {
        QTemporaryDir temp;
        // Without VUZURA_SCREENSHOT_DIR the picture goes to a temporary directory that is removed
        // when the test ends.
        const QString wanted = qEnvironmentVariable("VUZURA_SCREENSHOT_DIR");
        const QString out = wanted.isEmpty() ? temp.path() : wanted;
        TRecordingMessageUI ui;
        TDoorEditor<TVexaWorkFrame> editor(QStringLiteral("Vexa"));
        TVexaNameListFrame& f = *editor.Frame->NameListFrame();
        Choose(f, 0, QStringLiteral("D06"));
        Choose(f, 1, QStringLiteral("S12"));
        Choose(f, 2, QStringLiteral("D08"));
        const QStringList names{"Ann Lee", "Bo Chen", "C. Dupont", "Dee Ray", "Eli Moss", "Fay Ng"};
        // Rows 1 to 6 get rooms "0101" to "0106". Even i gets expansion 5101 + i (5101, 5103,
        // 5105), and odd i gets none.
        for (int i = 0; i < names.size(); ++i)
            SetRow(f.Query_NameList(), i + 1, QStringLiteral("%1").arg(101 + i, 4, 10, QLatin1Char('0')),
                   names.at(i), i % 2 ? QString() : QStringLiteral("%1").arg(5101 + i));
        // The editor and its frame are sized to kDefaultClientSize before showing, so the picture
        // has that size.
        const QSize size = kDefaultClientSize; // as a user first sees the editor
        editor.Host.resize(size);
        editor.Frame->setGeometry(QRect(QPoint(0, 0), size));
        editor.Host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor.Host));
        editor.Frame->WorkPage()->setCurrentWidget(&f);
        // selectRow takes a zero-based row, so 8 is the row with BtnNo 9, and the frame shows
        // picture index 8.
        f.NameListGrid()->selectRow(8);
        QCOMPARE(f.Query_NameList().AsInteger(QStringLiteral("BtnNo")), 9);
        QCOMPARE(f.Image_Button()->pixmap().toImage(), f.ButtonPictures().at(8).toImage());
        const QImage shot = editor.Host.grab().toImage();
        const QString file = out + QStringLiteral("/vexa-namelist.png");
        // The path is printed if the save fails.
        QVERIFY2(shot.save(file), qPrintable(file));
        QCOMPARE(ui.Count(), 0);
    }
};

// The moc include at the end is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstVexaNameListFrame)
#include "tst_vexa_name_list_frame.moc"
