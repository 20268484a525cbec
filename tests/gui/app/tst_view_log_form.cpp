/*
 * Tests a log viewer dialog and its traffic table model against a fixed six-line session of sent
 * and received frames. The form takes lines through SetLines or AppendLines, its model splits each
 * line into time, direction, bytes, command, fields and length, and a filter in front of the model
 * narrows the rows by command code, direction and search text. Checks read cells back through the
 * model's CellText or through the filter, and compare LogText and saved files with the raw session
 * lines. The time column is derived from a wall-clock time and a tick given when lines are
 * appended.
 */
#include "app/traffic_log_model.h"
#include "app/view_log_form.h"
#include "i18n/messages.h"
#include "transport/comm_thread.h"
#include "transport/frame_codec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

namespace {
// Upper-case hex with no separators, the byte format the session's own lines use, such as "0A".
QString Hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// A short session: link check, a model query and its reply, a stray line.
QStringList Session() {
    // Frames come from BuildFrame so their bytes match the codec; the fourth line carries two
    // frames in one reply, which the model shows as one row with both commands joined by " + ".
    return {QStringLiteral("send 1200:   0A"),
            QStringLiteral("recv 1201:   0B"),
            QStringLiteral("send 1250:   ") + Hex(BuildFrame(0x37, "0")),
            QStringLiteral("recv 1262:   ") + Hex(BuildFrame(0xB0, "01") + BuildFrame(0x37, "0Pirn      ")),
            QStringLiteral("send 1263:   ") + Hex(BuildFrame(0xB1, "0")),
            QStringLiteral("odd line")};
}

// Reads through the filter rather than the model, so the list holds only the rows left after
// filtering, in their shown order.
QStringList Column(const TViewLogForm& form, int column) {
    QStringList cells;
    for (int r = 0; r < form.Filter()->rowCount(); ++r)
        cells << form.Filter()->index(r, column).data().toString();
    return cells;
}
} // namespace

// The log view: one table of the taken lines, filtered, searched, saved, following new traffic.
class TstViewLogForm : public QObject {
    Q_OBJECT
private slots:
    void showsEachLineAsOneRow() {
        TViewLogForm form;
        form.SetLines(Session());
        QCOMPARE(form.windowTitle(), QStringLiteral("View Log"));
        // Six lines give six rows: the stray line that fits no format is kept, not dropped.
        QCOMPARE(form.Model()->rowCount(), 6);
        QCOMPARE(form.LogText(), Session().join('\n'));
        QStringList headers;
        for (int c = 0; c < TTrafficLogModel::ColCount; ++c)
            headers << form.Model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, QStringList({"Time", "Direction", "Bytes", "Command", "Fields", "Length"}));
        // The last entry is empty because "odd line" carries no send or recv prefix.
        QCOMPARE(
            Column(form, TTrafficLogModel::ColDirection),
            QStringList({"PC → device", "device → PC", "PC → device", "device → PC", "PC → device", ""}));
        QCOMPARE(Column(form, TTrafficLogModel::ColCommand),
                 QStringList({"ping", "ready", "37 device model, read",
                              "B0 device acknowledgement + 37 device model, read", "B1 host acknowledgement",
                              ""}));
        QCOMPARE(form.Model()->CellText(3, TTrafficLogModel::ColFields),
                 QStringLiteral("\"01\" + Modal=\"Pirn      \""));
        QCOMPARE(form.Model()->CellText(0, TTrafficLogModel::ColBytes), QStringLiteral("0A"));
        QCOMPARE(form.Model()->CellText(3, TTrafficLogModel::ColLength),
                 QStringLiteral("25")); // 8 + 17 bytes
        // A line that is not in the log's format is kept as it is.
        QCOMPARE(form.Model()->CellText(5, TTrafficLogModel::ColBytes), QStringLiteral("odd line"));
        // Only the hh:mm:ss.zzz shape is checked, since SetLines is given no fixed taken time
        // here.
        QVERIFY(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d$")
                    .match(form.Model()->CellText(0, TTrafficLogModel::ColTime))
                    .hasMatch());
        QCOMPARE(form.LogTable()->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(form.Btn_OK()->text(), QStringLiteral("&OK"));
        QVERIFY(form.Btn_Cancel()->isHidden());
        form.show();
        QTest::mouseClick(form.Btn_OK(), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }

    // A line's time of day is its tick's distance back from when it was taken, also across the
    // tick's 32-bit wrap.
    void timeOfDayComesFromTheTick_data() {
        QTest::addColumn<uint>("takenTick");
        QTest::addColumn<uint>("lineTick");
        QTest::addColumn<QString>("time");
        // The time shown is the taken time minus the tick distance, so equal ticks give exactly
        // 10:00:00.000.
        QTest::newRow("same tick") << 5000u << 5000u << "10:00:00.000";
        QTest::newRow("1.5 s before") << 5000u << 3500u << "09:59:58.500";
        // The distance wraps at 32 bits: 100 - 4294967000 is 396 ms modulo 2^32, and 10:00:00.000
        // minus 0.396 s gives 09:59:59.604.
        QTest::newRow("across the wrap") << 100u << 4294967000u << "09:59:59.604";
    }
    void timeOfDayComesFromTheTick() {
        QFETCH(uint, takenTick);
        QFETCH(uint, lineTick);
        QFETCH(QString, time);
        TTrafficLogModel model;
        const qint64 takenAt = QDateTime(QDate(2026, 1, 5), QTime(10, 0)).toMSecsSinceEpoch();
        // The number after "send" is the line's own tick, compared with takenTick to get the
        // distance back.
        model.AppendLines({QStringLiteral("send %1:   0A").arg(lineTick)}, takenAt, takenTick);
        QCOMPARE(model.CellText(0, TTrafficLogModel::ColTime), time);
    }

    void filtersByCodeDirectionAndSearch_data() {
        QTest::addColumn<int>("code"); // -1: all commands
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("everything") << -1 << -1 << "" << QList<int>{0, 1, 2, 3, 4, 5};
        QTest::newRow("model query") << 0x37 << -1 << "" << QList<int>{2, 3};
        QTest::newRow("host acknowledgement") << 0xB1 << -1 << "" << QList<int>{4};
        QTest::newRow("sent") << -1 << int(TLogDirection::Send) << "" << QList<int>{0, 2, 4};
        QTest::newRow("received model") << 0x37 << int(TLogDirection::Recv) << "" << QList<int>{3};
        QTest::newRow("search a field value, any case") << -1 << -1 << "pirn" << QList<int>{3};
        QTest::newRow("search spaced bytes") << -1 << -1 << "02 B1" << QList<int>{4};
        QTest::newRow("search the line") << -1 << -1 << "recv 1201" << QList<int>{1};
        // No session line has command 0xC0, so the filter shows nothing and the count reads "0 of
        // 6 lines".
        QTest::newRow("nothing matches") << 0xC0 << -1 << "" << QList<int>{};
    }
    void filtersByCodeDirectionAndSearch() {
        QFETCH(int, code);
        QFETCH(int, direction);
        QFETCH(QString, search);
        QFETCH(QList<int>, rows);
        TViewLogForm form;
        form.SetLines(Session());
        // A negative code or direction leaves that combo on its default, which lets every row
        // through.
        if (code >= 0)
            form.CB_Command()->setCurrentIndex(form.CB_Command()->findData(code));
        if (direction >= 0)
            form.CB_Direction()->setCurrentIndex(form.CB_Direction()->findData(direction));
        form.Edit_Search()->setText(search);
        QStringList expected;
        for (int r : rows)
            expected << Session().at(r);
        QCOMPARE(form.LogText(), expected.join('\n'));
        // The count label sets the rows that pass the filter against the model's total of six.
        QCOMPARE(form.Label_Count()->text(), QStringLiteral("%1 of 6 lines").arg(rows.size()));
    }

    // "Save As..." writes the shown rows: the log's own lines, or a CSV table of the columns,
    // readable by their owner only.
    void savesTheShownRowsAsTextOrCsv() {
        QTemporaryDir dir;
        TViewLogForm form;
        form.SetLines(Session());
        form.CB_Command()->setCurrentIndex(form.CB_Command()->findData(0x37));
        const QString text = dir.filePath("traffic.txt");
        // The format follows the extension: ".txt" writes raw lines, and the upper-case ".CSV"
        // below still yields a table, so the extension check ignores case.
        form.SaveToFile(text);
        QFile t(text);
        QVERIFY(t.open(QIODevice::ReadOnly));
        // Only rows 2 and 3 pass the 0x37 filter, and each line is written with its own trailing
        // line break.
        QCOMPARE(QString::fromUtf8(t.readAll()), Session().at(2) + '\n' + Session().at(3) + '\n');
        const QString csv = dir.filePath("traffic.CSV");
        form.SaveToFile(csv);
        QFile c(csv);
        QVERIFY(c.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(c.readAll()).split('\n');
        QCOMPARE(lines.size(), 4); // header, two rows, the final line break
        QCOMPARE(lines.at(0), QStringLiteral("Time,Direction,Bytes,Command,Fields,Length"));
        // Time and bytes are read from the model because the time depends on when the lines were
        // taken.
        const QString time = form.Model()->CellText(3, TTrafficLogModel::ColTime);
        const QString bytes = form.Model()->CellText(3, TTrafficLogModel::ColBytes);
        // Fields with separators or quotes are quoted, quotes doubled.
        QCOMPARE(lines.at(2), time + ",device → PC," + bytes +
                                  ",\"B0 device acknowledgement + 37 device model, read\","
                                  "\"\"\"01\"\" + Modal=\"\"Pirn      \"\"\",25");
        QCOMPARE(lines.at(3), QString());
#ifndef Q_OS_WIN
        // The lines carry the passwords as sent: both files are their owner's only.
        for (const QString& path : {text, csv})
            QCOMPARE(QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
    }

    // While the view is open it takes new lines; "Follow" keeps the newest in view, and off it
    // leaves the view where the reader put it.
    void followsNewTraffic() {
        // Builds count lines whose ticks start at 1000 + from, so every batch has distinct lines.
        auto lines = [](int from, int count) {
            QStringList l;
            for (int i = from; i < from + count; ++i)
                l << QStringLiteral("send %1:   0A").arg(1000 + i);
            return l;
        };
        TViewLogForm form;
        // Five hundred rows overflow the table, which gives the scroll bar a range; the maximum >
        // 0 check below depends on it.
        form.SetLines(lines(0, 500));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QScrollBar* bar = form.LogTable()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // QTRY waits because scrolling to the newest row can happen only after layout passes in
        // the event loop.
        QTRY_COMPARE(bar->value(), bar->maximum());
        QVERIFY(form.Chk_Follow()->isChecked());
        form.AppendLines(lines(500, 200));
        QCOMPARE(form.Model()->rowCount(), 700);
        QTRY_COMPARE(bar->value(), bar->maximum());
        form.Chk_Follow()->setChecked(false);
        // With Follow off and the bar put at the top, appending 100 rows must leave the bar at 0.
        bar->setValue(0);
        form.AppendLines(lines(700, 100));
        QCOMPARE(form.Model()->rowCount(), 800);
        QCOMPARE(bar->value(), 0);
        // Turning Follow back on scrolls to the newest row without any new lines arriving.
        form.Chk_Follow()->setChecked(true);
        QTRY_COMPARE(bar->value(), bar->maximum());
    }

    // The table holds at most as many rows as the log keeps, the oldest dropped first.
    void keepsAtMostTheLogsLines() {
        TTrafficLogModel model;
        QStringList lines;
        // Fills the model to exactly its limit so that the next append has to drop rows.
        for (int i = 0; i < kMaxLogLines; ++i)
            lines << QStringLiteral("send %1:   0A").arg(i);
        model.AppendLines(lines, 0, 0);
        // Two more lines push out the two oldest, "send 0" and "send 1", so row 0 becomes "send 2"
        // and the last row is the newest line.
        model.AppendLines({QStringLiteral("recv 1:   0B"), QStringLiteral("recv 2:   0B")}, 0, 0);
        QCOMPARE(model.rowCount(), kMaxLogLines);
        QCOMPARE(model.Line(0), QStringLiteral("send 2:   0A"));
        QCOMPARE(model.Line(kMaxLogLines - 1), QStringLiteral("recv 2:   0B"));
    }
};

// Creates the application and runs each private slot as a test case, feeding every row of a _data
// slot to the slot that shares its name.
QTEST_MAIN(TstViewLogForm)
#include "tst_view_log_form.moc"
