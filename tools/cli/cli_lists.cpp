/*
 * Runs the export and import commands. Load checks the four operands and the list's name, then
 * reads either a project file into its device model or an access-card file into its card data, and
 * picks the grid that maps that list to CSV columns. Export turns the model's or the cards' rows
 * into CSV. Import reads the CSV against the same grid, stops on a reported fault, asks before
 * replacing anything, then writes the rows back. Usage errors throw before any file is read, while
 * load and save failures go through RunAction.
 */
#include "cli_lists.h"

#include "cli_app.h"
#include "devices/access_card_file.h"
#include "devices/device_types.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "operations/list_csv.h"
#include "operations/list_grids.h"
#include "tables/access_card_table.h"

#include <QFileInfo>
#include <memory>

namespace {
const QString kCardsList = QStringLiteral("cards");
// Matched case-insensitively, so a name ending in .ACD is an access-card file too.
const QString kCardFileExtension = QStringLiteral(".acd");

// The file and the list a command names: a project's model and its list's grid, or the card
// list of an access-card file.
struct TListTarget {
    QString File;
    QString Csv;
    std::unique_ptr<TBaseDevice> Model; // null: an access-card file
    TListGrid Grid;
    // Filled only for an access-card file; import reuses its MCard_Add and MCard_Del when writing
    // the file back.
    TAccessFileData Cards;
};

// Checks the operands and the list's name (before any file is read), then loads the file;
// false when loading failed (after its message).
bool Load(const QStringList& args, TListTarget& target) {
    const QString& command = args.value(0);
    // args[0] is the command itself, so a complete command has four entries; the placeholder reads
    // OUT for export and IN otherwise.
    if (args.size() != 4)
        throw TListUsageError(QStringLiteral("%1 needs a file, a list and a CSV file: %1 FILE LIST %2.csv")
                                  .arg(command, command == QLatin1String("export") ? "OUT" : "IN"));
    target.File = args.at(1);
    const QString& list = args.at(2);
    target.Csv = args.at(3);
    // The extension alone decides the kind of file, and an access-card file has only the one list
    // named cards.
    if (target.File.endsWith(kCardFileExtension, Qt::CaseInsensitive)) {
        if (list != kCardsList)
            throw TListUsageError(
                GetMsg(Msg::ListUnknown).arg(list, QFileInfo(target.File).fileName(), kCardsList));
        target.Grid = CardGrid();
        return RunAction([&] { target.Cards = ReadAccessFile(target.File); });
    }
    const QString type = DeviceTypeForFileName(target.File);
    // An empty type means the extension matches no device type.
    if (type.isEmpty())
        throw TListUsageError(GetMsg(Msg::ProjectExtensionUnknown).arg(target.File));
    const TDeviceTypeInfo& row = *FindDeviceType(type);
    const TListInfo* info = FindList(row, list);
    if (!info) {
        // The error names every list the type has, comma-joined, so the user sees the valid
        // choices.
        QStringList names;
        for (const TListInfo& l : row.Lists)
            names << l.Name;
        throw TListUsageError(GetMsg(Msg::ListUnknown).arg(list, type, names.join(QLatin1Char(','))));
    }
    // The model is created only once the list name is known to be valid, so a usage error never
    // waits on reading the file.
    target.Model = row.CreateModel();
    target.Grid = ProjectListGrid(*target.Model, *info);
    return RunAction([&] { target.Model->LoadFromFile(target.File); });
}
} // namespace

int RunListExport(const QStringList& args) {
    TListTarget target;
    if (!Load(args, target))
        return kExitFailed;
    // A null Model marks an access-card file, so the rows come from the card list instead of the
    // model.
    const TListRows rows =
        target.Model ? target.Grid.ModelRows(target.Model.get()) : CardListRows(target.Cards.Cards);
    QString error;
    if (!WriteListCsv(target.Csv, target.Grid, rows, &error)) {
        ShowError(GetMsg(Msg::ProjectFileSaveFail).arg(target.Csv, error));
        return kExitFailed;
    }
    return kExitOk;
}

int RunListImport(const QStringList& args) {
    TListTarget target;
    if (!Load(args, target))
        return kExitFailed;
    const TListImport import = target.Model ? ReadModelListCsvFile(target.Grid, *target.Model, target.Csv)
                                            : ReadListCsvFile(target.Grid, target.Csv);
    if (!import.Ok()) {
        ShowError(ListImportRefusal(*import.Fault, target.Csv));
        return kExitFailed;
    }
    // A No answer fails before anything is written, leaving the file as it was.
    if (!AskYesNo(ListImportQuestion(import, target.Csv), TAnswer::No))
        return kExitFailed;
    const bool saved = RunAction([&] {
        if (target.Model) {
            // The rows replace the list in memory only; the whole model is then saved over the
            // file it was loaded from.
            target.Grid.SetModelRows(*target.Model, import.Rows);
            target.Model->SaveToFile(target.File);
        } else {
            // Rebuilds the card file from the imported rows, keeping the master add and delete
            // cards read at load.
            WriteAccessFile(CardListFromRows(import.Rows), target.Cards.MCard_Add, target.File,
                            target.Cards.MCard_Del);
        }
    });
    return saved ? kExitOk : kExitFailed;
}
