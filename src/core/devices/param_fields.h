#pragma once

// Field tables of parameter blocks: one descriptor per parameter says where it lives in the
// project file (attribute), in the model (member) and on the parameter pages (control, caption,
// page, range or fixed item list). A model lists its descriptors in its own project-file
// attribute order (TBaseDevice::ParamFields); the table then gives the model's defaults, reads
// and writes the attributes, and lets the pages show, read and restore the values, so each fact
// about a parameter is written once.
//
// A row also says how the parameter travels (TParamWire: the block, its offset in the payload, the
// encoding), so one routine builds a block's write payload from the model and one reads a block's
// reply into it, for every type alike.
//
// Values are integers or texts; Booleans travel as integers 0/1 and are written "true"/"false".

#include "protocol/cmd_common.h"
#include "protocol/param_wire.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class TBaseDevice;

namespace pugi {
class xml_node;
} // namespace pugi

// One tab of a parameter frame.
struct TParamPage {
    const char* ObjectName; // "Page_General"
    const char* Caption;    // "General Parameter"
};

namespace ParamPage {
extern const TParamPage General;
extern const TParamPage Password; // its caption keeps the spelling "Passwrod"
extern const TParamPage Advanced;
} // namespace ParamPage

// Combo items that are message-table positions (texts a language file can translate).
struct TItemMessages {
    std::vector<int> Positions;
};

enum class TParamType { Int, Bool, Text };
// None: kept in the project file only.
enum class TParamControl { None, Spin, Combo, Edit };

struct TParamField {
    const char* Attr = nullptr;
    TParamType Type = TParamType::Int;
    int DefaultInt = 0;
    QString DefaultText;
    std::function<int(const TBaseDevice&)> GetInt;
    std::function<void(TBaseDevice&, int)> SetInt;
    std::function<QString(const TBaseDevice&)> GetText;
    std::function<void(TBaseDevice&, const QString&)> SetText;

    // ---- On the pages
    TParamControl Control = TParamControl::None;
    const char* ControlName = nullptr; // "Edit_MonTime", "CB_RingNum"
    const TParamPage* Page = nullptr;
    // Grid position on the page: a column is a caption, the control and an explanation.
    int Row = 0;
    int Column = 0;
    QString Caption;
    QString Explanation; // shown right of the control; may be empty
    // Spin: the whole numbers accepted.
    int Min = 0;
    int Max = 0;
    // Combo: the fixed items; the model value of item i is ItemValues[i] when given, else
    // i + ItemOffset. Items the language file may translate are message-table positions in
    // ItemMessages instead (Items then stays empty); ItemTexts() gives the texts in force.
    QStringList Items;
    std::vector<int> ItemMessages;
    int ItemOffset = 0;
    std::vector<int> ItemValues;
    // The model value "Restore To Default" puts on the page where it is not DefaultInt. Text
    // fields are never restored.
    std::optional<int> Restore;
    // Edit: the most characters the user may type (0: no limit); texts from files and devices
    // are shown whole.
    int MaxLength = 0;
    // Edit: shown disabled and read-only.
    bool ShownOnly = false;

    // ---- On the wire (none: not exchanged as part of a parameter block)
    TParamWire Wire;

    // ---- Building a table row
    TParamField& Spin(const TParamPage& page, int row, int column, const char* name, const QString& caption,
                      int min, int max);
    TParamField& Combo(const TParamPage& page, int row, int column, const char* name, const QString& caption,
                       const QStringList& items, int itemOffset = 0);
    TParamField& Combo(const TParamPage& page, int row, int column, const char* name, const QString& caption,
                       const TItemMessages& items, int itemOffset = 0);
    TParamField& Edit(const TParamPage& page, int row, int column, const char* name, const QString& caption,
                      int maxLength);
    TParamField& RestoreTo(int value);
    TParamField& Explained(const QString& text);
    TParamField& WithItemValues(std::vector<int> values);
    TParamField& ReadOnlyOnPage();
    // Carried by the block at the payload offset pos, width bytes wide.
    TParamField& OnWire(const TParamBlock& block, int pos, TWireCoding coding, int width = 1);
    // The same where a shared row is exchanged by some types only: no block, not on the wire.
    TParamField& OnWire(const TParamBlock* block, int pos, TWireCoding coding, int width = 1);

    // ---- Values
    int RestoreValue() const { return Restore.value_or(DefaultInt); }
    // Combo: the items as shown now (message-table items read anew) and their number.
    QStringList ItemTexts() const;
    int ItemCount() const;
    // Combo: the item showing a model value, -1 when none does; and the value of an item.
    int ItemOfValue(int value) const;
    int ValueOfItem(int item) const;
    // Whether the page would take the value as it is: within the spin range, one of the combo's
    // values. Anything else (texts, file-only fields) is always allowed.
    bool Allows(int value) const;
    // "6..600", "1..4", or the values one by one when they do not run without gaps.
    QString AllowedText() const;
};

using TParamFields = std::vector<TParamField>;

// A row bound to an integer (or Boolean) / text member of TModel (or of a base of it).
template <class TModel, class TOwner>
TParamField IntParam(const char* attr, int TOwner::*member, int defaultValue) {
    TParamField f;
    f.Attr = attr;
    f.DefaultInt = defaultValue;
    f.GetInt = [member](const TBaseDevice& d) { return static_cast<const TModel&>(d).*member; };
    f.SetInt = [member](TBaseDevice& d, int v) { static_cast<TModel&>(d).*member = v; };
    return f;
}

template <class TModel, class TOwner>
TParamField BoolParam(const char* attr, bool TOwner::*member, bool defaultValue) {
    TParamField f;
    f.Attr = attr;
    f.Type = TParamType::Bool;
    f.DefaultInt = defaultValue ? 1 : 0;
    f.GetInt = [member](const TBaseDevice& d) { return (static_cast<const TModel&>(d).*member) ? 1 : 0; };
    f.SetInt = [member](TBaseDevice& d, int v) { static_cast<TModel&>(d).*member = v != 0; };
    return f;
}

template <class TModel, class TOwner>
TParamField TextParam(const char* attr, QString TOwner::*member, const QString& defaultValue = QString()) {
    TParamField f;
    f.Attr = attr;
    f.Type = TParamType::Text;
    f.DefaultText = defaultValue;
    f.GetText = [member](const TBaseDevice& d) { return static_cast<const TModel&>(d).*member; };
    f.SetText = [member](TBaseDevice& d, const QString& v) { static_cast<TModel&>(d).*member = v; };
    return f;
}

// The field with that attribute or control name, or null.
const TParamField* FindParamField(const TParamFields& fields, const QString& attrOrControl);

// Every field to its default.
void InitParamFields(TBaseDevice& device, std::span<const TParamField> fields);
// The fields' attributes of <Device>, in table order. Reading throws EProjectFileContent for
// a missing or unreadable number, as the other attributes do.
void ReadParamFields(TBaseDevice& device, const pugi::xml_node& node, std::span<const TParamField> fields);
void WriteParamFields(const TBaseDevice& device, pugi::xml_node node, std::span<const TParamField> fields);

// The model's value of a field as the project file writes it ("700", "true", the text).
QString ParamValueText(const TBaseDevice& device, const TParamField& field);

// ---- Parameter blocks on the wire

// The payload of a block's write command: the version, then every row the block carries at its
// offset; a byte no row covers is filler (FF). Throws EConvertError naming the field for a value
// the wire cannot carry.
QByteArray ParamBlockPayload(const TBaseDevice& device, std::span<const TParamField> fields,
                             const TParamBlock& block, char version);
// The rows the block carries, from the payload of its query's reply into the model. A field that
// is missing or does not decode throws EConvertError before any row is taken; with the block's
// ZeroFromFailure it and every field after it (by offset) are set to 0 (texts to empty) instead.
void TakeParamBlock(TBaseDevice& device, std::span<const TParamField> fields, const TParamBlock& block,
                    const QByteArray& payload);
// The packer of a block's write command over the model's own rows (the model must outlive it).
TParamWriteCmd::TPacker ParamBlockPacker(const TBaseDevice& device, const TParamBlock& block);
