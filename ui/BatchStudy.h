#pragma once
// File, Open study… of a batch manifest (a manifest of event-file pairs or of timed pairs, as
// varnik-cli batch --manifest reads them): every pair run by the engine varnik-cli batch runs,
// with the window's Compute options, and its report folder the one varnik-cli batch
// --report-dir writes.

#include "batch/StudyRunOptions.h"
#include "core/study/StudyPlan.h"
#include "core/study/StudyRow.h"
#include "ui/SettingsStore.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace varnik::ui {

struct TWindowBatch {
    std::string Manifest;
    TStudyPlan Plan;
    batch::TStudyRunOptions Options;
    // What the run found, once it has run: a row per pair in the manifest's order, and the
    // pooled row.
    std::vector<TStudyRow> Rows;
    TStudyRow Pooled;
};

// A file that no import claims and whose header names an id column: a batch manifest (a
// malformed one is then refused with the manifest's own reason).
bool IsBatchManifest(const QString& path);

// Each pair's options as varnik-cli's analysis options set them: the window's weight preset,
// tie rule and display options, and the report settings' interval and baseline.
TPairReportOptions StudyPairOptions(TWeightPreset preset, const TAnalysisOptions& analysis,
                                    const TReportSettings& settings);

// The options of varnik-cli batch with StudyPairOptions. A timed manifest's interval always
// draws whole sessions. Every core runs a pair.
batch::TStudyRunOptions BatchRunOptions(TWeightPreset preset, const TAnalysisOptions& analysis,
                                        const TReportSettings& settings);

// How many of the study's pairs have finished, told from the worker's thread.
using TBatchProgress = std::function<void(std::size_t done)>;

// The worker's part: runs every pair into study.Rows and study.Pooled; false when cancelled
// was set meanwhile (the figures are then incomplete).
bool RunWindowBatch(TWindowBatch& study, const std::atomic<bool>& cancelled,
                    const TBatchProgress& progress);

// The worker's part of the save: the study run again into folder as varnik-cli batch
// --report-dir runs it (each pair's folder, the study page); false when cancelled was set
// meanwhile. Throws FileError when the folder cannot be used or written.
bool WriteBatchReport(const TWindowBatch& study, const std::string& folder,
                      const std::atomic<bool>& cancelled, const TBatchProgress& progress);

} // namespace varnik::ui
