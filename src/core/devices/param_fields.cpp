#include "param_fields.h"

#include "base_device.h"
#include "i18n/messages.h"
#include "project_file.h"

namespace ParamPage {
const TParamPage General{"Page_General", "General Parameter"};
const TParamPage Password{"Page_Password", "Passwrod"};
const TParamPage Advanced{"Page_Advanced", "Advanced"};
} // namespace ParamPage

namespace {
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

int TParamField::ItemOfValue(int value) const {
    for (int i = 0; i < ItemCount(); ++i)
        if (ValueOfItem(i) == value)
            return i;
    return -1;
}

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
    default:
        return true;
    }
}

QString TParamField::AllowedText() const {
    if (Control == TParamControl::Spin)
        return QStringLiteral("%1..%2").arg(Min).arg(Max);
    if (Control != TParamControl::Combo || ItemCount() == 0)
        return QString();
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

const TParamField* FindParamField(const TParamFields& fields, const QString& attrOrControl) {
    for (const TParamField& f : fields)
        if (QLatin1String(f.Attr) == attrOrControl ||
            (f.ControlName && QLatin1String(f.ControlName) == attrOrControl))
            return &f;
    return nullptr;
}

void InitParamFields(TBaseDevice& device, std::span<const TParamField> fields) {
    for (const TParamField& f : fields) {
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
