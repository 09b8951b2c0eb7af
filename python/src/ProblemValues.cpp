#include "python/src/ProblemValues.h"

#include "report/ProblemText.h"

namespace varnik::python {

TLocatedProblem ProblemValue(const TProblem& problem) {
    TLocatedProblem value;
    value.File = problem.File;
    value.Line = problem.Line;
    value.Column = problem.Column;
    value.Severity = std::string(SeverityName(problem.Severity));
    value.Message = problem.Message;
    value.Text = report::ProblemLine(problem);
    return value;
}

TLocatedProblem ProblemValue(const sources::TImportProblem& problem) {
    TLocatedProblem value;
    value.File = problem.File;
    value.Line = problem.Line;
    value.Path = problem.Path;
    value.Severity = std::string(SeverityName(problem.Severity));
    value.Message = problem.Message;
    value.Text = sources::ImportProblemLine(problem);
    return value;
}

} // namespace varnik::python
