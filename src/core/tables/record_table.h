#pragma once

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The in-memory record table the editors' rules are written against, and which the grids show
// through a model adapter. It behaves like a client-side record set: one current row, a row is
// changed in an edit buffer (Edit or Insert state) and only Post stores it; hooks run at the
// same points as record-set events and refuse by throwing (EAbort after ShowErrorAndAbort, or
// EVuzuraError).

class TRecordTable;

enum class TFieldType { String, Integer, Boolean, Float };

enum class TTableState { Inactive, Browse, Edit, Insert };

class TRecordField {
public:
    // Runs before a value is stored, with the value already converted to the field's type;
    // throwing refuses the value (the field keeps its old one).
    using TValidateHook = std::function<void(TRecordField& field, const QVariant& value)>;
    // Runs after a value was stored; the table's FieldValue reads it.
    using TChangeHook = std::function<void(TRecordField& field)>;

    const QString& Name() const { return FName; }
    TFieldType Type() const { return FType; }
    // Strings: the most characters kept (longer values are cut); 0 for no limit.
    int Size() const { return FSize; }
    int Index() const { return FIndex; }
    TRecordTable& Table() const { return *FTable; }
    // Column caption in a grid; the name when none was given.
    QString Caption() const { return FCaption.isEmpty() ? FName : FCaption; }
    void SetCaption(const QString& caption) { FCaption = caption; }
    // A hidden field has no grid column.
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible) { FVisible = visible; }

    TValidateHook OnValidate;
    TChangeHook OnChange;

private:
    friend class TRecordTable;
    TRecordField(TRecordTable* table, int index, QString name, TFieldType type, int size, QString caption)
        : FTable(table), FIndex(index), FName(std::move(name)), FType(type), FSize(size),
          FCaption(std::move(caption)) {}

    TRecordTable* FTable;
    int FIndex;
    QString FName;
    TFieldType FType;
    int FSize;
    QString FCaption;
    bool FVisible = true;
};

// What a view of the table follows. Every change is announced; the "about to" calls come before
// the rows move, the others after. While the view is suspended (DisableControls) the first
// change sends TableAboutToBeReset and resuming sends TableReset instead of the single calls.
class IRecordTableListener {
public:
    virtual ~IRecordTableListener() = default;
    virtual void TableAboutToBeReset() {}
    virtual void TableReset() {}
    virtual void RowsAboutToBeInserted(int /*first*/, int /*last*/) {}
    virtual void RowsInserted() {}
    virtual void RowsAboutToBeRemoved(int /*first*/, int /*last*/) {}
    virtual void RowsRemoved() {}
    // Values or the edit state of the row changed.
    virtual void RowChanged(int /*row*/) {}
    // The current row is now row (-1: none).
    virtual void CurrentRowChanged(int /*row*/) {}
    // The table is being destroyed; drop every reference to it.
    virtual void TableDestroyed() {}
};

class TRecordTable {
public:
    using THook = std::function<void(TRecordTable& table)>;

    explicit TRecordTable(QString name = {});
    ~TRecordTable();
    TRecordTable(const TRecordTable&) = delete;
    TRecordTable& operator=(const TRecordTable&) = delete;

    const QString& Name() const { return FName; }

    // ---- Structure (defined while the table is closed)
    TRecordField& AddField(const QString& name, TFieldType type, int size = 0, const QString& caption = {});
    int FieldCount() const { return static_cast<int>(FFields.size()); }
    TRecordField& Field(int index) const { return *FFields.at(static_cast<size_t>(index)); }
    // Throws EVuzuraError for an unknown name.
    TRecordField& FieldByName(const QString& name) const;
    TRecordField* FindField(const QString& name) const;
    // The field that identifies a row (Locate by key, the excluded key of ValueExists).
    void SetKeyField(const QString& name);
    const QString& KeyField() const { return FKeyField; }

    // ---- Life cycle
    // Opens the table empty (closing it first when open); then AfterOpen.
    void CreateDataSet();
    // Drops every row and a pending edit without hooks.
    void Close();
    bool Active() const { return FState != TTableState::Inactive; }
    TTableState State() const { return FState; }
    // A field was set since Edit or since the new row was set up.
    bool Modified() const { return FModified; }

    // ---- Rows
    // Starts a new row at the end of the table: a pending row first goes through
    // CheckBrowseMode; BeforeInsert, OnNewRecord, AfterInsert, AfterScroll. A throwing
    // OnNewRecord takes the new row away again.
    void Append();
    void Insert() { Append(); }
    // Puts the current row in edit: BeforeEdit, AfterEdit. On an empty table it inserts.
    void Edit();
    // Stores the pending row: BeforePost (throwing keeps the row in edit), AfterPost.
    void Post();
    // Drops the pending row's changes (a new row disappears): AfterCancel.
    void Cancel();
    // Removes the current row (a new row is cancelled instead): BeforeDelete, AfterDelete, AfterScroll.
    void Delete();
    // Posts a pending row that was changed, cancels one that was not.
    void CheckBrowseMode();

    // ---- Position. Moving first settles a pending row (CheckBrowseMode).
    void First();
    void Last();
    // At the last row Next only sets Eof; at the first Prior only sets Bof.
    void Next();
    void Prior();
    void MoveTo(int row);
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    // The current row, 0-based, counting a new row at the end; -1 when there is none.
    int RecNo() const { return FRecNo; }
    // Posted rows (a new row is counted after its post).
    int RecordCount() const { return static_cast<int>(FRows.size()); }
    bool IsEmpty() const { return FRows.empty() && FState != TTableState::Insert; }

    // Makes the first row holding value in field current (AfterScroll); false when none does.
    bool Locate(const QString& field, const QVariant& value, Qt::CaseSensitivity cs = Qt::CaseSensitive);
    bool LocateKey(const QVariant& key) { return Locate(FKeyField, key); }
    // Whether some posted row holds value in field, leaving out the row whose key field holds
    // exceptKey. Posted values count: a row in edit is seen with its stored values, a new row
    // not at all. Moves nothing and runs no hook.
    bool ValueExists(const QString& field, const QVariant& value,
                     const std::optional<QVariant>& exceptKey = {},
                     Qt::CaseSensitivity cs = Qt::CaseSensitive) const;

    // ---- Values of the current row (the edit buffer while a row is pending)
    QVariant FieldValue(const QString& field) const;
    QString AsString(const QString& field) const;
    int AsInteger(const QString& field) const;
    bool AsBoolean(const QString& field) const;
    double AsFloat(const QString& field) const;
    // Converts value to the field's type (EConvertError when it cannot), cuts strings to the
    // field size, runs OnValidate, stores, then OnChange. Needs Edit or Insert state.
    void SetFieldValue(const QString& field, const QVariant& value);

    // ---- For views: every row including a new one at the end, by position.
    int ViewRowCount() const { return RecordCount() + (FState == TTableState::Insert ? 1 : 0); }
    QVariant Value(int row, int field) const;
    // The state of a row as a grid indicator shows it: Edit or Insert for the pending row.
    TTableState RowState(int row) const;

    // ---- Suspending the view while rows are rewritten (nested; hooks still run)
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    void AddListener(IRecordTableListener* listener);
    void RemoveListener(IRecordTableListener* listener);

    // ---- Table hooks
    THook AfterOpen;
    THook BeforeInsert;
    THook OnNewRecord;
    THook AfterInsert;
    THook BeforeEdit;
    THook AfterEdit;
    THook BeforePost;
    THook AfterPost;
    THook AfterCancel;
    THook BeforeDelete;
    THook AfterDelete;
    THook AfterScroll;

private:
    using TRow = QVector<QVariant>;

    void CheckActive() const;
    void CheckNotEmpty() const;
    int FieldIndex(const QString& name) const;
    QVariant ConvertValue(const TRecordField& field, const QVariant& value) const;
    // The value as the field holds it, for a search; nothing when the field cannot hold it (then
    // no row matches).
    std::optional<QVariant> SearchValue(const TRecordField& field, const QVariant& value) const;
    TRow EmptyRow() const;
    void SetPosition(int row, bool bof, bool eof);
    // First (last false) or Last; Next (by 1) or Prior (by -1).
    void ToEnd(bool last);
    void Step(int by);
    void RunHook(const THook& hook);
    void DropPendingInsert();
    // No rows, in state (Browse: open, Inactive: closed); the views start afresh.
    void ClearRows(TTableState state);
    // Back to browsing: the edit buffer dropped, nothing modified.
    void EndEditing();
    // The views redraw the current row.
    void NotifyRowChanged();

    template <typename F>
    void Notify(F&& call);
    void BeginReset();
    void NotifyReset();
    void NotifyCurrent(bool force = false);

    QString FName;
    std::vector<std::unique_ptr<TRecordField>> FFields;
    QString FKeyField;
    std::vector<TRow> FRows;
    TRow FBuffer;
    TTableState FState = TTableState::Inactive;
    bool FModified = false;
    int FRecNo = -1;
    int FRecNoBeforeInsert = -1;
    bool FBof = true;
    bool FEof = true;

    std::vector<IRecordTableListener*> FListeners;
    int FDisableCount = 0;
    bool FResetPending = false;
    int FNotifiedRecNo = -1;
};

// Suspends the table's view for a scope.
class TDisableControls {
public:
    explicit TDisableControls(TRecordTable& table) : FTable(table) { FTable.DisableControls(); }
    ~TDisableControls() { FTable.EnableControls(); }
    TDisableControls(const TDisableControls&) = delete;
    TDisableControls& operator=(const TDisableControls&) = delete;

private:
    TRecordTable& FTable;
};
