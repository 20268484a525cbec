// The Vexa "NameList" page against a simulated station on a pty, through the real communication
// thread: "Download Buttons", then the editor's "Upload" into a new project, and the project file
// that keeps what the station does not (names) and what it needs back (panels, extension rooms).
#include "bus_fixture.h"
#include "devices/door_devices.h"
#include "door_test_util.h"
#include "editors/door/vexa_name_list_frame.h"
#include "framework/user_action.h"
#include "i18n/messages.h"
#include "recording_message_ui.h"
#include "sim/sim_vexa.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>

namespace {
// Frames with this code are the host's own acknowledgements; they are dropped so that only the
// commands the editor issued get compared.
constexpr uint8_t kHostAckCode = 0xB1;

// Returns the code of each frame the simulated station received, in arrival order, without
// acknowledgements; the download test, for example, expects four 0x52 frames and then two 0x56
// frames.
QList<uint8_t> SentCodes(const TSimHost& sim) {
    QList<uint8_t> out;
    for (const TSimFrame& f : sim.ReceivedFrames())
        if (f.Code() != kHostAckCode)
            out << f.Code();
    return out;
}

// Looks up the row keyed by btnNo and returns its button index, position, upper-cased room number
// and both extension rooms, plus the name when withName is set. A missing key gives an empty list,
// which never equals a found row. Upper-casing lets the "fefe" typed by FillPage match the "FEFE"
// the station holds.
QStringList RowValues(TRecordTable& t, int btnNo, bool withName) {
    if (!t.LocateKey(btnNo))
        return {};
    QStringList values{t.AsString(QStringLiteral("BtnIndex")), t.AsString(QStringLiteral("BtnPos")),
                       t.AsString(QStringLiteral("RoomNo")).toUpper(),
                       t.AsString(QStringLiteral("ExtRoomNo1")), t.AsString(QStringLiteral("ExtRoomNo2"))};
    if (withName)
        values << t.AsString(QStringLiteral("Name"));
    return values;
}

// Collects the text shown in each panel combo box, in place order, so that two frames' panel
// choices compare in one step.
QStringList Chosen(const TVexaNameListFrame& f) {
    QStringList out;
    for (int place = 0; place < kVexaPanelPlaces; ++place)
        out << f.CB_Panel(place)->currentText();
    return out;
}

// Main "D08", extensions "S12" and "D08": 28 buttons; a few rows with names and extension rooms.
void FillPage(TVexaNameListFrame& f) {
    // Only three places are chosen; the remaining places keep their default, which a reopened
    // project shows as "---".
    const QStringList panels{"D08", "S12", "D08"};
    for (int place = 0; place < panels.size(); ++place)
        f.CB_Panel(place)->setCurrentIndex(f.CB_Panel(place)->findText(panels.at(place)));
    TRecordTable& t = f.Query_NameList();
    // Each call edits an existing row found by button number. QVERIFY returns only from this
    // lambda, so a failed lookup is recorded but the later calls still run. Row 40 lies past the
    // 28 buttons these panels give.
    const auto set = [&t](int row, const char* room, const char* name, const char* ext1, const char* ext2) {
        QVERIFY(t.LocateKey(row));
        t.Edit();
        t.SetFieldValue(QStringLiteral("RoomNo"), QLatin1String(room));
        t.SetFieldValue(QStringLiteral("Name"), QLatin1String(name));
        t.SetFieldValue(QStringLiteral("ExtRoomNo1"), QLatin1String(ext1));
        t.SetFieldValue(QStringLiteral("ExtRoomNo2"), QLatin1String(ext2));
        t.Post();
    };
    set(1, "0101", "Ann Lee", "5101", "");
    set(2, "0102", "Bo Chen", "", "6102");
    set(3, "fefe", "Concierge", "", "");
    set(9, "0201", "Dee Ray", "5201", "6201");
    set(28, "0999", "Top", "", "");
    set(40, "0440", "No button", "5440", "");
}
} // namespace

class TstVexaNameListBus : public QObject {
    Q_OBJECT
private slots:
    // Message state is reset before every test so that the recorded texts hold only that test's
    // messages.
    void init() { ResetMessages(); }

    // Downloads the filled page, checks the station's panel field and some map slots, then uploads
    // into a fresh editor. Rows 1 to 28 must come back without names, and rows 29 to 104 must come
    // back unassigned: -1 index and position, with their own number zero-padded as the room.
    void downloadThenUploadGivesTheSameRows() {
        TBusFixture bus(QStringLiteral("Vexa"));
        QString error;
        QVERIFY2(bus.Start(&error), qPrintable(error));
        QVERIFY(bus.WaitForNewDevice());
        WaitUntil([&] { return !bus.Sim().Device().AwaitingHostAck(); });
        // Clearing after the start-up exchange settles keeps those frames out of the command list
        // checked below.
        bus.Sim().ClearReceived();
        TRecordingMessageUI ui;

        TDoorEditor<TVexaWorkFrame> sender(QStringLiteral("Vexa"));

        sender.Host.BusInUse = &bus.Thread();
        TVexaNameListFrame& f = *sender.Frame->NameListFrame();
        FillPage(f);
        QTest::mouseClick(f.Btn_DownloadMap(), Qt::LeftButton);
        QCOMPARE(ui.Texts(), QStringList{QStringLiteral("Download success!")});
        // Panels, three map pages, the extension-room start frame and one frame of three rooms.
        QCOMPARE(SentCodes(bus.Sim()), (QList<uint8_t>{0x52, 0x52, 0x52, 0x52, 0x56, 0x56}));
        // The map slots are two bytes each, but they are not in button order. Button 1 is checked
        // at offset 0, button 3 at offset 2 and button 2 at offset 8.
        const TSimVexaState station = bus.Sim().Device().StateRef<TSimVexaState>();
        QCOMPARE(station.PanelType, QByteArray("3D08S12D08AAAAAA####"));
        QCOMPARE(SimButtonSlotText(station.ButtonMap.mid(0, 2)), QStringLiteral("0101"));
        QCOMPARE(SimButtonSlotText(station.ButtonMap.mid(8, 2)), QStringLiteral("0102"));
        QCOMPARE(SimButtonSlotText(station.ButtonMap.mid(2, 2)), QStringLiteral("FEFE"));

        bus.Sim().ClearReceived();
        ui.Clear();
        TDoorEditor<TVexaWorkFrame> reader(QStringLiteral("Vexa"));
        reader.Host.BusInUse = &bus.Thread();
        QTest::mouseClick(reader.Frame->Btn_Upload(), Qt::LeftButton);
        QCOMPARE(ui.Texts(), QStringList{QStringLiteral("Upload success!")});
        TVexaNameListFrame& g = *reader.Frame->NameListFrame();
        QCOMPARE(Chosen(g), Chosen(f));
        for (int i = 1; i <= 104; ++i) {
            // Names are left out because the station stores none, so the reader cannot have any.
            QStringList expected = RowValues(f.Query_NameList(), i, false);
            if (i > 28) // rows without a button are not sent
                expected =
                    QStringList{"-1", "-1", QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), "", ""};
            QCOMPARE(RowValues(g.Query_NameList(), i, false), expected);
        }
        // After an upload the editor counts as changed.
        QVERIFY(reader.Frame->DataChanged());
    }

    // The station stores no names: an opened project's Upload (clicked at the window) keeps the
    // name of every room still on the station, and a save after it still holds them.
    void uploadIntoAnOpenedProjectKeepsItsNames() {
        TBusFixture bus(QStringLiteral("Vexa"));
        QString error;
        QVERIFY2(bus.Start(&error), qPrintable(error));
        QVERIFY(bus.WaitForNewDevice());
        WaitUntil([&] { return !bus.Sim().Device().AwaitingHostAck(); });
        TRecordingMessageUI ui;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("names.vexa"));
        TDoorScriptedDialogs dialogs;
        // The scripted dialog supplies this path when Save asks for a file name, and the project
        // is written there.
        dialogs.SaveNames << file;
        TDoorEditor<TVexaWorkFrame> writer(QStringLiteral("Vexa"));
        writer.Host.BusInUse = &bus.Thread();
        TVexaNameListFrame& f = *writer.Frame->NameListFrame();
        FillPage(f);
        QTest::mouseClick(f.Btn_DownloadMap(), Qt::LeftButton);
        QVERIFY(RunUserAction([&] { writer.Frame->Save(); }));
        ui.Clear();

        TDoorEditor<TVexaWorkFrame> opened(QStringLiteral("Vexa"));

        opened.Host.BusInUse = &bus.Thread();
        QVERIFY(RunUserAction([&] { opened.Frame->OpenFile(file); }));
        QWidget* top = &opened.Host;
        top->resize(1000, 750);
        top->show();
        QVERIFY(QTest::qWaitForWindowExposed(top));
        QPushButton* upload = opened.Frame->Btn_Upload();
        // The click is sent to the window handle at the button's centre, mapped into the top-level
        // widget, so it goes through normal window event delivery. QTRY_COMPARE then waits for the
        // message that the upload finishes with.
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                          upload->mapTo(top, upload->rect().center()));
        QTRY_COMPARE(ui.Texts(), QStringList{QStringLiteral("Upload success!")});
        TVexaNameListFrame& g = *opened.Frame->NameListFrame();
        // Names are compared as well. They can only come from the opened file, because the station
        // does not store them.
        for (int i = 1; i <= 28; ++i)
            QCOMPARE(RowValues(g.Query_NameList(), i, true), RowValues(f.Query_NameList(), i, true));
        QVERIFY(RunUserAction([&] { opened.Frame->Save(); }));
        TDevice_Vexa saved;
        saved.LoadFromFile(file);
        // NameList is zero-based: entry 0 is button 1 and entry 8 is button 9, two of the rows
        // FillPage named.
        QCOMPARE(saved.NameList(0).OwnerName(), QStringLiteral("Ann Lee"));
        QCOMPARE(saved.NameList(8).OwnerName(), QStringLiteral("Dee Ray"));
    }

    // No bus is involved here. A page saved straight from the editor and then reopened must
    // restore the three panels with "---" in the unused places, and every button row with its name
    // and extension rooms.
    void reopenedProjectKeepsNamesPanelsAndExtensionRooms() {
        TRecordingMessageUI ui;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("names.vexa"));
        TDoorScriptedDialogs dialogs;
        dialogs.SaveNames << file;
        TDoorEditor<TVexaWorkFrame> writer(QStringLiteral("Vexa"));
        TVexaNameListFrame& f = *writer.Frame->NameListFrame();
        FillPage(f);
        QVERIFY(writer.Frame->DataChanged());
        QVERIFY(RunUserAction([&] { writer.Frame->Save(); }));

        TDoorEditor<TVexaWorkFrame> opened(QStringLiteral("Vexa"));
        QVERIFY(RunUserAction([&] { opened.Frame->OpenFile(file); }));
        TVexaNameListFrame& g = *opened.Frame->NameListFrame();
        QCOMPARE(Chosen(g), (QStringList{"D08", "S12", "D08", "---", "---"}));
        QCOMPARE(opened.Frame->Vexa().PanelType(), QStringLiteral("3D08S12D08------"));
        for (int i = 1; i <= 28; ++i)
            QCOMPARE(RowValues(g.Query_NameList(), i, true), RowValues(f.Query_NameList(), i, true));
        // A row without a button is not part of the project.
        QCOMPARE(RowValues(g.Query_NameList(), 40, true), (QStringList{"-1", "-1", "0040", "", "", ""}));
        // Opening a file leaves the project unchanged, unlike an upload.
        QVERIFY(!opened.Frame->DataChanged());
        // Neither the save nor the open showed any message.
        QCOMPARE(ui.Count(), 0);
    }
};

QTEST_MAIN(TstVexaNameListBus)
#include "tst_vexa_name_list_bus.moc"
