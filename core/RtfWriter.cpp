#include "RtfWriter.h"

#include "Errors.h"
#include "IntegerText.h"
#include "Utf8.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string_view>
#include <system_error>

namespace varnik {
namespace {

namespace fs = std::filesystem;

// A fixed-pitch font, so the matrices and the alignment display keep their columns in a
// word processor; \fs20 is 10 points.
constexpr std::string_view DocumentStart =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1"
    "{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier New;}}\n"
    "\\pard\\plain\\f0\\fs20\n";
constexpr std::string_view ParagraphEnd = "\\par\n";
constexpr std::string_view DocumentEnd = "}\n";

// \uN takes a signed 16-bit number; "?" is what a reader without Unicode shows instead.
void AppendUnicodeUnit(std::string& rtf, char16_t unit) {
    rtf += "\\u";
    AppendInteger(rtf, static_cast<std::int16_t>(unit));
    rtf += '?';
}

void AppendHexByte(std::string& rtf, unsigned value) {
    constexpr std::string_view digits = "0123456789abcdef";
    rtf += "\\'";
    rtf += digits[(value >> 4) & 0xF];
    rtf += digits[value & 0xF];
}

void AppendCharacter(std::string& rtf, char32_t c) {
    if (c == '\t') {
        // The space ends the control word; a reader drops it.
        rtf += "\\tab ";
    } else if (c == '\\' || c == '{' || c == '}') {
        rtf += '\\';
        rtf += static_cast<char>(c);
    } else if (c < 0x20) {
        AppendHexByte(rtf, static_cast<unsigned>(c));
    } else if (c < 0x80) {
        rtf += static_cast<char>(c);
    } else if (c < 0x10000) {
        AppendUnicodeUnit(rtf, static_cast<char16_t>(c));
    } else {
        const char32_t offset = c - 0x10000;
        AppendUnicodeUnit(rtf, static_cast<char16_t>(0xD800 + (offset >> 10)));
        AppendUnicodeUnit(rtf, static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
    }
}

void AppendParagraph(std::string& rtf, std::string_view line) {
    while (!line.empty()) {
        const TDecodedCharacter character = DecodeCharacter(line);
        AppendCharacter(rtf, character.CodePoint);
        line.remove_prefix(character.Length);
    }
    rtf += ParagraphEnd;
}

[[noreturn]] void ThrowCannotCreate(const std::string& path, const std::string& reason) {
    throw FileError("Cannot create file \"" + path + "\". " + reason);
}

std::string ErrnoReason(int error) {
    return std::generic_category().message(error);
}

// A short name of its own, so that a target name near the length limit still leaves room.
fs::path TemporaryNameBeside(const fs::path& target) {
    std::random_device device;
    constexpr std::string_view digits = "0123456789abcdef";
    std::string name = ".notes-";
    std::uint64_t bits = (std::uint64_t{device()} << 32) | device();
    for (int i = 0; i < 12; ++i, bits >>= 4)
        name += digits[bits & 0xF];
    name += ".tmp";
    return target.parent_path() / name;
}

// Refuses, before anything is written, a target that could not be replaced by a user
// allowed to write it: a directory, or an existing file that is read-only to us.
void CheckTargetReplaceable(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (fs::is_directory(status))
        ThrowCannotCreate(path, ErrnoReason(EISDIR));
    if (!fs::is_regular_file(status))
        return;
    // Opening for appending writes nothing and changes nothing.
    std::FILE* probe = std::fopen(path.c_str(), "ab");
    if (probe == nullptr)
        ThrowCannotCreate(path, ErrnoReason(errno));
    std::fclose(probe);
}

// Creates a new file that did not exist before ("x": never opens someone else's file).
std::FILE* CreateTemporaryFile(const std::string& path, fs::path& temporary) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = TemporaryNameBeside(path);
        if (std::FILE* file = std::fopen(temporary.string().c_str(), "wbx"))
            return file;
        if (errno != EEXIST)
            break;
    }
    ThrowCannotCreate(path, ErrnoReason(errno));
}

// Writes and closes file; on failure removes it and throws.
void FillTemporaryFile(std::FILE* file, const fs::path& temporary, const std::string& path,
                       const std::string& content) {
    const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size() &&
                         std::fflush(file) == 0;
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    const int closeError = errno;
    if (written && closed)
        return;
    std::error_code ignored;
    fs::remove(temporary, ignored);
    ThrowCannotCreate(path, ErrnoReason(written ? closeError : writeError));
}

} // namespace

std::string NotesToRtf(const std::vector<std::string>& lines) {
    std::size_t size = DocumentStart.size() + DocumentEnd.size();
    for (const std::string& line : lines)
        size += line.size() + ParagraphEnd.size();
    std::string rtf;
    rtf.reserve(size + size / 8);
    rtf += DocumentStart;
    for (const std::string& line : lines)
        AppendParagraph(rtf, line);
    rtf += DocumentEnd;
    return rtf;
}

void WriteFileAtomically(const std::string& path, const std::string& content) {
    CheckTargetReplaceable(path);
    fs::path temporary;
    std::FILE* file = CreateTemporaryFile(path, temporary);
    FillTemporaryFile(file, temporary, path, content);
    std::error_code error;
    // The new file keeps the old one's permissions, as an in-place write would.
    const fs::file_status old = fs::status(path, error);
    if (!error && fs::is_regular_file(old))
        fs::permissions(temporary, old.permissions(), error);
    fs::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        ThrowCannotCreate(path, error.message());
    }
}

} // namespace varnik
