#pragma once
// One row of a study's table: the pair's manifest columns and what its run found, or why
// it has no figures. Kept small on purpose: a batch keeps a row per pair, never a run.

#include "core/agreement/AgreementSummary.h"
#include "core/agreement/KappaContext.h"
#include "core/base/Limits.h"
#include "core/study/ReplicateTails.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace varnik {

// Unwritable: the pair ran to its report, but its report folder could not be written; its
// figures stay in its row, and the pooled figures leave it out as they leave out every pair
// without a report. Undefined: the pair ran, but its kappa is 0/0 (every aligned pair matched
// one and the same code); its matrix is pooled like an ok pair's.
enum class TStudyStatus { Ok, Rejected, Unreadable, Unpaired, Pooled, Unwritable, Undefined };

// Whether the pair's matrix belongs in the pooled row: ok, or 0/0.
inline bool IsPooled(TStudyStatus status) {
    return status == TStudyStatus::Ok || status == TStudyStatus::Undefined;
}

// "ok", "rejected", "unreadable", "unpaired", "unwritable", "undefined"; "pooled" for the
// study's last row.
std::string_view StatusName(TStudyStatus status);

// The columns after the manifest's, in this order; scripts rely on the names.
inline constexpr std::array<std::string_view, 21> StudyColumns{
    "status",      "message",       "sessions",
    "segments",    "events1",       "events2",
    "n",           "agreements",    "p_o",
    "kappa",       "kappa_text",    "ci_low",
    "ci_high",     "ci_method",     "cohen_kappa_paired",
    "null_mean",   "null_p",        "kappa_rescaled_to_null",
    "null_p_form", "kappa_maximum", "paired_agreement"};

// The columns a timed study's table adds after StudyColumns: the tolerance the pair was
// aligned with and the share of both observers' events that found a partner within it.
inline constexpr std::array<std::string_view, 2> TimedStudyColumns{"tolerance_seconds",
                                                                   "proportion_paired"};

// One cell of an agreement matrix: Cell = a * (MaxCodes + 1) + b for file-1 code a and
// file-2 code b (nil 0), as in the run's tallies.
struct TCountCell {
    std::uint16_t Cell;
    std::uint32_t Count;
};

struct TStudyRow {
    std::vector<std::string> Values; // the manifest's columns, unchanged
    std::string Id;
    TStudyStatus Status = TStudyStatus::Ok;
    std::string Message; // the single-pair run's message; empty when ok
    std::optional<std::int64_t> Sessions, Segments, Events1, Events2, N, Agreements;
    std::optional<double> Po, Kappa, CiLow, CiHigh, CohenKappaPaired;
    std::string KappaText;      // as the Notes line writes it, "." separator
    std::string CiMethod;       // the interval's kind (IntervalMethodName); empty without one
    bool ReportWritten = false; // the pair's report folder exists

    // The screen for pairs that agree less than the rest (ScreenPairs): the ends of the
    // pair's sorted bootstrap kappas; its interval at the Bonferroni-adjusted level; the
    // pooled interval of the other pairs; whether the first lies wholly below the second.
    TReplicateTails Replicates;

    // The permutation null: its mean, p-value and the kappa rescaled to it; and every
    // replicate's margins over the pair's codes (rows 0..K, columns 0..K, off-diagonal sum,
    // 2 K + 3 figures a replicate) for the pooled row's null, until the batch has summed them.
    std::optional<double> NullMean, NullP, KappaRescaled;
    std::string NullPForm; // how NullP was formed (TKappaNull::PValueForm); empty: no null
    std::vector<float> NullMargins;
    std::optional<double> ScreenLow, ScreenHigh, OthersLow, OthersHigh;

    // The kappa's maximum given the margins and the paired events' agreement (KappaContext.h).
    std::optional<double> KappaMaximum, PairedAgreement;
    bool MarkedBelow = false;

    // A timed pair's tolerance (seconds), its events in a paired column and their share of
    // Events1 + Events2.
    std::optional<double> ToleranceSeconds, ProportionPaired;
    std::optional<std::int64_t> PairedEvents;

    // What the pooled figures need of an ok pair: its agreement matrix over its codes,
    // only the cells that are not 0 (a study keeps one per pair).
    std::vector<std::string> Codes; // K names in code-index order
    std::vector<TCountCell> Counts;

    // A team row (three or more observers): its kappa and interval are the team's. Its pairs
    // share their observers, so they are not independent units beside the pair rows; the
    // pooled figures and the screen leave the row out.
    bool Team = false;
};

// Whether the row's matrix belongs in the pooled row: a pair's, ok or 0/0.
inline bool IsPooled(const TStudyRow& row) {
    return !row.Team && IsPooled(row.Status);
}

// Takes N, agreements, p_o (when N > 0), the kappa and its text and Cohen's kappa on paired
// events from an agreement summary.
void TakeSummaryFigures(const TAgreementSummary& summary, TStudyRow& row);

// Takes the kappa's maximum and the paired events' agreement.
void TakeContextFigures(const TKappaContext& context, TStudyRow& row);

// The cells of counts[0..k][0..k] that are not 0, row by row.
std::vector<TCountCell> NonzeroCells(const TCountMatrix& counts, int k);
std::vector<TCountCell> NonzeroCells(const TCodeMatrix& counts, int k);

// One result value: nothing (undefined), text, a count or a number.
using TStudyCell = std::variant<std::monostate, std::string, std::int64_t, double>;

// The row's values in the result columns, StudyColumns' order: message is text also when
// empty, kappa_text is nothing when there is no kappa.
std::array<TStudyCell, StudyColumns.size()> ResultCells(const TStudyRow& row);

// The result columns of a study's table: StudyColumns, then for a timed study
// TimedStudyColumns.
std::vector<std::string_view> ResultColumns(bool timed);

// The row's values in ResultColumns(timed).
std::vector<TStudyCell> ResultCells(const TStudyRow& row, bool timed);

} // namespace varnik
