#include "text_codec.h"

#include "errors.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <mutex>

namespace {
std::mutex codePageLock;
QString& CurrentCodePage() {
    static QString name = QStringLiteral("windows-1252");
    return name;
}
QString CodePage() {
    std::lock_guard guard(codePageLock);
    return CurrentCodePage();
}
} // namespace

QString BusCodePage() {
    return CodePage();
}

bool IsKnownCodePage(const QString& name) {
    if (name.isEmpty())
        return false;
    QStringEncoder encoder(name.toLatin1().constData());
    return encoder.isValid();
}

bool SetBusCodePage(const QString& name) {
    if (!IsKnownCodePage(name))
        return false;
    std::lock_guard guard(codePageLock);
    CurrentCodePage() = name;
    return true;
}

QByteArray TextToBusBytes(const QString& text) {
    const QString page = CodePage();
    QByteArray out;
    if (text.isEmpty())
        return out;
    // One converter for the whole text (opening one looks the code page up by name), used
    // character by character so that the refused one can be named.
    QStringEncoder encoder(page.toLatin1().constData(), QStringConverter::Flag::Stateless);
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString ch = text.mid(i, len);
        encoder.resetState();
        QByteArray bytes = encoder.encode(ch);
        if (encoder.hasError() || bytes.isEmpty())
            throw EConvertError(
                QStringLiteral("The character \"%1\" cannot be sent in the code page %2").arg(ch, page));
        out += bytes;
        i += len - 1;
    }
    return out;
}

QString BusBytesToText(const QByteArray& bytes) {
    QStringDecoder decoder(CodePage().toLatin1().constData(), QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}
