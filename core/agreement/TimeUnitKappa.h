#pragma once
// The time-unit kappa of a timed study: the two observers' codes compared at every tick of a
// chosen time unit, beside the event-alignment kappa, as the methods literature on timed
// observation advises (Bakeman, Quera and Gnisci 2009; Bakeman and Quera 2011, ch. 5). At tick
// i (the instant i x unit on the session's clock) an observer codes a state that runs at that
// instant (onset <= i x unit < offset) or a point event within half a tick of it (a state too
// short to hold an instant counts as a point); where several
// do, the one begun last. A tick where neither observer codes anything is left out (nil-nil, as
// the alignment leaves it out); nil is a category otherwise. Cohen's kappa over the ticks, and a
// percentile bootstrap interval over whole sessions drawn as the event kappa's interval draws
// them. docs/timed.md defines every step.

#include "core/agreement/Bootstrap.h"
#include "core/state/TimedEvents.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnik {

// One second: the unit of the methods literature's examples, finer than most behaviours last
// and coarser than the clock's jitter.
inline constexpr double DefaultTimeUnitSeconds = 1.0;
// Ticks a study may be tallied over, in all; beyond it the kappa asks for a larger unit.
inline constexpr std::int64_t MostTimeUnitTicks = 50'000'000;

// The margins of one session's (or a study's) tick table, codes 0..K (nil 0).
struct TTickMargins {
    std::int64_t Ticks = 0;            // tallied: ticks where at least one observer codes
    std::int64_t Agreements = 0;       // ticks where both code the same code (never nil)
    std::vector<std::int64_t> Rows;    // observer 1's codes, [0..K]
    std::vector<std::int64_t> Columns; // observer 2's
};

struct TTimeUnitKappa {
    double UnitSeconds = DefaultTimeUnitSeconds;
    std::int64_t Ticks = 0;
    std::int64_t Agreements = 0;
    std::optional<double> Po;               // agreements / ticks
    std::optional<double> Pe;               // sum of r_k c_k / ticks^2
    std::optional<double> Kappa;            // (p_o - p_e) / (1 - p_e); nothing when 1 - p_e is 0
    std::string Reason;                     // why Kappa is nothing
    std::optional<TKappaInterval> Interval; // nothing when the bootstrap is off
    std::vector<TTickMargins> Sessions;     // per session, in the study's order
};

inline constexpr const char* NoTicks = "no tick is coded by either observer";
inline constexpr const char* OneCategory = "every tick holds one and the same code";

// Each session's ticks and the study's kappa. codes: the run's code table, nil "-" first; an
// event whose code is not in it is left out. Throws RangeError for a unit that is not a finite
// number of at least one microsecond. Beyond MostTimeUnitTicks the kappa is nothing, and the
// reason says so.
TTimeUnitKappa TimeUnitKappa(const TTimedStudy& study, const std::vector<std::string>& codes,
                             double unitSeconds);

// Cohen's kappa of margins: (n d - sum r c) / (n^2 - sum r c), the denominator written as
// sum r_k (n - c_k); nothing when it is 0.
std::optional<double> CohenKappaOfMargins(const TTickMargins& margins);

// The percentile interval of the kappa over sessions drawn with replacement (the generator and
// the index draw of the bootstrap, options' replicates, level and seed).
TKappaInterval BootstrapTimeUnitKappa(const std::vector<TTickMargins>& sessions,
                                      const TBootstrapOptions& options);

} // namespace varnik
