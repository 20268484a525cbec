#include "fd_mapping_frame.h"

#include "app/user_action.h"
#include "app/user_dialogs.h"
#include "fd_mapping_form.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "widgets/grid_widgets.h"
#include "widgets/limit_typing.h"
#include "widgets/record_table_model.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kFDAddr = QStringLiteral("FDAddr");
const QString kEFDAddr1 = QStringLiteral("EFDAddr1");
const QString kEFDAddr2 = QStringLiteral("EFDAddr2");
// Each address is 8-bit text of at most this many characters.
constexpr int kAddrFieldSize = 10;

// Set for a scope: the table is being filled from the model, not changed by the user.
class TLoadingMap {
public:
    explicit TLoadingMap(bool& flag) : FFlag(flag), FWas(flag) { flag = true; }
    ~TLoadingMap() { FFlag = FWas; }
    TLoadingMap(const TLoadingMap&) = delete;
    TLoadingMap& operator=(const TLoadingMap&) = delete;

private:
    bool& FFlag;
    bool FWas;
};
} // namespace

TFDMappingFrame::TFDMappingFrame(QWidget* parent) : TBaseFrame(parent) {
    setObjectName(QStringLiteral("FDMappingFrame"));
    for (const QString& name : {kFDAddr, kEFDAddr1, kEFDAddr2})
        FQueryMapping.AddField(name, TFieldType::String, kAddrFieldSize);
    FQueryMapping.SetKeyField(kFDAddr);
    // A row posted as it was (an entry saved again unchanged) is no change.
    FQueryMapping.AfterEdit = [this](TRecordTable&) { FRowBeforeEdit = CurrentRowValues(); };
    FQueryMapping.AfterInsert = [this](TRecordTable&) { FRowBeforeEdit.reset(); };
    FQueryMapping.AfterPost = [this](TRecordTable&) {
        if (FRowBeforeEdit != CurrentRowValues())
            RowChangedByUser();
        FRowBeforeEdit.reset();
    };
    FQueryMapping.AfterDelete = [this](TRecordTable&) { RowChangedByUser(); };
    // A cell edited in the grid obeys the dialog's rules, so a value that cannot be sent never
    // reaches a download. Only the grid changes a posted row one cell at a time; rows filled from
    // the model and entries the dialog has checked are stored as they are.
    for (const QString& name : {kFDAddr, kEFDAddr1, kEFDAddr2})
        FQueryMapping.FieldByName(name).OnValidate = [this](TRecordField& field, const QVariant& value) {
            if (FLoadingMap || FPostingEntry || FQueryMapping.State() != TTableState::Edit)
                return;
            const TFDMapItem before(FQueryMapping.AsString(kFDAddr), FQueryMapping.AsString(kEFDAddr1),
                                    FQueryMapping.AsString(kEFDAddr2));
            TFDMapItem entry = before;
            const QString text = value.toString();
            if (field.Name() == kFDAddr)
                entry.SetFDAddr(text);
            else if (field.Name() == kEFDAddr1)
                entry.SetEFDAddr1(text);
            else
                entry.SetEFDAddr2(text);
            const QString error = FDMapEntryError(entry, before, &FQueryMapping);
            if (!error.isEmpty())
                ShowErrorAndAbort(error);
        };
    FQueryMapping.CreateDataSet();

    FBtnAddMap = NewButton(this, "Btn_AddMap", "Add");
    FBtnEditMap = NewButton(this, "Btn_EditMap", "Edit");
    FBtnDelMap = NewButton(this, "Btn_DelMap", "Delete");
    FBtnDownloadMap = NewButton(this, "Btn_DownloadMap", "Download Mapping");
    FBtnPrint = NewButton(this, "Btn_Print", "Print");
    connect(FBtnAddMap, &QPushButton::clicked, this, &TFDMappingFrame::Btn_AddMapClick);
    connect(FBtnEditMap, &QPushButton::clicked, this, &TFDMappingFrame::Btn_EditMapClick);
    connect(FBtnDelMap, &QPushButton::clicked, this, &TFDMappingFrame::Btn_DelMapClick);
    connect(FBtnDownloadMap, &QPushButton::clicked, this, &TFDMappingFrame::Btn_DownloadMapClick);

    // The grid adds and deletes no rows itself (only the buttons do); its cells are edited in
    // place, as typed.
    FMappingModel = new TRecordTableModel(FQueryMapping, this);
    FNameListGrid = new QTableView(this);
    FNameListGrid->setObjectName(QStringLiteral("NameListGrid"));
    FNameListGrid->setModel(FMappingModel);
    FMappingModel->AttachView(FNameListGrid);
    FNameListGrid->setItemDelegate(
        new TCentredTextDelegate(FNameListGrid, [](const QModelIndex&) { return kAddrFieldSize; }));
    FNameListGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FNameListGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FNameListGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    FNameListGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {FBtnAddMap, FBtnEditMap, FBtnDelMap, FBtnDownloadMap, FBtnPrint})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(FNameListGrid);
}

TFDMappingFrame::~TFDMappingFrame() = default;

void TFDMappingFrame::SetDialogRunner(TDialogRunner runner) {
    FDialogRunner = std::move(runner);
}

IProgress& TFDMappingFrame::Progress() const {
    return FProgress ? *FProgress : NullProgress();
}

QStringList TFDMappingFrame::CurrentRowValues() const {
    return {FQueryMapping.AsString(kFDAddr), FQueryMapping.AsString(kEFDAddr1),
            FQueryMapping.AsString(kEFDAddr2)};
}

void TFDMappingFrame::RowChangedByUser() {
    if (!FLoadingMap)
        emit MappingChanged();
}

bool TFDMappingFrame::RunEntryDialog(TFDMappingForm& form) {
    const int result = FDialogRunner ? FDialogRunner(form) : UserDialogs().ExecDialog(form);
    return result == QDialog::Accepted;
}

void TFDMappingFrame::PostEntry(const TFDMappingForm& form) {
    const QScopedValueRollback<bool> posting(FPostingEntry, true);
    FQueryMapping.SetFieldValue(kFDAddr, form.FDAddrText());
    FQueryMapping.SetFieldValue(kEFDAddr1, form.EFDAddr1Text());
    FQueryMapping.SetFieldValue(kEFDAddr2, form.EFDAddr2Text());
    FQueryMapping.Post();
}

// ---- Operations

void TFDMappingFrame::LoadMapping() {
    TLoadingMap loading(FLoadingMap);
    TDisableControls suspended(FQueryMapping);
    FQueryMapping.Close();
    FQueryMapping.CreateDataSet();
    if (HasDevice()) {
        for (const TFDMapItem& item : ModelMapList()) {
            FQueryMapping.Append();
            FQueryMapping.SetFieldValue(kFDAddr, item.FDAddr());
            FQueryMapping.SetFieldValue(kEFDAddr1, item.EFDAddr1());
            FQueryMapping.SetFieldValue(kEFDAddr2, item.EFDAddr2());
            FQueryMapping.Post();
        }
    }
    FQueryMapping.First();
}

void TFDMappingFrame::SaveMapping() {
    if (!HasDevice())
        return;
    // A row still being edited in a cell counts with what was typed.
    FQueryMapping.CheckBrowseMode();
    ClearModelMap();
    // Read by position, so the user's current row stays where it is.
    const int fdAddr = FQueryMapping.FieldByName(kFDAddr).Index();
    const int efdAddr1 = FQueryMapping.FieldByName(kEFDAddr1).Index();
    const int efdAddr2 = FQueryMapping.FieldByName(kEFDAddr2).Index();
    for (int row = 0; row < FQueryMapping.RecordCount(); ++row)
        AddModelMap(TFDMapItem(FQueryMapping.Value(row, fdAddr).toString(),
                               FQueryMapping.Value(row, efdAddr1).toString(),
                               FQueryMapping.Value(row, efdAddr2).toString()));
}

void TFDMappingFrame::UploadMapping() {
    if (!HasDevice())
        return;
    UploadModelMap(Progress());
    LoadMapping();
}

void TFDMappingFrame::DownloadMapping() {
    if (!HasDevice())
        return;
    DownloadModelMap(Progress());
    ShowInfo(GetMsg(Msg::DownloadSuccess));
}

// ---- Buttons

void TFDMappingFrame::Btn_AddMapClick() {
    RunUserAction([this] {
        if (FQueryMapping.RecordCount() >= kFDMapTableCapacity)
            return;
        TFDMappingForm form(this);
        form.SetMappingData(&FQueryMapping);
        form.SetRoomNo(QString());
        form.SetExpandAddr1(QString());
        form.SetExpandAddr2(QString());
        if (!RunEntryDialog(form))
            return;
        FQueryMapping.Append();
        PostEntry(form);
    });
}

void TFDMappingFrame::Btn_EditMapClick() {
    RunUserAction([this] {
        TFDMappingForm form(this);
        form.SetMappingData(&FQueryMapping);
        form.SetRoomNo(FQueryMapping.AsString(kFDAddr));
        form.SetExpandAddr1(FQueryMapping.AsString(kEFDAddr1));
        form.SetExpandAddr2(FQueryMapping.AsString(kEFDAddr2));
        if (!RunEntryDialog(form))
            return;
        // On an empty table this starts a new row.
        FQueryMapping.Edit();
        PostEntry(form);
    });
}

void TFDMappingFrame::Btn_DelMapClick() {
    RunUserAction([this] {
        if (FQueryMapping.IsEmpty())
            return;
        if (AskYesNo(GetMsg(Msg::DeleteRecordAsk)))
            FQueryMapping.Delete();
    });
}

TBaseDeviceWorkFrame* TFDMappingFrame::OwnerEditor() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* editor = qobject_cast<TBaseDeviceWorkFrame*>(w))
            return editor;
    return nullptr;
}

void TFDMappingFrame::Btn_DownloadMapClick() {
    RunUserAction([this] {
        SaveMapping();
        // The owner's "mapping" area: the link check, the checks of the entries, then the frames.
        if (TBaseDeviceWorkFrame* owner = OwnerEditor()) {
            owner->DownloadArea(TDownloadAreaId::Mapping);
            return;
        }
        TBusyCursor busy;
        DownloadMapping();
    });
}
