// Where Help finds the manual: beside the program, or where the package installs it.
#include "util/app_path.h"
#include "util/help_file.h"

#include <QtTest>

class TstHelpFile : public QObject {
    Q_OBJECT
private slots:
    // Rows cover the manual in the program folder only, installed only, both (the program folder
    // wins) and neither, where the program-folder path is still returned.
    void findsTheManual_data() {
        QTest::addColumn<bool>("beside");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("found"); // relative to the prefix
        QTest::newRow("build tree") << true << false << "bin/VEVuzura.pdf";
        QTest::newRow("installed package") << false << true << "share/doc/vuzura/VEVuzura.pdf";
        QTest::newRow("both: the program folder first") << true << true << "bin/VEVuzura.pdf";
        QTest::newRow("none: named in the program folder") << false << false << "bin/VEVuzura.pdf";
    }
    void findsTheManual() {
        QFETCH(bool, beside);
        QFETCH(bool, installed);
        QFETCH(QString, found);
        QTemporaryDir prefix;
        QVERIFY(QDir(prefix.path()).mkpath("bin"));
        QVERIFY(QDir(prefix.path()).mkpath("share/doc/vuzura"));
        // An empty file is enough; the prefix and both folders exist in every row, so only which
        // PDF exists changes the answer.
        const auto touch = [&](const QString& rel) {
            QFile f(prefix.filePath(rel));
            QVERIFY(f.open(QIODevice::WriteOnly));
        };
        if (beside)
            touch("bin/VEVuzura.pdf");
        if (installed)
            touch("share/doc/vuzura/VEVuzura.pdf");
        // The program folder is prefix/bin with a trailing slash, so the installed copy is found
        // under the sibling share/doc/vuzura.
        SetAppPathOverride(prefix.filePath("bin") + '/');
        QCOMPARE(HelpFilePath(), prefix.filePath(found));
        SetAppPathOverride(QString());
    }
};

QTEST_MAIN(TstHelpFile)
#include "tst_help_file.moc"
