/*
 * Turns lines of UTF-8 text into an RTF document, either as one string or piece by piece into an
 * atomically replaced file. Both ways share AppendParagraph, which decodes a line and escapes each
 * character, so their output is the same. The start text opens a group that the end text closes.
 */
#include "core/io/RtfWriter.h"

#include "core/base/IntegerText.h"
#include "core/base/Utf8.h"

#include <cstdint>
#include <string_view>

namespace varnik {
namespace {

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
    // Each step must consume at least one byte, or the loop would not end.
    while (!line.empty()) {
        const TDecodedCharacter character = DecodeCharacter(line);
        AppendCharacter(rtf, character.CodePoint);
        line.remove_prefix(character.Length);
    }
    rtf += ParagraphEnd;
}

} // namespace

std::string NotesToRtf(const std::vector<std::string>& lines) {
    std::size_t size = DocumentStart.size() + DocumentEnd.size();
    for (const std::string& line : lines)
        size += line.size() + ParagraphEnd.size();
    std::string rtf;
    // An eighth more leaves room for escapes; a text that needs more makes the string grow.
    rtf.reserve(size + size / 8);
    rtf += DocumentStart;
    for (const std::string& line : lines)
        AppendParagraph(rtf, line);
    rtf += DocumentEnd;
    return rtf;
}

TRtfNotesFile::TRtfNotesFile(const std::string& path) : file_(path) {
    file_.Write(DocumentStart);
}

void TRtfNotesFile::AppendLine(std::string_view line) {
    // The buffer is a member so that its storage can be reused from line to line.
    paragraph_.clear();
    AppendParagraph(paragraph_, line);
    file_.Write(paragraph_);
}

void TRtfNotesFile::Commit() {
    // Call this once, after the last line; without it the group stays open and the temporary file
    // is discarded.
    file_.Write(DocumentEnd);
    file_.Commit();
}

} // namespace varnik
