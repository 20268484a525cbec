/*
 * Builds the Garv editor from two list grids instead of a parameter page. The input table takes
 * over the Parameter page and the name list gets a page of its own. CreateDevice ties each grid to
 * the model. Each grid marks the data changed when its rows change, and its download runner posts
 * the pending row, requires a link, saves the grid into the model and sends its area. Two row
 * hooks are layered over the grids' tables: input addresses are uppercased before posting, and a
 * new name row gets focus on its address field.
 */
#include "garv_editor.h"

#include "devices/garv_device.h"
#include "framework/user_action.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "operations/garv_operations.h"
#include "operations/list_grids.h"
#include "util/errors.h"

#include <QTabWidget>
#include <QVBoxLayout>

using namespace ListField;

namespace {} // namespace

TGarvWorkFrame::TGarvWorkFrame(QWidget* parent) : TBaseDeviceWorkFrame(parent) {
    // The station reports neither voltages nor an access module, and its identity no region codes.
    SetVoltageRowsVisible(false);
    SetAccessRowsVisible(false);
    SetRegionCodesReported(false);

    Page_Param()->setObjectName(QStringLiteral("Page_InputTable"));
    WorkPage()->setTabText(WorkPage()->indexOf(Page_Param()), QStringLiteral("Input Table"));
    FInputList = NewList(TypeListGrid(typeid(TDevice_Garv), TListGridId::GarvInputs), Page_Param());
    // The list's rules on the row first, then the label as the station keeps it.
    Query_Mapping().BeforePost = [this, rules = Query_Mapping().BeforePost](TRecordTable& t) {
        if (rules)
            rules(t);
        Query_MappingBeforePost();
    };

    FPageNameList = new QWidget(WorkPage());
    FPageNameList->setObjectName(QStringLiteral("Page_NameList"));
    FNameList = NewList(TypeListGrid(typeid(TDevice_Garv), TListGridId::GarvNames), FPageNameList);
    Query_NameList().AfterInsert = [this](TRecordTable&) { Query_NameListAfterInsert(); };
    AddPage(FPageNameList, QStringLiteral("Name List"));
}

TGarvWorkFrame::~TGarvWorkFrame() = default;

TListGridFrame* TGarvWorkFrame::NewList(const TListGrid& grid, QWidget* page) {
    auto* list = new TListGridFrame(grid, page);
    connect(list, &TListGridFrame::RowsChanged, this, [this] { MarkDataChanged(); });
    list->SetDownloadRunner([this, list](TDownloadAreaId area) {
        TRecordTable& t = list->Table();
        // A row still being edited or inserted is posted first, so Save sees it.
        if (t.State() == TTableState::Edit || t.State() == TTableState::Insert)
            t.Post();
        if (!DeviceLinked())
            ShowErrorAndAbort(GetMsg(Msg::DeviceNotConnected));
        list->Save();
        DownloadArea(area);
    });
    // Reuses the page's layout if it has one, otherwise creates a vertical one. Stretch 1 lets the
    // grid take the page's spare height.
    QLayout* layout = page->layout() ? page->layout() : new QVBoxLayout(page);
    static_cast<QVBoxLayout*>(layout)->addWidget(list, 1);
    return list;
}

TDevice_Garv& TGarvWorkFrame::Garv() const {
    return DeviceAs<TDevice_Garv>();
}

void TGarvWorkFrame::CreateDevice() {
    auto garv = std::make_unique<TDevice_Garv>();
    FInputList->SetDevice(garv.get());
    FNameList->SetDevice(garv.get());
    SetDevice(std::move(garv));
}

// ---- Template steps

void TGarvWorkFrame::ShowDevice() {
    // The guard is held for the whole base ShowDevice.
    const auto filling = InternalEdit();
    TBaseDeviceWorkFrame::ShowDevice();
}

void TGarvWorkFrame::ShowPart(TModelPart part) {
    TBaseDeviceWorkFrame::ShowPart(part);
    // Only the Lists part records the serial; every other part passes straight through to the
    // base.
    if (part == TModelPart::Lists)
        SetSavedSerial(Device()->Serial());
}

void TGarvWorkFrame::ReadEdits() {
    SaveInputTable();
    SaveNameTable();
}

// ---- The rows' own steps (the list's rules are its grid's)

void TGarvWorkFrame::Query_MappingBeforePost() {
    // Rows loaded from the model skip this, so only typed addresses are rewritten: "a1f" is stored
    // as "A1F".
    if (FInputList->Filling())
        return;
    TRecordTable& t = Query_Mapping();
    t.SetFieldValue(kInputAddr, t.AsString(kInputAddr).toUpper());
}

void TGarvWorkFrame::Query_NameListAfterInsert() {
    // Focus moves only for rows the user inserts, not for rows added while the list is filling.
    if (!FNameList->Filling())
        FNameList->FocusField(kFDAddr);
}
