#include "core/team/ClassicTeam.h"

#include "core/run/AgreementRunOf.h"
#include "core/study/OrderedRunner.h"
#include "core/team/ClassicAligner.h"

namespace varnik {
namespace {

TPairReportOptions PairOptionsOf(const TClassicTeamOptions& options) {
    TPairReportOptions pair = options.Pair;
    pair.Summarise = true;
    // The team draws every pair's interval from its joint replicates: the pair's own draws.
    pair.Bootstrap.Replicates = 0;
    pair.LoadFile1 = nullptr;
    pair.LoadFile2 = nullptr;
    return pair;
}

TTeamStudyInput TeamInputOf(const TClassicTeam& team, const std::vector<std::string>& observers,
                            const TClassicTeamOptions& options) {
    TTeamStudyInput input;
    input.Observers = observers;
    input.Reference = options.Reference;
    input.Bootstrap = options.Pair.Bootstrap;
    input.Unit = options.Pair.Unit;
    input.Null = options.Pair.Null;
    const auto order = TeamPairOrder(observers.size(), options.Reference);
    for (std::size_t p = 0; p < order.size(); ++p) {
        const TPairReport& report = team.Pairs[p];
        input.Pairs.push_back({order[p].first, order[p].second, AgreementRunOf(report),
                               report.Interval, report.Null});
    }
    const TAgreementRun& first = input.Pairs.front().Run;
    input.Align = ClassicTeamAligner(team.Paths, first, first.CodeCount);
    return input;
}

} // namespace

TClassicTeam RunClassicTeam(const std::vector<std::string>& paths,
                            const std::vector<std::string>& observers,
                            const TClassicTeamOptions& options) {
    TClassicTeam team;
    team.Paths = paths;
    const auto order = TeamPairOrder(paths.size(), options.Reference);
    const TPairReportOptions pairOptions = PairOptionsOf(options);
    team.Pairs.resize(order.size());
    RunInOrder<TPairReport>(
        order.size(), options.Jobs,
        [&](std::size_t p) {
            TNotesCounter notes; // a pair's Notes are its own study's, not the team's
            return RunPairReport(paths[order[p].first], paths[order[p].second], pairOptions, notes);
        },
        [&](std::size_t p, TPairReport&& report) { team.Pairs[p] = std::move(report); });
    for (std::size_t p = 0; p < team.Pairs.size() && !team.Failed; ++p) {
        if (!team.Pairs[p].HasReport())
            team.Failed = p;
    }
    if (!team.Failed)
        team.Study = RunTeamStudy(TeamInputOf(team, observers, options));
    return team;
}

} // namespace varnik
