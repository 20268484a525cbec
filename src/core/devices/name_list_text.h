#pragma once

// The name list as a text file, as the Vexa's name-list page exports and imports it: one line
// per table row, "RoomNo,Name,ExtRoomNo1,ExtRoomNo2", each line ended by CR LF, written in the
// bus text code page.

#include <QByteArray>
#include <QString>
#include <vector>

struct TNameListTextRow {
    QString RoomNo;
    QString Name;
    QString ExtRoomNo1;
    QString ExtRoomNo2;

    bool operator==(const TNameListTextRow&) const = default;
};

// The file's bytes for the rows, in order.
QByteArray NameListTextBytes(const std::vector<TNameListTextRow>& rows);

// At most maxRows rows from a file's bytes. A byte-order mark names the encoding; without one
// the text is in the bus code page. Lines end at LF (a CR before it is dropped; a last empty
// line is no row). A line of four or more comma-separated parts fills the four fields from the
// first four; any other line is a name alone, the other fields empty.
std::vector<TNameListTextRow> ParseNameListText(const QByteArray& bytes, int maxRows);
