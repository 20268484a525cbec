/*
 * Decodes the 0x37 reply's model text from the bytes after the version.
 */
#include "model_query_commands.h"

#include "util/text_codec.h"

void TDeviceCmd_37_R::DoParse() {
    ParseParamVer();
    const QByteArray text = BytesFrom(1);
    FModal = BusBytesToText(text.left(kModalLen));
}
