/*
 * Runs the door-station operations against scripted bus replies. The upload steps parse replies
 * into TDevice_Pirn and TDevice_Vexa, DownloadDoorParams sends each model's command sequence, and
 * DownloadTags sends the tags. The password rules are checked through CheckPassword,
 * FirstBrokenPasswordRule and ValidateDoorProject. The helpers build reply payloads from fixed
 * field values, so parsed fields can be compared with the same numbers. CheckUntouched holds a new
 * model's defaults, so a failure test can prove nothing was stored. Replies are consumed in queue
 * order, which must therefore match the order in which each operation sends its commands.
 */
#include "devices/door_devices.h"
#include "i18n/messages.h"
#include "operation_recorders.h"
#include "operations/base_operations.h"
#include "operations/door_operations.h"
#include "protocol/cmd_manager.h"
#include "protocol/encodings.h"
#include "recording_message_ui.h"
#include "scripted_executor.h"
#include "transport/frame_codec.h"
#include "util/text_codec.h"

#include <QtTest>
#include <functional>

namespace {
// The 13 parameter bytes of a 0x31/0x51 reply: MonTime 45, WaitTime 25, TalkTime 120,
// UnlockTime 5, MonSpeak 0, MonUnLock 2, UnlockMode 1, MonNum 4, RingNum 3.
QByteArray ParamBytes() {
    // One version digit, then 2+2+2+1 BCD bytes, then five one-digit fields: 1+7+5 = 13 bytes.
    // "02143" is MonSpeak 0, MonUnLock 2, UnlockMode 1, MonNum 4 and RingNum 3.
    return QByteArray("0") + IntToBcd(45, 2) + IntToBcd(25, 2) + IntToBcd(120, 2) + IntToBcd(5, 1) + "02143";
}

// Hardware and software version, model and serial "2301150042", at offsets 13..53.
QByteArray IdentityBytes(const QByteArray& model) {
    // A 15-char hardware version, an 8-char software version, the model padded to 10 with spaces,
    // two BCD bytes and six characters: 41 bytes, and 13 + 41 = 54 gives offsets 13..53. The
    // serial reads back as "23" + "01" + "150042".
    return QByteArray("HW-DOOR-0000001") + "SW-1.234" + model.leftJustified(10, ' ') + IntToBcd(23, 1) +
           IntToBcd(1, 1) + "150042";
}

// Region 1234, location 5678.
QByteArray RegionBytes() {
    // Two BCD bytes each, 4 bytes in all; the model keeps them as the texts "1234" and "5678".
    return IntToBcd(1234, 2) + IntToBcd(5678, 2);
}

// Voltage readings 431 (standby, 11.9956 V) and 395 (work, 10.9937 V).
const QByteArray kVoltageBytes = Hex("33 AF 33 8B");

QByteArray PirnParamsReply() {
    // 13 + 41 + 4 + 4 = 62 bytes, with the voltage block between the identity and the region.
    return ParamBytes() + IdentityBytes("Pirn") + kVoltageBytes + RegionBytes();
}

QByteArray VexaParamsReply() {
    // There is no voltage block, so the region follows the identity directly: 13 + 41 + 4 = 58
    // bytes.
    return ParamBytes() + IdentityBytes("Vexa") + RegionBytes();
}

void CheckGeneralParams(const TDevice_Dor& d) {
    // Each value matches the field of the same name in ParamBytes.
    QCOMPARE(d.MonTime(), 45);
    QCOMPARE(d.WaitTime(), 25);
    QCOMPARE(d.TalkTime(), 120);
    QCOMPARE(d.UnLockTime(), 5);
    QCOMPARE(d.MonSpeak(), 0);
    QCOMPARE(d.MonUnLock(), 2);
    QCOMPARE(d.UnLockMode(), 1);
    QCOMPARE(d.MonNum(), 4);
    QCOMPARE(d.RingNum(), 3);
}

void CheckIdentity(const TDevice_Dor& d, const QString& model) {
    // The model is compared with its padding kept, so "Pirn" is expected as "Pirn" plus six
    // spaces.
    QCOMPARE(d.Model(), model.leftJustified(10, QLatin1Char(' ')));
    QCOMPARE(d.HDVersion(), QStringLiteral("HW-DOOR-0000001"));
    QCOMPARE(d.SoftVersion(), QStringLiteral("SW-1.234"));
    QCOMPARE(d.Serial(), QStringLiteral("2301150042"));
    QCOMPARE(d.RegionNo(), QStringLiteral("1234"));
    QCOMPARE(d.LocationNo(), QStringLiteral("5678"));
}

// What a new model holds in the fields the upload steps write.
void CheckUntouched(const TDevice_Dor& d) {
    QCOMPARE(d.MonTime(), 30);
    QCOMPARE(d.RingNum(), 1);
    QCOMPARE(d.MonNum(), 2);
    QVERIFY(d.Model().isEmpty());
    QVERIFY(d.Serial().isEmpty());
    QVERIFY(d.RegionNo().isEmpty());
    QVERIFY(d.ProjectName().isEmpty());
    QVERIFY(d.DeviceName().isEmpty());
    // -1.0 marks a voltage that was never read.
    QCOMPARE(d.StandbyVoltage(), -1.0);
}

// A Pirn whose pages hold non-default values and valid passwords.
TDevice_Pirn FilledPirn() {
    TDevice_Pirn pirn;
    pirn.SetMonTime(60);
    pirn.SetWaitTime(45);
    pirn.SetTalkTime(180);
    pirn.SetUnLockTime(9);
    pirn.SetMonSpeak(0);
    pirn.SetMonUnLock(3);
    pirn.SetUnLockMode(1);
    pirn.SetMonNum(5);
    pirn.SetRingNum(4);
    pirn.SetSystemPassword("12345678");
    pirn.SetManagePassword("87654321");
    pirn.SetUnlockPassword1("2468");
    pirn.SetUnlockPassword2("1357");
    pirn.SetCameraPower(1);
    pirn.SetAddrExtend(1);
    pirn.SetCallMode(0);
    pirn.SetSDorAddr(7);
    pirn.SetInterCom(1);
    pirn.SetDoorInput(2);
    return pirn;
}

// The 13 bytes of 0x30/0x50 for FilledPirn's general parameters.
QByteArray FilledParamBytes() {
    // The same layout as ParamBytes. "03154" is MonSpeak 0, MonUnLock 3, UnlockMode 1, MonNum 5
    // and RingNum 4. Both the Pirn 0x30 frame and the Vexa 0x50 frame are expected to carry these
    // 13 bytes.
    return QByteArray("0") + IntToBcd(60, 2) + IntToBcd(45, 2) + IntToBcd(180, 2) + IntToBcd(9, 1) + "03154";
}

TDoorPasswordTexts Texts(const QString& system, const QString& manage, const QString& unlock1,
                         const QString& unlock2) {
    // Fills the fields in the order system, manage, unlock 1, unlock 2, which passwordRules_data
    // also uses.
    return {system, manage, unlock1, unlock2};
}
} // namespace

// The door-station editors' bus steps against scripted replies: what each sends, what it stores,
// its tip, its failure message; and the password rules.
class TstDoorOperations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterAllCommands(); }
    void init() { ResetMessages(); }

    void pirnUploadStoresEveryReplyField() {
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TRecordingProgress progress;
        TDevice_Pirn pirn;
        // Queued in the order the four steps below run; swapping two would hand a step a reply of
        // the wrong class.
        bus.QueueReply(0x31, PirnParamsReply());
        // "0" + 8 + 8 + 4 + 4 = 25 bytes; the passwords are told apart by position only.
        bus.QueueReply(0x39, QByteArray("0") + "11112222" + "33334444" + "5555" + "6666");
        // "12031" gives camera power 1, address extension 2, call mode 0, own address 3 and
        // talking 1.
        bus.QueueReply(0x3B, QByteArray("0") + "12031");
        bus.QueueReply(0x3D, QByteArray("0") + "2");

        UploadDeviceParams(pirn, bus, progress);
        UploadPasswords(pirn, bus);
        UploadAdvanceParams(pirn, bus);
        UploadUserInterface(pirn, bus);

        QCOMPARE(Codes(bus.SentFrames()), QList<uint8_t>({0x31, 0x39, 0x3B, 0x3D}));
        // Every upload request carries only the version digit.
        for (const QByteArray& f : bus.SentFrames())
            QCOMPARE(FramePayload(f), QByteArray("0"));
        CheckGeneralParams(pirn);
        CheckIdentity(pirn, "Pirn");
        // The reading is scaled by 57/2048: 431 × 57 = 24567, and 24567 / 2048 ≈ 11.9956 V.
        QCOMPARE(pirn.StandbyVoltage(), 431 * 57.0 / 2048);
        QCOMPARE(pirn.WorkVoltage(), 395 * 57.0 / 2048);
        QCOMPARE(pirn.SystemPassword(), QStringLiteral("11112222"));
        QCOMPARE(pirn.ManagePassword(), QStringLiteral("33334444"));
        QCOMPARE(pirn.UnlockPassword1(), QStringLiteral("5555"));
        QCOMPARE(pirn.UnlockPassword2(), QStringLiteral("6666"));
        // Payload order: camera power, address extension, call mode, own address, talking.
        QCOMPARE(pirn.CameraPower(), 1);
        QCOMPARE(pirn.AddrExtend(), 2);
        QCOMPARE(pirn.CallMode(), 0);
        QCOMPARE(pirn.SDorAddr(), 3);
        QCOMPARE(pirn.InterCom(), 1);
        QCOMPARE(pirn.DoorInput(), 2);
        // Only the parameter step sets a tip.
        QCOMPARE(progress.Tips, QStringList{"Uploading device property...."});
        QCOMPARE(ui.Count(), 0);
    }

    void deviceInfoTakesTheIdentityOnly() {
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TDevice_Pirn pirn;
        TDevice_Vexa vexa;
        vexa.SetStandbyVoltage(13.5);
        bus.QueueReply(0x31, PirnParamsReply());
        bus.QueueReply(0x51, VexaParamsReply());

        // UploadDeviceInfo stores the identity, and for a Pirn the voltages too, but not the
        // general parameters. MonTime and RingNum therefore stay at their defaults of 30 and 1.
        UploadDeviceInfo(pirn, bus);
        UploadDeviceInfo(vexa, bus);

        QCOMPARE(Codes(bus.SentFrames()), QList<uint8_t>({0x31, 0x51}));
        CheckIdentity(pirn, "Pirn");
        CheckIdentity(vexa, "Vexa");
        QCOMPARE(pirn.StandbyVoltage(), 431 * 57.0 / 2048);
        // The Vexa reply has no voltage block, so the value set beforehand survives.
        QCOMPARE(vexa.StandbyVoltage(), 13.5);
        for (const TDevice_Dor* d :
             {static_cast<const TDevice_Dor*>(&pirn), static_cast<const TDevice_Dor*>(&vexa)}) {
            QCOMPARE(d->MonTime(), 30);
            QCOMPARE(d->RingNum(), 1);
        }
        QCOMPARE(ui.Count(), 0);
    }

    void vexaUploadLeavesTheVoltagesAlone() {
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TRecordingProgress progress;
        TDevice_Vexa vexa;
        bus.QueueReply(0x51, VexaParamsReply());
        // "1011" gives camera power 1, address extension 0, call mode 1 and talking 1. There is no
        // own-address field, unlike the Pirn.
        bus.QueueReply(0x55, QByteArray("0") + "1011");
        bus.QueueReply(0x53, QByteArray("00") + TextToBusBytes("Harbour View"));
        bus.QueueReply(0x53, QByteArray("01") + TextToBusBytes("Block C"));

        UploadDeviceParams(vexa, bus, progress);
        UploadAdvanceParams(vexa, bus);
        UploadProjectName(vexa, bus, progress, TTagCommands::Vexa);
        UploadDeviceName(vexa, bus, progress, TTagCommands::Vexa);

        QCOMPARE(Codes(bus.SentFrames()), QList<uint8_t>({0x51, 0x55, 0x53, 0x53}));
        // 0x53 asks with the version and the frame type only.
        QCOMPARE(FramePayload(bus.SentFrames().at(2)), QByteArray("00"));
        QCOMPARE(FramePayload(bus.SentFrames().at(3)), QByteArray("01"));
        CheckGeneralParams(vexa);
        CheckIdentity(vexa, "Vexa");
        // Both voltages stay at the -1.0 default because the 0x51 reply carries no voltage block.
        QCOMPARE(vexa.StandbyVoltage(), -1.0);
        QCOMPARE(vexa.WorkVoltage(), -1.0);
        // Payload order: camera power, address extension, call mode, talking.
        QCOMPARE(vexa.CameraPower(), 1);
        QCOMPARE(vexa.AddrExtend(), 0);
        QCOMPARE(vexa.CallMode(), 1);
        QCOMPARE(vexa.InterCom(), 1);
        QCOMPARE(vexa.ProjectName(), QStringLiteral("Harbour View"));
        QCOMPARE(vexa.DeviceName(), QStringLiteral("Block C"));
        QCOMPARE(progress.Tips, QStringList({"Uploading device property....", "Uploading project name",
                                             "Uploading device name"}));
        QCOMPARE(ui.Count(), 0);
    }

    // Ten steps times four reply kinds give forty rows.
    void eachUploadStepFailsWithItsOwnMessage_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("reply"); // timeout, none, wrongClass, short
        QTest::addColumn<QString>("message");
        const QList<std::pair<const char*, const char*>> steps = {
            {"pirnParams", "Upload device params failed,Please try again!"},
            {"pirnInfo", "Upload device information failed,Please try again!"},
            {"pirnPasswords", "Upload password failed,Please try again!"},
            {"pirnAdvance", "Upload advance params failed,Please try again!"},
            {"pirnUserInterface", "Upload user interface failed,Please try again!"},
            {"vexaParams", "Upload device params failed,Please try again!"},
            {"vexaInfo", "Upload device information failed,Please try again!"},
            {"vexaAdvance", "Upload advance params failed,Please try again!"},
            {"vexaProjectName", "Upload project name failed,Please try again!"},
            {"vexaDeviceName", "Upload block name failed,Please try again!"},
        };
        for (const auto& [step, message] : steps)
            for (const char* reply : {"timeout", "none", "wrongClass", "short"})
                QTest::addRow("%s/%s", step, reply) << QString(step) << QString(reply) << QString(message);
    }
    void eachUploadStepFailsWithItsOwnMessage() {
        QFETCH(QString, step);
        QFETCH(QString, reply);
        QFETCH(QString, message);
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TDevice_Pirn pirn;
        TDevice_Vexa vexa;
        // Each short payload is one byte less than the step parses: Pirn params 61 of 62,
        // passwords 24 of 25, Pirn advance 5 of 6, user interface 1 of 2, Vexa params 57 of 58,
        // Vexa advance 4 of 5. Tags get only the version digit. The params and info steps share
        // one command code.
        const QMap<QString, std::pair<uint8_t, QByteArray>> shortReplies = {
            {"pirnParams", {0x31, PirnParamsReply().left(61)}},
            {"pirnInfo", {0x31, PirnParamsReply().left(61)}},
            {"pirnPasswords", {0x39, QByteArray("0111122223333444455556666").left(24)}},
            {"pirnAdvance", {0x3B, QByteArray("01203")}},
            {"pirnUserInterface", {0x3D, QByteArray("0")}},
            {"vexaParams", {0x51, VexaParamsReply().left(57)}},
            {"vexaInfo", {0x51, VexaParamsReply().left(57)}},
            {"vexaAdvance", {0x55, QByteArray("0101")}},
            {"vexaProjectName", {0x53, QByteArray("0")}},
            {"vexaDeviceName", {0x53, QByteArray("0")}},
        };
        if (reply == "timeout")
            bus.QueueTimeOut();
        else if (reply == "none")
            bus.QueueSuccess();
        else if (reply == "wrongClass")
            bus.QueueReply(0x37, QByteArray("0Pirn      "));
        else
            bus.QueueReply(shortReplies[step].first, shortReplies[step].second);

        const QMap<QString, std::function<void()>> steps = {
            {"pirnParams", [&] { UploadDeviceParams(pirn, bus, NullProgress()); }},
            {"pirnInfo", [&] { UploadDeviceInfo(pirn, bus); }},
            {"pirnPasswords", [&] { UploadPasswords(pirn, bus); }},
            {"pirnAdvance", [&] { UploadAdvanceParams(pirn, bus); }},
            {"pirnUserInterface", [&] { UploadUserInterface(pirn, bus); }},
            {"vexaParams", [&] { UploadDeviceParams(vexa, bus, NullProgress()); }},
            {"vexaInfo", [&] { UploadDeviceInfo(vexa, bus); }},
            {"vexaAdvance", [&] { UploadAdvanceParams(vexa, bus); }},
            {"vexaProjectName", [&] { UploadProjectName(vexa, bus, NullProgress(), TTagCommands::Vexa); }},
            {"vexaDeviceName", [&] { UploadDeviceName(vexa, bus, NullProgress(), TTagCommands::Vexa); }},
        };
        QVERIFY(!RunAction(steps[step]));

        QCOMPARE(ui.Texts(), QStringList{message});
        QCOMPARE(ui.LastKind(), std::optional(TBoxKind::Error));
        // Exactly one frame went out, so a step that fails asks nothing further.
        QCOMPARE(bus.SentFrames().size(), 1);
        // Nothing of a failed step reaches the model.
        CheckUntouched(pirn);
        CheckUntouched(vexa);
        QVERIFY(pirn.SystemPassword().isEmpty());
        // The user-interface field defaults to 1 on a new model.
        QCOMPARE(pirn.DoorInput(), 1);
        // All four fields start at 0, so a sum of 0 shows that none was written.
        QCOMPARE(pirn.AddrExtend() + pirn.SDorAddr() + vexa.CameraPower() + vexa.InterCom(), 0);
    }

    void pirnParameterDownloadSendsFourCommandsInOrder() {
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        const TDevice_Pirn pirn = FilledPirn();
        // The parameter frame needs only an acknowledgment. The next three each expect a "01"
        // reply, while "00" counts as a refusal, as the failure rows show.
        bus.QueueSuccess();
        bus.QueueReply(0x38, "01");
        bus.QueueReply(0x3A, "01");
        bus.QueueReply(0x3C, "01");

        DownloadDoorParams(pirn, bus, NullProgress());

        const QList<QByteArray>& sent = bus.SentFrames();
        QCOMPARE(Codes(sent), QList<uint8_t>({0x30, 0x38, 0x3A, 0x3C}));
        QCOMPARE(FramePayload(sent.at(0)), FilledParamBytes());
        // The version digit, then the four passwords back to back in fixed order: 8 + 8 + 4 + 4
        // characters.
        QCOMPARE(FramePayload(sent.at(1)), QByteArray("0"
                                                      "12345678"
                                                      "87654321"
                                                      "2468"
                                                      "1357"));
        // camera power, address extension, call mode, own address, talking
        QCOMPARE(FramePayload(sent.at(2)), QByteArray("011071"));
        // The version digit, then door input 2.
        QCOMPARE(FramePayload(sent.at(3)), QByteArray("02"));
        QCOMPARE(ui.Count(), 0);
        // For a Pirn, the completion text is the standard success message.
        QCOMPARE(DoorParamsDownloadedText(pirn), QStringLiteral("Download success!"));
    }

    void vexaParameterDownloadSendsParamsThenAdvanced() {
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TDevice_Vexa vexa;
        vexa.SetMonTime(60);
        vexa.SetWaitTime(45);
        vexa.SetTalkTime(180);
        vexa.SetUnLockTime(9);
        vexa.SetMonSpeak(0);
        vexa.SetMonUnLock(3);
        vexa.SetUnLockMode(1);
        vexa.SetMonNum(5);
        vexa.SetRingNum(4);
        vexa.SetCameraPower(1);
        vexa.SetAddrExtend(0);
        vexa.SetCallMode(1);
        vexa.SetInterCom(1);
        vexa.SetChannelExtend(3); // kept in the project file only
        bus.QueueSuccess();
        bus.QueueReply(0x54, "01");

        DownloadDoorParams(vexa, bus, NullProgress());

        QCOMPARE(Codes(bus.SentFrames()), QList<uint8_t>({0x50, 0x54}));
        // The Vexa general parameters are packed exactly like the Pirn's.
        QCOMPARE(FramePayload(bus.SentFrames().at(0)), FilledParamBytes());
        // camera power, address extension, call mode, talking
        QCOMPARE(FramePayload(bus.SentFrames().at(1)), QByteArray("01011"));
        QCOMPARE(ui.Count(), 0);
    }

    void toluParameterDownloadSendsNothing() {
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TDevice_Tolu tolu;
        // DownloadDoorParams sends nothing for a Tolu.
        DownloadDoorParams(tolu, bus, NullProgress());
        QVERIFY(bus.SentFrames().isEmpty());
        QCOMPARE(
            DoorParamsDownloadedText(tolu),
            QStringLiteral(
                "The parameters are stored in the open project; the Tolu station does not take them over the "
                "bus. Save the project to keep them."));
        // The Tolu gets its own completion text, distinct from the shared success message.
        QVERIFY(DoorParamsDownloadedText(tolu) != GetMsg(Msg::DownloadSuccess));
    }

    // Eight rows. failingStep is an index into the model's send order below.
    void aFailedDownloadStepEndsTheSequenceWithItsMessage_data() {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("failingStep");
        QTest::addColumn<QString>("outcome"); // timeout or refused
        QTest::addColumn<QString>("message");
        QTest::newRow("pirn 0x30 timeout") << "pirn" << 0 << "timeout"
                                           << "Download device params failed,Please try again!";
        QTest::newRow("pirn 0x38 timeout") << "pirn" << 1 << "timeout"
                                           << "Download password failed,Please try again!";
        QTest::newRow("pirn 0x38 refused") << "pirn" << 1 << "refused"
                                           << "Download password failed,Please try again!";
        QTest::newRow("pirn 0x3A refused") << "pirn" << 2 << "refused"
                                           << "Download advance params failed,Please try again!";
        QTest::newRow("pirn 0x3C refused") << "pirn" << 3 << "refused"
                                           << "Download device params failed,Please try again!";
        QTest::newRow("vexa 0x50 timeout") << "vexa" << 0 << "timeout"
                                           << "Download device params failed,Please try again!";
        QTest::newRow("vexa 0x54 refused") << "vexa" << 1 << "refused"
                                           << "Download advance params failed,Please try again!";
        QTest::newRow("vexa 0x54 timeout") << "vexa" << 1 << "timeout"
                                           << "Download advance params failed,Please try again!";
    }
    void aFailedDownloadStepEndsTheSequenceWithItsMessage() {
        QFETCH(QString, model);
        QFETCH(int, failingStep);
        QFETCH(QString, outcome);
        QFETCH(QString, message);
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        // The command codes in send order for each model. answered marks the steps that expect a
        // "01" reply; the parameter frame needs only an acknowledgment.
        const QList<uint8_t> codes =
            model == "pirn" ? QList<uint8_t>{0x30, 0x38, 0x3A, 0x3C} : QList<uint8_t>{0x50, 0x54};
        const QList<bool> answered =
            model == "pirn" ? QList<bool>{false, true, true, true} : QList<bool>{false, true};
        // Each step before the failing one gets what it needs to pass.
        for (int i = 0; i < failingStep; ++i)
            answered[i] ? bus.QueueReply(codes[i], "01") : bus.QueueSuccess();
        // The failing step then either times out or gets the "00" refusal.
        if (outcome == "timeout")
            bus.QueueTimeOut();
        else
            bus.QueueReply(codes[failingStep], "00");
        const TDevice_Pirn pirn = FilledPirn();
        const TDevice_Vexa vexa;

        QVERIFY(!RunAction([&] {
            model == "pirn" ? DownloadDoorParams(pirn, bus, NullProgress())
                            : DownloadDoorParams(vexa, bus, NullProgress());
        }));

        QCOMPARE(ui.Texts(), QStringList{message});
        // The sent codes stop at the failing step. For example, Pirn with failingStep 2 sends
        // 0x30, 0x38 and 0x3A, then nothing more.
        QCOMPARE(Codes(bus.SentFrames()), codes.mid(0, failingStep + 1));
    }

    void aPasswordOfTheWrongLengthIsNotSent() {
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TDevice_Pirn pirn = FilledPirn();
        pirn.SetUnlockPassword2("135"); // the station finds each password by its position
        QVERIFY(!RunAction([&] { DownloadPasswords(pirn, bus); }));
        // DownloadPasswords checks lengths before sending, so no frame goes out.
        QVERIFY(bus.SentFrames().isEmpty());
        QVERIFY(ui.LastText().startsWith("Download password failed,Please try again!\n"));
    }

    void vexaTagsTravelAsTextBlocks() {
        TScriptedExecutor bus;
        TRecordingMessageUI ui;
        TDevice_Vexa vexa;
        vexa.SetProjectName("Harbour View");
        vexa.SetDeviceName("Block C");
        bus.QueueSuccess(2);

        DownloadTags(vexa, TTagCommands::Vexa, bus);

        QCOMPARE(Codes(bus.SentFrames()), QList<uint8_t>({0x52, 0x52}));
        QCOMPARE(FramePayload(bus.SentFrames().at(0)), QByteArray("00Harbour View"));
        QCOMPARE(FramePayload(bus.SentFrames().at(1)), QByteArray("01Block C"));

        // Second round on the same bus: the first timeout fails the project frame. After one
        // acknowledgment, the next timeout fails the block frame, and both boxes accumulate in ui.
        bus.QueueTimeOut();
        QVERIFY(!RunAction([&] { DownloadTags(vexa, TTagCommands::Vexa, bus); }));
        bus.QueueSuccess();
        bus.QueueTimeOut();
        QVERIFY(!RunAction([&] { DownloadTags(vexa, TTagCommands::Vexa, bus); }));
        QCOMPARE(ui.Texts(), QStringList({"Download project name failed,Please try again!",
                                          "Download block failed,Please try again!"}));
    }

    void passwordRules_data() {
        QTest::addColumn<bool>("pirn");
        QTest::addColumn<QStringList>("passwords"); // system, manage, unlock 1, unlock 2
        QTest::addColumn<QString>("message");       // empty: passes
        const QString none;
        // Adds one row: the model flag, the four passwords, and the expected first message (empty
        // when all pass).
        auto row = [](const char* name, bool pirn, const QStringList& pw, const QString& msg) {
            QTest::newRow(name) << pirn << pw << msg;
        };
        // Pirn: every emptiness rule, then every length rule, then digits, then the prefixes.
        row("pirn valid", true, {"12345678", "87654321", "1234", "5678"}, none);
        // Leading and trailing blanks are ignored, so " 12345678 " counts as eight digits.
        row("pirn blanks around are not counted", true, {" 12345678 ", "87654321\t", " 1234", "5678 "}, none);
        row("pirn system empty", true, {"", "", "", ""}, "Please input the system password");
        row("pirn system blanks only", true, {"   ", "87654321", "1234", "5678"},
            "Please input the system password");
        // The emptiness rule is applied to all four passwords before any length rule. An empty
        // manage password is therefore reported over a 7-digit system password.
        row("pirn manage empty before a short system", true, {"1234567", "", "1234", "5678"},
            "Please input the manage password");
        row("pirn unlock 1 empty", true, {"12345678", "87654321", "", "5678"},
            "Please input the unlock password 1");
        row("pirn unlock 2 empty before a long system", true, {"123456789", "87654321", "1234", ""},
            "Please input the unlock password 2");
        // Within one rule the order is system, manage, unlock 1, unlock 2, so the system length is
        // reported first.
        row("pirn system 7 and manage 6", true, {"1234567", "876543", "1234", "5678"},
            "The system password should be 8-digit");
        row("pirn manage 9", true, {"12345678", "876543210", "1234", "5678"},
            "The manage password should be 8-digit");
        // The length rule comes before the digit rule: the 3-char manage password is reported over
        // the letter in the system password.
        row("pirn manage short before system letter", true, {"1234567a", "123", "1234", "5678"},
            "The manage password should be 8-digit");
        row("pirn unlock 1 of 3", true, {"12345678", "87654321", "123", "5678"},
            "The unlock password 1 should be 4-digit");
        row("pirn unlock 2 of 5", true, {"12345678", "87654321", "1234", "56789"},
            "The unlock password 2 should be 4-digit");
        row("pirn system letter", true, {"1234567a", "8765432b", "1234", "5678"},
            "The system password must be composed of numbers");
        row("pirn manage inner blank", true, {"12345678", "8765 321", "1234", "5678"},
            "The manage password must be composed of numbers");
        // Full-width digits are rejected as not being numbers.
        row("pirn unlock 1 full-width digits", true,
            {"12345678", "87654321", "\uFF11\uFF12\uFF13\uFF14", "5678"},
            "The unlock password 1 must be composed of numbers");
        // The digit rule comes before the prefix rule, so "80a1" fails as not numeric.
        row("pirn unlock 1 80 with a letter: digits first", true, {"12345678", "87654321", "80a1", "5678"},
            "The unlock password 1 must be composed of numbers");
        row("pirn unlock 2 letter", true, {"12345678", "87654321", "1234", "56x8"},
            "The unlock password 2 must be composed of numbers");
        row("pirn unlock 1 80", true, {"12345678", "87654321", "8012", "5678"},
            "The unlock password 1 can't start with 80,90,91");
        // Both unlock passwords break the prefix rule, but only unlock 1 is reported.
        row("pirn unlock 1 90", true, {"12345678", "87654321", "9012", "9134"},
            "The unlock password 1 can't start with 80,90,91");
        // Only the first two characters count: a "81" start passes, and so does "80" at the end.
        row("pirn unlock 1 81 passes", true, {"12345678", "87654321", "8112", "5678"}, none);
        row("pirn unlock 1 ending in 80 passes", true, {"12345678", "87654321", "1280", "5678"}, none);
        row("pirn unlock 2 91", true, {"12345678", "87654321", "8112", "9156"},
            "The unlock password 2 can't start with 80,90,91");
        // The prefix rule applies only to the two unlock passwords.
        row("pirn system and manage may start with 80", true, {"80345678", "90654321", "1234", "5678"}, none);
        // Tolu: no rule on the system password, none on leading digits.
        row("tolu system empty", false, {"", "87654321", "1234", "5678"}, none);
        row("tolu system anything", false, {"abc", "87654321", "1234", "5678"}, none);
        row("tolu manage empty", false, {"", "", "1234", "5678"}, "Please input the manage password");
        // Emptiness again comes first, ahead of the 4-character manage password.
        row("tolu unlock 2 empty before a short manage", false, {"", "8765", "1234", ""},
            "Please input the unlock password 2");
        row("tolu manage 6", false, {"", "876543", "1234", "5678"}, "The manage password should be 8-digit");
        row("tolu unlock 2 of 3", false, {"", "87654321", "1234", "567"},
            "The unlock password 2 should be 4-digit");
        row("tolu unlock 1 letter", false, {"", "87654321", "12b4", "5678"},
            "The unlock password 1 must be composed of numbers");
        row("tolu unlock 80 and 91 pass", false, {"", "87654321", "8012", "9156"}, none);
    }
    void passwordRules() {
        QFETCH(bool, pirn);
        QFETCH(QStringList, passwords);
        QFETCH(QString, message);
        const TDoorPasswordTexts texts = Texts(passwords[0], passwords[1], passwords[2], passwords[3]);
        const TPasswordRules rules = pirn ? TPasswordRules::Pirn : TPasswordRules::Tolu;
        TRecordingMessageUI ui;

        // CheckPassword raises the box and fails the action. FirstBrokenPasswordRule returns a
        // message id, or a negative value when every rule passes, and both must agree on the
        // message.
        const bool passed = RunAction([&] { CheckPassword(rules, texts); });

        QCOMPARE(passed, message.isEmpty());
        QCOMPARE(ui.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(ui.LastKind(), std::optional(TBoxKind::Error));
        const int broken = FirstBrokenPasswordRule(rules, texts);
        QCOMPARE(broken < 0 ? QString() : GetMsg(broken), message);
    }

    void projectValidationAppliesTheModelsRules() {
        TRecordingMessageUI ui;
        TDevice_Pirn pirn; // a new project has empty passwords
        TDevice_Tolu tolu;
        const TDevice_Vexa vexa;
        // A new Pirn fails first on its system password and a new Tolu on its manage password. A
        // new Vexa passes with empty passwords.
        QVERIFY(!RunAction([&] { ValidateDoorProject(pirn); }));
        QVERIFY(!RunAction([&] { ValidateDoorProject(tolu); }));
        QVERIFY(RunAction([&] { ValidateDoorProject(vexa); }));
        QCOMPARE(ui.Texts(),
                 QStringList({"Please input the system password", "Please input the manage password"}));

        ui.Clear();
        pirn = FilledPirn();
        tolu.SetManagePassword("87654321");
        // Accepted because the Tolu has no prefix rule.
        tolu.SetUnlockPassword1("8012");
        tolu.SetUnlockPassword2("5678");
        QVERIFY(RunAction([&] { ValidateDoorProject(pirn); }));
        QVERIFY(RunAction([&] { ValidateDoorProject(tolu); }));
        // Starts with 90, so only the prefix rule is broken.
        pirn.SetUnlockPassword1("9000");
        QVERIFY(!RunAction([&] { ValidateDoorProject(pirn); }));
        QCOMPARE(ui.Texts(), QStringList{"The unlock password 1 can't start with 80,90,91"});
    }
};

QTEST_GUILESS_MAIN(TstDoorOperations)
#include "tst_door_operations.moc"
