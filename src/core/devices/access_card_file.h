#pragma once

// The access-card file (".acd") and the rules a card number and a user code follow.
//
// The file is an XML document: Root / AccessControl (attributes MCard_Add and MCard_Del, the two
// master cards) / one element per card in list order with the attributes CardNo, UserCode and
// CardOwner. A card list written from the editor carries empty master cards and owners; a backup
// of a device carries the device's master cards, an empty attribute where it has none.

#include "devices/list_items.h"

#include <QString>
#include <optional>
#include <vector>

// A card list in list order; the card number names each entry.
using TCardList = std::vector<TCardItem>;

inline constexpr int kMaxCardNoLength = 8;
inline constexpr int kUserCodeLength = 4;
// The card list and the device hold at most this many cards.
inline constexpr int kMaxCardCount = 1000;
// Compared as text, a valid card number is below this one (the device's empty slot).
inline const QString kCardNoLimit = QStringLiteral("16777215");
inline const QString kDefaultUserCode = QStringLiteral("0000");
// The boxes a card number is typed into, by their captions.
inline const QString kCardNoBox = QStringLiteral("Card No.");
inline const QString kCardForAddBox = QStringLiteral("Card For Add");
inline const QString kCardForDeleteBox = QStringLiteral("Card For Delete");

// The station's two master cards; an empty one is none.
struct TMasterCards {
    QString Add; // for adding cards
    QString Del; // for deleting cards
    bool IsEmpty() const { return Add.isEmpty() && Del.isEmpty(); }
};

struct TAccessFileData {
    TCardList Cards;
    QString MCard_Add;
    QString MCard_Del;
    TMasterCards Masters() const { return {MCard_Add, MCard_Del}; }
};

// A master card of "00000000" in a file is none: so a station without one was once written.
inline const QString kFileNoMasterCard = QStringLiteral("00000000");

// No file at the path: an empty list and empty master cards. A file that does not parse, or has
// no Root or no AccessControl under it: "Invalid file" and the action ends. Every child element
// of AccessControl, whatever its name, is one card; missing attributes read as empty. Nothing is
// validated.
TAccessFileData ReadAccessFile(const QString& path);
// Replaces the file atomically; a failure shows its reason and ends the action.
void WriteAccessFile(const TCardList& cards, const QString& mcardAdd, const QString& path,
                     const QString& mcardDel);
QByteArray AccessFileBytes(const TCardList& cards, const QString& mcardAdd, const QString& mcardDel);

// The message position of the first rule a card number breaks, in the order empty, length,
// digits, range; nothing when it is valid.
std::optional<int> CardNoFault(const QString& cardNo);
// The message of that rule for a card number typed into the box (or column) of that caption; the
// range message names the box and the range. Empty when the card number is valid.
QString CardNoFaultText(const QString& cardNo, const QString& box = kCardNoBox);
// The same for a user code: empty, length, digits.
std::optional<int> UserCodeFault(const QString& userCode);
// A card number typed into the box of that caption: nothing when valid, otherwise the error box
// and the action ends.
void CheckCardNo(const QString& cardNo, const QString& box);
// The same for a master card, where an empty box is none.
void CheckMasterCard(const QString& cardNo, const QString& box);
// True when valid; otherwise the error box was shown (the action goes on) and false.
bool ValidateCardNo(const QString& cardNo, const QString& box = kCardNoBox);
bool ValidateUserCode(const QString& userCode);
// A text longer than eight characters keeps its last eight (a reader types a longer number).
QString CutCardNo(const QString& text);
