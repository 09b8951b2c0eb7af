/*
 * Both kinds of problem go through one helper that fills the fields they share, after which each
 * overload adds the one field only its kind has here, a column or a path. The line of text is made
 * by each kind's own formatter before the helper is called.
 */
#include "python/src/ProblemValues.h"

#include "report/ProblemText.h"

namespace varnik::python {
namespace {

// text comes by value so that a line just built by the caller is moved in instead of copied.
TLocatedProblem Located(const std::string& file, int line, TSeverity severity,
                        const std::string& message, std::string text) {
    TLocatedProblem value;
    value.File = file;
    value.Line = line;
    value.Severity = std::string(SeverityName(severity));
    value.Message = message;
    value.Text = std::move(text);
    return value;
}

} // namespace

TLocatedProblem ProblemValue(const TProblem& problem) {
    TLocatedProblem value = Located(problem.File, problem.Line, problem.Severity, problem.Message,
                                    report::ProblemLine(problem));
    value.Column = problem.Column;
    return value;
}

TLocatedProblem ProblemValue(const sources::TImportProblem& problem) {
    TLocatedProblem value = Located(problem.File, problem.Line, problem.Severity, problem.Message,
                                    sources::ImportProblemLine(problem));
    value.Path = problem.Path;
    return value;
}

} // namespace varnik::python
