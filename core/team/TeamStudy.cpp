/*
 * Makes one study of a team out of its pairs' finished runs. RunTeamStudy checks the input, copies
 * the pairs' figures, computes the point figures, then adds tallies, intervals and a permutation
 * null. The steps build on one TTeamStudyResult and their order matters: the intervals need the
 * leave-one-out rows and the team kappa already in it. The team kappa is fitted to counts summed
 * over the pairs, while the mean kappa averages the pairs' own fits. Intervals start as bootstrap
 * percentiles from a joint draw, and some are then replaced by jackknife-t ones.
 */
#include "core/team/TeamStudy.h"

#include "core/agreement/Agreement.h"
#include "core/agreement/Jackknife.h"
#include "core/agreement/KappaInterval.h"
#include "core/agreement/StudentT.h"
#include "core/base/CodeMatrix.h"
#include "core/team/JointBootstrap.h"
#include "core/team/ObserverTallies.h"
#include "core/team/TeamNull.h"

#include <algorithm>
#include <cmath>

namespace varnik {
namespace {

// Later steps index pairs, units and code matrices side by side without further checks, so a
// mismatch between pairs must stop here with a TeamInputError.
void CheckInput(const TTeamStudyInput& input) {
    const std::size_t k = input.Observers.size();
    if (k < 2)
        throw TeamInputError("a team study needs at least 2 observers");
    if (input.Reference && *input.Reference >= k)
        throw TeamInputError("the reference is not one of the observers");
    const auto order = TeamPairOrder(k, input.Reference);
    if (input.Pairs.size() != order.size())
        throw TeamInputError("a team of " + std::to_string(k) + " observers needs " +
                             std::to_string(order.size()) + " pairs");
    // There is a first pair by now: two observers or more, with or without a reference, give at
    // least one pair, and the count was matched above.
    const TAgreementRun& first = input.Pairs.front().Run;
    for (std::size_t p = 0; p < order.size(); ++p) {
        const TTeamPair& pair = input.Pairs[p];
        if (pair.First != order[p].first || pair.Second != order[p].second)
            throw TeamInputError("pair " + std::to_string(p + 1) + " is out of order");
        if (pair.Run.Codes != first.Codes || pair.Run.CodeCount != first.CodeCount)
            throw TeamInputError("the pairs' code tables differ");
        if (pair.Run.Units.size() != first.Units.size())
            throw TeamInputError("the pairs' units differ");
        // Equal counts are not enough: unit u is summed and resampled across pairs, so it must be
        // the same segment of the same session in each.
        for (std::size_t u = 0; u < first.Units.size(); ++u) {
            if (pair.Run.Units[u].Session != first.Units[u].Session ||
                pair.Run.Units[u].Segment != first.Units[u].Segment)
                throw TeamInputError("the pairs' units differ");
        }
    }
}

std::optional<double> KappaOf(const TKappaFit& fit) {
    return fit.Defined() ? std::optional<double>(fit.Kappa()) : std::nullopt;
}

TBootstrapUnits UnitsOf(const TAgreementRun& run, TBootstrapUnit unit) {
    return unit == TBootstrapUnit::Session ? UnitsBySession(run) : UnitsBySegment(run);
}

// The units the bootstrap draws: segment pairs, or sessions (a run's units are in session order).
std::size_t UnitCount(const TAgreementRun& run, TBootstrapUnit unit) {
    if (unit == TBootstrapUnit::Segment)
        return run.Units.size();
    // Counts the changes of session along the units, so the sessions A A B B B make 2; a session
    // whose units were not adjacent would count twice.
    std::size_t sessions = 0;
    for (std::size_t u = 0; u < run.Units.size(); ++u) {
        if (u == 0 || run.Units[u].Session != run.Units[u - 1].Session)
            ++sessions;
    }
    return sessions;
}

// The pairs' matrices summed over the pairs chosen.
TCodeMatrix SummedCounts(const TTeamStudyInput& input, int k, std::optional<std::size_t> without) {
    TCodeMatrix sum(k);
    for (const TTeamPair& pair : input.Pairs) {
        if (without && (pair.First == *without || pair.Second == *without))
            continue;
        for (int a = 0; a <= k; ++a) {
            for (int b = 0; b <= k; ++b)
                sum[a][b] +=
                    pair.Run.Counts[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
        }
    }
    return sum;
}

bool HasPairWithout(const TTeamStudyInput& input, std::size_t observer) {
    return std::any_of(input.Pairs.begin(), input.Pairs.end(), [&](const TTeamPair& pair) {
        return pair.First != observer && pair.Second != observer;
    });
}

// The observers the leave-one-out rows are for: all, or all but the reference.
std::vector<std::size_t> LeftOut(const TTeamStudyInput& input) {
    std::vector<std::size_t> observers;
    for (std::size_t o = 0; o < input.Observers.size(); ++o) {
        // Without a reference the optional is empty and unequal to every o, so all observers stay.
        if (o != input.Reference)
            observers.push_back(o);
    }
    return observers;
}

// One figure's replicates: the defined ones and how many were not.
struct TReplicates {
    std::vector<double> Values;
    int Undefined = 0;

    void Add(const std::optional<double>& value) {
        if (value)
            Values.push_back(*value);
        else
            ++Undefined;
    }
};

// Turns one figure's replicates into a percentile interval, or into a reason when there are fewer
// than 2 units or no defined replicate. Undefined replicates are left out of the percentiles but
// reported in Undefined.
TKappaInterval IntervalOf(TReplicates replicates, double level, const TTeamStudyInput& input,
                          std::size_t units) {
    TKappaInterval interval;
    interval.Level = level;
    interval.Seed = input.Bootstrap.Seed;
    interval.Replicates = std::max(0, input.Bootstrap.Replicates);
    interval.Units = units;
    interval.Undefined = replicates.Undefined;
    if (units < 2) {
        interval.Reason =
            input.Unit == TBootstrapUnit::Session ? FewerThanTwoSessions : FewerThanTwoUnits;
        return interval;
    }
    if (replicates.Values.empty()) {
        interval.Reason = EveryReplicateUndefined;
        return interval;
    }
    std::sort(replicates.Values.begin(), replicates.Values.end());
    // Splits what the level leaves out evenly: at level 0.95 the bounds are the 0.025 and 0.975
    // percentiles.
    const double tail = (1.0 - level) / 2.0;
    interval.Low = SortedPercentile(replicates.Values, tail);
    interval.High = SortedPercentile(replicates.Values, 1.0 - tail);
    interval.Defined = true;
    // Moved only after both percentiles have been read, as the values are gone afterwards.
    if (input.Bootstrap.KeepReplicates)
        interval.Sorted = std::move(replicates.Values);
    return interval;
}

// One undefined kappa leaves the mean undefined, rather than giving a mean over fewer pairs that
// could not be compared with the others.
std::optional<double> MeanOf(const std::vector<std::optional<double>>& kappas) {
    double sum = 0.0;
    for (const std::optional<double>& kappa : kappas) {
        if (!kappa)
            return std::nullopt;
        sum += *kappa;
    }
    return sum / static_cast<double>(kappas.size());
}

// The team kappa of the pairs' margins, the pairs holding observer `without` left out.
std::optional<double> TeamKappaOf(const TTeamStudyInput& input,
                                  const std::vector<TObservedMargins>& pairs, int k,
                                  std::optional<std::size_t> without) {
    // Margins are added before the single fit, so pairs with more events weigh more; averaging
    // fitted kappas is MeanOf's part.
    TObservedMargins sum(k);
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        const TTeamPair& pair = input.Pairs[p];
        if (without && (pair.First == *without || pair.Second == *without))
            continue;
        for (std::size_t c = 0; c < sum.Rows.size(); ++c) {
            sum.Rows[c] += pairs[p].Rows[c];
            sum.Columns[c] += pairs[p].Columns[c];
        }
        sum.OffDiagonal += pairs[p].OffDiagonal;
    }
    return KappaOf(FitKappaToMargins(sum, k));
}

void FillPairs(const TTeamStudyInput& input, TTeamStudyResult& result) {
    for (const TTeamPair& pair : input.Pairs) {
        TTeamPairFigures figures;
        figures.First = pair.First;
        figures.Second = pair.Second;
        figures.Fit = pair.Run.Kappa;
        figures.Figure = {KappaOf(pair.Run.Kappa), pair.Interval};
        figures.Null = pair.Null;
        for (const auto& row : pair.Run.Counts) {
            for (const std::int32_t count : row)
                figures.Columns += count;
        }
        result.Pairs.push_back(std::move(figures));
    }
}

// Every unit's cells summed over the pairs, cell by cell (a dense row of the unit's cells, and
// the cells it touched, so a unit costs its cells, not the square of the codes).
void SumUnits(const TTeamStudyInput& input, int k, TAgreementRun& summed) {
    const TAgreementRun& first = input.Pairs.front().Run;
    const auto width = static_cast<std::size_t>(k) + 1;
    std::vector<std::int64_t> dense(width * width, 0);
    std::vector<std::size_t> touched;
    for (std::size_t u = 0; u < first.Units.size(); ++u) {
        TAgreementUnit unit = first.Units[u];
        // Keeps the first pair's session and segment, and starts the sums at 0 so that the first
        // pair is not counted twice.
        unit.Events1 = unit.Events2 = unit.Lcs = unit.Gld = 0;
        for (const TTeamPair& pair : input.Pairs) {
            const TAgreementUnit& own = pair.Run.Units[u];
            unit.Events1 += own.Events1;
            unit.Events2 += own.Events2;
            unit.Lcs += own.Lcs;
            unit.Gld += own.Gld;
            for (const TAgreementCell& cell : pair.Run.CellsOf(own)) {
                const std::size_t at = static_cast<std::size_t>(cell.First) * width +
                                       static_cast<std::size_t>(cell.Second);
                // A 0 means the cell is new to this unit, so a cell met in several pairs is listed
                // once.
                if (dense[at] == 0)
                    touched.push_back(at);
                dense[at] += cell.Count;
            }
        }
        // Sorting puts the cells in order of row, then column. The position splits back into both:
        // with width 4, the cell (2, 3) lies at 11, and 11 / 4 = 2, 11 % 4 = 3.
        std::sort(touched.begin(), touched.end());
        unit.CellBegin = summed.Cells.size();
        for (const std::size_t at : touched) {
            summed.Cells.push_back(
                {static_cast<int>(at / width), static_cast<int>(at % width), dense[at]});
            // Clearing just the touched cells leaves the buffer all zeros for the next unit, which
            // the test for a new cell relies on.
            dense[at] = 0;
        }
        touched.clear();
        // The unit's cells run from CellBegin up to but not including CellEnd, as positions in
        // summed.Cells; the range copied from the first pair's unit would point into that pair's
        // own cells.
        unit.CellEnd = summed.Cells.size();
        summed.Units.push_back(std::move(unit));
    }
}

// Shapes the sum of all pairs as a run of its own, with units, cells, matrix, fit and summary, so
// that it can be read as a pair's run is.
TAgreementRun SummedRun(const TTeamStudyInput& input, int k) {
    TAgreementRun summed;
    // Copies only the TRunParameters part of the first pair's run; the units, cells and counts are
    // built afresh below.
    static_cast<TRunParameters&>(summed) = input.Pairs.front().Run;
    summed.CodeCount = k;
    SumUnits(input, k, summed);
    const TCodeMatrix counts = SummedCounts(input, k, std::nullopt);
    summed.Counts.assign(static_cast<std::size_t>(k) + 1, {});
    for (int a = 0; a <= k; ++a) {
        for (int b = 0; b <= k; ++b)
            summed.Counts[static_cast<std::size_t>(a)].push_back(
                static_cast<std::int32_t>(counts[a][b]));
    }
    summed.Kappa = FitKappa(counts, k);
    // Drops entry 0, the place of the matrix's row for no code, and leaves an empty table empty
    // instead of starting past its end.
    const std::vector<std::string> codes(summed.Codes.begin() + (summed.Codes.empty() ? 0 : 1),
                                         summed.Codes.end());
    const std::vector<std::string> abbreviations(summed.Abbreviations.begin() +
                                                     (summed.Abbreviations.empty() ? 0 : 1),
                                                 summed.Abbreviations.end());
    summed.Summary = SummariseAgreement(counts, k, codes, abbreviations);
    return summed;
}

void FillPointFigures(const TTeamStudyInput& input, TTeamStudyResult& result) {
    const int k = result.CodeCount;
    result.Summed = SummedRun(input, k);
    result.Team.Kappa = KappaOf(result.Summed.Kappa);
    std::vector<std::optional<double>> kappas;
    for (const TTeamPairFigures& pair : result.Pairs)
        kappas.push_back(pair.Figure.Kappa);
    result.Mean.Kappa = MeanOf(kappas);
    const std::vector<std::size_t> tested = LeftOut(input);
    // Shares the error allowed among the m observers tested: at Level 0.95 and m = 4 this is 1 - 2
    // * 0.05 / 4 = 0.975, whose lower tail is 0.0125 = 0.05 / 4. The flag looks at the lower bound
    // alone, hence the factor 2. The checks on the input keep m at 1 or more.
    result.LeaveOneOutLevel =
        1.0 - 2.0 * (1.0 - input.Bootstrap.Level) / static_cast<double>(tested.size());
    for (const std::size_t o : tested) {
        TLeaveOneOut row;
        row.Observer = o;
        // Happens in a team of 2, where each observer is in the only pair. The reason set here is
        // what later makes the interval steps pass the row over.
        if (!HasPairWithout(input, o)) {
            row.Reason = "no pair without this observer";
        } else {
            row.Kappa = KappaOf(FitKappa(SummedCounts(input, k, o), k));
            // Above 0 when the kappa is higher without this observer: 0.70 without it and 0.62 for
            // the whole team give 0.08.
            if (row.Kappa && result.Team.Kappa)
                row.Difference = *row.Kappa - *result.Team.Kappa;
        }
        result.LeaveOneOut.push_back(std::move(row));
    }
}

// One figure's jackknife: its value over every unit and over every unit but one, in turn.
struct TLeftOutValues {
    std::optional<double> Whole;
    std::vector<std::optional<double>> LeftOut;
};

// The jackknife-t over the figure's values, as JackknifeTInterval makes a pair's: value
// +- t(n - 1) * SE, the upper bound of a kappa at most 1. It keeps the bootstrap interval's
// reason below 2 units and its replicates when they are to be kept.
TKappaInterval JackknifeTOf(const TLeftOutValues& values, double level, bool kappa,
                            TKappaInterval bootstrap) {
    if (!bootstrap.Reason.empty() && bootstrap.Units < 2)
        return bootstrap;
    TKappaInterval interval;
    interval.Method = TIntervalMethod::JackknifeT;
    interval.Level = level;
    interval.Seed = bootstrap.Seed;
    interval.Units = bootstrap.Units;
    interval.Sorted = std::move(bootstrap.Sorted);
    const bool anyUndefined = std::any_of(values.LeftOut.begin(), values.LeftOut.end(),
                                          [](const std::optional<double>& v) { return !v; });
    if (!values.Whole || anyUndefined) {
        interval.Reason = values.Whole ? LeaveOneOutUndefined : WholeKappaUndefined;
        return interval;
    }
    const auto n = static_cast<double>(values.LeftOut.size());
    double mean = 0.0;
    for (const std::optional<double>& value : values.LeftOut)
        mean += *value;
    mean /= n;
    double squares = 0.0;
    for (const std::optional<double>& value : values.LeftOut)
        squares += (*value - mean) * (*value - mean);
    // The jackknife's standard error is sqrt((n - 1) / n * squares): for the left-out values 0.5,
    // 0.6, 0.7 squares is 0.02 and the error about 0.115. With 2 degrees of freedom at level 0.95,
    // t is about 4.30 and half about 0.50. Fewer than 2 units have returned above, so there is at
    // least 1 degree of freedom.
    const double half = StudentTTwoSidedQuantile(level, static_cast<int>(n) - 1) *
                        std::sqrt((n - 1.0) / n * squares);
    interval.Low = *values.Whole - half;
    interval.High = kappa ? std::min(1.0, *values.Whole + half) : *values.Whole + half;
    interval.Defined = true;
    return interval;
}

// The jackknife-t replaces the percentile bootstrap where the bootstrap was measured to fail
// (docs/team.md, "Shown by simulation"): below FewUnits units for every interval, a pair's then
// exactly as its own study gives it, since there the percentile bootstrap covers too rarely
// (docs/inference.md); and at every unit count for the leave-one-out differences, whose flag
// reads the interval's far tail (level 1 - 0.1 / m), where the bootstrap's percentiles are
// too narrow and the flag fired in 6.6 to 6.9 % of studies of 40 equal observers' sessions.
void UseJackknifeIntervals(const TTeamStudyInput& input, const std::vector<TBootstrapUnits>& units,
                           TTeamStudyResult& result) {
    const int k = result.CodeCount;
    const bool kappas = result.Units < FewUnits;
    // Each figure keeps its whole-data value and gathers one value for each unit left out;
    // differences runs parallel to LeaveOneOut, with unused entries for rows that have a reason.
    TLeftOutValues team{result.Team.Kappa, {}};
    TLeftOutValues mean{result.Mean.Kappa, {}};
    std::vector<TLeftOutValues> differences;
    for (const TLeaveOneOut& row : result.LeaveOneOut)
        differences.push_back({row.Difference, {}});
    VisitUnitsLeftOut(units, k, [&](const std::vector<TObservedMargins>& margins) {
        const std::optional<double> whole = TeamKappaOf(input, margins, k, std::nullopt);
        team.LeftOut.push_back(whole);
        // The mean needs a fit for each pair, done only where its interval will be replaced.
        if (kappas) {
            std::vector<std::optional<double>> pairKappas;
            for (const TObservedMargins& pair : margins)
                pairKappas.push_back(KappaOf(FitKappaToMargins(pair, k)));
            mean.LeftOut.push_back(MeanOf(pairKappas));
        }
        for (std::size_t l = 0; l < result.LeaveOneOut.size(); ++l) {
            if (!result.LeaveOneOut[l].Reason.empty())
                continue;
            const std::optional<double> without =
                TeamKappaOf(input, margins, k, result.LeaveOneOut[l].Observer);
            differences[l].LeftOut.push_back(
                without && whole ? std::optional<double>(*without - *whole) : std::nullopt);
        }
    });
    for (std::size_t l = 0; l < result.LeaveOneOut.size(); ++l) {
        TLeaveOneOut& row = result.LeaveOneOut[l];
        if (!row.Reason.empty())
            continue;
        // FillIntervals has set this interval for every row without a reason, so it may be
        // dereferenced and moved from.
        row.DifferenceInterval = JackknifeTOf(differences[l], result.LeaveOneOutLevel, false,
                                              std::move(*row.DifferenceInterval));
        // The flag set from the bootstrap interval is decided again, as the lower bound has just
        // changed.
        row.Flagged = row.DifferenceInterval->Defined && row.DifferenceInterval->Low > 0.0;
    }
    if (!kappas)
        return;
    for (std::size_t p = 0; p < input.Pairs.size(); ++p) {
        TKappaInterval& own = *result.Pairs[p].Figure.Interval;
        // An interval that came with the pair is left as it is; only those made from the joint
        // draw are replaced.
        if (!input.Pairs[p].Interval && own.Units >= 2)
            own = JackknifeTInterval(units[p], k, input.Bootstrap);
    }
    const double level = input.Bootstrap.Level;
    result.Team.Interval = JackknifeTOf(team, level, true, std::move(*result.Team.Interval));
    result.Mean.Interval = JackknifeTOf(mean, level, true, std::move(*result.Mean.Interval));
}

// The team's, the mean's and the leave-one-out differences' intervals from one joint draw.
void FillIntervals(const TTeamStudyInput& input, TTeamStudyResult& result) {
    const int k = result.CodeCount;
    // Kept in the order of input.Pairs, so that margins[p] in the visitor belongs to pair p.
    std::vector<TBootstrapUnits> units;
    for (const TTeamPair& pair : input.Pairs)
        units.push_back(UnitsOf(pair.Run, input.Unit));
    TReplicates team;
    TReplicates mean;
    std::vector<TReplicates> pairs(input.Pairs.size());
    std::vector<TReplicates> differences(result.LeaveOneOut.size());
    DrawJointReplicates(
        units, k, input.Bootstrap, [&](const std::vector<TObservedMargins>& margins) {
            const std::optional<double> whole = TeamKappaOf(input, margins, k, std::nullopt);
            team.Add(whole);
            std::vector<std::optional<double>> kappas;
            for (std::size_t p = 0; p < margins.size(); ++p) {
                kappas.push_back(KappaOf(FitKappaToMargins(margins[p], k)));
                pairs[p].Add(kappas.back());
            }
            mean.Add(MeanOf(kappas));
            for (std::size_t l = 0; l < result.LeaveOneOut.size(); ++l) {
                const TLeaveOneOut& row = result.LeaveOneOut[l];
                if (!row.Reason.empty())
                    continue;
                // Both kappas come from the same replicate, so the interval is that of their
                // difference, with the dependence between them kept.
                const std::optional<double> without = TeamKappaOf(input, margins, k, row.Observer);
                differences[l].Add(without && whole ? std::optional<double>(*without - *whole)
                                                    : std::nullopt);
            }
        });
    const double level = input.Bootstrap.Level;
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        // A pair that brought its own interval keeps it; the joint draw fills only the gaps.
        if (!result.Pairs[p].Figure.Interval)
            result.Pairs[p].Figure.Interval =
                IntervalOf(std::move(pairs[p]), level, input, result.Units);
    }
    result.Team.Interval = IntervalOf(std::move(team), level, input, result.Units);
    result.Mean.Interval = IntervalOf(std::move(mean), level, input, result.Units);
    for (std::size_t l = 0; l < result.LeaveOneOut.size(); ++l) {
        TLeaveOneOut& row = result.LeaveOneOut[l];
        if (!row.Reason.empty())
            continue;
        row.DifferenceInterval =
            IntervalOf(std::move(differences[l]), result.LeaveOneOutLevel, input, result.Units);
        row.Flagged = row.DifferenceInterval->Defined && row.DifferenceInterval->Low > 0.0;
    }
    // Must come last: it takes units, seed, reason and kept replicates from the intervals set
    // above, and replaces part of them.
    UseJackknifeIntervals(input, units, result);
}

} // namespace

// With a reference the pairs are it against each other observer, the reference first: 4 observers
// and reference 1 give (1,0), (1,2), (1,3). Without one, every pair appears once with the lower
// index first: 3 observers give (0,1), (0,2), (1,2). CheckInput holds the input to this order.
std::vector<std::pair<std::size_t, std::size_t>>
TeamPairOrder(std::size_t observers, const std::optional<std::size_t>& reference) {
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t i = 0; i < observers; ++i) {
        if (reference && i != *reference)
            pairs.emplace_back(*reference, i);
        for (std::size_t j = i + 1; j < observers && !reference; ++j)
            pairs.emplace_back(i, j);
    }
    return pairs;
}

TTeamStudyResult RunTeamStudy(const TTeamStudyInput& input) {
    CheckInput(input);
    TTeamStudyResult result;
    result.Observers = input.Observers;
    result.Reference = input.Reference;
    result.CodeCount = input.Pairs.front().Run.CodeCount;
    result.Unit = input.Unit;
    result.Units = UnitCount(input.Pairs.front().Run, input.Unit);
    FillPairs(input, result);
    FillPointFigures(input, result);
    result.ObserverTallies = TallyObservers(input, result.CodeCount);
    // With no replicates asked for, no interval is made, not even a jackknife one, and intervals
    // that came with the pairs stay.
    if (input.Bootstrap.Replicates > 0)
        FillIntervals(input, result);
    // Runs after the point figures, as the null is compared with the team kappa they set.
    if (input.Null.Replicates > 0)
        result.TeamNull = TeamPermutationNull(input, result.CodeCount, result.Team.Kappa);
    return result;
}

} // namespace varnik
