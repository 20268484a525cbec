/*
 * Turns name-list rows into the file's bytes and back. NameListTextBytes joins each row's four
 * fields with commas, converts the line with TextToBusBytes and ends it with CR LF.
 * ParseNameListText decodes the whole file first, splits it into lines and maps each line back to
 * a row.
 */
#include "devices/name_list_text.h"

#include "util/text_codec.h"

#include <QStringConverter>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>

QByteArray NameListTextBytes(const std::vector<TNameListTextRow>& rows) {
    QByteArray bytes;
    for (const TNameListTextRow& row : rows) {
        const QString line = row.RoomNo + QLatin1Char(',') + row.Name + QLatin1Char(',') + row.ExtRoomNo1 +
                             QLatin1Char(',') + row.ExtRoomNo2;
        bytes += TextToBusBytes(line) + "\r\n";
    }
    return bytes;
}

std::vector<TNameListTextRow> ParseNameListText(const QByteArray& bytes, int maxRows) {
    QString text;
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        text = decoder.decode(bytes);
    } else {
        text = BusBytesToText(bytes);
    }
    QStringList lines = text.split(QLatin1Char('\n'));
    // A file ending in CR LF splits into one empty element after the last LF; dropping it keeps a
    // trailing line end from becoming an extra row.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    std::vector<TNameListTextRow> rows;
    const int count = std::min<int>(static_cast<int>(lines.size()), std::max(maxRows, 0));
    rows.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringList parts = line.split(QLatin1Char(','));
        // Parts past the fourth are dropped. A three-part line such as "0101,Smith,0102" becomes a
        // name "0101,Smith,0102" with the other fields empty.
        if (parts.size() >= 4)
            rows.push_back({parts.at(0), parts.at(1), parts.at(2), parts.at(3)});
        else
            rows.push_back({QString(), line, QString(), QString()});
    }
    return rows;
}
