#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <vector>

// A name=value text list; names compare without regard to case. Setting a name that is
// already there replaces its value, so within one list the last assignment wins.
class TMyNames {
public:
    // The value of the first entry with that name, or an empty text.
    QString Value(const QString& name) const;
    void SetValue(const QString& name, const QString& value);
    int Count() const { return static_cast<int>(FItems.size()); }
    QString Name(int index) const { return FItems.at(index).first; }
    QString ValueFromIndex(int index) const { return FItems.at(index).second; }

private:
    QList<QPair<QString, QString>> FItems;
};

// One entry of the language file: its key and its translations (language code = text).
struct TLanguageItem {
    QString FResID;
    TMyNames FNames;
};

// The language entries in file order. Duplicate keys stay in the list; a lookup finds the
// first, keys compared without regard to case.
class TMyObjectList {
public:
    void Add(std::unique_ptr<TLanguageItem> item) { FItems.push_back(std::move(item)); }
    // Moves every entry of other to the end of this list.
    void Append(TMyObjectList&& other);
    const TLanguageItem* Find(const QString& key) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    const TLanguageItem& Item(int index) const { return *FItems.at(static_cast<size_t>(index)); }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TLanguageItem>> FItems;
};

// The program's language entry list, empty until a language file is read.
TMyObjectList& LanguageList();

// The language code in force; fixed to "EN".
QString CurrentLanguageCode();

// The language file in the program folder.
QString LanguageFilePath();

// Reads "Interface.lng" from the program folder and appends its entries to LanguageList().
// False when there is no such file (nothing changes). A file that cannot be read, is not
// well-formed XML, has no Root element or has an entry without a Name element is reported in
// an error box naming the file and the fault; the list is left as it was and the answer is false.
bool LoadLanguageFile();

// The text of the entry with that key for the current language code (empty when the entry has
// no translation for it). An unknown key ends the action with "Can't find language ID:" + key.
QString GetLanguageText(const QString& key);

// Start-up translation, run once while the main window is built: when the language file could be
// read, the six keyed messages take their translations. A key missing from the file is reported
// in an error box and ends the translation there (the messages replaced so far stay replaced).
// Always returns normally, so the main window goes on with its start-up.
void LoadLanguageMessages();

// Beyond the six keys, an entry whose key is "Msg" and a position of the message table ("Msg460")
// replaces that message with its text for the current language code (the first such entry of a
// position counts; one without a text for the code leaves the message as it is). Run by
// LoadLanguageMessages after the six; a file without such entries changes nothing.
void LoadNumberedMessages();
