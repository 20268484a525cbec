/*
 * Implements an in-memory record table: field definitions, rows of QVariant in FRows, one current
 * row at FRecNo, and an edit buffer FBuffer that holds the pending row in Edit or Insert state
 * until Post copies it into FRows. Row operations check that the table is open, and moves settle a
 * pending row through CheckBrowseMode first. User hooks run at fixed points, and a throwing hook
 * ends the operation. Listener calls go through Notify, which replaces them with a single reset
 * while DisableControls is in effect.
 */
#include "record_table.h"

#include "util/errors.h"

#include <QLocale>
#include <algorithm>
#include <limits>

namespace {
bool IsText(const QVariant& value) {
    // Checks the stored type exactly, so a null QString still counts as text; ConvertValue relies
    // on this to treat a null string differently from other nulls.
    return value.metaType().id() == QMetaType::QString;
}

// Compares a stored cell with an already converted search value. For the other types a null
// matches only a null, so searching an integer field for no value finds only empty cells.
bool SameValue(TFieldType type, const QVariant& stored, const QVariant& wanted, Qt::CaseSensitivity cs) {
    if (type == TFieldType::String)
        return stored.toString().compare(wanted.toString(), cs) == 0; // null reads as empty text
    if (stored.isNull() || wanted.isNull())
        return stored.isNull() && wanted.isNull();
    switch (type) {
    case TFieldType::Integer:
        return stored.toInt() == wanted.toInt();
    case TFieldType::Boolean:
        return stored.toBool() == wanted.toBool();
    case TFieldType::Float:
        // Exact comparison with no tolerance.
        return stored.toDouble() == wanted.toDouble();
    case TFieldType::String:
        break;
    }
    return false;
}
} // namespace

TRecordTable::TRecordTable(QString name) : FName(std::move(name)) {}

TRecordTable::~TRecordTable() {
    // Iterates a copy, because a listener may call RemoveListener from TableDestroyed, which would
    // invalidate iteration over FFields' neighbour FListeners itself.
    const auto listeners = FListeners;
    for (IRecordTableListener* listener : listeners)
        listener->TableDestroyed();
}

// ---- Structure

TRecordField& TRecordTable::AddField(const QString& name, TFieldType type, int size, const QString& caption) {
    // Rows and the buffer are sized from FFields.size() when they are created, so a field added
    // while rows exist would have no column in them.
    if (Active())
        throw EVuzuraError(
            QStringLiteral("%1: fields can only be added while the table is closed").arg(FName));
    // FindField ignores case, so "Name" and "name" clash.
    if (FindField(name))
        throw EVuzuraError(QStringLiteral("%1: duplicate field name '%2'").arg(FName, name));
    // The index is the field's column in every TRow. unique_ptr keeps each field at a fixed
    // address, so references already returned stay valid as FFields grows.
    FFields.push_back(std::unique_ptr<TRecordField>(
        new TRecordField(this, static_cast<int>(FFields.size()), name, type, size, caption)));
    return *FFields.back();
}

TRecordField* TRecordTable::FindField(const QString& name) const {
    for (const auto& field : FFields)
        if (field->Name().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

TRecordField& TRecordTable::FieldByName(const QString& name) const {
    TRecordField* field = FindField(name);
    if (!field)
        throw EVuzuraError(QStringLiteral("%1: Field '%2' not found").arg(FName, name));
    return *field;
}

int TRecordTable::FieldIndex(const QString& name) const {
    return FieldByName(name).Index();
}

void TRecordTable::SetKeyField(const QString& name) {
    // Stores the field's own spelling and throws for an unknown name, so the key name is checked
    // once, here.
    FKeyField = FieldByName(name).Name();
}

// ---- Life cycle

void TRecordTable::CreateDataSet() {
    // An open table is emptied and a pending edit dropped without hooks; only AfterOpen runs.
    ClearRows(TTableState::Browse);
    RunHook(AfterOpen);
}

void TRecordTable::Close() {
    ClearRows(TTableState::Inactive);
}

void TRecordTable::ClearRows(TTableState state) {
    // BeginReset and NotifyReset bracket the change, so views see about-to-reset before the rows
    // vanish and reset after.
    BeginReset();
    FRows.clear();
    FBuffer.clear();
    FState = state;
    FModified = false;
    SetPosition(-1, true, true);
    NotifyReset();
}

void TRecordTable::CheckActive() const {
    if (!Active())
        throw EVuzuraError(
            QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(FName));
}

void TRecordTable::CheckNotEmpty() const {
    if (FRows.empty())
        throw EVuzuraError(
            QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(FName));
}

// ---- Rows

TRecordTable::TRow TRecordTable::EmptyRow() const {
    // FieldCount null variants; column i belongs to the field whose Index is i.
    return TRow(static_cast<qsizetype>(FFields.size()));
}

void TRecordTable::Append() {
    CheckActive();
    // A pending row is posted or cancelled before the new one starts; if that throws, nothing is
    // inserted.
    CheckBrowseMode();
    RunHook(BeforeInsert);
    // The new row is not in FRows until Post, so its view row is RecordCount: with 3 posted rows
    // it is view row 3 and RecordCount stays 3.
    const int row = RecordCount();
    FRecNoBeforeInsert = FRecNo;
    // Announced before the state switches, so ViewRowCount grows from RecordCount to RecordCount +
    // 1 between this call and RowsInserted.
    Notify([row](IRecordTableListener& l) { l.RowsAboutToBeInserted(row, row); });
    FBuffer = EmptyRow();
    FState = TTableState::Insert;
    SetPosition(row, false, false);
    Notify([](IRecordTableListener& l) { l.RowsInserted(); });
    NotifyCurrent(true);
    try {
        RunHook(OnNewRecord);
    } catch (...) {
        // The hook may already have posted or cancelled the row itself.
        if (FState == TTableState::Insert)
            DropPendingInsert();
        throw;
    }
    // Values set up for a new row do not count as a change: left alone it is cancelled, not posted.
    FModified = false;
    RunHook(AfterInsert);
    RunHook(AfterScroll);
}

// The pending row sits at view row RecordCount, since it never entered FRows. The position returns
// to the row current before Append, clamped into 0..RecordCount-1.
void TRecordTable::DropPendingInsert() {
    const int row = RecordCount();
    Notify([row](IRecordTableListener& l) { l.RowsAboutToBeRemoved(row, row); });
    EndEditing();
    if (FRows.empty())
        SetPosition(-1, true, true);
    else
        SetPosition(std::clamp(FRecNoBeforeInsert, 0, RecordCount() - 1), false, false);
    Notify([](IRecordTableListener& l) { l.RowsRemoved(); });
    NotifyCurrent(true);
}

// Sends nothing; each caller announces the change itself.
void TRecordTable::EndEditing() {
    FBuffer.clear();
    FState = TTableState::Browse;
    FModified = false;
}

void TRecordTable::NotifyRowChanged() {
    const int row = FRecNo;
    Notify([row](IRecordTableListener& l) { l.RowChanged(row); });
}

void TRecordTable::Edit() {
    CheckActive();
    // A second Edit keeps the changes already in the buffer.
    if (FState == TTableState::Edit || FState == TTableState::Insert)
        return;
    if (FRows.empty()) {
        Append();
        return;
    }
    RunHook(BeforeEdit);
    // Relies on FRecNo pointing at a posted row whenever FRows is not empty.
    FBuffer = FRows[static_cast<size_t>(FRecNo)];
    FState = TTableState::Edit;
    FModified = false;
    NotifyRowChanged();
    RunHook(AfterEdit);
}

// A BeforePost that throws leaves the row in edit. For a new row FRecNo already equals its index:
// with 3 rows the new row is 3, and after push_back it is row 3 of 4. Only RowChanged is sent,
// since RowsInserted went out at Append.
void TRecordTable::Post() {
    CheckActive();
    if (FState != TTableState::Edit && FState != TTableState::Insert)
        return;
    RunHook(BeforePost);
    // The hook may have settled the row itself.
    if (FState == TTableState::Insert)
        FRows.push_back(FBuffer);
    else if (FState == TTableState::Edit)
        FRows[static_cast<size_t>(FRecNo)] = FBuffer;
    else
        return;
    EndEditing();
    NotifyRowChanged();
    RunHook(AfterPost);
}

void TRecordTable::Cancel() {
    CheckActive();
    if (FState == TTableState::Insert) {
        DropPendingInsert();
    } else if (FState == TTableState::Edit) {
        // FRows was never touched, so the row shows its stored values again.
        EndEditing();
        NotifyRowChanged();
    } else {
        return;
    }
    RunHook(AfterCancel);
}

void TRecordTable::Delete() {
    CheckActive();
    if (FState == TTableState::Insert) {
        Cancel();
        return;
    }
    CheckNotEmpty();
    RunHook(BeforeDelete);
    // Changes in the buffer are discarded, not posted, before the row goes.
    if (FState == TTableState::Edit)
        EndEditing();
    const int row = FRecNo;
    Notify([row](IRecordTableListener& l) { l.RowsAboutToBeRemoved(row, row); });
    FRows.erase(FRows.begin() + row);
    // The same index stays current unless the last row went: deleting row 4 of 5 makes row 3
    // current.
    if (FRows.empty())
        SetPosition(-1, true, true);
    else
        SetPosition(std::min(row, RecordCount() - 1), false, false);
    Notify([](IRecordTableListener& l) { l.RowsRemoved(); });
    NotifyCurrent(true);
    RunHook(AfterDelete);
    RunHook(AfterScroll);
}

void TRecordTable::CheckBrowseMode() {
    if (FState != TTableState::Edit && FState != TTableState::Insert)
        return;
    // Post runs BeforePost; if it throws, the caller's move never happens.
    if (FModified)
        Post();
    else
        Cancel();
}

// ---- Position

void TRecordTable::SetPosition(int row, bool bof, bool eof) {
    FRecNo = row;
    FBof = bof;
    FEof = eof;
}

void TRecordTable::First() {
    ToEnd(false);
}

void TRecordTable::Last() {
    ToEnd(true);
}

void TRecordTable::Next() {
    Step(1);
}

void TRecordTable::Prior() {
    Step(-1);
}

void TRecordTable::ToEnd(bool last) {
    CheckActive();
    CheckBrowseMode();
    if (FRows.empty())
        SetPosition(-1, true, true);
    else if (last)
        SetPosition(RecordCount() - 1, false, true);
    else
        SetPosition(0, true, false);
    // Reports only when the index really changed, but AfterScroll always runs.
    NotifyCurrent();
    RunHook(AfterScroll);
}

void TRecordTable::Step(int by) {
    CheckActive();
    CheckBrowseMode();
    // On an empty table Next and Prior run no hook.
    if (FRows.empty()) {
        SetPosition(-1, true, true);
        return;
    }
    const int row = FRecNo + by;
    // Past either end the position stays and only the end flag is set.
    if (by > 0 ? row >= RecordCount() : row < 0) {
        (by > 0 ? FEof : FBof) = true;
        return;
    }
    SetPosition(row, false, false);
    NotifyCurrent();
    RunHook(AfterScroll);
}

void TRecordTable::MoveTo(int row) {
    CheckActive();
    // Moving onto the current row, including a pending new row, settles nothing.
    if (row == FRecNo)
        return;
    CheckBrowseMode();
    if (row < 0 || row >= RecordCount())
        throw EVuzuraError(QStringLiteral("%1: row %2 out of range").arg(FName).arg(row));
    // Checked again because cancelling a new row moves FRecNo back to the row current before
    // Append.
    if (row == FRecNo)
        return;
    SetPosition(row, false, false);
    NotifyCurrent();
    RunHook(AfterScroll);
}

// Unconvertible input cannot be stored in any row, so searches report no match instead of
// throwing. Strings are also cut to the field size: with size 3, a search for "abcd" compares
// "abc".
std::optional<QVariant> TRecordTable::SearchValue(const TRecordField& field, const QVariant& value) const {
    try {
        return ConvertValue(field, value);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

bool TRecordTable::Locate(const QString& field, const QVariant& value, Qt::CaseSensitivity cs) {
    CheckActive();
    const TRecordField& f = FieldByName(field);
    // Converted before settling, so a value that fails conversion posts or cancels nothing.
    const std::optional<QVariant> wanted = SearchValue(f, value);
    if (!wanted)
        return false;
    CheckBrowseMode();
    // Only posted rows are scanned, from row 0, since CheckBrowseMode has posted or dropped any
    // pending row.
    for (int row = 0; row < RecordCount(); ++row)
        if (SameValue(f.Type(), FRows[static_cast<size_t>(row)][f.Index()], *wanted, cs)) {
            SetPosition(row, false, false);
            NotifyCurrent();
            // Runs even when the found row was already current.
            RunHook(AfterScroll);
            return true;
        }
    return false;
}

bool TRecordTable::ValueExists(const QString& field, const QVariant& value,
                               const std::optional<QVariant>& exceptKey, Qt::CaseSensitivity cs) const {
    const TRecordField& f = FieldByName(field);
    const std::optional<QVariant> wanted = SearchValue(f, value);
    if (!wanted)
        return false;
    const TRecordField* key = nullptr;
    QVariant keyValue;
    // For example, ValueExists("Name", "Bob", 7) skips every row whose key equals 7, which suits a
    // uniqueness check while row 7 is edited.
    if (exceptKey) {
        if (FKeyField.isEmpty())
            throw EVuzuraError(QStringLiteral("%1: no key field").arg(FName));
        key = &FieldByName(FKeyField);
        try {
            keyValue = ConvertValue(*key, *exceptKey);
        } catch (const EConvertError&) {
            key = nullptr; // a key that no row can hold leaves nothing out
        }
    }
    for (const TRow& row : FRows) {
        // The key always compares case-sensitively, whatever cs says.
        if (key && SameValue(key->Type(), row[key->Index()], keyValue, Qt::CaseSensitive))
            continue;
        if (SameValue(f.Type(), row[f.Index()], *wanted, cs))
            return true;
    }
    return false;
}

// ---- Values

QVariant TRecordTable::FieldValue(const QString& field) const {
    // Throws for an unknown field even when there is no current row.
    const int index = FieldIndex(field);
    if (FState == TTableState::Edit || FState == TTableState::Insert)
        return FBuffer[index];
    if (FRecNo >= 0 && FRecNo < RecordCount())
        return FRows[static_cast<size_t>(FRecNo)][index];
    // No current row: an invalid QVariant, so AsInteger gives 0 and AsBoolean false.
    return {};
}

QString TRecordTable::AsString(const QString& field) const {
    const QVariant value = FieldValue(field);
    return value.isNull() ? QString() : value.toString();
}

int TRecordTable::AsInteger(const QString& field) const {
    return FieldValue(field).toInt();
}

bool TRecordTable::AsBoolean(const QString& field) const {
    return FieldValue(field).toBool();
}

double TRecordTable::AsFloat(const QString& field) const {
    return FieldValue(field).toDouble();
}

QVariant TRecordTable::ConvertValue(const TRecordField& field, const QVariant& value) const {
    // A null QString passes this test, so it becomes empty text for a string field and clears a
    // non-text field below.
    if (!value.isValid() || (value.isNull() && !IsText(value)))
        return {};
    if (field.Type() == TFieldType::String) {
        QString text = value.toString();
        // With size 5, "abcdefg" is stored as "abcde".
        if (field.Size() > 0 && text.size() > field.Size())
            text.truncate(field.Size());
        return text;
    }
    // Non-text fields: an empty text clears the value.
    const QString text = IsText(value) ? value.toString().trimmed() : QString();
    if (IsText(value) && text.isEmpty())
        return {};
    bool ok = false;
    switch (field.Type()) {
    case TFieldType::Integer: {
        // Parsed as 64-bit and range-checked, so "3000000000" fails instead of wrapping.
        const qlonglong n = IsText(value) ? text.toLongLong(&ok) : value.toLongLong(&ok);
        if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(value.toString()));
        return static_cast<int>(n);
    }
    case TFieldType::Float: {
        // The C locale fixes '.' as the decimal point whatever the user's locale.
        const double d = IsText(value) ? QLocale::c().toDouble(text, &ok) : value.toDouble(&ok);
        if (!ok)
            throw EConvertError(
                QStringLiteral("'%1' is not a valid floating point value").arg(value.toString()));
        return d;
    }
    case TFieldType::Boolean: {
        if (!IsText(value)) {
            if (!value.canConvert<bool>())
                throw EConvertError(
                    QStringLiteral("'%1' is not a valid boolean value").arg(value.toString()));
            return value.toBool();
        }
        // Text is trimmed and case is ignored: " TRUE " gives true, and "yes" throws.
        const QString lower = text.toLower();
        if (lower == QLatin1String("true") || lower == QLatin1String("1"))
            return true;
        if (lower == QLatin1String("false") || lower == QLatin1String("0"))
            return false;
        throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(value.toString()));
    }
    case TFieldType::String:
        break;
    }
    return {};
}

void TRecordTable::SetFieldValue(const QString& field, const QVariant& value) {
    CheckActive();
    if (FState != TTableState::Edit && FState != TTableState::Insert)
        throw EVuzuraError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(FName));
    TRecordField& f = FieldByName(field);
    // Conversion and OnValidate run before anything is stored, so a throw leaves the buffer and
    // FModified as they were.
    const QVariant converted = ConvertValue(f, value);
    if (f.OnValidate)
        f.OnValidate(f, converted);
    // OnValidate may have posted or cancelled the row; the value is then dropped.
    if (FState != TTableState::Edit && FState != TTableState::Insert)
        return;
    FBuffer[f.Index()] = converted;
    FModified = true;
    const int row = FRecNo;
    Notify([row](IRecordTableListener& l) { l.RowChanged(row); });
    if (f.OnChange)
        f.OnChange(f);
}

QVariant TRecordTable::Value(int row, int field) const {
    if (field < 0 || field >= FieldCount())
        return {};
    // For a new row FRecNo equals RecordCount, so the extra view row is served from the buffer.
    if (row == FRecNo && (FState == TTableState::Edit || FState == TTableState::Insert))
        return FBuffer[field];
    if (row >= 0 && row < RecordCount())
        return FRows[static_cast<size_t>(row)][field];
    return {};
}

TTableState TRecordTable::RowState(int row) const {
    if (row == FRecNo && (FState == TTableState::Edit || FState == TTableState::Insert))
        return FState;
    return Active() ? TTableState::Browse : TTableState::Inactive;
}

// ---- View

void TRecordTable::DisableControls() {
    // Nested by counting; each call needs a matching EnableControls.
    ++FDisableCount;
}

void TRecordTable::EnableControls() {
    // An unmatched EnableControls is ignored.
    if (FDisableCount == 0)
        return;
    if (--FDisableCount > 0)
        return;
    // Only the outermost EnableControls notifies: a full reset if anything changed while
    // suspended, otherwise it just reports the current row again.
    if (FResetPending)
        NotifyReset();
    else
        NotifyCurrent(true);
}

void TRecordTable::AddListener(IRecordTableListener* listener) {
    // Null and duplicates are ignored; the table does not own its listeners.
    if (listener && std::find(FListeners.begin(), FListeners.end(), listener) == FListeners.end())
        FListeners.push_back(listener);
}

void TRecordTable::RemoveListener(IRecordTableListener* listener) {
    FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), listener), FListeners.end());
}

template <typename F>
void TRecordTable::Notify(F&& call) {
    if (FDisableCount > 0) {
        // The view sees nothing of the single changes; it is told once before the first and
        // rebuilt when the view is resumed.
        if (!FResetPending) {
            FResetPending = true;
            // Copies are iterated so listeners may add or remove listeners during a callback.
            // FResetPending keeps this once-only until the reset is sent.
            for (IRecordTableListener* listener : std::vector(FListeners))
                listener->TableAboutToBeReset();
        }
        return;
    }
    for (IRecordTableListener* listener : std::vector(FListeners))
        call(*listener);
}

void TRecordTable::BeginReset() {
    if (FDisableCount > 0) {
        // The no-op goes through Notify's once-only about-to-reset path; NotifyReset then waits
        // for EnableControls.
        Notify([](IRecordTableListener&) {});
        return;
    }
    for (IRecordTableListener* listener : std::vector(FListeners))
        listener->TableAboutToBeReset();
}

void TRecordTable::NotifyReset() {
    if (FDisableCount > 0)
        return;
    // Cleared only when the reset is actually sent.
    FResetPending = false;
    for (IRecordTableListener* listener : std::vector(FListeners))
        listener->TableReset();
    NotifyCurrent(true);
}

void TRecordTable::NotifyCurrent(bool force) {
    if (FDisableCount > 0)
        return;
    // FNotifiedRecNo holds the last row reported; force reports even when the index is the same.
    if (!force && FRecNo == FNotifiedRecNo)
        return;
    FNotifiedRecNo = FRecNo;
    for (IRecordTableListener* listener : std::vector(FListeners))
        listener->CurrentRowChanged(FRecNo);
}

void TRecordTable::RunHook(const THook& hook) {
    // Empty hooks are skipped, and exceptions propagate to the caller, which stops the rest of its
    // operation.
    if (hook)
        hook(*this);
}
