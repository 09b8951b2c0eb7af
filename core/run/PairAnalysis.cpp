/*
 * Drives one pair of files through opening, checking, alignment and reporting by passing a single
 * shared analysis state to free functions. Each step works on what earlier ones left in that
 * state, so the order of calls matters. Opening a file or starting an alignment drops the kept
 * run, and KeepRun stores a new one.
 */
#include "core/run/PairAnalysis.h"

#include "core/align/Abbreviations.h"
#include "core/align/Weights.h"
#include "core/check/CodeMatch.h"
#include "core/check/FileCheck.h"
#include "core/input/EventFile.h"

#include <utility>

namespace varnik {

TStepOutcome TPairAnalysis::OpenFile(int f, TLineList lines) {
    // Dropped before the outcome is known, so a refused file also leaves no earlier run to report.
    ForgetRun();
    return OpenEventFile(*state_, f, std::move(lines));
}

TStepOutcome TPairAnalysis::MatchCodes() {
    return MatchCodeLists(*state_);
}

TStepOutcome TPairAnalysis::CheckBoth() {
    return CheckBothFiles(*state_);
}

TStepOutcome TPairAnalysis::OpenPair(const TLineLoader& load1, const TLineLoader& load2) {
    ForgetRun();
    return OpenFilePair(*state_, load1, load2);
}

void TPairAnalysis::ApplyPreset(TWeightPreset preset) {
    // Changes the weights only: nothing is realigned, and a kept run stays until the next Align.
    ApplyWeightPreset(state_->DistanceWeights, state_->CodeCount, preset);
}

void TPairAnalysis::CaptureAbbreviations() {
    // The qualifier is needed: the plain name would find this member, which takes no argument.
    varnik::CaptureAbbreviations(*state_);
}

void TPairAnalysis::Align(const TAnalysisOptions& options, TNotesSink& notes, TRunResult* results,
                          TRunProgress* progress) {
    // Dropped first, so a run that stops with an exception leaves no older result behind.
    ForgetRun();
    RunAlignment(*state_, state_->DistanceWeights, options, notes, progress, results);
}

void TPairAnalysis::RunWithPreset(TWeightPreset preset, const TAnalysisOptions& options,
                                  TNotesSink& notes, TRunResult* results, TRunProgress* progress) {
    ForgetRun();
    RunAcceptedPair(*state_, preset, options, notes, results, progress);
}

void TPairAnalysis::KeepRun(TRunResult results, const std::array<std::string, 2>& paths,
                            TWeightPreset preset, const TAnalysisOptions& analysis) {
    kept_ = KeepPairRun(*state_, std::move(results), paths, preset, analysis);
}

TPairReportOptions TPairAnalysis::ReportOptions(TWeightPreset preset,
                                                const TAnalysisOptions& analysis,
                                                const TReportChoices& choices) const {
    return PairSessionReportOptions(kept_, preset, analysis, choices);
}

} // namespace varnik
