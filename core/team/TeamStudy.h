#pragma once
// A study of k >= 2 observers made of the agreement runs of their pairs, whichever analysis
// ran them (segments of event files, or timed sessions): the matrix of pairwise kappas, the
// team kappa (one fit over the pairs' agreement matrices summed), the mean of the pairwise
// kappas, the team without each observer, and what each observer coded, omitted and
// committed. Every interval comes from one joint bootstrap over the units: replicate r
// draws the same units for every pair, as BootstrapKappa draws them for one pair with the
// same seed and unit count, so the pairs' own intervals, the team's and the leave-one-out
// differences all rest on the same resampled sessions and can be compared. Below FewUnits
// units every interval is the jackknife-t over the same units instead (a pair's as its own
// study gives it), and the leave-one-out differences' always are (docs/team.md).

#include "core/agreement/AgreementRun.h"
#include "core/agreement/Bootstrap.h"
#include "core/agreement/KappaNull.h"
#include "core/run/PairReport.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace varnik {

// One pair as its two-observer study left it.
struct TTeamPair {
    std::size_t First = 0;  // index into the observers: observer 1 of the run, its matrix's rows
    std::size_t Second = 0; // observer 2, the columns
    TAgreementRun Run;      // units in the same order, of the same sessions, in every pair
    // The pair's own interval, as its study drew it; nothing: the team makes it from the
    // pair's own units (its joint replicates, or below FewUnits units the jackknife-t), so it
    // is the same interval (and the pair's study need not draw it first).
    std::optional<TKappaInterval> Interval;
    std::optional<TKappaNull> Null; // the pair's own null
};

// The tallied cells of observer first's unit a aligned with observer second's unit b (units
// indexed as in every pair's Run.Units), as the analysis aligns a pair: the team null's
// re-alignment at permuted partners. Called from one thread.
using TTeamAligner = std::function<std::vector<TAgreementCell>(
    std::size_t first, std::size_t second, std::size_t unitA, std::size_t unitB)>;

struct TTeamStudyInput {
    std::vector<std::string> Observers; // k >= 2 names, as the report shows them
    // Every pair (i, j), i < j, in the order (0, 1), (0, 2), ..., (1, 2), ...; in reference
    // mode every other observer against the reference, the reference first, in observer order.
    std::vector<TTeamPair> Pairs;
    std::optional<std::size_t> Reference; // reference mode: the reference's index
    TBootstrapOptions Bootstrap; // the pairs' own (the joint draws are theirs); Replicates 0: none
    TBootstrapUnit Unit = TBootstrapUnit::Session;
    TNullOptions Null;  // Replicates 0: no team null
    TTeamAligner Align; // empty: no team null (its reason says so)
};

// A kappa with its interval.
struct TTeamFigure {
    std::optional<double> Kappa; // nothing when 0/0 (or, for the mean, any pair's is)
    std::optional<TKappaInterval> Interval;
};

struct TTeamPairFigures {
    std::size_t First = 0;
    std::size_t Second = 0;
    TKappaFit Fit;      // the pair's run's fit
    TTeamFigure Figure; // the pair's kappa and its own interval
    std::optional<TKappaNull> Null;
    std::int64_t Columns = 0; // aligned columns, every cell of its matrix
};

// The team without one observer: the pairs that do not hold it.
struct TLeaveOneOut {
    std::size_t Observer = 0;
    std::optional<double> Kappa;      // the team kappa over the other observers' pairs
    std::optional<double> Difference; // Kappa - the team kappa
    // The interval of the difference at the leave-one-out level (TTeamStudyResult).
    std::optional<TKappaInterval> DifferenceInterval;
    // The whole interval of the difference lies above 0: without the observer the team
    // agrees better.
    bool Flagged = false;
    std::string Reason; // why there is no figure (no pair left without the observer)
};

// Observer o's counts against one other observer, or against all of them summed, per code
// 1..K at index code (index 0 the sum over the codes).
struct TObserverVersus {
    std::optional<std::size_t> Other;      // nothing: against all
    std::vector<std::int64_t> Omissions;   // events the other coded that o left without partner
    std::vector<std::int64_t> Commissions; // events o coded that the other left without partner
};

struct TObserverTallies {
    std::size_t Observer = 0;
    std::vector<std::int64_t> Coded;      // events o coded, per code 1..K, index 0 the sum
    std::vector<TObserverVersus> Against; // each observer o shares a pair with, in order
    TObserverVersus All;
};

struct TTeamStudyResult {
    std::vector<std::string> Observers;
    std::optional<std::size_t> Reference;
    int CodeCount = 0;
    std::size_t Units = 0; // bootstrap units (sessions or segment pairs)
    TBootstrapUnit Unit = TBootstrapUnit::Session;

    std::vector<TTeamPairFigures> Pairs; // in input order

    // The team as one run: every unit's cells summed over the pairs, the pairs' agreement
    // matrices summed (nil row and column first), the one fit over them (the team kappa's)
    // and its summary; its parameters the first pair's.
    TAgreementRun Summed;
    TTeamFigure Team;
    std::optional<TKappaNull> TeamNull; // nothing when the null is off
    TTeamFigure Mean;                   // the mean of the pairwise kappas

    // Bonferroni over the m observers tested: 1 - 2 (1 - level) / m, so that each flag's
    // one-sided error is (1 - level) / m and the chance that a study of equal observers
    // flags any of them stays within 1 - level.
    double LeaveOneOutLevel = 0.95;
    std::vector<TLeaveOneOut> LeaveOneOut;         // every observer; in reference mode all but it
    std::vector<TObserverTallies> ObserverTallies; // every observer, in order
};

// Throws TeamInputError when the pairs do not make a team (fewer than 2 observers, a pair
// missing or out of order, different codes or units between pairs).
TTeamStudyResult RunTeamStudy(const TTeamStudyInput& input);

// The pairs a team study of k observers needs, in order: (i, j) for i < j, or with a
// reference r: (r, o) for every other o.
std::vector<std::pair<std::size_t, std::size_t>>
TeamPairOrder(std::size_t observers, const std::optional<std::size_t>& reference);

class TeamInputError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The team null's Partners.
inline constexpr const char* TeamNullPartners = "permuted units";
inline constexpr const char* TeamNullNoAligner = "no aligner for the permuted units";

} // namespace varnik
