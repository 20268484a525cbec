#include "param_spin_box.h"

#include <QLineEdit>

namespace {
// A whole number as the user may type it: optional sign, digits, surrounding blanks.
bool ParseWhole(const QString& text, int* value) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok && value)
        *value = v;
    return ok;
}
} // namespace

TParamSpinBox::TParamSpinBox(QWidget* parent) : QSpinBox(parent) {
    // The box itself holds every int, so nothing it is given is clamped.
    setRange(kNoNumber, std::numeric_limits<int>::max());
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setValue(0);
}

void TParamSpinBox::SetFieldRange(int min, int max) {
    FMin = min;
    FMax = max;
}

bool TParamSpinBox::HasValidValue() const {
    int v = 0;
    return ParseWhole(cleanText(), &v) && v >= FMin && v <= FMax;
}

void TParamSpinBox::stepBy(int steps) {
    int v = 0;
    if (!ParseWhole(cleanText(), &v))
        v = FMin;
    setValue(qBound(FMin, qBound(FMin, v, FMax) + steps, FMax));
    selectAll();
}

QValidator::State TParamSpinBox::validate(QString&, int&) const {
    // Every text is kept as typed; reading the page judges it.
    return QValidator::Acceptable;
}

int TParamSpinBox::valueFromText(const QString& text) const {
    int v = 0;
    if (ParseWhole(text, &v) && v != kNoNumber) {
        FBadText.clear();
        return v;
    }
    FBadText = text;
    return kNoNumber;
}

QString TParamSpinBox::textFromValue(int value) const {
    return value == kNoNumber ? FBadText : QString::number(value);
}

void TParamSpinBox::fixup(QString&) const {}

QAbstractSpinBox::StepEnabled TParamSpinBox::stepEnabled() const {
    if (isReadOnly())
        return StepNone;
    int v = 0;
    if (!ParseWhole(cleanText(), &v))
        return StepUpEnabled | StepDownEnabled;
    StepEnabled e = StepNone;
    if (v < FMax)
        e |= StepUpEnabled;
    if (v > FMin)
        e |= StepDownEnabled;
    return e;
}
