#pragma once
// Decimal text of doubles, written and read the same under every locale ("." always), as
// std::to_chars and std::from_chars do. Unlike to_chars into a fixed buffer these cannot
// fail: the text grows to whatever the value needs (1e300 with three decimals is 305
// characters). A standard library without the floating-point overloads of <charconv> (an
// older libc++, as in the WebAssembly build) gets the same bytes from the C library's
// correctly rounded printf and strtod.

#include <charconv>
#include <string>

namespace varnik {

// The shortest text that reads back as value, fixed or scientific whichever is shorter:
// std::to_chars(first, last, value).
std::string FormatDecimal(double value);
// The shortest text in one format that reads back as value: std::to_chars(first, last,
// value, format).
std::string FormatDecimal(double value, std::chars_format format);
// value rounded to precision digits after the point: std::to_chars(first, last, value,
// format, precision) for fixed or scientific. A fixed text that rounds to zero has no sign
// ("0.000", not "-0.000"): the program never writes a negative zero.
std::string FormatDecimal(double value, std::chars_format format, int precision);

// std::from_chars(first, last, value, format) for a double: the longest prefix in format
// (no leading "+" or white space; "inf" and "nan" read), ptr past it; errc::invalid_argument
// with nothing read, errc::result_out_of_range when it overflows (value unchanged).
std::from_chars_result ParseDecimal(const char* first, const char* last, double& value,
                                    std::chars_format format = std::chars_format::general);

namespace portable {
// The C library's way to the same results, used where <charconv> has no doubles; built on
// every platform so that its bytes can be compared with <charconv>'s.
std::string FormatDecimal(double value);
std::string FormatDecimal(double value, std::chars_format format);
std::string FormatDecimal(double value, std::chars_format format, int precision);
std::from_chars_result ParseDecimal(const char* first, const char* last, double& value,
                                    std::chars_format format);
} // namespace portable

} // namespace varnik
