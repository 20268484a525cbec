#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

namespace {
QString ManualPdf() {
    return qEnvironmentVariable("VUZURA_BIN_DIR") + QStringLiteral("/VEVuzura.pdf");
}

// The headings of the Markdown manual ("# " chapters, "## " sections), code blocks left out.
QStringList Headings(const QString& mark) {
    QFile file(QStringLiteral(VUZURA_MANUAL_MD));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList chapters;
    bool inCode = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("```")))
            inCode = !inCode;
        else if (!inCode && line.startsWith(mark))
            chapters << line.mid(mark.size()).trimmed();
    }
    return chapters;
}
QStringList Chapters() {
    return Headings(QStringLiteral("# "));
}

// The text of the PDF's pages first..last (0: to the end), as pdftotext lays it out.
QString PdfText(int first = 0, int last = 0) {
    QStringList args{QStringLiteral("-layout")};
    if (first > 0)
        args << QStringLiteral("-f") << QString::number(first) << QStringLiteral("-l")
             << QString::number(last);
    args << ManualPdf() << QStringLiteral("-");
    QProcess process;
    process.start(QStringLiteral("pdftotext"), args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    // The PDF's fonts join "fi" and "ffi" into ligatures; compatibility normalisation splits them.
    return QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}
} // namespace

// The user manual that Help opens: built beside the programs as a PDF whose contents page leads to
// every chapter on the page it names.
class TstManualPdf : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY2(QFile::exists(ManualPdf()), qPrintable(QStringLiteral("no manual at %1").arg(ManualPdf())));
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                 "pdftotext (poppler-utils) is not installed");
        QVERIFY(Chapters().size() >= 10);
    }

    void isAPdf() {
        QFile file(ManualPdf());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(5), QByteArray("%PDF-"));
        QVERIFY(file.size() > 100000); // the screenshots are in it
    }

    void titleAndContentsComeFirst() {
        const QString title = PdfText(1, 1);
        QVERIFY(title.contains(QStringLiteral("VE-Vuzura")));
        QVERIFY(title.contains(QStringLiteral("User manual")));
        QVERIFY(PdfText(2, 2).contains(QStringLiteral("Contents")));
    }

    // Every chapter is listed in the contents with a page number, and that page starts with it
    // and carries the number in its footer.
    void contentsLeadToEveryChapter() {
        const QString contents = PdfText(2, 3);
        for (const QString& chapter : Chapters()) {
            const QRegularExpression line(QRegularExpression::escape(chapter) +
                                          QStringLiteral(" *\\.{3,} *(\\d+)"));
            const QRegularExpressionMatch match = line.match(contents);
            QVERIFY2(match.hasMatch(), qPrintable(QStringLiteral("\"%1\" not in the contents").arg(chapter)));
            const int page = match.captured(1).toInt();
            const QString text = PdfText(page, page);
            // A long heading may wrap; the words and their order are what count.
            const auto squeezed = [](QString t) {
                return t.remove(QRegularExpression(QStringLiteral("\\s")));
            };
            QVERIFY2(squeezed(text).startsWith(squeezed(chapter)),
                     qPrintable(QStringLiteral("page %1 does not start with \"%2\"").arg(page).arg(chapter)));
            QVERIFY2(
                QRegularExpression(QStringLiteral("user manual +%1\\s*$").arg(page)).match(text).hasMatch(),
                qPrintable(QStringLiteral("page %1 has no page number").arg(page)));
        }
    }
};

QTEST_GUILESS_MAIN(TstManualPdf)
#include "tst_manual_pdf.moc"
