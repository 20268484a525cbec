// The lists' Print buttons and File -> Export Report in the window: clicked as a person clicks,
// printed to a PDF file through the print dialog, read back with pdftotext.
#include "app/main_form.h"
#include "app/work_frame_factory.h"
#include "devices/device_types.h"
#include "devices/door_devices.h"
#include "devices/garv_device.h"
#include "devices/lift_devices.h"
#include "devices/switch_device.h"
#include "operations/list_grids.h"
#include "shell_test_util.h"
#include "widgets/list_grid_frame.h"

#include <QAction>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QtTest>

namespace {
// Runs pdftotext with -layout, which keeps a table row's cells on one text line, as HasLine needs,
// and writes to stdout ("-"); a timeout after 60 seconds or a non-zero exit gives an empty string,
// which the callers check for.
QString PdfText(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A line holding exactly these cells, in order, apart by spaces.
bool HasLine(const QString& text, const QStringList& cells) {
    // Each cell is escaped and the cells are joined by \s+, anchored with ^ and $ in multiline
    // mode; {"Monitor Timing", "52"} matches "  Monitor Timing     52" but not that line with a
    // third cell. An empty list matches any blank line.
    QStringList parts;
    for (const QString& cell : cells)
        parts << QRegularExpression::escape(cell);
    const QRegularExpression line(QStringLiteral("^\\s*%1\\s*$").arg(parts.join(QStringLiteral("\\s+"))),
                                  QRegularExpression::MultilineOption);
    return line.match(text).hasMatch();
}

// The list's grid bound to the model's class, for putting rows into a project.
TListGrid GridOf(const QString& list) {
    // Any other list name, "Vexa names" among them, falls through to the Vexa name grid.
    if (list == QLatin1String("floor map"))
        return TypeListGrid(typeid(TDevice_Pirn), TListGridId::FloorMap);
    if (list == QLatin1String("Garv input"))
        return TypeListGrid(typeid(TDevice_Garv), TListGridId::GarvInputs);
    if (list == QLatin1String("Garv names"))
        return TypeListGrid(typeid(TDevice_Garv), TListGridId::GarvNames);
    if (list == QLatin1String("IP table"))
        return TypeListGrid(typeid(TDevice_KLA), TListGridId::IPTable);
    return TypeListGrid(typeid(TDevice_Vexa), TListGridId::VexaNames);
}

// Brings the tab pages holding the widget to the front, so that a person could click it.
void ShowPagesOf(QWidget* widget) {
    // A QTabWidget keeps its pages inside an inner stacked widget, so a page's grandparent is the
    // tab widget; every enclosing page, innermost first, is made current.
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* stack =
                qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            stack->setCurrentWidget(w);
}
} // namespace

class TstPrintLists : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Stops the whole run at once with the reason, instead of each print test failing with
        // "nothing printed".
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                 "pdftotext (poppler-utils) is not installed");
    }
    void printButtonPrintsEveryRow_data();
    void printButtonPrintsEveryRow();
    void exportReportWritesTheProjectOnScreen();
};

void TstPrintLists::printButtonPrintsEveryRow_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("button");
    // The field together with the button name picks out the one grid frame in the editor.
    QTest::addColumn<QString>("field"); // a field only this list's grid has in the editor
    QTest::addColumn<QList<QStringList>>("rows");
    // The second floor map row has an empty last cell, which the row check skips.
    QTest::newRow("floor map") << "Pirn"
                               << "floor map"
                               << "Btn_Print"
                               << "EFDAddr1"
                               << QList<QStringList>{{"0101", "0102", "0103"}, {"0201", "0202", ""}};
    QTest::newRow("Garv input table")
        << "Garv"
        << "Garv input"
        << "Btn_Print"
        << "InputAddr" << QList<QStringList>{{"00000001", "001", "0101"}, {"00000002", "002", "0202"}};
    QTest::newRow("Garv name list") << "Garv"
                                    << "Garv names"
                                    << "Btn_PrintNameList"
                                    << "Name"
                                    << QList<QStringList>{{"0101", "Amani & <Co>"}, {"0202", "Baraka"}};
    // The IP table and the name list always hold a row per address / button: every one is printed.
    QTest::newRow("IP table") << "QV-KLA"
                              << "IP table"
                              << "Btn_Print"
                              << "IP" << QList<QStringList>{};
    QTest::newRow("Vexa name list") << "Vexa"
                                    << "Vexa names"
                                    << "Btn_Print"
                                    << "BtnNo" << QList<QStringList>{};
}

// The project is built and saved outside the window and then opened in the editor, so the printed
// rows come from the file as the editor loads it.
void TstPrintLists::printButtonPrintsEveryRow() {
    QFETCH(QString, type);
    QFETCH(QString, list);
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QList<QStringList>, rows);
    TFormFixture f;
    f.Form->SetWorkFrameFactory(&CreateWorkFrame);

    std::unique_ptr<TBaseDevice> project = CreateDeviceModel(type);
    project->Init();
    project->SetProjectName(QStringLiteral("Print House 7"));
    const TListGrid grid = GridOf(list);
    // For the IP table and the Vexa name list no rows are written, and the list's own rows are
    // printed.
    if (!rows.isEmpty()) {
        TListRows listRows;
        for (const QStringList& row : rows)
            listRows.push_back(QVariant(row).toList());
        grid.SetModelRows(*project, listRows);
    }
    const QString file = f.Dir.Path("project" + ProjectFileExtension(type));
    project->SaveToFile(file);

    f.Form->NewProject(type);
    QVERIFY(f.Form->DeviceWorkFrame());
    f.Form->DeviceWorkFrame()->OpenFile(file);
    f.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.Form.get()));

    TListGridFrame* frame = nullptr;
    // If several frames match, the last one found is used.
    for (TListGridFrame* candidate : f.Form->findChildren<TListGridFrame*>())
        if (candidate->Grid().ColumnOf(field) >= 0 && candidate->Button(button.toLatin1().constData()))
            frame = candidate;
    QVERIFY(frame);
    const TListRows shown = frame->Rows();
    QVERIFY(!shown.empty());
    // When rows were given, the editor must show exactly that many; otherwise it must only show
    // some.
    QVERIFY(rows.isEmpty() || shown.size() == size_t(rows.size()));

    QPushButton* print = frame->Button(button.toLatin1().constData());
    ShowPagesOf(print);
    QTRY_VERIFY(print->isVisible());
    // Makes the fixture's print dialog write to this PDF file.
    f.Dialogs.PrintToPdf = f.Dir.Path("list.pdf");
    // Clicks the button's center, mapped into window coordinates, through the window handle, as a
    // person's click would arrive.
    QTest::mouseClick(f.Form->windowHandle(), Qt::LeftButton, {},
                      print->mapTo(f.Form.get(), print->rect().center()));
    QCOMPARE(f.Dialogs.PrintDialogCount, 1);
    // No message box may have come up during printing; any that did are listed in the failure
    // text.
    QVERIFY2(f.Ui.Boxes().isEmpty(), qPrintable(f.Ui.Texts().join(QLatin1Char('\n'))));

    const QString text = PdfText(f.Dialogs.PrintToPdf);
    QVERIFY2(!text.isEmpty(), "nothing printed");
    QVERIFY(text.contains(QStringLiteral("Print House 7")));
    QVERIFY(text.contains(type));
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("Page 1 of \\d+"))));
    // Hidden columns and empty cells are left out, as they leave nothing in the PDF; the rest must
    // appear in order on one line.
    for (const TListRow& row : shown) {
        QStringList cells;
        for (size_t c = 0; c < grid.Columns.size(); ++c)
            if (grid.Columns[c].Visible && !row.value(int(c)).toString().isEmpty())
                cells << row.value(int(c)).toString();
        QVERIFY2(HasLine(text, cells), qPrintable(cells.join(QLatin1Char('|'))));
    }
}

void TstPrintLists::exportReportWritesTheProjectOnScreen() {
    TFormFixture f;
    f.Form->SetWorkFrameFactory(&CreateWorkFrame);
    TDevice_Pirn project;
    project.Init();
    // Four passwords are set so that the check at the end can prove none of them reaches the
    // report.
    project.SetSystemPassword(QStringLiteral("11223344"));
    project.SetManagePassword(QStringLiteral("13572468"));
    project.SetUnlockPassword1(QStringLiteral("9753"));
    project.SetUnlockPassword2(QStringLiteral("8642"));
    project.SetMonTime(52);
    const QString file = f.Dir.Path("project.pirn");
    project.SaveToFile(file);
    f.Form->NewProject(QStringLiteral("Pirn"));
    f.Form->DeviceWorkFrame()->OpenFile(file);
    // Queues the file name that the save dialog opened by the export returns.
    f.Dialogs.SaveNames << f.Dir.Path("report.pdf");
    f.Form->MM_File_ExportReport()->trigger();
    QVERIFY2(f.Ui.Boxes().isEmpty(), qPrintable(f.Ui.Texts().join(QLatin1Char('\n'))));
    const QString text = PdfText(f.Dir.Path("report.pdf"));
    QVERIFY(text.contains(QStringLiteral("Commissioning Report")));
    QVERIFY(HasLine(text, {"Monitor Timing", "52"}));
    // A set password is reported only as "set".
    QVERIFY(HasLine(text, {"Manage Password", "set"}));
    // None of the four password texts may appear anywhere in the report.
    for (const char* password : {"11223344", "13572468", "9753", "8642"})
        QVERIFY2(!text.contains(QLatin1String(password)), password);
}

// Builds the application object and runs every private slot of TstPrintLists.
QTEST_MAIN(TstPrintLists)
#include "tst_print_lists.moc"
