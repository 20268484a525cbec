/*
 * Runs the shared upload and download steps against a TScriptedExecutor, which plays back queued
 * replies in order and records every frame sent. Each test then checks the sent frames, the device
 * model and the boxes TRecordingMessageUI collected. The upload steps fill a model's project name,
 * device name and access summary from replies. DownloadTags packs both tags into text frames, and
 * WriteRegionCodeTest writes one fixed region frame. Each failing step runs inside RunAction,
 * which returns false. It must leave exactly one error box with that step's own text and no change
 * to the model.
 */
#include "devices/door_devices.h"
#include "devices/lift_devices.h"
#include "i18n/messages.h"
#include "operation_recorders.h"
#include "operations/base_operations.h"
#include "protocol/cmd_manager.h"
#include "recording_message_ui.h"
#include "scripted_executor.h"
#include "transport/frame_codec.h"
#include "util/text_codec.h"

#include <QtTest>
#include <functional>

namespace {
// A 0xC0 reply: access supported, 25 cards, manager cards 12345678 (add) and 87654321 (delete).
const QByteArray kAccessReply = Hex("30 31 30 55 42 64 86 A8 B7 95 73 51");
} // namespace

// The bus steps every editor shares, against scripted replies: what each sends, what it stores,
// and that each failure shows its own message and stores nothing.
class TstBaseOperations : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test, so every command code used below is registered for the
    // whole class.
    void initTestCase() { RegisterAllCommands(); }
    // Runs before every test function and before every data row, so each row's message checks
    // start from reset messages.
    void init() { ResetMessages(); }

    void uploadsTheTagsIntoTheModel() {
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TRecordingProgress progress;
        TDevice_Pirn pirn;
        // Replies are consumed in queue order, so the project-name reply must come first. Each
        // payload is the version digit, the frame type digit ("0" project, "1" device), then the
        // bus text.
        bus.QueueReply(0x36, QByteArray("00") + TextToBusBytes("Harbour View"));
        bus.QueueReply(0x36, QByteArray("01") + TextToBusBytes("Block C"));

        UploadProjectName(pirn, bus, progress, TTagCommands::Common);
        UploadDeviceName(pirn, bus, progress, TTagCommands::Common);

        QCOMPARE(bus.SentFrames().size(), 2);
        QCOMPARE(FramePayload(bus.SentFrames().at(0)), Hex("30 30 A1"));
        QCOMPARE(FramePayload(bus.SentFrames().at(1)), Hex("30 31 A1"));
        QCOMPARE(pirn.ProjectName(), QStringLiteral("Harbour View"));
        QCOMPARE(pirn.DeviceName(), QStringLiteral("Block C"));
        // Each upload step adds one progress tip, in call order; no box is raised on success.
        QCOMPARE(progress.Tips, QStringList({"Uploading project name", "Uploading device name"}));
        QCOMPARE(ui.Count(), 0);
    }

    // Three steps times four reply kinds give twelve rows, each named "step/reply", for example
    // "deviceName/short".
    void eachStepFailsWithItsOwnMessage_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("reply"); // none, timeout, wrongClass, short
        QTest::addColumn<QString>("message");
        const QStringList steps = {"projectName", "deviceName", "accessInfo"};
        // Kept parallel to steps by index. The device-name step reports "block name", and the
        // access step reports the generic communication failure.
        const QStringList messages = {"Upload project name failed,Please try again!",
                                      "Upload block name failed,Please try again!",
                                      "Communication Failure,Please try again!"};
        for (int i = 0; i < steps.size(); ++i)
            for (const char* reply : {"timeout", "none", "wrongClass", "short"})
                QTest::addRow("%s/%s", qPrintable(steps[i]), reply)
                    << steps[i] << QString(reply) << messages[i];
    }
    void eachStepFailsWithItsOwnMessage() {
        QFETCH(QString, step);
        QFETCH(QString, reply);
        QFETCH(QString, message);
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TDevice_Pirn pirn;
        pirn.SetProjectName("kept");
        pirn.SetDeviceName("kept too");
        // Four ways to fail: a timeout, a bare acknowledgment with no reply, a reply of class 0x37
        // instead of the expected one, or a payload one piece short of what the step parses.
        if (reply == "timeout")
            bus.QueueTimeOut();
        else if (reply == "none")
            bus.QueueSuccess();
        else if (reply == "wrongClass")
            bus.QueueReply(0x37, QByteArray("0Pirn      "));
        else if (step == "accessInfo")
            bus.QueueReply(0xC0, kAccessReply.left(11)); // one byte short of the layout
        else
            bus.QueueReply(0x36, QByteArray("0")); // no frame type

        // Captures by reference so that RunAction drives the same bus, model and UI recorder set
        // up above.
        const std::function<void()> body = [&] {
            if (step == "projectName")
                UploadProjectName(pirn, bus, NullProgress(), TTagCommands::Common);
            else if (step == "deviceName")
                UploadDeviceName(pirn, bus, NullProgress(), TTagCommands::Common);
            else
                UploadAccessInfo(pirn, bus);
        };
        QVERIFY(!RunAction(body));

        QCOMPARE(ui.Texts(), QStringList{message});
        QCOMPARE(ui.LastKind(), std::optional(TBoxKind::Error));
        // The names were set to "kept" beforehand, so seeing them unchanged proves that a failed
        // upload stores nothing. CardCount 0 shows the same for the access summary.
        QCOMPARE(pirn.ProjectName(), QStringLiteral("kept"));
        QCOMPARE(pirn.DeviceName(), QStringLiteral("kept too"));
        QCOMPARE(pirn.CardCount(), 0);
    }

    void uploadsTheAccessSummaryOfADoorStation() {
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TDevice_Tolu tolu;
        // The full 12-byte reply, against the 11-byte one that the short row uses.
        bus.QueueReply(0xC0, kAccessReply);

        UploadAccessInfo(tolu, bus);

        QCOMPARE(bus.SentFrames().size(), 1);
        // Only the command code is checked here; the request payload is not compared.
        QCOMPARE(CodeOf(bus.SentFrames().at(0)), uint8_t(0xC0));
        QVERIFY(tolu.HaveAccess());
        QCOMPARE(tolu.CardCount(), 25);
        QCOMPARE(tolu.MCard_Add(), QStringLiteral("12345678"));
        QCOMPARE(tolu.MCard_Del(), QStringLiteral("87654321"));
        // HasAccessModule follows the summary just stored, where the reply says access is
        // supported.
        QVERIFY(HasAccessModule(tolu));
    }

    // A lift model gets no access request at all: no frame, no module and no box.
    void asksNoAccessSummaryOfOtherModels() {
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TDevice_DALIFT lift;
        UploadAccessInfo(lift, bus);
        QVERIFY(bus.SentFrames().isEmpty());
        QVERIFY(!HasAccessModule(lift));
        QCOMPARE(ui.Count(), 0);
    }

    void downloadsTheTagsAsTextBlocks() {
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TDevice_Pirn pirn;
        pirn.SetProjectName("Harbour View");
        pirn.SetDeviceName("Block C");
        // Two bare acknowledgments, one for each tag frame.
        bus.QueueSuccess(2);

        DownloadTags(pirn, TTagCommands::Common, bus);

        QCOMPARE(bus.SentFrames().size(), 2);
        QCOMPARE(CodeOf(bus.SentFrames().at(0)), uint8_t(0x33));
        // The payload is the version, the frame type and then the name as plain text, for example
        // "00" + "Harbour View".
        QCOMPARE(FramePayload(bus.SentFrames().at(0)), QByteArray("00Harbour View"));
        QCOMPARE(FramePayload(bus.SentFrames().at(1)), QByteArray("01Block C"));
        QCOMPARE(ui.Count(), 0);
    }

    void aFailedDownloadNamesItsTag_data() {
        QTest::addColumn<bool>("projectName");
        QTest::addColumn<QString>("message");
        QTest::newRow("project") << true << "Download project name failed,Please try again!";
        QTest::newRow("block") << false << "Download block failed,Please try again!";
    }
    void aFailedDownloadNamesItsTag() {
        QFETCH(bool, projectName);
        QFETCH(QString, message);
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TDevice_Pirn pirn;
        // For the block row, the project frame is acknowledged first, so the timeout lands on the
        // second frame and names the block.
        if (!projectName)
            bus.QueueSuccess();
        bus.QueueTimeOut();
        QVERIFY(!RunAction([&] { DownloadTags(pirn, TTagCommands::Common, bus); }));
        QCOMPARE(ui.Texts(), QStringList{message});
    }

    // Both tags are packed before the first goes out: a block name the code page cannot carry
    // leaves the project name on the device untouched too.
    void aNameTheCodePageCannotCarryIsNotSent_data() {
        QTest::addColumn<bool>("projectName");
        QTest::addColumn<QString>("message");
        QTest::newRow("project") << true << "Download project name failed,Please try again!\n";
        QTest::newRow("block") << false << "Download block failed,Please try again!\n";
    }
    void aNameTheCodePageCannotCarryIsNotSent() {
        QFETCH(bool, projectName);
        QFETCH(QString, message);
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TDevice_Pirn pirn;
        // SetBusCodePage returns true when it accepts the page, and the check relies on
        // windows-1252 being the page in force.
        QVERIFY(SetBusCodePage("windows-1252"));
        // Only one of the two tags gets a name outside windows-1252; the other stays encodable.
        pirn.SetProjectName(projectName ? QStringLiteral("\u6771\u4eac") : QStringLiteral("Harbour View"));
        pirn.SetDeviceName(projectName ? QStringLiteral("Block C") : QStringLiteral("\u6771\u4eac"));
        QVERIFY(!RunAction([&] { DownloadTags(pirn, TTagCommands::Common, bus); }));
        // No frame goes out even in the block row, where the bad name is the second tag, because
        // packing happens before any sending.
        QVERIFY(bus.SentFrames().isEmpty());
        QCOMPARE(ui.Count(), 1);
        // Compared by prefix because the box text goes on after the newline.
        QVERIFY(ui.LastText().startsWith(message));
    }

    void writesTheTestRegionCode() {
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        bus.QueueSuccess();
        WriteRegionCodeTest(bus);
        QCOMPARE(bus.SentFrames().size(), 1);
        QCOMPARE(CodeOf(bus.SentFrames().at(0)), uint8_t(0x40));
        // region 1000 and location 2000, two BCD bytes each
        QCOMPARE(FramePayload(bus.SentFrames().at(0)), Hex("30 40 30 50 30"));

        // Reuses the same bus; a timeout on the retry yields the generic download message.
        bus.QueueTimeOut();
        QVERIFY(!RunAction([&] { WriteRegionCodeTest(bus); }));
        QCOMPARE(ui.Texts(), QStringList{"Download failed,Please try again!"});
    }
};

QTEST_GUILESS_MAIN(TstBaseOperations)
#include "tst_base_operations.moc"
