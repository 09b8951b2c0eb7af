/*
 * Reads and shows a percentage in a spin box that also takes fractions. PerCentOf does the parsing
 * for both validate and valueFromText, so what is accepted is also what is stored, to two
 * decimals. Fraction turns the value into the form callers use.
 */
#include "ui/LevelField.h"

#include <QLocale>

#include <cmath>

namespace varnik::ui {

namespace {

// Wide, so that an odd number typed stays as typed (and is refused) instead of being held to
// a bound.
constexpr double Widest = 1e6;
const QString Unit = QStringLiteral(" %");

std::optional<double> NumberIn(const QString& text, QLocale locale) {
    // With a full stop as the group separator, "1.500" would read as 1500; refused here, it reads
    // as 1.5 in the C locale.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool isNumber = false;
    const double number = locale.toDouble(text, &isNumber);
    if (!isNumber || !std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace

TLevelField::TLevelField(QWidget* parent) : QDoubleSpinBox(parent) {
    setDecimals(2);
    setRange(-Widest, Widest);
    setSingleStep(0.5);
    setSuffix(Unit);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

// "0.9" and "0.9 %" both give 90, while "1" stays 1 per cent.
std::optional<double> TLevelField::PerCentOf(const QString& text) const {
    QString number = text.trimmed();
    if (number.endsWith(QLatin1Char('%')))
        number.chop(1);
    number = number.trimmed();
    std::optional<double> value = NumberIn(number, locale());
    if (!value)
        value = NumberIn(number, QLocale::c());
    if (!value)
        return std::nullopt;
    // The command line's form: a fraction.
    return std::abs(*value) < 1.0 ? *value * 100.0 : *value;
}

QValidator::State TLevelField::validate(QString& text, int& /*position*/) const {
    if (PerCentOf(text))
        return QValidator::Acceptable;
    // On the way to a number: "", "-", "0." and the like.
    QString begun = text.trimmed();
    if (begun.endsWith(QLatin1Char('%')))
        begun.chop(1);
    begun = begun.trimmed();
    // An added 0 completes a number just begun: "1e" becomes "1e0".
    if (begun.isEmpty() || PerCentOf(begun + QLatin1Char('0')))
        return QValidator::Intermediate;
    return QValidator::Invalid;
}

double TLevelField::valueFromText(const QString& text) const {
    // Text that isn't a number keeps the current value.
    return PerCentOf(text).value_or(value());
}

QString TLevelField::textFromValue(double value) const {
    return locale().toString(value, 'g', 6);
}

std::optional<double> TLevelField::Fraction() const {
    const double fraction = value() / 100.0;
    // 95 gives 0.95; 0 and 100 give nothing.
    if (!(fraction > 0.0 && fraction < 1.0))
        return std::nullopt;
    return fraction;
}

} // namespace varnik::ui
