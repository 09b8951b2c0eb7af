/*
 * Runs the pairs that TeamPairOrder lists through the two-observer timed run and combines their
 * results into one team study. The pairs go first, because each has its own code table and the
 * team's table is the union of these. OnTeamCodes then re-indexes each pair's run, so that an
 * index means the same code throughout. If null replicates are asked for, the study also gets an
 * aligner that can match one observer's session with a different session of another's.
 */
#include "cli/TimedCommandTeam.h"

#include "core/align/TimedAlignment.h"
#include "core/align/Weights.h"
#include "core/base/CodeSort.h"
#include "core/base/MatrixRows.h"
#include "core/base/Utf8.h"
#include "core/check/Problem.h"
#include "core/run/AgreementRunOf.h"
#include "core/run/TimedRun.h"
#include "report/TimedReport.h"

#include <algorithm>
#include <map>
#include <memory>

namespace varnik::cli {
namespace {

std::string PairLine(const TTimedTeamStudy& team, std::size_t first, std::size_t second) {
    return "Observers " + Quoted(team.Observers[first]) + " and " + Quoted(team.Observers[second]);
}

// Observer first's events of session a aligned with observer second's of session b over the
// team's code table, as the timed run aligns a pair: the team null's permuted partners.
class TTeamTimedAligner {
public:
    // Keeps a reference to team, which must outlive this object. The weights are sized by codes
    // without its nil entry: a table of 4 entries gives 3 codes.
    TTeamTimedAligner(const TTimedTeamStudy& team, const std::vector<std::string>& codes,
                      const TTimedRunOptions& options)
        : team_(team), index_(TimedCodeIndexOf(codes)),
          weights_(PresetWeights(static_cast<int>(codes.size()) - 1, options.Preset)),
          tieRule_(options.Analysis.TieRule), tolerance_(ToleranceTicks(options.Tolerance)) {}

    std::vector<TAgreementCell> operator()(std::size_t first, std::size_t second, std::size_t unitA,
                                           std::size_t unitB) {
        const TTimedAlignment alignment =
            aligner_.Align(Events(first, unitA).View(), Events(second, unitB).View(), weights_,
                           tieRule_, tolerance_);
        // The map merges equal columns and sorts them by code pair: columns (2,0), (1,1), (1,1)
        // become the cells (1,1) with count 2 and (2,0) with count 1.
        std::map<std::pair<int, int>, std::int64_t> tallies;
        for (const TTimedColumn& column : alignment.Columns)
            ++tallies[{column.First, column.Second}];
        std::vector<TAgreementCell> cells;
        for (const auto& [codes, count] : tallies)
            cells.push_back({codes.first, codes.second, count});
        return cells;
    }

private:
    // Converts an observer's session on first use and keeps it for later calls. The returned
    // reference survives further insertions because std::map does not move its elements;
    // operator() relies on this when it holds two at once.
    const TObserverEvents& Events(std::size_t observer, std::size_t session) {
        const auto key = std::make_pair(observer, session);
        auto found = events_.find(key);
        if (found == events_.end()) {
            const TTimedTeamSession& s = team_.Sessions[session];
            found = events_
                        .emplace(key, EventsOf(s.Events[observer], index_, s.Name,
                                               observer == 0 ? 1 : 2))
                        .first;
        }
        return found->second;
    }

    const TTimedTeamStudy& team_;
    TTimedCodeIndex index_;
    TCodeWeights weights_;
    TTieRule tieRule_;
    TTicks tolerance_;
    TTimedAligner aligner_;
    std::map<std::pair<std::size_t, std::size_t>, TObserverEvents> events_;
};

} // namespace

TTeamAligner TimedTeamAligner(const TTimedTeamStudy& team, const std::vector<std::string>& codes,
                              const TTimedRunOptions& options) {
    // Copies of the returned function share this one aligner and its cache of converted events.
    // Since the aligner refers to team, the function must not be called after team is gone.
    auto aligner = std::make_shared<TTeamTimedAligner>(team, codes, options);
    return [aligner](std::size_t first, std::size_t second, std::size_t a, std::size_t b) {
        return (*aligner)(first, second, a, b);
    };
}

std::vector<TFileFacts> ObserverSources(const TTimedTeamStudy& team,
                                        const std::vector<std::string>& sources) {
    std::vector<TFileFacts> facts;
    for (std::size_t o = 0; o < team.Observers.size(); ++o) {
        // The fallback for an observer without events in any session. sources must not be empty,
        // since front() on an empty vector is undefined.
        std::string file = sources.front();
        for (const TTimedTeamSession& session : team.Sessions) {
            if (!session.Events[o].empty()) {
                file = session.Events[o].front().Origin.File;
                break;
            }
        }
        facts.push_back(report::SourceFacts(file));
    }
    return facts;
}

std::vector<std::string> TeamCodeTable(const std::vector<TTimedStudyReport>& pairs) {
    std::vector<std::string> codes;
    for (const TTimedStudyReport& pair : pairs) {
        // Starts at 1 to leave out each table's nil entry, which is put back at index 0 after the
        // sort, so that its place does not depend on the sort order.
        for (std::size_t c = 1; c < pair.Run.Codes.size(); ++c) {
            if (std::find(codes.begin(), codes.end(), pair.Run.Codes[c]) == codes.end())
                codes.push_back(pair.Run.Codes[c]);
        }
    }
    SortCodeList(codes);
    codes.insert(codes.begin(), "-");
    return codes;
}

TAgreementRun OnTeamCodes(const TAgreementRun& run, const std::vector<std::string>& codes,
                          TWeightPreset preset) {
    // Maps each pair index to its team index, nil staying 0. With pair codes -, A, C and team
    // codes -, A, B, C it holds 0, 1, 3, so a cell (2,1) becomes (3,1). Each code of the run must
    // be in codes: otherwise find yields codes.size(), an index past the end of the team's matrix.
    std::vector<int> at(run.Codes.size(), 0);
    for (std::size_t c = 1; c < run.Codes.size(); ++c)
        at[c] =
            static_cast<int>(std::find(codes.begin(), codes.end(), run.Codes[c]) - codes.begin());
    TAgreementRun team = run;
    const int k = static_cast<int>(codes.size()) - 1;
    team.Codes = codes;
    team.Abbreviations = {"-"};
    for (std::size_t c = 1; c < codes.size(); ++c)
        team.Abbreviations.emplace_back(FirstCharacter(codes[c]));
    team.Weights = MatrixRows(PresetWeights(k, preset), k);
    team.CodeCount = k;
    for (TAgreementCell& cell : team.Cells) {
        cell.First = at[static_cast<std::size_t>(cell.First)];
        cell.Second = at[static_cast<std::size_t>(cell.Second)];
    }
    // Rows and columns of codes missing from this pair's table stay 0. Assigning instead of adding
    // is enough as long as the pair's codes are distinct, since each then has a team index of its
    // own.
    team.Counts.assign(codes.size(), std::vector<std::int32_t>(codes.size(), 0));
    for (std::size_t a = 0; a < run.Counts.size(); ++a) {
        for (std::size_t b = 0; b < run.Counts[a].size(); ++b)
            team.Counts[static_cast<std::size_t>(at[a])][static_cast<std::size_t>(at[b])] =
                run.Counts[a][b];
    }
    return team;
}

TTimedTeamReport RunTimedTeam(const TTimedTeamStudy& team, const TTimedReportOptions& options,
                              std::optional<std::size_t> reference, TNotesSink& notes,
                              const std::function<void(const TTimedStudyReport&)>& onPair) {
    TTimedTeamReport report;
    report.Order = TeamPairOrder(team.Observers.size(), reference);
    for (const auto& [first, second] : report.Order) {
        notes.AppendLine("");
        notes.AppendLine(PairLine(team, first, second));
        report.Pairs.push_back(RunTimedReport(PairStudyOf(team, first, second), options, notes));
        // onPair gets a reference into report.Pairs that the next push_back may invalidate, so it
        // must not keep it.
        onPair(report.Pairs.back());
    }
    const std::vector<std::string> codes = TeamCodeTable(report.Pairs);
    TTeamStudyInput input;
    input.Observers = team.Observers;
    input.Reference = reference;
    input.Bootstrap = options.Bootstrap;
    input.Unit = TBootstrapUnit::Session;
    input.Null = options.Null;
    for (std::size_t p = 0; p < report.Order.size(); ++p) {
        const TTimedStudyReport& pair = report.Pairs[p];
        input.Pairs.push_back(
            {report.Order[p].first, report.Order[p].second,
             OnTeamCodes(AgreementRunOf(pair.Run, options.Run), codes, options.Run.Preset),
             pair.Interval, pair.Null});
    }
    // The aligner serves the null alone, so without replicates none is built.
    if (options.Null.Replicates > 0)
        input.Align = TimedTeamAligner(team, codes, options.Run);
    report.Team = RunTeamStudy(input);
    return report;
}

} // namespace varnik::cli
