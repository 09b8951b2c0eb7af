// The decimal texts of the whole program: the C library's way (the WebAssembly build's)
// gives the same bytes as <charconv>, and no value is too large or too small to be written.

#include "core/base/DecimalText.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace varnik {
namespace {

// Checks two ways of writing and reading doubles as text against each other: the plain functions
// and their namesakes in portable. One pool of awkward values feeds both the comparison of written
// texts and the round trip, in which texts from the plain writer go through the portable reader.
// Fixed expected texts pin down long numbers, signs of zero and ties, and a list of good and
// malformed inputs compares how far each reader gets. Both comparison tests ask for a German
// locale first, because C library number functions follow the process locale.
constexpr double Infinity = std::numeric_limits<double>::infinity();

// Values where texts go wrong: signs of zero, not-a-number and infinities, the ends of the
// range, ties, powers of two (whose lower neighbour is nearer than the upper), long fixed
// forms, and a seeded spread of bit patterns.
std::vector<double> HardValues() {
    // Some entries differ from what they seem: 9007199254740993 is 2^53 + 1, which no double
    // holds, so the literal becomes 9007199254740992.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  Infinity,
                                  -Infinity,
                                  std::nan(""),
                                  -std::nan(""),
                                  1e60,
                                  1e300,
                                  -1e300,
                                  1e-7,
                                  1e-5,
                                  123456.0,
                                  1e16,
                                  1e21,
                                  1e22,
                                  1e23,
                                  0.1,
                                  0.3,
                                  2.0 / 3.0,
                                  0.125,
                                  0.375,
                                  2.5,
                                  -2.5,
                                  1e-320,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(),
                                  9007199254740993.0,
                                  0.7692307692307693,
                                  5e-324,
                                  1.7976931348623157e308};
    // 2^-1074 is the smallest subnormal double. Steps of 7 give 300 powers, the last of them
    // 2^1019.
    for (int exponent = -1074; exponent <= 1023; exponent += 7)
        values.push_back(std::ldexp(1.0, exponent));
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(20270103);
    for (int i = 0; i < 4000; ++i) {
        // A raw 64-bit pattern may be a NaN, an infinity or a subnormal as well as an ordinary
        // number.
        const double value = std::bit_cast<double>(random());
        values.push_back(value);
        // Everyday magnitudes, which raw patterns seldom hit: multiples of a thousandth from 0 to
        // 99999.999.
        values.push_back(static_cast<double>(random() % 100000000) / 1000.0);
    }
    return values;
}

std::string Label(double value) {
    // 17 digits after the point make 18 significant ones; 17 already tell any two doubles apart,
    // so a failure message identifies its value.
    return FormatDecimal(value, std::chars_format::scientific, 17);
}

TEST(DecimalText, PortableWritesTheBytesOfCharconv) {
    // Null means the locale is not installed. The locale then stays as it was, and the comparison
    // still runs without the comma.
    const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    for (const double value : HardValues()) {
        ASSERT_EQ(FormatDecimal(value), portable::FormatDecimal(value)) << Label(value);
        for (const auto format : {std::chars_format::fixed, std::chars_format::scientific}) {
            ASSERT_EQ(FormatDecimal(value, format), portable::FormatDecimal(value, format))
                << Label(value);
            // Zero decimals brings out ties, such as 2.5 in fixed form; 17 asks for more digits
            // than the shortest text needs.
            for (const int precision : {0, 1, 2, 3, 6, 17})
                ASSERT_EQ(FormatDecimal(value, format, precision),
                          portable::FormatDecimal(value, format, precision))
                    << Label(value) << " to " << precision << (comma ? " under de_DE" : "");
        }
    }
    // The locale belongs to the whole process, so later tests would inherit the comma.
    std::setlocale(LC_ALL, "C");
}

// A fixed-point buffer of 64 bytes once left the rest of a tolerance of 1e60 s as stack
// bytes: every value is written whole, in both ways.
TEST(DecimalText, FixedFormOfAnyMagnitude) {
    struct TCase {
        double Value;
        int Decimals;
        std::string Text;
    };
    // The double nearest 1e60 lies just below it and has 60 digits; with the point and three
    // decimals that is 64 characters, before any terminator. A negative value that rounds to zero
    // loses its minus, so -0.0004 gives 0.000 while -0.0006 gives -0.001. 2.5 and 0.125 are exact
    // in binary, hence true ties, and go to the even digit: 2 and 0.12.
    const TCase cases[] = {
        {1e60, 3, "999999999999999949387135297074018866963645011013410073083904.000"},
        {1e300, 0, FormatDecimal(1e300, std::chars_format::fixed)},
        {-0.0, 3, "0.000"},
        {-0.0004, 3, "0.000"},
        {-0.0006, 3, "-0.001"},
        {Infinity, 3, "inf"},
        {-Infinity, 1, "-inf"},
        {std::nan(""), 2, "nan"},
        {2.5, 0, "2"},
        {0.125, 2, "0.12"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(c.Text, FormatDecimal(c.Value, std::chars_format::fixed, c.Decimals))
            << Label(c.Value);
        EXPECT_EQ(c.Text, portable::FormatDecimal(c.Value, std::chars_format::fixed, c.Decimals))
            << Label(c.Value);
    }
    // A 1 followed by 300 places makes 301 characters, with no point.
    EXPECT_EQ(301u, FormatDecimal(1e300, std::chars_format::fixed).size());
    EXPECT_EQ(1e300, std::stod(FormatDecimal(1e300, std::chars_format::fixed)));
    EXPECT_EQ(1e300 + 0, std::stod(FormatDecimal(1e300, std::chars_format::fixed, 5)));
    EXPECT_EQ("1e+60", FormatDecimal(1e60));
    // Without a format the sign of zero stays, unlike the fixed form with three decimals above.
    EXPECT_EQ("-0", FormatDecimal(-0.0));
    // The 5 stands in the 324th decimal place, so 323 zeros come before it.
    EXPECT_EQ(std::string("0.") + std::string(323, '0') + "5",
              FormatDecimal(5e-324, std::chars_format::fixed));
}

// The value is kept as text because a NaN never equals itself and -0.0 equals 0.0; as doubles, the
// first would fail and the second would hide a lost sign.
struct TParseResult {
    std::ptrdiff_t Read;
    std::errc Error;
    std::string Value;
};

TParseResult Parsed(bool portableWay, const std::string& text, std::chars_format format) {
    double value = -12.5; // stays when nothing is read
    const auto result =
        portableWay ? portable::ParseDecimal(text.data(), text.data() + text.size(), value, format)
                    : ParseDecimal(text.data(), text.data() + text.size(), value, format);
    // The pointer becomes a count of characters read, comparable between calls that each have
    // their own string. Formatting the value also shows whether a failed read changed it.
    return {result.ptr - text.data(), result.ec, FormatDecimal(value)};
}

TEST(DecimalText, PortableReadsAsCharconv) {
    // Several texts are ones where strtod and std::from_chars part ways: strtod skips leading
    // blanks, takes a plus sign and reads 0x10 as 16. Others break off midway, such as 1e+, where
    // the count shows whether both readers stop at the same character.
    const char* texts[] = {"2.5",
                           ".95",
                           "5.",
                           "1e60",
                           "1E-3",
                           "1e400",
                           "-1e400",
                           "-0",
                           "-0.0",
                           "inf",
                           "-INF",
                           "Infinity",
                           "nan",
                           "nan(x1)",
                           "nanx",
                           "",
                           "-",
                           "+1",
                           " 1",
                           "1,5",
                           "1e",
                           "1e+",
                           "2.5e+3x",
                           ".",
                           "-.5",
                           "0x10",
                           "00012.50",
                           "1e-400",
                           "123456789012345678901234567890",
                           "4.3",
                           "0.29",
                           "1e-320"};
    // Under a decimal comma, strtod would read 1,5 whole and stop at the point in 2.5.
    const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    for (const char* text : texts) {
        // The format changes what counts as a number: for std::from_chars, fixed stops 1e60 after
        // the 1, and scientific refuses 2.5 for want of an exponent.
        for (const auto format : {std::chars_format::general, std::chars_format::fixed,
                                  std::chars_format::scientific}) {
            const TParseResult expected = Parsed(false, text, format);
            const TParseResult got = Parsed(true, text, format);
            EXPECT_EQ(expected.Read, got.Read) << "'" << text << "'";
            EXPECT_EQ(expected.Error, got.Error) << "'" << text << "'";
            EXPECT_EQ(expected.Value, got.Value)
                << "'" << text << "'" << (comma ? " under de_DE" : "");
        }
    }
    std::setlocale(LC_ALL, "C");
}

TEST(DecimalText, WrittenTextsReadBack) {
    for (const double value : HardValues()) {
        // A NaN would fail the equality below even when read correctly.
        if (std::isnan(value))
            continue;
        for (const std::string& text :
             {FormatDecimal(value), FormatDecimal(value, std::chars_format::fixed)}) {
            double read = 0;
            const auto result = portable::ParseDecimal(text.data(), text.data() + text.size(), read,
                                                       std::chars_format::general);
            ASSERT_EQ(std::errc(), result.ec) << text;
            // Reading must reach the end of the text; a reader that stopped early could still
            // report no error.
            ASSERT_EQ(text.data() + text.size(), result.ptr) << text;
            // Exact equality is meant: the shortest text still has to identify one double.
            ASSERT_EQ(value, read) << text;
        }
    }
}

} // namespace
} // namespace varnik
