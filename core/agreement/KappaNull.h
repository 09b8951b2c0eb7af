#pragma once
// A chance baseline for the alignment kappa: the kappas of replicates in which observer 2's
// units were paired at random with observer 1's (so any agreement they show is what the
// alignment finds between unrelated sequences), summarised as their mean, their 95th
// percentile, a permutation p-value and the kappa rescaled against the null mean. One value
// for both analyses; only how a replicate is formed differs: segments of other sessions for
// a pair (core/run/PermutationNull.h), sessions of other recordings for a timed study
// (core/run/TimedChance.h).

#include "core/agreement/Agreement.h"

#include <atomic>
#include <cstdint>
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
    // Where a unit's partner comes from: "session" or "segment" for a pair's segments,
    // "session" or "recording" for a timed study's sessions.
    std::string Partners;
    bool FromPool = false; // replicates drawn from a pool of pairings (a large pair)
    // The pool's Monte-Carlo error in Mean, about sqrt(n / pool) times the defined
    // replicates' standard deviation (n the segments); nothing when not from a pool.
    std::optional<double> PoolStandardError;
    std::size_t Alignments = 0; // segment pairs or session pairings aligned for the null
    std::int64_t Cells = 0;     // the cells their fills took, where counted (timed)
    double Mean = 0.0;          // kappa_0
    double Percentile95 = 0.0;  // type 7, like the interval
    int AtOrAbove = 0;          // defined replicates with kappa >= the observed kappa
    // (1 + AtOrAbove) / (1 + defined replicates); nothing when the observed kappa is 0/0.
    std::optional<double> PValue;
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

// Fills Mean, Percentile95, AtOrAbove, PValue and Rescaled from the defined replicates'
// kappas (and Defined, Reason when there are none). observed: the pair's kappa, if defined.
void SummariseNull(std::vector<double> kappas, const std::optional<double>& observed,
                   TKappaNull& null);

// One replicate drawn: its margins kept when asked, its kappa among the Kappas when the fit
// defines one, else counted Undefined.
void AddReplicate(const TObservedMargins& margins, const TKappaFit& fit,
                  const TNullOptions& options, TKappaNull& null);

} // namespace varnik
