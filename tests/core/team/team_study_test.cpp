// The team study over event files of 3 and 4 observers: every pairwise figure is the
// two-observer study's of that pair, the team kappa one fit over the summed matrices, and the
// team's intervals drawn from the pairs' own resampled sessions.

#include "core/agreement/Agreement.h"
#include "core/agreement/KappaInterval.h"
#include "core/agreement/StudentT.h"
#include "core/base/NotesSink.h"
#include "core/run/AgreementRunOf.h"
#include "core/run/PairReport.h"
#include "core/team/ClassicAligner.h"
#include "core/team/ClassicTeam.h"
#include "core/team/TeamStudy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace varnik {
namespace {

// The root is put together at compile time from a macro the build must define; every fixture path
// below is TeamDir, the case's Name, then the observer's file.
const std::string TeamDir = VARNIK_TEAM_FIXTURE_DIR;

// One team under test. Name is a directory under TeamDir and each entry of Observers is both a
// file stem there and the label given to the study, so an observer's position here is the index
// used in pairs, tallies and leave-one-out rows.
struct TTeamCase {
    std::string Name;
    std::vector<std::string> Observers;
    // Zero-based index into Observers. Empty means every observer is paired with every other; a
    // value of 1 in a team of four leaves just the pairs (1,0), (1,2) and (1,3).
    std::optional<std::size_t> Reference;
};

// Keeps the order of Observers, so paths[i] belongs to Observers[i]; the tests index both with the
// same numbers. The case "three" gives three/ann.qvf, three/ben.qvf and three/cal.qvf under
// TeamDir.
std::vector<std::string> PathsOf(const TTeamCase& team) {
    std::vector<std::string> paths;
    for (const std::string& observer : team.Observers)
        paths.push_back(TeamDir + "/" + team.Name + "/" + observer + ".qvf");
    return paths;
}

// Fixed seeds let a pair run alone and the same pair inside a team be compared draw for draw.
// Tests that do not look at the null pass 0 for nullReplicates, which leaves that work out.
// PairAlone passes on options.Pair and nothing else, so Reference and Jobs reach the team run
// alone.
TClassicTeamOptions Options(std::optional<std::size_t> reference, int nullReplicates = 50) {
    TClassicTeamOptions options;
    options.Pair.Bootstrap.Replicates = 400;
    options.Pair.Bootstrap.Seed = 7;
    options.Pair.Null.Replicates = nullReplicates;
    options.Pair.Null.Seed = 11;
    options.Reference = reference;
    options.Jobs = 2;
    return options;
}

// The yardstick for the team's figures: one pair run by itself with the very options, seeds
// included, that the team was given. The order of the paths matters, since path1 becomes observer
// 1 and swapping the two would swap omissions with commissions.
TPairReport PairAlone(const std::string& path1, const std::string& path2,
                      const TClassicTeamOptions& options) {
    TNotesLines notes;
    TPairReportOptions pair = options.Pair;
    // The tests read Summary for the kappa and the counts by code, so it is asked for here
    // whatever the caller's options say.
    pair.Summarise = true;
    return RunPairReport(path1, path2, pair, notes);
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TTeamCase; otherwise a failing case would be printed as raw bytes. The third case prints as
// "four of 4 with a reference".
void PrintTo(const TTeamCase& team, std::ostream* out) {
    *out << team.Name << " of " << team.Observers.size()
         << (team.Reference ? " with a reference" : "");
}

// The plain tests further down take Teams[0] and Teams[1] by position, as the team of three and
// the team of four without a reference, so new cases belong at the end.
const std::vector<TTeamCase> Teams = {
    {"three", {"ann", "ben", "cal"}, std::nullopt},
    {"four", {"ann", "ben", "cal", "dee"}, std::nullopt},
    {"four", {"ann", "ben", "cal", "dee"}, 1},
};

// The team of the case, run once per test.
class TeamOfFiles : public testing::TestWithParam<TTeamCase> {
protected:
    // A fatal failure in SetUp keeps GoogleTest from running the test body, which is why the
    // bodies may dereference Team.Study without checking it again.
    void SetUp() override {
        Paths = PathsOf(GetParam());
        Team = RunClassicTeam(Paths, GetParam().Observers, StudyOptions);
        ASSERT_TRUE(Team.Study);
    }

    std::vector<std::string> Paths;
    // GetParam is already usable while the fixture is being constructed, so this can be a const
    // member. It keeps the default of 50 null replicates, which the comparison of the pairs'
    // p-values needs.
    const TClassicTeamOptions StudyOptions = Options(GetParam().Reference);
    TClassicTeam Team;
};

// Runs each pair again on its own and compares it with the entry at the same position in the
// study. The figures are compared for exact equality, not closeness, so a different seed or a
// different set of draws inside the team shows up.
TEST_P(TeamOfFiles, EveryPairIsItsTwoObserverStudy) {
    const TTeamCase& team = GetParam();
    const std::vector<std::string>& paths = Paths;
    const TClassicTeamOptions& options = StudyOptions;
    const TClassicTeam& run = Team;
    const auto order = TeamPairOrder(paths.size(), team.Reference);
    // Fatal, because the loop indexes Pairs with positions taken from order.
    ASSERT_EQ(order.size(), run.Study->Pairs.size());
    for (std::size_t p = 0; p < order.size(); ++p) {
        SCOPED_TRACE(team.Observers[order[p].first] + " / " + team.Observers[order[p].second]);
        const TPairReport alone = PairAlone(paths[order[p].first], paths[order[p].second], options);
        const TTeamPairFigures& figures = run.Study->Pairs[p];
        EXPECT_EQ(order[p].first, figures.First);
        EXPECT_EQ(order[p].second, figures.Second);
        ASSERT_TRUE(alone.Summary.Kappa && figures.Figure.Kappa);
        EXPECT_EQ(*alone.Summary.Kappa, *figures.Figure.Kappa);
        ASSERT_TRUE(alone.Interval && figures.Figure.Interval && alone.Interval->Defined);
        EXPECT_EQ(alone.Interval->Low, figures.Figure.Interval->Low);
        EXPECT_EQ(alone.Interval->High, figures.Figure.Interval->High);
        // Every optional is tested in a fatal assertion before it is dereferenced; a missing value
        // then ends the test with a message instead of undefined behaviour.
        ASSERT_TRUE(alone.Null && figures.Null && alone.Null->PValue && figures.Null->PValue);
        EXPECT_EQ(*alone.Null->PValue, *figures.Null->PValue);
        EXPECT_EQ(alone.Null->Mean, figures.Null->Mean);
    }
}

// Builds the summed matrix from pairs run alone, fits it once, and expects the study to hold the
// same matrix and the same kappa. Fitting the sum lets a pair with more events weigh more, unlike
// the mean checked at the end, where each pair counts once.
TEST_P(TeamOfFiles, TeamKappaIsOneFitOverTheSummedMatrices) {
    const TTeamCase& team = GetParam();
    const std::vector<std::string>& paths = Paths;
    const TClassicTeamOptions& options = StudyOptions;
    const TClassicTeam& run = Team;
    TCountMatrix sum{};
    int k = 0;
    for (const auto& [first, second] : TeamPairOrder(paths.size(), team.Reference)) {
        const TPairReport alone = PairAlone(paths[first], paths[second], options);
        const TCountMatrix counts = RunAgreementCounts(alone.Run);
        // Overwritten by each pair and used after the loop, so the sum relies on all pairs of a
        // team having the same number of codes.
        k = alone.Run.CodeCount;
        // Codes run from 1 to k and index 0 stands for an event the other observer has no match
        // for, so both loops include k and cover (k + 1) * (k + 1) cells.
        for (int a = 0; a <= k; ++a)
            for (int b = 0; b <= k; ++b)
                sum[a][b] += counts[a][b];
    }
    const TKappaFit fit = FitKappa(sum, k);
    ASSERT_TRUE(fit.Defined() && run.Study->Team.Kappa);
    // Exact equality is fair here because both sides fit the same integer counts.
    EXPECT_EQ(fit.Kappa(), *run.Study->Team.Kappa);
    for (int a = 0; a <= k; ++a)
        for (int b = 0; b <= k; ++b)
            EXPECT_EQ(
                sum[a][b],
                run.Study->Summed.Counts[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)]);
    // Beside it the plain mean of the pairs' kappas.
    double mean = 0.0;
    for (const TTeamPairFigures& pair : run.Study->Pairs)
        mean += *pair.Figure.Kappa;
    mean /= static_cast<double>(run.Study->Pairs.size());
    ASSERT_TRUE(run.Study->Mean.Kappa);
    // Compared to within a few units in the last place, since a sum of doubles depends on the
    // order in which it is added up.
    EXPECT_DOUBLE_EQ(mean, *run.Study->Mean.Kappa);
    ASSERT_TRUE(run.Study->Team.Interval && run.Study->Team.Interval->Defined);
    // Just a check that the interval encloses the estimate; the ends themselves are recomputed in
    // the next test.
    EXPECT_LE(run.Study->Team.Interval->Low, *run.Study->Team.Kappa);
    EXPECT_GE(run.Study->Team.Interval->High, *run.Study->Team.Kappa);
}

// Below FewUnits sessions every figure's interval is the jackknife-t, as a pair's is: the team's
// recomputed here from the sessions' matrices summed over the pairs, each session left out in
// turn by the one-pair jackknife.
TEST_P(TeamOfFiles, FewSessionsGiveTheTeamTheJackknifeT) {
    const TTeamCase& team = GetParam();
    std::vector<TCountMatrix> sessions;
    int k = 0;
    for (const auto& [first, second] : TeamPairOrder(Paths.size(), team.Reference)) {
        const TPairReport alone = PairAlone(Paths[first], Paths[second], StudyOptions);
        k = alone.Run.CodeCount;
        const TBootstrapUnits units = UnitsBySession(alone.Run);
        // The first pair sizes the vector with zero matrices. For later pairs with as many
        // sessions the call changes nothing and the sums so far are kept, so session u has to mean
        // the same session in every pair.
        sessions.resize(units.Size(), TCountMatrix{});
        for (std::size_t u = 0; u < units.Size(); ++u) {
            // Unit u owns the half-open range from UnitBegin[u] to UnitBegin[u + 1]. A cell is one
            // number, row * CellsPerRow + column: with 3 cells per row, cell 5 is row 1, column 2.
            for (std::uint32_t c = units.UnitBegin[u]; c < units.UnitBegin[u + 1]; ++c)
                sessions[u][static_cast<int>(units.Cells[c] / units.CellsPerRow)]
                        [static_cast<int>(units.Cells[c] % units.CellsPerRow)] +=
                    static_cast<std::int32_t>(units.Counts[c]);
        }
    }
    // The condition the expected method rests on: with FewUnits sessions or more this test would
    // compare against the wrong kind of interval.
    ASSERT_LT(sessions.size(), FewUnits);
    // The summed matrices are turned back into units, so the team goes through the same jackknife
    // as a single pair would.
    const TKappaInterval expected =
        JackknifeTInterval(UnitsFromMatrices(sessions, k), k, StudyOptions.Pair.Bootstrap);
    const TKappaInterval& whole = *Team.Study->Team.Interval;
    ASSERT_TRUE(expected.Defined && whole.Defined);
    EXPECT_EQ(TIntervalMethod::JackknifeT, whole.Method);
    EXPECT_DOUBLE_EQ(expected.Low, whole.Low);
    EXPECT_DOUBLE_EQ(expected.High, whole.High);
    // A row may lack an interval. With observer 1 as the reference, every pair contains observer
    // 1, so leaving that one out leaves no pair to fit. Such rows are passed over.
    for (const TLeaveOneOut& row : Team.Study->LeaveOneOut) {
        if (row.DifferenceInterval && row.DifferenceInterval->Defined) {
            EXPECT_EQ(TIntervalMethod::JackknifeT, row.DifferenceInterval->Method);
        }
    }
}

// Each observer's counts read off the pairs: as observer 2 of a pair its omissions and
// commissions are the pair's own; as observer 1 they change places.
TEST_P(TeamOfFiles, ObserverTalliesAgreeWithEachPairsSummary) {
    const TTeamCase& team = GetParam();
    const std::vector<std::string>& paths = Paths;
    const TClassicTeamOptions& options = StudyOptions;
    const TClassicTeam& run = Team;
    const auto& tallies = run.Study->ObserverTallies;
    ASSERT_EQ(paths.size(), tallies.size());
    for (const auto& [first, second] : TeamPairOrder(paths.size(), team.Reference)) {
        const TPairReport alone = PairAlone(paths[first], paths[second], options);
        // Each pair is looked at from both ends, so both observers' tallies are checked against
        // the one summary.
        for (const std::size_t o : {first, second}) {
            const std::size_t other = o == first ? second : first;
            // Looks up the entry of o against this partner. The pointer stays null if the tallies
            // have no such entry, and the fatal assertion below stops before it is used.
            const TObserverVersus* versus = nullptr;
            for (const TObserverVersus& against : tallies[o].Against)
                if (against.Other == other)
                    versus = &against;
            ASSERT_NE(nullptr, versus);
            // Starts at 1 because index 0 belongs to no single code. Summary.Codes has no such
            // entry and starts with the first code, hence c - 1: code 1 is Codes[0].
            for (std::size_t c = 1; c < versus->Omissions.size(); ++c) {
                const TCodeAgreement& code = alone.Summary.Codes[c - 1];
                // True when o is the pair's observer 2. Inside this loop the name hides the index
                // called second from the pair.
                const bool second = o != first;
                EXPECT_EQ(second ? code.Omissions : code.Commissions, versus->Omissions[c]);
                EXPECT_EQ(second ? code.Commissions : code.Omissions, versus->Commissions[c]);
                // Coded holds one count per code for the observer, whoever the partner is, so
                // every pair the observer takes part in has to give the same number.
                EXPECT_EQ(second ? code.Observer2 : code.Observer1, tallies[o].Coded[c]);
            }
        }
    }
    // The observer's overall omissions must be the sum over all partners, so an event missed
    // against two partners counts twice.
    for (const TObserverTallies& observer : tallies) {
        std::int64_t omissions = 0;
        for (const TObserverVersus& against : observer.Against)
            omissions += against.Omissions[0];
        EXPECT_EQ(omissions, observer.All.Omissions[0]);
    }
}

// The observer left out: with three observers the team without one is the other two's pair.
TEST(TeamStudy, LeavingOneOfThreeOutLeavesTheOtherPair) {
    const TTeamCase team = Teams[0];
    const std::vector<std::string> paths = PathsOf(team);
    const TClassicTeam run = RunClassicTeam(paths, team.Observers, Options(std::nullopt, 0));
    ASSERT_TRUE(run.Study);
    const auto& pairs = run.Study->Pairs; // (0,1) (0,2) (1,2)
    // Indexed by the observer left out: without 0 the pair (1,2) at position 2 remains, without 1
    // the pair (0,2) at position 1, without 2 the pair (0,1) at position 0.
    const std::vector<std::size_t> otherPair = {2, 1, 0};
    ASSERT_EQ(3u, run.Study->LeaveOneOut.size());
    for (std::size_t o = 0; o < 3; ++o) {
        const TLeaveOneOut& row = run.Study->LeaveOneOut[o];
        EXPECT_EQ(o, row.Observer);
        ASSERT_TRUE(row.Kappa && row.Difference);
        EXPECT_EQ(*pairs[otherPair[o]].Figure.Kappa, *row.Kappa);
        // The sign matters: the kappa without the observer less the whole team's, so a positive
        // difference means the others agree better without that observer.
        EXPECT_DOUBLE_EQ(*row.Kappa - *run.Study->Team.Kappa, *row.Difference);
        ASSERT_TRUE(row.DifferenceInterval);
        // An error of 0.05 on one side is shared among the three observers, 0.05 / 3 each. A
        // two-sided interval has that much in both tails, so its level is 1 - 0.1 / 3, about
        // 0.9667.
        EXPECT_DOUBLE_EQ(1.0 - 2.0 * 0.05 / 3.0, row.DifferenceInterval->Level);
    }
}

// A team of two is its pair: the same kappa, and the same interval, replicate for replicate,
// which holds only when the team draws the pair's own resampled sessions.
TEST(TeamStudy, TeamOfTwoDrawsThePairsOwnReplicates) {
    // Takes two of the three files in the directory, so observer 1 here is "cal" and the study has
    // the single pair (0,1).
    const TTeamCase team{"three", {"ann", "cal"}, std::nullopt};
    for (const TBootstrapUnit unit : {TBootstrapUnit::Session, TBootstrapUnit::Segment}) {
        TClassicTeamOptions options = Options(std::nullopt, 0);
        options.Pair.Unit = unit;
        // The comparisons of Sorted below need the replicates themselves, not just the interval's
        // ends.
        options.Pair.Bootstrap.KeepReplicates = true;
        const TClassicTeam run = RunClassicTeam(PathsOf(team), team.Observers, options);
        ASSERT_TRUE(run.Study);
        const TKappaInterval& pair = *run.Study->Pairs[0].Figure.Interval;
        const TKappaInterval& whole = *run.Study->Team.Interval;
        const TKappaInterval& mean = *run.Study->Mean.Interval;
        EXPECT_EQ(pair.Sorted, whole.Sorted);
        // The mean over one pair is that pair's kappa in every replicate, so its sorted replicates
        // must match as well.
        EXPECT_EQ(pair.Sorted, mean.Sorted);
        EXPECT_EQ(pair.Method, whole.Method);
        EXPECT_EQ(pair.Low, whole.Low);
        EXPECT_EQ(pair.High, whole.High);
        EXPECT_EQ(pair.Units, whole.Units);
        EXPECT_EQ(*run.Study->Pairs[0].Figure.Kappa, *run.Study->Team.Kappa);
        ASSERT_EQ(2u, run.Study->LeaveOneOut.size());
        // Leaving out one of two observers leaves no pair. The row is still there, but with no
        // kappa and with a reason in its place.
        EXPECT_FALSE(run.Study->LeaveOneOut[0].Kappa);
        EXPECT_FALSE(run.Study->LeaveOneOut[0].Reason.empty());
    }
}

// Below 40 sessions a pair's own study gives the jackknife-t (the percentile bootstrap covers
// too rarely there): a team of two gives it for the pair, the team and the mean alike.
TEST(TeamStudy, TeamOfTwoFewSessionsGivesThePairsJackknifeT) {
    const TTeamCase team{"three", {"ann", "cal"}, std::nullopt};
    for (const TBootstrapUnit unit : {TBootstrapUnit::Session, TBootstrapUnit::Segment}) {
        TClassicTeamOptions options = Options(std::nullopt, 0);
        options.Pair.Unit = unit;
        const std::vector<std::string> paths = PathsOf(team);
        const TClassicTeam run = RunClassicTeam(paths, team.Observers, options);
        ASSERT_TRUE(run.Study);
        const TPairReport alone = PairAlone(paths[0], paths[1], options);
        ASSERT_TRUE(alone.Interval && alone.Interval->Defined);
        EXPECT_EQ(TIntervalMethod::JackknifeT, alone.Interval->Method);
        // With one pair, the summed matrix is the pair's own and the mean is its kappa, so all
        // three figures must give the interval of the pair run alone.
        for (const TTeamFigure* figure :
             {&run.Study->Pairs[0].Figure, &run.Study->Team, &run.Study->Mean}) {
            ASSERT_TRUE(figure->Interval && figure->Interval->Defined);
            EXPECT_EQ(TIntervalMethod::JackknifeT, figure->Interval->Method);
            EXPECT_DOUBLE_EQ(alone.Interval->Low, figure->Interval->Low);
            EXPECT_DOUBLE_EQ(alone.Interval->High, figure->Interval->High);
        }
    }
}

// The kappa of the summed matrices of the pairs chosen, over the units but one (none: all).
double TeamKappaWithout(const std::vector<TBootstrapUnits>& units,
                        const std::vector<std::pair<std::size_t, std::size_t>>& order, int k,
                        std::optional<std::size_t> unit, std::optional<std::size_t> observer) {
    TCountMatrix sum{};
    for (std::size_t p = 0; p < order.size(); ++p) {
        if (observer && (order[p].first == *observer || order[p].second == *observer))
            continue;
        const TBootstrapUnits& pair = units[p];
        for (std::size_t u = 0; u < pair.Size(); ++u) {
            // Comparing an index with an empty optional gives unequal, so with no unit given
            // nothing is skipped. For the unit left out the condition fails at once and none of
            // its cells are added.
            for (std::uint32_t c = pair.UnitBegin[u]; c < pair.UnitBegin[u + 1] && u != unit; ++c)
                sum[static_cast<int>(pair.Cells[c] / pair.CellsPerRow)]
                   [static_cast<int>(pair.Cells[c] % pair.CellsPerRow)] += pair.Counts[c];
        }
    }
    return FitKappa(sum, k).Kappa();
}

// The flag's interval, recomputed from the pairs' own sessions: the difference (the team
// without the observer less the whole team) over every session but one in turn, and
// difference +- t(n - 1) * SE_jackknife at the leave-one-out level.
TEST(TeamStudy, LeaveOneOutIntervalIsTheJackknifeTOfTheDifference) {
    const TTeamCase team = Teams[1];
    const std::vector<std::string> paths = PathsOf(team);
    const TClassicTeamOptions options = Options(std::nullopt, 0);
    const TClassicTeam run = RunClassicTeam(paths, team.Observers, options);
    ASSERT_TRUE(run.Study);
    const auto order = TeamPairOrder(paths.size(), std::nullopt);
    std::vector<TBootstrapUnits> units;
    int k = 0;
    for (const auto& [first, second] : order) {
        const TPairReport alone = PairAlone(paths[first], paths[second], options);
        units.push_back(UnitsBySession(alone.Run));
        k = alone.Run.CodeCount;
    }
    // Taken from the first pair and used for all, as leaving session u out has to remove the same
    // session from every pair at once.
    const std::size_t n = units.front().Size();
    ASSERT_GE(n, 3u);
    for (const TLeaveOneOut& row : run.Study->LeaveOneOut) {
        SCOPED_TRACE(team.Observers[row.Observer]);
        // Both kappas are computed over the same sessions and then subtracted, so what they have
        // in common cancels within each replicate. Called with nullopt it gives the difference
        // over all sessions, the centre of the interval.
        const auto difference = [&](std::optional<std::size_t> unit) {
            return TeamKappaWithout(units, order, k, unit, row.Observer) -
                   TeamKappaWithout(units, order, k, unit, std::nullopt);
        };
        std::vector<double> leftOut;
        for (std::size_t u = 0; u < n; ++u)
            leftOut.push_back(difference(u));
        double mean = 0.0;
        for (const double value : leftOut)
            mean += value / static_cast<double>(n);
        double squares = 0.0;
        for (const double value : leftOut)
            squares += (value - mean) * (value - mean);
        // The jackknife standard error is sqrt((n - 1) / n * sum of squared deviations). With n =
        // 4 and squares of 0.0012 it is sqrt(0.75 * 0.0012) = 0.03.
        const double error = std::sqrt((n - 1.0) / static_cast<double>(n) * squares);
        const double half =
            StudentTTwoSidedQuantile(run.Study->LeaveOneOutLevel, static_cast<int>(n) - 1) * error;
        ASSERT_TRUE(row.DifferenceInterval && row.DifferenceInterval->Defined);
        // Centred on the difference over all sessions, not on the mean of the leave-one-out
        // values. The small tolerance allows for rounding along a different order of operations.
        EXPECT_NEAR(difference(std::nullopt) - half, row.DifferenceInterval->Low, 1e-12);
        EXPECT_NEAR(difference(std::nullopt) + half, row.DifferenceInterval->High, 1e-12);
        // An observer is flagged exactly when the whole interval lies above zero: 0.01 to 0.09
        // flags, -0.01 to 0.07 does not.
        EXPECT_EQ(row.DifferenceInterval->Low > 0.0, row.Flagged);
    }
}

// The null's aligner re-aligns a unit with itself exactly as the pair's run aligned it.
TEST(TeamStudy, ClassicAlignerRepeatsTheRunsOwnUnits) {
    const TTeamCase team = Teams[1];
    const std::vector<std::string> paths = PathsOf(team);
    const TClassicTeamOptions options = Options(std::nullopt, 0);
    const TPairReport alone = PairAlone(paths[1], paths[3], options);
    const TAgreementRun run = AgreementRunOf(alone);
    // The aligner gets the paths of the whole team and takes observers by their index there, so
    // the call with 1 and 3 below matches the two files the run was made from.
    const TTeamAligner align = ClassicTeamAligner(paths, run, run.CodeCount);
    // With a single unit, an aligner that ignored its unit arguments could still pass.
    ASSERT_GE(run.Units.size(), 2u);
    for (std::size_t u = 0; u < run.Units.size(); ++u) {
        // Counts are gathered in a flat table of (k + 1) * (k + 1) cells, where with k = 2 the
        // cell (1,2) sits at 1 * 3 + 2 = 5. Adding them up makes the comparison independent of the
        // order in which cells are listed.
        std::vector<std::int64_t> expected((run.CodeCount + 1) * (run.CodeCount + 1), 0);
        std::vector<std::int64_t> aligned(expected.size(), 0);
        for (const TAgreementCell& cell : run.CellsOf(run.Units[u]))
            expected[cell.First * (run.CodeCount + 1) + cell.Second] += cell.Count;
        for (const TAgreementCell& cell : align(1, 3, u, u))
            aligned[cell.First * (run.CodeCount + 1) + cell.Second] += cell.Count;
        EXPECT_EQ(expected, aligned) << "unit " << u;
    }
}

// First a full run, whose null is defined, then the same pairs handed to RunTeamStudy without an
// aligner. The second result must still carry a null, marked undefined and with its reason, which
// differs from asking for no replicates, where there is no null at all.
TEST(TeamStudy, TeamNullNeedsAnAligner) {
    const TTeamCase team = Teams[1];
    const TClassicTeam run = RunClassicTeam(PathsOf(team), team.Observers, Options(std::nullopt));
    ASSERT_TRUE(run.Study && run.Study->TeamNull);
    const TKappaNull& null = *run.Study->TeamNull;
    EXPECT_TRUE(null.Defined) << null.Reason;
    EXPECT_EQ(50, null.Replicates);
    ASSERT_TRUE(null.PValue);
    EXPECT_GT(*null.PValue, 0.0);
    EXPECT_LE(*null.PValue, 1.0);
    EXPECT_EQ(TeamNullPartners, null.Partners);

    TTeamStudyInput input;
    input.Observers = team.Observers;
    for (std::size_t p = 0; p < run.Pairs.size(); ++p)
        input.Pairs.push_back({run.Study->Pairs[p].First, run.Study->Pairs[p].Second,
                               AgreementRunOf(run.Pairs[p]), std::nullopt, std::nullopt});
    // No bootstrap replicates, as just the null is looked at here.
    input.Bootstrap.Replicates = 0;
    input.Null.Replicates = 20;
    const TTeamStudyResult without = RunTeamStudy(input);
    ASSERT_TRUE(without.TeamNull);
    EXPECT_FALSE(without.TeamNull->Defined);
    EXPECT_EQ(TeamNullNoAligner, without.TeamNull->Reason);

    // The pairs now come as (0,2), (0,1), which is not the order TeamPairOrder gives. The study
    // must refuse such input rather than sort it.
    std::swap(input.Pairs[0], input.Pairs[1]);
    EXPECT_THROW(RunTeamStudy(input), TeamInputError);
}

// A pair's run of `units` sessions, each with `agree` events on the diagonal of codes 1 and 2
// and `confuse` of each code taken for the other.
TAgreementRun SessionsRun(std::size_t units, std::int64_t agree, std::int64_t confuse) {
    TAgreementRun run;
    run.Codes = {"-", "a", "b"};
    run.CodeCount = 2;
    // Two codes plus index 0 make three rows and three columns.
    run.Counts.assign(3, std::vector<std::int32_t>(3, 0));
    for (std::size_t u = 0; u < units; ++u) {
        TAgreementUnit unit;
        unit.Session = static_cast<int>(u) + 1;
        // CellBegin and CellEnd bound the unit's share of run.Cells, so one is taken before the
        // cells are pushed and the other after; CellsOf below needs both.
        unit.CellBegin = run.Cells.size();
        // Every fifth session a little worse, so that the replicates vary.
        const std::int64_t worse = u % 5 == 0 ? 1 : 0;
        run.Cells.push_back({1, 1, agree - worse});
        run.Cells.push_back({1, 2, confuse + worse});
        run.Cells.push_back({2, 1, confuse});
        run.Cells.push_back({2, 2, agree});
        // One event of code 1 that observer 2 has no match for, in every session.
        run.Cells.push_back({1, 0, 1});
        unit.CellEnd = run.Cells.size();
        for (const TAgreementCell& cell : run.CellsOf(unit))
            run.Counts[cell.First][cell.Second] += static_cast<std::int32_t>(cell.Count);
        run.Units.push_back(unit);
    }
    TCodeMatrix counts(2);
    for (int a = 0; a <= 2; ++a)
        for (int b = 0; b <= 2; ++b)
            counts[a][b] = run.Counts[a][b];
    // Fitted from the counts just gathered out of the cells, so the run's kappa and its units
    // cannot disagree.
    run.Kappa = FitKappa(counts, 2);
    return run;
}

// Four observers, the last one much poorer: only it is flagged, and leaving it out raises
// the team kappa.
TEST(TeamStudy, LeaveOneOutFlagsThePoorObserverOnly) {
    TTeamStudyInput input;
    input.Observers = {"a", "b", "c", "poor"};
    for (const auto& [first, second] : TeamPairOrder(4, std::nullopt)) {
        // Without a reference the lower index comes first, so observer 3 is observer 2 in each of
        // its pairs.
        const bool poor = second == 3;
        // Both kinds of pair have ten matched events per code and session, 6 + 4 or 9 + 1, so they
        // differ in agreement and not in size.
        input.Pairs.push_back({first, second, SessionsRun(30, poor ? 6 : 9, poor ? 4 : 1),
                               std::nullopt, std::nullopt});
    }
    input.Bootstrap.Replicates = 500;
    input.Null.Replicates = 0;
    const TTeamStudyResult result = RunTeamStudy(input);
    ASSERT_EQ(4u, result.LeaveOneOut.size());
    for (const TLeaveOneOut& row : result.LeaveOneOut) {
        SCOPED_TRACE(input.Observers[row.Observer]);
        ASSERT_TRUE(row.DifferenceInterval && row.DifferenceInterval->Defined);
        EXPECT_EQ(row.Observer == 3, row.Flagged);
        // Three of the six pairs are poor. Without observer 3 none of the remaining three is, so
        // kappa rises; without any other observer two of three are, so it falls.
        EXPECT_EQ(row.Observer == 3, *row.Difference > 0.0);
    }
    EXPECT_FALSE(result.TeamNull);
    // The poor observer omits nothing and commits nothing but what the rows say: one event
    // of code a per session as observer 2 of every pair.
    EXPECT_EQ(3 * 30, result.ObserverTallies[3].All.Omissions[1]);
    // SessionsRun puts no cell in row 0, so there is no event that observer 2 alone has coded.
    EXPECT_EQ(0, result.ObserverTallies[3].All.Commissions[0]);
}

// Without a reference there are n * (n - 1) / 2 pairs, lower index first, in ascending order. With
// one there are n - 1, the reference first in each even when its index is the higher, as in (2,0).
TEST(TeamStudy, PairOrder) {
    using TOrder = std::vector<std::pair<std::size_t, std::size_t>>;
    EXPECT_EQ((TOrder{{0, 1}}), TeamPairOrder(2, std::nullopt));
    EXPECT_EQ((TOrder{{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}),
              TeamPairOrder(4, std::nullopt));
    EXPECT_EQ((TOrder{{2, 0}, {2, 1}, {2, 3}}), TeamPairOrder(4, std::size_t{2}));
}

// Runs each of the four parameterised tests for each of the three teams, twelve in all; the number
// ending a test's name is the position in Teams.
INSTANTIATE_TEST_SUITE_P(Fixtures, TeamOfFiles, testing::ValuesIn(Teams));

} // namespace
} // namespace varnik
