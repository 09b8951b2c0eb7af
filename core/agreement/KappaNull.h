#pragma once
// A chance baseline for the alignment kappa: the kappas of replicates in which observer 2's
// units were paired at random with observer 1's (so any agreement they show is what the
// alignment finds between unrelated sequences), summarised as their mean, their 95th
// percentile, a permutation p-value and the kappa rescaled against the null mean. One value
// for both analyses; only the unit permuted differs: a pair's segments
// (core/run/PermutationNull.h), a timed study's sessions (core/run/TimedChance.h). Observer
// 2's units are arranged by uniform random permutations, the identity allowed, so that the
// observed arrangement is one of the equally likely ones and the p-value holds its level.

#include "core/agreement/Agreement.h"
#include "core/agreement/Bootstrap.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace varnik {

struct TNullOptions {
    int Replicates = 200; // 0 turns the null off
    std::uint64_t Seed = 1;
    bool KeepReplicates = false; // keep every replicate's margins (to pool pairs' nulls)
    // Checked before every replicate and pooled pairing: once set, the null stops early and
    // what it returns is incomplete, for the caller that set it to throw away.
    const std::atomic<bool>* Cancel = nullptr;
};

struct TKappaNull {
    bool Defined = false;
    std::string Reason;         // why not Defined
    int Replicates = 0;         // drawn
    int Asked = 0;              // asked for; more than drawn where the budget stopped the draws
    int Undefined = 0;          // replicates whose kappa was 0/0, left out
    std::vector<double> Kappas; // the defined replicates' kappas, in the order drawn
    std::uint64_t Seed = 1;
    // Where a unit's partner comes from: "segment" (any segment of the pair) for a pair,
    // "session" or "recording" for a timed study's sessions.
    std::string Partners;
    std::size_t Alignments = 0; // segment pairs or session pairings aligned for the null
    std::int64_t Cells = 0;     // the cells their fills took
    double Mean = 0.0;          // kappa_0
    double Percentile95 = 0.0;  // type 7, like the interval
    int AtOrAbove = 0;          // defined replicates with kappa >= the observed kappa
    // As PValueForm says; nothing when the form is PValueNone.
    std::optional<double> PValue;
    std::string PValueForm;   // PValueExact, PValuePermutation, PValueT or PValueNone
    std::string PValueReason; // why PValueNone
    // (kappa - kappa_0) / (1 - kappa_0); nothing when the observed kappa is 0/0 or kappa_0 is 1.
    std::optional<double> Rescaled;
    // Every replicate's margins in replicate order (undefined ones too), when asked to keep
    // them: replicate r of a study's pooled null sums replicate r of every pair.
    std::vector<TObservedMargins> Margins;
};

// Reasons a null is undefined.
inline constexpr const char* NullFewerThanTwoSegments = "fewer than 2 segments";
inline constexpr const char* NullEveryReplicateUndefined = "every replicate undefined";
inline constexpr const char* NullSegmentsNotKept = "the segments were not kept";

// How the p-value was formed.
// Every other arrangement of the units enumerated: (1 + A) / n!, the exact permutation p.
inline constexpr const char* PValueExact = "exact";
// Uniform random permutations: (1 + A) / (1 + R), R the defined replicates (Phipson and Smyth).
inline constexpr const char* PValuePermutation = "permutation";
// Fewer replicates than asked (the budget): the upper tail of Student's t with R - 1 degrees
// of freedom at (kappa - mean) / (sd * sqrt(1 + 1 / R)), the observed kappa taken as one more
// draw of the replicates' (nearly normal) distribution.
inline constexpr const char* PValueT = "t";
inline constexpr const char* PValueNone = "none"; // no p-value: PValueReason says why

// Fewer units than this have at most 24 arrangements: a test at 0.05 could reject only for
// the most extreme of them, so none is made.
inline constexpr std::size_t MinTestedUnits = 5;
// Fewer replicates than this carry no p-value where the budget stopped the draws.
inline constexpr int MinBudgetReplicates = 20;

// Reasons for PValueNone.
inline constexpr const char* NoPValueKappaUndefined = "the kappa is 0/0";
inline constexpr const char* NoPValueFewReplicates =
    "fewer than 20 replicates within the null's budget";
inline constexpr const char* NoPValueNoSpread = "the replicates' kappas do not vary";
// "fewer than 5 sessions: at most 24 arrangements, too few for a test" (units "sessions").
std::string NoPValueFewUnits(const char* units);

// n! - 1, the arrangements other than the observed one, when n! is at most asked (they are
// then enumerated, not drawn); nothing otherwise.
std::optional<std::size_t> OtherArrangements(std::size_t n, int asked);

// Calls add with every permutation of 0..n-1 but the identity, in lexicographic order, until
// cancel is set.
void ForEachOtherArrangement(std::size_t n, const std::atomic<bool>* cancel,
                             const std::function<void(const std::vector<std::size_t>&)>& add);

// The options a null's replicates are added with: an enumerated null keeps no margins, since
// its arrangements, in their fixed order, are no uniform draws for a study's pooled null to sum
// with other pairs'.
TNullOptions ReplicateOptions(const TNullOptions& asked, bool enumerated);

// A uniformly drawn permutation of 0..n-1 (n >= 1), fixed points allowed: Fisher-Yates from
// the last place down, place i swapped with one of 0..i by draw.Below(i + 1).
std::vector<std::size_t> DrawPermutation(std::size_t n, TUnitDraw& draw);

// Fills Mean, Percentile95, AtOrAbove, PValue (form PValuePermutation) and Rescaled from the
// defined replicates' kappas (and Defined, Reason when there are none). observed: the
// pair's kappa, if defined. Sums in double.
void SummariseNull(std::vector<double> kappas, const std::optional<double>& observed,
                   TKappaNull& null);

// Sets the p-value's form after SummariseNull: units the units permuted, exact whether the
// replicates enumerate every other arrangement. Refuses a p-value for fewer than
// MinTestedUnits units or (drawn below asked) fewer than MinBudgetReplicates; where the
// budget stopped the draws, the t-based p.
void SetPValueForm(std::size_t units, const char* unitName, bool exact,
                   const std::optional<double>& observed, TKappaNull& null);

// P(T >= t) for Student's t with dof degrees of freedom (dof > 0).
double StudentUpperTail(double t, double dof);

// One replicate drawn: its margins kept when asked, its kappa among the Kappas when the fit
// defines one, else counted Undefined.
void AddReplicate(const TObservedMargins& margins, const TKappaFit& fit,
                  const TNullOptions& options, TKappaNull& null);

} // namespace varnik
