/*
 * Writes a check's problems as plain text: the kept ones first, then a line for each omitted kind,
 * then the totals.
 */
#include "report/ProblemText.h"

namespace varnik::report {
namespace {

std::string Counted(std::int64_t count, const char* one, const char* many) {
    // Zero takes the plural: "0 errors, 1 warning".
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

std::string ProblemLine(const TProblem& problem) {
    return problem.File + ":" + std::to_string(problem.Line) + ":" +
           std::to_string(problem.Column) + ": " + std::string(SeverityName(problem.Severity)) +
           ": " + problem.Message;
}

std::string OmittedProblemsLine(const TOmittedProblems& omitted) {
    // The bytes are the ellipsis in UTF-8. The space after them ends the last hex escape, which
    // would otherwise take in a following hex digit.
    return "\xE2\x80\xA6 and " + std::to_string(omitted.Count) + " more " +
           std::string(KindName(omitted.Kind)) + " " +
           (SeverityOf(omitted.Kind) == TSeverity::Error ? "errors" : "warnings");
}

std::string ProblemCountLine(const TProblemReport& report) {
    return Counted(report.Errors, "error", "errors") + ", " +
           Counted(report.Warnings, "warning", "warnings");
}

std::string ProblemListText(const TProblemReport& report) {
    std::string text;
    for (const TProblem& problem : report.Problems)
        text += ProblemLine(problem) + '\n';
    for (const TOmittedProblems& omitted : report.Omitted)
        text += OmittedProblemsLine(omitted) + '\n';
    // Written even when there are no problems, so the text is never empty.
    text += ProblemCountLine(report) + '\n';
    return text;
}

} // namespace varnik::report
