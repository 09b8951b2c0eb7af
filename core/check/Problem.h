#pragma once
// A problem found in an event file, as a value: where it is, how bad, what kind and what
// the user should read. The problem check (ProblemCheck.h) returns them; varnik-cli prints
// them as "FILE:LINE:COL: error: ..." lines or as JSON.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnik {

enum class TSeverity { Error, Warning };

enum class TProblemKind {
    // Errors: each is a reason why opening the pair is refused or its run stops.
    NotEventFile,
    CodeListsDiffer,
    TooManyCodes,
    UndefinedCode,
    SegmentTooLong,
    EmptySegment,
    EmptyEvent,
    MissingSessionEnd,
    SegmentCountDiffers,
    SessionCountDiffers,
    // Opening accepts it, but the run stops on it.
    EmptyDeclaredCode,
    // Warnings: accepted as written, but often a typing slip.
    CaseVariantCode,
    DeclaredCodeEnding,
    UnclosedLabel,
    CommaWordWithText,
    ReportRowName,
};

// The kind as a word for scripts: "undefined-code", "segment-too-long", ...
std::string_view KindName(TProblemKind kind);
TSeverity SeverityOf(TProblemKind kind);
std::string_view SeverityName(TSeverity severity); // "error" or "warning"

// Text from a file as a message shows it: control characters and bytes that are not UTF-8 as
// \xNN, and cut after 80 bytes
// (with "…"), since junk may hold anything and a word may be megabytes long.
std::string Printable(std::string_view text);
// The same in quotes: 'Grom'.
std::string Quoted(std::string_view text);

struct TProblem {
    std::string File; // as the caller named it
    int Line = 1;     // 1-based
    int Column = 1;   // 1-based, in UTF-8 characters
    TSeverity Severity = TSeverity::Error;
    TProblemKind Kind = TProblemKind::UndefinedCode;
    std::string Message;
    int Session = 0; // 1-based; 0 outside the data part
    int Segment = 0; // 1-based; 0 when the problem concerns no one segment
};

// Problems of one kind beyond those kept.
struct TOmittedProblems {
    TProblemKind Kind;
    std::int64_t Count;
};

struct TProblemReport {
    std::vector<TProblem> Problems;        // the first ones of each kind, in the order found
    std::vector<TOmittedProblems> Omitted; // per kind, in the order of each kind's first problem
    std::int64_t Errors = 0;               // all of them, kept or not
    std::int64_t Warnings = 0;
    // The first error found, or nullptr.
    const TProblem* FirstError() const;
};

} // namespace varnik
