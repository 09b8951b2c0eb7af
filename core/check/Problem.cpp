/*
 * Turns problem kinds, severities and raw file text into the words a message shows, and finds the
 * first error in a report. The functions keep no state. Quoted relies on Printable for its cutting
 * and escaping.
 */
#include "core/check/Problem.h"

#include "core/base/Utf8.h"

namespace varnik {

std::string_view KindName(TProblemKind kind) {
    switch (kind) {
    case TProblemKind::NotEventFile:
        return "not-event-file";
    case TProblemKind::CodeListsDiffer:
        return "code-lists-differ";
    case TProblemKind::TooManyCodes:
        return "too-many-codes";
    case TProblemKind::UndefinedCode:
        return "undefined-code";
    case TProblemKind::SegmentTooLong:
        return "segment-too-long";
    case TProblemKind::EmptySegment:
        return "empty-segment";
    case TProblemKind::EmptyEvent:
        return "empty-event";
    case TProblemKind::MissingSessionEnd:
        return "missing-session-end";
    case TProblemKind::SegmentCountDiffers:
        return "segment-count-differs";
    case TProblemKind::SessionCountDiffers:
        return "session-count-differs";
    case TProblemKind::CaseVariantCode:
        return "case-variant-code";
    case TProblemKind::EmptyDeclaredCode:
        return "empty-declared-code";
    case TProblemKind::DeclaredCodeEnding:
        return "declared-code-ending";
    case TProblemKind::UnclosedLabel:
        return "unclosed-label";
    case TProblemKind::CommaWordWithText:
        return "comma-word-with-text";
    case TProblemKind::ReportRowName:
        return "report-row-name";
    }
    // Reached only by a value that is none of the enumerators; the switch has no default, so a new
    // kind needs its own case above.
    return "unknown";
}

TSeverity SeverityOf(TProblemKind kind) {
    // Depends on the order of the enumerators: those from CaseVariantCode on are warnings. A new
    // error kind must stand before it, as EmptyDeclaredCode does.
    return kind >= TProblemKind::CaseVariantCode ? TSeverity::Warning : TSeverity::Error;
}

std::string_view SeverityName(TSeverity severity) {
    return severity == TSeverity::Error ? "error" : "warning";
}

std::string Printable(std::string_view text) {
    constexpr std::size_t MostBytes = 80;
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string shown;
    std::size_t at = 0;
    // The limit is tested only where a character starts, so one that begins at byte 79 is still
    // taken whole. Exactly 80 plain letters pass uncut; with 81 the last gives way to the
    // ellipsis.
    while (at < text.size() && at < MostBytes) {
        const auto c = static_cast<unsigned char>(text[at]);
        // Whole characters only; a byte that is not part of one is shown by its value.
        const std::size_t length = DecodeCharacter(text.substr(at)).Length;
        // Escaping lengthens the text: a tab, one byte, becomes the four characters \x09.
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && length == 1)) {
            shown += "\\x";
            shown += Hex[c >> 4];
            shown += Hex[c & 0xF];
        } else {
            shown.append(text.substr(at, length));
        }
        at += length;
    }
    if (at < text.size())
        shown += "\xE2\x80\xA6"; // …
    return shown;
}

std::string Quoted(std::string_view text) {
    std::string quoted = "'";
    quoted += Printable(text);
    quoted += '\'';
    return quoted;
}

// The pointer leads into Problems, so it holds only while that vector lives unchanged.
const TProblem* TProblemReport::FirstError() const {
    for (const TProblem& problem : Problems) {
        if (problem.Severity == TSeverity::Error)
            return &problem;
    }
    return nullptr;
}

} // namespace varnik
