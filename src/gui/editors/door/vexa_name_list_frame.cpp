#include "vexa_name_list_frame.h"

#include "app/user_action.h"
#include "app/user_dialogs.h"
#include "devices/door_devices.h"
#include "devices/name_list_text.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "util/xml_file.h"
#include "vexa_panel_pictures.h"
#include "widgets/grid_widgets.h"
#include "widgets/limit_typing.h"
#include "widgets/record_table_model.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kBtnNo = QStringLiteral("BtnNo");
const QString kBtnIndex = QStringLiteral("BtnIndex");
const QString kRoomNo = QStringLiteral("RoomNo");
const QString kName = QStringLiteral("Name");
const QString kBtnPos = QStringLiteral("BtnPos");
const QString kExtRoomNo1 = QStringLiteral("ExtRoomNo1");
const QString kExtRoomNo2 = QStringLiteral("ExtRoomNo2");
constexpr int kRoomNoSize = 10;
constexpr int kNameSize = 20;
constexpr int kRoomDigits = 4;

const char* const kPanelNames[kVexaPanelPlaces] = {"CB_MPanel", "CB_EPanel1", "CB_EPanel2", "CB_EPanel3",
                                                   "CB_EPanel4"};
const char* const kPanelCaptions[kVexaPanelPlaces] = {"Main Panel", "Extend Panel 1", "Extend Panel 2",
                                                      "Extend Panel 3", "Extend Panel 4"};

QString FileErrorText(const QString& fileName, const QString& reason) {
    return GetMsg(Msg::NameListFileError).arg(fileName, reason);
}
} // namespace

TVexaNameListFrame::TVexaNameListFrame(QWidget* parent) : TBaseFrame(parent) {
    setObjectName(QStringLiteral("NameListFrame"));
    FQueryNameList.AddField(kBtnNo, TFieldType::Integer, 0, QStringLiteral("Index"));
    FQueryNameList.AddField(kBtnIndex, TFieldType::Integer, 0, QStringLiteral("Call Button"));
    FQueryNameList.AddField(kRoomNo, TFieldType::String, 0, QStringLiteral("Room No."));
    FQueryNameList.AddField(kName, TFieldType::String, 0, QStringLiteral("Name Lable"));
    FQueryNameList.AddField(kBtnPos, TFieldType::String).SetVisible(false);
    FQueryNameList.AddField(kExtRoomNo1, TFieldType::String, 0, QStringLiteral("ExtRoom No.1"));
    FQueryNameList.AddField(kExtRoomNo2, TFieldType::String, 0, QStringLiteral("ExtRoom No.2"));
    FQueryNameList.SetKeyField(kBtnNo);
    FQueryNameList.BeforePost = [this](TRecordTable&) { Query_NameListBeforePost(); };
    FQueryNameList.AfterScroll = [this](TRecordTable&) { ShowCurrentButton(); };
    BuildControls();

    const QScopedValueRollback<bool> internal(FInternalEdit, true);
    SelectPanels(VexaInitialPanelChoice());
    EnforceChainRule();
    BuildInitialTable();
    ApplyPanelChoice();
}

TVexaNameListFrame::~TVexaNameListFrame() = default;

void TVexaNameListFrame::BuildControls() {
    auto* panels = new QGridLayout;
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
        connect(combo, &QComboBox::currentIndexChanged, this,
                [this, place] { PanelPropertiesChange(place); });
    }
    FImageButton = new QLabel(this);
    FImageButton->setObjectName(QStringLiteral("Image_Button"));
    FImageButton->setAlignment(Qt::AlignCenter);
    FImageButton->setMinimumSize(200, 120);

    FBtnDownloadMap = NewButton(this, "Btn_DownloadMap", "Download Buttons");
    FBtnExportNameList = NewButton(this, "Btn_ExportNameList", "Export Name List");
    FBtnImportNameList = NewButton(this, "Btn_ImportNameList", "Import Name List");
    FBtnPrint = NewButton(this, "Btn_Print", "Print");
    connect(FBtnDownloadMap, &QPushButton::clicked, this, &TVexaNameListFrame::Btn_DownloadMapClick);
    connect(FBtnExportNameList, &QPushButton::clicked, this, &TVexaNameListFrame::Btn_ExportNameListClick);
    connect(FBtnImportNameList, &QPushButton::clicked, this, &TVexaNameListFrame::Btn_ImportNameListClick);

    // Rows are neither added nor deleted by the user; the index and the button are the frame's.
    FNameListModel = new TRecordTableModel(FQueryNameList, this);
    FNameListModel->SetColumnReadOnly(kBtnNo);
    FNameListModel->SetColumnReadOnly(kBtnIndex);
    FNameListGrid = new QTableView(this);
    FNameListGrid->setObjectName(QStringLiteral("NameListGrid"));
    FNameListGrid->setModel(FNameListModel);
    FNameListModel->AttachView(FNameListGrid);
    // Typing is limited to what each field is meant to hold; a longer value from a file or an
    // import is shown whole.
    FNameListGrid->setItemDelegate(
        new TCentredTextDelegate(FNameListGrid, [model = FNameListModel](const QModelIndex& index) {
            const int field = model->FieldOfColumn(index.column());
            return field >= 0 && model->Table()->Field(field).Name() == kName ? kNameSize : kRoomNoSize;
        }));
    FCallButtonDelegate = new TButtonPictureDelegate(FNameListGrid);
    FNameListGrid->setItemDelegateForColumn(FNameListModel->ColumnOfField(kBtnIndex), FCallButtonDelegate);
    FNameListGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FNameListGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FNameListGrid->verticalHeader()->setDefaultSectionSize(kVexaGridPictureHeight + 6);
    FNameListGrid->verticalHeader()->hide();
    FNameListGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    FNameListGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    FNameListGrid->horizontalHeader()->setSectionResizeMode(FNameListModel->ColumnOfField(kBtnIndex),
                                                            QHeaderView::ResizeToContents);

    auto* top = new QHBoxLayout;
    top->addLayout(panels, 1);
    top->addWidget(FImageButton);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {FBtnDownloadMap, FBtnExportNameList, FBtnImportNameList, FBtnPrint})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(FNameListGrid, 1);
}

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
        choice[static_cast<size_t>(place)] = item < 0 ? VexaNoPanelItem(place) : item;
    }
    return choice;
}

void TVexaNameListFrame::SelectPanels(const TVexaPanelChoice& choice) {
    for (int place = 0; place < kVexaPanelPlaces; ++place)
        CB_Panel(place)->setCurrentIndex(choice.at(static_cast<size_t>(place)));
}

void TVexaNameListFrame::EnforceChainRule() {
    const TVexaPanelChoice choice = VexaApplyChainRule(PanelChoice());
    SelectPanels(choice);
    for (int place = 0; place < kVexaPanelPlaces; ++place) {
        CB_Panel(place)->setEnabled(VexaPanelPlaceEnabled(choice, place));
        Image_Panel(place)->setPixmap(VexaPanelPicture(VexaPanel(choice, place)));
    }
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
    for (int i = 1; i <= VexaButtonCount(choice); ++i) {
        FButtonPictures << VexaButtonsPicture(choice, i);
        items << TButtonPictureDelegate::TItem{i, VexaGridPicture(FButtonPictures.last()),
                                               VexaButtonLabel(choice, i)};
    }
    items << TButtonPictureDelegate::TItem{-1, QPixmap(), QLatin1Char(' ') + GetMsg(Msg::None)};
    FCallButtonDelegate->SetItems(items);
}

void TVexaNameListFrame::BuildInitialTable() {
    TDisableControls suspended(FQueryNameList);
    FQueryNameList.Close();
    FQueryNameList.CreateDataSet();
    for (int row = 1; row <= kVexaNameListRows; ++row) {
        FQueryNameList.Append();
        FQueryNameList.SetFieldValue(kBtnNo, row);
        FQueryNameList.SetFieldValue(kBtnIndex, -1);
        FQueryNameList.SetFieldValue(kBtnPos, QString::number(-1));
        FQueryNameList.SetFieldValue(kRoomNo,
                                     QStringLiteral("%1").arg(row, kRoomDigits, 10, QLatin1Char('0')));
        FQueryNameList.Post();
    }
}

void TVexaNameListFrame::ApplyPanelChoice() {
    const QScopedValueRollback<bool> internal(FInternalEdit, true);
    TDisableControls suspended(FQueryNameList);
    RebuildButtonPictures();
    const TVexaPanelChoice choice = PanelChoice();
    const int buttons = VexaButtonCount(choice);
    for (int row = 1; row <= kVexaNameListRows; ++row) {
        if (!FQueryNameList.LocateKey(row))
            continue;
        FQueryNameList.Edit();
        FQueryNameList.SetFieldValue(kBtnIndex, row <= buttons ? row : -1);
        FQueryNameList.SetFieldValue(kBtnPos,
                                     QString::number(row <= buttons ? VexaButtonPosition(choice, row) : -1));
        FQueryNameList.Post();
    }
    FQueryNameList.First();
    ShowCurrentButton();
}

void TVexaNameListFrame::ShowCurrentButton() {
    const int index = FQueryNameList.RecordCount() > 0 ? FQueryNameList.AsInteger(kBtnIndex) : -1;
    FImageButton->setPixmap(index >= 1 && index <= FButtonPictures.size() ? FButtonPictures.at(index - 1)
                                                                          : QPixmap());
}

void TVexaNameListFrame::PanelPropertiesChange(int place) {
    if (FInternalEdit)
        return;
    RunUserAction([this, place] {
        if (CB_Panel(place)->currentIndex() < 0) {
            const QScopedValueRollback<bool> internal(FInternalEdit, true);
            CB_Panel(place)->setCurrentIndex(VexaNoPanelItem(place));
        }
        {
            const QScopedValueRollback<bool> internal(FInternalEdit, true);
            EnforceChainRule();
        }
        ApplyPanelChoice();
    });
}

void TVexaNameListFrame::Query_NameListBeforePost() {
    if (FInternalEdit)
        return;
    QList<TVexaNameRow> rows;
    const int roomNo = FQueryNameList.FieldByName(kRoomNo).Index();
    const int name = FQueryNameList.FieldByName(kName).Index();
    const int ext1 = FQueryNameList.FieldByName(kExtRoomNo1).Index();
    const int ext2 = FQueryNameList.FieldByName(kExtRoomNo2).Index();
    // The row being posted is seen with what was typed into it.
    for (int row = 0; row < FQueryNameList.ViewRowCount(); ++row)
        rows << TVexaNameRow{
            FQueryNameList.Value(row, roomNo).toString(), FQueryNameList.Value(row, name).toString(),
            FQueryNameList.Value(row, ext1).toString(), FQueryNameList.Value(row, ext2).toString()};
    CheckVexaNameRow(rows, FQueryNameList.RecNo());
}

// ---- Operations

void TVexaNameListFrame::LoadButtons() {
    const QScopedValueRollback<bool> internal(FInternalEdit, true);
    TDisableControls suspended(FQueryNameList);
    BuildInitialTable();
    SelectPanels(VexaPanelChoiceOf(FDevice ? FDevice->PanelType() : QString()));
    EnforceChainRule();
    RebuildButtonPictures();
    if (FDevice) {
        const int entries = std::min(FDevice->NameListCount(), kVexaNameListRows);
        for (int i = 0; i < entries; ++i) {
            const TVexaNameListItem& item = FDevice->NameList(i);
            if (!FQueryNameList.LocateKey(item.BtnNo()))
                continue;
            FQueryNameList.Edit();
            FQueryNameList.SetFieldValue(kBtnIndex, item.BtnIndex());
            FQueryNameList.SetFieldValue(kBtnPos, QString::number(item.BtnPos()));
            FQueryNameList.SetFieldValue(kRoomNo, item.RoomNo());
            FQueryNameList.SetFieldValue(kName, item.OwnerName());
            FQueryNameList.SetFieldValue(kExtRoomNo1, item.ExtRoom1());
            FQueryNameList.SetFieldValue(kExtRoomNo2, item.ExtRoom2());
            FQueryNameList.Post();
        }
    }
    FQueryNameList.First();
    ShowCurrentButton();
}

void TVexaNameListFrame::SaveButtons() {
    if (FQueryNameList.State() == TTableState::Edit || FQueryNameList.State() == TTableState::Insert)
        FQueryNameList.Post();
    if (!FDevice)
        return;
    FDevice->ClearNameList();
    FDevice->SetPanelType(VexaPanelString(PanelChoice()));
    const QScopedValueRollback<bool> internal(FInternalEdit, true);
    const auto at = [this](int row, const QString& field) {
        return FQueryNameList.Value(row, FQueryNameList.FieldByName(field).Index());
    };
    for (int row = 0; row < FQueryNameList.RecordCount(); ++row) {
        if (at(row, kBtnIndex).toInt() < 1)
            continue;
        TVexaNameListItem item;
        item.SetBtnNo(at(row, kBtnNo).toInt());
        item.SetBtnIndex(at(row, kBtnIndex).toInt());
        item.SetBtnPos(at(row, kBtnPos).toInt());
        item.SetRoomNo(at(row, kRoomNo).toString().toUpper().trimmed());
        item.SetOwnerName(at(row, kName).toString());
        item.SetExtRoom1(at(row, kExtRoomNo1).toString().trimmed());
        item.SetExtRoom2(at(row, kExtRoomNo2).toString().trimmed());
        FDevice->AddNameList(std::move(item));
    }
    FQueryNameList.First();
}

void TVexaNameListFrame::UploadButtons() {
    if (!FDevice)
        return;
    ::UploadButtons(*FDevice, FProgress ? *FProgress : NullProgress());
    LoadButtons();
}

void TVexaNameListFrame::DownloadButtons() {
    if (FDownloadRunner) {
        FDownloadRunner();
        return;
    }
    if (!FDevice)
        return;
    CheckButtons(*FDevice);
    {
        TBusyCursor busy;
        ::DownloadButtons(*FDevice, FProgress ? *FProgress : NullProgress());
    }
    ShowInfo(GetMsg(Msg::DownloadSuccess));
}

void TVexaNameListFrame::ExportNameList(const QString& fileName) {
    std::vector<TNameListTextRow> rows;
    {
        const QScopedValueRollback<bool> internal(FInternalEdit, true);
        FQueryNameList.CheckBrowseMode();
        const int roomNo = FQueryNameList.FieldByName(kRoomNo).Index();
        const int name = FQueryNameList.FieldByName(kName).Index();
        const int ext1 = FQueryNameList.FieldByName(kExtRoomNo1).Index();
        const int ext2 = FQueryNameList.FieldByName(kExtRoomNo2).Index();
        for (int row = 0; row < FQueryNameList.RecordCount(); ++row)
            rows.push_back(
                {FQueryNameList.Value(row, roomNo).toString(), FQueryNameList.Value(row, name).toString(),
                 FQueryNameList.Value(row, ext1).toString(), FQueryNameList.Value(row, ext2).toString()});
        FQueryNameList.First();
    }
    const QByteArray bytes = NameListTextBytes(rows);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        ShowErrorAndAbort(FileErrorText(fileName, file.errorString()));
}

void TVexaNameListFrame::ImportNameList(const QString& fileName) {
    // The list has 104 lines of a few dozen characters: a larger file is not a name list.
    constexpr qint64 kMaxNameListFileBytes = 1024 * 1024;
    QByteArray bytes;
    TXmlFault fault;
    if (!ReadWholeFile(fileName, kMaxNameListFileBytes, bytes, &fault))
        ShowErrorAndAbort(FileErrorText(fileName, XmlFaultText(fault)));
    const std::vector<TNameListTextRow> rows = ParseNameListText(bytes, kVexaNameListRows);

    const QScopedValueRollback<bool> internal(FInternalEdit, true);
    TDisableControls suspended(FQueryNameList);
    FQueryNameList.CheckBrowseMode();
    for (int j = 1; j <= static_cast<int>(rows.size()); ++j) {
        if (!FQueryNameList.LocateKey(j))
            continue;
        const TNameListTextRow& row = rows.at(static_cast<size_t>(j - 1));
        FQueryNameList.Edit();
        FQueryNameList.SetFieldValue(kRoomNo, row.RoomNo);
        FQueryNameList.SetFieldValue(kName, row.Name);
        FQueryNameList.SetFieldValue(kExtRoomNo1, row.ExtRoomNo1);
        FQueryNameList.SetFieldValue(kExtRoomNo2, row.ExtRoomNo2);
        FQueryNameList.Post();
    }
    FQueryNameList.First();
}

// ---- Buttons

void TVexaNameListFrame::Btn_DownloadMapClick() {
    RunUserAction([this] {
        SaveButtons();
        DownloadButtons();
    });
}

void TVexaNameListFrame::Btn_ExportNameListClick() {
    RunUserAction([this] {
        const QString fileName = UserDialogs().GetSaveFileName(this, QStringLiteral("Export Name List"),
                                                               QStringLiteral("TXT File(*.TXT)"),
                                                               QStringLiteral("TXT"), QString());
        if (!fileName.isEmpty())
            ExportNameList(fileName);
    });
}

void TVexaNameListFrame::Btn_ImportNameListClick() {
    RunUserAction([this] {
        const QString fileName = UserDialogs().GetOpenFileName(
            this, QStringLiteral("Import Name List"),
            {QStringLiteral("Text File(*.TXT)"), QStringLiteral("All File(*.*)")});
        if (!fileName.isEmpty())
            ImportNameList(fileName);
    });
}
