#include "ip_table_frame.h"

#include "devices/switch_device.h"
#include "framework/user_action.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "operations/list_grids.h"
#include "operations/switch_operations.h"
#include "protocol/switch_commands.h"
#include "widgets/record_table_model.h"

#include <QKeyEvent>

#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using namespace ListField;

namespace {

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
    // The rows are the 246 addresses: the grid neither inserts nor deletes any; only the IP cells
    // are edited.
    FList = new TListGridFrame(TypeListGrid(typeid(TDevice_KLA), TListGridId::IPTable), this);
    // The IP cell's rule first (the grid's), then 255 typed is the address without an IP number:
    // shown as such, empty.
    Query_Mapping().BeforePost = [this, rules = Query_Mapping().BeforePost](TRecordTable& table) {
        if (rules)
            rules(table);
        if (FList->Filling())
            return;
        table.SetFieldValue(kIP, IPCellText(IPCellValue(table.AsString(kIP))));
    };
    FList->SetDownloadRunner([this](TDownloadAreaId) {
        SaveMapping();
        DownloadMapping();
    });
    QTableView* view = FList->View();
    view->setItemDelegateForColumn(MappingModel()->ColumnOfField(kIP),
                                   new TEnterMovesDelegate([this] { EditNextRow(); }, view));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FList);

    InitMap();
}

TKLAIPTableFrame::~TKLAIPTableFrame() = default;

void TKLAIPTableFrame::SetDevice(TDevice_KLA* device) {
    FDevice = device;
    FList->SetDevice(device);
}

IProgress& TKLAIPTableFrame::Progress() const {
    return FProgress ? *FProgress : NullProgress();
}

void TKLAIPTableFrame::EditNextRow() {
    // A refused value keeps its row in edit; the grid stays on it.
    if (Query_Mapping().State() != TTableState::Browse)
        return;
    QTableView* view = NameListGridView();
    const QModelIndex current = view->currentIndex();
    const QModelIndex next = MappingModel()->index(current.row() + 1, current.column());
    if (next.isValid())
        view->setCurrentIndex(next);
}

void TKLAIPTableFrame::SaveMapping() {
    if (!FDevice)
        return;
    // Settles a row the user is still editing; a refused value ends the action here.
    FList->Save();
    Query_Mapping().First();
}

void TKLAIPTableFrame::DownloadMapping() {
    if (FDownloader) {
        FDownloader();
        return;
    }
    CheckIPMaps(*FDevice);
    DownloadIPMapping(*FDevice, BusOrAbort(FBus), Progress());
}

void TKLAIPTableFrame::UploadMapping() {
    UploadIPMapping(*FDevice, BusOrAbort(FBus), Progress());
    LoadMapping();
}
