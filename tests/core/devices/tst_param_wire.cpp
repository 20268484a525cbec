/*
 * Checks that a parameter table accepts one extra row for a new parameter. Each row of
 * aNewParameterIsOneRow sends a value out through a block's write command, back in through a
 * parsed reply into a fresh model, and through the project file's attributes. The old rows' bytes
 * must be unchanged throughout. faultsAreRefused puts a badly placed or badly sized row on the
 * switch routing block and expects EConvertError, either when packing or when taking a reply too
 * short for the row. The extra row's accessors read and write the file-level gNew rather than a
 * device field, so the test can set and reset the value between steps.
 */
#include "devices/device_types.h"
#include "devices/door_devices.h"
#include "devices/param_fields.h"
#include "protocol/cmd_manager.h"
#include "protocol/lift_commands.h"
#include "protocol/pirn_commands.h"
#include "protocol/switch_commands.h"
#include "protocol/vexa_commands.h"
#include "transport/frame_codec.h"
#include "util/errors.h"

#include <QtTest>
#include <pugixml.hpp>

// Registers the block pointer and the coding enum as metatypes so they can be QTest data columns.
Q_DECLARE_METATYPE(const TParamBlock*)
Q_DECLARE_METATYPE(TWireCoding)

namespace {
// What the extra row of a table holds: a parameter the models do not have yet, kept by the test.
struct TNewParam {
    // Holds the value for every coding except Text.
    int Int = 0;
    // Holds the value only when the row uses TWireCoding::Text.
    QString Text;
};
// All rows share this one value. Each step resets it before reading so that a match can only come
// from the step under test.
TNewParam gNew;

// The accessors ignore the device they are given and use gNew, so the row works on any model type.
// Text coding gets a text-typed row. Every other coding, such as digit, raw byte, flag or BCD,
// keeps the default type and goes through GetInt and SetInt.
TParamField NewParamRow(TWireCoding coding) {
    TParamField f;
    f.Attr = "NewParam";
    if (coding == TWireCoding::Text) {
        f.Type = TParamType::Text;
        f.GetText = [](const TBaseDevice&) { return gNew.Text; };
        f.SetText = [](TBaseDevice&, const QString& v) { gNew.Text = v; };
    } else {
        f.GetInt = [](const TBaseDevice&) { return gNew.Int; };
        f.SetInt = [](TBaseDevice&, int v) { gNew.Int = v; };
    }
    return f;
}

// For integer codings the text goes through toInt. An empty QString gives 0, which is what the
// resets below rely on.
void SetNew(TWireCoding coding, const QString& value) {
    if (coding == TWireCoding::Text)
        gNew.Text = value;
    else
        gNew.Int = value.toInt();
}

// Integers come back as decimal text so they compare with the value column. For example, "200" is
// stored as 200 and returned as "200".
QString NewValue(TWireCoding coding) {
    return coding == TWireCoding::Text ? gNew.Text : QString::number(gNew.Int);
}
} // namespace

class TstParamWire : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any row, so command registration is in place before the reply step parses a
    // frame.
    void initTestCase() { RegisterAllCommands(); }

    // A new parameter of an existing type is one more row: given its block, a spare offset and its
    // encoding, it goes out in the write payload, comes back from the reply into the model and
    // through the project file, while every byte the block carried before stays where it was.
    void aNewParameterIsOneRow_data() {
        // Each row gives a device type, a block, the byte offset of the new row, its coding, its
        // width in bytes, the value as text and the exact bytes expected at that offset.
        QTest::addColumn<QString>("type");
        QTest::addColumn<const TParamBlock*>("block");
        QTest::addColumn<int>("pos");
        QTest::addColumn<TWireCoding>("coding");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Pirn advanced, digit")
            << "Pirn" << &ParamBlock::PirnAdvance << 6 << TWireCoding::Digit << 1 << "7" << QByteArray("7");
        // A raw byte takes the integer as one byte, and the row gives that byte literally.
        QTest::newRow("Pirn input mode, raw byte")
            << "Pirn" << &ParamBlock::PirnDoorInput << 2 << TWireCoding::RawByte << 1 << "200"
            << QByteArray("\xC8");
        QTest::newRow("Vexa advanced, flag")
            << "Vexa" << &ParamBlock::VexaAdvance << 5 << TWireCoding::Flag << 1 << "1" << QByteArray("1");
        // Offset 6 lies past the block's current end, so the bytes between must be filled with
        // kFiller.
        QTest::newRow("Vexa advanced, BCD after a gap of filler")
            << "Vexa" << &ParamBlock::VexaAdvance << 6 << TWireCoding::Bcd << 2 << "1234"
            << QByteArray("\x42\x64");
        // The routing block currently packs to 29 bytes, so offset 29 appends directly with no
        // filler and the payload becomes 33 bytes.
        QTest::newRow("switch routing, text") << "QV-KLA" << &ParamBlock::SwitchRouting << 29
                                              << TWireCoding::Text << 4 << "0420" << QByteArray("0420");
    }
    void aNewParameterIsOneRow() {
        QFETCH(QString, type);
        QFETCH(const TParamBlock*, block);
        QFETCH(int, pos);
        QFETCH(TWireCoding, coding);
        QFETCH(int, width);
        QFETCH(QString, value);
        QFETCH(QByteArray, bytes);

        // Only the local copy `fields` gets the new row, while model->ParamFields() stays as the
        // model defines it. That difference is what `before` and the final check compare.
        const std::unique_ptr<TBaseDevice> model = CreateDeviceModel(type);
        TParamFields fields = model->ParamFields();
        fields.push_back(NewParamRow(coding).OnWire(*block, pos, coding, width));
        SetNew(coding, value);

        // Model -> the block's write command.
        const QByteArray before = ParamBlockPayload(*model, model->ParamFields(), *block, '0');
        TParamWriteCmd write;
        // The packer captures model, fields and block by reference, so it must run while they are
        // alive, which here means right away in DoPacking.
        write.SetPacker([&](char version) { return ParamBlockPayload(*model, fields, *block, version); });
        write.DoPacking();
        const QByteArray payload = write.CmdData();
        // The old payload must be an exact prefix of the new one, so adding a row moved nothing.
        QCOMPARE(payload.left(before.size()), before);
        // The new row is the last thing in the payload, for example 29 + 4 = 33 bytes for the
        // routing row.
        QCOMPARE(payload.size(), pos + width);
        QCOMPARE(payload.mid(pos, width), bytes);
        // Any gap between the old end and the row's offset is kFiller. The gap is empty when the
        // offset equals the old size.
        QCOMPARE(payload.mid(before.size(), pos - before.size()), QByteArray(pos - before.size(), kFiller));

        // The device's reply, the same bytes under the query's code -> a fresh model.
        const std::unique_ptr<TBaseDeviceCmd> reply = ParseReturnCmd(BuildFrame(block->ReadCode, payload));
        QVERIFY(reply);
        const std::unique_ptr<TBaseDevice> read = CreateDeviceModel(type);
        // Clears the value so the check below proves it came from the reply.
        SetNew(coding, QString());
        TakeParamBlock(*read, fields, *block, reply->CmdData());
        QCOMPARE(NewValue(coding), value);
        // Repacking the read model with the old rows gives back `before`, so taking the longer
        // reply set every old field correctly.
        QCOMPARE(ParamBlockPayload(*read, model->ParamFields(), *block, '0'), before);

        // The project file.
        pugi::xml_document doc;
        pugi::xml_node device = doc.append_child("Device");
        WriteParamFields(*read, device, fields);
        // The new row must reach the file as an attribute named after its Attr, with a non-empty
        // value.
        QCOMPARE(QString::fromUtf8(device.attribute("NewParam").value()).isEmpty(), false);
        // Cleared again so ReadParamFields alone must restore it.
        SetNew(coding, QString());
        ReadParamFields(*read, device, fields);
        QCOMPARE(NewValue(coding), value);
    }

    // Two rows on one byte, a value its encoding cannot carry, a reply without the row's bytes:
    // refused, never sent or taken half.
    void faultsAreRefused_data() {
        QTest::addColumn<int>("pos");
        QTest::addColumn<TWireCoding>("coding");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("packs");
        // Offset 0 is the version byte, so the row would overlap it.
        QTest::newRow("on the version byte") << 0 << TWireCoding::Digit << 1 << "1" << false;
        // Offset 9 lands on a byte that an existing routing row already uses.
        QTest::newRow("over the end room") << 9 << TWireCoding::Digit << 1 << "1" << false;
        // The value 100 needs more than the single byte the row is given.
        QTest::newRow("BCD above its width") << 29 << TWireCoding::Bcd << 1 << "100" << false;
        // Five characters against a width of four.
        QTest::newRow("text of another length") << 29 << TWireCoding::Text << 4 << "12345" << false;
        // This row packs, but offset 40 lies beyond the 29-byte reply, so only the take must fail.
        QTest::newRow("beyond a short reply") << 40 << TWireCoding::Digit << 1 << "1" << true;
    }
    void faultsAreRefused() {
        QFETCH(int, pos);
        QFETCH(TWireCoding, coding);
        QFETCH(int, width);
        QFETCH(QString, value);
        QFETCH(bool, packs);
        // All fault rows use the switch model and its routing block.
        const std::unique_ptr<TBaseDevice> model = CreateDeviceModel(QStringLiteral("QV-KLA"));
        TParamFields fields = model->ParamFields();
        fields.push_back(NewParamRow(coding).OnWire(ParamBlock::SwitchRouting, pos, coding, width));
        SetNew(coding, value);
        // Rows that cannot pack must throw while the payload is built, so no write command is ever
        // formed.
        if (!packs) {
            QVERIFY_THROWS_EXCEPTION(EConvertError,
                                     ParamBlockPayload(*model, fields, ParamBlock::SwitchRouting, '0'));
            return;
        }
        // The block's reply as the device sends it today, 29 bytes.
        const QByteArray reply =
            ParamBlockPayload(*model, model->ParamFields(), ParamBlock::SwitchRouting, '0');
        const TParamField* addrExtend = FindParamField(fields, QStringLiteral("AddrExtend"));
        // Set after the reply was packed, so the reply still holds the earlier AddrExtend. A take
        // that applied fields before refusing would overwrite this 1.
        addrExtend->SetInt(*model, 1);
        QVERIFY_THROWS_EXCEPTION(EConvertError,
                                 TakeParamBlock(*model, fields, ParamBlock::SwitchRouting, reply));
        // The refused take changed nothing, not even the fields placed ahead of the failing row.
        QCOMPARE(addrExtend->GetInt(*model), 1);
    }
};

QTEST_GUILESS_MAIN(TstParamWire)
#include "tst_param_wire.moc"
