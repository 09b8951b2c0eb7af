#pragma once
// How sure and how far above chance a timed study's kappa is: a bootstrap interval over its
// sessions, and a permutation null that pairs each session of observer 1 with another
// session of observer 2, so that only what the observers code in general (how often, which
// codes, at what pace) can agree.

#include "core/agreement/Bootstrap.h"
#include "core/run/TimedRun.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnik {

// Why a study of one session has no interval: a timed pair has no smaller unit to draw.
inline constexpr const char* OneSessionNoInterval =
    "fewer than 2 sessions: a timed pair's interval draws whole sessions";

// The percentile bootstrap of core/agreement/Bootstrap.h with one unit per session; a study
// of one session has none (OneSessionNoInterval).
TKappaInterval BootstrapSessions(const TTimedRunResult& run, const TBootstrapOptions& options);

struct TPermutationNull {
    int Replicates = 0;
    std::uint64_t Seed = 1;
    std::vector<double> Kappas; // the defined kappas, in the order drawn
    int Undefined = 0;          // permutations whose kappa was 0/0
    std::optional<double> Mean;
    std::optional<double> Percentile95; // type 7, as the onset figures
    // (1 + permutations with kappa >= the observed kappa) / (1 + defined permutations).
    std::optional<double> PValue;
    // (kappa - mean) / (1 - mean); nothing when the observed kappa is 0/0 or the mean is 1.
    std::optional<double> Rescaled;
    std::string Reason; // why there is no null ("fewer than 2 sessions", ...)
    // Every permutation's margins in the order drawn (undefined ones too), when asked to keep
    // them: permutation r of a study's pooled null sums permutation r of every pair.
    std::vector<TObservedMargins> Margins;
};

// A uniformly drawn permutation of 0..n-1 (n >= 2) with no element in its place: Fisher-Yates
// shuffles by draw, drawn again until none is left in place (about e tries on average).
std::vector<std::size_t> DrawDerangement(std::size_t n, TUnitDraw& draw);

// Why a study of one session has no permutation null.
inline constexpr const char* NoOtherSessionToPair = "fewer than 2 sessions";
// Why a study whose sessions all code one recording has none.
inline constexpr const char* NoOtherRecordingToPair = "every session codes the same recording";

// Whether every session has a session of another recording to meet (at least 2 sessions,
// not all of one recording).
bool EverySessionHasAnotherRecording(const TTimedStudy& study);

// Where sessions share a recording: for each session, a session of another recording,
// uniform over them and drawn independently (draws of the session's own recording are
// drawn again). Needs EverySessionHasAnotherRecording.
std::vector<std::size_t> DrawOtherRecordingPartners(const TTimedStudy& study, TUnitDraw& draw);

// Whether two sessions of the study code the same recording.
bool SessionsShareRecordings(const TTimedStudy& study);

// replicates permutations of observer 2's sessions without a fixed point (each session of
// observer 1 meets another session's events), drawn by a seeded std::mt19937_64 through
// TUnitDraw, so the same study, options and seed give the same null on every machine. Each is
// aligned and fitted as the run itself (same tolerance, weights and tie rule). keepMargins:
// keep every permutation's margins.
TPermutationNull PermutationNullKappa(const TTimedStudy& study, const TTimedRunOptions& options,
                                      std::optional<double> observedKappa, int replicates,
                                      std::uint64_t seed = 1, bool keepMargins = false);

} // namespace varnik
