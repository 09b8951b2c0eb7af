#pragma once
// File, Open study…: one source of timed events (a BORIS project or export, an ELAN file, a
// tidy table) read as varnik-cli timed reads it, its sessions aligned whole at the default
// tolerance, and its report folder the one varnik-cli timed --report-dir writes.

#include "core/agreement/Bootstrap.h"
#include "core/base/NotesSink.h"
#include "core/run/TimedRun.h"
#include "import/ImportSources.h"

#include <atomic>
#include <string>
#include <vector>

namespace varnik::ui {

struct TWindowStudy {
    std::vector<std::string> Sources; // as read, for the report's files
    sources::TImportResult Imported;
    TTimedRunOptions Run;
    TTimedRunResult Result;
};

// The source's problems, one line each, as varnik-cli timed lists them.
std::vector<std::string> StudyProblemLines(const sources::TImportResult& imported);

// Aligns the imported study with analysis's tie rule and display options, its Notes lines to
// notes. Throws FloatError when its kappa is 0/0, as varnik-cli timed refuses it.
TWindowStudy RunWindowStudy(std::vector<std::string> sources, sources::TImportResult imported,
                            const TAnalysisOptions& analysis, TNotesSink& notes);

// The worker's part: the interval over sessions and the permutation null, then the folder;
// false when cancelled is set before the folder is begun. Throws what writing throws.
bool WriteStudyReport(const TWindowStudy& study, TBootstrapOptions bootstrap, int permutations,
                      const std::string& folder, const std::atomic<bool>& cancelled);

} // namespace varnik::ui
