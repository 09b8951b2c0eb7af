#pragma once
// What one call of the Python module hands back: the run's Notes lines, the messages
// varnik-cli would write to standard error, every located problem, the report.json text and
// the exit status varnik-cli would end with. Plain values, so the run needs no Python object
// and the interpreter lock can be released during it.

#include "core/base/NotesSink.h"

#include <string>
#include <string_view>
#include <vector>

namespace varnik::python {

// A problem of an input, where it is: File:Line[:Column], or File and a JSON path or XML
// element in Path. Row: the table row (0-based) for a table handed in as columns, else -1.
struct TLocatedProblem {
    std::string File;
    int Line = 0;
    int Column = 0;
    std::string Path;
    std::string Severity; // "error" or "warning"
    std::string Message;
    std::string Text; // the line varnik-cli writes for it
    long long Row = -1;
};

struct TCallResult {
    int Status = 2; // varnik-cli's exit status: 0 kappa written, 1 refused, 2 bad input
    std::vector<std::string> Notes;
    std::vector<std::string> Messages;
    std::vector<TLocatedProblem> Problems;
    std::string ReportJson; // empty when the run made no report
};

// The Notes lines of a run, kept in order.
class TNotesLines : public TNotesSink {
public:
    explicit TNotesLines(std::vector<std::string>& lines) : lines_(lines) {}
    void AppendLine(std::string_view line) override { lines_.emplace_back(line); }
    void MarkNotesChanged() override {}

private:
    std::vector<std::string>& lines_;
};

} // namespace varnik::python
