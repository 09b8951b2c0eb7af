#pragma once
// One pair of event files from open to report, as the desktop program and RunPairReport both
// take it: the files opened one by one, their codes matched, both checked, the weights set,
// the abbreviations captured, the alignment run and the run kept for its report. Each step
// is the input road's own (same messages); the caller shows what it returns, and may do
// what it likes between steps (the window shows the code table and lets the weights be
// edited).

#include "core/base/StepOutcome.h"
#include "core/run/PairSession.h"
#include "core/run/Road.h"
#include "core/state/AnalysisState.h"

#include <array>
#include <memory>
#include <string>

namespace varnik {

class TPairAnalysis {
public:
    // 128 KiB of analysis state: on the heap, so that a batch worker's thread keeps a small
    // stack.
    TPairAnalysis() : state_(std::make_unique<TAnalysisState>()) {}

    TAnalysisState& State() { return *state_; }
    const TAnalysisState& State() const { return *state_; }

    // Open: file f (1 or 2) from its lines; a new file also forgets the kept run.
    TStepOutcome OpenFile(int f, TLineList lines);
    // Check: the codes of both files matched, then both files checked.
    TStepOutcome MatchCodes();
    TStepOutcome CheckBoth();
    // Both files opened, matched and checked, with the default weights on acceptance.
    TStepOutcome OpenPair(const TLineLoader& load1, const TLineLoader& load2);

    // Run: the weights of a preset, the abbreviations as edited, and the alignment with the
    // weights as they stand.
    void ApplyPreset(TWeightPreset preset);
    void CaptureAbbreviations();
    void Align(const TAnalysisOptions& options, TNotesSink& notes, TRunResult* results,
               TRunProgress* progress = nullptr);
    // The preset's weights, the abbreviations captured and the alignment, in that order.
    void RunWithPreset(TWeightPreset preset, const TAnalysisOptions& options, TNotesSink& notes,
                       TRunResult* results, TRunProgress* progress = nullptr);

    // Report: the run just made kept for a report asked of it later (nothing kept where it
    // did not reach its kappa), and the options of that report.
    void KeepRun(TRunResult results, const std::array<std::string, 2>& paths, TWeightPreset preset,
                 const TAnalysisOptions& analysis);
    void ForgetRun() { kept_ = {}; }
    const TPairSession& Kept() const { return kept_; }
    TPairReportOptions ReportOptions(TWeightPreset preset, const TAnalysisOptions& analysis,
                                     const TReportChoices& choices) const;

private:
    std::unique_ptr<TAnalysisState> state_;
    TPairSession kept_;
};

} // namespace varnik
