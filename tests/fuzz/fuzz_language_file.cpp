// Feeds arbitrary bytes as "Interface.lng" through the start-up translation, exactly as the main
// window reads it: a bad file must end in an error box (swallowed here), never in a crash.
#include "i18n/language_file.h"
#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "silent_message_ui.h"
#include "util/app_path.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TSilentMessageUI ui;
    static QTemporaryDir dir;
    static const bool ready = [] {
        SetMessageUI(&ui);
        SetAppPathOverride(dir.path());
        return dir.isValid();
    }();
    if (!ready)
        return 0;
    // An odd first byte puts the rest inside a well-formed file with every key, so the walk over
    // entries and translations is reached, not only the XML parser's refusal.
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!bytes.isEmpty() && (bytes.at(0) & 1))
        bytes = "<?xml version=\"1.0\"?><Root>"
                "<I ResID=\"Error\"><Name><EN>E</EN></Name></I>"
                "<I ResID=\"Confirm\"><Name><en>C</en></Name></I>"
                "<I ResID=\"Warnning\"><Name><EN>W</EN></Name></I>" +
                bytes.mid(1) +
                "<I ResID=\"NotReading\"><Name><EN>N</EN></Name></I>"
                "<I ResID=\"DownloadFail\"><Name><EN>D</EN></Name></I>"
                "<I ResID=\"InvalidFile\"><Name><EN>F</EN></Name></I></Root>";
    {
        QFile file(LanguageFilePath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(bytes);
    }
    ResetMessages();
    LanguageList().Clear();
    LoadLanguageMessages();
    for (int position = 0; position < Msg::Count; ++position)
        (void)GetMsg(position).size();
    return 0;
}
