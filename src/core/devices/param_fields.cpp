/*
 * Implements the parameter-field tables. The builder methods fill in a field's page, control and
 * wire data and return the field, so a table row is written as one chained expression. The value
 * helpers map combo items to model values and check values against the page's ranges. The table
 * routines run each field's getter and setter to set defaults, read and write project-file
 * attributes, and build or take a parameter block's payload. Both block routines walk the rows
 * sorted by payload offset.
 */
#include "param_fields.h"

#include "base_device.h"
#include "i18n/messages.h"
#include "project_file.h"
#include "util/errors.h"

#include <algorithm>

namespace ParamPage {
const TParamPage General{"Page_General", "General Parameter"};
const TParamPage Password{"Page_Password", "Passwrod"};
const TParamPage Advanced{"Page_Advanced", "Advanced"};
} // namespace ParamPage

namespace {
// Shared by every page builder. The page is kept by address, so it must outlive the field, as the
// ParamPage constants do.
void Place(TParamField& f, TParamControl control, const TParamPage& page, int row, int column,
           const char* name, const QString& caption) {
    f.Control = control;
    f.Page = &page;
    f.Row = row;
    f.Column = column;
    f.ControlName = name;
    f.Caption = caption;
}
} // namespace

TParamField& TParamField::Spin(const TParamPage& page, int row, int column, const char* name,
                               const QString& caption, int min, int max) {
    Place(*this, TParamControl::Spin, page, row, column, name, caption);
    Min = min;
    Max = max;
    return *this;
}

TParamField& TParamField::Combo(const TParamPage& page, int row, int column, const char* name,
                                const QString& caption, const QStringList& items, int itemOffset) {
    Place(*this, TParamControl::Combo, page, row, column, name, caption);
    Items = items;
    ItemOffset = itemOffset;
    return *this;
}

TParamField& TParamField::Combo(const TParamPage& page, int row, int column, const char* name,
                                const QString& caption, const TItemMessages& items, int itemOffset) {
    Place(*this, TParamControl::Combo, page, row, column, name, caption);
    // Only ItemMessages is set; Items stays as it was (empty on a new field), so ItemTexts looks
    // the texts up again on each call.
    ItemMessages = items.Positions;
    ItemOffset = itemOffset;
    return *this;
}

TParamField& TParamField::Edit(const TParamPage& page, int row, int column, const char* name,
                               const QString& caption, int maxLength) {
    Place(*this, TParamControl::Edit, page, row, column, name, caption);
    MaxLength = maxLength;
    return *this;
}

TParamField& TParamField::RestoreTo(int value) {
    Restore = value;
    return *this;
}

TParamField& TParamField::Explained(const QString& text) {
    Explanation = text;
    return *this;
}

TParamField& TParamField::WithItemValues(std::vector<int> values) {
    ItemValues = std::move(values);
    return *this;
}

TParamField& TParamField::ReadOnlyOnPage() {
    ShownOnly = true;
    return *this;
}

TParamField& TParamField::OnWire(const TParamBlock& block, int pos, TWireCoding coding, int width) {
    Wire = {&block, pos, coding, width};
    return *this;
}

// A null block leaves Wire unchanged, so the row stays off the wire for types that do not exchange
// it.
TParamField& TParamField::OnWire(const TParamBlock* block, int pos, TWireCoding coding, int width) {
    return block ? OnWire(*block, pos, coding, width) : *this;
}

// Message-table items are looked up on each call, so a language change shows up without rebuilding
// the table.
QStringList TParamField::ItemTexts() const {
    if (ItemMessages.empty())
        return Items;
    QStringList texts;
    for (const int position : ItemMessages)
        texts << GetMsg(position);
    return texts;
}

int TParamField::ItemCount() const {
    return ItemMessages.empty() ? static_cast<int>(Items.size()) : static_cast<int>(ItemMessages.size());
}

// Linear scan in item order; if two items share a value, the first one is returned.
int TParamField::ItemOfValue(int value) const {
    for (int i = 0; i < ItemCount(); ++i)
        if (ValueOfItem(i) == value)
            return i;
    return -1;
}

// With ItemOffset 1 and no ItemValues, item 0 gives 1 and item 3 gives 4. When ItemValues is given
// it must have an entry for every item, or at() throws.
int TParamField::ValueOfItem(int item) const {
    if (!ItemValues.empty())
        return ItemValues.at(static_cast<std::size_t>(item));
    return item + ItemOffset;
}

bool TParamField::Allows(int value) const {
    switch (Control) {
    case TParamControl::Spin:
        return value >= Min && value <= Max;
    case TParamControl::Combo:
        return ItemOfValue(value) >= 0;
    // Edit and None fields have no range on the page, so any value passes.
    default:
        return true;
    }
}

QString TParamField::AllowedText() const {
    if (Control == TParamControl::Spin)
        return QStringLiteral("%1..%2").arg(Min).arg(Max);
    if (Control != TParamControl::Combo || ItemCount() == 0)
        return QString();
    // Values 1,2,3,4 give "1..4"; values 0,5,10 give "0, 5, 10". A single item counts as
    // contiguous and gives "v..v".
    bool contiguous = true;
    for (int i = 1; i < ItemCount(); ++i)
        contiguous = contiguous && ValueOfItem(i) == ValueOfItem(i - 1) + 1;
    if (contiguous)
        return QStringLiteral("%1..%2").arg(ValueOfItem(0)).arg(ValueOfItem(ItemCount() - 1));
    QStringList values;
    for (int i = 0; i < ItemCount(); ++i)
        values << QString::number(ValueOfItem(i));
    return values.join(QStringLiteral(", "));
}

// The first match in table order wins. ControlName is checked for null because fields kept only in
// the project file have no control.
const TParamField* FindParamField(const TParamFields& fields, const QString& attrOrControl) {
    for (const TParamField& f : fields)
        if (QLatin1String(f.Attr) == attrOrControl ||
            (f.ControlName && QLatin1String(f.ControlName) == attrOrControl))
            return &f;
    return nullptr;
}

void InitParamFields(TBaseDevice& device, std::span<const TParamField> fields) {
    for (const TParamField& f : fields) {
        // Boolean fields go through SetInt with their 0/1 DefaultInt.
        if (f.Type == TParamType::Text)
            f.SetText(device, f.DefaultText);
        else
            f.SetInt(device, f.DefaultInt);
    }
}

void ReadParamFields(TBaseDevice& device, const pugi::xml_node& node, std::span<const TParamField> fields) {
    for (const TParamField& f : fields) {
        switch (f.Type) {
        case TParamType::Int:
            f.SetInt(device, ProjectFile::ReadInt(node, f.Attr));
            break;
        case TParamType::Bool:
            // The Boolean attribute is turned into the 0/1 integer that BoolParam's setter
            // expects.
            f.SetInt(device, ProjectFile::ReadBool(node, f.Attr) ? 1 : 0);
            break;
        case TParamType::Text:
            f.SetText(device, ProjectFile::ReadStr(node, f.Attr));
            break;
        }
    }
}

void WriteParamFields(const TBaseDevice& device, pugi::xml_node node, std::span<const TParamField> fields) {
    for (const TParamField& f : fields)
        ProjectFile::WriteStr(node, f.Attr, ParamValueText(device, f));
}

// Text leaves the switch and falls through to GetText; the integer types never call GetText.
QString ParamValueText(const TBaseDevice& device, const TParamField& field) {
    switch (field.Type) {
    case TParamType::Int:
        return QString::number(field.GetInt(device));
    case TParamType::Bool:
        return field.GetInt(device) ? QStringLiteral("true") : QStringLiteral("false");
    case TParamType::Text:
        break;
    }
    return field.GetText(device);
}

namespace {
// The block's rows in payload order.
std::vector<const TParamField*> BlockRows(std::span<const TParamField> fields, const TParamBlock& block) {
    std::vector<const TParamField*> rows;
    for (const TParamField& f : fields)
        if (f.Wire.OnWire() && f.Wire.Block == &block)
            rows.push_back(&f);
    // Rows at the same offset keep their table order; ParamBlockPayload then rejects the later one
    // as an overlap.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TParamField* a, const TParamField* b) { return a->Wire.Pos < b->Wire.Pos; });
    return rows;
}

// A row's value as it came off the wire.
struct TWireValue {
    int Int = 0;
    QString Text;
};

// Only the field that matches the row's type is filled; the other stays 0 or empty. WireText and
// WireInt can throw EConvertError, which TakeParamBlock handles.
TWireValue DecodeRow(const TParamField& f, const QByteArray& payload) {
    if (f.Type == TParamType::Text)
        return {0, WireText(f.Wire, payload)};
    return {WireInt(f.Wire, payload), QString()};
}
} // namespace

QByteArray ParamBlockPayload(const TBaseDevice& device, std::span<const TParamField> fields,
                             const TParamBlock& block, char version) {
    // Byte 0 is the version, so a row at offset 0 fails the overlap check below.
    QByteArray payload(1, version);
    for (const TParamField* f : BlockRows(fields, block)) {
        const QByteArray bytes = f->Type == TParamType::Text ? WireBytes(f->Wire, f->GetText(device), f->Attr)
                                                             : WireBytes(f->Wire, f->GetInt(device), f->Attr);
        // Rows come in offset order and the payload has already grown to the previous row's end.
        // So a row starting before payload.size() would write over earlier bytes.
        if (f->Wire.Pos < payload.size())
            throw EConvertError(QStringLiteral("%1 of the %2 overlaps another field at %3")
                                    .arg(QLatin1String(f->Attr), QLatin1String(block.Name))
                                    .arg(f->Wire.Pos));
        // Any gap between the previous row's end and this row is padded with filler, so every byte
        // no row covers stays kFiller.
        if (payload.size() < f->Wire.End())
            payload.append(QByteArray(f->Wire.End() - payload.size(), kFiller));
        // The value is encoded before the checks, so a value the wire cannot carry throws first,
        // naming the field.
        payload.replace(f->Wire.Pos, bytes.size(), bytes);
    }
    return payload;
}

void TakeParamBlock(TBaseDevice& device, std::span<const TParamField> fields, const TParamBlock& block,
                    const QByteArray& payload) {
    // Every row is decoded before the first goes into the model: a reply that fails is not taken
    // in part.
    const std::vector<const TParamField*> rows = BlockRows(fields, block);
    // A default-constructed TWireValue is 0 with an empty text; this is what the rows left after a
    // failure with ZeroFromFailure receive.
    std::vector<TWireValue> values(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        try {
            values[i] = DecodeRow(*rows[i], payload);
        } catch (const EConvertError&) {
            if (!block.ZeroFromFailure)
                throw;
            break; // this row and the rest stay 0
        }
    }
    // Every row is written, the zeroed ones included. So after a partial failure the decoded rows
    // take their values and the rest become 0 or empty.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->Type == TParamType::Text)
            rows[i]->SetText(device, values[i].Text);
        else
            rows[i]->SetInt(device, values[i].Int);
    }
}

TParamWriteCmd::TPacker ParamBlockPacker(const TBaseDevice& device, const TParamBlock& block) {
    // Device and block are captured by reference, and the fields are fetched when the packer runs.
    // The payload therefore shows the model at send time, not at the time the packer was built.
    return [&device, &block](char version) {
        return ParamBlockPayload(device, device.ParamFields(), block, version);
    };
}
