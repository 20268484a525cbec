/*
 * Builds the View Log dialog over a TTrafficLogModel wrapped in a TTrafficLogFilter, with the
 * table bound to the filter rather than to the model. The constructor runs the create, connect and
 * lay-out steps in that order, because connecting and laying out need every control to exist.
 * Lines come in through SetLines or AppendLines. Changes to the controls go through FilterChanged
 * into the filter, and the filter's row signals keep the count label and the Follow scrolling up
 * to date. The exports walk the filter's rows and map each one back to the model, so they hold
 * exactly what is shown.
 */
#include "view_log_form.h"

#include "framework/user_action.h"
#include "framework/user_dialogs.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "protocol/command_table.h"
#include "traffic_log_model.h"
#include "transport/bus_clock.h"
#include "util/xml_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// A CSV field: quoted when it holds a separator, a quote or a line break; quotes doubled.
QString CsvField(const QString& text) {
    // Example: the text a"b,c is written as "a""b,c", and text without these characters is
    // returned unchanged.
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
} // namespace

TViewLogForm::TViewLogForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("View Log"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    resize(1180, 640);

    // The model and the filter are children of the dialog and live as long as it does; the filter
    // must exist before the table is given it.
    FModel = new TTrafficLogModel(this);
    FFilter = new TTrafficLogFilter(FModel, this);

    CreateFilterControls();
    CreateLogTable();
    CreateButtons();
    ConnectControls();
    LayOutControls();
    // Sets the count label before any lines arrive.
    UpdateCount();
}

void TViewLogForm::CreateFilterControls() {
    FCBCommand = new QComboBox(this);
    FCBCommand->setObjectName(QStringLiteral("CB_Command"));
    // The first entry carries no data, and FilterChanged reads its invalid QVariant as "no code
    // filter".
    FCBCommand->addItem(GetMsg(Msg::LogAllCommands));
    // toUpper runs before the name is inserted, so only the code is upper-cased: code 10 gives 0A
    // followed by the name as written.
    for (const TCommandInfo& row : CommandTable())
        FCBCommand->addItem(QStringLiteral("%1 %2")
                                .arg(row.Code, 2, 16, QLatin1Char('0'))
                                .toUpper()
                                .arg(QString::fromUtf8(row.Name)),
                            int(row.Code));
    FCBDirection = new QComboBox(this);
    FCBDirection->setObjectName(QStringLiteral("CB_Direction"));
    // The first direction entry likewise has no data and means both directions. Echo has no entry
    // here, because Chk_ShowEcho decides whether echo rows are shown.
    FCBDirection->addItem(GetMsg(Msg::LogBothDirections));
    FCBDirection->addItem(GetMsg(Msg::LogSent), int(TLogDirection::Send));
    FCBDirection->addItem(GetMsg(Msg::LogReceived), int(TLogDirection::Recv));
    FEditSearch = new QLineEdit(this);
    FEditSearch->setObjectName(QStringLiteral("Edit_Search"));
    FEditSearch->setPlaceholderText(GetMsg(Msg::LogSearch));
    FEditSearch->setClearButtonEnabled(true);
    FChkFollow = new QCheckBox(GetMsg(Msg::LogFollow), this);
    FChkFollow->setObjectName(QStringLiteral("Chk_Follow"));
    // Follow starts on, so the view opens at the newest row.
    FChkFollow->setChecked(true);
    FChkShowEcho = new QCheckBox(GetMsg(Msg::LogShowEcho), this);
    FChkShowEcho->setObjectName(QStringLiteral("Chk_ShowEcho"));
    FBtnSaveAs = new QPushButton(GetMsg(Msg::LogSaveAs), this);
    FBtnSaveAs->setObjectName(QStringLiteral("Btn_SaveAs"));
    FLabelCount = new QLabel(this);
    FLabelCount->setObjectName(QStringLiteral("Label_Count"));
}

void TViewLogForm::CreateLogTable() {
    FLogTable = new QTableView(this);
    FLogTable->setObjectName(QStringLiteral("LogTable"));
    FLogTable->setModel(FFilter);
    FLogTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FLogTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    FLogTable->setWordWrap(false);
    FLogTable->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    FLogTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FLogTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Fixed row heights and column widths: nothing is measured per row, however long the log.
    FLogTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the font's height plus 4 pixels.
    FLogTable->verticalHeader()->setDefaultSectionSize(FLogTable->fontMetrics().height() + 4);
    FLogTable->verticalHeader()->hide();
    const int charWidth = FLogTable->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // The widths are counted in digit widths, in TColumn order: with a digit 8 pixels wide, the
    // time column gets 120 pixels.
    const int widths[TTrafficLogModel::ColCount] = {15, 13, 32, 36, 52, 7};
    for (int c = 0; c < TTrafficLogModel::ColCount; ++c)
        FLogTable->setColumnWidth(c, widths[c] * charWidth);
    // The direction column takes its longest text whole, whatever the language file makes of it.
    int direction = FLogTable->columnWidth(TTrafficLogModel::ColDirection);
    // The column grows to fit each direction text plus two digits of room, but it never shrinks
    // below its 13 digits.
    for (const int text : {Msg::LogSent, Msg::LogReceived, Msg::LogEcho})
        direction =
            std::max(direction, FLogTable->fontMetrics().horizontalAdvance(GetMsg(text)) + 2 * charWidth);
    FLogTable->setColumnWidth(TTrafficLogModel::ColDirection, direction);
    // The last column, Length, takes whatever width remains.
    FLogTable->horizontalHeader()->setStretchLastSection(true);
}

void TViewLogForm::CreateButtons() {
    FBtnOK = new QPushButton(QStringLiteral("&OK"), this);
    FBtnOK->setObjectName(QStringLiteral("Btn_OK"));
    FBtnOK->setDefault(true);
    FBtnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    FBtnCancel->setObjectName(QStringLiteral("Btn_Cancel"));
    // Cancel is hidden, but it stays connected to reject.
    FBtnCancel->hide();
}

void TViewLogForm::ConnectControls() {
    connect(FBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // All four filter controls lead to one handler, which rereads every control.
    connect(FCBCommand, &QComboBox::currentIndexChanged, this, &TViewLogForm::FilterChanged);
    connect(FCBDirection, &QComboBox::currentIndexChanged, this, &TViewLogForm::FilterChanged);
    connect(FEditSearch, &QLineEdit::textChanged, this, &TViewLogForm::FilterChanged);
    connect(FChkShowEcho, &QCheckBox::toggled, this, &TViewLogForm::FilterChanged);
    // Turning Follow on jumps to the newest row at once; turning it off leaves the scroll position
    // where it is.
    connect(FChkFollow, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            FollowNewest();
    });
    connect(FBtnSaveAs, &QPushButton::clicked, this, &TViewLogForm::Btn_SaveAsClick);
    // Rows that reach the view update the count, and with Follow on the view scrolls to them.
    connect(FFilter, &QAbstractItemModel::rowsInserted, this, [this] {
        UpdateCount();
        if (FChkFollow->isChecked())
            FollowNewest();
    });
    // Rows trimmed from the front, and a Clear, change the count as well.
    connect(FFilter, &QAbstractItemModel::rowsRemoved, this, &TViewLogForm::UpdateCount);
    connect(FFilter, &QAbstractItemModel::modelReset, this, &TViewLogForm::UpdateCount);
}

void TViewLogForm::LayOutControls() {
    auto* tools = new QHBoxLayout;
    tools->addWidget(FCBCommand);
    tools->addWidget(FCBDirection);
    // The search field takes the spare width of the tool row, and the table takes the spare
    // height.
    tools->addWidget(FEditSearch, 1);
    tools->addWidget(FChkShowEcho);
    tools->addWidget(FChkFollow);
    tools->addWidget(FBtnSaveAs);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FLabelCount);
    buttons->addStretch();
    buttons->addWidget(FBtnOK);
    buttons->addWidget(FBtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(FLogTable, 1);
    layout->addLayout(buttons);
}

void TViewLogForm::SetLines(const QStringList& lines) {
    // Clearing first makes a repeated SetLines replace the rows instead of adding to them.
    FModel->Clear();
    AppendLines(lines);
    FollowNewest();
}

void TViewLogForm::AppendLines(const QStringList& lines) {
    // The wall clock and the tick are read together, so each line's time is its tick's distance
    // back from this moment.
    FModel->AppendLines(lines, QDateTime::currentMSecsSinceEpoch(), LogTick(TBusClock::now()));
}

QString TViewLogForm::LogText() const {
    QStringList lines;
    lines.reserve(FFilter->rowCount());
    // Each filter row is mapped back to its model row to fetch the raw line.
    for (int r = 0; r < FFilter->rowCount(); ++r)
        lines << FModel->Line(FFilter->mapToSource(FFilter->index(r, 0)).row());
    return lines.join(QLatin1Char('\n'));
}

QString TViewLogForm::CsvText() const {
    QStringList header;
    for (int c = 0; c < TTrafficLogModel::ColCount; ++c)
        header << CsvField(FModel->headerData(c, Qt::Horizontal).toString());
    QStringList lines{header.join(QLatin1Char(','))};
    lines.reserve(FFilter->rowCount() + 1);
    for (int r = 0; r < FFilter->rowCount(); ++r) {
        const int row = FFilter->mapToSource(FFilter->index(r, 0)).row();
        QStringList cells;
        for (int c = 0; c < TTrafficLogModel::ColCount; ++c)
            cells << CsvField(FModel->CellText(row, c));
        lines << cells.join(QLatin1Char(','));
    }
    // The CSV ends with a line break; LogText does not, so SaveToFile adds one for the plain
    // format.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void TViewLogForm::SaveToFile(const QString& path) const {
    // Only a name ending in .csv, in any letter case, selects CSV; every other name gets the raw
    // lines.
    const bool csv = path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
    QString text = csv ? CsvText() : LogText();
    // An empty text stays empty instead of becoming a lone line break.
    if (!csv && !text.isEmpty())
        text += QLatin1Char('\n');
    // The lines carry the passwords as sent: the file is its owner's only.
    QString error;
    // On failure, the path and the error text are handed to ShowErrorAndAbort.
    if (!SaveFileAtomically(path, text.toUtf8(), &error))
        ShowErrorAndAbort(GetMsg(Msg::AccessFileSaveFail).arg(path, error));
}

void TViewLogForm::Btn_SaveAsClick() {
    // Runs as a user action, so the program counts as busy while the save dialog is open and while
    // the file is written.
    RunUserAction([this] {
        const QString path =
            UserDialogs().GetSaveFileName(this, GetMsg(Msg::LogSaveAs), GetMsg(Msg::LogSaveFilter),
                                          QStringLiteral("txt"), QStringLiteral("traffic.txt"));
        // An empty path means the dialog was cancelled.
        if (!path.isEmpty())
            SaveToFile(path);
    });
}

void TViewLogForm::FilterChanged() {
    const QVariant code = FCBCommand->currentData();
    // The entry's data is the command code stored as an int, narrowed back to a byte here.
    FFilter->SetCode(code.isValid() ? std::optional<uint8_t>(static_cast<uint8_t>(code.toInt()))
                                    : std::nullopt);
    const QVariant direction = FCBDirection->currentData();
    FFilter->SetDirection(direction.isValid() ? std::optional(static_cast<TLogDirection>(direction.toInt()))
                                              : std::nullopt);
    FFilter->SetSearch(FEditSearch->text());
    FFilter->SetShowEcho(FChkShowEcho->isChecked());
    // The count is refreshed here as well, even when the filter leaves the number of rows
    // unchanged.
    UpdateCount();
    if (FChkFollow->isChecked())
        FollowNewest();
}

void TViewLogForm::UpdateCount() {
    // The message takes the shown count first and the total second.
    FLabelCount->setText(GetMsg(Msg::LogRowsShown).arg(FFilter->rowCount()).arg(FModel->rowCount()));
}

void TViewLogForm::FollowNewest() {
    FLogTable->scrollToBottom();
}

void TViewLogForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The scroll range is known only once the view has its size.
    FollowNewest();
}
