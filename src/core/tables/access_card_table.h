#pragma once

// The card list of the access editor (Query_Access) with its record rules: at most 1000 cards, a
// new card with user code "0000", a card number longer than eight characters cut to its last
// eight as it is set, and before a post no duplicate card number, a valid card number and a valid
// user code. While Loading is set (files and device lists loaded in bulk) only the 1000-card limit
// and the cut apply, and nothing is marked changed.

#include "devices/access_card_file.h"
#include "tables/list_grid.h"
#include "tables/record_table.h"

#include <functional>

class TAccessCardTable {
public:
    static inline const QString kCardNo = QStringLiteral("CardNo");
    static inline const QString kUserCode = QStringLiteral("UserCode");

    TAccessCardTable();

    TRecordTable& Query() { return FQuery; }
    const TRecordTable& Query() const { return FQuery; }

    // Closes and reopens the table empty.
    void Reset();
    int Count() const { return FQuery.RecordCount(); }
    // A posted card holds exactly this card number.
    bool HasCard(const QString& cardNo) const;
    // Inserts and posts one card (the rules apply); a refusal ends the action after its box.
    void AddCard(const QString& cardNo, const QString& userCode);
    // The posted cards from the first row on (a pending row is settled first), without owners.
    TCardList Cards();
    // The append step: cards in order, until the table holds 1000; a card number already in the
    // table is skipped. Returns how many were added. Runs with Loading set.
    int AppendCards(const TCardList& cards);

    // FLoadingAccess: the bulk rules only.
    bool Loading() const { return FLoading; }
    void SetLoading(bool loading) { FLoading = loading; }
    // FAccessFileChange: an interactive post or delete since the last New, Open, Save or append.
    bool Changed() const { return FChanged; }
    void SetChanged(bool changed) { FChanged = changed; }

    // After an interactive post or delete, and after the table opens: the card count to show.
    std::function<void(int count)> OnCountChanged;
    // A post refused as a duplicate: focus the card-number cell.
    std::function<void()> OnDuplicate;

private:
    void BeforePost();
    void CountChanged();

    TRecordTable FQuery{QStringLiteral("Query_Access")};
    bool FLoading = false;
    bool FChanged = false;
    QString FSaveCardNo; // the card number when the row's edit began
};

// The card list's grid: card number and user code, and the list's own buttons.
const TListGrid& CardGrid();

// Sets a table's Loading flag for a scope and puts the previous value back.
class TLoadingAccess {
public:
    explicit TLoadingAccess(TAccessCardTable& table) : FTable(table), FWas(table.Loading()) {
        table.SetLoading(true);
    }
    ~TLoadingAccess() { FTable.SetLoading(FWas); }
    TLoadingAccess(const TLoadingAccess&) = delete;
    TLoadingAccess& operator=(const TLoadingAccess&) = delete;

private:
    TAccessCardTable& FTable;
    bool FWas;
};
