/*
 * Sums the tallies of the pooled pairs into one count matrix over the union of their codes and
 * turns it into the study's last row. PoolAgreement re-indexes each pair's cells by code name,
 * uses the same index maps to build one bootstrap unit per pair, and reports a failure in Problem
 * instead of throwing. PooledStudyRow takes that result through the summary, the null and the
 * interval, and returns early with a Message once no later figure can be had. PoolTimedFigures
 * fills in timed figures on a pooled row that exists already.
 */
#include "core/study/PooledAgreement.h"

#include "core/agreement/AgreementSummary.h"
#include "core/agreement/KappaInterval.h"
#include "core/agreement/KappaNull.h"
#include "core/base/CodeSort.h"
#include "core/base/Errors.h"
#include "core/base/MatrixRows.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <utility>

namespace varnik {
namespace {

// The set drops names that several pairs share; SortCodeList then orders the rest by the
// collation. A code's place in this list plus one is its pooled index.
std::vector<std::string> CodeUnion(const std::vector<const TStudyRow*>& rows,
                                   const std::locale& collation) {
    std::set<std::string> names;
    for (const TStudyRow* row : rows)
        names.insert(row->Codes.begin(), row->Codes.end());
    std::vector<std::string> codes(names.begin(), names.end());
    SortCodeList(codes, collation);
    return codes;
}

// Where each of the row's code indexes 0..K lands among the pooled codes (nil stays 0).
std::vector<int> IndexMap(const TStudyRow& row, const std::vector<std::string>& codes) {
    // Entry 0 is nil's. With pooled codes A, B, C, a row that declares A and C gets {0, 1, 3}. The
    // pooled list must hold every code of the row: a missing one would map to one past the last
    // index.
    std::vector<int> map{0};
    for (const std::string& code : row.Codes) {
        const auto found = std::find(codes.begin(), codes.end(), code);
        map.push_back(static_cast<int>(found - codes.begin()) + 1);
    }
    return map;
}

// The pairs as bootstrap units, straight from their nonzero cells over the pooled codes: each
// unit's cells in ascending order, as a scan of its dense matrix would list them.
TBootstrapUnits PairUnits(const std::vector<const TStudyRow*>& rows,
                          const std::vector<std::vector<int>>& maps) {
    TBootstrapUnits units;
    std::size_t cells = 0;
    for (const TStudyRow* row : rows)
        cells += row->Counts.size();
    units.Cells.reserve(cells);
    units.Counts.reserve(cells);
    units.UnitBegin.reserve(rows.size() + 1);
    // The leading 0 makes unit i the range from UnitBegin[i] up to UnitBegin[i + 1], the last unit
    // included, hence one entry more than there are rows.
    units.UnitBegin.push_back(0);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> unit;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // maps[i] must be the map of rows[i]. A tally packs its cell as row * (MaxCodes + 1) +
        // column: with MaxCodes 25 and the map {0, 1, 3}, cell 28 is row 1, column 2 and lands on
        // row 1, column 3.
        const std::vector<int>& map = maps[i];
        unit.clear();
        // A pair's codes land on distinct pooled codes: its cells stay distinct.
        for (const TCountCell& cell : rows[i]->Counts)
            unit.emplace_back(
                static_cast<std::uint32_t>(map[cell.Cell / (MaxCodes + 1)] * units.CellsPerRow +
                                           map[cell.Cell % (MaxCodes + 1)]),
                cell.Count);
        // Re-indexing need not keep the pair's own cell order. The cells are distinct, so the sort
        // goes by cell alone and a count never decides.
        std::sort(unit.begin(), unit.end());
        for (const auto& [cell, count] : unit) {
            units.Cells.push_back(cell);
            units.Counts.push_back(count);
        }
        units.UnitBegin.push_back(static_cast<std::uint32_t>(units.Cells.size()));
    }
    return units;
}

} // namespace

TPooledAgreement PoolAgreement(const std::vector<const TStudyRow*>& rows,
                               const std::locale& collation) {
    TPooledAgreement pooled;
    if (rows.empty()) {
        pooled.Problem = "No pair was ok.";
        return pooled;
    }
    pooled.Codes = CodeUnion(rows, collation);
    // Has to come before any indexing below: the sums have room for nil and MaxCodes codes, no
    // more.
    if (pooled.Codes.size() > static_cast<std::size_t>(MaxCodes)) {
        pooled.Problem = "The pairs declare " + std::to_string(pooled.Codes.size()) +
                         " codes in all, more than " + std::to_string(MaxCodes) + ".";
        pooled.Codes.clear();
        return pooled;
    }
    pooled.CodeCount = static_cast<int>(pooled.Codes.size());
    // Summed in 64 bits, since many pairs together can pass what a 32-bit cell holds; the sums are
    // checked below before they are narrowed.
    std::vector<std::vector<std::int64_t>> sums(MaxCodes + 1,
                                                std::vector<std::int64_t>(MaxCodes + 1, 0));
    std::vector<std::vector<int>> maps;
    for (const TStudyRow* row : rows) {
        // The reference is good only until the next emplace_back, which may move the maps; it is
        // not used past this turn of the loop.
        const std::vector<int>& map = maps.emplace_back(IndexMap(*row, pooled.Codes));
        for (const TCountCell& cell : row->Counts)
            sums[map[cell.Cell / (MaxCodes + 1)]][map[cell.Cell % (MaxCodes + 1)]] += cell.Count;
    }
    for (int a = 0; a <= pooled.CodeCount; ++a) {
        for (int b = 0; b <= pooled.CodeCount; ++b) {
            if (sums[a][b] > std::numeric_limits<std::int32_t>::max()) {
                // Returning here leaves Counts partly filled and Units without a pair, so a caller
                // has to look at Problem before it reads either.
                pooled.Problem = "A cell of the pooled matrix exceeds " +
                                 std::to_string(std::numeric_limits<std::int32_t>::max()) + ".";
                return pooled;
            }
            pooled.Counts[a][b] = static_cast<std::int32_t>(sums[a][b]);
        }
    }
    pooled.Units = PairUnits(rows, maps);
    return pooled;
}

namespace {

// The pooled null: every replicate's summed margins fitted like the kappa.
std::optional<TKappaNull> PooledNull(const TPooledNullSums& nulls, const TPooledAgreement& pooled,
                                     double kappa) {
    const std::optional<std::vector<TObservedMargins>> sums = nulls.Margins(pooled.Codes);
    if (!sums)
        return std::nullopt;
    TKappaNull null;
    null.Replicates = static_cast<int>(sums->size());
    std::vector<double> kappas;
    for (const TObservedMargins& margins : *sums) {
        // A replicate whose kappa is undefined is counted apart and gives no value to the summary,
        // while Replicates still counts it.
        const TKappaFit fit = FitKappaToMargins(margins, pooled.CodeCount);
        if (fit.Defined())
            kappas.push_back(fit.Kappa());
        else
            ++null.Undefined;
    }
    SummariseNull(std::move(kappas), kappa, null);
    return null;
}

template <class T> void Add(std::optional<T>& sum, const std::optional<T>& value) {
    // The sum stays empty until a first value comes, so a fact that no pair has stays missing in
    // the pooled row and is not shown as 0.
    if (value)
        sum = sum.value_or(0) + *value;
}

void SumFileFacts(TStudyRow& pooled, const std::vector<const TStudyRow*>& ok) {
    for (const TStudyRow* row : ok) {
        Add(pooled.Sessions, row->Sessions);
        Add(pooled.Segments, row->Segments);
        Add(pooled.Events1, row->Events1);
        Add(pooled.Events2, row->Events2);
    }
}

} // namespace

TStudyRow PooledStudyRow(const std::vector<TStudyRow>& rows, const TStudyShape& shape,
                         const TBootstrapOptions& bootstrap, const std::locale& collation) {
    // Reads each pair's own NullMargins, so the rows must still hold them; the overload below
    // takes sums that were built earlier.
    TPooledNullSums nulls;
    for (const TStudyRow& pair : rows) {
        if (IsPooled(pair.Status))
            nulls.Add(pair);
    }
    return PooledStudyRow(rows, shape, bootstrap, collation, nulls);
}

TStudyRow PooledStudyRow(const std::vector<TStudyRow>& rows, const TStudyShape& shape,
                         const TBootstrapOptions& bootstrap, const std::locale& collation,
                         const TPooledNullSums& nulls) {
    TStudyRow row;
    row.Id = "pooled";
    row.Status = TStudyStatus::Pooled;
    row.Values.assign(shape.Columns, std::string());
    if (shape.IdColumn < shape.Columns)
        row.Values[shape.IdColumn] = row.Id;
    std::vector<const TStudyRow*> ok;
    for (const TStudyRow& pair : rows) {
        if (IsPooled(pair))
            ok.push_back(&pair);
    }
    SumFileFacts(row, ok);
    const TPooledAgreement pooled = PoolAgreement(ok, collation);
    if (!pooled.Problem.empty()) {
        row.Message = pooled.Problem;
        return row;
    }
    const TAgreementSummary summary =
        SummariseAgreement(pooled.Counts, pooled.CodeCount, pooled.Codes, {});
    // Taken before kappa is looked at, so a study whose kappa is undefined still shows the figures
    // that do not depend on it.
    TakeSummaryFigures(summary, row);
    TakeContextFigures(KappaContextOf(MatrixRows(pooled.Counts, pooled.CodeCount), summary.Se),
                       row);
    if (!summary.Kappa) {
        row.Message = WithFinalPeriod(summary.UndefinedReason);
        return row;
    }
    // A null that is missing or undefined leaves these four figures unset and the Message as it
    // was.
    if (const std::optional<TKappaNull> null = PooledNull(nulls, pooled, *summary.Kappa);
        null && null->Defined) {
        row.NullMean = null->Mean;
        row.NullP = null->PValue;
        row.NullPForm = null->PValueForm;
        row.KappaRescaled = null->Rescaled;
    }
    if (bootstrap.Replicates > 0) {
        const TKappaInterval interval =
            UnitKappaInterval(pooled.Units, pooled.CodeCount, bootstrap);
        if (interval.Defined) {
            row.CiLow = interval.Low;
            row.CiHigh = interval.High;
            row.CiMethod = IntervalMethodName(interval.Method);
            if (interval.Method == TIntervalMethod::JackknifeT)
                row.Message = "Interval: " + FewUnitsCaveat(interval.Units, "pair") + ".";
        } else {
            row.Message = "No interval: " + interval.Reason + ".";
        }
    }
    return row;
}

void PoolTimedFigures(const std::vector<TStudyRow>& rows, TStudyRow& pooled) {
    std::int64_t paired = 0;
    std::int64_t events = 0;
    std::optional<double> tolerance;
    bool oneTolerance = true;
    for (const TStudyRow& row : rows) {
        if (!IsPooled(row) || !row.PairedEvents)
            continue;
        // Events are added up before dividing, so long pairs weigh more: 8 of 10 and 15 of 30
        // events paired give 23 / 40 = 0.575, not the mean 0.65.
        paired += *row.PairedEvents;
        events += row.Events1.value_or(0) + row.Events2.value_or(0);
        // Tolerances are compared exactly, and the flag is never set again once cleared: 0.5, 1.0,
        // 1.0 leaves the pooled tolerance untouched.
        if (tolerance && row.ToleranceSeconds != tolerance)
            oneTolerance = false;
        tolerance = row.ToleranceSeconds;
    }
    // Without events there is no share to give, and the division is skipped.
    if (events > 0)
        pooled.ProportionPaired = static_cast<double>(paired) / static_cast<double>(events);
    if (oneTolerance)
        pooled.ToleranceSeconds = tolerance;
}

} // namespace varnik
