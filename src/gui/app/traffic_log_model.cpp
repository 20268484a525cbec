/*
 * Holds the traffic log as rows of raw text, each with an optional parsed entry and a wall-clock
 * time, and filters those rows for a view. AppendLines trims the oldest rows and parses each new
 * line. The command, the fields and the frame codes are decoded lazily by Decoded and cached in
 * the row. CellText is the single source of shown text: data uses it for display and tool tips,
 * and the filter uses it for its search. TTrafficLogFilter asks the model for direction, codes and
 * cell text by source row, and each of its setters reruns the filter.
 */
#include "traffic_log_model.h"

#include "i18n/messages.h"
#include "transport/comm_thread.h"

#include <QDateTime>

TTrafficLogModel::TTrafficLogModel(QObject* parent) : QAbstractTableModel(parent) {}

void TTrafficLogModel::AppendLines(const QStringList& lines, qint64 takenAtMs, uint32_t takenTick) {
    if (lines.isEmpty())
        return;
    // The view keeps no more than the log itself would: the oldest rows go first.
    const qsizetype keep = std::min<qsizetype>(lines.size(), kMaxLogLines);
    const qsizetype overflow = static_cast<qsizetype>(FRows.size()) + keep - kMaxLogLines;
    if (overflow > 0) {
        // The removal is announced before erasing, so that attached views and proxies stay in step
        // with FRows.
        beginRemoveRows(QModelIndex(), 0, static_cast<int>(overflow) - 1);
        FRows.erase(FRows.begin(), FRows.begin() + overflow);
        endRemoveRows();
    }
    const int first = static_cast<int>(FRows.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(keep) - 1);
    // Only the last keep lines are taken, so when a batch is larger than the cap its earliest
    // lines are skipped.
    for (qsizetype i = lines.size() - keep; i < lines.size(); ++i) {
        TRow row;
        row.Line = lines.at(i);
        // A line that does not parse keeps no entry, and its WallMs stays 0.
        row.Entry = ParseLogLine(row.Line);
        // Unsigned difference: right across the tick's 32-bit wrap.
        if (row.Entry)
            row.WallMs = takenAtMs - static_cast<uint32_t>(takenTick - row.Entry->Tick);
        FRows.push_back(std::move(row));
    }
    endInsertRows();
}

void TTrafficLogModel::Clear() {
    // A reset rather than a row removal, so views drop everything at once.
    beginResetModel();
    FRows.clear();
    endResetModel();
}

int TTrafficLogModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TTrafficLogModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColCount;
}

// Decodes each row at most once and stores the result in the mutable cache, which lets the const
// model fill it. A row without a parsed entry caches empty texts and no codes.
const TTrafficLogModel::TDecoded& TTrafficLogModel::Decoded(const TRow& row) const {
    if (!row.Decoded) {
        TDecoded d;
        if (row.Entry) {
            const QList<TLogPart> parts = DecodeLogBytes(row.Entry->Direction, row.Entry->Bytes);
            d.Command = LogCommandText(parts);
            d.Fields = LogFieldsText(row.Entry->Direction, parts);
            // Only frame parts add codes, so a row can list several codes or none.
            for (const TLogPart& p : parts)
                if (p.Kind == TLogPart::Frame)
                    d.Codes << p.Code;
        }
        row.Decoded = std::move(d);
    }
    return *row.Decoded;
}

QString TTrafficLogModel::CellText(int row, int column) const {
    const TRow& r = FRows.at(static_cast<size_t>(row));
    // An unparsed line is shown whole in the Bytes column, and its other cells stay empty.
    if (!r.Entry)
        return column == ColBytes ? r.Line : QString();
    switch (column) {
    case ColTime:
        return QDateTime::fromMSecsSinceEpoch(r.WallMs).toString(QStringLiteral("HH:mm:ss.zzz"));
    case ColDirection:
        return GetMsg(r.Entry->Direction == TLogDirection::Send   ? Msg::LogSent
                      : r.Entry->Direction == TLogDirection::Echo ? Msg::LogEcho
                                                                  : Msg::LogReceived);
    case ColBytes:
        // The bytes as upper-case hex pairs separated by spaces, for example 0A FF.
        return QString::fromLatin1(r.Entry->Bytes.toHex(' ').toUpper());
    case ColCommand:
        return Decoded(r).Command;
    case ColFields:
        return Decoded(r).Fields;
    case ColLength:
        return QString::number(r.Entry->Bytes.size());
    default:
        return QString();
    }
}

QVariant TTrafficLogModel::data(const QModelIndex& index, int role) const {
    // An index past the current rows yields an empty value instead of reaching FRows.at.
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    if (role == Qt::DisplayRole)
        return CellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole && index.column() == ColLength)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // Tool tips repeat the full text of the two widest columns, which may not fit their cells.
    if (role == Qt::ToolTipRole && (index.column() == ColFields || index.column() == ColBytes))
        return CellText(index.row(), index.column());
    return QVariant();
}

QVariant TTrafficLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The captions are listed in TColumn order; the bound check above keeps section inside the
    // array.
    static constexpr int kCaptions[ColCount] = {Msg::LogColTime,    Msg::LogColDirection, Msg::LogColBytes,
                                                Msg::LogColCommand, Msg::LogColFields,    Msg::LogColLength};
    return GetMsg(kCaptions[section]);
}

std::optional<TLogDirection> TTrafficLogModel::Direction(int row) const {
    const TRow& r = FRows.at(static_cast<size_t>(row));
    // An unparsed row has no direction.
    return r.Entry ? std::optional(r.Entry->Direction) : std::nullopt;
}

const QList<uint8_t>& TTrafficLogModel::Codes(int row) const {
    return Decoded(FRows.at(static_cast<size_t>(row))).Codes;
}

TTrafficLogFilter::TTrafficLogFilter(TTrafficLogModel* source, QObject* parent)
    : QSortFilterProxyModel(parent), FSource(source) {
    setSourceModel(source);
}

void TTrafficLogFilter::SetCode(std::optional<uint8_t> code) {
    FCode = code;
    invalidateFilter();
}

void TTrafficLogFilter::SetDirection(std::optional<TLogDirection> direction) {
    FDirection = direction;
    invalidateFilter();
}

void TTrafficLogFilter::SetShowEcho(bool value) {
    FShowEcho = value;
    invalidateFilter();
}

void TTrafficLogFilter::SetSearch(const QString& text) {
    FSearch = text;
    invalidateFilter();
}

bool TTrafficLogFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    // Direction is an optional. An unparsed row is never Echo, so it passes this test, but it
    // fails any chosen direction below and any chosen code, because it has no codes.
    if (!FShowEcho && FSource->Direction(sourceRow) == TLogDirection::Echo)
        return false;
    if (FDirection && FSource->Direction(sourceRow) != FDirection)
        return false;
    if (FCode && !FSource->Codes(sourceRow).contains(*FCode))
        return false;
    if (FSearch.isEmpty())
        return true;
    // The search looks first at the shown Bytes, Command and Fields texts and then at the raw
    // line. A row that has not been shown yet gets decoded here.
    for (int column : {TTrafficLogModel::ColBytes, TTrafficLogModel::ColCommand, TTrafficLogModel::ColFields})
        if (FSource->CellText(sourceRow, column).contains(FSearch, Qt::CaseInsensitive))
            return true;
    return FSource->Line(sourceRow).contains(FSearch, Qt::CaseInsensitive);
}
