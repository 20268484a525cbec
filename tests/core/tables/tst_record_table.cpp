/*
 * Exercises TRecordTable, a cursor-driven table of typed fields with edit states, hooks and
 * listener notifications, through Qt Test data-driven slots. Most cases build a fresh TFixture
 * (four fields, rows keyed 1 and 2 named "a" and "b", every hook logging its name) and run a short
 * semicolon script against it. They then compare the joined hook log, the table state, the Name
 * column and the current row with the expected values. Notification cases attach a TListener that
 * turns each callback into text. The remaining slots check value conversion, searching, walking
 * the rows, and opening and closing.
 */
#include "i18n/message_ui.h"
#include "recording_message_ui.h"
#include "tables/record_table.h"
#include "util/errors.h"

#include <QSet>
#include <QtTest>

// Registers TTableState with the meta-type system so hookOrder_data can use it as a column type
// and QFETCH can read it back.
Q_DECLARE_METATYPE(TTableState)

namespace {
// A table with two posted rows and every hook logging its name; a hook named in Refuse throws.
// Script steps ("append; set Name=x; post") run one after the other; an escaping exception is
// logged as "!abort" (EAbort) or "!error" (EVuzuraError) and the script goes on.
struct TFixture {
    TRecordTable Table{"Query_Test"};
    // Hook names in call order, plus the "!abort" and "!error" markers added by Run; tests join it
    // with commas and compare the whole string.
    QStringList Log;
    // Names whose hooks throw EAbort from Hit; the "refuse" and "allow" script steps change it
    // between steps.
    QSet<QString> Refuse;

    // Fields and the key are declared before CreateDataSet because openAndClose expects AddField
    // to throw once the data set is active. Both rows are posted before Attach, so building the
    // fixture logs nothing and the cursor starts on row 0.
    TFixture() {
        Table.AddField("Key", TFieldType::Integer);
        // Size 5 limits stored text: "text cut to the field size" posts "abcdefg" and expects
        // "abcde".
        Table.AddField("Name", TFieldType::String, 5);
        Table.AddField("Flag", TFieldType::Boolean);
        Table.AddField("Amount", TFieldType::Float);
        Table.SetKeyField("Key");
        Table.CreateDataSet();
        AddRow(1, "a");
        AddRow(2, "b");
        Table.First();
        Attach();
    }
    // Append, set, post on the current table; after Attach this also fires and logs the whole
    // insert and post hook sequence.
    void AddRow(int key, const QString& name) {
        Table.Append();
        Table.SetFieldValue("Key", key);
        Table.SetFieldValue("Name", name);
        Table.Post();
    }
    // The lambda captures this, so a TFixture must stay where it was built; a copy would keep
    // hooks logging into the original.
    TRecordTable::THook Hook(const QString& name) {
        return [this, name](TRecordTable&) { Hit(name); };
    }
    // The name is logged before the refusal check, so a refused hook still shows in the log,
    // followed by "!abort" from Run.
    void Hit(const QString& name) {
        Log << name;
        if (Refuse.contains(name))
            throw EAbort();
    }
    void Attach() {
        Table.AfterOpen = Hook("AfterOpen");
        Table.BeforeInsert = Hook("BeforeInsert");
        // Setting Flag here fires Flag's own Validate and Change inside the insert, which is why
        // kInsert lists them between OnNewRecord and AfterInsert.
        Table.OnNewRecord = [this](TRecordTable& t) {
            Hit("OnNewRecord");
            t.SetFieldValue("Flag", true); // a default set up for a new row
        };
        Table.AfterInsert = Hook("AfterInsert");
        Table.BeforeEdit = Hook("BeforeEdit");
        Table.AfterEdit = Hook("AfterEdit");
        Table.BeforePost = Hook("BeforePost");
        Table.AfterPost = Hook("AfterPost");
        Table.AfterCancel = Hook("AfterCancel");
        Table.BeforeDelete = Hook("BeforeDelete");
        Table.AfterDelete = Hook("AfterDelete");
        Table.AfterScroll = Hook("AfterScroll");
        // Only these three fields get field hooks; Amount has none, so setting it logs nothing.
        for (const char* name : {"Name", "Flag", "Key"}) {
            TRecordField& field = Table.FieldByName(name);
            // Validate receives the proposed value; refusing "Validate:Name" throws before the
            // value is stored, as "refused value keeps the old one" expects.
            field.OnValidate = [this](TRecordField& f, const QVariant&) { Hit("Validate:" + f.Name()); };
            field.OnChange = [this](TRecordField& f) { Hit("Change:" + f.Name()); };
        }
    }
    // Each step is trimmed and matched on its own. A caught EAbort or EVuzuraError only adds a
    // marker, so the later steps still run. Any other exception leaves Run. An unknown step
    // records a test failure through qFail.
    void Run(const QString& script) {
        for (QString step : script.split(';', Qt::SkipEmptyParts)) {
            step = step.trimmed();
            // Everything after the first space, e.g. "set Name=x" gives "Name=x", which the set
            // branch splits at '=' into field "Name" and the text value "x" for the table to
            // convert.
            const QString arg = step.section(' ', 1);
            try {
                if (step == "append")
                    Table.Append();
                else if (step == "edit")
                    Table.Edit();
                else if (step == "post")
                    Table.Post();
                else if (step == "cancel")
                    Table.Cancel();
                else if (step == "delete")
                    Table.Delete();
                else if (step == "first")
                    Table.First();
                else if (step == "last")
                    Table.Last();
                else if (step == "next")
                    Table.Next();
                else if (step == "prior")
                    Table.Prior();
                else if (step == "settle")
                    Table.CheckBrowseMode();
                else if (step == "disable")
                    Table.DisableControls();
                else if (step == "enable")
                    Table.EnableControls();
                else if (step.startsWith("move "))
                    Table.MoveTo(arg.toInt());
                else if (step.startsWith("set "))
                    Table.SetFieldValue(arg.section('=', 0, 0), arg.section('=', 1));
                else if (step.startsWith("refuse "))
                    Refuse.insert(arg);
                else if (step.startsWith("allow "))
                    Refuse.remove(arg);
                else
                    QTest::qFail(qPrintable("unknown step " + step), __FILE__, __LINE__);
            } catch (const EAbort&) {
                // The marker sits in the log right after the refused hook, so expectations show
                // exactly which step was stopped.
                Log << "!abort";
            } catch (const EVuzuraError&) {
                // Conversion failures and misuse such as setting a value in Browse state end up
                // here as "!error".
                Log << "!error";
            }
        }
    }
    // Reads every view row by index, so an appended but unposted row is included with its current
    // values.
    QStringList Column(const QString& field) {
        QStringList values;
        for (int row = 0; row < Table.ViewRowCount(); ++row)
            values << Table.Value(row, Table.FieldByName(field).Index()).toString();
        return values;
    }
};

// Records what a view would be told.
struct TListener : IRecordTableListener {
    QStringList Events;
    void TableAboutToBeReset() override { Events << "aboutToReset"; }
    void TableReset() override { Events << "reset"; }
    void RowsAboutToBeInserted(int first, int last) override {
        Events << QString("aboutToInsert %1-%2").arg(first).arg(last);
    }
    void RowsInserted() override { Events << "inserted"; }
    void RowsAboutToBeRemoved(int first, int last) override {
        Events << QString("aboutToRemove %1-%2").arg(first).arg(last);
    }
    void RowsRemoved() override { Events << "removed"; }
    void RowChanged(int row) override { Events << QString("changed %1").arg(row); }
    void CurrentRowChanged(int row) override { Events << QString("current %1").arg(row); }
};

// Full log of one successful append: BeforeInsert, OnNewRecord, Flag's validate and change from
// the default set there, AfterInsert, then AfterScroll as the cursor lands on the new row.
const QString kInsert = "BeforeInsert,OnNewRecord,Validate:Flag,Change:Flag,AfterInsert,AfterScroll";
} // namespace

class TstRecordTable : public QObject {
    Q_OBJECT
private slots:
    // Columns: script, expected joined log, final state, the Name of every view row, and RecNo,
    // the zero-based current row, which is -1 once the table is empty.
    void hookOrder_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("log");
        QTest::addColumn<TTableState>("state");
        QTest::addColumn<QStringList>("names"); // Name of every row, a new one included
        QTest::addColumn<int>("recNo");

        const auto browse = TTableState::Browse;
        const auto edit = TTableState::Edit;
        const auto insert = TTableState::Insert;
        const QStringList ab = {"a", "b"};

        // The new row is appended after "a" and "b", so it is row 2 and the cursor stays there
        // after the post.
        QTest::newRow("insert and post")
            << "append; set Name=x; post" << kInsert + ",Validate:Name,Change:Name,BeforePost,AfterPost"
            << browse << QStringList{"a", "b", "x"} << 2;
        QTest::newRow("insert refused before it starts") << "refuse BeforeInsert; append"
                                                         << "BeforeInsert,!abort" << browse << ab << 0;
        // A refused OnNewRecord removes the half-made row without AfterCancel, and the cursor
        // returns to row 0.
        QTest::newRow("refused new record takes the row away")
            << "refuse OnNewRecord; append"
            << "BeforeInsert,OnNewRecord,!abort" << browse << ab << 0;
        // "move 1" logs its own AfterScroll; leaving the untouched new row cancels it instead of
        // posting it, then scrolls to row 0.
        QTest::newRow("untouched new row is cancelled when left")
            << "move 1; append; first"
            << "AfterScroll," + kInsert + ",AfterCancel,AfterScroll" << browse << ab << 0;
        // Cancel returns to row 1, the row current before the append, and logs no AfterScroll
        // after AfterCancel.
        QTest::newRow("cancelled insert returns to the row before")
            << "move 1; append; set Name=x; cancel"
            << "AfterScroll," + kInsert + ",Validate:Name,Change:Name,AfterCancel" << browse << ab << 1;
        QTest::newRow("changed new row is posted when left")
            << "append; set Name=x; first"
            << kInsert + ",Validate:Name,Change:Name,BeforePost,AfterPost,AfterScroll" << browse
            << QStringList{"a", "b", "x"} << 0;
        // The edited row 0 is posted before the insert starts; the new row shows an empty Name and
        // the table stays in Insert.
        QTest::newRow("insert while editing posts the edit first")
            << "edit; set Name=y; append"
            << "BeforeEdit,AfterEdit,Validate:Name,Change:Name,BeforePost,AfterPost," + kInsert << insert
            << QStringList{"y", "b", ""} << 2;

        QTest::newRow("edit and post")
            << "edit; set Name=y; post"
            << "BeforeEdit,AfterEdit,Validate:Name,Change:Name,BeforePost,AfterPost" << browse
            << QStringList{"y", "b"} << 0;
        QTest::newRow("edit refused") << "refuse BeforeEdit; edit"
                                      << "BeforeEdit,!abort" << browse << ab << 0;
        // A refused post leaves the state at Edit, and Column still shows the typed "y".
        QTest::newRow("refused post keeps the row in edit")
            << "edit; set Name=y; refuse BeforePost; post"
            << "BeforeEdit,AfterEdit,Validate:Name,Change:Name,BeforePost,!abort" << edit
            << QStringList{"y", "b"} << 0;
        // Each move tries to post first and is refused each time, giving three BeforePost,!abort
        // pairs while the cursor stays on row 0.
        QTest::newRow("refused post keeps the row: moving fails too")
            << "edit; set Name=y; refuse BeforePost; next; last; move 1"
            << "BeforeEdit,AfterEdit,Validate:Name,Change:Name,BeforePost,!abort,BeforePost,!abort,"
               "BeforePost,!abort"
            << edit << QStringList{"y", "b"} << 0;
        QTest::newRow("refused post, corrected, posted")
            << "edit; set Name=y; refuse BeforePost; post; allow BeforePost; post"
            << "BeforeEdit,AfterEdit,Validate:Name,Change:Name,BeforePost,!abort,BeforePost,AfterPost"
            << browse << QStringList{"y", "b"} << 0;
        // Leaving a new row whose post is refused keeps it in Insert at row 2.
        QTest::newRow("refused post of a new row keeps it")
            << "append; set Name=x; refuse BeforePost; first"
            << kInsert + ",Validate:Name,Change:Name,BeforePost,!abort" << insert
            << QStringList{"a", "b", "x"} << 2;
        QTest::newRow("edit cancelled")
            << "edit; set Name=y; cancel"
            << "BeforeEdit,AfterEdit,Validate:Name,Change:Name,AfterCancel" << browse << ab << 0;
        // An edit with no change is cancelled, not posted, when the cursor moves; AfterScroll then
        // reports row 1.
        QTest::newRow("untouched edit is cancelled when left")
            << "edit; next"
            << "BeforeEdit,AfterEdit,AfterCancel,AfterScroll" << browse << ab << 1;
        // Edit on a row already in Edit runs no hooks a second time.
        QTest::newRow("edit twice starts once") << "edit; edit"
                                                << "BeforeEdit,AfterEdit" << edit << ab << 0;

        // "zz" is refused by the validator, so Name stays "a" and the row stays in Edit.
        QTest::newRow("refused value keeps the old one")
            << "edit; refuse Validate:Name; set Name=zz"
            << "BeforeEdit,AfterEdit,Validate:Name,!abort" << edit << ab << 0;
        // "abc" cannot become an Integer, so the error comes before Validate:Key runs.
        QTest::newRow("unconvertible value is refused before validation")
            << "edit; set Key=abc"
            << "BeforeEdit,AfterEdit,!error" << edit << ab << 0;
        // Without Edit or Insert, SetFieldValue throws an EVuzuraError and no hook runs.
        QTest::newRow("setting a value needs edit") << "set Name=x"
                                                    << "!error" << browse << ab << 0;
        QTest::newRow("text cut to the field size")
            << "edit; set Name=abcdefg; post"
            << "BeforeEdit,AfterEdit,Validate:Name,Change:Name,BeforePost,AfterPost" << browse
            << QStringList{"abcde", "b"} << 0;

        QTest::newRow("delete") << "delete"
                                << "BeforeDelete,AfterDelete,AfterScroll" << browse << QStringList{"b"} << 0;
        QTest::newRow("delete refused") << "refuse BeforeDelete; delete"
                                        << "BeforeDelete,!abort" << browse << ab << 0;
        // Removing row 1 leaves "a" as the new last row, and the cursor moves to row 0.
        QTest::newRow("delete the last row moves to the new last")
            << "last; delete"
            << "AfterScroll,BeforeDelete,AfterDelete,AfterScroll" << browse << QStringList{"a"} << 0;
        // Deleting during an edit discards the change without BeforePost or AfterCancel.
        QTest::newRow("delete drops an edit")
            << "edit; set Name=y; delete"
            << "BeforeEdit,AfterEdit,Validate:Name,Change:Name,BeforeDelete,AfterDelete,AfterScroll" << browse
            << QStringList{"b"} << 0;
        // Deleting a new row only cancels it: no BeforeDelete and no AfterScroll.
        QTest::newRow("delete of a new row cancels it")
            << "append; delete" << kInsert + ",AfterCancel" << browse << ab << 0;
        // The third delete finds no row and throws before BeforeDelete; RecNo of the empty table
        // is -1.
        QTest::newRow("delete all, then delete fails")
            << "delete; delete; delete"
            << "BeforeDelete,AfterDelete,AfterScroll,BeforeDelete,AfterDelete,AfterScroll,!error" << browse
            << QStringList{} << -1;
        // Next on the last row neither moves nor logs AfterScroll.
        QTest::newRow("next at the end does not scroll") << "last; next"
                                                         << "AfterScroll" << browse << ab << 1;
    }
    void hookOrder() {
        QFETCH(QString, script);
        QFETCH(QString, log);
        QFETCH(TTableState, state);
        QFETCH(QStringList, names);
        QFETCH(int, recNo);
        TFixture f;
        f.Run(script);
        QCOMPARE(f.Log.join(','), log);
        QCOMPARE(f.Table.State(), state);
        QCOMPARE(f.Column("Name"), names);
        QCOMPARE(f.Table.RecNo(), recNo);
    }

    // The forward loop ends when Next steps past the last row and sets Eof; the backward loop ends
    // when Prior steps before the first row and sets Bof. Both walks must see the third row added
    // after Attach.
    void walkInBothDirections() {
        TFixture f;
        f.AddRow(3, "c");
        QStringList forward, backward;
        for (f.Table.First(); !f.Table.Eof(); f.Table.Next())
            forward << f.Table.AsString("Name");
        for (f.Table.Last(); !f.Table.Bof(); f.Table.Prior())
            backward << f.Table.AsString("Name");
        QCOMPARE(forward, QStringList({"a", "b", "c"}));
        QCOMPARE(backward, QStringList({"c", "b", "a"}));

        f.Table.CreateDataSet(); // empty again
        f.Table.First();
        QVERIFY(f.Table.Eof() && f.Table.Bof() && f.Table.IsEmpty());
        // On an empty table, FieldValue gives an invalid QVariant rather than throwing.
        QCOMPARE(f.Table.FieldValue("Name"), QVariant());
    }

    // Edit on an empty table starts an insert and runs the full insert hook sequence. The log is
    // cleared first because CreateDataSet logs AfterOpen, as openAndClose shows.
    void editOnEmptyTableInserts() {
        TFixture f;
        f.Table.CreateDataSet();
        f.Log.clear();
        f.Table.Edit();
        QCOMPARE(f.Table.State(), TTableState::Insert);
        QCOMPARE(f.Log.join(','), kInsert);
    }

    void onChangeMayRewriteTheValue() {
        // A card number keeps its last 8 characters: the hook sets the field again from OnChange.
        TRecordTable t;
        TRecordField& card = t.AddField("CardNo", TFieldType::String, 20);
        int changes = 0;
        // Setting "1234567890" (10 characters) runs OnChange, which sets "34567890"; that nested
        // set runs OnChange again, sees 8 characters and stops, so changes ends at 2.
        card.OnChange = [&](TRecordField& f) {
            ++changes;
            const QString value = f.Table().AsString("CardNo");
            if (value.size() > 8)
                f.Table().SetFieldValue("CardNo", value.right(8));
        };
        t.CreateDataSet();
        t.Append();
        t.SetFieldValue("CardNo", "1234567890");
        QCOMPARE(t.AsString("CardNo"), QStringLiteral("34567890"));
        QCOMPARE(changes, 2);
        // A refused value leaves the stored one.
        card.OnValidate = [](TRecordField&, const QVariant& v) {
            if (v.toString().startsWith('9'))
                ShowErrorAndAbort("no nines");
        };
        TRecordingMessageUI ui;
        // RunAction returns false when the action is aborted; the recording UI collects the
        // message text passed to ShowErrorAndAbort.
        QVERIFY(!RunAction([&] { t.SetFieldValue("CardNo", "99999999"); }));
        QCOMPARE(t.AsString("CardNo"), QStringLiteral("34567890"));
        QCOMPARE(ui.Texts(), QStringList{"no nines"});
    }

    // An invalid stored value means the input is refused, unless the input is empty text, which
    // stores null instead.
    void typedValues_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QVariant>("stored"); // invalid: refused with EConvertError
        // Surrounding spaces are accepted: " 42 " is stored as 42.
        QTest::newRow("integer from text") << "Key" << QVariant(" 42 ") << QVariant(42);
        QTest::newRow("integer from empty text is null") << "Key" << QVariant("") << QVariant();
        QTest::newRow("integer out of range") << "Key" << QVariant("99999999999") << QVariant();
        QTest::newRow("float from text") << "Amount" << QVariant("2.5") << QVariant(2.5);
        QTest::newRow("float garbage") << "Amount" << QVariant("2,5x") << QVariant();
        QTest::newRow("boolean from text") << "Flag" << QVariant("True") << QVariant(true);
        // A number also converts: 0 is stored as false.
        QTest::newRow("boolean from number") << "Flag" << QVariant(0) << QVariant(false);
        QTest::newRow("boolean garbage") << "Flag" << QVariant("maybe") << QVariant();
    }
    void typedValues() {
        QFETCH(QString, field);
        QFETCH(QVariant, input);
        QFETCH(QVariant, stored);
        TFixture f;
        f.Table.Edit();
        // Empty text with an invalid expectation, as in "integer from empty text is null", is not
        // refused; it is stored and compared with the null QVariant.
        const bool refused = !stored.isValid() && !QVariant(input).toString().isEmpty();
        if (refused) {
            QVERIFY_THROWS_EXCEPTION(EConvertError, f.Table.SetFieldValue(field, input));
            return;
        }
        f.Table.SetFieldValue(field, input);
        QCOMPARE(f.Table.FieldValue(field), stored);
    }

    // recNo -1 means no match; the test then expects the cursor to stay on row 0.
    void locate_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("caseInsensitive");
        QTest::addColumn<int>("recNo"); // -1: not found, stays at row 0
        QTest::newRow("key given as text") << "Key" << QVariant("2") << false << 1;
        QTest::newRow("exact text") << "Name" << QVariant("b") << false << 1;
        QTest::newRow("case matters by default") << "Name" << QVariant("B") << false << -1;
        QTest::newRow("case ignored on request") << "Name" << QVariant("B") << true << 1;
        QTest::newRow("absent") << "Key" << QVariant(7) << false << -1;
        // A value the Integer key cannot hold makes Locate return false rather than throw.
        QTest::newRow("value no row can hold") << "Key" << QVariant("abc") << false << -1;
    }
    // A match moves the cursor and logs exactly one AfterScroll; no match leaves row 0 and logs
    // nothing.
    void locate() {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(bool, caseInsensitive);
        QFETCH(int, recNo);
        TFixture f;
        const bool found =
            f.Table.Locate(field, value, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        QCOMPARE(found, recNo >= 0);
        QCOMPARE(f.Table.RecNo(), found ? recNo : 0);
        QCOMPARE(f.Log.join(','), found ? QStringLiteral("AfterScroll") : QString());
    }

    // LocateKey posts the pending insert (key 9) before searching, then finds it at row 2 with one
    // AfterScroll.
    void locateKeyPostsThePendingRowFirst() {
        TFixture f;
        f.Run("append; set Key=9; set Name=x");
        f.Log.clear();
        QVERIFY(f.Table.LocateKey(9));
        QCOMPARE(f.Log.join(','), QStringLiteral("BeforePost,AfterPost,AfterScroll"));
        QCOMPARE(f.Table.RecNo(), 2);
    }

    // "except" is the key of a row left out of the search.
    void valueExists_data() {
        QTest::addColumn<QString>("script");  // run before the search
        QTest::addColumn<QString>("value");   // searched in Name
        QTest::addColumn<QVariant>("except"); // key left out; invalid for none
        QTest::addColumn<bool>("exists");
        QTest::newRow("present") << ""
                                 << "b" << QVariant() << true;
        QTest::newRow("absent") << ""
                                << "z" << QVariant() << false;
        QTest::newRow("only in the left-out row") << ""
                                                  << "b" << QVariant(2) << false;
        QTest::newRow("in another row than the left-out one") << ""
                                                              << "b" << QVariant(1) << true;
        // Text "2" is matched against the Integer key, so row 2 is still left out.
        QTest::newRow("left-out key given as text") << ""
                                                    << "b" << QVariant("2") << false;
        // The search reads posted values: row 0 still counts as "a" while its Name is being edited
        // to "q".
        QTest::newRow("row in edit seen with its posted value") << "edit; set Name=q"
                                                                << "a" << QVariant() << true;
        QTest::newRow("typed but unposted value not seen") << "edit; set Name=q"
                                                           << "q" << QVariant() << false;
        QTest::newRow("new row not seen") << "append; set Name=q"
                                          << "q" << QVariant() << false;
    }
    // Besides the result, checks that the search moves nothing and fires no hook.
    void valueExists() {
        QFETCH(QString, script);
        QFETCH(QString, value);
        QFETCH(QVariant, except);
        QFETCH(bool, exists);
        TFixture f;
        f.Run(script);
        const int recNo = f.Table.RecNo();
        f.Log.clear();
        // An invalid "except" becomes nullopt, meaning no row is left out.
        const std::optional<QVariant> exceptKey = except.isValid() ? std::optional(except) : std::nullopt;
        QCOMPARE(f.Table.ValueExists("Name", value, exceptKey), exists);
        QCOMPARE(f.Table.RecNo(), recNo); // the search moves nothing
        QVERIFY(f.Log.isEmpty());
    }

    // Matching is case sensitive unless asked otherwise. A table with no key field cannot leave a
    // row out by key, so passing one throws.
    void valueExistsCaseAndKeyField() {
        TFixture f;
        QVERIFY(!f.Table.ValueExists("Name", "B"));
        QVERIFY(f.Table.ValueExists("Name", "B", std::nullopt, Qt::CaseInsensitive));
        TRecordTable noKey;
        noKey.AddField("Name", TFieldType::String);
        noKey.CreateDataSet();
        QVERIFY_THROWS_EXCEPTION(EVuzuraError, noKey.ValueExists("Name", "x", QVariant(1)));
    }

    void notifications_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("events");
        // Compared with "refused post: nothing stored", which has one "changed" fewer, the
        // successful post adds its own row-changed event.
        QTest::newRow("insert, set, post")
            << "append; set Name=x; post"
            << "aboutToInsert 2-2,inserted,current 2,changed 2,changed 2,changed 2";
        QTest::newRow("cancelled insert")
            << "append; cancel"
            << "aboutToInsert 2-2,inserted,current 2,changed 2,aboutToRemove 2-2,removed,current 0";
        QTest::newRow("edit and post") << "edit; set Name=y; post"
                                       << "changed 0,changed 0,changed 0";
        QTest::newRow("delete") << "delete"
                                << "aboutToRemove 0-0,removed,current 0";
        // The second Next is already on the last row and reports nothing.
        QTest::newRow("move") << "next; next; first"
                              << "current 1,current 0";
        // While controls are disabled, row changes are folded into one reset at EnableControls,
        // followed by the final current row.
        QTest::newRow("suspended rewrite: one reset")
            << "disable; append; set Name=x; post; delete; first; enable"
            << "aboutToReset,reset,current 0";
        // Only the outer EnableControls ends the suspension; the inner one reports nothing.
        QTest::newRow("nested suspension resets at the outer end")
            << "disable; disable; delete; enable; last; enable"
            << "aboutToReset,reset,current 0";
        // With only moves while disabled, no reset is sent, only the final current row.
        QTest::newRow("suspended moves only: no reset") << "disable; last; enable"
                                                        << "current 1";
        QTest::newRow("refused post: nothing stored") << "edit; set Name=y; refuse BeforePost; post"
                                                      << "changed 0,changed 0";
    }
    // The listener is removed before it is destroyed; it is declared after f, so it would be
    // destroyed first.
    void notifications() {
        QFETCH(QString, script);
        QFETCH(QString, events);
        TFixture f;
        TListener listener;
        f.Table.AddListener(&listener);
        f.Run(script);
        QCOMPARE(listener.Events.join(','), events);
        f.Table.RemoveListener(&listener);
    }

    // Close empties the view and blocks Append. Fields can be added while closed, but names must
    // stay unique. CreateDataSet reopens the table and logs AfterOpen. Close and the reopen each
    // send a reset with current -1. FieldCount 5 is the fixture's four fields plus "Extra"; "Late"
    // is refused once the table is active again.
    void openAndClose() {
        TFixture f;
        TListener listener;
        f.Table.AddListener(&listener);
        f.Table.Close();
        QVERIFY(!f.Table.Active());
        QCOMPARE(f.Table.ViewRowCount(), 0);
        QVERIFY_THROWS_EXCEPTION(EVuzuraError, f.Table.Append());
        QVERIFY_THROWS_EXCEPTION(EVuzuraError, f.Table.AddField("Name", TFieldType::String)); // duplicate
        f.Table.AddField("Extra", TFieldType::String);
        f.Table.CreateDataSet();
        QCOMPARE(f.Log.join(','), QStringLiteral("AfterOpen"));
        QCOMPARE(listener.Events.join(','),
                 QStringLiteral("aboutToReset,reset,current -1,aboutToReset,reset,current -1"));
        QVERIFY_THROWS_EXCEPTION(EVuzuraError, f.Table.AddField("Late", TFieldType::String));
        QCOMPARE(f.Table.FieldCount(), 5);
        f.Table.RemoveListener(&listener);
    }
};

// Builds a main that runs every private slot without a GUI application; the moc include is needed
// because this Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TstRecordTable)
#include "tst_record_table.moc"
