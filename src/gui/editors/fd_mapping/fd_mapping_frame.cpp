/*
 * Wraps a list grid of floor-mapping entries. The Add and Edit buttons open TFDMappingForm and
 * write the accepted trimmed texts into the current row. The grid's download runner first saves
 * the mapping, then hands the area to the nearest enclosing TBaseDeviceWorkFrame or, failing that,
 * sends the mapping itself. Upload and download use the bus and progress set by the host, and
 * progress falls back to NullProgress.
 */
#include "fd_mapping_frame.h"

#include "fd_mapping_form.h"
#include "framework/user_action.h"
#include "framework/user_dialogs.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"

#include <QVBoxLayout>

TFDMappingFrame::TFDMappingFrame(TListGrid grid, QWidget* parent) : TBaseFrame(parent) {
    setObjectName(QStringLiteral("FDMappingFrame"));
    // The grid adds and deletes no rows itself (only the buttons do); its cells are edited in
    // place, as typed, and obey the dialog's rules.
    FList = new TListGridFrame(std::move(grid), this);
    // Every change to the grid's rows is passed on as MappingChanged.
    connect(FList, &TListGridFrame::RowsChanged, this, &TFDMappingFrame::MappingChanged);
    FList->SetAction("Btn_AddMap", [this] { Btn_AddMapClick(); });
    FList->SetAction("Btn_EditMap", [this] { Btn_EditMapClick(); });
    FList->SetDownloadRunner([this](TDownloadAreaId area) {
        SaveMapping();
        // The owner's area: the link check, the checks of the entries, then the frames.
        if (TBaseDeviceWorkFrame* owner = OwnerEditor()) {
            owner->DownloadArea(area);
            return;
        }
        TBusyCursor busy;
        DownloadMapping();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FList);
}

TFDMappingFrame::~TFDMappingFrame() = default;

void TFDMappingFrame::SetDialogRunner(TDialogRunner runner) {
    FDialogRunner = std::move(runner);
}

IProgress& TFDMappingFrame::Progress() const {
    return FProgress ? *FProgress : NullProgress();
}

bool TFDMappingFrame::RunEntryDialog(TFDMappingForm& form) {
    // A set runner is used in place of the modal ExecDialog, and only Accepted counts as
    // confirmation.
    const int result = FDialogRunner ? FDialogRunner(form) : UserDialogs().ExecDialog(form);
    return result == QDialog::Accepted;
}

void TFDMappingFrame::PostEntry(const TFDMappingForm& form) {
    // The checked-entry scope is held through the three field writes and the Post.
    const auto checked = FList->CheckedEntryScope();
    TRecordTable& t = Query_Mapping();
    t.SetFieldValue(QStringLiteral("FDAddr"), form.FDAddrText());
    t.SetFieldValue(QStringLiteral("EFDAddr1"), form.EFDAddr1Text());
    t.SetFieldValue(QStringLiteral("EFDAddr2"), form.EFDAddr2Text());
    t.Post();
}

// ---- Operations

void TFDMappingFrame::UploadMapping() {
    if (!HasDevice())
        return;
    // Reads the station's map, then LoadMapping shows it.
    UploadModelMap(BusOrAbort(FBus), Progress());
    LoadMapping();
}

void TFDMappingFrame::DownloadMapping() {
    if (!HasDevice())
        return;
    DownloadModelMap(BusOrAbort(FBus), Progress());
    ShowInfo(GetMsg(Msg::DownloadSuccess));
}

// ---- Buttons

void TFDMappingFrame::Btn_AddMapClick() {
    RunUserAction([this] {
        // At capacity, Add does nothing and opens no dialog.
        if (Query_Mapping().RecordCount() >= kFDMapTableCapacity)
            return;
        TFDMappingForm form(this);
        form.SetMappingData(&Query_Mapping());
        // Empty earlier values mark a new entry, so every typed room number is searched for in the
        // table.
        form.SetRoomNo(QString());
        form.SetExpandAddr1(QString());
        form.SetExpandAddr2(QString());
        if (!RunEntryDialog(form))
            return;
        // The row is appended only after the dialog is accepted, so a cancelled Add leaves no
        // empty row.
        Query_Mapping().Append();
        PostEntry(form);
    });
}

void TFDMappingFrame::Btn_EditMapClick() {
    RunUserAction([this] {
        TRecordTable& t = Query_Mapping();
        TFDMappingForm form(this);
        form.SetMappingData(&t);
        // The current row's values become the earlier values the checks leave out.
        form.SetRoomNo(t.AsString(QStringLiteral("FDAddr")));
        form.SetExpandAddr1(t.AsString(QStringLiteral("EFDAddr1")));
        form.SetExpandAddr2(t.AsString(QStringLiteral("EFDAddr2")));
        if (!RunEntryDialog(form))
            return;
        // On an empty table this starts a new row.
        t.Edit();
        PostEntry(form);
    });
}

TBaseDeviceWorkFrame* TFDMappingFrame::OwnerEditor() const {
    // Walks up the parent chain and returns the first TBaseDeviceWorkFrame, or null when there is
    // none.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* editor = qobject_cast<TBaseDeviceWorkFrame*>(w))
            return editor;
    return nullptr;
}
