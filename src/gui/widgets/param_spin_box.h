#pragma once

// A whole-number spin box that never changes a value without a word. QSpinBox clamps what the
// program sets into its range, drops keystrokes that would leave it (700 typed into 6..600
// becomes 70) and puts the last value back when the text is no number. This one shows any value
// the program sets, keeps any text the user types, and steps with the arrows only inside its
// field range; whoever reads it asks HasValidValue() and refuses the action when it is false.

#include <QSpinBox>

class TParamSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit TParamSpinBox(QWidget* parent = nullptr);

    // The whole numbers the field takes.
    void SetFieldRange(int min, int max);
    int FieldMinimum() const { return FMin; }
    int FieldMaximum() const { return FMax; }
    // The text is a whole number within the field range; value() is then that number.
    bool HasValidValue() const;

    void stepBy(int steps) override;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
    QString textFromValue(int value) const override;
    void fixup(QString& input) const override;
    StepEnabled stepEnabled() const override;

private:
    // The value standing for a text that is no whole number; the text is kept in FBadText.
    static constexpr int kNoNumber = std::numeric_limits<int>::min();

    int FMin = 0;
    int FMax = 99;
    mutable QString FBadText;
};
