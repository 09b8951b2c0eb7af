#pragma once
// File, Open study…: one source of timed events (a BORIS project or export, an ELAN file, a
// tidy table) read with the selectors chosen, its sessions aligned whole at the tolerance
// chosen, its interval and null drawn as the report settings say, and its report folder the
// one varnik-cli timed --report-dir writes for the same selectors and options.

#include "core/base/NotesSink.h"
#include "core/run/TimedReport.h"
#include "import/ImportSources.h"
#include "ui/SettingsStore.h"

#include <atomic>
#include <string>
#include <vector>

namespace varnik::ui {

struct TWindowStudy {
    std::vector<std::string> Sources; // as read, for the report's files
    sources::TImportResult Imported;
    TTimedReportOptions Options;
    TTimedStudyReport Report;
    // The run's Notes lines, written by the worker and shown by the window once it has ended.
    TNotesLines Notes;
};

// The source's problems, one line each, as varnik-cli timed lists them.
std::vector<std::string> StudyProblemLines(const sources::TImportResult& imported);

// The options of varnik-cli timed --report-dir --tolerance tolerance with analysis's tie
// rule and display options and the report settings' interval and baseline.
TTimedReportOptions StudyReportOptions(double tolerance, const TAnalysisOptions& analysis,
                                       const TReportSettings& settings);

// The worker's part: runs the study into study.Report and study.Notes; false when cancelled
// was set meanwhile (the report is then incomplete). Throws as RunTimedStudy.
bool RunWindowStudy(TWindowStudy& study, const std::atomic<bool>& cancelled);

// Writes the report folder of a study that has run. Throws what writing throws.
void WriteStudyReport(const TWindowStudy& study, const std::string& folder);

} // namespace varnik::ui
