/*
 * Builds the editor's own controls: the page control with its "Information" and empty "Parameter"
 * pages, and the progress line beneath them with the tip label, progress bar, Cancel and Upload.
 * The information page puts the installer tags and region group on the left and the device group
 * (picture, link note, value rows) on the right. The value rows sit in FDeviceInfoGrid, which
 * AddDeviceInfoRow extends later, and the rows editors may hide keep their caption labels so
 * caption and value go together. BuildControls fills the F... control pointers, so it must run
 * before anything that uses them.
 */
#include "base_work_frame.h"

#include "app_pictures.h"
#include "i18n/messages.h"
#include "user_action.h"
#include "widgets/limit_typing.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// The editor's own controls: the pages, the information page's tags, region and device groups,
// and the progress line beneath the pages.

namespace {
// Width 110, height 160: the size DevicePicture is asked for each time the picture is set.
const QSize kDevicePictureSize(110, 160);

// A value cell starts as the "Unknown" message. It is bold and selectable with the mouse, and at
// least 150 wide so the value column keeps its width while the texts are short.
QLabel* NewValueLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(GetMsg(Msg::Unknown), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(150);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QPushButton* NewButton(const QString& caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// Hides a companion with the watched widget: the Cancel button goes with the progress bar,
// whoever hides the bar (the editor, a sub-frame's own clean-up).
class THideWith : public QObject {
public:
    // Parented to the watched widget, so the filter is destroyed with it. The companion is held by
    // a QPointer, so a companion destroyed first leaves a null pointer and the filter then does
    // nothing.
    THideWith(QWidget* watched, QWidget* companion) : QObject(watched), FCompanion(companion) {
        watched->installEventFilter(this);
    }

protected:
    // Reacts only to HideToParent, the bar itself being hidden, and returns false so the bar still
    // receives the event unchanged.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::HideToParent && FCompanion)
            FCompanion->hide();
        return false;
    }

private:
    QPointer<QWidget> FCompanion;
};
} // namespace

// The information page is built first because its builders create the tag and region buttons that
// the connects below wire up.
void TBaseDeviceWorkFrame::BuildControls() {
    FWorkPage = new QTabWidget(this);
    FWorkPage->setObjectName(QStringLiteral("WorkPage"));
    FPageInfo = BuildInfoPage();
    FWorkPage->addTab(FPageInfo, QStringLiteral("Information"));
    FPageParam = new QWidget(FWorkPage);
    FPageParam->setObjectName(QStringLiteral("Page_Param"));
    auto* paramLayout = new QVBoxLayout(FPageParam);
    paramLayout->setContentsMargins(6, 6, 6, 6);
    FWorkPage->addTab(FPageParam, QStringLiteral("Parameter"));

    FTipLabel = new QLabel(this);
    FTipLabel->setObjectName(QStringLiteral("TipLabel"));
    FProgressBar = new QProgressBar(this);
    FProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    FProgressBar->setFixedWidth(260);
    FProgressBar->setTextVisible(false);
    // Hidden until UpdateProgress shows it.
    FProgressBar->hide();
    // Beside the bar while a sequence runs: the click is taken between two exchanges and the
    // sequence ends before the next one.
    FBtnCancel = NewButton(GetMsg(Msg::CancelButton), "Btn_Cancel", this);
    FBtnCancel->setToolTip(GetMsg(Msg::CancelHint));
    FBtnCancel->hide();
    // Registered with TInputBlocker::LetThrough, the one control here that stays usable while
    // UpdateProgress throws input away, so a press can still stop a sequence.
    TInputBlocker::LetThrough(FBtnCancel);
    // Owned by the progress bar. However the bar is hidden, Cancel disappears with it.
    new THideWith(FProgressBar, FBtnCancel);
    FBtnUpload = NewButton(QStringLiteral("Upload"), "Btn_Upload", this);
    FBtnUpload->setToolTip(QStringLiteral("To upload all informations from device and display"));
    FBtnUpload->setMinimumWidth(100);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 2, 6, 4);
    // Stretch 1 gives the tip label all spare width, so the bar and buttons keep their sizes at
    // the right.
    bottom->addWidget(FTipLabel, 1);
    bottom->addWidget(FProgressBar);
    bottom->addWidget(FBtnCancel);
    bottom->addWidget(FBtnUpload);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(2);
    // The pages take all spare height and the progress line keeps its natural height.
    layout->addWidget(FWorkPage, 1);
    layout->addLayout(bottom);

    connect(FBtnUpload, &QPushButton::clicked, this, &TBaseDeviceWorkFrame::Btn_UploadClick);
    // Taken on the press: a button held down through a slow exchange still stops the sequence.
    connect(FBtnCancel, &QPushButton::pressed, this, &TBaseDeviceWorkFrame::Btn_CancelClick);
    // These buttons exist only because BuildInfoPage ran above; moving these connects before it
    // would connect null senders.
    connect(FBtnDownloadTags, &QPushButton::clicked, this, &TBaseDeviceWorkFrame::Btn_DownloadTagsClick);
    connect(FBtnClearTags, &QPushButton::clicked, this, &TBaseDeviceWorkFrame::Btn_ClearTagsClick);
    connect(FBtnWriteRegionCode, &QPushButton::clicked, this,
            &TBaseDeviceWorkFrame::Btn_WriteRegionCodeClick);
    // Typing in the tag fields on the information page raises DataChanged like any other user
    // edit.
    WatchEdits(FPageInfo);
}

QWidget* TBaseDeviceWorkFrame::BuildInfoPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("Page_Info"));
    auto* left = new QVBoxLayout;
    left->addWidget(BuildTagsGroup(page));
    left->addWidget(BuildRegionGroup(page));
    left->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(10);
    // Spare width is split 4:5 between the tags and region column and the device group, which
    // stays at the top.
    layout->addLayout(left, 4);
    layout->addWidget(BuildDeviceGroup(page), 5, Qt::AlignTop);
    return page;
}

QGroupBox* TBaseDeviceWorkFrame::BuildTagsGroup(QWidget* page) {
    auto* tags = new QGroupBox(QStringLiteral("Installer\u2019s Information Tags"), page);
    FEditProjectName = new QLineEdit(tags);
    FEditProjectName->setObjectName(QStringLiteral("Edit_ProjectName"));
    // Both tag edits stop typing at kTagMaxLength characters.
    LimitTyping(FEditProjectName, kTagMaxLength);
    FEditDeviceName = new QLineEdit(tags);
    FEditDeviceName->setObjectName(QStringLiteral("Edit_DeviceName"));
    LimitTyping(FEditDeviceName, kTagMaxLength);
    FBtnDownloadTags = NewButton(QStringLiteral("Download Tags"), "Btn_DownloadTags", tags);
    FBtnClearTags = NewButton(QStringLiteral("Clear Tags"), "Btn_ClearTags", tags);
    auto* tagGrid = new QGridLayout(tags);
    tagGrid->addWidget(new QLabel(QStringLiteral("Project Name"), tags), 0, 0);
    tagGrid->addWidget(FEditProjectName, 0, 1, 1, 2);
    tagGrid->addWidget(new QLabel(QStringLiteral("Block Name"), tags), 1, 0);
    tagGrid->addWidget(FEditDeviceName, 1, 1, 1, 2);
    auto* tagButtons = new QHBoxLayout;
    tagButtons->addStretch();
    tagButtons->addWidget(FBtnDownloadTags);
    tagButtons->addWidget(FBtnClearTags);
    tagGrid->addLayout(tagButtons, 2, 0, 1, 3);
    tagGrid->setColumnStretch(1, 1);

    return tags;
}

QGroupBox* TBaseDeviceWorkFrame::BuildRegionGroup(QWidget* page) {
    // The object name matches the GroupBox_RegionInfo accessor that editors use to hide the group.
    FGroupRegionInfo = new QGroupBox(QStringLiteral("Region infomation"), page);
    FGroupRegionInfo->setObjectName(QStringLiteral("GroupBox_RegionInfo"));
    FLabelRegionNo = NewValueLabel(FGroupRegionInfo, "Label_RegionNo");
    FLabelLocationNo = NewValueLabel(FGroupRegionInfo, "Label_LocationNo");
    FBtnWriteRegionCode =
        NewButton(QStringLiteral("Test  Write  Region  Code"), "Btn_WriteRegionCode", FGroupRegionInfo);
    auto* regionGrid = new QGridLayout(FGroupRegionInfo);
    regionGrid->addWidget(new QLabel(QStringLiteral("Region Code"), FGroupRegionInfo), 0, 0);
    regionGrid->addWidget(FLabelRegionNo, 0, 1);
    regionGrid->addWidget(new QLabel(QStringLiteral("Location Code"), FGroupRegionInfo), 1, 0);
    regionGrid->addWidget(FLabelLocationNo, 1, 1);
    auto* regionButtons = new QHBoxLayout;
    regionButtons->addStretch();
    regionButtons->addWidget(FBtnWriteRegionCode);
    regionGrid->addLayout(regionButtons, 2, 0, 1, 2);
    regionGrid->setColumnStretch(1, 1);

    return FGroupRegionInfo;
}

QGroupBox* TBaseDeviceWorkFrame::BuildDeviceGroup(QWidget* page) {
    FGroupDeviceInfo = new QGroupBox(QStringLiteral("Device Information"), page);
    FImageDevice = new QLabel(FGroupDeviceInfo);
    FImageDevice->setObjectName(QStringLiteral("Image_Device"));
    FImageDevice->setAlignment(Qt::AlignCenter);
    // The door-station picture is the default until the editor factory sets the type's picture.
    SetDevicePicture(TDevicePictureKind::DoorStation);
    // Shown as built; OnDeviceLink and OnDeviceUnLink change it later.
    FConnectNote = new QLabel(QStringLiteral("Please connect device"), FGroupDeviceInfo);
    FConnectNote->setObjectName(QStringLiteral("Label_ConnectDevice"));
    FConnectNote->setAlignment(Qt::AlignCenter);
    auto* pictureColumn = new QVBoxLayout;
    pictureColumn->addWidget(FImageDevice);
    pictureColumn->addWidget(FConnectNote);
    pictureColumn->addStretch();

    FDeviceInfoGrid = new QGridLayout;
    FDeviceInfoGrid->setVerticalSpacing(10);
    // Each call puts its row below all existing rows of the grid. It returns the caption so that
    // the voltage and access rows can be hidden together with their values.
    const auto addRow = [this](const QString& caption, QLabel*& value, const char* name) {
        const int row = FDeviceInfoGrid->rowCount();
        auto* captionLabel = new QLabel(caption, FGroupDeviceInfo);
        value = NewValueLabel(FGroupDeviceInfo, name);
        FDeviceInfoGrid->addWidget(captionLabel, row, 0);
        FDeviceInfoGrid->addWidget(value, row, 1);
        return captionLabel;
    };
    addRow(QStringLiteral("Model"), FLabelModel, "Label_Model");
    addRow(QStringLiteral("Hardware Version"), FLabelHDVer, "Label_HDVer");
    addRow(QStringLiteral("Software Version"), FLabelSoftVer, "Label_SoftVer");
    addRow(QStringLiteral("Serial No."), FLabelSerial, "Label_Serial");
    // Only these four captions are kept, for SetVoltageRowsVisible and SetAccessRowsVisible; the
    // model, version and serial rows are never hidden.
    FCaptionWorkVoltage = addRow(QStringLiteral("Work Voltage"), FLabelWorkVoltage, "Label_WorkVoltage");
    FCaptionStandbyVoltage =
        addRow(QStringLiteral("Standby Voltage"), FLabelStandbyVoltage, "Label_StandbyVoltage");
    FCaptionAccessControl =
        addRow(QStringLiteral("Access Control"), FLabelAccessControl, "Label_AccessControl");
    FCaptionAccessCardNumber =
        addRow(QStringLiteral("Access Card Number"), FLabelAccessCardNumber, "Label_AccessCardNumber");
    FDeviceInfoGrid->setColumnStretch(1, 1);
    auto* infoColumn = new QVBoxLayout;
    infoColumn->addLayout(FDeviceInfoGrid);
    infoColumn->addStretch();
    auto* deviceLayout = new QHBoxLayout(FGroupDeviceInfo);
    deviceLayout->addLayout(pictureColumn);
    deviceLayout->addSpacing(12);
    deviceLayout->addLayout(infoColumn, 1);

    return FGroupDeviceInfo;
}

// Placed below the eight built rows, so the first extra row follows "Access Card Number". The
// value is kept in FExtraValueLabels, the list through which it is reset to "Unknown" with the
// others, and it has an empty object name.
QLabel* TBaseDeviceWorkFrame::AddDeviceInfoRow(const QString& caption) {
    const int row = FDeviceInfoGrid->rowCount();
    auto* value = NewValueLabel(FGroupDeviceInfo, "");
    FDeviceInfoGrid->addWidget(new QLabel(caption, FGroupDeviceInfo), row, 0);
    FDeviceInfoGrid->addWidget(value, row, 1);
    FExtraValueLabels << value;
    return value;
}

// Replaces the pixmap each time it is called.
void TBaseDeviceWorkFrame::SetDevicePicture(TDevicePictureKind kind) {
    FImageDevice->setPixmap(DevicePicture(kDevicePictureSize, kind));
}

// Caption and value labels are hidden together, so no caption stands beside a hidden value.
void TBaseDeviceWorkFrame::SetVoltageRowsVisible(bool visible) {
    for (QWidget* w :
         {static_cast<QWidget*>(FCaptionWorkVoltage), static_cast<QWidget*>(FLabelWorkVoltage),
          static_cast<QWidget*>(FCaptionStandbyVoltage), static_cast<QWidget*>(FLabelStandbyVoltage)})
        w->setVisible(visible);
}

// Same as the voltage rows, for the access-control and access-card-number rows.
void TBaseDeviceWorkFrame::SetAccessRowsVisible(bool visible) {
    for (QWidget* w :
         {static_cast<QWidget*>(FCaptionAccessControl), static_cast<QWidget*>(FLabelAccessControl),
          static_cast<QWidget*>(FCaptionAccessCardNumber), static_cast<QWidget*>(FLabelAccessCardNumber)})
        w->setVisible(visible);
}
