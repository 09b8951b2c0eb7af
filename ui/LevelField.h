#pragma once
// The interval's level as the Compute options dialog takes it: a field in per cent ("95 %"),
// into which the fraction the command line and the settings use may be typed too: a number
// below 1 reads as a fraction (0.9 is 90 %). Any number stays as typed, so that the dialog
// can refuse one outside 0..100 % with a word rather than put another in its place.

#include <QDoubleSpinBox>

#include <optional>

namespace varnik::ui {

class TLevelField : public QDoubleSpinBox {
    Q_OBJECT

public:
    explicit TLevelField(QWidget* parent = nullptr);

    // The level as a fraction, strictly between 0 and 1; nothing for any other value.
    std::optional<double> Fraction() const;

    QValidator::State validate(QString& text, int& position) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;

private:
    // The per cent a text stands for: the user's decimal separator or a full stop, with or
    // without the unit.
    std::optional<double> PerCentOf(const QString& text) const;
};

} // namespace varnik::ui
