// A list's "Export CSV..." and "Import CSV..." clicked in its window, the file dialog scripted: an
// import replaces the list only after a Yes and only when every row passed; a refused file says
// its line and column and leaves the list and the model as they were.
#include "app/user_dialogs.h"
#include "devices/garv_device.h"
#include "i18n/messages.h"
#include "operations/list_csv.h"
#include "operations/list_grids.h"
#include "recording_message_ui.h"
#include "widgets/list_grid_frame.h"
#include "widgets/record_table_model.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// The file dialogs answer with one prepared name each.
class TOneFileDialogs : public IUserDialogs {
public:
    explicit TOneFileDialogs(QString name) : FName(std::move(name)), FPrevious(SetUserDialogs(this)) {}
    ~TOneFileDialogs() override { SetUserDialogs(FPrevious); }
    QString GetOpenFileName(QWidget*, const QString& caption, const QStringList& filters) override {
        Captions << caption;
        Filters = filters;
        return std::exchange(FName, QString());
    }
    QString GetSaveFileName(QWidget*, const QString& caption, const QString& filter, const QString&,
                            const QString&) override {
        Captions << caption;
        Filters = QStringList{filter};
        return std::exchange(FName, QString());
    }
    int ExecDialog(QDialog&) override { return 0; }

    QStringList Captions;
    QStringList Filters;

private:
    QString FName;
    IUserDialogs* FPrevious;
};

struct TFixture {
    TDevice_Garv Garv;
    QWidget Window;
    TListGridFrame* Frame;

    TFixture() {
        Garv.AddNameListItem(TGarvNameListItem("0101", "Ann"));
        Frame = new TListGridFrame(GarvNameGrid(), &Window);
        (new QVBoxLayout(&Window))->addWidget(Frame);
        Frame->SetDevice(&Garv);
        Frame->Load();
        Window.resize(700, 400);
        Window.show();
        Window.activateWindow();
    }
    void Click(const char* button) {
        QPushButton* b = Frame->Button(button);
        QTest::mouseClick(Window.windowHandle(), Qt::LeftButton, {}, b->mapTo(&Window, b->rect().center()));
    }
    QStringList Names() const {
        QStringList names;
        for (const TGarvNameListItem& item : Garv.NameList())
            names << item.FDAddr() + QLatin1Char('=') + item.Name();
        return names;
    }
};
} // namespace

class TestListGridFrameCsv : public QObject {
    Q_OBJECT
private slots:
    void init() { ResetMessages(); }

    void importThroughTheWindow_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("names"); // the model's list afterwards
        QTest::addColumn<QString>("box");       // the question, or the refusal
        QTest::newRow("replaced after Yes")
            << QByteArray("\xEF\xBB\xBFName;Room No.\r\n\"Lee, Ann\";0201\r\nBob;0202\r\n") << true
            << QStringList{"0201=Lee, Ann", "0202=Bob"} << GetMsg(Msg::ListImportAsk).arg("2", "in.csv");
        QTest::newRow("kept after No")
            << QByteArray("Room No.,Name\n0201,Lee\n") << false << QStringList{"0101=Ann"}
            << GetCountMsg(Msg::ListImportAsk, 1).arg("1", "in.csv");
        QTest::newRow("bad row refused")
            << QByteArray("Room No.,Name\n0201,Lee\n0202,Bob\n2x03,Cy\n") << false << QStringList{"0101=Ann"}
            << GetMsg(Msg::ListImportRefused)
                   .arg("in.csv", "Line 4, column 1 (Room No.): " + GetMsg(Msg::GarvInvalidRoomNo));
    }
    void importThroughTheWindow() {
        QFETCH(QByteArray, csv);
        QFETCH(bool, yes);
        QFETCH(QStringList, names);
        QFETCH(QString, box);
        QTemporaryDir dir;
        const QString path = dir.filePath("in.csv");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(csv);
        }
        TFixture f;
        TOneFileDialogs dialogs(path);
        TRecordingMessageUI ui;
        const bool refused = !box.startsWith(GetMsg(Msg::ListImportAsk).left(8));
        if (!refused)
            ui.Expect(yes ? TAnswer::Yes : TAnswer::No);
        QSignalSpy changed(f.Frame, &TListGridFrame::RowsChanged);
        QCOMPARE(f.Frame->Button(TListGridFrame::kImportCsvButton)->text(), GetMsg(Msg::ImportCsvCaption));

        f.Click(TListGridFrame::kImportCsvButton);

        QCOMPARE(dialogs.Captions, QStringList{GetMsg(Msg::ImportCsvCaption)});
        QCOMPARE(dialogs.Filters, QStringList{GetMsg(Msg::CsvFileFilter)});
        QCOMPARE(ui.PendingAnswers(), 0);
        QCOMPARE(ui.Count(), 1);
        QCOMPARE(ui.LastText(), box);
        QCOMPARE(f.Names(), names);
        QCOMPARE(f.Frame->Model()->rowCount(), names.size());
        QCOMPARE(f.Frame->Model()->index(0, 1).data().toString(), names.first().section('=', 1));
        QCOMPARE(changed.count(), names.size() == 2 ? 1 : 0);
    }

    void exportThroughTheWindow() {
        QTemporaryDir dir;
        const QString path = dir.filePath("out.csv");
        TFixture f;
        TOneFileDialogs dialogs(path);
        TRecordingMessageUI ui;
        f.Click(TListGridFrame::kExportCsvButton);
        QCOMPARE(ui.Count(), 0);
        QFile out(path);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), QByteArray("\xEF\xBB\xBF"
                                           "Room No.,Name\r\n0101,Ann\r\n"));
    }
};

QTEST_MAIN(TestListGridFrameCsv)
#include "tst_list_grid_frame_csv.moc"
