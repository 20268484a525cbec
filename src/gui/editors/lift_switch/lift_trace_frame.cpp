/*
 * Shows lift trace reports in a read-only grid of number, time of day and command data. Start
 * checks the owner's link, sends the start command on the owner's bus, empties the table, and
 * registers TraceReported as the owner's trace sink before swapping the buttons. Stop sends the
 * stop command only while linked, and always ends collection through EndTrace. Whether a trace
 * runs is known only from the Start button being disabled. Each reported command of type
 * TDeviceCmd_65_R appends one row.
 */
#include "lift_trace_frame.h"

#include "framework/user_action.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "operations/lift_operations.h"
#include "protocol/lift_commands.h"
#include "transport/comm_thread.h"
#include "widgets/record_table_model.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTime>
#include <QVBoxLayout>

namespace {
const QString kNo = QStringLiteral("No");
const QString kTime = QStringLiteral("Time");
const QString kCmdData = QStringLiteral("CmdData");
} // namespace

TDALIFTTraceFrame::TDALIFTTraceFrame(TBaseDeviceWorkFrame* owner, QWidget* parent)
    : TBaseFrame(parent), FOwner(owner) {
    setObjectName(QStringLiteral("DALIFTTraceFrame"));
    FQueryTrace.AddField(kNo, TFieldType::Integer);
    // The time of day the report was shown.
    FQueryTrace.AddField(kTime, TFieldType::String);
    // No size limit: a report of a long frame (up to 254 event bytes) is shown whole.
    FQueryTrace.AddField(kCmdData, TFieldType::String);
    // Rows are keyed by their running number.
    FQueryTrace.SetKeyField(kNo);
    // The data set is created empty here and created anew on each Start.
    FQueryTrace.CreateDataSet();

    FBtnStartTrace = new QPushButton(QStringLiteral("Start"), this);
    FBtnStartTrace->setObjectName(QStringLiteral("Btn_StartTrace"));
    FBtnStopTrace = new QPushButton(QStringLiteral("Stop"), this);
    FBtnStopTrace->setObjectName(QStringLiteral("Btn_StopTrace"));
    FBtnStopTrace->setEnabled(false);
    connect(FBtnStartTrace, &QPushButton::clicked, this, &TDALIFTTraceFrame::Btn_StartTraceClick);
    connect(FBtnStopTrace, &QPushButton::clicked, this, &TDALIFTTraceFrame::Btn_StopTraceClick);

    FTraceModel = new TRecordTableModel(FQueryTrace, this);
    FTraceModel->SetReadOnly(true);
    FGridTraceView = new QTableView(this);
    FGridTraceView->setObjectName(QStringLiteral("Grid_TraceView"));
    FGridTraceView->setModel(FTraceModel);
    FTraceModel->AttachView(FGridTraceView);
    FGridTraceView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGridTraceView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGridTraceView->setSortingEnabled(false);
    FGridTraceView->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    FGridTraceView->horizontalHeader()->setStretchLastSection(true);
    FGridTraceView->setColumnWidth(0, 70);
    FGridTraceView->setColumnWidth(1, 110);

    auto* bar = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Trace"), this);
    QFont font = caption->font();
    font.setBold(true);
    caption->setFont(font);
    bar->addWidget(caption);
    bar->addStretch();
    bar->addWidget(FBtnStartTrace);
    bar->addWidget(FBtnStopTrace);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(FGridTraceView, 1);
}

bool TDALIFTTraceFrame::Tracing() const {
    // Start is disabled only from a successful start until EndTrace, so this is the trace state.
    return !FBtnStartTrace->isEnabled();
}

void TDALIFTTraceFrame::SetCollecting(bool on) {
    FOwner->SetTracing(
        on, on ? IWorkFrameHost::TTraceSink([this](const TBaseDeviceCmd& report) { TraceReported(report); })
               : IWorkFrameHost::TTraceSink());
}

void TDALIFTTraceFrame::Btn_StartTraceClick() {
    RunUserAction([this] {
        if (!FOwner->DeviceLinked())
            ShowErrorAndAbort(GetMsg(Msg::DeviceNotConnected));
        // The start command goes out first; if it aborts, the table, the sink and the buttons stay
        // untouched.
        StartLiftTrace(FOwner->Bus());
        // Rows from an earlier trace are dropped.
        FQueryTrace.CreateDataSet();
        SetCollecting(true);
        FBtnStartTrace->setEnabled(false);
        FBtnStopTrace->setEnabled(true);
    });
}

void TDALIFTTraceFrame::EndTrace() {
    SetCollecting(false);
    FBtnStartTrace->setEnabled(true);
    FBtnStopTrace->setEnabled(false);
}

void TDALIFTTraceFrame::Btn_StopTraceClick() {
    RunUserAction([this] {
        // Without a link only the local state is ended.
        if (FOwner->DeviceLinked())
            StopLiftTrace(FOwner->Bus());
        EndTrace();
    });
}

void TDALIFTTraceFrame::TraceReported(const TBaseDeviceCmd& item) {
    const auto* report = dynamic_cast<const TDeviceCmd_65_R*>(&item);
    // Reports of any other command type are ignored.
    if (!report)
        return;
    FQueryTrace.Append();
    // Each row's number is taken from the table's record count.
    FQueryTrace.SetFieldValue(kNo, FQueryTrace.RecordCount() + 1);
    FQueryTrace.SetFieldValue(kTime, QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    FQueryTrace.SetFieldValue(kCmdData, report->IntStr());
    FQueryTrace.Post();
    // The newest report is kept in view.
    FGridTraceView->scrollToBottom();
}
