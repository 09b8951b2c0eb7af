#include "core/study/PairScreen.h"

#include "core/study/PooledAgreement.h"

namespace varnik {
namespace {

// The units of every pair but one.
TBootstrapUnits WithoutUnit(const TBootstrapUnits& units, std::size_t left) {
    TBootstrapUnits rest;
    rest.CellsPerRow = units.CellsPerRow;
    rest.UnitBegin.push_back(0);
    for (std::size_t u = 0; u < units.Size(); ++u) {
        if (u == left)
            continue;
        for (std::uint32_t c = units.UnitBegin[u]; c < units.UnitBegin[u + 1]; ++c) {
            rest.Cells.push_back(units.Cells[c]);
            rest.Counts.push_back(units.Counts[c]);
        }
        rest.UnitBegin.push_back(static_cast<std::uint32_t>(rest.Cells.size()));
    }
    return rest;
}

} // namespace

void ScreenPairs(std::vector<TStudyRow>& rows, const TStudyRow& pooled,
                 const TBootstrapOptions& bootstrap, const std::locale& collation) {
    std::vector<const TStudyRow*> inPool;
    std::vector<std::size_t> unitOf(rows.size(), 0);
    std::vector<std::size_t> screened;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!IsPooled(rows[i].Status))
            continue;
        unitOf[i] = inPool.size();
        inPool.push_back(&rows[i]);
        if (rows[i].Status == TStudyStatus::Ok && !rows[i].Replicates.empty())
            screened.push_back(i);
    }
    const double m = static_cast<double>(screened.size());
    const double tail = (1.0 - bootstrap.Level) / m / 2.0;
    const TPooledAgreement all =
        screened.size() < 2 ? TPooledAgreement{} : PoolAgreement(inPool, collation);
    for (const std::size_t i : screened) {
        TStudyRow& row = rows[i];
        const std::vector<double> sorted(row.Replicates.begin(), row.Replicates.end());
        row.Replicates = {};
        row.ScreenLow = SortedPercentile(sorted, tail);
        row.ScreenHigh = SortedPercentile(sorted, 1.0 - tail);
        if (!all.Problem.empty() || all.Units.Size() < 3)
            continue;
        if (screened.size() > ScreenEveryPairUpTo &&
            !(pooled.CiHigh && *row.ScreenHigh < *pooled.CiHigh))
            continue;
        const TKappaInterval others =
            BootstrapKappa(WithoutUnit(all.Units, unitOf[i]), all.CodeCount, bootstrap);
        if (!others.Defined)
            continue;
        row.OthersLow = others.Low;
        row.OthersHigh = others.High;
        row.MarkedBelow = *row.ScreenHigh < others.Low;
    }
    for (TStudyRow& row : rows)
        row.Replicates = {};
}

} // namespace varnik
