/*
 * Builds the access-card grid definition once and wires a TAccessCardTable's record-table events
 * to the card rules. The grid's column rules run from BeforePost when a row is posted, after the
 * duplicate check. The change and count callbacks fire from AfterPost, AfterDelete and AfterOpen.
 * Bulk loading goes through AppendCards, which sets Loading so that BeforePost skips its checks
 * and nothing counts as changed, while the BeforeInsert limit and the card-number cut still apply.
 */
#include "access_card_table.h"

#include "i18n/message_ui.h"
#include "i18n/messages.h"

namespace {
constexpr int kUserCodeFieldSize = 10;
constexpr int kCardNoFieldSize = 20;
} // namespace

const TListGrid& CardGrid() {
    // The grid is built on the first call and then shared; both the constructor and BeforePost
    // read it.
    static const TListGrid grid = [] {
        TListGrid g;
        g.Id = TListGridId::Cards;
        g.Table = QStringLiteral("Query_Access");
        g.KeyField = TAccessCardTable::kCardNo;
        g.Columns.resize(2);
        TListColumn& cardNo = g.Columns[0];
        cardNo.Field = TAccessCardTable::kCardNo;
        cardNo.Caption = kCardNoBox;
        cardNo.Size = kCardNoFieldSize;
        cardNo.Rule = [](const TRecordTable&, const QString&, const QVariant& value) {
            return CardNoFaultText(value.toString(), kCardNoBox);
        };
        TListColumn& userCode = g.Columns[1];
        userCode.Field = TAccessCardTable::kUserCode;
        userCode.Caption = QStringLiteral("User Code");
        userCode.Size = kUserCodeFieldSize;
        userCode.Centred = true;
        userCode.Rule = [](const TRecordTable&, const QString&, const QVariant& value) {
            const std::optional<int> fault = UserCodeFault(value.toString());
            // UserCodeFault gives a message number, which is turned into text here; no fault gives
            // an empty text.
            return fault ? GetMsg(*fault) : QString();
        };
        // The table applies the rules itself when a card is posted (TAccessCardTable::BeforePost),
        // whoever posts it.
        for (TListColumn& c : g.Columns)
            c.When = TRuleTime::Posted;
        g.MaxRows = kMaxCardCount;
        // The key text is ignored, because every duplicate gets the same message.
        g.KeyTwice = [](const QString&) { return GetMsg(Msg::CardExists); };
        g.SelectRows = true;
        return g;
    }();
    return grid;
}

TAccessCardTable::TAccessCardTable() {
    DefineListFields(CardGrid(), FQuery);
    TRecordField& cardNo = FQuery.FieldByName(kCardNo);
    cardNo.OnChange = [this](TRecordField&) {
        const QString value = FQuery.AsString(kCardNo);
        // The cut keeps the last eight characters, so "1234567890" becomes "34567890".
        if (value.size() > kMaxCardNoLength)
            FQuery.SetFieldValue(kCardNo, CutCardNo(value));
    };
    FQuery.BeforeInsert = [](TRecordTable& t) {
        // This refuses the 1001st row before it is inserted, and ShowErrorAndAbort ends the
        // action.
        if (t.RecordCount() >= kMaxCardCount)
            ShowErrorAndAbort(GetMsg(Msg::CardCountLimit));
    };
    FQuery.OnNewRecord = [](TRecordTable& t) { t.SetFieldValue(kUserCode, kDefaultUserCode); };
    // Remembers the number at the start of the edit, so BeforePost can tell an unchanged key from
    // a new duplicate.
    FQuery.AfterEdit = [this](TRecordTable& t) { FSaveCardNo = t.AsString(kCardNo); };
    FQuery.BeforePost = [this](TRecordTable&) { BeforePost(); };
    FQuery.AfterPost = [this](TRecordTable&) {
        if (!FLoading) {
            FChanged = true;
            CountChanged();
        }
    };
    // A delete counts as a change exactly as a post does.
    FQuery.AfterDelete = FQuery.AfterPost;
    FQuery.AfterOpen = [this](TRecordTable&) { CountChanged(); };
    FQuery.CreateDataSet();
}

void TAccessCardTable::CountChanged() {
    if (OnCountChanged)
        OnCountChanged(Count());
}

void TAccessCardTable::BeforePost() {
    if (FLoading)
        return;
    const QString cardNo = FQuery.AsString(kCardNo);
    // An edit that keeps its card number skips the duplicate check, since HasCard would otherwise
    // find the row itself.
    if (FQuery.State() == TTableState::Insert || cardNo != FSaveCardNo) {
        if (HasCard(cardNo)) {
            ShowError(CardGrid().KeyTwice(cardNo));
            if (OnDuplicate)
                OnDuplicate();
            throw EAbort();
        }
    }
    // The column rules run after the duplicate check, so a duplicate is reported first even when
    // other fields are also bad.
    if (const std::optional<TListRowProblem> problem = ListPostProblem(CardGrid(), FQuery))
        ShowErrorAndAbort(problem->Message);
}

void TAccessCardTable::Reset() {
    FQuery.Close();
    FQuery.CreateDataSet();
}

bool TAccessCardTable::HasCard(const QString& cardNo) const {
    return FQuery.ValueExists(kCardNo, cardNo);
}

void TAccessCardTable::AddCard(const QString& cardNo, const QString& userCode) {
    FQuery.Append();
    try {
        FQuery.SetFieldValue(kCardNo, cardNo);
        FQuery.SetFieldValue(kUserCode, userCode);
        FQuery.Post();
    } catch (...) {
        // Only a row still being inserted is cancelled, so a refused post leaves no half-filled
        // row; the error still propagates.
        if (FQuery.State() == TTableState::Insert)
            FQuery.Cancel();
        throw;
    }
}

TCardList TAccessCardTable::Cards() {
    // Settles a pending edit first, so the row values read below are posted ones.
    FQuery.CheckBrowseMode();
    TCardList cards;
    cards.reserve(static_cast<size_t>(Count()));
    const int cardField = FQuery.FieldByName(kCardNo).Index();
    const int codeField = FQuery.FieldByName(kUserCode).Index();
    for (int row = 0; row < Count(); ++row)
        cards.emplace_back(FQuery.Value(row, cardField).toString(), FQuery.Value(row, codeField).toString());
    return cards;
}

int TAccessCardTable::AppendCards(const TCardList& cards) {
    // Loading is restored on every exit, including an exception from AddCard.
    const TLoadingAccess loading(*this);
    TDisableControls suspended(FQuery);
    int added = 0;
    for (const TCardItem& card : cards) {
        // Stops at the limit instead of letting BeforeInsert abort the whole load.
        if (Count() >= kMaxCardCount)
            break;
        // The number is compared as it will be stored, after the cut, so a long number whose last
        // eight match a stored card is skipped.
        if (HasCard(CutCardNo(card.CardNo())))
            continue;
        // AddCard gets the uncut number, and the OnChange handler cuts it when it is set.
        AddCard(card.CardNo(), card.UserCode());
        ++added;
    }
    return added;
}
