#include "app/view_log_form.h"
#include "transport/frame_codec.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

namespace {
QString Hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// A frame as a device sends it: every 0x02/0x03 inside doubled, each extra byte counted in the
// checksum.
QByteArray AsDeviceSendsIt(const QByteArray& frame) {
    QByteArray body = frame.mid(1, frame.size() - 3);
    uint8_t checksum = static_cast<uint8_t>(frame.at(frame.size() - 2));
    QByteArray doubled;
    for (const char c : body) {
        doubled += c;
        if (c == 0x02 || c == 0x03) {
            doubled += c;
            checksum = static_cast<uint8_t>(checksum + static_cast<uint8_t>(c));
        }
    }
    return QByteArray(1, 0x02) + doubled + static_cast<char>(checksum) + QByteArray(1, 0x03);
}
} // namespace

// The log view shows the lines exactly as taken and, beside each, what its bytes are.
class TstViewLogForm : public QObject {
    Q_OBJECT
private slots:
    void describesEachPartOfALine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("meaning");
        QTest::newRow("ping") << "send 1200:   0A"
                              << "PC → device: ping";
        QTest::newRow("ready") << "recv 1201:   0B"
                               << "device → PC: ready";
        QTest::newRow("present") << "recv 1201:   0C"
                                 << "device → PC: present";
        QTest::newRow("request") << "send 1300:   " + Hex(BuildFrame(0x37, "0"))
                                 << "PC → device: frame 37 device model, read (payload 1 byte)";
        QTest::newRow("stray byte before a frame")
            << "recv 1301:   EE" + Hex(BuildFrame(0xB0, "01"))
            << "device → PC: stray byte EE + frame B0 device acknowledgement (payload 2 bytes)";
        QTest::newRow("doubled end byte inside a reply")
            << "recv 1302:   " + Hex(AsDeviceSendsIt(BuildFrame(0x36, QByteArray("00a\x03z", 5))))
            << "device → PC: frame 36 text block, read (payload 5 bytes)";
        QTest::newRow("two frames") << "recv 1303:   " + Hex(BuildFrame(0xB0, "01") + BuildFrame(0xC0, "0"))
                                    << "device → PC: frame B0 device acknowledgement (payload 2 bytes) + "
                                       "frame C0 access module state, read (payload 1 byte)";
        QTest::newRow("unknown code") << "recv 1304:   " + Hex(BuildFrame(0x9F, "0"))
                                      << "device → PC: frame 9F unknown code (payload 1 byte)";
        QTest::newRow("cut frame") << "recv 1305:   023130"
                                   << "device → PC: incomplete or damaged frame, 3 bytes";
        QTest::newRow("not a log line") << "hello"
                                        << "";
    }
    void describesEachPartOfALine() {
        QFETCH(QString, line);
        QFETCH(QString, meaning);
        QCOMPARE(DescribeLogLine(line), meaning);
    }

    void showsTheLinesUnchangedWithTheirMeaningBeside() {
        const QStringList lines = {"send 1200:   0A", "recv 1201:   0B", "odd line"};
        TViewLogForm form;
        form.SetLines(lines);
        QCOMPARE(form.windowTitle(), QStringLiteral("View Log"));
        QCOMPARE(form.LogList()->toPlainText(), lines.join('\n'));
        QCOMPARE(form.LogList()->blockCount(), form.MeaningList()->blockCount());
        QCOMPARE(form.MeaningList()->toPlainText().split('\n').at(1), QStringLiteral("device → PC: ready"));
        QVERIFY(form.LogList()->isReadOnly());
        QCOMPARE(form.Btn_OK()->text(), QStringLiteral("&OK"));
        QVERIFY(form.Btn_Cancel()->isHidden());
        form.show();
        QTest::mouseClick(form.Btn_OK(), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }

    // A long log opens at its newest line.
    void opensAtTheNewestLine() {
        QStringList lines;
        for (int i = 0; i < 500; ++i)
            lines << QStringLiteral("send %1:   0A").arg(1000 + i);
        TViewLogForm form;
        form.SetLines(lines);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QScrollBar* bar = form.LogList()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QTRY_COMPARE(bar->value(), bar->maximum());
        QCOMPARE(form.LogList()->textCursor().blockNumber(), lines.size() - 1);
    }
};

QTEST_MAIN(TstViewLogForm)
#include "tst_view_log_form.moc"
