/*
 * Stores card lists in an XML file whose Root/AccessControl element carries the two master cards
 * as attributes and one child element per card, and checks card numbers and user codes typed by
 * the user. BuildAccessDocument serves both the byte form and the file write, so both give the
 * same layout. Each fault check returns a message id or nothing. The Check functions then abort
 * through ShowErrorAndAbort, while the Validate functions show the message and return false so the
 * caller can go on.
 */
#include "access_card_file.h"

#include "i18n/message_ui.h"
#include "i18n/messages.h"
#include "util/str_utils.h"
#include "util/xml_file.h"

#include <QDir>
#include <QFileInfo>

namespace {
void BuildAccessDocument(pugi::xml_document& doc, const TCardList& cards, const QString& mcardAdd,
                         const QString& mcardDel) {
    NewXmlDocument(doc);
    pugi::xml_node access = doc.append_child("Root").append_child("AccessControl");
    XmlSetAttr(access, "MCard_Add", mcardAdd);
    XmlSetAttr(access, "MCard_Del", mcardDel);
    for (const TCardItem& card : cards) {
        pugi::xml_node node = access.append_child("Access");
        XmlSetAttr(node, "CardNo", card.CardNo());
        XmlSetAttr(node, "UserCode", card.UserCode());
        XmlSetAttr(node, "CardOwner", card.CardOwner());
    }
}

// The file's marker for an absent master card reads back as an empty string; any other text is
// kept as it stands.
QString MasterCardRead(const QString& text) {
    return text == kFileNoMasterCard ? QString() : text;
}
} // namespace

TAccessFileData ReadAccessFile(const QString& path) {
    TAccessFileData data;
    // A path that is not an existing file yields empty data without a message; only a file that
    // exists but does not parse, or lacks Root/AccessControl, aborts.
    if (!QFileInfo(path).isFile())
        return data;
    pugi::xml_document doc;
    if (!LoadXmlFile(path, doc, nullptr))
        ShowErrorAndAbort(GetMsg(Msg::InvalidFile));
    const pugi::xml_node access = XmlChild(XmlChild(doc, "Root"), "AccessControl");
    if (!access)
        ShowErrorAndAbort(GetMsg(Msg::InvalidFile));
    data.MCard_Add = MasterCardRead(XmlAttr(access, "MCard_Add"));
    data.MCard_Del = MasterCardRead(XmlAttr(access, "MCard_Del"));
    // Every element child becomes a card whatever its tag; comments and text between them are
    // skipped.
    for (pugi::xml_node node = access.first_child(); node; node = node.next_sibling())
        if (node.type() == pugi::node_element)
            data.Cards.emplace_back(XmlAttr(node, "CardNo"), XmlAttr(node, "UserCode"),
                                    XmlAttr(node, "CardOwner"));
    return data;
}

QByteArray AccessFileBytes(const TCardList& cards, const QString& mcardAdd, const QString& mcardDel) {
    pugi::xml_document doc;
    BuildAccessDocument(doc, cards, mcardAdd, mcardDel);
    return XmlToBytes(doc);
}

void WriteAccessFile(const TCardList& cards, const QString& mcardAdd, const QString& path,
                     const QString& mcardDel) {
    pugi::xml_document doc;
    BuildAccessDocument(doc, cards, mcardAdd, mcardDel);
    QString error;
    if (!SaveXmlFile(path, doc, &error))
        ShowErrorAndAbort(GetMsg(Msg::AccessFileSaveFail).arg(QDir::toNativeSeparators(path), error));
}

std::optional<int> CardNoFault(const QString& cardNo) {
    if (cardNo.isEmpty())
        return Msg::InputCardNo;
    // The checks run in this order so each input gets the first fault that applies: an empty box
    // asks for input rather than reporting its length, and the range test, which compares text,
    // runs only on digits of full length.
    if (cardNo.size() != kMaxCardNoLength)
        return Msg::CardLength8;
    if (!IsDigitStr(cardNo))
        return Msg::CardDigits;
    if (cardNo >= kCardNoLimit)
        return Msg::CardRange;
    return std::nullopt;
}

QString CardNoFaultText(const QString& cardNo, const QString& box) {
    const std::optional<int> fault = CardNoFault(cardNo);
    if (!fault)
        return QString();
    if (*fault != Msg::CardRange)
        return GetMsg(*fault);
    // The range message names its bounds as padded text: all zeros up to one below kCardNoLimit,
    // each kMaxCardNoLength digits long.
    const QString lowest(kMaxCardNoLength, QLatin1Char('0'));
    const QString highest =
        QStringLiteral("%1").arg(kCardNoLimit.toLongLong() - 1, kMaxCardNoLength, 10, QLatin1Char('0'));
    return GetMsg(Msg::CardRangeInBox).arg(box, lowest, highest);
}

void CheckCardNo(const QString& cardNo, const QString& box) {
    const QString fault = CardNoFaultText(cardNo, box);
    if (!fault.isEmpty())
        ShowErrorAndAbort(fault);
}

// An empty master card means none and passes; any other text must be a valid card number.
void CheckMasterCard(const QString& cardNo, const QString& box) {
    if (!cardNo.isEmpty())
        CheckCardNo(cardNo, box);
}

std::optional<int> UserCodeFault(const QString& userCode) {
    if (userCode.isEmpty())
        return Msg::InputUserCode;
    if (userCode.size() != kUserCodeLength)
        return Msg::UserCodeLength4;
    if (!IsDigitStr(userCode))
        return Msg::UserCodeDigits;
    return std::nullopt;
}

bool ValidateCardNo(const QString& cardNo, const QString& box) {
    const QString fault = CardNoFaultText(cardNo, box);
    if (!fault.isEmpty()) {
        ShowError(fault);
        return false;
    }
    return true;
}

bool ValidateUserCode(const QString& userCode) {
    if (const auto fault = UserCodeFault(userCode)) {
        ShowError(GetMsg(*fault));
        return false;
    }
    return true;
}

QString CutCardNo(const QString& text) {
    // Longer text keeps its last kMaxCardNoLength characters: with a length of 8, "1234567890"
    // becomes "34567890". Shorter text comes back unchanged.
    return text.size() > kMaxCardNoLength ? text.right(kMaxCardNoLength) : text;
}
