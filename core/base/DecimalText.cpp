/*
 * Converts doubles to decimal text and back without influence from the locale. The portable
 * functions print through snprintf, reduce the result to digits and an exponent, and lay these out
 * again as fixed or scientific; parsing first finds where the number ends, then hands just that
 * piece to strtod. The public functions call <charconv> when the library's feature macro announces
 * floating-point support, and otherwise forward to the portable ones. Both routes share the helper
 * that removes the sign from a fixed text of zero.
 */
#include "core/base/DecimalText.h"

#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace varnik {
namespace {

// Meant for fixed texts: "-0.000" passes, "-0.001" does not, and an exponent's "e" would also make
// it fail.
bool IsZeroText(const std::string& text) {
    return text.find_first_not_of("-0.") == std::string::npos;
}

void DropSignOfZero(std::string& text) {
    if (!text.empty() && text[0] == '-' && IsZeroText(text))
        text.erase(0, 1);
}

[[noreturn]] void FormatFailed() {
    throw std::length_error("a decimal text outgrew the room made for it");
}

} // namespace

namespace portable {
namespace {

// The C library writes and reads the numeric locale's point.
const char* LocalePoint() {
    const char* point = std::localeconv()->decimal_point;
    return point != nullptr && *point != '\0' ? point : ".";
}

// The first point in text replaced by another (one point: the C library's or ".").
std::string WithOtherPoint(const std::string& text, const std::string& from,
                           const std::string& to) {
    const std::size_t at = text.find(from);
    // Returning early covers integers, exponent-only texts, "inf" and "nan", which have no point
    // to replace.
    if (from == to || at == std::string::npos)
        return text;
    std::string replaced = text.substr(0, at);
    replaced += to;
    replaced.append(text, at + from.size());
    return replaced;
}

std::string Printed(const char* pattern, int precision, double value) {
    // The first call only measures; the second writes into a buffer one larger, since snprintf
    // also stores a terminating zero that the final resize cuts off.
    const int size = std::snprintf(nullptr, 0, pattern, precision, value);
    if (size < 0)
        FormatFailed();
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, precision, value);
    text.resize(static_cast<std::size_t>(size));
    return WithOtherPoint(text, LocalePoint(), ".");
}

// strtod stops at a point its locale does not use, so "." is swapped for the locale's point first.
double ReadBack(const std::string& text) {
    return std::strtod(WithOtherPoint(text, ".", LocalePoint()).c_str(), nullptr);
}

// The significant digits and the exponent of the first of them: 1250 is "125", 3.
struct TDigits {
    std::string Digits;
    int Exponent = 0;
};

// Needs the output of "%e", because the 'e' separates digits from exponent. "1.250e+03" gives
// "1250", trimmed to "125", and exponent 3; the trim keeps at least one digit.
TDigits DigitsOf(const std::string& scientific) {
    TDigits digits;
    const std::size_t e = scientific.find('e');
    for (std::size_t i = 0; i < e; ++i) {
        if (scientific[i] >= '0' && scientific[i] <= '9')
            digits.Digits += scientific[i];
    }
    digits.Exponent = std::atoi(scientific.c_str() + e + 1);
    while (digits.Digits.size() > 1 && digits.Digits.back() == '0')
        digits.Digits.pop_back();
    return digits;
}

// Writes the digits as a whole number and shifts the exponent to match, so no point is needed:
// "125" with exponent 3 becomes "125e1", which is 1250.
double ValueOf(const TDigits& digits) {
    return ReadBack(digits.Digits + "e" +
                    std::to_string(digits.Exponent - static_cast<int>(digits.Digits.size()) + 1));
}

// The next number of as many digits up: "129" becomes "13" with the same exponent, "99" "1"
// one higher.
TDigits NextUp(TDigits digits) {
    // Trailing nines would turn into zeros, which TDigits does not keep, so they are cut. The
    // exponent belongs to the first digit and therefore changes only when every digit was a nine.
    std::size_t i = digits.Digits.size();
    while (i > 0 && digits.Digits[i - 1] == '9')
        --i;
    if (i == 0)
        return {"1", digits.Exponent + 1};
    digits.Digits.resize(i);
    ++digits.Digits[i - 1];
    return digits;
}

// The fewest digits that read back as magnitude (finite, above zero); of those the nearest
// to it. Beside a power of two the nearest may miss where the one above does not.
TDigits ShortestDigits(double magnitude) {
    // Precision counts the digits after the first, so the loop tries 1 to 17 digits. Going upwards
    // makes the first text that reads back exactly the shortest, and 17 correctly rounded digits
    // are enough for any double.
    for (int precision = 0; precision < 17; ++precision) {
        const TDigits nearest = DigitsOf(Printed("%.*e", precision, magnitude));
        if (ValueOf(nearest) == magnitude)
            return nearest;
        const TDigits above = NextUp(nearest);
        if (ValueOf(above) == magnitude)
            return above;
    }
    return DigitsOf(Printed("%.*e", 16, magnitude));
}

// The exponent gets at least two digits, as printf writes it: "125" with exponent 3 becomes
// "1.25e+03", and with exponent -5 "1.25e-05".
std::string ScientificText(const TDigits& d) {
    std::string text(1, d.Digits[0]);
    if (d.Digits.size() > 1) {
        text += '.';
        text.append(d.Digits, 1);
    }
    const int exponent = d.Exponent < 0 ? -d.Exponent : d.Exponent;
    text += d.Exponent < 0 ? "e-" : "e+";
    if (exponent < 10)
        text += '0';
    return text + std::to_string(exponent);
}

// An integer is written with its exact digits, as <charconv> writes it: above 2^53 they are not
// the shortest digits with zeros after them.
std::string FixedText(const TDigits& d, double magnitude) {
    // The exponent decides where the point falls. For the digits "125", exponent 3 leaves no
    // fraction and prints 1250, exponent 1 splits them into "12.5", and exponent -2 puts one zero
    // after the point for "0.0125".
    const int count = static_cast<int>(d.Digits.size());
    if (d.Exponent >= count - 1)
        return Printed("%.*f", 0, magnitude);
    if (d.Exponent >= 0)
        return d.Digits.substr(0, static_cast<std::size_t>(d.Exponent) + 1) + "." +
               d.Digits.substr(static_cast<std::size_t>(d.Exponent) + 1);
    return "0." + std::string(static_cast<std::size_t>(-d.Exponent - 1), '0') + d.Digits;
}

// "nan", "inf" or "0" in to_chars' words, or nothing for a finite value other than zero.
bool SpecialText(double value, std::chars_format format, std::string& text) {
    // signbit also sees the sign of -0.0 and of a NaN, which a comparison with 0 would miss.
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value))
        text = sign + "nan";
    else if (std::isinf(value))
        text = sign + "inf";
    else if (value == 0)
        text = sign + (format == std::chars_format::scientific ? "0e+00" : "0");
    else
        return false;
    return true;
}

std::string Shortest(double value, std::chars_format format) {
    std::string text;
    // Must come first, because the digit search is only valid for finite values other than zero.
    if (SpecialText(value, format, text))
        return text;
    const TDigits digits = ShortestDigits(std::fabs(value));
    const std::string sign = value < 0 ? "-" : "";
    if (format == std::chars_format::fixed)
        return sign + FixedText(digits, std::fabs(value));
    if (format == std::chars_format::scientific)
        return sign + ScientificText(digits);
    std::string fixed = FixedText(digits, std::fabs(value));
    std::string scientific = ScientificText(digits);
    // A tie goes to the fixed form: 10000 stays "10000" since "1e+04" is just as long, while
    // 100000 becomes "1e+05".
    return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

bool IsDigit(const char* at, const char* last) {
    return at < last && *at >= '0' && *at <= '9';
}

const char* SkipDigits(const char* at, const char* last) {
    while (IsDigit(at, last))
        ++at;
    return at;
}

// Setting bit 0x20 lowers ASCII letters, so word must be given in lower case. The length test
// keeps the loop from reading past last.
bool StartsWithWord(const char* at, const char* last, const char* word) {
    const std::size_t size = std::strlen(word);
    if (static_cast<std::size_t>(last - at) < size)
        return false;
    for (std::size_t i = 0; i < size; ++i) {
        if ((at[i] | 0x20) != word[i])
            return false;
    }
    return true;
}

// The end of "inf", "infinity", "nan" or "nan(chars)" at at, or nullptr.
const char* EndOfSpecial(const char* at, const char* last) {
    // The longer word is tried first; otherwise "infinity" would end after its third letter.
    if (StartsWithWord(at, last, "infinity"))
        return at + 8;
    if (StartsWithWord(at, last, "inf"))
        return at + 3;
    if (!StartsWithWord(at, last, "nan"))
        return nullptr;
    const char* end = at + 3;
    // The bracketed part counts only when it is closed: for "nan(ab" the end stays just after
    // "nan".
    if (end < last && *end == '(') {
        const char* close = end + 1;
        while (close < last && (std::isalnum(static_cast<unsigned char>(*close)) || *close == '_'))
            ++close;
        if (close < last && *close == ')')
            return close + 1;
    }
    return end;
}

// The end of the decimal number at at in format, or nullptr when none begins there.
const char* EndOfNumber(const char* at, const char* last, std::chars_format format) {
    const char* end = SkipDigits(at, last);
    bool digits = end != at;
    if (end < last && *end == '.') {
        const char* fraction = SkipDigits(end + 1, last);
        // Digits on either side of the point are enough, so "5." and ".5" are numbers but "." is
        // not.
        digits = digits || fraction != end + 1;
        end = fraction;
    }
    if (!digits)
        return nullptr;
    const bool exponentAllowed = (format & std::chars_format::scientific) != std::chars_format{};
    // True for scientific alone; general contains both the fixed and the scientific flag, which
    // leaves the exponent optional.
    const bool exponentNeeded =
        exponentAllowed && (format & std::chars_format::fixed) == std::chars_format{};
    if (exponentAllowed && end < last && (*end == 'e' || *end == 'E')) {
        const char* sign = end + 1;
        if (sign < last && (*sign == '+' || *sign == '-'))
            ++sign;
        // An exponent without digits is not consumed: in general format "1e+" ends after the "1",
        // and in scientific format it is no number at all.
        if (IsDigit(sign, last))
            return SkipDigits(sign, last);
    }
    return exponentNeeded ? nullptr : end;
}

bool HasNonZeroDigit(const char* first, const char* last) {
    // Stopping at the exponent keeps "0e5" a true zero, while "1e-400" shows a nonzero digit and
    // so counts as underflow.
    for (const char* at = first; at < last && *at != 'e' && *at != 'E'; ++at) {
        if (*at >= '1' && *at <= '9')
            return true;
    }
    return false;
}

} // namespace

std::string FormatDecimal(double value) {
    return Shortest(value, std::chars_format::general);
}

std::string FormatDecimal(double value, std::chars_format format) {
    return Shortest(value, format);
}

std::string FormatDecimal(double value, std::chars_format format, int precision) {
    if (format == std::chars_format::general) // as to_chars' general with a precision: %g
        return Printed("%.*g", precision, value);
    std::string text =
        Printed(format == std::chars_format::fixed ? "%.*f" : "%.*e", precision, value);
    // Rounding can leave only zeros behind a minus: -0.0004 with three decimals prints as "-0.000"
    // and becomes "0.000". General and scientific texts keep their sign.
    if (format == std::chars_format::fixed)
        DropSignOfZero(text);
    return text;
}

std::from_chars_result ParseDecimal(const char* first, const char* last, double& value,
                                    std::chars_format format) {
    // The scan starts after a minus, but the text read back starts at first, so strtod applies the
    // sign.
    const char* number = first < last && *first == '-' ? first + 1 : first;
    const char* end = EndOfSpecial(number, last);
    if (end == nullptr)
        end = EndOfNumber(number, last, format);
    if (end == nullptr)
        return {first, std::errc::invalid_argument};
    // Only the recognised prefix is passed on, since strtod by itself would also take leading
    // white space, a plus sign or hexadecimal. The copy also supplies the terminating zero it
    // needs.
    const double read = ReadBack(std::string(first, end));
    // Infinity is an overflow only if the text did not spell it: "1e999" is out of range, "inf" is
    // a value.
    const bool overflow = std::isinf(read) && EndOfSpecial(number, last) == nullptr;
    const bool underflow = read == 0 && HasNonZeroDigit(number, end);
    if (overflow || underflow)
        return {end, std::errc::result_out_of_range};
    value = read;
    return {end, std::errc()};
}

} // namespace portable

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

namespace {

// The most characters of a double's text besides its decimals: a sign, 309 integer digits,
// the point, an exponent.
constexpr std::size_t MostCharactersButDecimals = 320;

// The optional arguments choose the to_chars overload: none, a format, or a format and a
// precision. room must cover the longest result, because text that does not fit throws instead of
// being retried.
template <typename... TFormat>
std::string ToChars(std::size_t room, double value, TFormat... format) {
    std::string text(room, '\0');
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value, format...);
    if (result.ec != std::errc())
        FormatFailed();
    // to_chars writes no terminator, so its end pointer gives the length.
    text.resize(static_cast<std::size_t>(result.ptr - text.data()));
    return text;
}

} // namespace

std::string FormatDecimal(double value) {
    return ToChars(MostCharactersButDecimals, value);
}

std::string FormatDecimal(double value, std::chars_format format) {
    // The longest is the smallest subnormal in fixed form: "0." and 323 zeros before its 5.
    return ToChars(2 * MostCharactersButDecimals + 20, value, format);
}

std::string FormatDecimal(double value, std::chars_format format, int precision) {
    // Requested decimals are added to the fixed allowance: 1e300 with three gets room for 323
    // characters and uses 305.
    const std::size_t decimals = precision > 0 ? static_cast<std::size_t>(precision) : 0;
    std::string text = ToChars(MostCharactersButDecimals + decimals, value, format, precision);
    if (format == std::chars_format::fixed)
        DropSignOfZero(text);
    return text;
}

std::from_chars_result ParseDecimal(const char* first, const char* last, double& value,
                                    std::chars_format format) {
    return std::from_chars(first, last, value, format);
}

#else

// These forwards keep the public signatures identical, so callers need not know which route was
// compiled.
std::string FormatDecimal(double value) {
    return portable::FormatDecimal(value);
}

std::string FormatDecimal(double value, std::chars_format format) {
    return portable::FormatDecimal(value, format);
}

std::string FormatDecimal(double value, std::chars_format format, int precision) {
    return portable::FormatDecimal(value, format, precision);
}

std::from_chars_result ParseDecimal(const char* first, const char* last, double& value,
                                    std::chars_format format) {
    return portable::ParseDecimal(first, last, value, format);
}

#endif

} // namespace varnik
