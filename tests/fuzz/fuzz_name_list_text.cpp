// Reads arbitrary bytes as a name-list text file, as "Import Name List" does. The reader gives at
// most the rows asked for, and rows written by the export read back as they were, as long as no
// field holds the separators themselves.
#include "devices/name_list_text.h"
#include "util/errors.h"
#include "util/text_codec.h"

#include <QByteArray>
#include <QStringConverter>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
constexpr int kRows = 104;

// A field the code page cannot hold stops the export with its message.
bool Plain(const QString& field) {
    if (field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('\n')) ||
        field.contains(QLatin1Char('\r')))
        return false;
    try {
        return BusBytesToText(TextToBusBytes(field)) == field;
    } catch (const EConvertError&) {
        return false;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::vector<TNameListTextRow> rows = ParseNameListText(bytes, kRows);
    if (rows.size() > static_cast<size_t>(kRows))
        std::abort();
    // Only rows whose four fields survive the code page and hold no separator can come back
    // unchanged; a line read as a name alone comes back as four fields.
    std::vector<TNameListTextRow> plain;
    for (const TNameListTextRow& row : rows)
        if (Plain(row.RoomNo) && Plain(row.Name) && Plain(row.ExtRoomNo1) && Plain(row.ExtRoomNo2))
            plain.push_back(row);
    // A first field whose bytes read as a byte-order mark makes another file of it.
    const QByteArray written = NameListTextBytes(plain);
    if (QStringConverter::encodingForData(written))
        return 0;
    if (ParseNameListText(written, kRows) != plain)
        std::abort();
    return 0;
}
