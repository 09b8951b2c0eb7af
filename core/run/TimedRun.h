#pragma once
// The run over a whole timed study: every session aligned whole, the two observers' events
// paired only within the tolerance, the pairs tallied into one agreement matrix and the
// alignment kappa fitted to it exactly as for segment pairs. The Notes receive one block per
// session (the alignment display on request, then "LCS = " and "GLD = "), then the agreement
// matrix on request and the kappa line.

#include "core/agreement/Agreement.h"
#include "core/agreement/AgreementSummary.h"
#include "core/align/TimedAlignment.h"
#include "core/base/CodeTallies.h"
#include "core/base/NotesSink.h"
#include "core/run/TimedFigures.h"
#include "core/state/AnalysisOptions.h"
#include "core/state/TimedEvents.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace varnik {

constexpr double DefaultToleranceSeconds = 2.0;

// The codes a timed study's table may hold: as many as a code index can name.
constexpr int MaxTimedCodes = 65535;

struct TTimedRunOptions {
    double Tolerance = DefaultToleranceSeconds; // seconds, at least 0
    TWeightPreset Preset = TWeightPreset::InsertDelete2Substitute1;
    TAnalysisOptions Analysis;   // the D, L and P matrices are never shown
    bool KeepAlignments = false; // keep every session's columns (for a page)
};

struct TTimedSessionResult {
    std::string Name;
    std::int64_t Events1 = 0;
    std::int64_t Events2 = 0;
    std::int64_t Lcs = 0; // paired columns: matches and substitutions
    std::int64_t Gld = 0;
    std::int64_t BandCells = 0;
    TCodeTallies Counts; // this session's tallies, nil row and column 0
    TOnsetFigures Onsets;
};

struct TTimedRunResult {
    // The code table: codes in the order of the classic code list, and their one-character
    // abbreviations; index 0 of both is the nil code "-".
    std::vector<std::string> Codes;
    std::vector<std::string> Abbreviations;
    int CodeCount = 0;
    TCodeWeights Weights;
    double Tolerance = 0.0;
    std::vector<TTimedSessionResult> Sessions;
    std::vector<TTimedAlignment> Alignments; // per session, when kept
    TCodeMatrix Counts;                      // the agreement matrix
    TKappaFit Kappa;
    TAgreementSummary Summary;
    TOnsetFigures Onsets; // over every session
};

// Code text to code index of a code table (index 0, nil, not among them).
using TTimedCodeIndex = std::unordered_map<std::string_view, TTimedCode>;
TTimedCodeIndex TimedCodeIndexOf(const std::vector<std::string>& codes);

// One observer's events of one session as the alignment reads them.
struct TObserverEvents {
    std::vector<TTimedCode> Codes;
    std::vector<TTicks> Onsets;

    TTimedSequenceView View() const { return {Codes, Onsets}; }
};

// The events of observer (1 or 2) of the named session by index, onsets in ticks. Throws
// VarnikError naming the session where they are out of order of onset, RangeError for an
// onset that is not finite.
TObserverEvents EventsOf(const std::vector<TTimedEvent>& events, const TTimedCodeIndex& index,
                         const std::string& session, int observer);

// The tolerance in ticks as the run takes it: beyond about 100,000 years every onset pairs.
TTicks ToleranceTicks(double seconds);

// The code table of a study: every code an event uses, once each, sorted as the classic code
// list is, nil first. A declared code no event uses is left out: it can add nothing to the
// agreement, yet would move the kappa's truncated fit (and cost a row and a column), so an
// ethogram of a hundred behaviours of which the sessions use a few gives the figures of those
// few. Of any size up to MaxTimedCodes; throws RangeError beyond.
std::vector<std::string> TimedCodeTable(const TTimedStudy& study);

// Aligns every session and writes the Notes lines. When the kappa is 0/0 (every pair one and
// the same code matched) no kappa line is written: result.Kappa.Defined() is false and
// result.Summary says why, and the caller stops as the segment run does. Throws RangeError
// for more than MaxTimedCodes codes, a preset or tie rule out of range, a negative or non-finite
// tolerance or an onset that is not finite, and VarnikError naming the session whose events
// are out of order of onset.
TTimedRunResult RunTimedStudy(const TTimedStudy& study, const TTimedRunOptions& options,
                              TNotesSink& notes);

struct TToleranceScanPoint {
    double Tolerance = 0.0;
    std::optional<double> Kappa; // nothing when 0/0
    std::string KappaText;       // two decimals with ".", empty when undefined
    double ProportionPaired = 0.0;
    std::int64_t Pairs = 0;
};

// The kappa and the proportion of events paired at each tolerance, in the order given; each
// run is handed to eachRun, when given, before the next (for figures drawn from it).
std::vector<TToleranceScanPoint>
ScanTolerances(const TTimedStudy& study, const TTimedRunOptions& options,
               const std::vector<double>& tolerances,
               const std::function<void(const TTimedRunResult&)>& eachRun = {});

} // namespace varnik
