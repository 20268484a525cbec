/*
 * Lays out five panel lists with their pictures, a large picture of the current row's button, and
 * a list grid of name rows keyed 1..kVexaNameListRows. The panel choice drives the rest:
 * EnforceChainRule corrects the choice and caches each place's button count, RebuildButtonPictures
 * draws one picture per button index and gives them to the button column's delegate, and
 * ApplyPanelChoice sets rows 1..N to buttons 1..N and the rest to none. Internal changes are made
 * under FList->FillingScope(), and PanelPropertiesChange returns early while FList->Filling()
 * holds, so combo signals raised by the frame itself do not start a user action. LoadButtons and
 * SaveButtons move the panel string and rows between the device model and the grid, and export and
 * import go through a text file.
 */
#include "vexa_name_list_frame.h"

#include "devices/door_devices.h"
#include "devices/name_list_text.h"
#include "framework/user_action.h"
#include "framework/user_dialogs.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "operations/list_grids.h"
#include "util/xml_file.h"
#include "vexa_panel_pictures.h"
#include "widgets/record_table_model.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace ListField;

namespace {

// Combo object names by place: 0 is the main panel and 1..4 the extensions. kPanelCaptions gives
// each place's label in the same order.
const char* const kPanelNames[kVexaPanelPlaces] = {"CB_MPanel", "CB_EPanel1", "CB_EPanel2", "CB_EPanel3",
                                                   "CB_EPanel4"};
const char* const kPanelCaptions[kVexaPanelPlaces] = {"Main Panel", "Extend Panel 1", "Extend Panel 2",
                                                      "Extend Panel 3", "Extend Panel 4"};

// Puts the file name and the reason into the file-error message, which export and import show
// before aborting.
QString FileErrorText(const QString& fileName, const QString& reason) {
    return GetMsg(Msg::NameListFileError).arg(fileName, reason);
}
} // namespace

TVexaNameListFrame::TVexaNameListFrame(QWidget* parent) : TBaseFrame(parent) {
    setObjectName(QStringLiteral("NameListFrame"));
    BuildControls();
    // Each scroll of the name table shows the new current row's button in the large picture.
    Query_NameList().AfterScroll = [this](TRecordTable&) { ShowCurrentButton(); };

    // The scope lasts to the end of the constructor, so the index changes made below do not reach
    // PanelPropertiesChange.
    const auto internal = FList->FillingScope();
    SelectPanels(VexaInitialPanelChoice());
    EnforceChainRule();
    // The rows must exist before ApplyPanelChoice, which edits only the rows LocateKey finds.
    BuildInitialTable();
    ApplyPanelChoice();
}

TVexaNameListFrame::~TVexaNameListFrame() = default;

void TVexaNameListFrame::SetDevice(TDevice_Vexa* device) {
    FDevice = device;
    FList->SetDevice(device);
}

void TVexaNameListFrame::BuildControls() {
    auto* panels = new QGridLayout;
    // Each place gets a caption, a combo filled from VexaPanelTypes(place) and a picture label,
    // stacked in column place.
    for (int place = 0; place < kVexaPanelPlaces; ++place) {
        auto* caption = new QLabel(QLatin1String(kPanelCaptions[place]), this);
        auto* combo = new QComboBox(this);
        combo->setObjectName(QLatin1String(kPanelNames[place]));
        for (const TVexaPanelType& type : VexaPanelTypes(place))
            combo->addItem(type.Text);
        auto* image = new QLabel(this);
        image->setObjectName(QStringLiteral("Image_Panel%1").arg(place));
        image->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        image->setMinimumHeight(80);
        caption->setBuddy(combo);
        panels->addWidget(caption, 0, place);
        panels->addWidget(combo, 1, place);
        panels->addWidget(image, 2, place);
        FCBPanel[static_cast<size_t>(place)] = combo;
        FImagePanel[static_cast<size_t>(place)] = image;
        // The place is captured by value, so one handler serves all five combos.
        connect(combo, &QComboBox::currentIndexChanged, this,
                [this, place] { PanelPropertiesChange(place); });
    }
    FImageButton = new QLabel(this);
    FImageButton->setObjectName(QStringLiteral("Image_Button"));
    FImageButton->setAlignment(Qt::AlignCenter);
    FImageButton->setMinimumSize(200, 120);

    // Rows are neither added nor deleted by the user; the index and the button are the frame's.
    FList = new TListGridFrame(TypeListGrid(typeid(TDevice_Vexa), TListGridId::VexaNames), this);
    // The area id is ignored. Pending grid edits are saved into the model before DownloadButtons,
    // which defers to FDownloadRunner when one is set.
    FList->SetDownloadRunner([this](TDownloadAreaId) {
        SaveButtons();
        DownloadButtons();
    });
    FList->SetAction("Btn_ExportNameList", [this] { Btn_ExportNameListClick(); });
    FList->SetAction("Btn_ImportNameList", [this] { Btn_ImportNameListClick(); });
    // This delegate receives the picture items built by RebuildButtonPictures.
    FCallButtonDelegate = qobject_cast<TButtonPictureDelegate*>(FList->ColumnDelegate(kBtnIndex));
    // Rows are kVexaGridPictureHeight plus 6 pixels high (56), so the scaled button pictures fit.
    NameListGrid()->verticalHeader()->setDefaultSectionSize(kVexaGridPictureHeight + 6);
    NameListGrid()->verticalHeader()->hide();

    auto* top = new QHBoxLayout;
    top->addLayout(panels, 1);
    top->addWidget(FImageButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(FList, 1);
}

// Reads the counts cached by EnforceChainRule. Any place other than 0..3 returns the fourth
// extension's count.
int TVexaNameListFrame::PanelBtnCount(int place) const {
    switch (place) {
    case 0:
        return FMPanelBtnCount;
    case 1:
        return FEPanel1BtnCount;
    case 2:
        return FEPanel2BtnCount;
    case 3:
        return FEPanel3BtnCount;
    default:
        return FEPanel4BtnCount;
    }
}

TVexaPanelChoice TVexaNameListFrame::PanelChoice() const {
    TVexaPanelChoice choice{};
    for (int place = 0; place < kVexaPanelPlaces; ++place) {
        const int item = CB_Panel(place)->currentIndex();
        // An unselected combo (-1) counts as that place's "no panel" item rather than -1.
        choice[static_cast<size_t>(place)] = item < 0 ? VexaNoPanelItem(place) : item;
    }
    return choice;
}

void TVexaNameListFrame::SelectPanels(const TVexaPanelChoice& choice) {
    for (int place = 0; place < kVexaPanelPlaces; ++place)
        CB_Panel(place)->setCurrentIndex(choice.at(static_cast<size_t>(place)));
}

void TVexaNameListFrame::EnforceChainRule() {
    // The chain rule may change the user's choice, so the corrected choice is written back before
    // the enabling and the pictures follow it.
    const TVexaPanelChoice choice = VexaApplyChainRule(PanelChoice());
    SelectPanels(choice);
    for (int place = 0; place < kVexaPanelPlaces; ++place) {
        CB_Panel(place)->setEnabled(VexaPanelPlaceEnabled(choice, place));
        Image_Panel(place)->setPixmap(VexaPanelPicture(VexaPanel(choice, place)));
    }
    // Counts cached for PanelBtnCount.
    FMPanelBtnCount = VexaPanel(choice, 0).Buttons;
    FEPanel1BtnCount = VexaPanel(choice, 1).Buttons;
    FEPanel2BtnCount = VexaPanel(choice, 2).Buttons;
    FEPanel3BtnCount = VexaPanel(choice, 3).Buttons;
    FEPanel4BtnCount = VexaPanel(choice, 4).Buttons;
}

void TVexaNameListFrame::RebuildButtonPictures() {
    const TVexaPanelChoice choice = PanelChoice();
    FButtonPictures.clear();
    QList<TButtonPictureDelegate::TItem> items;
    // FButtonPictures[i-1] shows button i filled green, for i in 1..VexaButtonCount(choice).
    for (int i = 1; i <= VexaButtonCount(choice); ++i) {
        FButtonPictures << VexaButtonsPicture(choice, i);
        items << TButtonPictureDelegate::TItem{i, VexaGridPicture(FButtonPictures.last()),
                                               VexaButtonLabel(choice, i)};
    }
    // A last item with index -1 lets a row call no button. For example, a choice with 12 buttons
    // gives the delegate items 1..12 and -1.
    items << TButtonPictureDelegate::TItem{-1, QPixmap(), QLatin1Char(' ') + GetMsg(Msg::None)};
    FCallButtonDelegate->SetItems(items);
}

void TVexaNameListFrame::BuildInitialTable() {
    // ModelRows(nullptr) gives the rows built without a device.
    FList->Fill(FList->Grid().ModelRows(nullptr));
}

void TVexaNameListFrame::ApplyPanelChoice() {
    const auto internal = FList->FillingScope();
    TDisableControls suspended(Query_NameList());
    RebuildButtonPictures();
    const TVexaPanelChoice choice = PanelChoice();
    const int buttons = VexaButtonCount(choice);
    // Only the button index and position change, never the typed text. With 12 buttons, row 5 gets
    // index 5 and VexaButtonPosition(choice, 5), while row 13 gets -1 for both.
    for (int row = 1; row <= kVexaNameListRows; ++row) {
        if (!Query_NameList().LocateKey(row))
            continue;
        Query_NameList().Edit();
        Query_NameList().SetFieldValue(kBtnIndex, row <= buttons ? row : -1);
        Query_NameList().SetFieldValue(
            kBtnPos, QString::number(row <= buttons ? VexaButtonPosition(choice, row) : -1));
        Query_NameList().Post();
    }
    Query_NameList().First();
    // Called directly so the large picture matches the first row's new index.
    ShowCurrentButton();
}

void TVexaNameListFrame::ShowCurrentButton() {
    // An empty table gives -1. Any index outside 1..FButtonPictures.size() shows an empty pixmap.
    const int index = Query_NameList().RecordCount() > 0 ? Query_NameList().AsInteger(kBtnIndex) : -1;
    FImageButton->setPixmap(index >= 1 && index <= FButtonPictures.size() ? FButtonPictures.at(index - 1)
                                                                          : QPixmap());
}

void TVexaNameListFrame::PanelPropertiesChange(int place) {
    // Ignores index changes the frame makes itself under a FillingScope.
    if (FList->Filling())
        return;
    RunUserAction([this, place] {
        // A cleared list is reset to its "no panel" item.
        if (CB_Panel(place)->currentIndex() < 0) {
            const auto internal = FList->FillingScope();
            CB_Panel(place)->setCurrentIndex(VexaNoPanelItem(place));
        }
        {
            const auto internal = FList->FillingScope();
            EnforceChainRule();
        }
        ApplyPanelChoice();
    });
}

// ---- Operations

void TVexaNameListFrame::LoadButtons() {
    // Without the scope, the combo changes below would run ApplyPanelChoice and reassign the rows
    // before Load replaces them.
    const auto internal = FList->FillingScope();
    // Without a device, the choice comes from an empty panel string.
    SelectPanels(VexaPanelChoiceOf(FDevice ? FDevice->PanelType() : QString()));
    EnforceChainRule();
    // The delegate's items are rebuilt before the rows are loaded, so loaded button indexes have
    // pictures.
    RebuildButtonPictures();
    FList->Load();
    ShowCurrentButton();
}

void TVexaNameListFrame::SaveButtons() {
    TRecordTable& t = Query_NameList();
    // A row still being edited is posted first so its values reach the model. This happens even
    // without a device.
    if (t.State() == TTableState::Edit || t.State() == TTableState::Insert)
        t.Post();
    if (!FDevice)
        return;
    FDevice->SetPanelType(VexaPanelString(PanelChoice()));
    FList->Save();
    // Leaves the table on its first row after the save.
    t.First();
}

void TVexaNameListFrame::UploadButtons() {
    if (!FDevice)
        return;
    ::UploadButtons(*FDevice, BusOrAbort(FBus), FProgress ? *FProgress : NullProgress());
    // Refreshes the panel lists and rows from the model just read.
    LoadButtons();
}

void TVexaNameListFrame::DownloadButtons() {
    // A set runner replaces the frame's own checks and transfer entirely.
    if (FDownloadRunner) {
        FDownloadRunner();
        return;
    }
    if (!FDevice)
        return;
    // The checks run before the busy cursor, and the cursor is restored before the success box
    // appears.
    CheckButtons(*FDevice);
    {
        TBusyCursor busy;
        ::DownloadButtons(*FDevice, BusOrAbort(FBus), FProgress ? *FProgress : NullProgress());
    }
    ShowInfo(GetMsg(Msg::DownloadSuccess));
}

void TVexaNameListFrame::ExportNameList(const QString& fileName) {
    std::vector<TNameListTextRow> rows;
    {
        const auto internal = FList->FillingScope();
        // Brings the table to browse mode before its values are read.
        Query_NameList().CheckBrowseMode();
        // Field positions are looked up once, then records 0..RecordCount()-1 are read in table
        // order.
        const int roomNo = Query_NameList().FieldByName(kRoomNo).Index();
        const int name = Query_NameList().FieldByName(kName).Index();
        const int ext1 = Query_NameList().FieldByName(kExtRoomNo1).Index();
        const int ext2 = Query_NameList().FieldByName(kExtRoomNo2).Index();
        for (int row = 0; row < Query_NameList().RecordCount(); ++row)
            rows.push_back(
                {Query_NameList().Value(row, roomNo).toString(), Query_NameList().Value(row, name).toString(),
                 Query_NameList().Value(row, ext1).toString(), Query_NameList().Value(row, ext2).toString()});
        // Returns the table to its first row after reading.
        Query_NameList().First();
    }
    // The residents' names: written whole or not at all, and its owner's only.
    QString error;
    // On failure, shows the reason with the file name and aborts the action.
    if (!SaveFileAtomically(fileName, NameListTextBytes(rows), &error))
        ShowErrorAndAbort(FileErrorText(fileName, error));
}

void TVexaNameListFrame::ImportNameList(const QString& fileName) {
    // The list has 104 lines of a few dozen characters: a larger file is not a name list.
    constexpr qint64 kMaxNameListFileBytes = 1024 * 1024;
    QByteArray bytes;
    TXmlFault fault;
    // An unreadable file, or one larger than the limit, aborts with the read fault's text.
    if (!ReadWholeFile(fileName, kMaxNameListFileBytes, bytes, &fault))
        ShowErrorAndAbort(FileErrorText(fileName, XmlFaultText(fault)));
    // At most kVexaNameListRows rows are parsed, and rows[j-1] belongs to button j.
    const std::vector<TNameListTextRow> rows = ParseNameListText(bytes, kVexaNameListRows);

    const auto internal = FList->FillingScope();
    TDisableControls suspended(Query_NameList());
    Query_NameList().CheckBrowseMode();
    // All or nothing: every row the file names obeys the list's rule, with the list as it will
    // stand, before any row changes.
    const TListGrid& grid = FList->Grid();
    // A copy is changed first, so the rule check sees the list as it will stand while the table is
    // still untouched.
    TListRows list = FList->Rows();
    std::vector<int> named;
    for (size_t r = 0; r < list.size(); ++r) {
        const int button = TListRowView(grid, list[r]).Int(kBtnNo);
        // Rows whose button number lies outside 1..rows.size() are left as they are. A ten-line
        // file touches only buttons 1..10.
        if (button < 1 || button > static_cast<int>(rows.size()))
            continue;
        const TNameListTextRow& row = rows.at(static_cast<size_t>(button - 1));
        list[r] = TListRowMaker(grid.Fields(), list[r])
                      .Set(kRoomNo, row.RoomNo)
                      .Set(kName, row.Name)
                      .Set(kExtRoomNo1, row.ExtRoomNo1)
                      .Set(kExtRoomNo2, row.ExtRoomNo2)
                      .Row();
        // Only the rows the file changes are checked.
        named.push_back(static_cast<int>(r));
    }
    // The first failing row aborts before any table edit, and the message names its button number.
    for (int r : named)
        if (const std::optional<TListRowProblem> problem = grid.RowRule(list, r))
            ShowErrorAndAbort(FileErrorText(
                fileName,
                GetMsg(Msg::CsvLineFault)
                    .arg(TListRowView(grid, list[static_cast<size_t>(r)]).Text(kBtnNo), problem->Message)));
    // Line j goes to the row with key j. Keys that are not found are skipped.
    for (int j = 1; j <= static_cast<int>(rows.size()); ++j) {
        if (!Query_NameList().LocateKey(j))
            continue;
        const TNameListTextRow& row = rows.at(static_cast<size_t>(j - 1));
        Query_NameList().Edit();
        Query_NameList().SetFieldValue(kRoomNo, row.RoomNo);
        Query_NameList().SetFieldValue(kName, row.Name);
        Query_NameList().SetFieldValue(kExtRoomNo1, row.ExtRoomNo1);
        Query_NameList().SetFieldValue(kExtRoomNo2, row.ExtRoomNo2);
        Query_NameList().Post();
    }
    Query_NameList().First();
}

// ---- Buttons

void TVexaNameListFrame::Btn_ExportNameListClick() {
    // An empty file name means the dialog was cancelled, and nothing is written.
    RunUserAction([this] {
        const QString fileName = UserDialogs().GetSaveFileName(this, QStringLiteral("Export Name List"),
                                                               QStringLiteral("TXT File(*.TXT)"),
                                                               QStringLiteral("TXT"), QString());
        if (!fileName.isEmpty())
            ExportNameList(fileName);
    });
}

void TVexaNameListFrame::Btn_ImportNameListClick() {
    // An empty file name means the dialog was cancelled, and the table is left unchanged.
    RunUserAction([this] {
        const QString fileName = UserDialogs().GetOpenFileName(
            this, QStringLiteral("Import Name List"),
            {QStringLiteral("Text File(*.TXT)"), QStringLiteral("All File(*.*)")});
        if (!fileName.isEmpty())
            ImportNameList(fileName);
    });
}
