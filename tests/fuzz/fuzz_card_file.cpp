// Reads arbitrary bytes as an access-card file (".acd") through the reader the card page uses. A
// read either gives a card list or ends in the "Invalid file" box (swallowed here); whatever
// reads must write and read back to the same list.
#include "devices/access_card_file.h"
#include "i18n/message_ui.h"
#include "silent_message_ui.h"
#include "util/errors.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A read that ends in a box gives nothing.
bool Read(const QString& path, TAccessFileData& data) {
    try {
        data = ReadAccessFile(path);
        return true;
    } catch (const EAbort&) {
        return false;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TSilentMessageUI ui;
    static QTemporaryDir dir;
    static const bool ready = [] {
        SetMessageUI(&ui);
        return dir.isValid();
    }();
    if (!ready)
        return 0;
    const QString path = dir.filePath(QStringLiteral("cards.acd"));
    if (!WriteFile(path, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))))
        return 0;
    TAccessFileData read;
    if (!Read(path, read))
        return 0;
    if (!WriteFile(path, AccessFileBytes(read.Cards, read.MCard_Add, read.MCard_Del)))
        return 0;
    TAccessFileData again;
    if (!Read(path, again))
        std::abort(); // a list that was read wrote a file that cannot be read back
    if (again.Cards != read.Cards || again.MCard_Add != read.MCard_Add || again.MCard_Del != read.MCard_Del)
        std::abort(); // the list changed on its way through the file
    return 0;
}
