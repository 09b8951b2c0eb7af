#pragma once
// Cutting a session into segments of at most 100 events per observer: at a boundary code,
// by the table's segment column, or in windows of the session's clock shared by both
// observers. A session that cannot be cut so is reported with its time range.

#include "core/state/TimedEvents.h"
#include "import/ImportSources.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnik::sources {

struct TSegmentBy {
    enum class TKind { Whole, Code, Column, Seconds } Kind = TKind::Whole;
    std::string Code;   // the boundary code (a source code, before it becomes a word)
    double Seconds = 0; // the window's length
    std::string Text;   // as given ("seconds:300"): a study's table names the cut by it
};

// "code:NAME", "column" or "seconds:S" (S > 0, a point for decimals); nullopt with error set.
std::optional<TSegmentBy> ParseSegmentBy(std::string_view text, std::string& error);

// The most events a segment may hold.
inline constexpr std::size_t MaxSegmentEvents = 100;

struct TSegmentCut {
    std::array<std::vector<const TTimedEvent*>, 2> Events;
};

// The segments of a session in order; problems (each located at an event) are added to
// problems, and then the cut is not to be written. team: every observer's events of the
// session when it is a pair of a team (empty: the pair alone), so that a seconds cut gives
// each observer of the team the same windows (a window joins the next when any of the team
// has no event in it) and a column cut orders the segments by the team's first events.
std::vector<TSegmentCut> CutSession(const TTimedSession& session, const TSegmentBy& by,
                                    std::vector<TImportProblem>& problems,
                                    const std::vector<const std::vector<TTimedEvent>*>& team = {});

} // namespace varnik::sources
