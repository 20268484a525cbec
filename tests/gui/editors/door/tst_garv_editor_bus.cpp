// The Garv editor against a simulated Garv station on a pty, through the real communication
// thread: "Upload" reads the identity and both lists page by page, the two download buttons write
// them back, and a fresh Upload reads the same lists again.
#include "bus_fixture.h"
#include "devices/garv_device.h"
#include "door_test_util.h"
#include "editors/door/garv_editor.h"
#include "i18n/messages.h"
#include "protocol/encodings.h"
#include "recording_message_ui.h"
#include "sim/sim_common.h"
#include "sim/sim_garv.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {
constexpr uint8_t kHostAckCode = 0xB1;

QList<TSimFrame> Commands(const TSimHost& sim) {
    QList<TSimFrame> out;
    for (const TSimFrame& f : sim.ReceivedFrames())
        if (f.Code() != kHostAckCode)
            out << f;
    return out;
}

QList<uint8_t> CodesOf(const QList<TSimFrame>& frames) {
    QList<uint8_t> out;
    for (const TSimFrame& f : frames)
        out << f.Code();
    return out;
}

// The 1-based positions the page commands of one code asked for or wrote.
QList<int> PositionsOf(const QList<TSimFrame>& frames, uint8_t code) {
    QList<int> out;
    for (const TSimFrame& f : frames)
        if (f.Code() == code)
            out << int(BcdToInt(f.Payload().mid(1, 2)));
    return out;
}

QList<QStringList> Rows(const TRecordTable& t) {
    QList<QStringList> out;
    for (int row = 0; row < t.RecordCount(); ++row) {
        QStringList values;
        for (int f = 0; f < t.FieldCount(); ++f)
            values << t.Value(row, f).toString();
        out << values;
    }
    return out;
}

struct TBench {
    TBusFixture Bus{QStringLiteral("Garv")};
    TDoorEditor<TGarvWorkFrame> Editor{QStringLiteral("Garv")};

    TBench() { Editor.Host.BusInUse = &Bus.Thread(); }

    bool Start() {
        QString error;
        if (!Bus.Start(&error)) {
            qWarning("the simulated station did not start: %s", qPrintable(error));
            return false;
        }
        if (!Bus.WaitForNewDevice()) {
            qWarning("the communication thread never saw the simulated station");
            return false;
        }
        WaitUntil([&] { return !Bus.Sim().Device().AwaitingHostAck(); });
        Bus.Sim().ClearReceived();
        return true;
    }
    TSimDevice& Sim() { return Bus.Sim().Device(); }
    TGarvWorkFrame& Frame() { return *Editor.Frame; }
};

// Rows typed into a table as the user does: a new row, its values, posted.
void TypeRows(TRecordTable& t, const QStringList& fields, const QList<QStringList>& rows) {
    for (const QStringList& row : rows) {
        t.Append();
        for (int f = 0; f < fields.size(); ++f)
            t.SetFieldValue(fields.at(f), row.at(f));
        t.Post();
    }
}

QList<QStringList> MapRows(int count) {
    QList<QStringList> rows;
    for (int i = 0; i < count; ++i)
        rows << QStringList{QStringLiteral("IN-%1").arg(i), i % 3 ? QString::number(2 + 13 * i) : QString(),
                            IntToZeroPadStr(101 + i, 4)};
    return rows;
}

QList<QStringList> NameRows(int count) {
    QList<QStringList> rows;
    for (int i = 0; i < count; ++i)
        rows << QStringList{IntToZeroPadStr(201 + i, 4), QStringLiteral("Resident %1").arg(i)};
    return rows;
}
} // namespace

class TstGarvEditorBus : public QObject {
    Q_OBJECT
private slots:
    void init() { ResetMessages(); }

    // 0x81, then each list's size and its pages at positions 1, 8, 15 and 1, 4; the tags and the
    // region codes are not read. The bar starts at 4 and grows by the five pages; the serial is remembered.
    void uploadReadsIdentityAndBothListsInPages() {
        TBench b;
        QVERIFY(b.Start());
        TRecordingMessageUI ui;
        b.Sim().EditState<TSimCommonState>([](TSimCommonState& s) {
            s.Serial = QStringLiteral("2405170099");
            s.ProjectName = "Never read";
        });
        b.Sim().EditState<TSimGarvState>([](TSimGarvState& s) {
            for (const QStringList& r : MapRows(15))
                s.Map.append({r.at(0).toLatin1(), r.at(1), r.at(2)});
            for (const QStringList& r : NameRows(4))
                s.Names.append({r.at(0).toLatin1(), r.at(1).toLatin1()});
        });
        int maxSeen = 0;
        connect(b.Frame().ProgressBar(), &QProgressBar::valueChanged, this,
                [&] { maxSeen = qMax(maxSeen, b.Frame().ProgressBar()->maximum()); });

        b.Frame().Btn_Upload()->click();

        QCOMPARE(ui.Texts(), QStringList{"Upload success!"});
        const QList<TSimFrame> sent = Commands(b.Bus.Sim());
        QCOMPARE(CodesOf(sent), QList<uint8_t>({0x81, 0x84, 0x83, 0x83, 0x83, 0x87, 0x89, 0x89}));
        QCOMPARE(PositionsOf(sent, 0x83), QList<int>({1, 8, 15}));
        QCOMPARE(PositionsOf(sent, 0x89), QList<int>({1, 4}));
        QCOMPARE(Rows(b.Frame().Query_Mapping()), MapRows(15));
        QCOMPARE(Rows(b.Frame().Query_NameList()), NameRows(4));
        QCOMPARE(b.Frame().Label_Serial()->text(), QStringLiteral("2405170099"));
        QCOMPARE(b.Frame().SavedSerial(), QStringLiteral("2405170099"));
        QVERIFY(b.Frame().Edit_ProjectName()->text().isEmpty());
        // The identity reply has no region codes: said so, not left "Unknown" as if still to come.
        QCOMPARE(b.Frame().Label_RegionNo()->text(), QStringLiteral("Not Support"));
        QCOMPARE(b.Frame().Label_LocationNo()->text(), QStringLiteral("Not Support"));
        QCOMPARE(maxSeen, 4 + 3 + 2);
        QVERIFY(b.Frame().ProgressBar()->isHidden());
        QVERIFY(b.Frame().DataChanged());
    }

    // Rows typed into both grids go out with the two download buttons (clear first, then pages),
    // land in the station, and come back whole with another editor's Upload.
    void downloadButtonsWriteWhatUploadReadsBack() {
        TBench b;
        QVERIFY(b.Start());
        TRecordingMessageUI ui;
        b.Sim().EditState<TSimGarvState>([](TSimGarvState& s) {
            s.Map.append(TSimGarvMapEntry{"OLD", "", "0999"});
            s.Names.append(TSimGarvNameEntry{"0999", "Old"});
        });
        QVERIFY(RunAction([&] {
            TypeRows(b.Frame().Query_Mapping(), {"InputAddr", "DorAddr", "FDAddr"}, MapRows(9));
            TypeRows(b.Frame().Query_NameList(), {"FDAddr", "Name"}, NameRows(7));
        }));

        b.Frame().Btn_DownloadMap()->click();
        b.Frame().Btn_DownloadNameList()->click();

        QCOMPARE(ui.Texts(), QStringList({"Download success!", "Download success!"}));
        const QList<TSimFrame> sent = Commands(b.Bus.Sim());
        QCOMPARE(CodesOf(sent), QList<uint8_t>({0x85, 0x82, 0x82, 0x88, 0x86, 0x86, 0x86}));
        QCOMPARE(PositionsOf(sent, 0x82), QList<int>({1, 8}));
        QCOMPARE(PositionsOf(sent, 0x86), QList<int>({1, 4, 7}));
        const TSimGarvState state = b.Sim().State<TSimGarvState>();
        QCOMPARE(state.Map.size(), 9);
        QCOMPARE(state.Names.size(), 7);
        QVERIFY(b.Frame().ProgressBar()->isHidden());

        ui.Clear();
        TDoorEditor<TGarvWorkFrame> fresh(QStringLiteral("Garv"));
        fresh.Host.BusInUse = &b.Bus.Thread();
        QCOMPARE(fresh.Frame->Query_Mapping().RecordCount(), 0);
        fresh.Frame->Btn_Upload()->click();
        QCOMPARE(ui.Texts(), QStringList{"Upload success!"});
        QCOMPARE(Rows(fresh.Frame->Query_Mapping()), MapRows(9));
        QCOMPARE(Rows(fresh.Frame->Query_NameList()), NameRows(7));
    }
};

QTEST_MAIN(TstGarvEditorBus)
#include "tst_garv_editor_bus.moc"
