// vuzura-cli report and provision --report: the built binary against vuzura-devsim on a pty, the
// PDF read back with pdftotext.
#include "cli_process.h"
#include "devices/door_devices.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A station whose identity, tags and passwords are its own; the project name needs escaping.
const QByteArray kStation = R"({"Common": {"Serial": "7788990011", "ProjectName": "Tower <A> & B",
                                           "DeviceName": "Gate 3"},
                                "Pirn": {"SystemPass": "91827364", "ManagePass": "55443322",
                                         "UnLockPass1": "6071", "UnLockPass2": "", "MonTime": 47}})";
// Every non-empty password of kStation; the tests check that none of them appears anywhere in a
// PDF's text.
const QStringList kPasswords{"91827364", "55443322", "6071"};
// A station whose passwords a download takes (none empty).
QByteArray SeriesStation() {
    // Replaces the exact text "UnLockPass2": "" of kStation; if that spacing changed, the replace
    // would match nothing and the password would stay empty.
    return QByteArray(kStation).replace(R"("UnLockPass2": "")", R"("UnLockPass2": "6072")");
}

QString PdfText(const QString& path) {
    QProcess process;
    // -layout keeps a caption and its value on one line, which HasPair depends on; "-" sends the
    // text to standard output.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // A timeout or failing exit gives an empty text, which the callers' checks then report.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A line of the PDF's text holding the caption and then the value, apart by spaces only.
bool HasPair(const QString& text, const QString& caption, const QString& value) {
    // Both parts are escaped so "Tower <A> & B" matches literally; MultilineOption lets ^ and $
    // match at every line, so the line must hold only the caption, spaces and the value.
    const QRegularExpression line(
        QStringLiteral("^\\s*%1\\s+%2\\s*$")
            .arg(QRegularExpression::escape(caption), QRegularExpression::escape(value)),
        QRegularExpression::MultilineOption);
    return line.match(text).hasMatch();
}

// The value a parameter page shows for a field of the model, worked out from its field table.
QString ShownValue(const TBaseDevice& device, const TParamField& field) {
    if (field.Type == TParamType::Text)
        return field.GetText(device);
    const int value = field.GetInt(device);
    // A Combo shows the text of the item its value selects, other numbers show in decimal; value()
    // gives an empty string for an index out of range.
    return field.Control == TParamControl::Combo ? field.ItemTexts().value(field.ItemOfValue(value))
                                                 : QString::number(value);
}
} // namespace

class TstCliReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void reportOfAReadStationShowsEverySettingAndNoPassword();
    void reportOfTheProjectFileAndItsFailures();
    void provisionWritesOneReportPerStation();
};

void TstCliReport::initTestCase() {
    // A failing initTestCase skips every test of the class, so a missing tool shows as one clear
    // message.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
             "pdftotext (poppler-utils) is not installed");
    QVERIFY2(QFile::exists(BinPath(QStringLiteral("vuzura-cli"))), "vuzura-cli not built (VUZURA_BIN_DIR)");
}

void TstCliReport::reportOfAReadStationShowsEverySettingAndNoPassword() {
    TDevSimProcess sim;
    QString simError;
    QVERIFY2(sim.Start(QStringLiteral("Pirn"), &simError, kStation), qPrintable(simError));
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("station.pirn"));
    TCliResult r = RunCli({"--port", sim.Link(), "--quiet", "read", project});
    QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
    const QString pdf = dir.filePath(QStringLiteral("station.pdf"));
    r = RunCli({"--port", sim.Link(), "--quiet", "report", project, pdf, "--read"});
    QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
    const QString text = PdfText(pdf);
    QVERIFY2(!text.isEmpty(), "pdftotext read nothing");

    QVERIFY(HasPair(text, "Serial No.", "7788990011"));
    QVERIFY(HasPair(text, "Device Type", "Pirn"));
    QVERIFY(HasPair(text, "Project Name", "Tower <A> & B"));
    QVERIFY(HasPair(text, "Block Name", "Gate 3"));
    // The build defines VUZURA_VERSION; the report must carry the program's own version.
    QVERIFY(HasPair(text, "Program Version", QStringLiteral(VUZURA_VERSION)));
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("Page 1 of \\d+"))));

    TDevice_Pirn station;
    station.LoadFromFile(project);
    // Proves kStation's MonTime of 47 reached the project, so the loop compares the station's own
    // values and not defaults.
    QCOMPARE(station.MonTime(), 47);
    int shown = 0;
    for (const TParamField& field : station.ParamFields()) {
        // Only fields placed on a page and shown with a control are expected in the report.
        if (!field.Page || field.Control == TParamControl::None)
            continue;
        ++shown;
        const bool password = field.Page == &ParamPage::Password;
        const QString value =
            password ? (field.GetText(station).isEmpty() ? "not set" : "set") : ShownValue(station, field);
        QVERIFY2(HasPair(text, field.Caption, value), qPrintable(field.Caption + " = " + value));
    }
    // Keeps an empty or nearly empty field table from passing the loop with nothing checked.
    QVERIFY(shown >= 15);
    // The Advanced page's choices in English, as the window shows them.
    QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))), qPrintable(text));
    for (const QString& password : kPasswords)
        QVERIFY2(!text.contains(password), qPrintable(password));
}

void TstCliReport::reportOfTheProjectFileAndItsFailures() {
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("new.pirn"));
    TDevice_Pirn model;
    // After Init only the system password is set, so the report must show the manage password as
    // "not set".
    model.Init();
    model.SetSystemPassword(QStringLiteral("24681357"));
    model.SaveToFile(project);

    const QString pdf = dir.filePath(QStringLiteral("new.pdf"));
    TCliResult r = RunCli({"report", project, pdf});
    QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
    const QString text = PdfText(pdf);
    QVERIFY(HasPair(text, "System Password", "set"));
    QVERIFY(HasPair(text, "Manage Password", "not set"));
    QVERIFY(!text.contains("24681357"));

    // A missing output path is a usage error (2); a missing project and an unwritable folder exit
    // 1.
    QCOMPARE(RunCli({"report", project}).ExitCode, 2);
    QCOMPARE(RunCli({"report", dir.filePath("missing.pirn"), pdf}).ExitCode, 1);
    r = RunCli({"report", project, dir.filePath("no/such/folder/x.pdf")});
    QCOMPARE(r.ExitCode, 1);
    QVERIFY2(r.Err.contains("Cannot write the report"), qPrintable(r.Err));
}

void TstCliReport::provisionWritesOneReportPerStation() {
    TDevSimProcess sim;
    QString simError;
    QVERIFY2(sim.Start(QStringLiteral("Pirn"), &simError, SeriesStation()), qPrintable(simError));
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("series.pirn"));
    TCliResult r = RunCli({"--port", sim.Link(), "--quiet", "read", project});
    QVERIFY2(r.ExitCode == 0, qPrintable(r.Err));
    const QString reports = dir.filePath(QStringLiteral("reports"));
    // --count 1 ends the run after one station; --report names a folder that gets one PDF per
    // station.
    r = RunCli({"--port", sim.Link(), "--quiet", "provision", project, "--count", "1", "--report", reports});
    QVERIFY2(r.ExitCode == 0, qPrintable(r.Err + r.Out));
    // Exactly one file, named after the station's serial.
    QCOMPARE(QDir(reports).entryList(QDir::Files), QStringList{"7788990011.pdf"});
    const QString text = PdfText(QDir(reports).filePath("7788990011.pdf"));
    QVERIFY(HasPair(text, "Serial No.", "7788990011"));
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Provisioning Result:\\s+ok"))),
             qPrintable(text));
    for (const QString& password : kPasswords)
        QVERIFY2(!text.contains(password), qPrintable(password));
}

QTEST_GUILESS_MAIN(TstCliReport)
#include "tst_cli_report.moc"
