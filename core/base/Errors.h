#pragma once
// The errors a command can stop with. Each carries the exact text the user sees; the
// desktop program's error box (and varnik-cli's stderr) add a final period when missing.

#include <new>
#include <stdexcept>
#include <string>

namespace varnik {

class VarnikError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An index outside a fixed array's declared range (a 26th code, a 101st event, ...).
class RangeError : public VarnikError {
public:
    RangeError() : VarnikError("Range check error") {}
};

// A text that should hold a whole number but does not ("'12a' is not a valid integer value").
class ConversionError : public VarnikError {
public:
    explicit ConversionError(const std::string& text)
        : VarnikError("'" + text + "' is not a valid integer value") {}
};

// A floating-point operation without a defined result, such as kappa's 0/0.
class FloatError : public VarnikError {
public:
    using VarnikError::VarnikError;
    static FloatError Invalid() { return FloatError("Invalid floating point operation"); }
};

// A file that cannot be read or written; the text names the file and the system's reason.
class FileError : public VarnikError {
public:
    using VarnikError::VarnikError;
};

// The text of an error as the error box shows it: with a period at the end.
inline std::string WithFinalPeriod(std::string text) {
    if (text.empty() || text.back() != '.')
        text += '.';
    return text;
}

// What the user is told when memory runs out.
inline constexpr const char* NotEnoughMemoryText = "Not enough memory.";

// The text the user sees for any error that stops a command.
inline std::string ErrorText(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr)
        return NotEnoughMemoryText;
    return WithFinalPeriod(error.what());
}

} // namespace varnik
