#include "text_codec.h"

#include "errors.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <mutex>
#ifdef _WIN32
#include <windows.h>
#endif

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

[[noreturn]] void RefuseChar(const QString& ch, const QString& page) {
    throw EConvertError(
        QStringLiteral("The character \"%1\" cannot be sent in the code page %2").arg(ch, page));
}

#ifdef _WIN32
// Qt for Windows is built without ICU, so its converters know no legacy code pages by name:
// Windows' own conversion does it, by the code page's number.
UINT WindowsCodePage(const QString& name) {
    static const std::pair<const char*, UINT> kPages[] = {
        {"windows-1252", 1252}, {"windows-1250", 1250}, {"windows-1251", 1251}, {"GBK", 936},
        {"GB2312", 936},        {"GB18030", 54936},     {"Big5", 950},          {"ISO-8859-1", 28591},
    };
    for (const auto& [pageName, number] : kPages)
        if (name.compare(QLatin1String(pageName), Qt::CaseInsensitive) == 0)
            return IsValidCodePage(number) ? number : 0;
    return 0;
}

// One character in the code page; empty when the code page cannot carry it.
QByteArray EncodeChar(UINT page, const QString& ch) {
    char out[8] = {};
    BOOL usedDefault = FALSE;
    // GB18030 carries every character and takes no default-character check.
    BOOL* check = page == 54936 ? nullptr : &usedDefault;
    const int n =
        WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, reinterpret_cast<const wchar_t*>(ch.utf16()),
                            int(ch.size()), out, sizeof out, nullptr, check);
    if (n <= 0 || usedDefault)
        return {};
    return QByteArray(out, n);
}
#endif
} // namespace

QString BusCodePage() {
    return CodePage();
}

bool IsKnownCodePage(const QString& name) {
    if (name.isEmpty())
        return false;
#ifdef _WIN32
    return WindowsCodePage(name) != 0;
#endif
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
#ifdef _WIN32
    const UINT number = WindowsCodePage(page);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString ch = text.mid(i, len);
        const QByteArray bytes = number ? EncodeChar(number, ch) : QByteArray();
        if (bytes.isEmpty())
            RefuseChar(ch, page);
        out += bytes;
        i += len - 1;
    }
    return out;
#endif
    // One converter for the whole text (opening one looks the code page up by name), used
    // character by character so that the refused one can be named.
    QStringEncoder encoder(page.toLatin1().constData(), QStringConverter::Flag::Stateless);
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString ch = text.mid(i, len);
        encoder.resetState();
        QByteArray bytes = encoder.encode(ch);
        if (encoder.hasError() || bytes.isEmpty())
            RefuseChar(ch, page);
        out += bytes;
        i += len - 1;
    }
    return out;
}

QString BusBytesToText(const QByteArray& bytes) {
#ifdef _WIN32
    const UINT number = WindowsCodePage(CodePage());
    if (bytes.isEmpty() || number == 0)
        return {};
    const int n = MultiByteToWideChar(number, 0, bytes.constData(), int(bytes.size()), nullptr, 0);
    QString text(n, Qt::Uninitialized);
    MultiByteToWideChar(number, 0, bytes.constData(), int(bytes.size()),
                        reinterpret_cast<wchar_t*>(text.data()), n);
    return text;
#endif
    QStringDecoder decoder(CodePage().toLatin1().constData(), QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}
