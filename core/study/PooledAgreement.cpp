#include "core/study/PooledAgreement.h"

#include "core/agreement/AgreementSummary.h"
#include "core/agreement/KappaInterval.h"
#include "core/agreement/KappaNull.h"
#include "core/base/CodeSort.h"
#include "core/base/Errors.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>

namespace varnik {
namespace {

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
    std::vector<int> map{0};
    for (const std::string& code : row.Codes) {
        const auto found = std::find(codes.begin(), codes.end(), code);
        map.push_back(static_cast<int>(found - codes.begin()) + 1);
    }
    return map;
}

// Appends more units after the ones there are.
void AppendUnits(TBootstrapUnits& units, const TBootstrapUnits& more) {
    if (units.UnitBegin.empty())
        units.UnitBegin.push_back(0);
    if (units.CellsPerRow != more.CellsPerRow)
        throw RangeError();
    const auto offset = static_cast<std::uint32_t>(units.Cells.size());
    units.Cells.insert(units.Cells.end(), more.Cells.begin(), more.Cells.end());
    units.Counts.insert(units.Counts.end(), more.Counts.begin(), more.Counts.end());
    for (std::size_t u = 1; u < more.UnitBegin.size(); ++u)
        units.UnitBegin.push_back(offset + more.UnitBegin[u]);
}

// The pairs as bootstrap units, a few hundred dense matrices at a time, so a large study
// never holds a dense matrix per pair.
TBootstrapUnits PairUnits(const std::vector<const TStudyRow*>& rows,
                          const std::vector<std::vector<int>>& maps, int k) {
    constexpr std::size_t Chunk = 256;
    TBootstrapUnits units;
    units.UnitBegin.push_back(0);
    std::vector<TCountMatrix> matrices;
    for (std::size_t first = 0; first < rows.size(); first += Chunk) {
        matrices.assign(std::min(Chunk, rows.size() - first), TCountMatrix{});
        for (std::size_t i = 0; i < matrices.size(); ++i) {
            const std::vector<int>& map = maps[first + i];
            for (const TCountCell& cell : rows[first + i]->Counts)
                matrices[i][map[cell.Cell / (MaxCodes + 1)]][map[cell.Cell % (MaxCodes + 1)]] =
                    static_cast<std::int32_t>(cell.Count);
        }
        AppendUnits(units, UnitsFromMatrices(matrices, k));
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
    if (pooled.Codes.size() > static_cast<std::size_t>(MaxCodes)) {
        pooled.Problem = "The pairs declare " + std::to_string(pooled.Codes.size()) +
                         " codes in all, more than " + std::to_string(MaxCodes) + ".";
        pooled.Codes.clear();
        return pooled;
    }
    pooled.CodeCount = static_cast<int>(pooled.Codes.size());
    std::vector<std::vector<std::int64_t>> sums(MaxCodes + 1,
                                                std::vector<std::int64_t>(MaxCodes + 1, 0));
    std::vector<std::vector<int>> maps;
    for (const TStudyRow* row : rows) {
        const std::vector<int>& map = maps.emplace_back(IndexMap(*row, pooled.Codes));
        for (const TCountCell& cell : row->Counts)
            sums[map[cell.Cell / (MaxCodes + 1)]][map[cell.Cell % (MaxCodes + 1)]] += cell.Count;
    }
    for (int a = 0; a <= pooled.CodeCount; ++a) {
        for (int b = 0; b <= pooled.CodeCount; ++b) {
            if (sums[a][b] > std::numeric_limits<std::int32_t>::max()) {
                pooled.Problem = "A cell of the pooled matrix exceeds " +
                                 std::to_string(std::numeric_limits<std::int32_t>::max()) + ".";
                return pooled;
            }
            pooled.Counts[a][b] = static_cast<std::int32_t>(sums[a][b]);
        }
    }
    pooled.Units = PairUnits(rows, maps, pooled.CodeCount);
    return pooled;
}

namespace {

// The pooled null: replicate r sums replicate r of every pair's null (each pair permuted
// within itself), its margins mapped onto the pooled codes, and is fitted like the kappa.
// Nothing when a pair has no null or the pairs' nulls differ in their replicates.
std::optional<TKappaNull> PooledNull(const std::vector<const TStudyRow*>& rows,
                                     const TPooledAgreement& pooled, double kappa) {
    std::size_t replicates = 0;
    for (const TStudyRow* row : rows) {
        const std::size_t width = 2 * row->Codes.size() + 3;
        if (row->NullMargins.empty() || row->NullMargins.size() % width != 0)
            return std::nullopt;
        const std::size_t count = row->NullMargins.size() / width;
        if (replicates != 0 && count != replicates)
            return std::nullopt;
        replicates = count;
    }
    std::vector<TObservedMargins> sums(replicates);
    for (const TStudyRow* row : rows) {
        const std::vector<int> map = IndexMap(*row, pooled.Codes);
        const std::size_t codes = map.size();
        const std::size_t width = 2 * codes + 1;
        for (std::size_t r = 0; r < replicates; ++r) {
            const float* figures = row->NullMargins.data() + r * width;
            for (std::size_t c = 0; c < codes; ++c) {
                sums[r].Rows[map[c]] += figures[c];
                sums[r].Columns[map[c]] += figures[codes + c];
            }
            sums[r].OffDiagonal += figures[2 * codes];
        }
    }
    TKappaNull null;
    null.Replicates = static_cast<int>(replicates);
    std::vector<double> kappas;
    for (const TObservedMargins& margins : sums) {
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
    TakeSummaryFigures(summary, row);
    if (!summary.Kappa) {
        row.Message = WithFinalPeriod(summary.UndefinedReason);
        return row;
    }
    if (const std::optional<TKappaNull> null = PooledNull(ok, pooled, *summary.Kappa);
        null && null->Defined) {
        row.NullMean = null->Mean;
        row.NullP = null->PValue;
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
        paired += *row.PairedEvents;
        events += row.Events1.value_or(0) + row.Events2.value_or(0);
        if (tolerance && row.ToleranceSeconds != tolerance)
            oneTolerance = false;
        tolerance = row.ToleranceSeconds;
    }
    if (events > 0)
        pooled.ProportionPaired = static_cast<double>(paired) / static_cast<double>(events);
    if (oneTolerance)
        pooled.ToleranceSeconds = tolerance;
}

} // namespace varnik
