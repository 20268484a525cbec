#include "access_frame.h"

#include "card_dialogs.h"
#include "framework/user_action.h"
#include "framework/user_dialogs.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "operations/access_operations.h"
#include "util/errors.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTimer>

// What the card page reaches beyond its own list: the access-card files it asks for, the station
// through its editor's bus, and its work there (backup and restore, adding, viewing and deleting
// cards, the manager cards, clearing the station's list).

namespace {
const QString kFileFilter = QStringLiteral("Access Card File (*.acd)");
const QString kAllFilter = QStringLiteral("All File (*)");
} // namespace

std::optional<QString> TAccessFrame::AskOpenPath() {
    const QString path =
        UserDialogs().GetOpenFileName(this, QStringLiteral("Open"), {kFileFilter, kAllFilter});
    return path.isEmpty() ? std::nullopt : std::optional(path);
}

std::optional<QString> TAccessFrame::AskSavePath() {
    const QString path = UserDialogs().GetSaveFileName(this, QStringLiteral("Save"),
                                                       kFileFilter + QStringLiteral(";;") + kAllFilter,
                                                       QStringLiteral("acd"), QString());
    return path.isEmpty() ? std::nullopt : std::optional(path);
}

TBusSource TAccessFrame::BusSource() const {
    return [this]() -> TBus* { return FOwnerFrame ? FOwnerFrame->HostBus() : nullptr; };
}

namespace {
// Around a device operation: the hourglass; on every way out the host's progress bar hidden and
// its tip label emptied.
class TCardOperationGuard {
public:
    explicit TCardOperationGuard(const TAccessFrame& frame) : FFrame(frame) {}
    ~TCardOperationGuard() {
        if (FFrame.ProgressBar())
            FFrame.ProgressBar()->hide();
        if (FFrame.TipLabel())
            FFrame.TipLabel()->clear();
    }
    TCardOperationGuard(const TCardOperationGuard&) = delete;
    TCardOperationGuard& operator=(const TCardOperationGuard&) = delete;

private:
    const TAccessFrame& FFrame;
    TBusyCursor FCursor;
};
} // namespace

std::optional<TDeviceCards> TAccessFrame::ReadDeviceCards() {
    const TCardOperationGuard guard(*this);
    return UploadCardList(Bus(), Progress());
}

void TAccessFrame::ReplaceCards(const TCardList& cards, const std::optional<TMasterCards>& masters) {
    const TCardOperationGuard guard(*this);
    Progress().SetTip(GetMsg(Msg::Downloading));
    ReplaceDeviceCards(cards, masters, Bus(), Progress());
}

// ---- Device Operation

void TAccessFrame::CheckLinkedAndSupport() {
    CheckDeviceLinked(Linked());
    CheckAccessSupport(Bus());
}

void TAccessFrame::ShowCardView(const QString& mode, const TCardList& cards, const QString& mcardDel,
                                const QString& mcardAdd) {
    TCardViewForm form(this);
    form.SetLinked([this] { return Linked(); });
    form.SetBus(BusSource());
    form.SetCardList(cards);
    form.SetMasterCards(mcardAdd, mcardDel);
    form.SetMode(mode);
    // Cards deleted in the view are gone from the station: the information page counts them too,
    // also when the dialog ends with a failure.
    const auto showCount = qScopeGuard([&] {
        if (FOwnerFrame && mode == QLatin1String("Delete"))
            FOwnerFrame->ShowDeviceCardCount(form.Query_AccessView().RecordCount());
    });
    const int result = UserDialogs().ExecDialog(form);
    if (mode == QLatin1String("Download") && result != QDialog::Accepted)
        throw EAbort();
}

void TAccessFrame::Btn_BackupAccessClick() {
    RunUserAction([this] {
        CheckLinkedAndSupport();
        const auto path = AskSavePath();
        if (!path)
            return;
        const auto device = ReadDeviceCards();
        if (!device)
            return;
        WriteAccessFile(device->Cards, device->MCard_Add, *path, device->MCard_Del);
        ShowInfo(GetMsg(Msg::BackupAccessDone));
    });
}

void TAccessFrame::Btn_RestoreAccessClick() {
    RunUserAction([this] {
        CheckLinkedAndSupport();
        const auto path = AskOpenPath();
        if (!path)
            return;
        const TAccessFileData data = ReadAccessFile(*path);
        ShowCardView(QStringLiteral("Download"), data.Cards, data.MCard_Del, data.MCard_Add);
        // A backup holds the station's master cards: they come back with the cards.
        ReplaceCards(data.Cards, data.Masters());
        ShowInfo(GetMsg(Msg::RestoreAccessDone));
    });
}

void TAccessFrame::Btn_AddAccessClick() {
    RunUserAction([this] {
        CheckLinkedAndSupport();
        if (!FInputForm) {
            FInputForm = new TAccessCardInputForm(this);
            FInputForm->SetLinked([this] { return Linked(); });
            FInputForm->SetBus(BusSource());
        }
        // Each OK has added one card; the user code stays for the next one.
        do
            FInputForm->Edit_CardNo()->clear();
        while (UserDialogs().ExecDialog(*FInputForm) == QDialog::Accepted);
        FInputForm->ScanTimer()->stop();
    });
}

void TAccessFrame::Btn_DeleteAccessClick() {
    RunUserAction([this] {
        CheckLinkedAndSupport();
        if (const auto device = ReadDeviceCards())
            ShowCardView(QStringLiteral("Delete"), device->Cards, device->MCard_Del, device->MCard_Add);
    });
}

void TAccessFrame::Btn_ViewCardClick() {
    RunUserAction([this] {
        CheckLinkedAndSupport();
        if (const auto device = ReadDeviceCards())
            ShowCardView(QStringLiteral("View"), device->Cards, device->MCard_Del, device->MCard_Add);
    });
}

void TAccessFrame::Btn_SettingManangerCardClick() {
    RunUserAction([this] {
        CheckDeviceLinked(Linked());
        const TAccessInfo info = CheckAccessSupport(Bus());
        TMCardSettingForm form(this);
        form.SetLinked([this] { return Linked(); });
        form.SetBus(BusSource());
        form.Edit_CardAdd()->setText(info.MCard_Add);
        form.Edit_CardDel()->setText(info.MCard_Del);
        UserDialogs().ExecDialog(form);
    });
}

void TAccessFrame::Btn_ClearCardClick() {
    RunUserAction([this] {
        CheckLinkedAndSupport();
        if (!AskYesNo(GetMsg(Msg::ClearAccessAsk), TAnswer::No))
            return;
        {
            const TCardOperationGuard guard(*this);
            ClearDeviceCards(Bus());
        }
        ShowInfo(GetMsg(Msg::AccessRemoved));
    });
}
