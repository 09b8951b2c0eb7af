#pragma once
// How sure and how far above chance a timed study's kappa is: a bootstrap interval over its
// sessions, and a permutation null that pairs each session of observer 1 with the session of
// observer 2 a uniform random permutation gives it, so that only what the observers code in
// general (how often, which codes, at what pace) can agree.

#include "core/agreement/Bootstrap.h"
#include "core/agreement/KappaNull.h"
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

// Why a study of one session has no permutation null.
inline constexpr const char* NoOtherSessionToPair = "fewer than 2 sessions";
// Why a study whose sessions all code one recording has none.
inline constexpr const char* NoOtherRecordingToPair = "every session codes the same recording";

// Whether every session has a session of another recording to meet (at least 2 sessions,
// not all of one recording).
bool EverySessionHasAnotherRecording(const TTimedStudy& study);

// Where sessions share a recording: for each session, a session of another recording,
// uniform over them and drawn independently (draws of the session's own recording are
// drawn again). Needs EverySessionHasAnotherRecording. Not a permutation: such a null gives
// its mean and percentile but no p-value (NoPValueSharedRecordings).
std::vector<std::size_t> DrawOtherRecordingPartners(const TTimedStudy& study, TUnitDraw& draw);

inline constexpr const char* NoPValueSharedRecordings =
    "sessions share recordings: their partners are drawn, not permuted";

// Whether two sessions of the study code the same recording.
bool SessionsShareRecordings(const TTimedStudy& study);

// The cells of session pairings a timed null fills at most: about a tenth of a second of
// fill, or TimedNullRunMultiple times what the run itself filled where that is more.
inline constexpr double TimedNullBaseCells = 1.0e8;
inline constexpr double TimedNullRunMultiple = 4.0;
double TimedNullCellBudget(const TTimedRunResult& run);

// options.Replicates uniform random permutations of observer 2's sessions, fixed points
// allowed (observer 1's session s meets observer 2's session order[s]; where n! is at most
// the replicates asked, the n! - 1 arrangements other than the observed one, enumerated;
// where sessions share recordings, a session of another recording), drawn by a seeded
// std::mt19937_64 through TUnitDraw, so the same study, options and seed give the same null
// on every machine. Fewer than MinTestedUnits sessions give no p-value. Each replicate is
// fitted as the run itself (same tolerance, weights and tie rule): its tallies are the sums
// of its session pairings', and each pairing is aligned once however often it is drawn.
// cellBudget: where the next replicate's new pairings would fill more cells in all, the null
// stops with the replicates drawn (Replicates below Asked; the first is always drawn);
// Alignments and Cells say what was filled. options.KeepReplicates keeps every replicate's margins
// over the study's codes.
TKappaNull PermutationNullKappa(const TTimedStudy& study, const TTimedRunOptions& options,
                                std::optional<double> observedKappa, const TNullOptions& null,
                                double cellBudget);

} // namespace varnik
