#include "ip_table_frame.h"

#include "app/user_action.h"
#include "devices/switch_device.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "operations/switch_operations.h"
#include "protocol/switch_commands.h"
#include "widgets/record_table_model.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kDorAddr = QStringLiteral("DorAddr");
const QString kIP = QStringLiteral("IP");
constexpr int kDorAddrSize = 10;
constexpr int kDorAddrDigits = 3;
// A text cell, so that it can be emptied (no IP number) and shows a file's value whole.
constexpr int kIPSize = 10;

// Enter in a cell commits it; the owner then moves on.
class TEnterMovesDelegate : public QStyledItemDelegate {
public:
    TEnterMovesDelegate(std::function<void()> onEnter, QObject* parent)
        : QStyledItemDelegate(parent), FOnEnter(std::move(onEnter)) {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (auto* editor = qobject_cast<QWidget*>(object);
                editor && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                FOnEnter();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    std::function<void()> FOnEnter;
};
} // namespace

TKLAIPTableFrame::TKLAIPTableFrame(QWidget* parent) : TBaseFrame(parent) {
    setObjectName(QStringLiteral("IPTableFrame"));
    FQueryMapping.AddField(kDorAddr, TFieldType::String, kDorAddrSize);
    FQueryMapping.AddField(kIP, TFieldType::String, kIPSize);
    FQueryMapping.SetKeyField(kDorAddr);
    FQueryMapping.BeforePost = [this](TRecordTable& table) {
        if (FLoadingMap)
            return;
        const QString ip = table.AsString(kIP);
        if (const QString problem = IPCellProblem(ip); !problem.isEmpty())
            ShowErrorAndAbort(problem);
        // 255 typed is the address without an IP number: shown as such, empty.
        table.SetFieldValue(kIP, IPCellText(IPCellValue(ip)));
    };
    FQueryMapping.CreateDataSet();

    FBtnPrint = new QPushButton(QStringLiteral("Print"), this);
    FBtnPrint->setObjectName(QStringLiteral("Btn_Print"));
    FBtnDownloadMap = new QPushButton(QStringLiteral("Download Mapping"), this);
    FBtnDownloadMap->setObjectName(QStringLiteral("Btn_DownloadMap"));
    connect(FBtnDownloadMap, &QPushButton::clicked, this, &TKLAIPTableFrame::Btn_DownloadMapClick);

    // The rows are the 246 addresses: the grid neither inserts nor deletes any; only the IP cells
    // are edited.
    FMappingModel = new TRecordTableModel(FQueryMapping, this);
    FMappingModel->SetColumnReadOnly(kDorAddr);
    FNameListGridView = new QTableView(this);
    FNameListGridView->setObjectName(QStringLiteral("NameListGridView"));
    FNameListGridView->setModel(FMappingModel);
    FMappingModel->AttachView(FNameListGridView);
    FNameListGridView->setItemDelegate(new TEnterMovesDelegate([this] { EditNextRow(); }, FNameListGridView));
    FNameListGridView->setSelectionMode(QAbstractItemView::SingleSelection);
    FNameListGridView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FBtnPrint);
    buttons->addWidget(FBtnDownloadMap);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(FNameListGridView);

    InitMap();
}

TKLAIPTableFrame::~TKLAIPTableFrame() = default;

IProgress& TKLAIPTableFrame::Progress() const {
    return FProgress ? *FProgress : NullProgress();
}

void TKLAIPTableFrame::EditNextRow() {
    // A refused value keeps its row in edit; the grid stays on it.
    if (FQueryMapping.State() != TTableState::Browse)
        return;
    const QModelIndex current = FNameListGridView->currentIndex();
    const QModelIndex next = FMappingModel->index(current.row() + 1, current.column());
    if (next.isValid())
        FNameListGridView->setCurrentIndex(next);
}

void TKLAIPTableFrame::InitMap() {
    const QScopedValueRollback<bool> loading(FLoadingMap, true);
    FQueryMapping.DisableControls();
    const auto resume = qScopeGuard([this] { FQueryMapping.EnableControls(); });
    FQueryMapping.CreateDataSet();
    for (int address = 1; address <= kIPTableRows; ++address) {
        FQueryMapping.Append();
        FQueryMapping.SetFieldValue(kDorAddr,
                                    QStringLiteral("%1").arg(address, kDorAddrDigits, 10, QLatin1Char('0')));
        FQueryMapping.SetFieldValue(kIP, IPCellText(address));
        FQueryMapping.Post();
    }
    FQueryMapping.First();
}

void TKLAIPTableFrame::LoadMapping() {
    InitMap();
    if (!FDevice)
        return;
    const QScopedValueRollback<bool> loading(FLoadingMap, true);
    FQueryMapping.DisableControls();
    const auto resume = qScopeGuard([this] { FQueryMapping.EnableControls(); });
    for (FQueryMapping.First(); !FQueryMapping.Eof(); FQueryMapping.Next()) {
        const int value = FDevice->IPMap(FQueryMapping.AsString(kDorAddr).toInt());
        FQueryMapping.Edit();
        FQueryMapping.SetFieldValue(kIP, IPCellText(value));
        FQueryMapping.Post();
    }
    FQueryMapping.First();
}

void TKLAIPTableFrame::SaveMapping() {
    if (!FDevice)
        return;
    // Settles a row the user is still editing; a refused value ends the action here.
    FQueryMapping.CheckBrowseMode();
    FQueryMapping.DisableControls();
    const auto resume = qScopeGuard([this] { FQueryMapping.EnableControls(); });
    for (FQueryMapping.First(); !FQueryMapping.Eof(); FQueryMapping.Next()) {
        FDevice->SetIPMap(FQueryMapping.AsString(kDorAddr).toInt(), IPCellValue(FQueryMapping.AsString(kIP)));
    }
    FQueryMapping.First();
}

void TKLAIPTableFrame::DownloadMapping() {
    if (FDownloader) {
        FDownloader();
        return;
    }
    CheckIPMaps(*FDevice);
    DownloadIPMapping(*FDevice, Progress());
}

void TKLAIPTableFrame::UploadMapping() {
    UploadIPMapping(*FDevice, Progress());
    LoadMapping();
}

void TKLAIPTableFrame::Btn_DownloadMapClick() {
    RunUserAction([this] {
        SaveMapping();
        DownloadMapping();
    });
}
