#pragma once

#include "transport/traffic_decoder.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <deque>
#include <optional>

// The traffic log as a table: one row per logged line, appended as lines are taken, the oldest
// dropped beyond the log's own cap. A row is decoded the first time it is shown or filtered, so
// a long log costs its text and little more.
class TTrafficLogModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { ColTime, ColDirection, ColBytes, ColCommand, ColFields, ColLength, ColCount };

    explicit TTrafficLogModel(QObject* parent = nullptr);

    // Appends lines taken when the wall clock read takenAtMs (ms since the epoch) and the tick
    // takenTick: a line's time of day is its tick's distance back from then.
    void AppendLines(const QStringList& lines, qint64 takenAtMs, uint32_t takenTick);
    void Clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The line as the communication thread wrote it.
    QString Line(int row) const { return FRows.at(static_cast<size_t>(row)).Line; }
    // The text of a cell, as shown.
    QString CellText(int row, int column) const;
    std::optional<TLogDirection> Direction(int row) const;
    // The frame codes of a row's bytes.
    const QList<uint8_t>& Codes(int row) const;

private:
    struct TDecoded {
        QString Command;
        QString Fields;
        QList<uint8_t> Codes;
    };
    struct TRow {
        QString Line;
        std::optional<TLogEntry> Entry;
        qint64 WallMs = 0;
        mutable std::optional<TDecoded> Decoded;
    };
    const TDecoded& Decoded(const TRow& row) const;

    std::deque<TRow> FRows;
};

// Which rows the view shows: one command code or all, one direction or both, and the rows
// whose line, command or fields contain the search text (letter case ignored). A converter's
// echo is left out unless asked for.
class TTrafficLogFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TTrafficLogFilter(TTrafficLogModel* source, QObject* parent = nullptr);
    void SetCode(std::optional<uint8_t> code);
    void SetDirection(std::optional<TLogDirection> direction);
    void SetSearch(const QString& text);
    void SetShowEcho(bool value);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    TTrafficLogModel* FSource;
    std::optional<uint8_t> FCode;
    std::optional<TLogDirection> FDirection;
    QString FSearch;
    bool FShowEcho = false;
};
