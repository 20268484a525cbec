/*
 * Holds the program-wide list of language entries read from an XML language file, each a key with
 * one text per language code, and uses it to replace message-table texts at start-up. Loading
 * parses the whole file into a separate list before appending it. Lookups scan in order and
 * compare keys and codes without regard to case. LoadLanguageMessages sets six messages by key and
 * then hands over to LoadNumberedMessages, all inside RunAction.
 */
#include "language_file.h"

#include "message_ui.h"
#include "messages.h"
#include "util/app_path.h"
#include "util/xml_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

// Takes the first case-insensitive match, so "en" finds the translation stored under "EN".
QString TMyNames::Value(const QString& name) const {
    for (const auto& item : FItems)
        if (item.first.compare(name, Qt::CaseInsensitive) == 0)
            return item.second;
    return {};
}

// Replaces the first match in place, keeping the stored name's spelling: setting "en" then "EN"
// leaves one entry named "en" with the second value.
void TMyNames::SetValue(const QString& name, const QString& value) {
    for (auto& item : FItems)
        if (item.first.compare(name, Qt::CaseInsensitive) == 0) {
            item.second = value;
            return;
        }
    FItems.append({name, value});
}

void TMyObjectList::Append(TMyObjectList&& other) {
    for (auto& item : other.FItems)
        FItems.push_back(std::move(item));
    other.FItems.clear();
}

const TLanguageItem* TMyObjectList::Find(const QString& key) const {
    for (const auto& item : FItems)
        if (item->FResID.compare(key, Qt::CaseInsensitive) == 0)
            return item.get();
    return nullptr;
}

TMyObjectList& LanguageList() {
    static TMyObjectList list;
    return list;
}

QString CurrentLanguageCode() {
    return QStringLiteral("EN");
}

QString LanguageFilePath() {
    return GetAppPath() + QStringLiteral("Interface.lng");
}

namespace {
// Reads the whole file into entries; on a fault gives the reason and no entries.
bool ReadLanguageEntries(const QString& path, TMyObjectList& entries, QString& fault) {
    pugi::xml_document doc;
    TXmlFault why;
    if (!LoadXmlFile(path, doc, &why)) {
        fault = XmlFaultText(why);
        return false;
    }
    const pugi::xml_node root = XmlChild(doc, "Root");
    if (!root) {
        fault = QStringLiteral("it has no Root element");
        return false;
    }
    int position = 0;
    for (const pugi::xml_node entry : root.children()) {
        if (entry.type() != pugi::node_element)
            continue;
        ++position;
        auto item = std::make_unique<TLanguageItem>();
        item->FResID = XmlAttr(entry, "ResID");
        const pugi::xml_node names = XmlChild(entry, "Name");
        if (!names) {
            fault =
                QStringLiteral("entry %1 (ResID \"%2\") has no Name element").arg(position).arg(item->FResID);
            return false;
        }
        // Each child element of <Name> is a translation: its element name is the language code and
        // its text the value; a repeated code keeps the last.
        for (const pugi::xml_node translation : names.children())
            if (translation.type() == pugi::node_element)
                item->FNames.SetValue(QString::fromUtf8(translation.name()), XmlText(translation));
        entries.Add(std::move(item));
    }
    return true;
}
} // namespace

bool LoadLanguageFile() {
    const QString path = LanguageFilePath();
    if (!QFileInfo::exists(path))
        return false;
    // Entries are gathered apart and appended only once the whole file has read, so a fault on the
    // tenth entry adds none of the first nine. Loading twice appends duplicates, and Find keeps
    // answering from the first load.
    TMyObjectList entries;
    QString fault;
    if (!ReadLanguageEntries(path, entries, fault)) {
        ShowError(GetMsg(Msg::InvalidFile) + QStringLiteral(": ") + QDir::toNativeSeparators(path) +
                  QStringLiteral("\n") + fault);
        return false;
    }
    LanguageList().Append(std::move(entries));
    return true;
}

QString GetLanguageText(const QString& key) {
    const TLanguageItem* item = LanguageList().Find(key);
    if (!item)
        ShowErrorAndAbort(QStringLiteral("Can't find language ID:") + key);
    return item->FNames.Value(CurrentLanguageCode());
}

void LoadLanguageMessages() {
    if (!LoadLanguageFile())
        return;
    // Looked up in this order: a missing key stops the rest, so the order decides which stay English.
    static const struct {
        const char* Key;
        int Position;
    } kKeyed[] = {
        {"Error", Msg::Error},
        {"Confirm", Msg::Confirm},
        {"Warnning", Msg::Warnning},
        {"NotReading", Msg::NotReading},
        {"DownloadFail", Msg::DownloadFail},
        {"InvalidFile", Msg::InvalidFile},
    };
    // RunAction swallows the EAbort of an unknown key, so start-up goes on; LoadNumberedMessages
    // is reached only when all six keys were found.
    RunAction([] {
        for (const auto& keyed : kKeyed)
            SetMsg(keyed.Position, GetLanguageText(QString::fromLatin1(keyed.Key)));
        LoadNumberedMessages();
    });
}

void LoadNumberedMessages() {
    // One to four digits, any case: "msg0460" gives 460 and "Msg12345" doesn't match, so toInt
    // always succeeds with a value in 0..9999.
    static const QRegularExpression kNumbered(QStringLiteral("^Msg(\\d{1,4})$"),
                                              QRegularExpression::CaseInsensitiveOption);
    QSet<int> taken;
    const TMyObjectList& list = LanguageList();
    for (int i = 0; i < list.Count(); ++i) {
        const TLanguageItem& item = list.Item(i);
        const QRegularExpressionMatch match = kNumbered.match(item.FResID);
        if (!match.hasMatch())
            continue;
        const int position = match.captured(1).toInt();
        const QString text = item.FNames.Value(CurrentLanguageCode());
        // A position counts as taken only once it is set, so an entry with empty text doesn't
        // block a later one for the same position.
        if (position >= Msg::Count || text.isEmpty() || taken.contains(position))
            continue;
        taken.insert(position);
        SetMsg(position, text);
    }
}
