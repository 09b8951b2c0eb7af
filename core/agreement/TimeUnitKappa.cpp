/*
 * Compares two observers' timed events tick by tick and takes Cohen's kappa over the ticks at
 * which at least one of them has a code. TimeUnitKappa converts events to tick ranges, finds each
 * session's span, paints both observers' codes over it and tallies the result into margins. It
 * returns those margins per session, and BootstrapTimeUnitKappa takes such a list to form the
 * interval, resampling whole sessions or, when there are few, leaving each out in turn. The
 * sessions' margins must all have the same number of codes.
 */
#include "core/agreement/TimeUnitKappa.h"

#include "core/agreement/Jackknife.h"
#include "core/agreement/KappaInterval.h"

#include "core/align/TimedAlignment.h"
#include "core/base/Errors.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

namespace varnik {
namespace {

using TCodeOf = std::unordered_map<std::string_view, std::uint16_t>;

// floor(a / b) for b > 0.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {
    // Integer division truncates towards zero, so a negative inexact quotient is one too high: -7
    // / 2 gives -3, and the floor is -4.
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

std::int64_t CeilDivide(std::int64_t a, std::int64_t b) {
    return -FloorDivide(-a, b);
}

// The ticks [first, last) an event codes: a state those whose instant lies in [onset, offset),
// a point (or a state of no duration) the one nearest its onset, a half rounded up.
struct TTickRange {
    std::int64_t First;
    std::int64_t Last;
};

// Onset, offset and unit are in TTicks, while the range returned counts multiples of unit. With a
// unit of 10, a state from 12 to 30 covers [2, 3): instant 20 lies inside and 30 is left to a
// state that starts there. One from 12 to 18 holds no instant and falls through to the point rule.
TTickRange TicksOf(const TTimedEvent& event, TTicks unit) {
    const TTicks onset = SecondsToTicks(event.Onset);
    if (event.Offset) {
        const TTicks offset = SecondsToTicks(*event.Offset);
        const TTickRange running{CeilDivide(onset, unit), CeilDivide(offset, unit)};
        // A state too short to hold a tick's instant is coded as a point.
        if (offset > onset && running.Last > running.First)
            return running;
    }
    // This is floor(onset / unit + 1/2) in whole numbers: with a unit of 10, onset 14 gives 38 /
    // 20 = 1 and onset 15 gives 40 / 20 = 2.
    const std::int64_t nearest = FloorDivide(2 * onset + unit, 2 * unit);
    return {nearest, nearest + 1};
}

struct TSessionTicks {
    std::int64_t First = 0;
    std::int64_t Count = 0;
};

// Takes in the events of both observers, also those whose code is not in the table, so that Paint,
// given the same unit, finds every range inside the span. A session without events gets a count of
// 0.
TSessionTicks SpanOf(const TTimedSession& session, TTicks unit) {
    bool any = false;
    std::int64_t first = 0, last = 0;
    for (const std::vector<TTimedEvent>& events : session.Events) {
        for (const TTimedEvent& event : events) {
            const TTickRange range = TicksOf(event, unit);
            first = any ? std::min(first, range.First) : range.First;
            last = any ? std::max(last, range.Last) : range.Last;
            any = true;
        }
    }
    return any ? TSessionTicks{first, last - first} : TSessionTicks{};
}

// One observer's code at every tick of the span; events in order of onset, so the one begun
// last overwrites.
void Paint(const std::vector<TTimedEvent>& events, const TCodeOf& codeOf, TTicks unit,
           const TSessionTicks& span, std::vector<std::uint16_t>& ticks) {
    // 0 stands for no code. An event whose code is not in the table is skipped and leaves whatever
    // was painted before it.
    ticks.assign(static_cast<std::size_t>(span.Count), 0);
    for (const TTimedEvent& event : events) {
        const auto found = codeOf.find(event.Code);
        if (found == codeOf.end())
            continue;
        const TTickRange range = TicksOf(event, unit);
        for (std::int64_t i = range.First; i < range.Last; ++i)
            ticks[static_cast<std::size_t>(i - span.First)] = found->second;
    }
}

// Ticks that neither observer coded are left out, so shared silence does not count as agreement; a
// tick coded by one alone counts under code 0 for the other. Codes 1 1 0 0 against 1 0 0 2 give 3
// ticks, 1 agreement, rows 1, 2, 0 and columns 1, 1, 1.
TTickMargins Tally(const std::vector<std::uint16_t>& first,
                   const std::vector<std::uint16_t>& second, std::size_t codes) {
    TTickMargins margins;
    margins.Rows.assign(codes, 0);
    margins.Columns.assign(codes, 0);
    for (std::size_t i = 0; i < first.size(); ++i) {
        const std::uint16_t a = first[i];
        const std::uint16_t b = second[i];
        if (a == 0 && b == 0)
            continue;
        ++margins.Ticks;
        ++margins.Rows[a];
        ++margins.Columns[b];
        if (a == b)
            ++margins.Agreements;
    }
    return margins;
}

// total must already have at least as many rows and columns as session; nothing is resized here.
void Add(TTickMargins& total, const TTickMargins& session) {
    total.Ticks += session.Ticks;
    total.Agreements += session.Agreements;
    for (std::size_t c = 0; c < session.Rows.size(); ++c) {
        total.Rows[c] += session.Rows[c];
        total.Columns[c] += session.Columns[c];
    }
}

} // namespace

// Works on counts, multiplying (Po - Pe) / (1 - Pe) through by n * n. With n = 10, 7 agreements,
// rows 6 and 4 and columns 5 and 5, chance is 50, the denominator 50 and kappa (70 - 50) / 50 =
// 0.4.
std::optional<double> CohenKappaOfMargins(const TTickMargins& m) {
    const double n = static_cast<double>(m.Ticks);
    double chance = 0.0;
    double denominator = 0.0;
    for (std::size_t c = 0; c < m.Rows.size(); ++c) {
        const double r = static_cast<double>(m.Rows[c]);
        const double col = static_cast<double>(m.Columns[c]);
        chance += r * col;
        denominator += r * (n - col);
    }
    // No term is negative, so the sum is 0 only when each one is: there are no ticks, or both
    // observers used one and the same code throughout. The exact comparison is therefore enough.
    if (denominator == 0.0)
        return std::nullopt;
    return (n * static_cast<double>(m.Agreements) - chance) / denominator;
}

TTimeUnitKappa TimeUnitKappa(const TTimedStudy& study, const std::vector<std::string>& codes,
                             double unitSeconds) {
    if (!std::isfinite(unitSeconds))
        throw RangeError();
    const TTicks unit = SecondsToTicks(unitSeconds);
    // A unit that converts to less than one tick is refused; zero would be a divisor in TicksOf.
    if (unit < 1)
        throw RangeError();
    TTimeUnitKappa result;
    result.UnitSeconds = unitSeconds;
    TCodeOf codeOf;
    // Index 0 is kept for no code, so the table is read from 1. The keys are views into codes, and
    // a code listed twice keeps its first index.
    for (std::size_t c = 1; c < codes.size(); ++c)
        codeOf.emplace(codes[c], static_cast<std::uint16_t>(c));
    const std::size_t size = std::max<std::size_t>(codes.size(), 1);

    // All spans are measured before any tick is painted, so a study over the limit returns without
    // allocating tick arrays and with no session margins. The limit applies to whole spans,
    // including ticks nobody coded.
    std::vector<TSessionTicks> spans;
    std::int64_t ticks = 0;
    for (const TTimedSession& session : study.Sessions) {
        spans.push_back(SpanOf(session, unit));
        ticks += spans.back().Count;
        if (ticks > MostTimeUnitTicks) {
            result.Reason =
                "more than " + std::to_string(MostTimeUnitTicks) + " ticks: a larger --time-unit";
            return result;
        }
    }
    TTickMargins total;
    total.Rows.assign(size, 0);
    total.Columns.assign(size, 0);
    std::vector<std::uint16_t> first, second;
    for (std::size_t s = 0; s < study.Sessions.size(); ++s) {
        Paint(study.Sessions[s].Events[0], codeOf, unit, spans[s], first);
        Paint(study.Sessions[s].Events[1], codeOf, unit, spans[s], second);
        result.Sessions.push_back(Tally(first, second, size));
        Add(total, result.Sessions.back());
    }
    result.Ticks = total.Ticks;
    result.Agreements = total.Agreements;
    // Without ticks the divisions below would be 0/0.
    if (total.Ticks == 0) {
        result.Reason = NoTicks;
        return result;
    }
    const double n = static_cast<double>(total.Ticks);
    double chance = 0.0;
    for (std::size_t c = 0; c < size; ++c)
        chance += static_cast<double>(total.Rows[c]) * static_cast<double>(total.Columns[c]);
    result.Po = static_cast<double>(total.Agreements) / n;
    result.Pe = chance / (n * n);
    // Po and Pe stay set even when the kappa is undefined.
    result.Kappa = CohenKappaOfMargins(total);
    if (!result.Kappa)
        result.Reason = OneCategory;
    return result;
}

namespace {

// Below FewUnits sessions the interval the event kappa gets there too: the jackknife-t over
// sessions, each left out in turn from the summed tick margins.
TKappaInterval JackknifeTTimeUnitKappa(const std::vector<TTickMargins>& sessions,
                                       const TBootstrapOptions& options) {
    // Needs at least one session; the caller has already turned away fewer than two.
    const std::size_t size = sessions.front().Rows.size();
    TTickMargins total;
    total.Rows.assign(size, 0);
    total.Columns.assign(size, 0);
    for (const TTickMargins& session : sessions)
        Add(total, session);
    TKappaInterval interval;
    interval.Method = TIntervalMethod::JackknifeT;
    interval.Level = options.Level;
    interval.Seed = options.Seed;
    interval.Units = sessions.size();
    const std::optional<double> whole = CohenKappaOfMargins(total);
    if (!whole) {
        interval.Reason = WholeKappaUndefined;
        return interval;
    }
    std::vector<double> leftOut;
    for (const TTickMargins& session : sessions) {
        // Subtracting whole counts from the total gives exactly the margins of the other sessions,
        // without summing them again.
        TTickMargins rest = total;
        rest.Ticks -= session.Ticks;
        rest.Agreements -= session.Agreements;
        for (std::size_t c = 0; c < size; ++c) {
            rest.Rows[c] -= session.Rows[c];
            rest.Columns[c] -= session.Columns[c];
        }
        const std::optional<double> kappa = CohenKappaOfMargins(rest);
        // One undefined kappa gives up the whole interval, whereas the bootstrap below merely
        // counts such a replicate. It happens, for example, when the session left out is the only
        // one with a second code.
        if (!kappa) {
            interval.Reason = LeaveOneOutUndefined;
            return interval;
        }
        leftOut.push_back(*kappa);
    }
    return JackknifeTFrom(*whole, JackknifeStandardError(leftOut), sessions.size(), options);
}

} // namespace

TKappaInterval BootstrapTimeUnitKappa(const std::vector<TTickMargins>& sessions,
                                      const TBootstrapOptions& options) {
    TKappaInterval interval;
    interval.Level = options.Level;
    interval.Seed = options.Seed;
    interval.Units = sessions.size();
    if (sessions.size() < 2) {
        interval.Reason = FewerThanTwoUnits;
        return interval;
    }
    // Applies to the jackknife-t as well, although that draws nothing, so the check stands before
    // the choice of method.
    if (options.Replicates <= 0) {
        interval.Reason = NoReplicates;
        return interval;
    }
    if (sessions.size() < FewUnits)
        return JackknifeTTimeUnitKappa(sessions, options);
    const std::size_t size = sessions.front().Rows.size();
    // One generator runs through all replicates, so the seed and the order of the draws fix the
    // result.
    TUnitDraw draw(options.Seed);
    std::vector<double> kappas;
    kappas.reserve(static_cast<std::size_t>(options.Replicates));
    TTickMargins replicate;
    for (int r = 0; r < options.Replicates && !Cancelled(options.Cancel); ++r) {
        replicate.Ticks = 0;
        replicate.Agreements = 0;
        replicate.Rows.assign(size, 0);
        replicate.Columns.assign(size, 0);
        // Draws as many sessions as there are, with replacement: one may enter several times and
        // another not at all.
        for (std::size_t u = 0; u < sessions.size(); ++u)
            Add(replicate, sessions[draw.Below(static_cast<std::uint32_t>(sessions.size()))]);
        ++interval.Replicates;
        if (const std::optional<double> kappa = CohenKappaOfMargins(replicate))
            kappas.push_back(*kappa);
        else
            ++interval.Undefined;
    }
    // Only the defined kappas go in. After a cancellation they are fewer, and interval.Replicates
    // holds the number drawn.
    TakePercentiles(std::move(kappas), options, interval);
    return interval;
}

} // namespace varnik
