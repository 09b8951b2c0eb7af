#pragma once
// Today's data in: BORIS projects (.boris JSON), BORIS tabular exports (CSV/TSV), ELAN files
// (.eaf) and tidy long CSV tables, each turned into the same timed study value. Every problem
// of a source is located (file:line, or file and JSON path / XML element) and all are listed at
// once; nothing is imported from a source with errors.

#include "core/check/Problem.h"
#include "core/state/TimedEvents.h"
#include "core/state/TimedTeam.h"
#include "core/study/SourceSelectors.h"

#include <string>
#include <vector>

namespace varnik::sources {

// What to take from the sources. Which fields apply depends on the source's kind.
using TImportSelectors = TSourceSelectors;

// A problem with one source, where it is: File:Line, or File and a JSON path or XML element in
// Path. Severity Error stops the import; a warning is told and the import goes on.
struct TImportProblem {
    std::string File;
    int Line = 0; // 1-based; 0 when the place is a Path or the whole file
    std::string Path;
    TSeverity Severity = TSeverity::Error;
    std::string Message;
};

// "FILE:LINE: error: message", "FILE: PATH: error: message" or "FILE: error: message", in the
// manner of varnik-cli check.
std::string ImportProblemLine(const TImportProblem& problem);

struct TImportResult {
    TTimedStudy Study;
    // A study of three or more observers (selectors' Teams only): Study is then empty.
    TTimedTeamStudy Team;
    std::vector<TImportProblem> Problems; // every one found, in the order found
    bool HasErrors() const;
};

// Reads every source (the kind is found from its name and content) and gathers their sessions
// into one study. With an error in any source the study is empty and Problems say why.
TImportResult ImportSources(const std::vector<std::string>& sources,
                            const TImportSelectors& selectors);

} // namespace varnik::sources
